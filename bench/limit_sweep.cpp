// Random shipments on vehicles with axles, alone and with a freight car
// behind, calculated at each speed level: how many plans leave an axle over
// its limit (by the lever rule from the task's axle figures), how many leave
// a box under more than its press (the tests' oracle, from the task's item
// figures), how many boxes would tip, how many plans the result check
// refuses, the boxes placed, the fill and the CPU time.
//   limit_sweep [--tasks N] [--full-tasks N] [--speed 0-3] [--seed S] [--quiet]
// N tasks per vehicle and level (default 50; six vehicles: a lorry, a
// trailer and a semi-trailer, each alone and with a freight car), at level 3
// ("full") --full-tasks of them (default 4); the same seed gives the same
// tasks. Each break, and each task of more than 10 s, gets a line of its
// own unless --quiet.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "support/axle_tasks.h"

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

}  // namespace

int main(int argc, char** argv)
{
    int tasks = 50, fullTasks = 4, first = 0, last = 3;
    bool quiet = false;
    std::uint32_t seed = 20261218;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quiet") {
            quiet = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "usage: limit_sweep [--tasks N] [--full-tasks N] [--speed 0-3] [--seed S] [--quiet]\n");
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
        } else {
            std::fprintf(stderr, "usage: limit_sweep [--tasks N] [--full-tasks N] [--speed 0-3] [--seed S] [--quiet]\n");
            return 2;
        }
    }
    if (first < 0 || last > 3 || first > last || tasks <= 0 || fullTasks <= 0) {
        std::fprintf(stderr, "limit_sweep: bad arguments\n");
        return 2;
    }
    const VehicleKind kinds[] = {kKindLorry, kKindTrailer, kKindSemiTrailer};
    Figures all;
    for (int level = first; level <= last; ++level) {
        Figures perLevel;
        const int count = level == 3 ? fullTasks : tasks;
        for (const VehicleKind kind : kinds)
            for (const bool car : {false, true}) {
                Figures f;
                std::mt19937 rnd(seed + 7919u * static_cast<std::uint32_t>(level) +
                                 31u * static_cast<std::uint32_t>(kind) + (car ? 1u : 0u));
                for (int t = 0; t < count; ++t) {
                    const Ptr<Objective> job = AxleJob(kind, static_cast<Char>(level), car);
                    std::mt19937 draw(rnd());
                    AddShipment(*job, draw, FiguresOf(kind), true);
                    for (const Ptr<IItem>& item : *job->GetItems()) f.asked += item->GetQuantity();
                    const double start = Cpu();
                    const Ptr<Solution> calc = Calculate(job, "limits");
                    const double took = Cpu() - start;
                    f.cpu += took;
                    if (!quiet && took > 10.0)
                        std::printf("  level %d %s%s task %d: %.1f s\n", level, KindName(kind), car ? " + car" : "", t,
                                    took);
                    ++f.tasks;
                    if (!calc->CheckResult()) ++f.refused;
                    bool axle = false;
                    for (const AxleLoad& l : AxleLoads(*calc, *job)) {
                        if (!FrontOver(l) && !BackOver(l)) continue;
                        axle = true;
                        if (!quiet)
                            std::printf("  level %d %s%s task %d: %s axles %.1f of %.1f, %.1f of %.1f kg\n", level,
                                        KindName(kind), car ? " + car" : "", t, l.vehicle.c_str(), l.front,
                                        l.frontTon, l.back, l.backTon);
                    }
                    long over = 0;
                    for (const std::vector<Single>& vehicle : Loads(*calc, *job))
                        for (const Single& s : vehicle) {
                            ++f.placed;
                            f.limited += s.limit != kNoPress ? 1 : 0;
                            if (s.tips) {
                                ++f.tipping;
                                if (!quiet)
                                    std::printf("  level %d %s%s task %d: %s at %ld, %ld, %ld would tip\n", level,
                                                KindName(kind), car ? " + car" : "", t, s.name.c_str(),
                                                static_cast<long>(s.low[0]), static_cast<long>(s.low[1]),
                                                static_cast<long>(s.low[2]));
                            }
                            if (!Overloaded(s)) continue;
                            ++over;
                            if (!quiet)
                                std::printf("  level %d %s%s task %d: %s at %ld, %ld, %ld carries %.2f kg, limit %.2f kg\n",
                                            level, KindName(kind), car ? " + car" : "", t, s.name.c_str(),
                                            static_cast<long>(s.low[0]), static_cast<long>(s.low[1]),
                                            static_cast<long>(s.low[2]), s.carried, s.limit);
                        }
                    f.axleOver += axle ? 1 : 0;
                    f.overloaded += over;
                    f.pressOver += over ? 1 : 0;
                    f.fill += calc->GetMeanVolumeFill();
                }
                const std::string what =
                    "level " + std::to_string(level) + " " + KindName(kind) + (car ? " + freight car" : "");
                f.Print(what.c_str());
                std::fflush(stdout);
                perLevel.Add(f);
            }
        perLevel.Print(("level " + std::to_string(level)).c_str());
        std::fflush(stdout);
        all.Add(perLevel);
    }
    all.Print("all");
    return all.axleOver || all.overloaded || all.tipping ? 1 : 0;
}
