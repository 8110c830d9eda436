#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "combiner_fakes.h"
#include "geometry/crank.h"
#include "managers/block_combiner_m.h"
#include "managers/block_combiner_u.h"
#include "managers/equivalence_index.h"
#include "model/item_type.h"
#include "model/pack_alg_if.h"
#include "placement/block_cache.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"

namespace {

using namespace combtest;

class UniformProbe : public BlockCombinerU {
public:
    using BlockCombinerU::FindEquivalent;
};

// The first entry of the list that can stand for the block, walked in list
// order: what the index must answer.
ItemList::Entries::iterator Walk(const Ptr<IItem>& block, ItemList::Entries& list, const PackAlgPtr& cq)
{
    auto same = list.begin();
    while (same != list.end() && !block->IsEquivalent(*same, cq)) ++same;
    return same;
}

class MergeProbe : public BlockCombinerM {
public:
    using BlockCombinerM::MergeBlocks;
};

// Pressure limits off, every other switch on.
class PressOff : public FakeQuadrova {
public:
    bool GetParam(const Byte& code, Long*) const override { return code != kParamItemPress; }
};

// Position of p in the list, -1 for the end.
long Index(const ItemList::Entries& list, ItemList::Entries::const_iterator p)
{
    return p == list.end() ? -1 : static_cast<long>(std::distance(list.begin(), p));
}

// The first equivalent entry, found by the index and by the walk over the
// whole list; both are checked against each other by the callers.
struct Found {
    long indexed, walked;
};
Found Search(ItemList::Entries& list, const Ptr<IItem>& block, const PackAlgPtr& cq)
{
    EquivalenceIndex index;
    index.Assign(list);
    return {Index(list, UniformProbe::FindEquivalent(block, index, list.end(), cq)),
            Index(list, Walk(block, list, cq))};
}

// A crate whose sides across x carry less than those across y, so a grid
// turned a quarter is the same shape but not the same load; with pressure
// limits off the two stand for each other.
struct Crates {
    Ptr<Item3dImpl> a = Item(300, 300, 500, 40), b = Item(300, 300, 500, 40, 10.0, "other");
    Ptr<FakeQuadrova> pressOn{new FakeQuadrova}, pressOff{new PressOff};
    const UShort kUpZ = ComposeCrank(2, 0);

