// The uni-multi combiner on generated item lists under the limits of the
// speed levels, and how soon a passed deadline stops the largest run.
//   combiner_bench [cap-seconds]   (default 10: the most any case may run)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/method.h"
#include "core/types.h"
#include "managers/block_combiner_um.h"
#include "model/item_impl.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Counts the logger's calls and keeps the most candidates the run had
// built, read before the run closes.
class CountingLogger : public ILogger {
public:
    explicit CountingLogger(const BlockCombinerImpl& c) : combiner_(c) {}
    ULong built = 0;

    void Message(const std::string&, const char*) override { Seen(); }
    void Warning(const std::string&, const char*) override { Seen(); }
    void Error(const std::string&, const char*) override { Seen(); }
    void Progress(double) override { Seen(); }
    void ProcStart(const std::string&, double) override { Seen(); }
    bool ProcFinish() override
    {
        Seen();
        return true;
    }
    unsigned Depth() override { return 0; }
    void Reset() override {}
    void ProcUnwind(const std::string&) override {}
    void SetDepth(unsigned) override {}
    void CountError() override {}

private:
    void Seen() { built = std::max(built, combiner_.GetRunState().enumeration_count); }
    const BlockCombinerImpl& combiner_;
};

// Box types as a task has them: most on a few pallet footprints, the rest
// of any size, with quantities of 1 to 20.
Ptr<ItemList> Task(int types, unsigned seed)
{
    static const ULong kFootprints[][2] = {{1200, 800}, {1200, 1000}, {800, 600}, {600, 400}, {400, 300}};
    SRand(seed);
    Ptr<ItemList> list(new ItemList);
    for (int i = 0; i < types; ++i) {
        ULong dx, dy;
        if (Rand() % 4 != 0) {
            const auto& f = kFootprints[Rand() % 5];
            dx = f[0];
            dy = f[1];
        } else {
            dx = 200 + static_cast<ULong>(Rand() % 1000);
            dy = 200 + static_cast<ULong>(Rand() % 1000);
        }
        const ULong dz = 100 + static_cast<ULong>(Rand() % 10) * 50;
        const ULong quantity = 1 + static_cast<ULong>(Rand() % 20);
        const double mass = 5.0 + Rand() % 300;
        list->push_back(Ptr<IItem>(new Item3dImpl("t" + std::to_string(i), dx, dy, dz, quantity, 0, mass)));
    }
    return list;
}

struct Level {
    const char* name;
    ULong time;
    Long quantity;
    ULong enumeration, iterations, multiIterations;
};

// Speed levels 0 and 2, and no limits but the time cap.
const Level kLevels[] = {
    {"level 0", 7200, -10000, 0, 0, 0},
    {"level 2", 3600, -10000, 10000000, 3, 5},
    {"unlimited", 0, 0, 0, kULongMax, kULongMax},
};

Ptr<BlockCombinerUM> Combiner(const Level& level, ULong cap)
{
    Ptr<BlockCombinerUM> c(new BlockCombinerUM);
    c->SetMaxTime(level.time == 0 ? cap : std::min(level.time, cap));
    c->SetMaxQuantity(level.quantity);
    c->SetMaxEnumeration(level.enumeration);
    c->SetMaxIter(level.iterations);
    c->SetMaxMultiIter(level.multiIterations);
    // What a lorry of 13.6 m would set.
    c->SetMaxSize(13600);
    c->SetMaxMiddleSize(2700);
    c->SetMaxMass(24000.0);
    return c;
}

double Since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const ULong cap = argc > 1 ? static_cast<ULong>(std::strtoul(argv[1], nullptr, 10)) : 10;
    std::printf("time cap %u s per case\n", static_cast<unsigned>(cap));
    std::printf("%-6s %-10s %10s %12s %9s  %s\n", "types", "limits", "blocks", "enumerated", "seconds", "stop");
    for (int types : {10, 50, 200}) {
        for (const Level& level : kLevels) {
            Ptr<BlockCombinerUM> c = Combiner(level, cap);
            Ptr<CountingLogger> log(new CountingLogger(*c));
            c->SetLogger(log);
            // The time limit is tested between units of work; a deadline
            // well after it keeps a long merge from running on.
            c->SetStart(CurrentTime());
            c->SetDeadline(CurrentTime() + cap + 30);
            const auto start = std::chrono::steady_clock::now();
            std::size_t blocks = 0;
            const char* stop = "done";
            try {
                blocks = c->CombineList(Task(types, 20240 + types))->size();
            } catch (const DeadLineException&) {
                stop = "deadline";
            }
            std::printf("%-6d %-10s %10zu %12u %9.3f  %s\n", types, level.name, blocks,
                        static_cast<unsigned>(log->built), Since(start), stop);
        }
    }

    // The largest unlimited run under a deadline 2 s after its start: the
    // engine clock has passed it from the start of the third second on.
    Ptr<BlockCombinerUM> c = Combiner(kLevels[2], 0);
    const ULong begin = ClockSeconds();
    c->SetStart(begin);
    c->SetDeadline(begin + 2);
    const auto start = std::chrono::steady_clock::now();
    try {
        c->CombineList(Task(200, 20440));
        std::printf("deadline: the run ended before it (%.3f s)\n", Since(start));
    } catch (const DeadLineException&) {
        const double late = std::chrono::duration<double>(std::chrono::system_clock::now() -
                                                          std::chrono::system_clock::from_time_t(begin + 3))
                                .count();
        std::printf("deadline: stopped %.3f s after the start, %.3f s after the clock passed the deadline\n",
                    Since(start), late);
    }
    return 0;
}
