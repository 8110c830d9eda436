/*
 * Checks blocks made of two parts set one after the other along block axis 0, each part turned by
 * its own code. Multi builds the uncached block, which asks its parts on each call, so a test can
 * change a box after building and see the new answer; Cached builds the variant that keeps its
 * values. The tests go from sizes, mass and load limits through placing and tree queries to
 * cloning and reading. A block filled through its storage fields has to pass AfterRead before its
 * cached values count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "geo_fakes.h"
#include "engine/creator.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"

namespace {

using namespace geo_test;

Ptr<Block3dMulti> Multi(const Ptr<IItem3d>& a, UShort ca, const Ptr<IItem3d>& b, UShort cb)
{
    return Ptr<Block3dMulti>(new Block3dMulti(a, ca, b, cb));
}

Ptr<Block3dM> Cached(const Ptr<IItem3d>& a, UShort ca, const Ptr<IItem3d>& b, UShort cb)
{
    return Ptr<Block3dM>(new Block3dM(a, ca, b, cb));
}

// Keeps the order of the list, so comparing the result checks both where the parts stand and in
// which order they were added.
std::vector<Long> Xs(const BoxPosList& list)
{
    std::vector<Long> xs;
    for (const Ptr<IBoxPos>& b : list) xs.push_back(b->MinCoord(kAxisX));
    return xs;
}

TEST(TwoPartBlockTest, SizesNameAndFill)
{
    const Ptr<Item3dImpl> a = Box(10, 20, 30, 1.0, 1, "a"), b = Box(40, 5, 50, 1.0, 1, "b");
    const Ptr<Block3dMulti> block = Multi(a, 8, b, 8);
    // Lengths add up along axis 0, 10 + 40 = 50. Across it the larger part decides: max(20, 5) =
    // 20 and max(30, 50) = 50. Axis 3 does not exist and gives 0.
    EXPECT_EQ(block->GetSize(0), 50u);
    EXPECT_EQ(block->GetSize(1), 20u);
    EXPECT_EQ(block->GetSize(2), 50u);
    EXPECT_EQ(block->GetSize(3), 0u);
    // Code 0 lays part 1's height along block axis 0.
    const Ptr<Block3dMulti> turned = Multi(a, 0, b, 8);
    // Part 1 now brings its 30 to axis 0, so 30 + 40 = 70; the other axes are max(10, 5) = 10 and
    // max(20, 50) = 50.
    EXPECT_EQ(turned->GetSize(0), 70u);
    EXPECT_EQ(turned->GetSize(1), 10u);
    EXPECT_EQ(turned->GetSize(2), 50u);

    EXPECT_EQ(Multi(a, 8, b, 11)->GetName(), "(a<8-11>b)");
    EXPECT_EQ(block->GetMass(), 2.0);
    EXPECT_EQ(block->GetKind(), kBlockKind);
    // (6000 + 10000) of 50 x 20 x 50.
    EXPECT_DOUBLE_EQ(block->GetFill(), 16000.0 / 50000.0);
}

TEST(TwoPartBlockTest, DirectionRestrictions)
{
    struct Case {
        UShort r1, r2, block;
    };
    // A 3 leaves the decision to the other part, in either order. Equal values stay as they are,
    // and the differing 0 and 1 combine to 4.
    for (const Case& c : {Case{0, 1, 4}, Case{2, 3, 2}, Case{3, 2, 2}, Case{3, 3, 3}, Case{1, 1, 1}}) {
        const Ptr<Item3dImpl> a = Box(10, 10, 10), b = Box(10, 10, 10);
        a->dir_restrict_value[1] = c.r1;
        b->dir_restrict_value[1] = c.r2;
        EXPECT_EQ(Multi(a, 8, b, 8)->GetDirRestrict(1, nullptr), c.block) << c.r1 << "," << c.r2;
    }
    // Code 0 lays the part's length along block axis 1.
    const Ptr<Item3dImpl> a = Box(10, 10, 10), b = Box(10, 10, 10);
    a->dir_restrict_value[0] = 2;
    EXPECT_EQ(Multi(a, 0, b, 8)->GetDirRestrict(1, nullptr), 2);
    // The 2 has moved to block axis 1, so axis 0 is back at 3. An axis out of range gives 3 as
    // well.
    EXPECT_EQ(Multi(a, 0, b, 8)->GetDirRestrict(0, nullptr), 3);
    EXPECT_EQ(Multi(a, 0, b, 8)->GetDirRestrict(3, nullptr), 3);
}

TEST(TwoPartBlockTest, MassCentre)
{
    const Ptr<Item3dImpl> a = Box(10, 20, 30, 2.0), b = Box(10, 40, 30, 2.0);
    // Offsets are measured from the middle of the block. The parts' centres lie at -5 and +5, and
    // equal masses cancel out: (2 * -5 + 2 * 5) / 4 = 0.
    EXPECT_EQ(Multi(a, 8, b, 8)->GetMassCenter(), R3(0, 0, 0));
    // Without part 2's mass the centre lies in the middle of part 1.
    b->mass_value = 0.0;
    EXPECT_EQ(Multi(a, 8, b, 8)->GetMassCenter(), R3(-5, 0, 0));
    a->mass_value = 0.0;
    // With no mass at all there is nothing to weigh by, and the answer is the middle instead of a
    // division by zero.
    EXPECT_EQ(Multi(a, 8, b, 8)->GetMassCenter(), R3(0, 0, 0));

    // A part's own offset turns with its code: 8 keeps it, 9 (in the block's
    // frame +length, -width, -height) turns it over across axes 1 and 2.
    const Ptr<IItem3d> off(new OffCentre(10, 20, 30, R3(1, 2, 3)));
    // A weightless second part keeps the sum down to the offset part, whose middle lies at -5 on
    // axis 0.
    const Ptr<Item3dImpl> light = Box(10, 20, 30, 0.0);
    EXPECT_EQ(Multi(off, 8, light, 8)->GetMassCenter(), R3(-5 + 1, 2, 3));
    const R3 flipped = Multi(off, 9, light, 8)->GetMassCenter();
    EXPECT_DOUBLE_EQ(flipped[0], -5 + 1.0);
    EXPECT_DOUBLE_EQ(flipped[1], -2.0);
    EXPECT_DOUBLE_EQ(flipped[2], -3.0);
}

TEST(TwoPartBlockTest, QuantityColourAndBottomOnly)
{
    const Ptr<Item3dImpl> a = Box(10, 10, 10, 1.0, 5), b = Box(10, 10, 10, 1.0, 3);
    // The scarcer part limits the number of blocks: min(5, 3) = 3.
    EXPECT_EQ(Multi(a, 8, b, 8)->GetQuantity(), 3u);
    const Ptr<Item3dImpl> same = Box(10, 10, 10, 1.0, 7);
    // One object in both places is used up twice per block, so 7 items make 7 / 2 = 3 blocks.
    const Ptr<Block3dMulti> twice = Multi(same, 8, same, 8);
    EXPECT_EQ(twice->GetQuantity(), 3u);
    // Two blocks take 2 * 2 = 4 items from the shared part: 7 - 4 = 3 are left, enough for one
    // more block.
    twice->DecQuantity(2);
    EXPECT_EQ(same->GetQuantity(), 3u);
    EXPECT_EQ(twice->GetQuantity(), 1u);
    EXPECT_EQ(Cached(same, 8, same, 8)->GetQuantity(), 1u);
    // With no parts nothing limits the count, which stays at the largest 32-bit value.
    EXPECT_EQ(Ptr<Block3dMulti>(new Block3dMulti)->GetQuantity(), 4294967295u);

    a->SetColor(0xAAFF0110u);
    b->SetColor(0x00010310u);
    // Each colour byte is averaged by itself and the top byte is dropped: (FF + 01) / 2 = 80, (01
    // + 03) / 2 = 02, and 10 stays 10.
    EXPECT_EQ(Multi(a, 8, b, 8)->GetColor(), 0x800210u);
    a->SetColor(0x0000FF00u);
    b->SetColor(0x00000100u);
    // FF + 01 passes one byte before the halving. The sum must not spill into the neighbouring
    // colour, which stays 00.
    EXPECT_EQ(Multi(a, 8, b, 8)->GetColor(), 0x008000u);

    struct Case {
        ULong b1, b2, block;
    };
    // The smaller value wins, except that 0 means no limit and gives way to the other part's
    // value.
    for (const Case& c : {Case{2, 1, 1}, Case{2, 0, 2}, Case{0, 0, 0}, Case{1, 2, 1}}) {
        const Ptr<IItem3d> p1(new BottomOnly(10, 10, 10, c.b1)), p2(new BottomOnly(10, 10, 10, c.b2));
        EXPECT_EQ(Multi(p1, 8, p2, 8)->GetOnly4Bottom(nullptr), c.block) << c.b1 << "," << c.b2;
    }
}

TEST(TwoPartBlockTest, PressPerAreaThroughTheParts)
{
    // Part faces across block axis 0: 10 x 10 = 100; part 1 weighs 2 per area.
    const Ptr<Item3dImpl> p1 = Box(10, 10, 10, 200.0), p2 = Box(10, 10, 10, 300.0);
    const Ptr<Block3dMulti> block = Multi(p1, 8, p2, 8);
    SetPressPerArea(*p1, 0, 10.0);
    EXPECT_EQ(block->GetPressPerArea(0, nullptr), 10.0);  // part 2 bears anything
    SetPressPerArea(*p2, 0, 5.0);
    // A press on side 0 goes through part 1 into part 2, which also carries part 1: min(10, 5 -
    // 200 / 100) = 3.
    EXPECT_DOUBLE_EQ(block->GetPressPerArea(0, nullptr), 3.0);
    SetPressPerArea(*p1, 0, -1.0);
    // A limit of -1 means that the part bears anything, so part 1 drops out and part 2's 5 - 2 = 3
    // remains.
    EXPECT_DOUBLE_EQ(block->GetPressPerArea(0, nullptr), 3.0);
    // May come out negative: part 1 weighs more per area than part 2 bears.
    SetPressPerArea(*p2, 0, 0.5);
    EXPECT_DOUBLE_EQ(block->GetPressPerArea(0, nullptr), -1.5);

    // Side 1 is carried by part 2 and, through it, by part 1.
    SetPressPerArea(*p1, 1, 8.0);
    SetPressPerArea(*p2, 1, 4.0);
    // Here the roles swap. Part 2 bears 4 itself, part 1 has 8 - 300 / 100 = 5 left, and the
    // smaller is 4. With 6 in place of 8, part 1 has 3 left and decides.
    EXPECT_DOUBLE_EQ(block->GetPressPerArea(1, nullptr), 4.0);
    SetPressPerArea(*p1, 1, 6.0);
    EXPECT_DOUBLE_EQ(block->GetPressPerArea(1, nullptr), 3.0);

    // Across axes 1 and 2 the tighter part decides.
    SetPressPerArea(*p1, 5, 7.0);
    EXPECT_EQ(block->GetPressPerArea(5, nullptr), 7.0);
    SetPressPerArea(*p2, 5, 2.0);
    EXPECT_EQ(block->GetPressPerArea(5, nullptr), 2.0);
    // There are six sides, 0 to 5; a side beyond them reports no limit.
    EXPECT_EQ(block->GetPressPerArea(9, nullptr), -1.0);
    // The press is the face area times the press per area.
    EXPECT_DOUBLE_EQ(block->GetPress(5, nullptr), 20.0 * 10 * 2.0);
}

TEST(TwoPartBlockTest, BottomFaces)
{
    const Ptr<Item3dImpl> p1 = Box(10, 10, 10, 1.0), p2 = Box(10, 10, 10, 300.0);
    EXPECT_TRUE(Multi(p1, 8, p2, 8)->IsBottomAllowed(0, nullptr));
    // Part 1's face under part 2 bears less per area than part 2 weighs (3).
    SetPressPerArea(*p1, 1, 2.0);
    EXPECT_FALSE(Multi(p1, 8, p2, 8)->IsBottomAllowed(0, nullptr));
    // A limit equal to the weight is enough: 300 / 100 = 3 against 3.
    SetPressPerArea(*p1, 1, 3.0);
    EXPECT_TRUE(Multi(p1, 8, p2, 8)->IsBottomAllowed(0, nullptr));
    // Part 2 may not rest on part 1 with its low face.
    p2->bottom_value = 0xFF & ~1u;
    EXPECT_FALSE(Multi(p1, 8, p2, 8)->IsBottomAllowed(0, nullptr));
    EXPECT_TRUE(Multi(p1, 8, p2, 8)->IsBottomAllowed(2, nullptr));
    p2->bottom_value = 0xFF & ~4u;
    EXPECT_FALSE(Multi(p1, 8, p2, 8)->IsBottomAllowed(2, nullptr));
    EXPECT_TRUE(Multi(p1, 8, p2, 8)->IsBottomAllowed(1, nullptr));

    // A part only for the bottom may not lie on top.
    const Ptr<IItem3d> floor(new BottomOnly(10, 10, 10, 2));
    // Side 0 down puts part 1 below and the bottom part on top. With side 1 down it is the lower
    // one, and with side 3 down both parts stand on the floor. Side 6 does not exist.
    EXPECT_FALSE(Multi(p1, 8, floor, 8)->IsBottomAllowed(0, nullptr));
    EXPECT_TRUE(Multi(p1, 8, floor, 8)->IsBottomAllowed(1, nullptr));
    EXPECT_TRUE(Multi(p1, 8, floor, 8)->IsBottomAllowed(3, nullptr));
    EXPECT_FALSE(Multi(p1, 8, floor, 8)->IsBottomAllowed(6, nullptr));
}

TEST(TwoPartBlockTest, PartPositions)
{
    const Ptr<Item3dImpl> a = Box(10, 20, 30), b = Box(40, 20, 30), c = Box(5, 20, 30);
    const Ptr<Block3dM> block = Cached(a, 8, b, 8);

    BoxPosList at0;
    EXPECT_EQ(block->PartPositions(at0, Place(block, 0, P3(100, 0, 0)), 0), 2u);
    ASSERT_EQ(at0.size(), 2u);
    EXPECT_TRUE(at0.front()->GetItem() == a);
    EXPECT_TRUE(at0.back()->GetItem() == b);
    // Part 2 starts where part 1 ends: 100 + 10 = 110.
    EXPECT_EQ(Xs(at0), (std::vector<Long>{100, 110}));
    EXPECT_EQ(at0.front()->GetCrank3d(), 0);

    // Block axis 0 against x: part 2 stands at the corner.
    BoxPosList at1;
    EXPECT_EQ(block->PartPositions(at1, Place(block, 1, P3(100, 0, 0)), 0), 2u);
    EXPECT_TRUE(at1.front()->GetItem() == b);
    // Part 2 is 40 long, so part 1 follows at 100 + 40 = 140. The list starts with the part at the
    // corner, not with part 1.
    EXPECT_EQ(Xs(at1), (std::vector<Long>{100, 140}));
    EXPECT_EQ(at1.back()->GetCrank3d(), 1);

    // Block axis 0 upright (code 8 lays it along z): the parts stack.
    BoxPosList up;
    block->PartPositions(up, Place(block, 8, P3(0, 0, 7)), 0);
    // Part 1's length of 10 now points up, so part 2 rests at 7 + 10 = 17.
    EXPECT_EQ(up.back()->CornerXYZ(0), P3(0, 0, 17));

    // A nested two-part block goes on into its parts at every other level.
    const Ptr<Block3dMulti> outer = Multi(Multi(a, 8, b, 8), 8, c, 8);
    const Ptr<BoxPos3dImpl> pos = Place(outer, 0, P3(100, 0, 0));
    BoxPosList parts, elements;
    // Level 0 stops at the two direct parts, the inner block and c. Level 2 opens the inner block,
    // and c follows at 100 + 10 + 40 = 150.
    EXPECT_EQ(outer->PartPositions(parts, pos, 0), 2u);
    EXPECT_EQ(outer->PartPositions(elements, pos, 2), 3u);
    EXPECT_EQ(Xs(elements), (std::vector<Long>{100, 110, 150}));
    EXPECT_TRUE(elements.back()->GetItem() == c);
    BoxPosList none;
    // A level past the last one and a code that is no orientation both place nothing and leave the
    // list as it was.
    EXPECT_EQ(outer->PartPositions(none, pos, 6), 0u);
    EXPECT_EQ(outer->PartPositions(none, Place(outer, 24), 0), 0u);
    EXPECT_TRUE(none.empty());

    // An inner uniform block reads the level by its own rules.
    const Ptr<Block3dMulti> mixed = Multi(Ptr<IItem3d>(new Block3dU(c, 2, 1, 1)), 8, a, 8);
    BoxPosList lowest, all;
    // At level 1 the uniform block answers with itself, so it counts once beside a. Level 2 splits
    // it into its items at 0 and 5, with a at 10.
    EXPECT_EQ(mixed->PartPositions(lowest, Place(mixed, 0), 1), 2u);
    EXPECT_EQ(mixed->PartPositions(all, Place(mixed, 0), 2), 3u);
    EXPECT_EQ(Xs(all), (std::vector<Long>{0, 5, 10}));
}

TEST(TwoPartBlockTest, TreeQueries)
{
    const Ptr<Item3dImpl> a = Box(300, 310, 320), b = Box(250, 260, 270), c = Box(400, 410, 420);
    const Ptr<Block3dMulti> same = Multi(a, 8, a, 8);
    const Ptr<ItemList> base(new ItemList);
    // Base items are collected once per object, while the list of parts has an entry for each of
    // the two places.
    EXPECT_EQ(same->CollectBaseItems(base), 1u);
    EXPECT_EQ(base->Size(), 1u);
    EXPECT_EQ(same->GetParts()->Size(), 2u);
    EXPECT_EQ(same->CollectBaseItems(Ptr<ItemList>()), 0u);

    const Ptr<Block3dMulti> bc = Multi(b, 8, c, 8);
    const Ptr<Block3dMulti> abc = Multi(a, 8, bc, 8);
    const Ptr<ItemList> nested = abc->NestedItems();
    // The inner block counts as nested along with the boxes: a, bc, b and c.
    EXPECT_EQ(nested->Size(), 4u);
    for (const Ptr<IItem>& x : {Ptr<IItem>(a), Ptr<IItem>(b), Ptr<IItem>(c), Ptr<IItem>(bc)})
        EXPECT_EQ(std::count(nested->begin(), nested->end(), x), 1);
    // Counting goes by place through the whole tree: b stands once on its own and once inside bc.
    EXPECT_EQ(Multi(b, 8, bc, 8)->CountOf(Ptr<IItem>(b)), 2u);
    EXPECT_EQ(abc->CountOf(Ptr<IItem>(bc)), 1u);
    EXPECT_EQ(abc->BaseItemCount(), 3u);
    EXPECT_EQ(abc->GetUnitCount(), 3u);
    EXPECT_EQ(abc->GetLeafCount(), 3u);
    EXPECT_EQ(abc->GetPartCount(), 3u);
    EXPECT_EQ(abc->GetMinMaxSide(), 250u);
    // Parts are counted by distinct item here, so b and c make 2 although three boxes are placed.
    EXPECT_EQ(Multi(b, 8, bc, 8)->GetPartCount(), 2u);

    ItemCountList list;
    Multi(b, 8, bc, 8)->AddPartsToList(list, 3);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list.front().first == b);
    // The multiplier applies to each place: b stands twice, 2 * 3 = 6, and c once, 1 * 3 = 3. Both
    // places of b share one entry.
    EXPECT_EQ(list.front().second, 6u);
    EXPECT_EQ(list.back().second, 3u);

    // The same items in the same numbers and a matching shape.
    EXPECT_TRUE(abc->IsEquivalent(Ptr<IItem>(Multi(a, 8, Multi(b, 8, c, 8), 8)), nullptr));
    EXPECT_FALSE(abc->IsEquivalent(Ptr<IItem>(Multi(a, 8, Multi(b, 8, b, 8), 8)), nullptr));
    // The items are the same, but code 0 puts a's 320 along axis 0 instead of 300, so the block is
    // 970 long and not 950.
    EXPECT_FALSE(abc->IsEquivalent(Ptr<IItem>(Multi(a, 0, Multi(b, 8, c, 8), 8)), nullptr));
}

TEST(TwoPartBlockTest, CachedBlockAnswersAsTheUncached)
{
    const Ptr<Item3dImpl> a = Box(10, 20, 30, 1.5, 4, "a"), b = Box(40, 20, 30, 2.5, 9, "b");
    const Ptr<Block3dU> ub(new Block3dU(b, 1, 2, 1));
    const Ptr<Block3dMulti> plain = Multi(a, 8, ub, 11);
    const Ptr<Block3dM> cached = Cached(a, 8, ub, 11);
    for (const IBlock3d* x : {static_cast<const IBlock3d*>(plain.get()), static_cast<const IBlock3d*>(cached.get())}) {
        SCOPED_TRACE(x->ClassName());
        // The qualified call computes the size from the parts without virtual dispatch, which
        // gives both blocks the same reference. Axis 3 covers the out-of-range answer.
        for (UShort axis = 0; axis < 4; ++axis) EXPECT_EQ(x->GetSize(axis), plain->Block3dMulti::GetSize(axis));
        EXPECT_EQ(x->GetSize(0), 10u + 40u);
        EXPECT_EQ(x->GetMass(), 1.5 + 5.0);
        // The uniform part needs two b each, so 9 / 2 = 4 of them can be made, matching the 4 of
        // a.
        EXPECT_EQ(x->GetQuantity(), 4u);
        EXPECT_EQ(x->GetUnitCount(), 3u);
        EXPECT_EQ(x->GetPartCount(), 2u);
        EXPECT_EQ(x->GetMinMaxSide(), 10u);
        EXPECT_EQ(x->GetName(), "(a<8-11>b[1:2:1])");
        EXPECT_EQ(x->GetMassCenter(), plain->GetMassCenter());
        const ItemCountMap counts = IItem::GetElementCounts(*x);
        ASSERT_EQ(counts.size(), 2u);
        EXPECT_EQ(counts.at(Ptr<IItem>(b)), 2u);
    }
    EXPECT_EQ(cached->ClassName(), "Block3dM");
    // The chain holds the parts and codes but none of the cached values, so a block that was read
    // has to work those out again.
    EXPECT_EQ(Chain(*cached), (std::vector<std::string>{"item_value1:11", "crank_value1:5", "item_value2:11",
                                                        "crank_value2:5"}));
}

TEST(TwoPartBlockTest, CloneKeepsOnePartObjectShared)
{
    const Ptr<Item3dImpl> a = Box(10, 20, 30, 1.0, 6);
    const Ptr<Block3dM> twice = Cached(a, 8, a, 11);
    const Ptr<Block3dM> copy = CopyAs<Block3dM>(twice);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ClassName(), "Block3dM");
    EXPECT_TRUE(copy->GetItem1() == copy->GetItem2());
    EXPECT_FALSE(copy->GetItem1() == a);
    EXPECT_EQ(copy->GetCrank2(), 11);
    // Six shared items make 6 / 2 = 3 blocks. Had the clone split the part into two objects, each
    // would offer 6 and the answer would be wrong.
    EXPECT_EQ(copy->GetQuantity(), 3u);
    // Filled: sizes stay cached after the copied part changes.
    DynamicCast<Item3dImpl>(copy->GetItem1())->size_value[0] = 1;
    // Asking the parts now would give 1 + 1 = 2; the 20 can come only from the cache.
    EXPECT_EQ(copy->GetSize(0), 20u);
    ASSERT_TRUE(copy->KeptBaseItems());
    EXPECT_EQ(copy->KeptBaseItems()->Size(), 1u);

    const Ptr<Root> plain(Multi(a, 8, a, 8)->Clone(nullptr, nullptr));
    const Ptr<Block3dMulti> plainCopy = DynamicCast<Block3dMulti>(plain);
    ASSERT_TRUE(plainCopy);
    EXPECT_EQ(plain->ClassName(), "Block3dMulti");
    EXPECT_TRUE(plainCopy->GetItem1() == plainCopy->GetItem2());

    // Into an existing block: parts and codes change, its count stays.
    const Ptr<Block3dM> into(new Block3dM);
    // Cloning into a given block returns that block and makes no new one.
    EXPECT_EQ(twice->Clone(nullptr, into.get()), static_cast<Root*>(into.get()));
    EXPECT_EQ(into->RefCount(), 1);
    EXPECT_EQ(into->GetSize(0), 20u);
    EXPECT_EQ(into->GetCrank2(), 11);
}

TEST(TwoPartBlockTest, ReadBlocksAreChecked)
{
    const Ptr<Block3dM> read = DynamicCast<Block3dM>(CreateModelObject("Block3dM"));
    ASSERT_TRUE(read);
    // A freshly made block has code 24 for both parts, which is no orientation, so it cannot pass
    // AfterRead before its fields are set.
    EXPECT_EQ(read->GetCrank1(), 24);
    EXPECT_EQ(read->GetCrank2(), 24);
    EXPECT_FALSE(read->GetItem1());
    EXPECT_EQ(read->KeptBaseItems(), nullptr);
    EXPECT_FALSE(read->AfterRead());
    EXPECT_EQ(read->GetSize(0), 0u);
    EXPECT_FALSE(read->IsBottomAllowed(0, nullptr));

    const Ptr<Item3dImpl> a = Box(10, 20, 30);
    // The fields are set through their descriptors, as a reader would do it, in chain order: part
    // 1, its code, part 2, its code.
    Ptr<StorageData> part1 = read->GetStorageData();
    Ptr<StorageData> code1 = part1->Next();
    Ptr<StorageData> part2 = code1->Next();
    Ptr<StorageData> code2 = part2->Next();
    EXPECT_TRUE(part1->SetRootRef(Ptr<Root>(a)));
    EXPECT_TRUE(code1->SetUShort(8));
    EXPECT_FALSE(read->AfterRead());  // no part 2
    // Each of these would make the block a part of itself: directly, through another two-part
    // block, and two levels down through a uniform one.
    EXPECT_FALSE(part2->SetRootRef(Ptr<Root>(read)));
    EXPECT_FALSE(part2->SetRootRef(Ptr<Root>(Multi(a, 8, read, 8))));
    EXPECT_FALSE(part2->SetRootRef(Ptr<Root>(new Block3dU(Multi(read, 8, a, 8), 1, 1, 1))));
    // The same box may fill both places, since repeating a part makes no cycle. The length becomes
    // 10 + 10 = 20.
    EXPECT_TRUE(part2->SetRootRef(Ptr<Root>(a)));
    EXPECT_TRUE(code2->SetUShort(8));
    ASSERT_TRUE(read->AfterRead());
    EXPECT_EQ(read->GetSize(0), 20u);
    EXPECT_EQ(read->GetUnitCount(), 2u);
    read->Clear();
    EXPECT_FALSE(read->GetItem1());
    EXPECT_FALSE(read->GetItem2());
}

}  // namespace
