/*
 * Checks blocks that repeat one item in a grid of counts along three axes. Uni builds the cached
 * block, while Block3dUni works its answers out from the item. The early tests compare placed
 * corners with a list computed on its own, then follow load, stacking and the levels at which a
 * block is taken apart. The later ones run both variants through the same checks, and cover counts
 * that would overflow, blocks filled through their storage fields, and trees that contain
 * themselves or go too deep.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geo_fakes.h"
#include "engine/creator.h"
#include "model/item_links.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"

namespace {

using namespace geo_test;

Ptr<Block3dU> Uni(const Ptr<IItem3d>& item, ULong nx, ULong ny, ULong nz)
{
    return Ptr<Block3dU>(new Block3dU(item, nx, ny, nz));
}

// Takes the low corner of each box in list order, so a comparison also fixes the order of the
// loops.
std::vector<P3> Positions(const BoxPosList& list)
{
    std::vector<P3> out;
    for (const Ptr<IBoxPos>& b : list) out.push_back(b->CornerXYZ(0));
    return out;
}

// The grid in the order the block lays it out: x outermost, z innermost.
std::vector<P3> Grid(ULong nx, ULong ny, ULong nz, Long sx, Long sy, Long sz)
{
    // The corners come from plain multiplication, so the expected list does not depend on the code
    // under test.
    std::vector<P3> out;
    for (ULong i = 0; i < nx; ++i)
        for (ULong j = 0; j < ny; ++j)
            for (ULong k = 0; k < nz; ++k) out.emplace_back(Long(i) * sx, Long(j) * sy, Long(k) * sz);
    return out;
}

TEST(UniformBlockTest, PartPositionsRunXMajor)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30);
    const Ptr<Block3dU> block = Uni(item, 2, 3, 4);
    EXPECT_EQ(block->GetSize(0), 20u);
    EXPECT_EQ(block->GetSize(1), 60u);
    EXPECT_EQ(block->GetSize(2), 120u);

    BoxPosList at0;
    EXPECT_EQ(block->PartPositions(at0, Place(block, 0), 0), 24u);
    const std::vector<P3> got = Positions(at0);
    EXPECT_EQ(got, Grid(2, 3, 4, 10, 20, 30));
    ASSERT_GE(got.size(), 5u);
    // The z count runs fastest: entry 3 is the last of the first column, 3 * 30 = 90, and entry 4
    // starts the next column at y = 20.
    EXPECT_EQ(got[3], P3(0, 0, 90));
    EXPECT_EQ(got[4], P3(0, 20, 0));
    for (const Ptr<IBoxPos>& b : at0) {
        EXPECT_TRUE(b->GetItem() == item);
        EXPECT_EQ(b->GetCrank3d(), 0);
    }

    // Code 8 lays block axes 1, 2, 0 along x, y, z: the outer loop runs over
    // the count 3, in steps of the item's width.
    BoxPosList at8;
    EXPECT_EQ(block->PartPositions(at8, Place(block, 8, P3(5, 0, 0)), 0), 24u);
    // Counts and steps move together: 3 of width 20 along x, 4 of height 30 along y, 2 of length
    // 10 along z. The block stands at x = 5, so each corner shifts by that.
    std::vector<P3> want = Grid(3, 4, 2, 20, 30, 10);
    for (P3& p : want) p[0] += 5;
    EXPECT_EQ(Positions(at8), want);
    EXPECT_EQ(at8.front()->GetCrank3d(), 8);
}

TEST(UniformBlockTest, OneByOneByOneIsTheItem)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30, 4.0, 7);
    SetPressPerArea(*item, 5, 2.5);
    const Ptr<Block3dU> block = Uni(item, 1, 1, 1);
    for (UShort a = 0; a < 3; ++a) EXPECT_EQ(block->GetSize(a), item->GetSize(a));
    EXPECT_EQ(block->GetMass(), 4.0);
    EXPECT_EQ(block->GetQuantity(), 7u);
    // With a single item there is no other weight to carry, so the item's limit passes through
    // whole.
    EXPECT_DOUBLE_EQ(block->GetPressPerArea(5, nullptr), 2.5);
    EXPECT_EQ(block->GetKind(), kBlockKind);
    // Even around a single item the block stays a block; code that asks for elementary items must
    // still open it.
    EXPECT_FALSE(block->IsElementary());

    const Ptr<BoxPos3dImpl> pos = Place(block, 13, P3(1, 2, 3));
    BoxPosList out;
    EXPECT_EQ(block->PartPositions(out, pos, 0), 1u);
    ASSERT_EQ(out.size(), 1u);
    // Level 0 makes a new position for the item and does not hand back the block's own, though
    // corner and code agree.
    EXPECT_FALSE(out.front() == pos);
    EXPECT_EQ(out.front()->CornerXYZ(0), P3(1, 2, 3));
    EXPECT_EQ(out.front()->GetCrank3d(), 13);
    EXPECT_TRUE(out.front()->GetItem() == item);
}

TEST(UniformBlockTest, QuantityNameAndColour)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30, 1.5, 10, "crate");
    const Ptr<Block3dU> block = Uni(item, 2, 2, 1);
    // One block uses 2 * 2 * 1 = 4 items, so 10 / 4 = 2 blocks can be made.
    EXPECT_EQ(block->GetQuantity(), 2u);
    EXPECT_EQ(block->GetMass(), 6.0);
    // Taking one block removes its 4 items: 10 - 4 = 6 remain, which is one block and two loose
    // items.
    block->DecQuantity(1);
    EXPECT_EQ(item->GetQuantity(), 6u);
    EXPECT_EQ(block->GetQuantity(), 1u);
    // The quantity of a block is derived from its item, so setting it leaves the item's number
    // alone.
    block->SetQuantity(50);
    EXPECT_EQ(item->GetQuantity(), 6u);

    EXPECT_EQ(Uni(item, 2, 3, 1)->GetName(), "crate[2:3:1]");
    block->SetColor(0xABCDEF);
    // The colour is kept in the item, and so another block over the same item shows it too.
    EXPECT_EQ(item->GetColor(), 0xABCDEFu);
    EXPECT_EQ(Uni(item, 1, 1, 2)->GetColor(), 0xABCDEFu);
    EXPECT_EQ(block->GetUnitCount(), 4u);
    // Units count each place in the grid, leaves count distinct items.
    EXPECT_EQ(block->GetLeafCount(), 1u);
}

TEST(UniformBlockTest, PressAndBottomFollowTheColumn)
{
    // Face across z: 10 x 20 = 200, a mass of 6 weighs 0.03 per area.
    const Ptr<Item3dImpl> item = Box(10, 20, 30, 6.0);
    SetPressPerArea(*item, 5, 5.0);
    SetPressPerArea(*item, 4, -1.0);
    const Ptr<Block3dU> column = Uni(item, 1, 1, 3);
    // The lowest item carries the two above it, so their weight is taken off its limit: 5 - 2 *
    // 0.03 = 4.94.
    EXPECT_DOUBLE_EQ(column->GetPressPerArea(5, nullptr), 5.0 - 2 * 6.0 / 200);
    // No limit stays exactly -1; the weight of the other items is not taken off it.
    EXPECT_EQ(column->GetPressPerArea(4, nullptr), -1.0);
    // Across x the column has a single item.
    SetPressPerArea(*item, 1, 0.5);
    EXPECT_DOUBLE_EQ(column->GetPressPerArea(1, nullptr), 0.5);
    // The press is area times limit even for -1, so an unlimited face gives -200. Callers have to
    // test for a negative value, not for -1.
    EXPECT_EQ(column->GetPress(4, nullptr), -200.0);
    EXPECT_TRUE(column->IsBottomAllowed(4, nullptr));

    // Too heavy for the top face of the lowest item.
    item->mass_value = 1000.0;
    // The two upper items weigh 2 * 1000 / 200 = 10 per area, more than the 5 that the face below
    // them bears. Lying on side 0, no item rests on another, and the weight does not matter.
    EXPECT_FALSE(column->IsBottomAllowed(4, nullptr));
    EXPECT_TRUE(column->IsBottomAllowed(0, nullptr));
    item->bottom_value = 0;
    EXPECT_FALSE(column->IsBottomAllowed(0, nullptr));

    // An item only for the bottom may not be stacked across the side's axis.
    const Ptr<IItem3d> bottom(new BottomOnly(10, 20, 30, 1));
    // With two items along z the upper one would not touch the floor. A single layer of 2 x 2
    // keeps them all on it.
    EXPECT_FALSE(Uni(bottom, 1, 1, 2)->IsBottomAllowed(4, nullptr));
    EXPECT_TRUE(Uni(bottom, 2, 2, 1)->IsBottomAllowed(4, nullptr));
    EXPECT_EQ(Uni(bottom, 2, 2, 1)->GetOnly4Bottom(nullptr), 1u);
}

TEST(UniformBlockTest, StepLevels)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30);
    const Ptr<Block3dU> block = Uni(item, 2, 1, 1);
    const Ptr<BoxPos3dImpl> pos = Place(block, 0, P3(100, 0, 0));

    // The itself flag marks the levels where the block hands back the very position object it was
    // given, not an equal one.
    struct Case {
        ULong level;
        std::vector<P3> at;
        bool itself;
    };
    // Levels 0 and 2 give the items, level 3 the layers along x, and levels 1, 4 and 5 the block
    // as a whole. From 6 on nothing is placed.
    const std::vector<Case> cases = {
        {0, {P3(100, 0, 0), P3(110, 0, 0)}, false}, {1, {P3(100, 0, 0)}, true},
        {2, {P3(100, 0, 0), P3(110, 0, 0)}, false}, {3, {P3(100, 0, 0), P3(110, 0, 0)}, false},
        {4, {P3(100, 0, 0)}, true},                 {5, {P3(100, 0, 0)}, true},
        {6, {}, false},                             {40, {}, false},
    };
    for (const Case& c : cases) {
        BoxPosList out;
        EXPECT_EQ(block->PartPositions(out, pos, c.level), c.at.size()) << c.level;
        EXPECT_EQ(Positions(out), c.at) << c.level;
        if (c.itself) {
            EXPECT_TRUE(out.front() == pos) << c.level;
        }
    }

    // Layers share one copy of the block cut to one layer, over a copy of
    // the item: identity counting no longer sees the original.
    BoxPosList layers;
    block->PartPositions(layers, pos, 3);
    const Ptr<IItem> layer = layers.front()->GetItem();
    EXPECT_TRUE(layers.back()->GetItem() == layer);
    const Ptr<Block3dU> cut = DynamicCast<Block3dU>(layer);
    ASSERT_TRUE(cut);
    // The copy has its x count cut to 1, so it is 1 * 10 long, while the block itself keeps its
    // count of 2.
    EXPECT_EQ(cut->GetSize(0), 10u);
    EXPECT_EQ(cut->GetAmount(0), 1u);
    EXPECT_EQ(cut->CountOf(Ptr<IItem>(item)), 0u);
    EXPECT_EQ(block->GetAmount(0), 2u);
}

TEST(UniformBlockTest, NestedBlocksGoDownLevelByLevel)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30);
    const Ptr<Block3dU> inner = Uni(item, 2, 1, 1);
    const Ptr<Block3dU> outer = Uni(inner, 1, 1, 3);
    const Ptr<BoxPos3dImpl> pos = Place(outer, 0);
    struct Case {
        ULong level;
        ULong count;
    };
    // The outer block passes the level on. The three inner blocks answer with themselves at 1, 4
    // and 5, and with two items or two layers each at 2 and 3, which gives 3 * 2 = 6.
    for (const Case& c : {Case{0, 3}, Case{1, 3}, Case{2, 6}, Case{3, 6}, Case{4, 3}, Case{5, 3}, Case{6, 0}}) {
        BoxPosList out;
        EXPECT_EQ(outer->PartPositions(out, pos, c.level), c.count) << c.level;
        EXPECT_EQ(out.size(), c.count) << c.level;
    }
    BoxPosList elements;
    outer->PartPositions(elements, pos, 2);
    // Each inner block is finished before the next begins, so x changes first here, and z steps by
    // the inner height of 30.
    EXPECT_EQ(Positions(elements), (std::vector<P3>{P3(0, 0, 0), P3(10, 0, 0), P3(0, 0, 30), P3(10, 0, 30),
                                                    P3(0, 0, 60), P3(10, 0, 60)}));
    for (const Ptr<IBoxPos>& e : elements) EXPECT_TRUE(e->GetItem() == item);

    // The placed box's own view of the same block.
    EXPECT_EQ(pos->BlockPartPositions().size(), 3u);
    EXPECT_EQ(Positions(pos->ElementaryPositions()), Positions(elements));
    BoxPosList collected;
    // Unlike PartPositions, level 0 adds the placed box itself. Level 2 then appends its six items
    // to the same list, so the box stays in front.
    EXPECT_EQ(pos->CollectItems(collected, 0), 1u);
    EXPECT_EQ(pos->CollectItems(collected, 2), 6u);
    EXPECT_TRUE(collected.front() == pos);
}

TEST(UniformBlockTest, TreeQueries)
{
    const Ptr<Item3dImpl> item = Box(300, 250, 400);
    const Ptr<Block3dU> inner = Uni(item, 2, 1, 1);
    const Ptr<Block3dU> outer = Uni(inner, 1, 3, 1);

    EXPECT_EQ(inner->NestedItems()->Size(), 1u);
    const Ptr<ItemList> nested = outer->NestedItems();
    // Outer blocks come before what they contain, and the block that was asked is not in its own
    // list.
    ASSERT_EQ(nested->Size(), 2u);
    EXPECT_TRUE(nested->front() == inner);
    EXPECT_TRUE(nested->back() == item);
    EXPECT_EQ(outer->GetParts()->Size(), 1u);
    EXPECT_TRUE(outer->GetParts()->front() == inner);

    // Counts multiply down the tree: 3 inner blocks of 2 items make 6.
    EXPECT_EQ(outer->CountOf(Ptr<IItem>(item)), 6u);
    EXPECT_EQ(outer->CountOf(Ptr<IItem>(inner)), 3u);
    // Items are told apart by object, so another box of the same sizes counts 0.
    EXPECT_EQ(outer->CountOf(Ptr<IItem>(Box(300, 250, 400))), 0u);
    EXPECT_EQ(outer->BaseItemCount(), 6u);
    EXPECT_EQ(outer->GetUnitCount(), 6u);
    EXPECT_EQ(outer->GetPartCount(), 1u);
    EXPECT_EQ(outer->GetMinMaxSide(), 250u);

    const Ptr<ItemList> base(new ItemList);
    EXPECT_EQ(outer->CollectBaseItems(base), 1u);
    // The return value is the number added by this call. The list is not searched for earlier
    // entries, so the second call adds the item again.
    EXPECT_EQ(outer->CollectBaseItems(base), 1u);
    EXPECT_EQ(base->Size(), 2u);
    EXPECT_EQ(outer->CollectBaseItems(Ptr<ItemList>()), 0u);

    const ItemCountMap counts = IItem::GetElementCounts(*outer);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.at(Ptr<IItem>(item)), 6u);
    ItemCountList list;
    outer->AddPartsToList(list, 2);
    ASSERT_EQ(list.size(), 1u);
    // Six items per block times a multiplier of 2.
    EXPECT_EQ(list.front().second, 12u);

    // Equivalent blocks hold the same items in the same numbers.
    EXPECT_TRUE(outer->IsEquivalent(Ptr<IItem>(Uni(inner, 1, 3, 1)), nullptr));
    // Flat or nested makes no difference as long as the items, their number and the outer sizes
    // agree: both are 600 x 750 x 400.
    EXPECT_TRUE(outer->IsEquivalent(Ptr<IItem>(Uni(item, 2, 3, 1)), nullptr));
    // Also six items, but 900 x 500 x 400.
    EXPECT_FALSE(outer->IsEquivalent(Ptr<IItem>(Uni(item, 3, 2, 1)), nullptr));
    EXPECT_FALSE(outer->IsEquivalent(Ptr<IItem>(Uni(item, 2, 2, 1)), nullptr));
    EXPECT_FALSE(outer->IsEquivalent(Ptr<IItem>(item), nullptr));

    ItemList mixed;
    // The smallest side sits in the middle entry, so taking the first or the last box would fail.
    for (ULong side : {300u, 250u, 400u}) mixed.push_back(Ptr<IItem>(Box(side, 1000, 1000)));
    mixed.push_back(Ptr<IItem>(inner));
    EXPECT_EQ(SmallestElementarySide(mixed), 250u);
    ItemList blocksOnly;
    blocksOnly.push_back(Ptr<IItem>(inner));
    // Blocks are passed over, so a list with nothing else in it gives 0.
    EXPECT_EQ(SmallestElementarySide(blocksOnly), 0u);
}

TEST(UniformBlockTest, CachedBlockAnswersAsTheUncached)
{
    const Ptr<Item3dImpl> item = Box(120, 80, 100, 2.5, 40, "b");
    SetPressPerArea(*item, 5, 3.0);
    const Ptr<Block3dUni> plain(new Block3dUni(item, 2, 3, 2));
    const Ptr<Block3dU> cached = Uni(item, 2, 3, 2);
    for (const IBlock3d* b : {static_cast<const IBlock3d*>(plain.get()), static_cast<const IBlock3d*>(cached.get())}) {
        SCOPED_TRACE(b->ClassName());
        EXPECT_EQ(b->GetSize(0), 240u);
        EXPECT_EQ(b->GetSize(1), 240u);
        EXPECT_EQ(b->GetSize(2), 200u);
        EXPECT_EQ(b->GetSize(3), 0u);
        EXPECT_EQ(b->GetMass(), 30.0);
        // A block needs 2 * 3 * 2 = 12 items, and 40 / 12 = 3.
        EXPECT_EQ(b->GetQuantity(), 3u);
        EXPECT_EQ(b->GetUnitCount(), 12u);
        EXPECT_EQ(b->GetPartCount(), 1u);
        EXPECT_EQ(b->GetMinMaxSide(), 80u);
        EXPECT_EQ(b->GetName(), "b[2:3:2]");
        // There are two layers, so the lower item carries one other: 2.5 over its face of 120 x
        // 80.
        EXPECT_DOUBLE_EQ(b->GetPressPerArea(5, nullptr), 3.0 - 2.5 / (120.0 * 80.0));
        // One bit for each of the six sides, all allowed: 1 + 2 + 4 + 8 + 16 + 32 = 63.
        EXPECT_EQ(b->GetBottomMask(nullptr), 63);
        EXPECT_EQ(IItem::GetElementCounts(*b).at(Ptr<IItem>(item)), 12u);
        ItemCountList list;
        b->AddPartsToList(list, 3);
        EXPECT_EQ(list.front().second, 36u);
        EXPECT_EQ(b->Volume(), 240.0 * 240 * 200);
    }

    // A clone is cached and filled: it answers from its cache even after
    // its own copy of the item changes.
    CopyMap map;
    const Ptr<Block3dU> copy = CopyAs<Block3dU>(cached, &map);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ClassName(), "Block3dU");
    const Ptr<Item3dImpl> copiedItem = DynamicCast<Item3dImpl>(copy->GetItem());
    ASSERT_TRUE(copiedItem);
    EXPECT_FALSE(copiedItem == item);
    ASSERT_TRUE(copy->KeptBaseItems());
    EXPECT_EQ(copy->KeptBaseItems()->Size(), 1u);
    copiedItem->size_value[0] = 1;
    EXPECT_EQ(copy->GetSize(0), 240u);
    // AfterRead fills the cache again from the item as it is now: 2 * 1 = 2. Code that changes an
    // item under a cached block has to refill it in the same way.
    ASSERT_TRUE(copy->AfterRead());
    EXPECT_EQ(copy->GetSize(0), 2u);

    const Ptr<Root> plainCopy(plain->Clone(nullptr, nullptr));
    EXPECT_EQ(plainCopy->ClassName(), "Block3dUni");
    // Cloning keeps the class, so an uncached block does not turn into a cached one.
    EXPECT_FALSE(DynamicCast<Block3dU>(plainCopy));
}

TEST(UniformBlockTest, PartCountsStayUnlimitedAndNeverWrap)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30);
    const Ptr<IItem> key(item);
    const Ptr<Block3dUni> plain(new Block3dUni(item, 2, 2, 1));
    const Ptr<Block3dU> cached = Uni(item, 2, 2, 1);
    for (const IBlock3d* b : {static_cast<const IBlock3d*>(plain.get()), static_cast<const IBlock3d*>(cached.get())}) {
        SCOPED_TRACE(b->ClassName());
        ItemCountMap map;
        // The largest value means unlimited, and adding four more must leave it there instead of
        // wrapping to 3.
        map[key] = kULongMax;
        b->AddPartsToMap(map, 1);
        EXPECT_EQ(map[key], kULongMax);
        // 4 x 2^30 passes 32 bits: it stops below unlimited, not at 0.
        ItemCountMap big;
        b->AddPartsToMap(big, 0x40000000u);
        EXPECT_EQ(big[key], kULongMax - 1);
        // Once at the cap the count stays there; another 4 must not lift it to the value that
        // means unlimited.
        b->AddPartsToMap(big, 1);
        EXPECT_EQ(big[key], kULongMax - 1);
        ItemCountList list;
        // An unlimited multiplier makes the entry unlimited at once, and the later finite addition
        // does not change that.
        b->AddPartsToList(list, kULongMax);
        b->AddPartsToList(list, 1);
        EXPECT_EQ(list.front().second, kULongMax);
    }
}

TEST(UniformBlockTest, ReadBlocksAreChecked)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30);
    const Ptr<Root> made = CreateModelObject("Block3dU");
    const Ptr<Block3dU> read = DynamicCast<Block3dU>(made);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->KeptBaseItems(), nullptr);
    EXPECT_EQ(Chain(*read), (std::vector<std::string>{"item_value:11", "amount_value:13"}));
    // Without an item the block offers 0, unlike an empty two-part block, which has no limit.
    EXPECT_EQ(read->GetQuantity(), 0u);
    EXPECT_EQ(read->GetSize(0), 0u);
    // Nothing read: no item, counts 0.
    EXPECT_FALSE(read->AfterRead());

    Ptr<StorageData> itemField = read->GetStorageData();
    Ptr<StorageData> amount = itemField->Next();
    EXPECT_TRUE(itemField->SetRootRef(Ptr<Root>(item)));
    // The counts are an array, so the field itself refuses a single number. Its three elements
    // have to be set one after another.
    EXPECT_FALSE(amount->SetULongValue(2));
    Ptr<StorageData> n = amount->FirstElement();
    // The 0 in the middle is what makes AfterRead fail; the other two counts are valid.
    for (ULong v : {2u, 0u, 4u}) {
        EXPECT_TRUE(n->SetULong(v));
        n = n->Next();
    }
    EXPECT_FALSE(read->AfterRead());
    EXPECT_EQ(read->GetSize(0), 20u);  // unfilled: answered from the item
    EXPECT_TRUE(amount->FirstElement()->Next()->SetULong(3));
    ASSERT_TRUE(read->AfterRead());
    EXPECT_EQ(read->GetSize(1), 60u);
    // One block would take 2 * 3 * 4 = 24 items, more than the box has, so not even one can be
    // made.
    EXPECT_EQ(read->GetQuantity(), 0u);

    // More items than any block may hold.
    EXPECT_FALSE(Ptr<Block3dUni>(new Block3dUni(item, 1000, 1000, 2))->AfterRead());
    EXPECT_TRUE(Ptr<Block3dUni>(new Block3dUni(item, 1000, 1000, 1))->AfterRead());

    // A block refuses itself as its item, directly or through parts.
    EXPECT_FALSE(itemField->SetRootRef(Ptr<Root>(read)));
    EXPECT_FALSE(itemField->SetRootRef(Ptr<Root>(new Flat(1, 1))));
    const Ptr<Block3dMulti> holder(new Block3dMulti(read, 8, item, 8));
    EXPECT_FALSE(itemField->SetRootRef(Ptr<Root>(holder)));
    // The refused values changed nothing: the field still holds the item set first.
    EXPECT_TRUE(read->GetItem() == item);
    EXPECT_TRUE(itemField->SetRootRef(Ptr<Root>(Uni(item, 1, 1, 1))));
}

TEST(UniformBlockTest, CyclesAndDeepTreesFailTheirRead)
{
    // Built behind the setters' backs, as a clone written into a block could.
    struct Open : Block3dUni {
        using Block3dUni::amount_value;
        using Block3dUni::item_value;
    };
    const Ptr<Item3dImpl> item = Box(1, 2, 3);
    const Ptr<Open> a(new Open);
    // Valid counts leave the cycle as the reason for the failure.
    a->amount_value[0] = a->amount_value[1] = a->amount_value[2] = 1;
    const Ptr<Block3dMulti> m(new Block3dMulti(a, 8, item, 8));
    a->item_value = m;
    EXPECT_FALSE(a->AfterRead());
    EXPECT_FALSE(m->AfterRead());
    // The two blocks hold counted pointers to each other. Without this cut neither count would
    // reach zero, and both would outlive the test.
    a->item_value = nullptr;

    Ptr<IItem3d> chain = item;
    // Ten levels past the limit, with counts of 1, so it is the depth that fails and not the
    // number of items. Three levels, as in the last line of the test, pass.
    for (int depth = 0; depth < kMaxItemDepth + 10; ++depth) chain = Ptr<IItem3d>(new Block3dUni(chain, 1, 1, 1));
    EXPECT_FALSE(DynamicCast<Block3dUni>(chain)->AfterRead());
    EXPECT_TRUE(Ptr<Block3dUni>(new Block3dUni(Uni(Uni(item, 1, 1, 2), 2, 1, 1), 1, 1, 1))->AfterRead());
}

TEST(UniformBlockTest, PackedSetCountsThroughTheBlock)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30);
    const Ptr<OneBoxPackedSet> set(new OneBoxPackedSet);
    set->SetElement(Place(Uni(item, 2, 2, 1), 0));
    ItemCountMap counts;
    // The multiplier reaches through the block to its item: 3 * 4 = 12.
    set->AddItemCounts(counts, 3);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.at(Ptr<IItem>(item)), 12u);
    // Counts are added to what the map already holds: 12 + 1 * 4 = 16.
    set->AddItemCounts(counts, 1);
    EXPECT_EQ(counts.at(Ptr<IItem>(item)), 16u);
    ItemCountList list;
    set->AddItemCounts(list, 3);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().second, 12u);

    BoxPosList out;
    EXPECT_EQ(set->CollectItems(out, 0), 1u);
    // The four items are appended behind the placed block from the call before, which makes five
    // entries.
    EXPECT_EQ(set->CollectItems(out, 2), 4u);
    EXPECT_EQ(out.size(), 5u);
}

TEST(UniformBlockTest, CreatorMakesTheBlocks)
{
    struct Case {
        const char* id;
        std::size_t fields;
    };
    // A cached block has as many stored fields as its plain form: the item and the counts for a
    // uniform block, two parts and two codes for the other.
    for (const Case& c : {Case{"Block3dUni", 2}, Case{"Block3dU", 2}, Case{"Block3dMulti", 4}, Case{"Block3dM", 4}}) {
        const Ptr<Root> made = CreateModelObject(c.id);
        ASSERT_TRUE(made) << c.id;
        EXPECT_EQ(made->ClassName(), c.id);
        EXPECT_EQ(Chain(dynamic_cast<IStorage&>(*made)).size(), c.fields) << c.id;
    }
    const Ptr<Block3dUni> uni = DynamicCast<Block3dUni>(CreateModelObject("Block3dUni"));
    ASSERT_TRUE(uni);
    EXPECT_FALSE(uni->GetItem());
    // A block from the creator starts with counts of 0, which AfterRead refuses until they are
    // set.
    for (UShort a = 0; a < 3; ++a) EXPECT_EQ(uni->GetAmount(a), 0u);
}

}  // namespace
