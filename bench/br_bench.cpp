// The BR container-loading classes: every problem packed into its container
// by the algorithm a calculation runs (the user parameter layer with its
// defaults, then a speed level), checked (inside, no overlaps, flags,
// quantities), put to the result check (the results it refuses, the boxes
// it finds would tip) and measured (volume fill, time, how well the upper
// boxes rest on the lower ones). Each problem is packed once per speed level and the
// levels are shown side by side, each with its own support measures. The
// fill counts only the boxes that broke no rule; the time of a problem is
// given as the CPU seconds of the process beside the wall seconds.
//
//   br_bench [--classes 1-15] [--problems N] [--speed 0-2] [--time-cap SECONDS] [--csv FILE]
//            [--digest FILE] [--verify FILE] [--data DIR | DIR]
//
// --speed names one level or a range of them (0 to 3; default 0-2). With
// --time-cap levels 2 and 3 stop after that many seconds a problem (0 for
// none, the default); the others never do. DIR holds BR0.txt ... BR15.txt:
// the argument, else $QUADROVA_BR_DATA, else ../shared/bench/br beside the
// repository. Any violation makes the exit code 1. --digest writes a line
// per problem and level with a hash of its sorted placements; --verify reads
// such a file and makes the exit code 1 when a layout run here differs from
// its line or has none.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cinttypes>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "br_checks.h"
#include "br_instances.h"
#include "br_items.h"
#include "core/method.h"
#include "core/types.h"
#include "engine/init.h"
#include "algorithm/alg_param.h"
#include "geometry/crank.h"
#include "model/item_impl.h"
#include "model/item_list.h"
#include "model/vehicle.h"
#include "model/vehicle_list.h"
#include "placement/packed_set.h"
#include "result/pack_result.h"
#include "result/placement_breaks.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using brbench::Placement;
using brbench::Problem;

// Filled by ParseOptions. An empty string means the option was not given, and main tests for that.
// The speed range is inclusive and stays within 0 to 3, because main uses the level as an index
// into ClassSums::levels.
struct Options {
    int first_class = 1;
    int last_class = 15;
    long problems = -1;  // all in the file
    long time_cap = 0;  // seconds a problem at levels 2 and 3, 0 for none
    int first_speed = 0;
    int last_speed = 2;
    std::string csv;
    std::string digest;
    std::string verify;
    std::string dir;
};

const char kUsage[] =
    "usage: br_bench [--classes 1-15] [--problems N] [--speed 0-2] [--time-cap SECONDS] [--csv FILE] "
    "[--digest FILE] [--verify FILE] [--data DIR | DIR]\n";

// Where the data was looked for, and the ways to give it.
void NoData(const std::string& path, const char* why)
{
    std::fprintf(stderr,
                 "%s: %s\n"
                 "The BR container-loading classes (problems 1-10 of each, from the OR-Library) ship as\n"
                 "BR0.txt ... BR15.txt in ../shared/bench/br beside the repository (%s).\n"
                 "Give another folder with --data DIR, as the last argument, or in QUADROVA_BR_DATA.\n",
                 path.c_str(), why, QUADROVA_BR_DEFAULT_DIR);
}

// What one Pack call yields. The placements feed both the rule check and the digest. The two run
// times cover PackTask alone, without the set-up before it or the result check after it.
struct Outcome {
    std::vector<Placement> placements;
    double seconds = 0.0;
    double cpu_seconds = 0.0;
    // The part of the wall time spent in the combining stage, as StageClock adds it up.
    double combine_seconds = 0.0;
    // Items in the record of PackTask that are not elementary; stays 0 when the run ends without a
    // record.
    long blocks = 0;
    bool capped = false;
    // The result check's findings: boxes that would tip, boxes over their
    // press limits, and all findings.
    long tipping = 0, overloaded = 0, findings = 0;
};

