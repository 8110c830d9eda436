/*
 * Tests packed sets, the groups of placed boxes that report bounds, mass centre, volume and item
 * counts, and the lists that hold boxes and sets. A set of one box is checked filled, empty, read
 * from storage and cloned. The defaults for larger sets run on ManyBoxSet, which adds no logic of
 * its own, so the sums come from the interface and the free functions. The last tests cover how
 * lists hold null entries and empty sets and how they drop them. Items are shared by pointer, and
 * the counts are keyed by that identity, so the tests reuse one item where boxes should be counted
 * together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geo_fakes.h"
#include "placement/block_uni.h"

namespace {

using namespace geo_test;

// A count list of the entries, in order.
ItemCountList Counts(std::initializer_list<ItemCountList::Entry> entries)
{
    ItemCountList list;
    // Pushed as given rather than merged through ItemCountList::Add, so the expected list holds
    // exactly the entries and the order that the test wrote.
    for (const ItemCountList::Entry& e : entries) list.push_back(e);
    return list;
}

Ptr<OneBoxPackedSet> OneBox(const Ptr<IBoxPos3d>& box)
{
    Ptr<OneBoxPackedSet> set(new OneBoxPackedSet);
    set->SetElement(box);
    return set;
}

TEST(PackedSetTest, OneBoxSetAnswersFromItsBox)
{
    const Ptr<Item3dImpl> item = Box(1200, 800, 1000, 50.0);
    const Ptr<BoxPos3dImpl> box = Place(item, 0, P3(100, 200, 0));
    const Ptr<OneBoxPackedSet> set = OneBox(box);
    // The upper corner is position plus size for each axis: 100 + 1200, 200 + 800 and 0 + 1000.
    EXPECT_EQ(set->Describe(), "set: size=1, pos=[100,200,0]-[1300,1000,1000]");
    EXPECT_EQ(set->Size(), 1u);
    // The index is ignored by a set of one box: 7 still gives that box, so a caller can't use At
    // to find the end.
    EXPECT_TRUE(set->At(7) == box);
    EXPECT_TRUE(set->Front() == box);
    EXPECT_TRUE(set->Back() == box);

    std::vector<Ptr<IBoxPos3d>> seen;
    for (tIter<Ptr<IBoxPos3d>> it = set->Begin(); it != set->End(); ++it) seen.push_back(*it);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0] == box);

    const R3 c = set->MassCenter(), own = box->MassCenter();
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(c[a], own[a], 1e-9);
    // The box refers to this same item, so the set sees the new mass at once. With no mass to
    // divide by, the centre falls back to the zero point instead of becoming NaN.
    item->mass_value = 0.0;
    EXPECT_EQ(set->MassCenter(), R3());

    BoxPosList out;
    EXPECT_EQ(set->CollectItems(out, 0), 1u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out.front() == box);

    ItemCountMap counts;
    // The second argument multiplies the counts, so one box with factor 3 counts 3. In the list
    // the two calls must merge into a single entry of 2 + 1 = 3.
    set->AddItemCounts(counts, 3);
    ItemCountList list;
    set->AddItemCounts(list, 2);
    set->AddItemCounts(list, 1);
    EXPECT_EQ(counts.at(Ptr<IItem>(item)), 3u);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().second, 3u);
}

TEST(PackedSetTest, OneBoxSetWithoutItsBoxIsEmpty)
{
    // Without a box every query still has to answer: the iterators meet at once, the bounds are
    // zero and nothing is collected or counted, so callers need no check beforehand.
    const Ptr<OneBoxPackedSet> set(new OneBoxPackedSet);
    EXPECT_EQ(set->Size(), 0u);
    EXPECT_TRUE(set->Begin() == set->End());
    EXPECT_FALSE(set->Front());
    for (UShort a = 0; a < 3; ++a) {
        EXPECT_EQ(set->MinCoord(a), 0);
        EXPECT_EQ(set->MaxCoord(a), 0);
    }
    EXPECT_EQ(set->Describe(), "set: size=0, pos=[0,0,0]-[0,0,0]");
    EXPECT_EQ(set->MassCenter(), R3());
    BoxPosList out;
    EXPECT_EQ(set->CollectItems(out, 2), 0u);
    ItemCountMap counts;
    set->AddItemCounts(counts, 1);
    EXPECT_TRUE(counts.empty());

    // A document may say so: an empty reference is read as no box.
    const Ptr<OneBoxPackedSet> read(new OneBoxPackedSet);
    // Changes go through the stored field, as a reader makes them, so the type check of the
    // reference is tested along with the set.
    Ptr<StorageData> element = read->GetStorageData();
    EXPECT_EQ(Chain(*read), (std::vector<std::string>{"element:11"}));
    EXPECT_TRUE(element->SetRootRef(Ptr<Root>(Place(Box(1, 1, 1), 0))));
    EXPECT_EQ(read->Size(), 1u);
    // An item is not a placed box, so the reference is refused. The null on the next line is
    // accepted and takes the box out again.
    EXPECT_FALSE(element->SetRootRef(Ptr<Root>(Box(1, 1, 1))));
    EXPECT_TRUE(element->SetRootRef(Ptr<Root>()));
    EXPECT_EQ(read->Size(), 0u);
    EXPECT_FALSE(read->Back());
}

TEST(PackedSetTest, CloneKeepsSharedBoxesShared)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30);
    const Ptr<BoxPos3dImpl> box = Place(item, 8, P3(1, 2, 3));
    const Ptr<OneBoxPackedSet> a = OneBox(box), b = OneBox(box);

    // Without a map of the caller's the copy is still deep: both the placed box and its item are
    // new objects, while position and orientation code carry over.
    const Ptr<OneBoxPackedSet> fresh = CopyAs<OneBoxPackedSet>(a);
    ASSERT_TRUE(fresh && fresh->GetElement());
    EXPECT_FALSE(fresh->GetElement() == box);
    EXPECT_FALSE(fresh->GetElement()->GetItem() == item);
    EXPECT_EQ(fresh->GetElement()->GetPos(), P3(1, 2, 3));
    EXPECT_EQ(fresh->GetElement()->GetCrank(), 8);

    // One map across both calls remembers what has been cloned, so the box shared by a and b
    // becomes one new box shared by their copies. Separate maps would split it in two.
    CopyMap map;
    const Ptr<OneBoxPackedSet> ca = CopyAs<OneBoxPackedSet>(a, &map), cb = CopyAs<OneBoxPackedSet>(b, &map);
    ASSERT_TRUE(ca && cb);
    EXPECT_TRUE(ca->GetElement() == cb->GetElement());
    // So does a box cloned on its own with the same map.
    EXPECT_TRUE(CopyAs<IBoxPos3d>(box, &map) == ca->GetElement());

    const Ptr<OneBoxPackedSet> empty(new OneBoxPackedSet);
    const Ptr<OneBoxPackedSet> into = OneBox(box);
    // Cloning into a target overwrites it: the empty source clears the box that the target held.
    // The target itself is returned without an extra reference, so into stays its sole owner.
    EXPECT_EQ(empty->Clone(nullptr, into.get()), static_cast<Root*>(into.get()));
    EXPECT_EQ(into->Size(), 0u);
    EXPECT_EQ(into->RefCount(), 1);
}

TEST(PackedSetTest, DefaultsOverSeveralBoxes)
{
    const Ptr<ManyBoxSet> set(new ManyBoxSet);
    const Ptr<Item3dImpl> heavy = Box(10, 10, 10, 3.0), light = Box(10, 10, 10, 1.0);
    // The boxes are 10 wide, so their centres lie 5 beyond their positions: x at 5, 45 and 5, y at
    // 5, 5 and 15. The same heavy item is placed twice on purpose, for the count below.
    set->PushBack(Place(heavy, 0, P3(0, 0, 0)));
    set->PushBack(Place(light, 0, P3(40, 0, 0)));
    set->PushBack(Place(heavy, 0, P3(0, 10, 0)));
    // Weighted: x = (3*5 + 1*45 + 3*5) / 7, y = (3*5 + 1*5 + 3*15) / 7.
    const R3 c = set->MassCenter();
    EXPECT_NEAR(c[0], 75.0 / 7, 1e-12);
    EXPECT_NEAR(c[1], 65.0 / 7, 1e-12);
    EXPECT_NEAR(c[2], 5.0, 1e-12);

    BoxPosList out;
    EXPECT_EQ(set->CollectItems(out, 0), 3u);
    ItemCountList counts;
    // The heavy item stands in two boxes, giving 2 x 2 = 4 in one entry, and the light one gives
    // 2. The list keeps the order in which items were first met, so heavy leads.
    set->AddItemCounts(counts, 2);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_TRUE(counts.front().first == heavy);
    EXPECT_EQ(counts.front().second, 4u);
    EXPECT_EQ(counts.back().second, 2u);
}

TEST(PackedSetTest, MassCenterWeighsTheBoxesByMass)
{
    // The centre leans to the heavier box: (0 x 10 + 4 x 30) / 40 = 3, and with the masses swapped
    // 4 x 10 / 40 = 1. Two boxes without mass give the zero point.
    struct Case {
        double m1, m2;
        R3 centre;
    };
    // 2 × 2 × 2 boxes centred at (0, 0, 0) and (4, 0, 0).
    for (const Case& c : {Case{10.0, 30.0, R3(3, 0, 0)}, Case{30.0, 10.0, R3(1, 0, 0)}, Case{0.0, 0.0, R3()}}) {
        const Ptr<ManyBoxSet> set(new ManyBoxSet);
        set->PushBack(Place(Box(2, 2, 2, c.m1), 0, P3(-1, -1, -1)));
        set->PushBack(Place(Box(2, 2, 2, c.m2), 0, P3(3, -1, -1)));
        EXPECT_EQ(set->MassCenter(), c.centre) << c.m1 << "," << c.m2;
    }
}

TEST(PackedSetTest, SumsCountsAndPartsOverTheBoxes)
{
    const Ptr<Item3dImpl> plain = Box(5, 5, 5, 3.0), base = Box(10, 20, 30, 2.0);
    const Ptr<Block3dUni> block(new Block3dUni(base, 1, 2, 3));
    const Ptr<ManyBoxSet> set(new ManyBoxSet);
    set->PushBack(Place(block, 0));
    set->PushBack(Place(plain, 0, P3(100, 0, 0)));
    // The block holds 1 x 2 x 3 = 6 base boxes, and the plain one makes 7. The volume is 6 x 6000
    // + 125 = 36125 and the mass 6 x 2 + 3 = 15.
    EXPECT_EQ(CountPackedSetItems(*set), 7u);
    EXPECT_EQ(GetPackedSetVolume(*set), 36125.0);
    EXPECT_EQ(GetPackedSetMass(*set), 15.0);

    const ItemCountMap parts = CollectPackedSetParts(*set);
    EXPECT_EQ(parts, (ItemCountMap{{base, 6}, {plain, 1}}));
    ItemCountList list = CollectPackedSetParts<ItemCountList>(*set);
    EXPECT_EQ(list, Counts({{base, 6}, {plain, 1}}));
    // The helpers add to what the container already holds and don't reset it: starting from 6 and
    // 1, a factor of 2 gives 6 + 12 = 18 and 1 + 2 = 3.
    ItemCountMap twice = parts;
    AddPackedSetPartsToMap(*set, twice, 2);
    EXPECT_EQ(twice, (ItemCountMap{{base, 18}, {plain, 3}}));
    AddPackedSetPartsToList(*set, list, 2);
    EXPECT_EQ(list, Counts({{base, 18}, {plain, 3}}));

    // A box without an item is one item of nothing; a null entry is none.
    set->PushBack(Ptr<IBoxPos3d>(new BoxPos3dImpl));
    set->PushBack(nullptr);
    // Size counts the null entry, the item count does not: 4 entries, but 7 + 1 = 8 items. Volume,
    // mass and parts stay as they were, so neither new entry may be dereferenced for its item.
    EXPECT_EQ(set->Size(), 4u);
    EXPECT_EQ(CountPackedSetItems(*set), 8u);
    EXPECT_EQ(GetPackedSetVolume(*set), 36125.0);
    EXPECT_EQ(GetPackedSetMass(*set), 15.0);
    EXPECT_EQ(CollectPackedSetParts(*set), parts);
}

TEST(PackedSetTest, ItemCountsAreUnitsTimesTheFactor)
{
    const Ptr<Item3dImpl> item = Box(10, 10, 10), base = Box(1, 2, 3);
    const Ptr<ManyBoxSet> set(new ManyBoxSet);
    set->PushBack(Place(item, 0));
    set->PushBack(Place(item, 0, P3(10, 0, 0)));
    // A block is counted as units of its base item, not as one block: 2 x 1 x 3 = 6 units times
    // the factor 3 gives 18. The plain item gives 2 boxes x 3 = 6.
    set->PushBack(Place(Ptr<IItem3d>(new Block3dUni(base, 2, 1, 3)), 0, P3(20, 0, 0)));
    ItemCountMap map;
    set->AddItemCounts(map, 3);
    EXPECT_EQ(map, (ItemCountMap{{item, 6}, {base, 18}}));
    ItemCountList list;
    set->AddItemCounts(list, 3);
    EXPECT_EQ(list, Counts({{item, 6}, {base, 18}}));
}

// Keyed by creation: the later item comes last though its box comes first.
TEST(PackedSetTest, ItemCountsMapFollowsCreation)
{
    const Ptr<Item3dImpl> early = Box(10, 10, 10), late = Box(1, 2, 3);
    const Ptr<ManyBoxSet> set(new ManyBoxSet);
    EXPECT_TRUE(GetPackedSetItemCounts(*set).empty());
    // The block of the later item goes in first, so a map ordered by insertion would begin with
    // late and fail the check on its first key.
    set->PushBack(Place(Ptr<IItem3d>(new Block3dUni(late, 2, 1, 1)), 0));
    set->PushBack(Place(early, 0, P3(20, 0, 0)));
    const ItemCountMap map = GetPackedSetItemCounts(*set);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->first, Ptr<IItem>(early.get()));
    EXPECT_EQ(map, (ItemCountMap{{early, 1}, {late, 2}}));
}

TEST(PackedSetTest, BoxesInsideInclusiveBounds)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30);
    // With code 0 the box reaches from (5, 6, 7) to (15, 26, 37), and touching a bound counts as
    // inside. Each failing row with code 0 moves one bound inwards by 1, so each of the six
    // comparisons is needed. With code 8 the box spans 20, 30 and 10 and ends at (25, 36, 17).
    struct Case {
        UShort crank;
        P3 lower, upper;
        bool inside;
    };
    // At (5, 6, 7); code 8 stands the length along z, the width along x.
    const Case cases[] = {
        {0, P3(5, 6, 7), P3(15, 26, 37), true},   {0, P3(6, 6, 7), P3(15, 26, 37), false},
        {0, P3(5, 7, 7), P3(15, 26, 37), false},  {0, P3(5, 6, 8), P3(15, 26, 37), false},
        {0, P3(5, 6, 7), P3(14, 26, 37), false},  {0, P3(5, 6, 7), P3(15, 25, 37), false},
        {0, P3(5, 6, 7), P3(15, 26, 36), false},  {0, P3(-100, -100, -100), P3(100, 100, 100), true},
        {8, P3(5, 6, 7), P3(25, 36, 17), true},   {8, P3(5, 6, 7), P3(15, 26, 37), false},
    };
    for (const Case& c : cases) {
        const Ptr<ManyBoxSet> set(new ManyBoxSet);
        // A unit box at the lower corner lies within the bounds in each row, so the second box
        // decides. A check that stopped after the first box would pass the rows that must fail.
        set->PushBack(Place(Box(1, 1, 1), 0, c.lower));
        set->PushBack(Place(item, c.crank, P3(5, 6, 7)));
        EXPECT_EQ(CheckPackedSetBoxes(*set, c.lower, c.upper), c.inside) << c.crank << ": " << c.lower[0] << ","
                                                                          << c.lower[1] << "," << c.lower[2];
    }
    // With no box to break them, even bounds whose lower corner lies above the upper one are met.
    EXPECT_TRUE(CheckPackedSetBoxes(*Ptr<ManyBoxSet>(new ManyBoxSet), P3(1, 1, 1), P3(0, 0, 0)));
}

TEST(GeometryListTest, BoxListKeepsForeignBoxesAsNulls)
{
    const Ptr<BoxPos3dList> list(new BoxPos3dList);
    const Ptr<BoxPos3dImpl> a = Place(Box(1, 1, 1), 0), b = Place(Box(2, 2, 2), 0);

    // A placed box of another class.
    class Foreign : public IBoxPos3d {
    public:
        P3 GetPos() const override { return P3(); }
        void SetPos(const P3&) override {}
        void SetCoord(const UShort&, const Long&) override {}
        UShort GetCrank() const override { return 0; }
        void SetCrank(const UShort&) override {}
        Ptr<IItem> GetItem() const override { return nullptr; }
        void SetItem(const Ptr<IItem>&) override {}
        BoxPosList BlockPartPositions() const override { return {}; }
        BoxPosList ElementaryPositions() const override { return {}; }
    };
    list->PushBack(a);
    // The foreign box meets the interface but is not kept: its place in the list stays as a null
    // entry. So the size is 3 while Back is empty, and a caller must expect nulls among the
    // entries.
    list->PushBack(Ptr<IBoxPos3d>(new Foreign));
    list->PushFront(b);
    EXPECT_EQ(list->Size(), 3u);
    EXPECT_TRUE(list->Front() == b);
    EXPECT_FALSE(list->Back());
    // Returns how many entries were removed, here the one null, and leaves the others in their
    // order.
    EXPECT_EQ(list->RemoveEmpty(), 1u);
    std::vector<Ptr<IBoxPos3d>> order;
    for (tIter<Ptr<IBoxPos3d>> it = list->Begin(); !it.AtEnd(); ++it) order.push_back(*it);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_TRUE(order[0] == b);
    EXPECT_TRUE(order[1] == a);

    // Growing from 2 to 4 fills up with null entries, which gives SkipEmpty something to remove at
    // the tail.
    list->Resize(4);
    EXPECT_EQ(list->Size(), 4u);
    EXPECT_FALSE(list->Back());
    // Starting at the end there is no entry to step to, yet the nulls before it are pruned too:
    // the size falls back to 2 and the result is the end.
    const tIter<Ptr<IBoxPos3d>> kept = list->SkipEmpty(list->End());
    EXPECT_TRUE(kept == list->End());
    EXPECT_EQ(list->Size(), 2u);

    CopyMap map;
    // The copy holds new boxes, not references to the old ones. The size of 2 read from its front
    // shows that the item of b was carried over and the order kept.
    const Ptr<BoxPos3dList> copy = CopyAs<BoxPos3dList>(list, &map);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->Size(), 2u);
    EXPECT_FALSE(copy->Front() == b);
    EXPECT_EQ(copy->Front()->GetItem()->GetSize(0), 2u);
    list->Resize(0);
    EXPECT_EQ(list->Size(), 0u);
}

TEST(GeometryListTest, RemoveEmptySetsKeepsOnlySetsWithBoxes)
{
    const Ptr<PackedSetPtrList> list(new PackedSetPtrList);
    const Ptr<ManyBoxSet> two(new ManyBoxSet);
    two->PushBack(Place(Box(1, 1, 1), 0));
    two->PushBack(Place(Box(1, 1, 1), 0));
    // An empty set, a filled one and a null: the two to be dropped stand on either side of the one
    // to keep, so pruning must go on past the first set with boxes.
    list->PushBack(Ptr<IPackedSet>(new OneBoxPackedSet));
    list->PushBack(two);
    list->PushBack(nullptr);

    // The iterator passed in points at an entry that is removed, so a caller has to go on with the
    // returned one, which stands on the first set kept.
    const tIter<Ptr<IPackedSet>> at = RemoveEmptySetsFrom(*list, list->Begin());
    ASSERT_EQ(list->Size(), 1u);
    EXPECT_TRUE(list->Front() == two);
    EXPECT_TRUE(at == list->Begin());
    EXPECT_TRUE(*at == two);

    // The list's own pruning follows the same rule.
    list->PushFront(Ptr<IPackedSet>(new OneBoxPackedSet));
    list->PushBack(OneBox(Place(Box(1, 1, 1), 0)));
    list->PushBack(nullptr);
    // Of four entries the leading empty set and the trailing null go, and the two sets with boxes
    // stay. The result points at the first of them.
    const tIter<Ptr<IPackedSet>> skipped = list->SkipEmpty(list->Begin());
    EXPECT_TRUE(*skipped == two);
    EXPECT_EQ(list->Size(), 2u);
    list->PushBack(Ptr<IPackedSet>(new OneBoxPackedSet));
    EXPECT_EQ(list->RemoveEmpty(), 1u);

    const Ptr<PackedSetPtrList> nulls(new PackedSetPtrList);
    for (int i = 0; i < 3; ++i) nulls->PushBack(nullptr);
    // When nothing is worth keeping, the result is the end of the list, so it must be compared
    // with End before it is dereferenced.
    EXPECT_TRUE(RemoveEmptySetsFrom(*nulls, nulls->Begin()) == nulls->End());
    EXPECT_EQ(nulls->Size(), 0u);
}

}  // namespace
