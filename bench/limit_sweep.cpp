// Random shipments on vehicles with axles, alone and with a freight car
// behind, calculated at each speed level: how many plans leave an axle over
// its limit (by the lever rule from the task's axle figures), how many leave
// a box under more than its press (the tests' oracle, from the task's item
// figures), how many boxes would tip, how many plans the result check
// refuses, the boxes placed, the fill and the CPU time.
//   limit_sweep [--tasks N] [--full-tasks N] [--speed 0-3] [--seed S] [--quiet]
//               [--only VEHICLE[+car]] [--task T] [--mixed]
// N tasks per vehicle and level (default 50; six vehicles: a lorry, a
// trailer and a semi-trailer, each alone and with a freight car), at level 3
// ("full") --full-tasks of them (default 4); the same seed gives the same
// tasks. Each break, and each task of more than 10 s, gets a line of its
// own unless --quiet. --only keeps one vehicle ("semi-trailer+car") and
// --task one task of each vehicle (numbered from 0), drawn as in the whole
// sweep, so that one task can run in a process of its own. --mixed
// calculates the planner's mixed shipment instead (a lorry with axles and a
// freight car, 138 boxes of six kinds; level 3 unless --speed says), as
// given, with the press rule off and with the axle rule off (a rule off is
// not judged).
// Per level also the mass the axle handling took off
// against the overload it met, as the engine's log gives them: the last
// guard's, and the whole pass's (the first pack against what was loaded).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "support/axle_tasks.h"
#include "support/recording_logger.h"

namespace {

using namespace presstest;

struct Figures {
    long tasks = 0, axleOver = 0, pressOver = 0, refused = 0;
    long limited = 0, overloaded = 0, tipping = 0, placed = 0, asked = 0;
    double fill = 0.0, cpu = 0.0;

    void Add(const Figures& o)
    {
        tasks += o.tasks, axleOver += o.axleOver, pressOver += o.pressOver, refused += o.refused;
        limited += o.limited, overloaded += o.overloaded, tipping += o.tipping, placed += o.placed, asked += o.asked;
        fill += o.fill, cpu += o.cpu;
    }
    void Print(const char* what) const
    {
        std::printf("%-34s tasks %4ld  axle over %4ld  box overloaded %4ld  refused %4ld  limited boxes %6ld  "
                    "overloaded %5ld  tipping %5ld  placed %6ld of %6ld  mean fill %6.2f %%  cpu %9.2f s\n",
                    what, tasks, axleOver, pressOver, refused, limited, overloaded, tipping, placed, asked,
                    tasks ? 100.0 * fill / tasks : 0.0, cpu);
    }
};

double Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// What a calculated plan breaks and places, added to f; the breaks get a
// line each unless quiet. A rule switched off (off) is not judged.
void Judge(const Solution& calc, const Objective& job, const std::string& what, bool quiet, Figures& f,
           Byte off = 0)
{
    ++f.tasks;
    if (!calc.CheckResult()) ++f.refused;
    bool axle = false;
    for (const AxleLoad& l : AxleLoads(calc, job)) {
        if (off == kParamAxles || (!FrontOver(l) && !BackOver(l))) continue;
        axle = true;
        if (!quiet)
            std::printf("  %s: %s axles %.1f of %.1f, %.1f of %.1f kg\n", what.c_str(), l.vehicle.c_str(), l.front,
                        l.frontTon, l.back, l.backTon);
    }
    long over = 0;
    for (const std::vector<Single>& vehicle : Loads(calc, job))
        for (const Single& s : vehicle) {
            ++f.placed;
            f.limited += s.limit != kNoPress ? 1 : 0;
            if (s.tips) {
                ++f.tipping;
                if (!quiet)
                    std::printf("  %s: %s at %ld, %ld, %ld would tip\n", what.c_str(), s.name.c_str(),
                                static_cast<long>(s.low[0]), static_cast<long>(s.low[1]),
                                static_cast<long>(s.low[2]));
            }
            if (off == kParamItemPress || !Overloaded(s)) continue;
            ++over;
            if (!quiet)
                std::printf("  %s: %s at %ld, %ld, %ld carries %.2f kg, limit %.2f kg\n", what.c_str(),
                            s.name.c_str(), static_cast<long>(s.low[0]), static_cast<long>(s.low[1]),
                            static_cast<long>(s.low[2]), s.carried, s.limit);
        }
    f.axleOver += axle ? 1 : 0;
    f.overloaded += over;
    f.pressOver += over ? 1 : 0;
    f.fill += calc.GetMeanVolumeFill();
}

// The mixed shipment at each level, as given and with one rule off.
int Mixed(int first, int last, bool quiet)
{
    struct Variant {
        const char* what;
        Byte off;  // the switch turned off; 0 none
    };
    const Variant variants[] = {{"as given", 0}, {"press rule off", kParamItemPress}, {"axle rule off", kParamAxles}};
    Figures all;
    for (int level = first; level <= last; ++level)
        for (const Variant& v : variants) {
            const Ptr<Objective> job = MixedShipmentJob(static_cast<Char>(level));
            if (v.off != 0) job->GetAlg()->SetParam(v.off, false, 0);
            Figures f;
            for (const Ptr<IItem>& item : *job->GetItems()) f.asked += item->GetQuantity();
            const double start = Cpu();
            const Ptr<Solution> calc = Calculate(job, "mixed");
            f.cpu = Cpu() - start;
            const std::string what = "level " + std::to_string(level) + " mixed shipment, " + v.what;
            Judge(*calc, *job, what, quiet, f, v.off);
            f.Print(what.c_str());
            std::fflush(stdout);
            all.Add(f);
        }
    return all.axleOver || all.overloaded ? 1 : 0;
}

// Keeps the two figures of the axle handling: the mass taken off over the
// overload met, for the guard and for the pass.
struct AxleLog : public RecordingLogger {
    std::vector<double> guard, pass;
    void Message(const std::string& t, const char* k) override
    {
        double off = 0.0, from = 0.0, over = 0.0;
        if (std::string(k) == "QuadrovaTrim_axle_mass" &&
            std::sscanf(t.c_str(), "PACK-LIMIT: the axle guard took %lf kg off, %lf kg over.", &off, &over) == 2 &&
            over > 0.0)
            guard.push_back(off / over);
        if (std::string(k) == "QuadrovaAxle_mass" &&
            std::sscanf(t.c_str(), "PACK-AXLE: %lf kg of the first pack's %lf kg loaded, %lf kg over.", &off, &from,
                        &over) == 3 &&
            over > 0.0)
            pass.push_back((from - off) / over);
    }
    void Progress(double) override {}
    void ProcStart(const std::string&, double) override { ++depth; }
    bool ProcFinish() override
    {
        if (depth) --depth;
        return true;
    }
};

void PrintRatios(const char* what, std::vector<double> r)
{
    if (r.empty()) {
        std::printf("  %s: none\n", what);
        return;
    }
    std::sort(r.begin(), r.end());
    std::printf("  %s: %zu loads, mass off / overload median %.2f, max %.2f\n", what, r.size(), r[r.size() / 2],
                r.back());
}

}  // namespace