    Crates()
    {
        for (Item3dImpl* c : {a.get(), b.get()}) {
            c->press_value[0] = c->press_value[1] = 4000.0;
            c->press_value[2] = c->press_value[3] = 8000.0;
        }
    }
    Ptr<IItem> Grid(const Ptr<Item3dImpl>& item, ULong nx, ULong ny, ULong nz) const
    {
        return Ptr<IItem>(new Block3dU(item, nx, ny, nz));
    }
    // Two units of the item stood on each other: two leaves, where the grid
    // 1×1×2 has one.
    Ptr<IItem> Pair(const Ptr<Item3dImpl>& item) const { return Ptr<IItem>(new Block3dM(item, kUpZ, item, kUpZ)); }
    PackAlgPtr On() const { return PackAlgPtr(pressOn.get()); }
    PackAlgPtr Off() const { return PackAlgPtr(pressOff.get()); }
};

TEST(EquivalenceIndexTest, FindsTheFirstEquivalentEntryAsTheWalkDoes)
{
    const Crates c;
    const Ptr<IItem> x2 = c.Grid(c.a, 2, 1, 1), y2 = c.Grid(c.a, 1, 2, 1), z2 = c.Grid(c.a, 1, 1, 2);
    const Ptr<IItem> pair = c.Pair(c.a), other = c.Grid(c.b, 2, 1, 1);
    ASSERT_TRUE(z2->IsEquivalent(pair, c.On()));
    struct Case {
        const char* what;
        std::vector<Ptr<IItem>> list;
        Ptr<IItem> block;
        PackAlgPtr cq;
        long expected;
    };
    const Case cases[] = {
        {"an equal block", {z2, x2}, c.Grid(c.a, 2, 1, 1), c.On(), 1},
        {"equivalent with more leaves", {x2, z2}, pair, c.On(), 1},
        {"equivalent with fewer leaves", {x2, pair}, z2, c.On(), 1},
        {"pressure on: the turned grid is another load", {y2, x2}, c.Grid(c.a, 2, 1, 1), c.On(), 1},
        {"pressure off: the turned grid stands for it", {y2, x2}, c.Grid(c.a, 2, 1, 1), c.Off(), 0},
        {"the same shape of another item", {other}, x2, c.On(), -1},
        {"an item among blocks", {c.a, z2}, pair, c.On(), 1},
        {"an empty list", {}, x2, c.On(), -1},
    };
    for (const Case& k : cases) {
        ItemList::Entries list(k.list.begin(), k.list.end());
        const Found found = Search(list, k.block, k.cq);
        EXPECT_EQ(found.walked, k.expected) << k.what;
        EXPECT_EQ(found.indexed, found.walked) << k.what;
    }
}

// A block keeps its key once asked; a block filled again from other parts
// is grouped by its new contents.
TEST(EquivalenceIndexTest, AKeptKeyFollowsTheBlocksContents)
{
    const Crates c;
    const Ptr<Block3dM> pairA(new Block3dM(c.a, c.kUpZ, c.a, c.kUpZ)), pairB(new Block3dM(c.b, c.kUpZ, c.b, c.kUpZ));
    std::uint64_t a = 0, b = 0, again = 0, plain = 0;
    ASSERT_TRUE(EquivalenceIndex::Key(*pairA, a));
    ASSERT_TRUE(EquivalenceIndex::Key(*pairB, b));
    EXPECT_NE(a, b);
    const Ptr<Block3dMulti> uncached(new Block3dMulti(c.a, c.kUpZ, c.a, c.kUpZ));
    ASSERT_TRUE(EquivalenceIndex::Key(*uncached, plain));
    EXPECT_EQ(plain, a);

    const Ptr<Block3dM> into(new Block3dM(c.a, c.kUpZ, c.a, c.kUpZ));
    ASSERT_TRUE(EquivalenceIndex::Key(*into, again));
    EXPECT_EQ(again, a);
    // The clone holds copies of the other pair's parts.
    ASSERT_EQ(pairB->Clone(nullptr, into.get()), static_cast<Root*>(into.get()));
    ASSERT_TRUE(EquivalenceIndex::Key(*into, again));
    EXPECT_NE(again, a);
    const Ptr<IItem> same(new Block3dMulti(into->GetItem1(), c.kUpZ, into->GetItem2(), c.kUpZ));
    ASSERT_TRUE(EquivalenceIndex::Key(*same, plain));
    EXPECT_EQ(again, plain);
    ItemList::Entries list{Ptr<IItem>(pairA), Ptr<IItem>(into)};
    const Found found = Search(list, same, c.On());
    EXPECT_EQ(found.indexed, 1);
    EXPECT_EQ(found.walked, 1);
}

// One index asked under two queries answers each as the walk does.
TEST(EquivalenceIndexTest, OneIndexAnswersEveryQueryAsTheWalk)
{
    const Crates c;
    ItemList::Entries list{c.Grid(c.a, 1, 2, 1), c.Grid(c.a, 2, 1, 1)};
    EquivalenceIndex index;
    index.Assign(list);
    const Ptr<IItem> block = c.Grid(c.a, 2, 1, 1);
    for (const bool on : {true, false, true})
        EXPECT_EQ(Index(list, index.Find(*block, on ? c.On() : c.Off(), list.end())), on ? 1 : 0) << on;
}

// Pressure limits on until switched off.
class PressSwitch : public FakeQuadrova {
public:
    bool GetParam(const Byte& code, Long*) const override
    {
        return (code != kParamItemPress && code != kParamDirRestrict) || on;
    }
    bool on = true;
};

// The answers a block keeps in a scope hold for that scope's query only:
// another query, or the same one after its options changed, is answered anew.
TEST(EquivalenceIndexTest, ShapeAnswersKeptInAScopeFollowTheQuery)
{
    Crates c;
    // Stood upright: the item's height stays along the vehicle's z.
    c.a->dir_restrict_value[2] = kAxisZ;
    const Ptr<PressSwitch> alg(new PressSwitch);
    const PackAlgPtr cq(alg.get());
    const Ptr<IItem3d> pair(c.Pair(c.a)->As3d());
    const Ptr<IItem3d> grid(c.Grid(c.a, 2, 1, 1)->As3d());
    for (const Ptr<IItem3d>& block : {pair, grid}) {
        SCOPED_TRACE(block->GetName());
        std::vector<double> live;
        std::vector<UShort> dir;
        for (UShort s = 0; s < 6; ++s) live.push_back(block->GetPressPerArea(s, cq));
        for (UShort a = 0; a < 3; ++a) dir.push_back(block->GetDirRestrict(a, cq));
        ASSERT_NE(live[2], kNoPress);
        ASSERT_NE(std::count(dir.begin(), dir.end(), kDirAny), 3);
        {
            const ShapeMemoScope scope(cq.get());
            for (UShort s = 0; s < 6; ++s) EXPECT_EQ(block->GetPressPerArea(s, cq), live[s]) << s;
            for (UShort a = 0; a < 3; ++a) EXPECT_EQ(block->GetDirRestrict(a, cq), dir[a]) << a;
            EXPECT_EQ(block->GetPressPerArea(2, c.Off()), kNoPress);
            const PackAlgPtr free(new FakeQuadrova(false));
            for (UShort a = 0; a < 3; ++a) EXPECT_EQ(block->GetDirRestrict(a, free), kDirAny) << a;
            const ShapeProfile* shape = block->AsBlock()->KeptShape(cq);
            ASSERT_TRUE(shape);
            for (UShort s = 0; s < 6; ++s) EXPECT_EQ(shape->press[s], live[s]) << s;
            EXPECT_FALSE(block->AsBlock()->KeptShape(c.Off()));
        }
        alg->on = false;
        {
            const ShapeMemoScope scope(cq.get());
            for (UShort s = 0; s < 6; ++s) EXPECT_EQ(block->GetPressPerArea(s, cq), kNoPress) << s;
            for (UShort a = 0; a < 3; ++a) EXPECT_EQ(block->GetDirRestrict(a, cq), kDirAny) << a;
            const ShapeProfile* shape = block->AsBlock()->KeptShape(cq);
            ASSERT_TRUE(shape);
            for (UShort s = 0; s < 6; ++s) EXPECT_EQ(shape->press[s], kNoPress) << s;
        }
        alg->on = true;
        EXPECT_EQ(block->GetPressPerArea(2, cq), live[2]);
        for (UShort a = 0; a < 3; ++a) EXPECT_EQ(block->GetDirRestrict(a, cq), dir[a]) << a;
    }
}

// A long list whose entries mostly share the block's group (the same
// element counts and sides) without standing for it: the index must go on
// in list order past them, and a replaced entry keeps its place.
TEST(EquivalenceIndexTest, ALongListOfOneGroupAnswersAsTheWalkAndMergesAlike)
{
    const Crates c;
    std::vector<Ptr<IItem>> entries;
    for (int i = 0; i < 400; ++i) {
        const int k = (i * 7) % 10;
        entries.push_back(i == 290 || i == 350 ? c.Grid(c.a, 2, 1, 1)
                          : k < 6              ? c.Grid(c.a, 1, 2, 1)
                          : k < 8              ? c.Grid(c.b, 2, 1, 1)
                          : k == 8             ? c.Pair(c.a)
                                               : Ptr<IItem>(c.a));
    }
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "pressure on" : "pressure off");
        const PackAlgPtr cq = on ? c.On() : c.Off();
        ItemList::Entries list(entries.begin(), entries.end());
        for (const Ptr<IItem>& block : {c.Grid(c.a, 2, 1, 1), c.Grid(c.a, 1, 1, 2), c.Pair(c.a),
                                        c.Grid(c.b, 1, 2, 1), c.Grid(c.a, 3, 1, 1)}) {
            const Found found = Search(list, block, cq);
            EXPECT_EQ(found.indexed, found.walked) << block->GetName();
        }
        EXPECT_EQ(Search(list, c.Grid(c.a, 2, 1, 1), cq).walked, on ? 290 : 0);

