// Random tasks whose items set press limits, calculated at each speed level
// in every vehicle kind: how many placed boxes carry more than their limit
// (everything resting on them counted, each load pressing where it stands;
// the limits from the task's item figures), how many would tip, how many
// results the result check refuses, the boxes placed and the fill.
//   press_sweep [--tasks N] [--speed 0-3] [--boxes N] [--seed S]
// N tasks per vehicle kind and level (default 20), of at most --boxes boxes
// (default 60); the same seed gives the same tasks. Each overloaded box and
// each that would tip is named on a line of its own.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "support/press_tasks.h"

namespace {

using namespace presstest;

struct Figures {
    long tasks = 0, broken_tasks = 0, refused = 0;
    long limited = 0, overloaded = 0, tipping = 0, placed = 0, asked = 0;
    double fill = 0.0, cpu = 0.0;

    void Add(const Figures& o)
    {
        tasks += o.tasks, broken_tasks += o.broken_tasks, refused += o.refused;
        limited += o.limited, overloaded += o.overloaded, tipping += o.tipping, placed += o.placed, asked += o.asked;
        fill += o.fill, cpu += o.cpu;
    }
    void Print(const char* what) const
    {
        std::printf("%-22s tasks %4ld  with an overload %4ld  refused by the check %4ld  limited boxes %6ld  "
                    "overloaded %5ld  tipping %5ld  placed %6ld of %6ld  mean fill %6.2f %%  cpu %8.2f s\n",
                    what, tasks, broken_tasks, refused, limited, overloaded, tipping, placed, asked,
                    tasks ? 100.0 * fill / tasks : 0.0, cpu);
    }
};

double Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

int main(int argc, char** argv)
{
    int tasks = 20, first = 0, last = 3;
    ULong boxes = 60;
    std::uint32_t seed = 20261217;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--tasks") {
            tasks = std::atoi(v.c_str());
        } else if (a == "--boxes") {
            boxes = static_cast<ULong>(std::atol(v.c_str()));
        } else if (a == "--seed") {
            seed = static_cast<std::uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
        } else if (a == "--speed") {
            first = v[0] - '0';
            last = v.size() >= 3 ? v[2] - '0' : first;
        } else {
            std::fprintf(stderr, "usage: press_sweep [--tasks N] [--speed 0-3] [--boxes N] [--seed S]\n");
            return 2;
        }
    }
    if (first < 0 || last > 3 || first > last || tasks <= 0 || boxes == 0) {
        std::fprintf(stderr, "press_sweep: bad arguments\n");
        return 2;
    }
    Figures all;
    for (int level = first; level <= last; ++level) {
        Figures perLevel;
        for (const VehicleKind kind : kKinds) {
            Figures f;
            std::mt19937 rnd(seed + 7919u * static_cast<std::uint32_t>(level) + static_cast<std::uint32_t>(kind));
            for (int t = 0; t < tasks; ++t) {
                const Ptr<Objective> job = NewJob(kind, static_cast<Char>(level));
                std::mt19937 draw(rnd());
                AddRandomItems(*job, draw, boxes);
                for (const Ptr<IItem>& item : *job->GetItems()) f.asked += item->GetQuantity();
                const double start = Cpu();
                const Ptr<Solution> calc = Calculate(job);
                f.cpu += Cpu() - start;
                ++f.tasks;
                if (!calc->CheckResult()) ++f.refused;
                long over = 0;
                for (const std::vector<Single>& vehicle : Loads(*calc, *job))
                    for (const Single& s : vehicle) {
                        ++f.placed;
                        f.limited += s.limit != kNoPress ? 1 : 0;
                        if (s.tips) {
                            ++f.tipping;
                            std::printf("  level %d %s task %d: %s at %ld, %ld, %ld would tip\n", level, KindName(kind),
                                        t, s.name.c_str(), static_cast<long>(s.low[0]), static_cast<long>(s.low[1]),
                                        static_cast<long>(s.low[2]));
                        }
                        if (!Overloaded(s)) continue;
                        ++over;
                        std::printf("  level %d %s task %d: %s at %ld, %ld, %ld carries %.2f kg, limit %.2f kg\n", level,
                                    KindName(kind), t, s.name.c_str(), static_cast<long>(s.low[0]),
                                    static_cast<long>(s.low[1]), static_cast<long>(s.low[2]), s.carried, s.limit);
                    }
                f.overloaded += over;
                f.broken_tasks += over ? 1 : 0;
                f.fill += calc->GetMeanVolumeFill();
            }
            const std::string what = "level " + std::to_string(level) + " " + KindName(kind);
            f.Print(what.c_str());
            perLevel.Add(f);
        }
        perLevel.Print(("level " + std::to_string(level)).c_str());
        all.Add(perLevel);
    }
    all.Print("all");
    return all.overloaded || all.tipping ? 1 : 0;
}