// Reads the arguments from left to right, so a repeated option takes its last value, and a bare
// folder and --data overwrite each other in the same way. An option that comes last without its
// value matches no branch and, as it starts with a dash, ends in the final else as an error.
bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--classes" && has_value) {
            const std::string v = argv[++i];
            // Without a dash find gives npos and substr then takes the whole text: "5" runs class
            // 5 alone, "3-7" runs 3 to 7.
            const size_t dash = v.find('-');
            o.first_class = std::atoi(v.substr(0, dash).c_str());
            o.last_class = dash == std::string::npos ? o.first_class : std::atoi(v.substr(dash + 1).c_str());
            if (o.first_class < 0 || o.last_class < o.first_class) return false;
        } else if (a == "--problems" && has_value) {
            o.problems = std::atol(argv[++i]);
            if (o.problems <= 0) return false;
        } else if (a == "--time-cap" && has_value) {
            o.time_cap = std::atol(argv[++i]);
            if (o.time_cap < 0) return false;
        } else if (a == "--speed" && has_value) {
            const std::string v = argv[++i];
            // Gives -1 for any other character. The range test below refuses it at either end:
            // "x-2" has a first level below 0, and "1-x" has a last level below the first.
            const auto level = [](char ch) { return ch >= '0' && ch <= '3' ? ch - '0' : -1; };
            if (v.size() == 1) {
                o.first_speed = o.last_speed = level(v[0]);
            } else if (v.size() == 3 && v[1] == '-') {
                o.first_speed = level(v[0]);
                o.last_speed = level(v[2]);
            } else {
                return false;
            }
            if (o.first_speed < 0 || o.last_speed < o.first_speed) return false;
        } else if (a == "--csv" && has_value) {
            o.csv = argv[++i];
        } else if (a == "--digest" && has_value) {
            o.digest = argv[++i];
        } else if (a == "--verify" && has_value) {
            o.verify = argv[++i];
        } else if (a == "--data" && has_value) {
            o.dir = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            o.dir = a;
        } else {
            return false;
        }
    }
    return true;
}

// Appends the boxes of one packed set to out. A position may be a block of several boxes, so its
// elementary positions are taken, which lets the checks see single boxes. A box whose item cannot
// be matched to a type is still appended, with the type Placement starts with.
void Collect(const IPackedSet& set, const Problem& p, std::vector<Placement>& out)
{
    for (tIter<Ptr<IBoxPos3d>> it = set.Begin(); !it.AtEnd(); ++it) {
        const Ptr<IBoxPos3d>& box = *it;
        if (!box) continue;
        for (const Ptr<IBoxPos>& e : box->ElementaryPositions()) {
            if (!e) continue;
            Placement pl;
            const Ptr<IItem> item = e->GetItem();
            if (item) {
                char* end = nullptr;
                const std::string name = item->GetName();
                const long index = std::strtol(name.c_str(), &end, 10);
                // The item's name is read as the index of its type. The whole name must be a
                // number: "12" is type 12 if the problem has that many types, while "12a" stops
                // strtol early and leaves the type unset.
                if (end && *end == '\0' && !name.empty() && index >= 0 && index < static_cast<long>(p.types.size()))
                    pl.type = static_cast<int>(index);
            }
            const UShort crank = e->GetCrank3d();
            for (UShort a = 0; a < 3; ++a) {
                pl.low[a] = e->MinCoord(a);
                pl.high[a] = e->MaxCoord(a);
                const UShort along = Crank3d::ItemAxisAlong(crank, a);
                // Only 0 to 2 name an item axis; any other answer is kept as -1.
                pl.along[a] = along < 3 ? along : -1;
            }
            // Taken from container axis 2, so it is -1 as well when no item axis was found there.
            pl.upright = pl.along[2];
            out.push_back(pl);
        }
    }
}