        // The merge with the index against the walk as the merge is defined:
        // the search sees only what r held before, a block with fewer leaves
        // takes the place of the first equivalent entry.
        std::vector<Ptr<IItem>> more;
        for (int i = 0; i < 60; ++i) {
            const int k = (i * 3) % 7;
            more.push_back(k == 0   ? c.Grid(c.a, 1, 1, 2)
                           : k == 1 ? c.Grid(c.a, 2, 1, 1)
                           : k == 2 ? c.Grid(c.a, 4, 1, 1)
                           : k == 3 ? c.Pair(c.b)
                           : k == 4 ? Ptr<IItem>(c.b)
                                    : c.Grid(c.b, 1, 1, static_cast<ULong>(2 + i % 3)));
        }
        const ItemList::Entries x(more.begin(), more.end());
        ItemList::Entries walked = list, added;
        ULong blocks = 0;
        for (const Ptr<IItem>& e : x) {
            if (!dynamic_cast<const IBlock3d*>(e.get())) {
                added.push_back(e);
                continue;
            }
            const auto same = Walk(e, walked, cq);
            if (same == walked.end()) {
                added.push_back(e);
                ++blocks;
            } else if (e->GetLeafCount() < (*same)->GetLeafCount()) {
                *same = e;
            }
        }
        walked.splice(walked.end(), added);

