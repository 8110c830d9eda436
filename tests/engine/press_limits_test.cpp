// Nothing rests on a box beyond its press limit, on the floor or up in a
// stack, in every vehicle kind and at every speed level: the loads are worked
// out from the placements alone, everything above a box counted.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "algorithm/quadrova_impl.h"
#include "geometry/crank.h"
#include "model/item_rules.h"
#include "placement/block_multi.h"
#include "support/press_tasks.h"

namespace {

using namespace presstest;

// Every box within its limit, the check passing, and every unit of the task
// placed or left in the rest; the number of boxes placed.
ULong ExpectSound(const Solution& calc)
{
    EXPECT_EQ(calc.status_value, Solution::kPacked);
    EXPECT_TRUE(calc.CheckResult());
    ULong placed = 0;
    for (const std::vector<Single>& vehicle : Loads(calc))
        for (const Single& s : vehicle) {
            ++placed;
            EXPECT_FALSE(Overloaded(s)) << s.name << " at " << s.low[0] << ", " << s.low[1] << ", " << s.low[2]
                                        << " carries " << s.carried << " kg, limit " << s.limit;
        }
    return placed;
}

// The planner's load: 16 drums that bear 400 kg each and 8 glass crates that
// bear little or nothing, in a lorry, a container and a freight car, the
// crates standing on each of their axes in turn with that axis's press.
TEST(PressLimits, GlassCratesCarryNoMoreThanTheyBear)
{
    for (const VehicleKind kind : {kKindLorry, kKindContainer, kKindFreightCar})
        for (const double press : {0.0, 10.0})
            for (const UShort axis : {UShort(2), UShort(0), UShort(1)}) {
                SCOPED_TRACE(std::string(KindName(kind)) + ", crate press " + std::to_string(press) + ", axis " +
                             std::to_string(axis) + " up");
                const Ptr<Objective> job = NewJob(kind, 0);
                const Ptr<Item3dImpl> drums = Item("drum", 600, 600, 900, 200.0, 16);
                StandOn(*drums, 2, 400.0);
                const Ptr<Item3dImpl> crates = Item("crate", 1200, 1000, 800, 150.0, 8);
                StandOn(*crates, axis, press);
                job->GetItems()->push_back(Ptr<IItem>(drums.get()));
                job->GetItems()->push_back(Ptr<IItem>(crates.get()));
                const Ptr<Solution> calc = Calculate(job);
                EXPECT_GT(ExpectSound(*calc), 0u);
            }
}

// Crates that bear nothing, alone: none stands on another.
TEST(PressLimits, CratesOfPressZeroAloneStandOnTheFloor)
{
    const Ptr<Objective> job = NewJob(kKindLorry, 0);
    const Ptr<Item3dImpl> crates = Item("crate", 1200, 1000, 800, 150.0, 40);
    StandOn(*crates, 2, 0.0);
    job->GetItems()->push_back(Ptr<IItem>(crates.get()));
    const Ptr<Solution> calc = Calculate(job);
    EXPECT_GT(ExpectSound(*calc), 0u);
    for (const std::vector<Single>& vehicle : Loads(*calc))
        for (const Single& s : vehicle) EXPECT_EQ(s.low[2], 0) << s.name << " at " << s.low[0] << ", " << s.low[1];
}

// Random tasks of every vehicle kind: most at the quick levels, a few small
// ones where blocks of blocks are made.
TEST(PressLimits, RandomTasksBreakNoLimitAtAnyLevel)
{
    struct Level {
        Char level;
        int tasks;
        ULong boxes;
    };
    const Level levels[] = {{0, 6, 40}, {1, 4, 30}, {2, 1, 12}, {3, 1, 10}};
    std::mt19937 rnd(20261217);
    ULong limited = 0;
    for (const Level& l : levels)
        for (const VehicleKind kind : kKinds)
            for (int t = 0; t < l.tasks; ++t) {
                const std::uint32_t seed = rnd();
                SCOPED_TRACE(std::string(KindName(kind)) + ", level " + std::to_string(l.level) + ", seed " +
                             std::to_string(seed));
                const Ptr<Objective> job = NewJob(kind, l.level);
                std::mt19937 draw(seed);
                AddRandomItems(*job, draw, l.boxes);
                if (l.level >= 2) {
                    // Combining of blocks of blocks ends early, as the level's
                    // shares stay; it keeps the run short.
                    auto* core = dynamic_cast<QuadrovaImpl*>(job->GetAlg().get());
                    ASSERT_TRUE(core && core->block_combiner);
                    core->block_combiner->SetMaxEnumeration(2000);
                }
                const Ptr<Solution> calc = Calculate(job);
                ExpectSound(*calc);
                for (const std::vector<Single>& vehicle : Loads(*calc))
                    for (const Single& s : vehicle) limited += s.limit != kNoPress ? 1 : 0;
            }
    // The tasks did put limited boxes to the test.
    EXPECT_GT(limited, 100u);
}

// A block of two parts stands on the end whose part bears the other: the
// part of press 100 kg never carries the 1,050 kg one, the other way round
// the block stands.
TEST(PressLimits, ATwoPartBlockStandsOnlyOnThePartThatBearsTheOther)
{
    initKESL();
    const Ptr<Item3dImpl> weak = Item("weak", 1000, 1000, 500, 50.0, 1);
    for (double& p : weak->press_value) p = 100.0;
    const Ptr<Item3dImpl> heavy = Item("heavy", 1000, 1000, 500, 1050.0, 1);
    // Both lie with their heights along the block's axis 0.
    const auto joined = [&](UShort code) {
        return Ptr<Block3dMulti>(new Block3dMulti(Ptr<IItem3d>(weak.get()), code, Ptr<IItem3d>(heavy.get()), code));
    };
    UShort along = 0;
    while (along < kCrankCount && joined(along)->GetSize(0) != 1000u) ++along;
    ASSERT_LT(along, kCrankCount);
    const Ptr<Block3dMulti> block = joined(along);
    // On side 0 the weak part is below, on side 1 the heavy one.
    EXPECT_FALSE(block->IsBottomAllowed(0, PackAlgPtr()));
    EXPECT_TRUE(block->IsBottomAllowed(1, PackAlgPtr()));
    std::map<UShort, int> allowed;
    for (UShort code = 0; code < kCrankCount; ++code) {
        if (Crank3d::ItemAxisAlong(code, 2) != 0) continue;
        const UShort bottom = Crank3d::SenseAlong(code, 2) > 0 ? 0 : 1;
        allowed[bottom] += IsCrankAllowed(*block, code, PackAlgPtr()) ? 1 : 0;
    }
    EXPECT_EQ(allowed[0], 0);
    EXPECT_EQ(allowed[1], 4);

    // Without limits either end will do, as for a single box.
    for (double& p : weak->press_value) p = kNoPress;
    const Ptr<Block3dMulti> free = joined(along);
    for (UShort code = 0; code < kCrankCount; ++code)
        if (Crank3d::ItemAxisAlong(code, 2) == 0) {
            EXPECT_TRUE(IsCrankAllowed(*free, code, PackAlgPtr())) << code;
        }

    // A calculation at "slow", where such blocks are made: four boxes that
    // bear 73 kg and three of 528 kg of the same cross-section once stood
    // in one block with the three heavy ones on a weak one.
    const Ptr<Objective> job = NewJob(kKindContainer, 2);
    const Ptr<Item3dImpl> weakOnes = Item("weak", 1039, 518, 895, 46.0, 4);
    for (double& p : weakOnes->press_value) p = 73.0;
    job->GetItems()->push_back(Ptr<IItem>(weakOnes.get()));
    job->GetItems()->push_back(Ptr<IItem>(Item("heavy", 1039, 518, 349, 528.0, 3).get()));
    const Ptr<Solution> calc = Calculate(job);
    EXPECT_EQ(ExpectSound(*calc), 7u);
}

}  // namespace
