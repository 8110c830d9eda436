#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "combiner_fakes.h"
#include "core/method.h"
#include "geometry/crank.h"
#include "managers/block_combiner_m.h"
#include "model/item_elem.h"
#include "model/item_type.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"

namespace {

using namespace combtest;

// The routines of the pair combiner, opened for the tests.
class PairProbe : public BlockCombinerM {
public:
    using BlockCombinerM::FitsSizeLimits;
    using BlockCombinerM::MergeBlocks;
    using BlockCombinerM::PartAtFace;
    using BlockCombinerM::SameItemAcrossJoint;
};

struct Fixture : CombinerFixture<PairProbe> {
    Ptr<ItemList> Combine(const Ptr<IItem>& item, const Ptr<ItemList>& range, ULong count)
    {
        return combiner->CombineItem(item, range->cbegin(), range->cend(), count);
    }
};

// Standing on item axis 0, upwards and downwards, and on axis 2 upwards.
const UShort kUp = ComposeCrank(0, 0), kDown = ComposeCrank(3, 0), kUpZ = ComposeCrank(2, 0);

Ptr<Block3dM> Stack(const Ptr<IItem3d>& lower, UShort c1, const Ptr<IItem3d>& upper, UShort c2)
{
    return Ptr<Block3dM>(new Block3dM(lower, c1, upper, c2));
}

// Distinct items of one box type.
std::vector<Ptr<IItem>> OfOneType(const Ptr<ItemType>& type, int n)
{
    std::vector<Ptr<IItem>> items;
    for (int i = 0; i < n; ++i)
        items.push_back(Ptr<IItem>(new Item3dElem("e" + std::to_string(i), type, 10, 0, 0.0)));
    return items;
}

Ptr<ItemList> ListFrom(const std::vector<Ptr<IItem>>& items)
{
    Ptr<ItemList> list(new ItemList);
    list->assign(items.begin(), items.end());
    return list;
}

TEST(PairCombinerTest, OneUnitPerBlockMakesNothing)
{
    Ptr<ItemList> list = ListOf({Item(1200, 800, 500, 5), Item(1200, 800, 300, 5)});
    Fixture control;
    ASSERT_FALSE(control.combiner->CombineList(list)->empty());

    Fixture f;
    f.combiner->SetMaxUnits(1);
    EXPECT_TRUE(f.Combine(list->front(), list, 2)->empty());
    EXPECT_TRUE(f.combiner->CombineOnePass(list)->empty());
    EXPECT_TRUE(f.combiner->CombineTwoLists(list, list)->empty());
    EXPECT_TRUE(f.combiner->CombineList(list)->empty());
    EXPECT_EQ(f.built, 0u);
    EXPECT_TRUE(RunClosed(*f.combiner));
}

TEST(PairCombinerTest, AnItemIsNeverStoodOnItself)
{
    Ptr<Item3dImpl> a = Item(1200, 800, 500, 5), b = Item(1200, 800, 500, 5, 10.0, "other");
    Fixture f;
    Ptr<ItemList> blocks = f.Combine(a, ListOf({a, b}), 2);
    ASSERT_FALSE(blocks->empty());
    for (const Ptr<IItem>& e : *blocks) {
        auto* m = dynamic_cast<Block3dMulti*>(e.get());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetItem1().get(), static_cast<IItem3d*>(a.get()));
        EXPECT_EQ(m->GetItem2().get(), static_cast<IItem3d*>(b.get()));
    }
    Fixture alone;
    EXPECT_TRUE(alone.Combine(a, ListOf({a}), 1)->empty());
    EXPECT_EQ(alone.built, 0u);
}

TEST(PairCombinerTest, FootprintsMatchWithinTheWarp)
{
    struct Case {
        ULong warp, dx, dy;
        std::size_t blocks;
    };
    // On a footprint of 1200 x 800; only standing on their heights can the
    // two match.
    const Case cases[] = {
        {0, 1200, 800, 1}, {0, 1205, 795, 0}, {0, 1200, 801, 0},
        {10, 1205, 795, 1}, {10, 1211, 800, 0}, {10, 1189, 800, 0}, {10, 1200, 790, 1},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.combiner->SetMaxMultiWarp(c.warp);
        Ptr<ItemList> blocks = f.Combine(Item(1200, 800, 500, 5), ListOf({Item(c.dx, c.dy, 300, 5)}), 1);
        EXPECT_EQ(blocks->size(), c.blocks) << c.warp << ": " << c.dx << "x" << c.dy;
    }
    // The largest tolerance admits any sides; it does not wrap.
    Fixture f;
    f.combiner->SetMaxMultiWarp(4294967295u);
    EXPECT_FALSE(f.Combine(Item(1200, 800, 500, 5), ListOf({Item(3000, 5, 300, 5)}), 1)->empty());
}