        Ptr<MergeProbe> combiner(new MergeProbe);
        combiner->SetConstraintQuery(on ? c.pressOn.get() : c.pressOff.get());
        ItemList::Entries merged = list;
        EquivalenceIndex index;
        index.Assign(merged);
        EXPECT_EQ(combiner->MergeBlocks(merged, index, x, 0.0, 0.0), blocks);
        EXPECT_EQ(std::vector<Ptr<IItem>>(merged.begin(), merged.end()),
                  std::vector<Ptr<IItem>>(walked.begin(), walked.end()));
        // The index still holds the whole list, the added entries included.
        for (const Ptr<IItem>& e : x) {
            if (!dynamic_cast<const IBlock3d*>(e.get())) continue;
            EXPECT_EQ(Index(merged, index.Find(*e, cq, merged.end())),
                      Index(merged, Walk(e, merged, cq)))
                << e->GetName();
        }
    }
}

// Without a press on either side, covering is the equivalence of before,
// pair by pair: the layouts of tasks without press limits stay as they were.
TEST(EquivalenceIndexTest, WithoutPressesCoveringIsEquivalence)
{
    std::mt19937 rnd(174);
    const Crates c;
    std::vector<ShapeProfile> shapes;
    for (int i = 0; i < 150; ++i) {
        const ULong sides[] = {300, 500};
        const Ptr<Item3dImpl> item = Item(sides[rnd() % 2], sides[rnd() % 2], sides[rnd() % 2], 1);
        item->bottom_value = static_cast<UShort>(rnd() % 64);
        if (rnd() % 2 != 0) item->kind_value = kBlockKind;
        shapes.emplace_back(*item, c.On());
    }
    long equivalent = 0;
    for (const ShapeProfile& a : shapes)
        for (const ShapeProfile& b : shapes) {
            ASSERT_EQ(a.Covers(b), a.SameAs(b));
            equivalent += a.SameAs(b) ? 1 : 0;
        }
    // More than each shape with itself.
    EXPECT_GT(equivalent, 2 * static_cast<long>(shapes.size()));
}

// One shape serves wherever another does: the same sides and elements, each
// bottom of the other's, and on every side that can be up at least what the
// other's bears there. Blocks of presses stand only on their own bottoms.
TEST(EquivalenceIndexTest, AShapeCoversOneItBearsAtLeastAsMuchAs)
{
    constexpr double N = kNoPress;
    constexpr UShort kAll = 63, kOnZLow = 1u << 4;
    struct Side {
        ULong size[3];
        double press[6];
        UShort bottoms;
    };
    struct Case {
        const char* what;
        Side a, b;
        bool aCoversB, bCoversA;
    };
    const Case cases[] = {
        {"the same", {{300, 400, 500}, {9, 9, 8, 8, 7, 7}, kAll}, {{300, 400, 500}, {9, 9, 8, 8, 7, 7}, kAll}, true, true},
        {"the sides in another order", {{300, 400, 500}, {9, 9, 8, 8, 7, 7}, kAll},
         {{500, 300, 400}, {7, 7, 9, 9, 8, 8}, kAll}, true, true},
        {"bears more on top", {{300, 400, 500}, {9, 9, 8, 8, 7, 70}, kAll},
         {{300, 400, 500}, {9, 9, 8, 8, 7, 7}, kAll}, true, false},
        {"bears more on one side, less on another", {{300, 400, 500}, {9, 9, 8, 8, 7, 70}, kAll},
         {{300, 400, 500}, {9, 90, 8, 8, 7, 7}, kAll}, false, false},
        {"turned end for end", {{300, 400, 500}, {9, 9, 8, 8, 7, 70}, kAll},
         {{300, 400, 500}, {9, 9, 8, 8, 70, 7}, kAll}, true, true},
        {"no press bears anything", {{300, 400, 500}, {9, 9, 8, 8, 7, N}, kAll},
         {{300, 400, 500}, {9, 9, 8, 8, 7, 700}, kAll}, true, false},
        {"the side beneath is never up", {{300, 400, 500}, {9, 9, 8, 8, 1, 7}, kOnZLow},
         {{300, 400, 500}, {90, 90, 80, 80, 70, 7}, kOnZLow}, true, true},
        {"stands on more sides", {{300, 400, 500}, {9, 9, 8, 8, 7, 7}, kAll},
         {{300, 400, 500}, {9, 9, 8, 8, 7, 7}, kOnZLow}, true, false},
        {"other sides", {{300, 400, 500}, {9, 9, 8, 8, 7, 7}, kAll}, {{300, 400, 600}, {9, 9, 8, 8, 7, 7}, kAll},
         false, false},
        {"no press at all against presses", {{300, 400, 500}, {N, N, N, N, N, N}, kOnZLow},
         {{300, 400, 500}, {N, N, N, N, N, 7}, kOnZLow}, true, false},
    };
    const Crates c;
    const auto shape = [&](const Side& s) {
        const Ptr<Item3dImpl> item = Item(s.size[0], s.size[1], s.size[2], 1);
        item->kind_value = kBlockKind;
        item->bottom_value = s.bottoms;
        for (UShort f = 0; f < 6; ++f) item->press_value[f] = s.press[f];
        return ShapeProfile(*item, c.On());
    };
    for (const Case& k : cases) {
        const ShapeProfile a = shape(k.a), b = shape(k.b);
        EXPECT_EQ(a.Covers(b), k.aCoversB) << k.what;
        EXPECT_EQ(b.Covers(a), k.bCoversA) << k.what;
    }
}