// FNV-1a over the sorted placements (type, lower corner, sizes), so that the
// order the engine hands the boxes back in does not count, only the layout.
std::uint64_t Digest(const std::vector<Placement>& placements)
{
    using Key = std::tuple<int, long, long, long, long, long, long>;
    std::vector<Key> keys;
    keys.reserve(placements.size());
    for (const Placement& pl : placements)
        keys.emplace_back(pl.type, pl.low[0], pl.low[1], pl.low[2], pl.high[0] - pl.low[0], pl.high[1] - pl.low[1],
                          pl.high[2] - pl.low[2]);
    // Without the sort two equal layouts listed in a different order would get different hashes.
    std::sort(keys.begin(), keys.end());
    std::uint64_t h = 14695981039346656037ull;
    // Feeds a number in as eight bytes, lowest first, by shifting, so the hash does not depend on
    // the machine's byte order. 258 goes in as 2, 1 and six zeros. A negative type goes in as its
    // 64-bit two's complement.
    const auto mix = [&h](long v) {
        auto u = static_cast<std::uint64_t>(v);
        for (int b = 0; b < 8; ++b) {
            h ^= (u >> (8 * b)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    // The number of boxes goes in first, so an empty layout is hashed as eight zero bytes.
    mix(static_cast<long>(keys.size()));
    for (const Key& k : keys) {
        mix(std::get<0>(k));
        mix(std::get<1>(k));
        mix(std::get<2>(k));
        mix(std::get<3>(k));
        mix(std::get<4>(k));
        mix(std::get<5>(k));
        mix(std::get<6>(k));
    }
    return h;
}

// The problem's line in a digest file: "BR<class> <problem> <level> <hash>".
std::string DigestKey(int c, int problem, int level)
{
    // Class 7, problem 3 at level 2 gives "BR7 3 2". ReadDigests builds its keys in the same form,
    // so a change here must be made there too, or no line is found.
    return "BR" + std::to_string(c) + " " + std::to_string(problem) + " " + std::to_string(level);
}

bool ReadDigests(const std::string& path, std::map<std::string, std::string>& out)
{
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string cls, problem, level, hash;
        // A line with fewer than four fields is skipped and anything after the fourth is ignored.
        // Where a key comes twice, the later line replaces the earlier one.
        if (!(fields >> cls >> problem >> level >> hash)) continue;
        out[cls + " " + problem + " " + level] = hash;
    }
    return true;
}

// CPU seconds of the whole process, every thread of it.
double CpuSeconds()
{
    timespec t{};
    // A clock that cannot be read gives 0. With several threads at work the difference of two
    // readings can exceed the wall time.
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0.0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Adds up the time spent inside the combining stage; writes nothing.
class StageClock : public ILogger {
public:
    void Message(const std::string&, const char*) override {}
    void Warning(const std::string&, const char*) override {}
    void Error(const std::string&, const char*) override {}
    void Progress(double) override {}
    void ProcStart(const std::string& name, double) override
    {
        // Only the outermost "CMB" starts the clock; one nested in it is already covered and would
        // otherwise be counted twice. The depth is noted before it is raised. A stage started at
        // depth 2 stores 2, inner stages go to 4 and back to 3, and the finish that returns to 2
        // stops the clock.
        if (name == "CMB" && !timing_) {
            timing_ = true;
            at_ = depth_;
            start_ = std::chrono::steady_clock::now();
        }
        ++depth_;
    }
    bool ProcFinish() override
    {
        // The depth is unsigned, so a finish without a start must not take it below 0, where it
        // would wrap to a huge number.
        if (depth_ > 0) --depth_;
        if (timing_ && depth_ == at_) {
            timing_ = false;
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        }
        return true;
    }
    unsigned Depth() override { return depth_; }
    void Reset() override { depth_ = 0; }
    void ProcUnwind(const std::string&) override {}
    void SetDepth(unsigned n) override { depth_ = n; }
    void CountError() override {}

    // The sum of the closed stages; one that never reached its ProcFinish is not in it.
    double seconds = 0.0;

private:
    unsigned depth_ = 0;
    unsigned at_ = 0;
    bool timing_ = false;
    std::chrono::steady_clock::time_point start_;
};

// The algorithm as a calculation sets it up: its defaults, then the speed
// level; the container as a one-vehicle list.
Outcome Pack(const Problem& p, const Options& o, int speed)
{
    Outcome r;
    const Ptr<ItemList> items = brbench::Items(p);
    const Ptr<IVehicle> container(new Vehicle("container", static_cast<ULong>(p.container[0]),
                                              static_cast<ULong>(p.container[1]),
                                              static_cast<ULong>(p.container[2]), 1, -1.0));
    const Ptr<VehicleList> vehicles(new VehicleList);
    vehicles->push_back(container);
    const Ptr<PackResult> result(new PackResult);
    const Ptr<AlgParam> alg(new AlgParam);
    alg->SetDefaults();
    const Byte level = static_cast<Byte>(speed);
    // A refused level is only reported; the problem is still packed with the settings the
    // algorithm then holds.
    if (!alg->SetSpeed(level)) std::fprintf(stderr, "speed level %d refused\n", speed);
    // Held here as well as handed to the algorithm, so that its seconds can be read after the run.
    const Ptr<StageClock> clock(new StageClock);
    alg->SetLogger(Ptr<ILogger>(clock.get()));
    if (o.time_cap > 0 && speed >= 2) {
        // Start and deadline are set just before the timed call, so each problem and level gets
        // the full cap for itself.
        alg->SetStart(CurrentTime());
        alg->SetDeadline(CurrentTime() + o.time_cap);
    }
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = CpuSeconds();
    // Stays null when the cap strikes. The dynamic_cast below passes null on, so a capped run
    // reports 0 blocks.
    Ptr<Root> record;
    try {
        record = alg->PackTask(result, items, Ptr<IListVehicle>(vehicles.get()), Ptr<Root>());
    } catch (const DeadLineException&) {
        // What stands when the cap struck is the result.
        r.capped = true;
    }
    r.cpu_seconds = CpuSeconds() - cpu_start;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.combine_seconds = clock->seconds;
    if (const auto* pre = dynamic_cast<const QuadrovaImpl::PreprocImpl*>(record.get()); pre && pre->items)
        for (const Ptr<IItem>& item : *pre->items)
            if (item && !item->IsElementary()) ++r.blocks;
    for (const Ptr<PackResultElement>& e : result->GetElements()) {
        if (!e || !e->pset_value) continue;
        // An element stands for as many equal loads as its quantity says, so its boxes are
        // collected that many times and the check can compare full numbers with the problem's.
        for (ULong n = 0; n < e->GetQuantity(); ++n)
            for (tIter<Ptr<IPackedSet>> it = e->pset_value->Begin(); !it.AtEnd(); ++it)
                if (const Ptr<IPackedSet>& set = *it) Collect(*set, p, r.placements);
    }
    // Every break counts as a finding, and two kinds are counted apart as well: three tipping
    // boxes, one over its press limit and one other break make 5 findings, 3 tipping and 1
    // overloaded.
    for (const PlacementBreak& b : FindPlacementBreaks(*result, PackAlgPtr(alg.get()))) {
        ++r.findings;
        r.tipping += b.kind == PlacementBreak::kTipping ? 1 : 0;
        r.overloaded += b.kind == PlacementBreak::kPress ? 1 : 0;
    }
    // Cleared only now, because the check above is still handed the algorithm.
    alg->Clear();
    return r;
}

// The sums of one level over a class (or over every class).
struct LevelSums {
    // Fills are fractions of the container's volume. The minimum starts far above any of them, so
    // the first Add replaces it.
    double fill = 0.0, fill_min = 1e9, fill_max = 0.0;
    double seconds = 0.0, seconds_max = 0.0, combine = 0.0;
    double cpu = 0.0, cpu_max = 0.0;
    long blocks = 0;
    long capped = 0;
    long above = 0, carried = 0;
    // The supported shares, each multiplied by its number of boxes above the floor; the printout
    // divides by the sum of those boxes.
    double share = 0.0;
    long refused = 0, tipping = 0, overloaded = 0;

    void Add(double f, const Outcome& r, const brbench::CheckResult& check)
    {
        // Counts results, not findings: one with four findings adds 1.
        refused += r.findings > 0 ? 1 : 0;
        tipping += r.tipping;
        overloaded += r.overloaded;
        above += check.above_floor;
        carried += check.fully_supported;
        // Weighted by boxes, so a small load does not count as much as a large one: 0.5 over 10
        // boxes and 1.0 over 30 give 35 / 40 = 87.5 %, where a plain mean would say 75 %.
        share += check.supported_share * static_cast<double>(check.above_floor);
        cpu += r.cpu_seconds;
        cpu_max = std::max(cpu_max, r.cpu_seconds);
        fill += f;
        fill_min = std::min(fill_min, f);
        fill_max = std::max(fill_max, f);
        seconds += r.seconds;
        seconds_max = std::max(seconds_max, r.seconds);
        combine += r.combine_seconds;
        blocks += r.blocks;
        capped += r.capped ? 1 : 0;
    }
};

struct ClassSums {
    long problems = 0;
    // Indexed by the speed level itself, 0 to 3; levels outside the chosen range stay at their
    // starting values and are not printed.
    LevelSums levels[4];
    long violations = 0;
};

}  // namespace

// Packs every chosen problem at every chosen level, class by class, and prints one line a class
// and one for the whole run. The exit code is 2 for bad arguments or a file that cannot be used, 1
// when a rule was broken or a digest did not match, else 0.
int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (o.dir.empty()) {
        const char* env = std::getenv("QUADROVA_BR_DATA");
        // A variable that is set but empty counts as not set.
        o.dir = env && *env ? env : QUADROVA_BR_DEFAULT_DIR;
    }
    initKESL();
    FILE* csv = nullptr;
    if (!o.csv.empty()) {
        // Opened before any packing, so a path that cannot be written ends the run at once and not
        // after hours of work.
        csv = std::fopen(o.csv.c_str(), "w");
        if (!csv) {
            std::fprintf(stderr, "cannot write %s\n", o.csv.c_str());
            return 2;
        }
        std::fprintf(csv, "class,problem,speed,fill,seconds,cpu_seconds,combine_seconds,blocks,boxes,failed_boxes,"
                          "capped,violations\n");
    }

    FILE* digest = nullptr;
    if (!o.digest.empty()) {
        digest = std::fopen(o.digest.c_str(), "w");
        if (!digest) {
            std::fprintf(stderr, "cannot write %s\n", o.digest.c_str());
            if (csv) std::fclose(csv);
            return 2;
        }
    }
    std::map<std::string, std::string> expected;
    // Give --verify another file than --digest: opening that one for writing has already emptied
    // it.
    if (!o.verify.empty() && !ReadDigests(o.verify, expected)) {
        std::fprintf(stderr, "cannot read %s\n", o.verify.c_str());
        if (csv) std::fclose(csv);
        if (digest) std::fclose(digest);
        return 2;
    }
    long mismatches = 0;

    ClassSums all;
    for (int c = o.first_class; c <= o.last_class; ++c) {
        const std::string path = o.dir + "/BR" + std::to_string(c) + ".txt";
        std::ifstream in(path);
        std::vector<Problem> problems;
        std::string error;
        // A missing class file ends the whole run, also when earlier classes have been packed and
        // printed.
        if (!in) {
            NoData(path, "cannot open");
            if (csv) std::fclose(csv);
            if (digest) std::fclose(digest);
            return 2;
        }
        if (!brbench::ReadClass(in, problems, error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            if (csv) std::fclose(csv);
            if (digest) std::fclose(digest);
            return 2;
        }
        // Keeps the first N problems in file order; -1, the default, keeps them all.
        if (o.problems > 0 && problems.size() > static_cast<size_t>(o.problems))
            problems.resize(static_cast<size_t>(o.problems));

        ClassSums s;
        for (const Problem& p : problems) {
            // The first factor is made a double, so the product is not formed in integers.
            const double volume = static_cast<double>(p.container[0]) * p.container[1] * p.container[2];
            ++s.problems;
            for (int level = o.first_speed; level <= o.last_speed; ++level) {
                const Outcome r = Pack(p, o, level);
                const brbench::CheckResult check = brbench::Check(p, r.placements);
                for (const std::string& v : check.violations)
                    std::fprintf(stderr, "BR%d problem %d (speed %d): %s\n", c, p.number, level, v.c_str());
                const double fill = check.volume / volume;
                // Sixteen hex digits and the closing null. Leading zeros are written, so equal
                // hashes are also equal as text, which is how --verify compares them.
                char hash[17];
                std::snprintf(hash, sizeof hash, "%016" PRIx64, Digest(r.placements));
                const std::string key = DigestKey(c, p.number, level);
                if (digest) std::fprintf(digest, "%s %s\n", key.c_str(), hash);
                if (!o.verify.empty()) {
                    // Looked up only for layouts packed here; lines in the file for other classes,
                    // problems or levels are not missed.
                    const auto want = expected.find(key);
                    if (want == expected.end()) {
                        std::fprintf(stderr, "%s: no digest in %s\n", key.c_str(), o.verify.c_str());
                        ++mismatches;
                    } else if (want->second != hash) {
                        std::fprintf(stderr, "%s: layout digest %s, expected %s\n", key.c_str(), hash,
                                     want->second.c_str());
                        ++mismatches;
                    }
                }
                // Findings of the result check are printed and summed but leave the exit code
                // alone; that follows from the violations and the digests.
                if (r.findings > 0)
                    std::printf("BR%d problem %d (speed %d): refused by the check, %ld findings, %ld boxes would tip, "
                                "%ld over their press\n",
                                c, p.number, level, r.findings, r.tipping, r.overloaded);
                s.levels[level].Add(fill, r, check);
                s.violations += static_cast<long>(check.violations.size());
                // The fill is written as a fraction, 0.9134 for what the console shows as 91.34 %.
                if (csv)
                    std::fprintf(csv, "%d,%d,%d,%.4f,%.3f,%.3f,%.3f,%ld,%zu,%ld,%d,%zu\n", c, p.number, level, fill,
                                 r.seconds, r.cpu_seconds, r.combine_seconds, r.blocks, r.placements.size(),
                                 check.failed, r.capped ? 1 : 0, check.violations.size());
            }
        }
        // A class without problems prints no line, which also keeps the means below from dividing
        // by 0.
        if (s.problems == 0) continue;
        const double n = static_cast<double>(s.problems);
        std::printf("BR%-2d %3ld problems:", c, s.problems);
        for (int level = o.first_speed; level <= o.last_speed; ++level) {
            const LevelSums& l = s.levels[level];
            // Means are a problem's, while the combining part is a ratio of sums: 3 s in 12 s of
            // wall time is 25 %. With no box above the floor the carried figures read 100 %, as
            // nothing lacks support.
            std::printf("%s speed %d: fill %.2f %% (min %.2f, max %.2f), cpu %.3f s (max %.3f), wall %.3f s "
                        "(max %.3f, combining %.0f %%, capped %ld), blocks %ld, above floor fully carried %.1f %%, "
                        "carried share %.1f %%, refused %ld, tipping %ld, overloaded %ld",
                        level == o.first_speed ? "" : " |", level, 100.0 * l.fill / n, 100.0 * l.fill_min,
                        100.0 * l.fill_max, l.cpu / n, l.cpu_max, l.seconds / n, l.seconds_max,
                        l.seconds > 0.0 ? 100.0 * l.combine / l.seconds : 0.0, l.capped, l.blocks,
                        l.above ? 100.0 * static_cast<double>(l.carried) / static_cast<double>(l.above) : 100.0,
                        l.above ? 100.0 * l.share / static_cast<double>(l.above) : 100.0, l.refused, l.tipping,
                        l.overloaded);
            // Only what the closing line prints is carried over. Minimum, maximum, combining time
            // and blocks keep their starting values in the totals, so printing one of them there
            // needs a line here first.
            LevelSums& t = all.levels[level];
            t.refused += l.refused;
            t.tipping += l.tipping;
            t.overloaded += l.overloaded;
            t.fill += l.fill;
            t.seconds += l.seconds;
            t.cpu += l.cpu;
            t.capped += l.capped;
            t.above += l.above;
            t.carried += l.carried;
            t.share += l.share;
        }
        std::printf("\n");
        // Brings each class line out as soon as it is done, also when the output goes to a pipe or
        // a file and is buffered.
        std::fflush(stdout);
        all.problems += s.problems;
        all.violations += s.violations;
    }
    if (csv) std::fclose(csv);
    if (digest) std::fclose(digest);
    // With no problem at all the divisor is 1, so the means print as 0.
    const double n = all.problems > 0 ? static_cast<double>(all.problems) : 1.0;
    std::printf("over %ld problems:", all.problems);
    for (int level = o.first_speed; level <= o.last_speed; ++level) {
        // These sums run over problems, not over class means: 10 problems at 90 % and 30 at 80 %
        // give 82.5 %.
        const LevelSums& t = all.levels[level];
        std::printf("%s speed %d: mean fill %.2f %%, mean cpu %.3f s, mean wall %.3f s, capped %ld, above floor "
                    "fully carried %.1f %%, carried share %.1f %%, refused by the check %ld, tipping %ld, "
                    "overloaded %ld",
                    level == o.first_speed ? "" : " |", level, 100.0 * t.fill / n, t.cpu / n, t.seconds / n, t.capped,
                    t.above ? 100.0 * static_cast<double>(t.carried) / static_cast<double>(t.above) : 100.0,
                    t.above ? 100.0 * t.share / static_cast<double>(t.above) : 100.0, t.refused, t.tipping,
                    t.overloaded);
    }
    std::printf(" | violations %ld", all.violations);
    if (!o.verify.empty()) std::printf(" | layouts differing from %s: %ld", o.verify.c_str(), mismatches);
    std::printf("\n");
    return all.violations > 0 || mismatches > 0 ? 1 : 0;
}