TEST(PairCombinerTest, MirrorSymmetryPrunesStandsAndTurns)
{
    struct Case {
        const char* what;
        ULong dx, dy, dz;
        UShort bottoms;
        ULong built;
        std::size_t kept;  // kAny: not looked at
    };
    constexpr std::size_t kAny = ~std::size_t{0};
    const Case cases[] = {
        // Stands 0..2 on 0..2, two turns, every footprint matching; all alike.
        {"a symmetric cube", 500, 500, 500, 255, 18, 1},
        // Only turns that keep the sides aligned match; three shapes.
        {"a symmetric box", 1200, 800, 500, 255, 3, 3},
        // Not symmetric across its height: stand 5 is tried, and four turns
        // where neither stands on that axis (2 x 2 stands x 4 + 12 x 2).
        {"a cube whose top is no bottom", 500, 500, 500, 255 & ~(1u << 5), 40, kAny},
    };
    for (const Case& c : cases) {
        Ptr<ItemType> type(new ItemType("box", c.dx, c.dy, c.dz, 10.0));
        type->bottom_value = c.bottoms;
        const std::vector<Ptr<IItem>> items = OfOneType(type, 2);
        Fixture f;
        Ptr<ItemList> blocks = f.Combine(items[0], ListFrom({items[1]}), 1);
        EXPECT_EQ(f.built, c.built) << c.what;
        if (c.kept != kAny) {
            EXPECT_EQ(blocks->size(), c.kept) << c.what;
        }
    }
}

TEST(PairCombinerTest, SideLimitsSortTheSides)
{
    struct Case {
        ULong a, b, c;
        bool fits;
    };
    const Case cases[] = {
        {1000, 600, 200, true}, {200, 1000, 600, true}, {1001, 600, 200, false},
        {700, 200, 700, false}, {1000, 600, 199, false}, {600, 199, 1000, false},
    };
    Ptr<PairProbe> limited(new PairProbe), open(new PairProbe);
    limited->SetMaxSize(1000);
    limited->SetMaxMiddleSize(600);
    limited->SetMinSize(200);
    for (const Case& c : cases) {
        EXPECT_EQ(limited->FitsSizeLimits(c.a, c.b, c.c), c.fits) << c.a << " " << c.b << " " << c.c;
        EXPECT_TRUE(open->FitsSizeLimits(c.a, c.b, c.c));
    }
}

TEST(PairCombinerTest, TheFifthCandidateOfFiveIsDropped)
{
    Ptr<ItemType> type(new ItemType("box", 1200, 800, 500, 10.0));
    Fixture f;
    f.combiner->SetMaxEnumeration(5);
    // A with B gives three blocks, A with C one before the limit.
    Ptr<ItemList> blocks = f.combiner->CombineList(ListFrom(OfOneType(type, 3)));
    EXPECT_EQ(blocks->size(), 4u);
    EXPECT_EQ(f.built, 5u);
    EXPECT_TRUE(RunClosed(*f.combiner));
}

TEST(PairCombinerTest, ANegativeQuantityBoundsBlocksPerStartEntry)
{
    struct Case {
        ULong count;
        std::size_t blocks;
    };
    // -2 per entry: with 10 entries 29 blocks hold and the 30th stops; a run
    // opened with none is measured as one of one entry.
    const Case cases[] = {{10, 30}, {5, 15}, {0, 3}};
    Ptr<Item3dImpl> a = Item(1000, 1000, 100, 100);
    Ptr<ItemList> range(new ItemList);
    for (ULong k = 1; k <= 40; ++k) range->push_back(Item(1000, 1000, 100 + k, 100));  // one block each
    for (const Case& c : cases) {
        Fixture f;
        f.combiner->SetMaxQuantity(-2);
        EXPECT_EQ(f.Combine(a, range, c.count)->size(), c.blocks) << c.count;
        EXPECT_TRUE(RunClosed(*f.combiner));
    }
}