class PruneProbe : public BlockCombinerM {
public:
    using BlockCombinerM::MergeAndPrune;
    using BlockCombinerM::MergeBlocks;
};

// Two upright crates stood on each other, the upper in line with the lower
// or turned a quarter. In line, the pair's sides across y keep what a crate
// bears there; turned, a crate's weaker sides across x face every way.
struct TwoPairs {
    Crates c;
    const UShort kTurnedZ = ComposeCrank(2, 1);
    Ptr<IItem> inLine{new Block3dM(c.a, c.kUpZ, c.a, c.kUpZ)};
    Ptr<IItem> turned{new Block3dM(c.a, c.kUpZ, c.a, kTurnedZ)};
    Ptr<PruneProbe> combiner{new PruneProbe};
};

// Merged under presses, the pair in line takes the place of the turned one,
// whichever comes first, and a pruned list loses the one outdone; without
// presses the two are equivalent and merge as before.
TEST(EquivalenceIndexTest, AMergeKeepsTheBlockThatBearsMore)
{
    TwoPairs t;
    const PackAlgPtr on = t.c.On();
    EquivalenceIndex::Cover how;
    {
        ItemList::Entries r{t.turned};
        EquivalenceIndex index;
        index.Assign(r);
        ASSERT_EQ(index.FindCover(*t.inLine, on, r.end(), how), r.begin());
        ASSERT_EQ(how, EquivalenceIndex::Cover::kBlock);
        EXPECT_EQ(index.Find(*t.inLine, on, r.end()), r.end());
    }
    struct Case {
        const char* what;
        bool pressOn;
        Long quantity;  // the run's quantity limit; 0 = the store's bound alone
        Ptr<IItem> held, merged;
        std::vector<Ptr<IItem>> kept;
        std::size_t left;  // entries of the merged list after the pruned merge
    };
    const Case cases[] = {
        {"the turned pair comes second", true, 0, t.inLine, t.turned, {t.inLine}, 0},
        {"the turned pair comes first", true, 0, t.turned, t.inLine, {t.inLine}, 1},
        {"pressure off: the first stays", false, 0, t.turned, t.inLine, {t.turned}, 1},
        // A count ends such a run by what it keeps: equivalence alone.
        {"a quantity limit: both stay", true, -10000, t.turned, t.inLine, {t.turned, t.inLine}, 1},
    };
    for (const Case& k : cases)
        for (const bool prune : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (prune ? ", pruned" : ""));
            t.combiner->SetConstraintQuery(k.pressOn ? t.c.pressOn.get() : t.c.pressOff.get());
            t.combiner->SetMaxQuantity(k.quantity);
            ItemList::Entries r{k.held}, x{k.merged};
            EquivalenceIndex index;
            index.Assign(r);
            const ULong added = prune ? t.combiner->MergeAndPrune(r, index, x, 0.0, 0.0)
                                      : t.combiner->MergeBlocks(r, index, x, 0.0, 0.0);
            EXPECT_EQ(added, k.kept.size() - 1);
            EXPECT_EQ(std::vector<Ptr<IItem>>(r.begin(), r.end()), k.kept);
            EXPECT_EQ(x.size(), prune ? k.left : 1u);
        }
}

}  // namespace
