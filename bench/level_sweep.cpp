// Random shipments of pallets, cartons, drums, crates and fragile kinds into
// 20-ft, 40-ft and 40-ft high-cube containers and a lorry, with their press
// limits and without, calculated at each speed level given: per level the
// mean volume loaded (of the volume asked), the tasks where it loads less
// than a faster level (at all, by more than 1 and by more than 10 points of
// the asked volume), the boxes placed and the CPU time.
//   level_sweep [--tasks N] [--full-tasks N] [--speed 0-3] [--seed S] [--only limits|none] [--quiet]
// N tasks per hold and press setting (default 25, so 200 tasks), at level 3
// --full-tasks of them (default 3); the same seed gives the same tasks. Each
// task below a faster level gets a line of its own unless --quiet.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/shipment_tasks.h"

namespace {

using namespace presstest;

double Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double AskedVolume(const Objective& job)
{
    double v = 0.0;
    for (const Ptr<IItem>& item : *job.GetItems())
        if (const auto* t = dynamic_cast<const ItemType*>(item.get()))
            v += static_cast<double>(t->GetSize(0)) * t->GetSize(1) * t->GetSize(2) * item->GetQuantity();
    return v;
}

struct Figures {
    long tasks = 0, below = 0, belowPoint = 0, belowTen = 0, placed = 0, asked = 0;
    double share = 0.0, cpu = 0.0;
};

}  // namespace

int main(int argc, char** argv)
{
    int tasks = 25, fullTasks = 3, first = 0, last = 2;
    bool quiet = false, withLimits = true, withoutLimits = true;
    std::uint32_t seed = 20261219;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quiet") {
            quiet = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", a.c_str());
            return 2;
        }
        const std::string v = argv[++i];
        if (a == "--tasks") {
            tasks = std::atoi(v.c_str());
        } else if (a == "--full-tasks") {
            fullTasks = std::atoi(v.c_str());
        } else if (a == "--seed") {
            seed = static_cast<std::uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
        } else if (a == "--only") {
            withLimits = v == "limits";
            withoutLimits = v == "none";
        } else if (a == "--speed") {
            first = std::atoi(v.c_str());
            const auto dash = v.find('-');
            last = dash == std::string::npos ? first : std::atoi(v.c_str() + dash + 1);
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (first < 0 || last > 3 || first > last) {
        std::fprintf(stderr, "--speed takes 0 to 3 or a range of them\n");
        return 2;
    }
    std::map<int, Figures> figures;
    std::mt19937 rnd(seed);
    for (const bool limits : {true, false}) {
        for (const Hold hold : kHolds) {
            for (int t = 0; t < tasks; ++t) {
                const std::uint32_t taskSeed = rnd();
                if ((limits && !withLimits) || (!limits && !withoutLimits)) continue;
                std::vector<double> share(4, -1.0);
                for (int level = first; level <= last; ++level) {
                    if (level == 3 && t >= fullTasks) continue;
                    const Ptr<Objective> job = HoldJob(hold, static_cast<Char>(level));
                    std::mt19937 draw(taskSeed);
                    AddHoldShipment(*job, draw, limits);
                    const double asked = AskedVolume(*job);
                    const double start = Cpu();
                    const Ptr<Solution> calc = Calculate(job, "sweep");
                    Figures& f = figures[level];
                    f.cpu += Cpu() - start;
                    const Loaded loaded = LoadedBy(*calc);
                    share[level] = asked > 0.0 ? loaded.volume / asked : 0.0;
                    f.tasks += 1;
                    f.share += share[level];
                    f.placed += static_cast<long>(loaded.boxes);
                    for (const Ptr<IItem>& item : *job->GetItems()) f.asked += item ? item->GetQuantity() : 0;
                    double worst = 0.0;
                    int faster = -1;
                    for (int l = first; l < level; ++l)
                        if (share[l] >= 0.0 && share[l] - share[level] > worst) worst = share[l] - share[level], faster = l;
                    if (worst > 1e-9) {
                        f.below += 1;
                        f.belowPoint += worst > 0.01 ? 1 : 0;
                        f.belowTen += worst > 0.10 ? 1 : 0;
                        if (!quiet)
                            std::printf("%s%s, seed %u: level %d loads %.1f %% of the asked volume, level %d %.1f %%\n",
                                        HoldName(hold), limits ? ", press limits" : "", taskSeed, level,
                                        100.0 * share[level], faster, 100.0 * share[faster]);
                    }
                }
            }
        }
    }
    for (const auto& [level, f] : figures)
        std::printf("level %d: tasks %4ld  mean volume loaded %6.2f %% of asked  below a faster level %3ld "
                    "(by > 1 point %3ld, by > 10 points %3ld)  placed %6ld of %6ld  cpu %9.2f s\n",
                    level, f.tasks, f.tasks ? 100.0 * f.share / f.tasks : 0.0, f.below, f.belowPoint, f.belowTen,
                    f.placed, f.asked, f.cpu);
    return 0;
}