TEST(PairCombinerTest, NoIterationsOnlyLogStartAndFinish)
{
    Fixture f;
    f.combiner->SetMaxMultiIter(0);
    EXPECT_TRUE(f.combiner->CombineList(ListOf({Item(1200, 800, 500, 5), Item(1200, 800, 300, 5)}))->empty());
    EXPECT_EQ(f.log->calls,
              (std::vector<std::string>{"M:BlockCombinerM:COMB-M: start multi-combine items - 2.", "P:1.000000",
                                        "M:Q6D_CombineItemListM_f:COMB-M: Finish multi-combine. Start-size=2, "
                                        "Result-size=0."}));
}

TEST(PairCombinerTest, OneItemMakesNoBlock)
{
    FakeClock clock;
    Fixture f;
    EXPECT_TRUE(f.combiner->CombineList(ListOf({Item(1200, 800, 500, 5)}))->empty());
    EXPECT_EQ(f.built, 0u);
    const std::vector<std::string>& calls = f.log->calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "M:BlockCombinerM:COMB-M: Finish FIRST PART of iteration 1, sz=0 (time = 0)"),
              calls.end());
    EXPECT_EQ(calls.back(), "M:Q6D_CombineItemListM_f:COMB-M: Finish multi-combine. Start-size=1, Result-size=0.");
}

// One of each: A under B is the only block; A or B under it would need a
// second unit, so the second part finds nothing and the next pass ends.
TEST(PairCombinerTest, LinesAndProceduresOfASmallList)
{
    FakeClock clock;
    Fixture f;
    Ptr<ItemList> blocks = f.combiner->CombineList(ListOf({Item(1200, 800, 500, 1), Item(1200, 800, 300, 1)}));
    ASSERT_EQ(blocks->size(), 1u);
    EXPECT_EQ(blocks->front()->GetName(), "(crate<0-0>crate)");
    const std::string m = "M:BlockCombinerM:", p1 = "P:1.000000", half = "P:0.500000", fin = "F";
    const std::vector<std::string> expected = {
        m + "COMB-M: start multi-combine items - 2.",
        m + "COMB-M: Start iteration 1, sz1=2 (time = 0)",
        "S:Q6D_CombineItemM_1",
        m + "COMB-M: Start FIRST PART of iteration 1, sz=2 (time = 0)",
        "S:Q6D_CombineItemMI",
        m + "COMB-M-ITER: Start iteration 0, sz=2 (time = 0)",
        "S:Q6D_CombineItemM_iter", p1, fin,  // A under B
        p1,
        fin,
        m + "COMB-M-ITER: Finish iteration 0, sz=1 (time = 0)",
        half,
        "S:Q6D_CombineItemMI",
        m + "COMB-M-ITER: Start iteration 1, sz=1 (time = 0)",
        p1,  // B has nothing after it
        fin,
        m + "COMB-M-ITER: Finish iteration 1, sz=1 (time = 0)",
        p1,
        m + "COMB-M: Finish FIRST PART of iteration 1, sz=1 (time = 0)",
        fin, "P:0.250000",
        "S:Q6D_CombineItemM_2",
        m + "COMB-M: Start SECOND PART of iteration 1, sz1=2, sz2=1 (time = 0)",
        "S:Q6D_CombineItemM2",
        m + "COMB-M: Start iteration 0, sz1=2, sz2=1 (time = 0)",
        "S:Q6D_CombineItemM_iter", p1, fin, p1,
        fin,
        m + "COMB-M: Finish iteration 0, res size=0  (time = 0)",
        half,
        "S:Q6D_CombineItemM2",
        m + "COMB-M: Start iteration 1, sz1=2, sz2=1 (time = 0)",
        "S:Q6D_CombineItemM_iter", p1, fin, p1,
        fin,
        m + "COMB-M: Finish iteration 1, res size=0  (time = 0)",
        p1,
        "M:Q6D_CombineItemListM2_f:COMB-M: Finish 2-list-multi-combine. Start-size=(2 and 1), Result-size=0.",
        m + "COMB-M: Finish SCOND PART of iteration 1, sz=0 (time = 0)",
        fin, half,
        "M:Q6D_CombineItemListUM_i:COMB-M: Finish 1 iteration of multi-combine. Result-size=1.",
        m + "COMB-M: Start iteration 2, sz1=1 (time = 0)",
        "S:Q6D_CombineItemM_1",
        m + "COMB-M: Start FIRST PART of iteration 2, sz=1 (time = 0)",
        "S:Q6D_CombineItemMI",
        m + "COMB-M-ITER: Start iteration 0, sz=1 (time = 0)",
        p1,
        fin,
        m + "COMB-M-ITER: Finish iteration 0, sz=0 (time = 0)",
        p1,
        m + "COMB-M: Finish FIRST PART of iteration 2, sz=0 (time = 0)",
        fin, p1,
        "M:Q6D_CombineItemListM_f:COMB-M: Finish multi-combine. Start-size=2, Result-size=1."};
    EXPECT_EQ(f.log->calls, expected);
    // The passes take a quarter of the iteration's share each, the merges
    // after them the other two; a pairing takes half of its item's share,
    // the merge that follows it the other half.
    EXPECT_EQ(f.log->parts, (std::vector<double>{0.125, 0.25, 0.5, 0.25, 0.125, 0.25, 1.0, 0.25, 1.0, 0.0625, 0.5}));
    EXPECT_TRUE(RunClosed(*f.combiner));
}

