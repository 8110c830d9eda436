// One freight-car task of four kinds with a press per face, calculated at a
// speed level with the presses as given and with every press lifted: the
// process CPU time of each, the boxes placed, the result check and a digest
// of the layout, so two builds can be set side by side.
//   press_full [--speed 0-3] [--scale F] [--only limits|none]
// --scale multiplies the quantities (1 is 80 boxes); "none" sets every face
// to no press, the press rule itself still on.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <tuple>
#include <vector>

#include "support/press_tasks.h"

namespace {

using namespace presstest;

struct Kind {
    const char* name;
    ULong size[3];
    double mass;
    ULong quantity;
    bool upright;
    double press[6];  // low and high face of length, width, height
};

constexpr double N = kNoPress;
const Kind kKindsOfTask[] = {
    {"k0", {1150, 450, 1000}, 175.0, 32, true, {N, N, N, N, 150, 150}},
    {"k1", {1150, 500, 650}, 15.0, 20, false, {900, 50, 900, 20, 25, 0}},
    {"k2", {500, 450, 400}, 85.0, 13, false, {300, 300, N, N, N, N}},
    {"k3", {900, 550, 300}, 185.0, 15, false, {10, N, 450, 350, 5, 900}},
};

Ptr<Objective> Task(Char level, double scale, bool limits)
{
    const Ptr<Objective> job = NewJob(kKindFreightCar, level);
    for (const Kind& k : kKindsOfTask) {
        const ULong quantity = std::max<ULong>(1, static_cast<ULong>(k.quantity * scale + 0.5));
        const Ptr<Item3dImpl> item = Item(k.name, k.size[0], k.size[1], k.size[2], k.mass, quantity);
        if (k.upright) item->dir_restrict_value[2] = kAxisZ;
        for (int f = 0; f < 6; ++f) item->press_value[f] = limits ? k.press[f] : kNoPress;
        job->GetItems()->push_back(Ptr<IItem>(item.get()));
    }
    return job;
}

// FNV-1a over the sorted single placements (item, lower corner, sizes).
std::uint64_t Digest(const Solution& calc, const Objective& job)
{
    using Key = std::tuple<std::string, long, long, long, long, long, long>;
    std::vector<Key> keys;
    for (const std::vector<Single>& vehicle : Loads(calc, job))
        for (const Single& s : vehicle)
            keys.emplace_back(s.name, s.low[0], s.low[1], s.low[2], s.high[0] - s.low[0], s.high[1] - s.low[1],
                              s.high[2] - s.low[2]);
    std::sort(keys.begin(), keys.end());
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    for (const Key& k : keys) {
        mix(std::get<0>(k).data(), std::get<0>(k).size());
        const long v[6] = {std::get<1>(k), std::get<2>(k), std::get<3>(k),
                           std::get<4>(k), std::get<5>(k), std::get<6>(k)};
        mix(v, sizeof v);
    }
    return h;
}

double Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

int main(int argc, char** argv)
{
    int first = 3, last = 3;
    double scale = 1.0;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--speed") {
            first = v[0] - '0';
            last = v.size() >= 3 ? v[2] - '0' : first;
        } else if (a == "--scale") {
            scale = std::atof(v.c_str());
        } else if (a == "--only") {
            only = v;
        } else {
            std::fprintf(stderr, "usage: press_full [--speed 0-3] [--scale F] [--only limits|none]\n");
            return 2;
        }
    }
    if (first < 0 || last > 3 || first > last || scale <= 0.0 || (!only.empty() && only != "limits" && only != "none")) {
        std::fprintf(stderr, "press_full: bad arguments\n");
        return 2;
    }
    bool broken = false;
    for (int level = first; level <= last; ++level)
        for (const bool limits : {true, false}) {
            if (!only.empty() && (only == "limits") != limits) continue;
            const Ptr<Objective> job = Task(static_cast<Char>(level), scale, limits);
            ULong asked = 0;
            for (const Ptr<IItem>& item : *job->GetItems()) asked += item->GetQuantity();
            const double start = Cpu();
            const Ptr<Solution> calc = Calculate(job);
            const double cpu = Cpu() - start;
            ULong placed = 0, over = 0;
            for (const std::vector<Single>& vehicle : Loads(*calc, *job))
                for (const Single& s : vehicle) ++placed, over += Overloaded(s) ? 1 : 0;
            const bool sound = calc->CheckResult();
            broken = broken || over > 0 || !sound;
            std::printf("level %d %-6s boxes %3lu placed %3lu overloaded %2lu check %-6s digest %016llx  cpu %9.2f s\n",
                        level, limits ? "limits" : "none", static_cast<unsigned long>(asked),
                        static_cast<unsigned long>(placed), static_cast<unsigned long>(over),
                        sound ? "passes" : "FAILS", static_cast<unsigned long long>(Digest(*calc, *job)), cpu);
            std::fflush(stdout);
        }
    return broken ? 1 : 0;
}
