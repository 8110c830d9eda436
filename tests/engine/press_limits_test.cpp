// Nothing rests on a box beyond its press limit, on the floor or up in a
// stack, in every vehicle kind and at every speed level: the loads are worked
// out from the placements alone, everything above a box counted.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <random>
#include <string>

#include "algorithm/quadrova_impl.h"
#include "geometry/crank.h"
#include "model/item_rules.h"
#include "placement/block_multi.h"
#include "support/axle_tasks.h"
#include "support/press_tasks.h"

namespace {

using namespace presstest;

// Every box within its limit and none that would tip, the check passing,
// and every unit of the task placed or left in the rest; the number of
// boxes placed.
ULong ExpectSound(const Solution& calc, const Objective& job)
{
    EXPECT_EQ(calc.status_value, Solution::kPacked);
    EXPECT_TRUE(calc.CheckResult());
    ULong placed = 0;
    for (const std::vector<Single>& vehicle : Loads(calc, job))
        for (const Single& s : vehicle) {
            ++placed;
            EXPECT_TRUE(s.known) << s.name << " in code " << s.code;
            EXPECT_FALSE(Overloaded(s)) << s.name << " at " << s.low[0] << ", " << s.low[1] << ", " << s.low[2]
                                        << " carries " << s.carried << " kg, limit " << s.limit;
            EXPECT_FALSE(s.tips) << s.name << " at " << s.low[0] << ", " << s.low[1] << ", " << s.low[2]
                                 << " would tip";
        }
    return placed;
}

// Blocks of two parts of unlike items placed in the plan: a part beside a
// part of another kind, each weighed on its own.
int MixedTwoPartBlocks(const Solution& calc)
{
    int mixed = 0;
    const auto walk = [&](const auto& self, const Ptr<IBoxPos>& p) -> void {
        const Ptr<IItem> item = p ? p->GetItem() : Ptr<IItem>();
        if (!item || item->IsElementary()) return;
        if (dynamic_cast<const Block3dMulti*>(item.get())) {
            std::set<std::string> names;
            for (const Ptr<IBoxPos>& e : p->ElementaryPositions())
                if (e && e->GetItem()) names.insert(e->GetItem()->GetName());
            mixed += names.size() > 1 ? 1 : 0;
        }
        for (const Ptr<IBoxPos>& part : p->BlockPartPositions()) self(self, part);
    };
    for (const Ptr<PackResultElement>& e : calc.GetElements()) {
        if (!e) continue;
        BoxPosList list;
        e->CollectBoxes(list, static_cast<Long>(kStepParts));
        for (const Ptr<IBoxPos>& p : list) walk(walk, p);
    }
    return mixed;
}

// The oracle on stacks worked by hand (1,000 mm across y throughout): a
// load presses where it stands, a box over supports balances on them with
// none pulling, one whose load acts outside them tips, and a box's limit is
// the press of the face its code turns up.
TEST(PressLimits, TheOracleWeighsInBalanceAndByTheFaceOnTop)
{
    const auto box = [](Long x0, Long y0, Long z0, Long x1, Long y1, Long z1, double mass) {
        Single s;
        s.low[0] = x0, s.low[1] = y0, s.low[2] = z0;
        s.high[0] = x1, s.high[1] = y1, s.high[2] = z1;
        s.mass = mass;
        return s;
    };
    struct Case {
        const char* what;
        std::vector<Single> boxes;
        std::vector<double> carried;  // by each box, in the order given
        std::vector<bool> tips = {};   // none where empty
    };
    const Case cases[] = {
        // Supports [0, 500] and [900, 1000]: p = 1/4 + b (x - 1100/3) per mm
        // with b = 20,000 / 51,333,333; the short one takes 25 + 250/11 kg
        // (by area 25).
        {"a beam over a gap",
         {box(0, 0, 0, 500, 1000, 1000, 60), box(900, 0, 0, 1000, 1000, 1000, 10),
          box(0, 0, 1000, 1000, 1000, 1500, 150)},
         {150.0 - 525.0 / 11.0, 525.0 / 11.0, 0.0}},
        // 150 kg on the left half of a 10 kg plank across two crates: the
        // left one 80 + 56.25 kg (by area 80).
        {"a box on one end of a plank",
         {box(0, 0, 0, 1000, 1000, 1000, 60), box(1000, 0, 0, 2000, 1000, 1000, 60),
          box(0, 0, 1000, 2000, 1000, 1100, 10), box(0, 0, 1100, 1000, 1000, 2100, 150)},
         {136.25, 23.75, 150.0, 0.0}},
        // A 100 kg crate over four quarter supports, 100 kg on its corner
        // quarter: the quarter beneath that corner 50 + 2 * 18.75, the
        // opposite one 50 - 2 * 18.75, the other two 50 (by area 50 each).
        {"a load on a corner, both moments",
         {box(0, 0, 0, 500, 500, 800, 1), box(500, 0, 0, 1000, 500, 800, 1), box(0, 500, 0, 500, 1000, 800, 1),
          box(500, 500, 0, 1000, 1000, 800, 1), box(0, 0, 800, 1000, 1000, 1200, 100),
          box(0, 0, 1200, 500, 500, 1500, 100)},
         {87.5, 50.0, 50.0, 12.5, 100.0, 0.0}},
        // What a box carries is handed on where it was put: 100 kg stacked
        // over the right end of a weightless plank on supports [0, 500] and
        // [1500, 2000] give the right one 50 + 75,000 * 375,000 /
        // 583,333,333 = 1375/14 kg (by the plank's centre 50).
        {"a load handed on, its place kept",
         {box(0, 0, 0, 500, 1000, 1000, 1), box(1500, 0, 0, 2000, 1000, 1000, 1),
          box(0, 0, 1000, 2000, 1000, 1200, 0), box(1500, 0, 1200, 2000, 1000, 1400, 10),
          box(1500, 0, 1400, 2000, 1000, 1600, 90)},
         {25.0 / 14.0, 1375.0 / 14.0, 100.0, 90.0, 0.0}},
        // 10 kg of plank at 1500 and 150 kg at 2000 act at 1968.75: by
        // balance alone the far crate would take 196.25 kg and the near one
        // pull 36.25; it lifts off, and the far one takes all.
        {"a plank's load over the far crate's end",
         {box(0, 0, 0, 1000, 1000, 1000, 60), box(1000, 0, 0, 2000, 1000, 1000, 60),
          box(0, 0, 1000, 3000, 1000, 1100, 10), box(1500, 0, 1100, 2500, 1000, 2100, 150)},
         {0.0, 160.0, 150.0, 0.0}},
        // At 2437.5 the load passes the far crate: the plank tips.
        {"a plank's load beyond the far crate",
         {box(0, 0, 0, 1000, 1000, 1000, 60), box(1000, 0, 0, 2000, 1000, 1000, 60),
          box(0, 0, 1000, 3000, 1000, 1100, 10), box(2000, 0, 1100, 3000, 1000, 2100, 150)},
         {0.0, 160.0, 150.0, 0.0},
         {false, false, true, false}},
        {"a box on an edge only", {box(0, 0, 0, 1000, 1000, 1000, 60), box(1000, 0, 1000, 2000, 1000, 2000, 150)},
         {0.0, 0.0},
         {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Single> boxes = c.boxes;
        Spread(boxes);
        ASSERT_EQ(boxes.size(), c.carried.size());
        // The grid's error: a few grams of the 200 kg of a stack.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_NEAR(boxes[i].carried, c.carried[i], 0.02) << i;
            EXPECT_EQ(boxes[i].tips, !c.tips.empty() && c.tips[i]) << i;
        }
    }

    // The face on top by the code's own table: item axis Az = (P + 2 - Q)
    // mod 3 stands up, its low face at the bottom where the axis runs up.
    // Sizes 100, 200, 300 tell the axes apart; every side its own press.
    ItemList task;
    const Ptr<Item3dImpl> crate = Item("crate", 100, 200, 300, 20.0, 1);
    for (UShort side = 0; side < 6; ++side) crate->press_value[side] = 10.0 * (side + 1);
    task.push_back(Ptr<IItem>(crate.get()));
    const ULong size[3] = {100, 200, 300};
    for (UShort code = 0; code < kCrankCount; ++code) {
        const unsigned p = code / 8u, q = (code / 4u) % 2u;
        const unsigned along[3] = {p, (p + q + 1u) % 3u, (p + 2u - q) % 3u};
        const unsigned down = ((code + 2u) / 4u) % 2u;
        Single s = box(0, 0, 0, static_cast<Long>(size[along[0]]), static_cast<Long>(size[along[1]]),
                       static_cast<Long>(size[along[2]]), 0.0);
        s.name = "crate";
        s.code = code;
        TakeFigures(s, task);
        EXPECT_TRUE(s.known) << code;
        EXPECT_EQ(s.top, 2 * along[2] + 1 - down) << code;
        EXPECT_EQ(s.limit, 10.0 * (2 * along[2] + 2 - down)) << code;
        EXPECT_EQ(s.mass, 20.0) << code;
        // Extents that do not fit the code, or a name the task lacks.
        std::swap(s.high[0], s.high[2]);
        TakeFigures(s, task);
        EXPECT_FALSE(s.known) << code;
    }
    Single stranger = box(0, 0, 0, 100, 200, 300, 0.0);
    stranger.name = "drum";
    stranger.code = 0;
    TakeFigures(stranger, task);
    EXPECT_FALSE(stranger.known);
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
                EXPECT_GT(ExpectSound(*calc, *job), 0u);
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
    EXPECT_GT(ExpectSound(*calc, *job), 0u);
    for (const std::vector<Single>& vehicle : Loads(*calc, *job))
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
                ExpectSound(*calc, *job);
                for (const std::vector<Single>& vehicle : Loads(*calc, *job))
                    for (const Single& s : vehicle) limited += s.limit != kNoPress ? 1 : 0;
            }
    // The tasks did put limited boxes to the test.
    EXPECT_GT(limited, 100u);
}

// The planner's freight car: four kinds with a press per face, the two
// faces across one axis often unlike; share scales the quantities (1 is the
// planner's 227 boxes).
Ptr<Objective> FreightCarOfKinds(Char level, double share)
{
    const Ptr<Objective> job = NewJob(kKindFreightCar, level);
    job->GetVehicles()->front()->SetTonnage(60000.0);
    struct Kind {
        const char* name;
        ULong l, w, h, quantity;
        double mass;
        bool upright;
        double faces[6];
    };
    const Kind kinds[] = {
        {"k0", 1150, 450, 1000, 92, 175.0, true, {-1, -1, -1, -1, 150, 150}},
        {"k1", 1150, 500, 650, 56, 15.0, false, {900, 50, 900, 20, 25, 0}},
        {"k2", 500, 450, 400, 36, 85.0, false, {300, 300, -1, -1, -1, -1}},
        {"k3", 900, 550, 300, 43, 185.0, false, {10, -1, 450, 350, 5, 900}},
    };
    for (const Kind& k : kinds) {
        const auto quantity = static_cast<ULong>(static_cast<double>(k.quantity) * share + 0.5);
        const Ptr<Item3dImpl> item = Item(k.name, k.l, k.w, k.h, k.mass, quantity);
        for (UShort side = 0; side < 6; ++side) item->press_value[side] = k.faces[side];
        if (k.upright) item->dir_restrict_value[2] = kAxisZ;
        job->GetItems()->push_back(Ptr<IItem>(item.get()));
    }
    return job;
}

// At "slow" two-part blocks of three k0 beside four k1 once stood on k1
// boxes whose mean load they kept while their k0 strip overloaded them.
TEST(PressLimits, AFreightCarOfKindsWithAPressPerFaceAtSlow)
{
    const Ptr<Objective> job = FreightCarOfKinds(2, 1.0);
    const Ptr<Solution> calc = Calculate(job);
    EXPECT_GT(ExpectSound(*calc, *job), 150u);
    EXPECT_GT(MixedTwoPartBlocks(*calc), 0);
}

// At "full" only the store bounds the combining: every block turned end
// for end, or bearing less than one of the same parts, once stayed as well,
// and a third of the task took minutes. A fifth of it here.
TEST(PressLimits, AFreightCarOfKindsWithAPressPerFaceAtFull)
{
    const Ptr<Objective> job = FreightCarOfKinds(3, 0.2);
    const Ptr<Solution> calc = Calculate(job);
    EXPECT_EQ(ExpectSound(*calc, *job), 45u);
}

// Tasks of 100 to 250 boxes at "slow" with the level's own combining, so
// that blocks of blocks form: most kinds with a press per face, some tasks
// on vehicles with axles.
TEST(PressLimits, LargeTasksAtSlowBreakNoLimit)
{
    struct Task {
        VehicleKind kind;
        bool axles, freightCar;
    };
    const Task tasks[] = {{kKindContainer, false, false},
                          {kKindFreightCar, false, false},
                          {kKindLorry, true, true},
                          {kKindSemiTrailer, true, false}};
    std::mt19937 rnd(20261219);
    for (const Task& t : tasks) {
        const std::uint32_t seed = rnd();
        SCOPED_TRACE(std::string(KindName(t.kind)) + (t.axles ? " with axles" : "") +
                     (t.freightCar ? " and a freight car" : "") + ", seed " + std::to_string(seed));
        const Ptr<Objective> job = t.axles ? AxleJob(t.kind, 2, t.freightCar) : NewJob(t.kind, 2);
        std::mt19937 draw(seed);
        AddFaceItems(*job, draw, 100 + draw() % 151);
        const Ptr<Solution> calc = Calculate(job);
        EXPECT_GT(ExpectSound(*calc, *job), 0u);
        for (const AxleLoad& l : AxleLoads(*calc, *job)) {
            EXPECT_FALSE(FrontOver(l)) << l.vehicle << ": front axle " << l.front << " of " << l.frontTon;
            EXPECT_FALSE(BackOver(l)) << l.vehicle << ": back axle " << l.back << " of " << l.backTon;
        }
    }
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
    EXPECT_EQ(ExpectSound(*calc, *job), 7u);
}

}  // namespace
