/*
 * Runs the uniform combiner on small lists and compares the grids kept, the number of candidates
 * built and the exact log lines. A test sets its limits on a fresh fixture before the run, because
 * they act while grids are being tried. The logger also lets a test act inside a run: the
 * fixture's hook fires after each recorded call, so it can move the fake clock or throw at a
 * chosen candidate. Runs cut short must still leave the counters of the run state at zero.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combiner_fakes.h"
#include "core/cancel.h"
#include "core/method.h"
#include "managers/block_combiner_u.h"
#include "model/item_impl.h"
#include "placement/block_uni.h"

namespace {

using namespace combtest;
using Grids = std::vector<std::string>;

// Spells each block as its three unit counts in list order, so a changed order fails a comparison
// just as a missing grid does.
Grids GridsOf(const ItemList& list)
{
    Grids out;
    for (const Ptr<IItem>& e : list) {
        auto* b = dynamic_cast<Block3dUni*>(e.get());
        out.push_back(b ? std::to_string(b->GetAmount(0)) + "x" + std::to_string(b->GetAmount(1)) + "x" +
                              std::to_string(b->GetAmount(2))
                        : "not a uniform block");
    }
    return out;
}

using Fixture = CombinerFixture<BlockCombinerU>;

// Of an item of 500 x 300 x 170, whose grids all differ in shape.
const Grids kAllOfFour = {"1x1x2", "1x1x3", "1x1x4", "1x2x1", "1x2x2", "1x3x1",
                          "1x4x1", "2x1x1", "2x1x2", "2x2x1", "3x1x1", "4x1x1"};

// Grids are tried with the x count outermost and z fastest, which fixes the order of the expected
// lists. A limit rejects a grid before it counts as built, while a grid equivalent to an earlier
// one is counted and then dropped, so built can exceed the number of grids.
TEST(UniformCombinerTest, GridsOfOneItem)
{
    struct Case {
        const char* what;
        ULong dx, dy, dz, quantity;
        double mass;
        std::function<void(BlockCombinerU&)> set;
        Grids grids;
        ULong built;
    };
    const auto none = [](BlockCombinerU&) {};
    // With sides longer than 1000, a 400 x 300 x 200 item needs 3, 4 and 6 units to make 1200 each
    // way, as five times 200 is only equal to the limit; that takes all 72 units. In the row past
    // 32 bits, 2 x 3000000000 is 6000000000, which cut to 32 bits would be 1705032704 and slip
    // under the limit.
    const Case cases[] = {
        {"one unit makes no block", 400, 300, 200, 1, 10.0, none, {}, 0},
        {"four units, no limits", 500, 300, 170, 4, 10.0, none, kAllOfFour, 12},
        {"at most 3 units", 400, 300, 200, 10, 10.0, [](BlockCombinerU& c) { c.SetMaxUnits(3); },
         {"1x1x2", "1x1x3", "1x2x1", "1x3x1", "2x1x1", "3x1x1"}, 6},
        {"sides longer than 1000", 400, 300, 200, 72, 10.0, [](BlockCombinerU& c) { c.SetMinSize(1000); },
         {"3x4x6"}, 1},
        {"a side equal to the limit is too short", 400, 300, 200, 140, 10.0,
         [](BlockCombinerU& c) { c.SetMinSize(1200); }, {"4x5x7"}, 1},
        // 2x1x2 (800, 300, 400) is built but stands for 1x1x4 (400, 300, 800).
        {"middle side 500: 2x2x1 is never built", 400, 300, 200, 4, 10.0,
         [](BlockCombinerU& c) { c.SetMaxMiddleSize(500); },
         {"1x1x2", "1x1x3", "1x1x4", "1x2x1", "1x2x2", "1x3x1", "1x4x1", "2x1x1", "3x1x1", "4x1x1"}, 11},
        {"longest side 800", 500, 300, 170, 4, 10.0, [](BlockCombinerU& c) { c.SetMaxSize(800); },
         {"1x1x2", "1x1x3", "1x1x4", "1x2x1", "1x2x2"}, 5},
        {"the fifth block built is kept, then the run stops", 500, 300, 170, 4, 10.0,
         [](BlockCombinerU& c) { c.SetMaxEnumeration(5); }, {"1x1x2", "1x1x3", "1x1x4", "1x2x1", "1x2x2"}, 5},
        {"heaviest 20", 500, 300, 170, 4, 10.0, [](BlockCombinerU& c) { c.SetMaxMass(20.0); },
         {"1x1x2", "1x2x1", "2x1x1"}, 3},
        {"heavier than 25", 500, 300, 170, 4, 10.0, [](BlockCombinerU& c) { c.SetMinMass(25.0); },
         {"1x1x3", "1x1x4", "1x2x2", "1x3x1", "1x4x1", "2x1x2", "2x2x1", "3x1x1", "4x1x1"}, 9},
        {"a massless item is never heavier than a smallest mass", 400, 300, 200, 4, 0.0,
         [](BlockCombinerU& c) { c.SetMinMass(25.0); }, {}, 0},
        {"a side of 0 is never longer than a smallest side", 400, 0, 200, 4, 10.0,
         [](BlockCombinerU& c) { c.SetMinSize(100); }, {}, 0},
        {"sides past 32 bits are too long", 3000000000u, 5, 7, 2, 1.0,
         [](BlockCombinerU& c) { c.SetMaxSize(4000000000u); }, {"1x1x2", "1x2x1"}, 2},
        {"grids of a cube stand for one another", 200, 200, 200, 2, 10.0, none, {"1x1x2"}, 3},
    };
    for (const Case& c : cases) {
        Fixture f;
        c.set(*f.combiner);
        Ptr<ItemList> result = f.combiner->CombineList(ListOf({Item(c.dx, c.dy, c.dz, c.quantity, c.mass)}));
        EXPECT_EQ(GridsOf(*result), c.grids) << c.what;
        EXPECT_EQ(f.built, c.built) << c.what;
        for (const Ptr<IItem>& b : *result) EXPECT_GT(b->GetQuantity(), 0u) << c.what;
    }
}

// The item's restrictions contradict each other. Without a query they apply, so three candidates
// are counted and none is kept; with the switch reported off, the same item gives all three grids
// of two units.
TEST(UniformCombinerTest, DirectionRestrictionsFollowTheConstraintQuery)
{
    Ptr<Item3dImpl> item = Item(400, 300, 200, 2);
    item->dir_restrict_value[0] = 2;  // two axes claim the height
    item->dir_restrict_value[2] = 2;
    Ptr<FakeQuadrova> off(new FakeQuadrova(false));
    Fixture f;
    EXPECT_EQ(GridsOf(*f.combiner->CombineList(ListOf({item}))), Grids{});
    // Read before the second run, since built is a maximum that the fixture does not reset between
    // runs.
    EXPECT_EQ(f.built, 3u);
    f.combiner->SetConstraintQuery(off.get());
    EXPECT_EQ(GridsOf(*f.combiner->CombineList(ListOf({item}))), (Grids{"1x1x2", "1x2x1", "2x1x1"}));
}

// A limit ends the run over the whole list, not just the current item. Four units give 12 grids,
// so the quantity 14 is passed only by the second item's third block, at 15 in all.
TEST(UniformCombinerTest, LimitsStopTheWholeRun)
{
    struct Case {
        const char* what;
        std::function<void(BlockCombinerU&)> set;
        std::size_t blocks, itemsStarted;
    };
    const Case cases[] = {
        {"enumeration 5", [](BlockCombinerU& c) { c.SetMaxEnumeration(5); }, 5, 1},
        {"one block per entry", [](BlockCombinerU& c) { c.SetMaxQuantity(-1); }, 4, 1},
        {"the second item counts after the first", [](BlockCombinerU& c) { c.SetMaxQuantity(14); }, 15, 2},
        {"5 seconds", [](BlockCombinerU& c) { c.SetMaxTime(5); }, 3, 1},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        Fixture f;
        c.set(*f.combiner);
        int z = 0;
        // The clock jumps as the third candidate, 1x1x4, starts. That block is still kept, so the
        // time limit leaves three blocks.
        f.more = [&](const std::string& call) {
            if (call == "S:UNI-z" && ++z == 3) clock.Advance(5);
        };
        Ptr<ItemList> result =
            f.combiner->CombineList(ListOf({Item(500, 300, 170, 4), Item(500, 300, 170, 4, 10.0, "other")}));
        EXPECT_EQ(result->size(), c.blocks) << c.what;
        EXPECT_EQ(f.Count("M:BlockCombinerU:COMB-UI:"), c.itemsStarted) << c.what;
        EXPECT_TRUE(RunClosed(*f.combiner)) << c.what;
    }
}

// A uniform block as input is refused with a warning and yields nothing. In a list this concerns
// that entry alone: the item beside it still gives its grids.
TEST(UniformCombinerTest, AUniformBlockIsNotCombinedAgain)
{
    Fixture f;
    Ptr<IItem> uni(new Block3dU(Item(400, 300, 200, 4), 2, 1, 1));
    EXPECT_TRUE(f.combiner->CombineItem(uni, {}, {}, 1)->empty());
    const std::string warning = "W:Q6D_BlockCombinerU_uni:Can't create blocks from unified item crate[2:1:1].";
    EXPECT_EQ(f.log->calls,
              (std::vector<std::string>{"M:BlockCombinerU:COMB-UI: start for items=crate[2:1:1].", warning}));

    Ptr<ItemList> result = f.combiner->CombineList(ListOf({uni, Item(400, 300, 200, 2)}));
    EXPECT_EQ(GridsOf(*result), (Grids{"1x1x2", "1x2x1", "2x1x1"}));
    EXPECT_EQ(f.Count(warning), 2u);
}

// The fractions show that the log line cuts masses off and does not round them: 20000.7 prints as
// 20000 and 5.9 as 5.
TEST(UniformCombinerTest, AnEmptyListLogsStartAndFinish)
{
    Fixture f;
    f.combiner->SetMaxTime(7);
    f.combiner->SetMaxQuantity(-3);
    f.combiner->SetMaxEnumeration(20);
    f.combiner->SetMaxSize(12000);
    f.combiner->SetMaxMiddleSize(2600);
    f.combiner->SetMinSize(100);
    f.combiner->SetMaxMass(20000.7);
    f.combiner->SetMinMass(5.9);
    EXPECT_TRUE(f.combiner->CombineList(Ptr<ItemList>(new ItemList))->empty());
    EXPECT_EQ(f.log->calls,
              (std::vector<std::string>{
                  "M:BlockCombinerU:COMB-U: start items-0, time=7, quant=-3, enum=20, sz=12000/2600-100, m=20000-5.",
                  "M:Q6D_CombineItemList_f:COMB-U: Finish uni-combine. Start-size=0, Result-size=0.",
                  "M:BlockCombinerU:COMB-U: finish uni-combine items - 0."}));
}

TEST(UniformCombinerTest, ProceduresAndLinesOfOneItem)
{
    FakeClock clock;
    Fixture f;
    // The clock gains one at each x step, so the last figure of the two COMB-Ux lines is the time
    // gone by, 1 and then 2.
    f.more = [&](const std::string& call) {
        if (call == "S:UNI-x") clock.Advance(1);
    };
    Ptr<ItemList> result = f.combiner->Translate(ListOf({Item(400, 300, 200, 2)}));
    EXPECT_EQ(GridsOf(*result), (Grids{"1x1x2", "1x2x1", "2x1x1"}));
    const std::string p = "P:1.000000", fin = "F";
    const std::vector<std::string> expected = {
        "M:BlockCombinerU:COMB-U: start items-1, time=0, quant=0, enum=0, sz=0/0-0, m=0-0.",
        "S:UNI-I",
        "M:BlockCombinerU:COMB-UI: start for items=crate.",
        "S:UNI-x",
        "M:BlockCombinerU:COMB-Ux: 1 (from 1 to 2), 0 blocks created, 1 time left.",
        "S:UNI-y", "S:UNI-z", p, fin, p, fin,  // 1x1x2; 1x1x1 is passed over
        "S:UNI-y", "S:UNI-z", p, fin, p, fin,  // 1x2x1
        p, fin,
        "S:UNI-x",
        "M:BlockCombinerU:COMB-Ux: 2 (from 1 to 2), 2 blocks created, 2 time left.",
        "S:UNI-y", "S:UNI-z", p, fin, p, fin,  // 2x1x1
        p, fin,
        p,       // the item is done
        fin, p,  // the entry, and the list's progress
        "M:Q6D_CombineItemList_f:COMB-U: Finish uni-combine. Start-size=1, Result-size=3.",
        "M:BlockCombinerU:COMB-U: finish uni-combine items - 4."};
    EXPECT_EQ(f.log->calls, expected);
    // Each part is one over the steps its loop can take. With two units, x has two steps of 0.5.
    // At x = 1 and y = 1 there are two z steps, at y = 2 only one, hence 1.0; at x = 2 both y and
    // z have a single step.
    EXPECT_EQ(f.log->parts, (std::vector<double>{1.0, 0.5, 0.5, 0.5, 0.5, 1.0, 0.5, 1.0, 1.0}));
}

// Unlike the time limit set with SetMaxTime, which returns the blocks made so far, a passed
// deadline ends the run with an exception.
TEST(UniformCombinerTest, ACancelOrADeadlineLeavesTheRunClosed)
{
    struct Case {
        const char* what;
        bool cancel;
    };
    for (const Case& c : {Case{"cancel", true}, Case{"deadline", false}}) {
        FakeClock clock;
        Fixture f;
        f.combiner->SetStart(clock.Now());
        f.combiner->SetDeadline(clock.Now() + 10);
        int z = 0;
        // The counter rises only on UNI-z calls, so the event falls on the second candidate,
        // 1x1x3. Advancing by 11 passes the deadline set 10 ahead.
        f.more = [&](const std::string& call) {
            if (call != "S:UNI-z" || ++z != 2) return;
            if (c.cancel) throw CancelException();
            clock.Advance(11);
        };
        Ptr<ItemList> list = ListOf({Item(400, 300, 200, 4)});
        if (c.cancel)
            EXPECT_THROW(f.combiner->CombineList(list), CancelException) << c.what;
        else
            EXPECT_THROW(f.combiner->CombineList(list), DeadLineException) << c.what;
        EXPECT_TRUE(RunClosed(*f.combiner)) << c.what;
    }
}

}  // namespace
