/*
 * Checks the combiner that mixes uniform grids with pairs of blocks over repeated iterations. An
 * iteration logs a uniform step, then MULTI1 and MULTI2, and the next one works on what the cross
 * step made. Several tests use the recorded log as data, reading sizes from its lines to compare
 * with the result, so they depend on the wording of those lines. Others use the fixture's hook to
 * move the clock or throw in the middle of a run, then check that the run is closed. The last test
 * compares a task combined with and without pressure limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "combiner_fakes.h"
#include "core/cancel.h"
#include "core/method.h"
#include "managers/block_combiner_u.h"
#include "managers/block_combiner_um.h"
#include "managers/equivalence_index.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"

namespace {

using namespace combtest;
using Names = std::vector<std::string>;

struct Fixture : CombinerFixture<BlockCombinerUM> {
    Fixture() { combiner->SetMaxIter(1); }
};

Names NamesOf(const ItemList& list)
{
    Names out;
    for (const Ptr<IItem>& e : list) out.push_back(e->GetName());
    return out;
}

// Four of one box, two of another of the same footprint.
Ptr<ItemList> SmallTask()
{
    return ListOf({Item(1200, 800, 500, 4, 10.0, "a"), Item(1200, 800, 300, 2, 10.0, "b")});
}

// A block of the cross step: a uniform block stood on something that is
// not one.
bool IsCrossBlock(const IItem* item)
{
    // Both part checks are needed: a pair of two uniform blocks does not count. A null item fails
    // the first cast and gives false.
    const auto* m = dynamic_cast<const Block3dMulti*>(item);
    return m && dynamic_cast<const Block3dUni*>(m->GetItem2().get()) &&
           !dynamic_cast<const Block3dUni*>(m->GetItem1().get());
}

// Looks one level down only, at the repeated element of a uniform block or at the two parts of a
// pair. A cross block itself answers no unless one of its parts is a cross block too.
bool HoldsCrossBlock(const IItem& item)
{
    const auto* m = dynamic_cast<const Block3dMulti*>(&item);
    const auto* u = dynamic_cast<const Block3dUni*>(&item);
    if (u) return IsCrossBlock(u->GetItem().get());
    return m && (IsCrossBlock(m->GetItem1().get()) || IsCrossBlock(m->GetItem2().get()));
}

// With zero iterations the call goes straight to the uniform combiner, whose start line follows
// the header. The limits set here are loose enough to leave a task of six boxes uncut, so the
// names must match those of a run without limits.
TEST(UniMultiCombinerTest, NoIterationsIsTheUniformCombiner)
{
    Ptr<ItemList> list = SmallTask();
    Ptr<BlockCombinerU> uniform(new BlockCombinerU);
    const Names expected = NamesOf(*uniform->CombineList(list));
    ASSERT_FALSE(expected.empty());

    Fixture f;
    f.combiner->SetMaxIter(0);
    f.combiner->SetMaxMultiIter(5);
    f.combiner->SetMaxMultiWarp(3);
    f.combiner->SetMaxQuantity(-7);
    f.combiner->SetMaxEnumeration(1000);
    f.combiner->SetMaxTime(60);
    EXPECT_EQ(NamesOf(*f.combiner->CombineList(list)), expected);
    ASSERT_GE(f.log->calls.size(), 2u);
    EXPECT_EQ(f.log->calls[0], "M:BlockCombinerUM:COMBINE: max_iter=0, max_multi_iter=5, max_multi_warp=3, "
                               "max_q=-7, max_e=1000, max_t=60.");
    EXPECT_EQ(f.log->calls[1].rfind("M:BlockCombinerU:COMB-U: start items-2,", 0), 0u);
    EXPECT_EQ(f.Count("M:BlockCombinerUM:COMB-UM:"), 0u);
    EXPECT_TRUE(RunClosed(*f.combiner));
}

// A block needs at least two units, so a limit of one leaves nothing to build. The largest
// iteration count is tried as well because the run must then end by itself, not count through four
// billion empty iterations.
TEST(UniMultiCombinerTest, OneUnitPerBlockMakesNothing)
{
    for (ULong iterations : {0u, 1u, 4294967295u}) {
        Fixture f;
        f.combiner->SetMaxIter(iterations);
        f.combiner->SetMaxUnits(1);
        EXPECT_TRUE(f.combiner->CombineList(SmallTask())->empty()) << iterations;
        EXPECT_TRUE(RunClosed(*f.combiner));
    }
}

// The header prints the iteration count as a signed number, so 4294967295 shows as -1. Unlike the
// run with zero iterations, this one does not reach the uniform combiner's start line.
TEST(UniMultiCombinerTest, AnEmptyListRunsNoIteration)
{
    Fixture f;
    f.combiner->SetMaxIter(4294967295u);
    EXPECT_TRUE(f.combiner->CombineList(Ptr<ItemList>(new ItemList))->empty());
    EXPECT_EQ(f.log->calls,
              (std::vector<std::string>{"M:BlockCombinerUM:COMBINE: max_iter=-1, max_multi_iter=-1, max_multi_warp=0, "
                                        "max_q=0, max_e=0, max_t=0.",
                                        "P:1.000000",
                                        "M:Q6D_CombineItemListUM_f:COMB-UM: Finish uni-multi-combine. Start-size=0, "
                                        "Result-size=0."}));
}

// After one iteration the result holds cross blocks, but none as the element or part of a larger
// block. They become material for others only through the second iteration's working list.
TEST(UniMultiCombinerTest, OneIterationMergesTheCrossBlocksAsTheyAre)
{
    Fixture once;
    Ptr<ItemList> result = once.combiner->CombineList(SmallTask());
    EXPECT_EQ(once.Count("M:BlockCombinerUM:COMB-UM: Start iteration"), 1u);
    std::size_t cross = 0, holding = 0;
    for (const Ptr<IItem>& e : *result) {
        cross += IsCrossBlock(e.get());
        holding += HoldsCrossBlock(*e);
    }
    EXPECT_GT(cross, 0u);
    EXPECT_EQ(holding, 0u);

    // The next iteration's working list is the cross step's result.
    FakeClock clock;
    Fixture twice;
    twice.combiner->SetMaxIter(2);
    twice.combiner->CombineList(SmallTask());
    const std::vector<std::string>& calls = twice.log->calls;
    const auto second = std::find(calls.begin(), calls.end(),
                                  "M:BlockCombinerUM:COMB-UM: Start UNI on iteration 2 (time = 0)");
    ASSERT_NE(second, calls.end());
    const std::string crossLine = "M:Q6D_CombineItemListM2_f:COMB-M: Finish 2-list-multi-combine.";
    // Searches backwards from the start of iteration 2 to get the last cross run before it; a
    // forward search would stop at the first one, whose size may differ.
    const auto crossed = std::find_if(std::make_reverse_iterator(second), calls.rend(),
                                      [&](const std::string& c) { return c.rfind(crossLine, 0) == 0; });
    ASSERT_NE(crossed, calls.rend());
    // Takes the text after the last equals sign, dot included: a line ending in "Result-size=12."
    // gives "12.". The check below drops the dot and adds a comma, so 12 cannot match a start line
    // with 120 items.
    const std::string made = crossed->substr(crossed->rfind('=') + 1);
    EXPECT_NE(made, "0.");
    EXPECT_EQ(second[1].rfind("M:BlockCombinerU:COMB-U: start items-" + made.substr(0, made.size() - 1) + ",", 0),
              0u)
        << second[1];
}

TEST(UniMultiCombinerTest, TheLinesAndProceduresOfAnIteration)
{
    FakeClock clock;
    Fixture f;
    Ptr<ItemList> result = f.combiner->CombineList(SmallTask());
    std::vector<std::string> own;
    // Keeps the combiner's own messages and procedure starts and drops the COMB-M lines of the
    // pair steps, so the expected list covers just the frame of an iteration.
    for (const std::string& c : f.log->calls)
        if (c.rfind("M:BlockCombinerUM:", 0) == 0 || c.rfind("M:Q6D_CombineItemListUM_", 0) == 0 ||
            c.rfind("S:Q6D_CombineItemUM_", 0) == 0)
            if (c.find("COMB-M:") == std::string::npos) own.push_back(c);
    const std::string size = std::to_string(result->size());
    const std::vector<std::string> expected = {
        "M:BlockCombinerUM:COMBINE: max_iter=1, max_multi_iter=-1, max_multi_warp=0, max_q=0, max_e=0, max_t=0.",
        "S:Q6D_CombineItemUM_iter",
        "M:BlockCombinerUM:COMB-UM: Start iteration 1 of (time = 0)",
        "S:Q6D_CombineItemUM_1",
        "M:BlockCombinerUM:COMB-UM: Start UNI on iteration 1 (time = 0)",
        "S:Q6D_CombineItemUM_2",
        "M:BlockCombinerUM:COMB-UM: Start MULTI1 on iteration 1 (time = 0)",
        "S:Q6D_CombineItemUM_3",
        "M:BlockCombinerUM:COMB-UM: Start MULTI2 on iteration 1 (time = 0)",
    };
    ASSERT_GT(own.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(own.begin(), own.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(own.back(), "M:Q6D_CombineItemListUM_f:COMB-UM: Finish uni-multi-combine. Start-size=2, Result-size=" +
                              size + ".");
    EXPECT_EQ(own[own.size() - 2], "M:Q6D_CombineItemListUM_i:COMB-UM: Finish 1 iteration of uni-multi-combine. "
                                   "Start-size=2, Result-size=" + size + ".");
    // The parts are the pair and uniform combiners' own: no wrong call.
    EXPECT_TRUE(f.log->errors.empty());
    EXPECT_TRUE(RunClosed(*f.combiner));
}

// Running out of time in MULTI1 does not lose that step's work: the result is the uniform blocks
// plus the pairs of its first pass, and MULTI2 is not started.
TEST(UniMultiCombinerTest, TheTimeLimitDuringMulti1StillMergesItsBlocks)
{
    FakeClock clock;
    Fixture f;
    f.combiner->SetMaxTime(5);
    bool inMulti1 = false;
    std::size_t uniBlocks = 0, multiBlocks = 0;
    // Sizes are picked out of the log while the run goes on. std::stoul stops at the first
    // character that is not a digit, so text after a number does no harm.
    f.more = [&](const std::string& call) {
        if (call == "M:BlockCombinerUM:COMB-UM: Start MULTI1 on iteration 1 (time = 0)") inMulti1 = true;
        if (call.rfind("M:Q6D_CombineItemList_f:COMB-U: Finish uni-combine. Start-size=2, Result-size=", 0) == 0)
            uniBlocks = std::stoul(call.substr(call.rfind('=') + 1));
        // The first pass of MULTI1 is done when the clock runs out.
        if (inMulti1 && call.rfind("M:BlockCombinerM:COMB-M: Finish FIRST PART of iteration 1, sz=", 0) == 0) {
            multiBlocks = std::stoul(call.substr(call.rfind("sz=") + 3));
            clock.Advance(5);
        }
    };
    Ptr<ItemList> result = f.combiner->CombineList(
        ListOf({Item(1200, 800, 250, 4, 10.0, "a"), Item(1200, 800, 300, 4, 10.0, "b")}));
    ASSERT_GT(multiBlocks, 0u);
    std::size_t pairs = 0;
    for (const Ptr<IItem>& e : *result) pairs += dynamic_cast<Block3dMulti*>(e.get()) != nullptr;
    EXPECT_EQ(pairs, multiBlocks);
    EXPECT_EQ(result->size(), uniBlocks + multiBlocks);
    EXPECT_EQ(f.Count("M:BlockCombinerUM:COMB-UM: Start MULTI2"), 0u);
    EXPECT_TRUE(RunClosed(*f.combiner));
}

// Asked for a single item, this combiner returns an empty list and logs an error instead of
// throwing. With one unit per block it returns before that, and nothing is logged.
TEST(UniMultiCombinerTest, CombineItemIsNotItsOperation)
{
    Ptr<ItemList> list = SmallTask();
    Fixture f;
    Ptr<IBlockCombiner> asInterface(f.combiner);
    EXPECT_TRUE(asInterface->CombineItem(list->front(), list->cbegin(), list->cend(), 2)->empty());
    EXPECT_EQ(f.log->calls, (std::vector<std::string>{"E:BlockCombinerUM_item_cobmine:Wrong function call."}));

    Fixture one;
    one.combiner->SetMaxUnits(1);
    EXPECT_TRUE(one.combiner->CombineItem(list->front(), list->cbegin(), list->cend(), 2)->empty());
    EXPECT_TRUE(one.log->calls.empty());
}

// The dry run counts the logger calls; the loop then repeats the task once for each, throwing at
// the k-th, down to the very last. The work grows with the square of that count, so the task is
// kept to three boxes.
TEST(UniMultiCombinerTest, ACancelAtAnyCallLeavesTheRunClosed)
{
    // One of one box and two of another: a few hundred calls.
    const auto task = [] { return ListOf({Item(1200, 800, 500, 2, 10.0, "a"), Item(1200, 800, 300, 1, 10.0, "b")}); };
    Fixture dry;
    dry.combiner->CombineList(task());
    const std::size_t calls = dry.log->calls.size();
    ASSERT_GT(calls, 20u);
    for (std::size_t k = 1; k <= calls; ++k) {
        Fixture f;
        std::size_t n = 0;
        // The counter equals k just once, so calls logged while the run unwinds do not throw
        // again.
        f.more = [&](const std::string&) {
            if (++n == k) throw CancelException();
        };
        EXPECT_THROW(f.combiner->CombineList(task()), CancelException) << k;
        EXPECT_TRUE(RunClosed(*f.combiner)) << k;
    }
}

// Pressure limits off, every other switch on.
class PressesOff : public FakeQuadrova {
public:
    bool GetParam(const Byte& code, Long*) const override { return code != kParamItemPress; }
};

// A planner's four kinds with a press per face, a fifth of the boxes,
// combined without any limit as the level "full" does. Without presses the
// same kinds make about a hundred blocks; with them every turned copy and
// every arrangement bearing less on some face was kept besides, fourteen
// times as many, and a full-size task ran into the store's bound.
TEST(UniMultiCombinerTest, PressesPerFaceAddNoTurnedOrOutdoneBlocks)
{
    constexpr double N = kNoPress;
    struct Kind {
        ULong size[3];
        double mass;
        ULong quantity;
        bool upright;
        // Two faces per axis: 0 and 1 across x, 2 and 3 across y, 4 and 5 across z.
        double press[6];
    };
    const Kind kinds[] = {
        {{1150, 450, 1000}, 175.0, 8, true, {N, N, N, N, 150, 150}},
        {{1150, 500, 650}, 15.0, 5, false, {900, 50, 900, 20, 25, 0}},
        {{500, 450, 400}, 85.0, 3, false, {300, 300, N, N, N, N}},
        {{900, 550, 300}, 185.0, 4, false, {10, N, 450, 350, 5, 900}},
    };
    const Ptr<FakeQuadrova> on(new FakeQuadrova), off(new PressesOff);
    const auto combine = [&](FakeQuadrova* query) {
        Ptr<ItemList> list(new ItemList);
        int n = 0;
        for (const Kind& k : kinds) {
            const std::string name = "k" + std::to_string(n++);
            const Ptr<Item3dImpl> item = Item(k.size[0], k.size[1], k.size[2], k.quantity, k.mass, name.c_str());
            if (k.upright) item->dir_restrict_value[2] = kAxisZ;
            for (UShort f = 0; f < 6; ++f) item->press_value[f] = k.press[f];
            list->push_back(Ptr<IItem>(item.get()));
        }
        Ptr<BlockCombinerUM> combiner(new BlockCombinerUM);
        combiner->SetConstraintQuery(query);
        combiner->SetMaxIter(kULongMax);
        combiner->SetMaxMultiIter(kULongMax);
        // Zero matters here: a run with a quantity limit merges by equivalence alone, so outdone
        // blocks could remain and fail the last check.
        combiner->SetMaxQuantity(0);
        combiner->SetMaxEnumeration(0);
        combiner->SetMaxTime(0);
        return combiner->CombineList(list);
    };
    const Ptr<ItemList> plain = combine(off.get()), pressed = combine(on.get());
    ASSERT_GT(plain->size(), 50u);
    EXPECT_LE(pressed->size(), 2 * plain->size());
    // No block kept stands where another of the same elements serves as well.
    const PackAlgPtr cq(on.get());
    long outdone = 0;
    std::string first;
    // The inner loop starts past the outer one, so each pair is met once and Covers has to be
    // asked both ways.
    for (auto a = pressed->cbegin(); a != pressed->cend(); ++a)
        for (auto b = std::next(a); b != pressed->cend(); ++b) {
            std::uint64_t ka = 0, kb = 0;
            // Blocks that can stand for each other share a key, so unequal keys settle most pairs
            // cheaply. An equal key is no proof, which is why the elements are compared next.
            if (!EquivalenceIndex::Key(**a, ka) || !EquivalenceIndex::Key(**b, kb) || ka != kb) continue;
            if (!(*a)->AsBlock() || !(*a)->AsBlock()->SameElements(**b)) continue;
            const ShapeProfile sa(*(*a)->As3d(), cq), sb(*(*b)->As3d(), cq);
            if (!sa.Covers(sb) && !sb.Covers(sa)) continue;
            if (outdone++ == 0) first = (*a)->GetName() + " and " + (*b)->GetName();
        }
    EXPECT_EQ(outdone, 0) << "first " << first;
}

}  // namespace