TEST(PairCombinerTest, PartAtFaceFollowsTheOuterParts)
{
    Ptr<Item3dImpl> p = Item(400, 300, 200, 9), q1 = Item(400, 300, 100, 9), q2 = Item(400, 300, 150, 9);
    Ptr<Block3dU> column(new Block3dU(p, 1, 1, 3)), row(new Block3dU(p, 2, 1, 1));
    // q1 under q2, and the same the other way up.
    Ptr<Block3dM> upright = Stack(q1, kUp, q2, kUp);
    Ptr<Block3dM> onTopUp = Stack(p, kUp, upright, kUp), onTopDown = Stack(p, kUp, upright, kDown);
    Ptr<Block3dM> belowUp = Stack(upright, kUp, p, kUp), belowDown = Stack(upright, kDown, p, kUp);
    struct Case {
        const char* what;
        IItem3d* x;
        UShort face;
        IItem3d* part;
    };
    const Case cases[] = {
        {"an item itself", p.get(), 5, p.get()},
        {"one unit thick across the face", column.get(), 5, p.get()},
        {"more than one unit across the face", column.get(), 0, column.get()},
        {"a row's end", row.get(), 0, p.get()},
        {"a row's side", row.get(), 4, row.get()},
        {"the lower part's bottom", upright.get(), 0, q1.get()},
        {"the upper part's top", upright.get(), 1, q2.get()},
        {"a side of a pair", upright.get(), 2, upright.get()},
        {"the top of an upright upper pair", onTopUp.get(), 1, q2.get()},
        {"the top of an upturned upper pair", onTopDown.get(), 1, q1.get()},
        {"the bottom of an upright lower pair", belowUp.get(), 0, q1.get()},
        {"the bottom of an upturned lower pair", belowDown.get(), 0, q2.get()},
    };
    for (const Case& c : cases) EXPECT_EQ(PairProbe::PartAtFace(c.x, c.face), c.part) << c.what;
}