int main(int argc, char** argv)
{
    int tasks = 50, fullTasks = 4, first = 0, last = 3, pick = -1;
    bool quiet = false, mixed = false, levelGiven = false;
    std::string only;
    std::uint32_t seed = 20261218;
    const char* usage = "usage: limit_sweep [--tasks N] [--full-tasks N] [--speed 0-3] [--seed S] [--quiet]\n"
                        "                   [--only VEHICLE[+car]] [--task T] [--mixed]\n";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quiet" || a == "--mixed") {
            (a == "--quiet" ? quiet : mixed) = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
        const std::string v = argv[++i];
        if (a == "--tasks") {
            tasks = std::atoi(v.c_str());
        } else if (a == "--full-tasks") {
            fullTasks = std::atoi(v.c_str());
        } else if (a == "--seed") {
            seed = static_cast<std::uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
        } else if (a == "--speed") {
            first = v[0] - '0';
            last = v.size() >= 3 ? v[2] - '0' : first;
            levelGiven = true;
        } else if (a == "--only") {
            only = v;
        } else if (a == "--task") {
            pick = std::atoi(v.c_str());
        } else {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    if (mixed && !levelGiven) first = last = 3;
    if (first < 0 || last > 3 || first > last || tasks <= 0 || fullTasks <= 0) {
        std::fprintf(stderr, "limit_sweep: bad arguments\n");
        return 2;
    }
    if (mixed) return Mixed(first, last, quiet);
    const VehicleKind kinds[] = {kKindLorry, kKindTrailer, kKindSemiTrailer};
    Figures all;
    for (int level = first; level <= last; ++level) {
        Figures perLevel;
        std::vector<double> guardRatios, passRatios;
        const int count = level == 3 ? fullTasks : tasks;
        for (const VehicleKind kind : kinds)
            for (const bool car : {false, true}) {
                if (!only.empty() && only != std::string(KindName(kind)) + (car ? "+car" : "")) continue;
                Figures f;
                std::mt19937 rnd(seed + 7919u * static_cast<std::uint32_t>(level) +
                                 31u * static_cast<std::uint32_t>(kind) + (car ? 1u : 0u));
                for (int t = 0; t < count; ++t) {
                    const Ptr<Objective> job = AxleJob(kind, static_cast<Char>(level), car);
                    std::mt19937 draw(rnd());
                    if (pick >= 0 && t != pick) continue;
                    AddShipment(*job, draw, FiguresOf(kind), true);
                    for (const Ptr<IItem>& item : *job->GetItems()) f.asked += item->GetQuantity();
                    const Ptr<AxleLog> log(new AxleLog);
                    const double start = Cpu();
                    const Ptr<Solution> calc = job->NewSolution("limits");
                    calc->SetLogger(Ptr<ILogger>(log.get()));
                    calc->SetDeadline(CurrentTime() + 3600);
                    calc->Calculate();
                    const double took = Cpu() - start;
                    guardRatios.insert(guardRatios.end(), log->guard.begin(), log->guard.end());
                    passRatios.insert(passRatios.end(), log->pass.begin(), log->pass.end());
                    f.cpu += took;
                    const std::string task = "level " + std::to_string(level) + " " + KindName(kind) +
                                             (car ? " + car" : "") + " task " + std::to_string(t);
                    if (!quiet && (took > 10.0 || pick >= 0)) std::printf("  %s: %.1f s\n", task.c_str(), took);
                    Judge(*calc, *job, task, quiet, f);
                }
                const std::string what =
                    "level " + std::to_string(level) + " " + KindName(kind) + (car ? " + freight car" : "");
                f.Print(what.c_str());
                std::fflush(stdout);
                perLevel.Add(f);
            }
        perLevel.Print(("level " + std::to_string(level)).c_str());
        PrintRatios("axle guard", guardRatios);
        PrintRatios("axle pass", passRatios);
        std::fflush(stdout);
        all.Add(perLevel);
    }
    all.Print("all");
    return all.axleOver || all.overloaded || all.tipping ? 1 : 0;
}
