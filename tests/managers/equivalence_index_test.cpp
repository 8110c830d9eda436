#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "combiner_fakes.h"
#include "geometry/crank.h"
#include "managers/block_combiner_m.h"
#include "managers/block_combiner_u.h"
#include "managers/equivalence_index.h"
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

}  // namespace
