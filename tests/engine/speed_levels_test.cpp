// A slower speed level never gives a plan that loads less than a faster
// one: the volumes are worked out from the placed boxes, not taken from the
// engine's figures.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "algorithm/quadrova_impl.h"
#include "support/shipment_tasks.h"

namespace {

using namespace presstest;

// Combining of blocks of blocks ends after `blocks` built, so that the run
// stays short; the level stays the same.
void CapCombining(Objective& job, ULong blocks)
{
    auto* core = dynamic_cast<QuadrovaImpl*>(job.GetAlg().get());
    ASSERT_TRUE(core && core->block_combiner);
    core->block_combiner->SetMaxEnumeration(blocks);
}

// More than the sums of the same boxes in another order can differ by.
bool LessVolume(double slower, double faster) { return slower < faster * (1.0 - 1e-9); }

// The planner's 40-ft high cube: heavy pallets that bear much, cartons that
// bear a little, glass that bears nothing and lamps.
void AddHighCubeShipment(Objective& job)
{
    struct Row {
        const char* name;
        ULong l, w, h, quantity;
        double mass;
        bool upright;
        double press;
    };
    const Row rows[] = {
        {"palletA", 1200, 800, 1400, 10, 450.0, true, 500.0}, {"palletB", 1200, 1000, 1100, 8, 700.0, true, 800.0},
        {"carton", 600, 400, 300, 120, 12.0, false, 60.0},   {"glass", 800, 600, 500, 40, 30.0, true, 0.0},
        {"lamp", 500, 500, 700, 30, 8.0, true, 10.0},
    };
    for (const Row& r : rows) {
        const Ptr<Item3dImpl> item = Item(r.name, r.l, r.w, r.h, r.mass, r.quantity);
        if (r.upright)
            StandOn(*item, 2, r.press);
        else
            for (double& p : item->press_value) p = r.press;
        job.GetItems()->push_back(Ptr<IItem>(item.get()));
    }
}

// Each level of the high cube, the slower after the faster: never less
// volume, every unit placed or left, and at "slow" every pallet on board.
TEST(SpeedLevels, TheHighCubeOfPalletsLoadsNoLessAtASlowerLevel)
{
    double faster = 0.0;
    for (Char level = 0; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Ptr<Objective> job = HoldJob(Hold::k40ftHighCube, level);
        AddHighCubeShipment(*job);
        if (level == 3) {
            ASSERT_NO_FATAL_FAILURE(CapCombining(*job, 2000));
        }
        const Ptr<Solution> calc = Calculate(job, "levels");
        ASSERT_EQ(calc->status_value, Solution::kPacked);
        EXPECT_TRUE(calc->CheckResult());
        const Loaded loaded = LoadedBy(*calc);
        EXPECT_FALSE(LessVolume(loaded.volume, faster)) << loaded.volume / 1e9 << " m3 against " << faster / 1e9;
        faster = std::max(faster, loaded.volume);
        if (level == 2) {
            EXPECT_EQ(loaded.Of("palletA"), 10u);
            EXPECT_EQ(loaded.Of("palletB"), 8u);
        }
    }
}

// Seeded shipments into containers and lorries, with their press limits and
// without: level by level the volume never falls.
TEST(SpeedLevels, RandomShipmentsLoadNoLessAtASlowerLevel)
{
    std::mt19937 rnd(20261219);
    int tasks = 0;
    for (const bool limits : {true, false})
        for (const Hold hold : kHolds) {
            const std::uint32_t seed = rnd();
            SCOPED_TRACE(std::string(HoldName(hold)) + (limits ? ", press limits" : ", no press limits") +
                         ", seed " + std::to_string(seed));
            double volume[3] = {0.0, 0.0, 0.0};
            for (Char level = 0; level <= 2; ++level) {
                const Ptr<Objective> job = HoldJob(hold, level);
                std::mt19937 draw(seed);
                AddHoldShipment(*job, draw, limits);
                if (level == 2) {
                    ASSERT_NO_FATAL_FAILURE(CapCombining(*job, 2000));
                }
                const Ptr<Solution> calc = Calculate(job, "levels");
                ASSERT_EQ(calc->status_value, Solution::kPacked);
                EXPECT_TRUE(calc->CheckResult());
                volume[level] = LoadedBy(*calc).volume;
                for (Char faster = 0; faster < level; ++faster)
                    EXPECT_FALSE(LessVolume(volume[level], volume[faster]))
                        << "level " << int(level) << " loads " << volume[level] / 1e9 << " m3, level "
                        << int(faster) << " " << volume[faster] / 1e9;
            }
            ++tasks;
        }
    EXPECT_EQ(tasks, 8);
}

}  // namespace