TEST(PairCombinerTest, SameItemAcrossTheJoint)
{
    Ptr<Item3dImpl> a = Item(400, 300, 200, 9), b = Item(400, 300, 200, 9, 10.0, "other");
    Ptr<Block3dU> column(new Block3dU(a, 1, 1, 2)), row(new Block3dU(a, 2, 1, 1));
    Ptr<Block3dM> aUnderB = Stack(a, kUp, b, kUp);
    struct Case {
        const char* what;
        IItem3d* lower;
        UShort c1;
        IItem3d* upper;
        bool same;
    };
    const Case cases[] = {
        {"one item", a.get(), kUpZ, a.get(), true},
        {"two items of one size", a.get(), kUpZ, b.get(), false},
        {"a column of the item under it", column.get(), kUpZ, a.get(), true},
        {"a row of the item under it", row.get(), kUpZ, a.get(), true},
        {"the item under a row of it", a.get(), kUpZ, row.get(), true},
        {"a pair whose top is the item", aUnderB.get(), kUp, b.get(), true},
        {"a pair turned over", aUnderB.get(), kDown, b.get(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PairProbe::SameItemAcrossJoint(c.lower, c.c1, c.upper, kUpZ), c.same) << c.what;

    // Such pairs are never built: a column of A with A gives nothing.
    Fixture f;
    EXPECT_TRUE(f.Combine(column, ListOf({a}), 1)->empty());
    EXPECT_EQ(f.built, 0u);
    EXPECT_FALSE(f.Combine(column, ListOf({b}), 1)->empty());
}

// A long merge is a level of its own: its progress moves from its start to
// its end as the entries arrive, instead of standing at one figure.
TEST(PairCombinerTest, ALongMergeMovesItsProgressAcrossItsRange)
{
    Ptr<Item3dImpl> a = Item(1200, 800, 10, 1000);
    // Columns of different heights: none stands for another.
    const auto columns = [&](int from, int to) {
        ItemList::Entries blocks;
        for (int n = from; n < to; ++n) blocks.push_back(Ptr<IItem>(new Block3dU(a, 1, 1, static_cast<ULong>(n))));
        return blocks;
    };
    for (const bool range : {true, false}) {
        SCOPED_TRACE(range ? "a range" : "one figure");
        Fixture f;
        ItemList::Entries r = columns(2, 302), x = columns(302, 1326);
        // A beat every 256 entries merged or compared: four of them.
        EquivalenceIndex index;
        index.Assign(r);
        EXPECT_EQ(f.combiner->MergeBlocks(r, index, x, 0.2, range ? 0.6 : 0.2), 1024u);
        std::vector<std::string> beats;
        for (const std::string& c : f.log->calls)
            if (c.rfind("P:", 0) == 0) beats.push_back(c);
        const std::vector<std::string> moving = {"P:0.300000", "P:0.400000", "P:0.500000", "P:0.600000"};
        const std::vector<std::string> standing(4, "P:0.200000");
        EXPECT_EQ(beats, range ? moving : standing);
    }
}

TEST(PairCombinerTest, MergeKeepsTheSimplerOfEquivalentBlocks)
{
    Ptr<Item3dImpl> a = Item(1200, 800, 500, 9);
    // Two units of A on top of each other, as a pair (two leaves) and as a
    // uniform block (one leaf); they can stand for each other.
    const Ptr<IItem> pair = Stack(a, kUpZ, a, kUpZ), pair2 = Stack(a, kUpZ, a, kUpZ);
    const Ptr<IItem> uni(new Block3dU(a, 1, 1, 2));
    ASSERT_TRUE(uni->IsEquivalent(pair, PackAlgPtr()));
    struct Case {
        const char* what;
        std::vector<Ptr<IItem>> r, x, after;
        ULong added;
    };
    const Case cases[] = {
        {"fewer leaves take the place", {a, pair}, {uni}, {a, uni}, 0},
        {"more leaves are dropped", {uni}, {pair}, {uni}, 0},
        {"as many leaves are dropped", {pair}, {pair2}, {pair}, 0},
        {"items are appended", {a}, {a}, {a, a}, 0},
        {"equivalents within x all arrive", {}, {pair, a, pair2}, {pair, a, pair2}, 2},
        {"nothing to add", {pair}, {}, {pair}, 0},
    };
    for (const Case& c : cases) {
        Ptr<PairProbe> combiner(new PairProbe);
        ItemList::Entries r, x;
        r.assign(c.r.begin(), c.r.end());
        x.assign(c.x.begin(), c.x.end());
        EquivalenceIndex index;
        index.Assign(r);
        EXPECT_EQ(combiner->MergeBlocks(r, index, x, 0.0, 0.0), c.added) << c.what;
        EXPECT_EQ(std::vector<Ptr<IItem>>(r.begin(), r.end()), c.after) << c.what;
        EXPECT_EQ(x.size(), c.x.size()) << c.what;
    }
}

}  // namespace
