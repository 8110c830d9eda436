/*
 * Checks how a plane set gathers items that can stand at one height, and how that list survives
 * pruning, sorting, cloning and restoring. A test builds a set from a key, feeds it items with the
 * axis they stand on, and reads back the elements, the base items or the quantities. Elements
 * refer to shared items, so lowering an item's quantity shows in each element and set that holds
 * it. Dumps work in the order save, change, restore, and bring back both the element list and the
 * quantities. Comparisons are mostly by pointer, which is how the tests tell a kept object from a
 * copied one.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/fakes.h"
#include "pack3d/plane_set.h"
#include "placement/block_uni.h"
#include "placement/geo_fakes.h"

namespace {

using namespace geo_test;
using model_test::Alg;

// A press of -1.0 means unlimited, both in a key and in an item's answer for a side.
constexpr double kNone = -1.0;

// The defaults describe an ordinary set with unlimited press, so most tests name the height alone.
KeyOfPlaneSet3d Key(ULong height, double press = kNone, ULong only4bottom = 0)
{
    KeyOfPlaneSet3d k;
    k.height_value = height;
    k.press_value = press;
    k.only4bottom_value = only4bottom;
    return k;
}

Ptr<PlaneSet3d> Set(const KeyOfPlaneSet3d& key) { return Ptr<PlaneSet3d>(new PlaneSet3d(key)); }

// A box that answers the press per area of each side from a table.
class Pressed : public Item3dImpl {
public:
    Pressed(ULong l, ULong w, ULong h, const std::array<double, 6>& p) : ItemType("pressed", l, w, h, 1.0), press(p) {}
    double GetPressPerArea(const UShort& side, const PackAlgPtr&) const override { return press[side]; }
    std::array<double, 6> press;
};

// Sides 0 and 1 are the two faces that matter for an item standing on axis 0. The other four
// answer 9.0, which no key here uses, so reading a wrong side cannot produce a match by chance.
Ptr<IItem3d> PressedOnX(double lower, double upper)
{
    return Ptr<IItem3d>(new Pressed(10, 20, 30, {lower, upper, 9.0, 9.0, 9.0, 9.0}));
}

// A box of the fill the test chooses.
class Filled : public Item3dImpl {
public:
    Filled(ULong l, ULong w, ULong h, double f) : ItemType("filled", l, w, h, 1.0), fill(f) {}
    double GetFill() const override { return fill; }
    double fill;
};

// The set's elements as the flat packing sees them.
std::vector<Ptr<IItem2d>> Entries(const PlaneSet3d& set)
{
    // Holds the set's own element pointers in list order, so two snapshots are equal only if they
    // hold the same objects in the same order. An entry may be null, as the stored-fields test
    // shows.
    std::vector<Ptr<IItem2d>> out;
    for (auto it = set.Begin(); !it.AtEnd(); ++it) out.push_back(*it);
    return out;
}

std::vector<Ptr<IItem>> ItemsOf(const ItemList& list) { return {list.begin(), list.end()}; }

TEST(PlaneSetTest, AddItemAcceptsWhatMatchesTheKey)
{
    // With 0.5 as the base, the offsets below are exact in a double: neighbours lie 2^-53 apart
    // just above 0.5 and 2^-54 apart just below. So 2^-52 and 3 * 2^-53, one and a half times as
    // much, test the tolerance without rounding.
    const double half = 0.5;
    const Ptr<IItem3d> bottomOnly(new BottomOnly(10, 20, 30, 2));
    struct Case {
        const char* what;
        KeyOfPlaneSet3d key;
        Ptr<IItem3d> item;
        bool added;
    };
    // The rows are added with z = 0, so the length of 10 becomes the height and a key of 20
    // refuses it whatever the presses are. One matching side is enough: (-1, 4) passes an
    // unlimited key, while (4, 5) matches on neither side. The bottom-only flag must agree in both
    // directions.
    const Case cases[] = {
        {"another height, presses unlimited", Key(20), Box(10, 20, 30), false},
        {"another height, presses matching", Key(20, 3.0), PressedOnX(3.0, 3.0), false},
        {"unlimited below, limited above", Key(10), PressedOnX(kNone, 4.0), true},
        {"limited above, unlimited below", Key(10), PressedOnX(4.0, kNone), true},
        {"both limited under an unlimited key", Key(10), PressedOnX(4.0, 5.0), false},
        {"below off by 2^-52", Key(10, half), PressedOnX(half + 0x1p-52, 7.0), true},
        {"above off by 2^-52", Key(10, half), PressedOnX(7.0, half - 0x1p-52), true},
        {"off by more than 2^-52", Key(10, half), PressedOnX(half + 0x3p-53, half - 0x3p-53), false},
        {"ordinary item, bottom-only set", Key(10, kNone, 1), Box(10, 20, 30), false},
        {"bottom-only item, ordinary set", Key(10), bottomOnly, false},
        {"bottom-only item, bottom-only set", Key(10, kNone, 1), bottomOnly, true},
    };
    for (const Case& c : cases) {
        // A new set for each row keeps the comparison with earlier elements from influencing the
        // answer.
        const Ptr<PlaneSet3d> set = Set(c.key);
        EXPECT_EQ(set->AddItem(c.item, 0, nullptr), c.added) << c.what;
        ASSERT_EQ(set->Size(), c.added ? 1u : 0u) << c.what;
        // A refused item leaves the set empty, so there is no front element to look at.
        if (!c.added) continue;
        const auto e = DynamicCast<PlaneSet3dElement>(set->Front());
        ASSERT_TRUE(e) << c.what;
        EXPECT_TRUE(e->GetItem() == c.item) << c.what;
        EXPECT_EQ(e->GetZ(), 0) << c.what;
    }
}

TEST(PlaneSetTest, AddItemRefusesAStandNoTurnAllows)
{
    // Held along x, the length can stand neither up nor down.
    const Ptr<Item3dImpl> alongX = Box(10, 20, 30);
    alongX->dir_restrict_value[0] = 0;
    EXPECT_FALSE(Set(Key(10))->AddItem(alongX, 0, nullptr));
    // The restriction concerns one axis: the same item may still stand on its width, which gives
    // height 20 and so needs the set with that key.
    const Ptr<PlaneSet3d> width = Set(Key(20));
    ASSERT_TRUE(width->AddItem(alongX, 1, nullptr));
    EXPECT_EQ(DynamicCast<PlaneSet3dElement>(width->Back())->GetZ(), 1);
    // Unless the directions are switched off.
    EXPECT_TRUE(Set(Key(10))->AddItem(alongX, 0, Alg(true, false)));
}

TEST(PlaneSetTest, AddItemComparesWithTheLastTwoElementsOnly)
{
    const Ptr<Item3dImpl> cube = Box(40, 40, 40);
    const Ptr<PlaneSet3d> cubes = Set(Key(40));
    // All sides are 40, so z = 0, 1 and 2 fit the key and give the same 40 x 40 foot. The first is
    // kept and the other turns are refused as repeats.
    EXPECT_TRUE(cubes->AddItem(cube, 0, nullptr));
    EXPECT_FALSE(cubes->AddItem(cube, 1, nullptr));
    EXPECT_FALSE(cubes->AddItem(cube, 2, nullptr));
    EXPECT_EQ(cubes->Size(), 1u);

    const Ptr<Item3dImpl> a = Box(10, 20, 30), b = Box(10, 5, 5), c = Box(10, 6, 6);
    const Ptr<PlaneSet3d> set = Set(Key(10));
    ASSERT_TRUE(set->AddItem(a, 0, nullptr));
    EXPECT_FALSE(set->AddItem(a, 0, nullptr));
    ASSERT_TRUE(set->AddItem(b, 0, nullptr));
    ASSERT_TRUE(set->AddItem(c, 0, nullptr));
    // a's element stands three back now.
    EXPECT_TRUE(set->AddItem(a, 0, nullptr));
    // The list is now a, b, c, a. The element of c is second from the end, so this shows that the
    // comparison reaches past the last one. The accepted second a also means that a set may hold
    // equal elements.
    EXPECT_FALSE(set->AddItem(c, 0, nullptr));
    EXPECT_EQ(set->Size(), 4u);
}

TEST(PlaneSetTest, RemoveEmptyAndSkipEmptyDropUsedUpElements)
{
    // The last argument is the quantity, and 0 marks an item as used up. The feet differ, so no
    // item is refused as a repeat of its neighbour.
    const Ptr<Item3dImpl> gone1 = Box(10, 1, 1, 1.0, 0), gone2 = Box(10, 2, 2, 1.0, 0), left = Box(10, 3, 3, 1.0, 2),
                          gone3 = Box(10, 4, 4, 1.0, 0);
    const auto fill = [](const std::vector<Ptr<Item3dImpl>>& items) {
        const Ptr<PlaneSet3d> set = Set(Key(10));
        // AddItem does not look at the quantity: items with none left are taken in and stay until
        // a removal drops them.
        for (const Ptr<Item3dImpl>& item : items) EXPECT_TRUE(set->AddItem(item, 0, nullptr));
        return set;
    };

    const Ptr<PlaneSet3d> allGone = fill({gone1, gone2, gone3});
    EXPECT_EQ(allGone->RemoveEmpty(), 3u);
    EXPECT_EQ(allGone->Size(), 0u);
    const Ptr<PlaneSet3d> noneGone = fill({left});
    EXPECT_EQ(noneGone->RemoveEmpty(), 0u);
    EXPECT_EQ(noneGone->Size(), 1u);

    const Ptr<PlaneSet3d> mixed = fill({gone1, gone2, left, gone3});
    // SkipEmpty removes as it goes. The iterator ends on the element of left, and the size of 1
    // checked below shows that gone3, which stands behind it, is dropped too. The returned
    // iterator must stay valid after that.
    const auto at = mixed->SkipEmpty(mixed->Begin());
    ASSERT_FALSE(at.AtEnd());
    EXPECT_TRUE(DynamicCast<PlaneSet3dElement>(*at)->GetItem() == left);
    ASSERT_EQ(mixed->Size(), 1u);
    EXPECT_TRUE(*at == mixed->Front());
}

TEST(PlaneSetTest, SortsByQualityKeepingEqualOnesInOrder)
{
    const Ptr<PlaneSet3d> set = Set(Key(10));
    // Elements 1 and 2 tie at 5. Descending gives 1, 2, 0, 3 and ascending 3, 0, 1, 2, so
    // ascending is not the plain reverse, which would put 2 before 1. The unstable flavour is held
    // to the same order.
    const double qualities[] = {3, 5, 5, 1};
    for (ULong w = 1; w <= 4; ++w) ASSERT_TRUE(set->AddItem(Box(10, w, w), 0, nullptr));
    const std::vector<Ptr<IItem2d>> added = Entries(*set);
    for (int i = 0; i < 4; ++i) added[i]->AddQuality(qualities[i]);
    // Sorts the set in place, then translates each element back to its index in the order of
    // adding by comparing pointers. Each call therefore starts from the order the previous one
    // left.
    const auto order = [&](bool descending, bool stable) {
        if (stable)
            set->StableSort(descending);
        else
            set->Sort(descending);
        std::vector<int> out;
        for (const Ptr<IItem2d>& e : Entries(*set))
            for (int i = 0; i < 4; ++i)
                if (e == added[i]) out.push_back(i);
        return out;
    };
    for (bool stable : {false, true}) {
        EXPECT_EQ(order(true, stable), (std::vector<int>{1, 2, 0, 3})) << stable;
        EXPECT_EQ(order(false, stable), (std::vector<int>{3, 0, 1, 2})) << stable;
    }
}

TEST(PlaneSetTest, CollectItemsListsEachBaseItemOnceInCreationOrder)
{
    // The order of creation matters here: first is made before second, while the set below
    // receives second before first.
    const Ptr<Item3dImpl> first = Box(10, 20, 30), second = Box(5, 5, 30);
    const Ptr<IItem3d> block(new Block3dUni(first, 2, 1, 1));
    const Ptr<PlaneSet3d> set = Set(Key(30));
    ASSERT_TRUE(set->AddItem(second, 2, nullptr));
    ASSERT_TRUE(set->AddItem(block, 2, nullptr));
    ASSERT_TRUE(set->AddItem(first, 2, nullptr));

    const Ptr<ItemList> list(new ItemList);
    list->push_back(second);
    // The block counts as its base item, so block and first together yield one entry. The result
    // is the number appended, 2, and the second already in the list is neither removed nor taken
    // into account, which gives second, first, second.
    EXPECT_EQ(set->CollectItems(list), 2u);
    EXPECT_EQ(ItemsOf(*list), (std::vector<Ptr<IItem>>{second, first, second}));
}

// The collected items are kept between calls: every way the element list
// changes (typed-list operations, a restore, a clone) must show in them.
TEST(PlaneSetTest, CollectedItemsFollowEveryChangeOfTheElements)
{
    const Ptr<Item3dImpl> a = Box(10, 20, 30, 1.0, 2), b = Box(10, 5, 5, 1.0, 1);
    const Ptr<PlaneSet3d> set = Set(Key(10));
    // Needs a new list for each call because CollectItems appends to what it is given.
    const auto collected = [](const PlaneSet3d& s) {
        const Ptr<ItemList> list(new ItemList);
        s.CollectItems(list);
        return ItemsOf(*list);
    };
    ASSERT_TRUE(set->AddItem(a, 0, nullptr));
    // Collecting after each step matters: it fills the kept result, so the next change would
    // expose a stale one.
    EXPECT_EQ(collected(*set), (std::vector<Ptr<IItem>>{a}));
    ASSERT_TRUE(set->AddItem(b, 0, nullptr));
    EXPECT_EQ(collected(*set), (std::vector<Ptr<IItem>>{a, b}));

    const PlaneSet3d::Dump both(*set);
    const Ptr<IItem2d> first = set->Front();
    EXPECT_EQ(set->Remove(first), 1u);
    EXPECT_EQ(collected(*set), (std::vector<Ptr<IItem>>{b}));
    // A trial that changes nothing but quantities restores them alone.
    const PlaneSet3d::Dump onlyB(*set);
    // Takes b from 1 to 0, so RemoveEmpty drops its element. Restoring must then bring back the
    // element as well as the quantity of 1.
    b->DecQuantity(1);
    EXPECT_EQ(set->RemoveEmpty(), 1u);
    EXPECT_TRUE(collected(*set).empty());
    PlaneSet3d::RestoreDump(*set, onlyB);
    EXPECT_EQ(collected(*set), (std::vector<Ptr<IItem>>{b}));
    EXPECT_EQ(b->GetQuantity(), 1u);
    PlaneSet3d::RestoreDump(*set, both);
    EXPECT_EQ(collected(*set), (std::vector<Ptr<IItem>>{a, b}));
    EXPECT_EQ(Entries(*set).size(), 2u);

    // PushFront does not refuse repeats as AddItem does: first is already in the restored list, so
    // the set now has three entries for two items.
    set->PushFront(first);
    EXPECT_EQ(Entries(*set).size(), 3u);
    set->Clear();
    EXPECT_TRUE(collected(*set).empty());
    PlaneSet3d::RestoreDump(*set, both);
    const Ptr<PlaneSet3d> copy(dynamic_cast<PlaneSet3d*>(set->Clone()));
    ASSERT_TRUE(copy);
    const std::vector<Ptr<IItem>> copied = collected(*copy);
    ASSERT_EQ(copied.size(), 2u);
    // A clone must collect its own copied items. Finding a or b here would mean that it had taken
    // over the original's kept result.
    EXPECT_FALSE(copied[0] == a || copied[1] == b);
}

TEST(PlaneSetTest, MeanFillWeighsEachBaseItemOnce)
{
    // An empty set has nothing to average and answers 0.
    EXPECT_EQ(Set(Key(10))->MeanFill(), 0.0);

    const Ptr<PlaneSet3d> plain = Set(Key(10));
    ASSERT_TRUE(plain->AddItem(Box(10, 20, 30), 0, nullptr));
    ASSERT_TRUE(plain->AddItem(Box(10, 10, 30), 0, nullptr));
    EXPECT_EQ(plain->MeanFill(), 1.0);

    // Standing on its length and on its width, the half-filled item has two
    // elements but is one item.
    const Ptr<IItem3d> half(new Filled(10, 10, 30, 0.5));
    const Ptr<PlaneSet3d> mixed = Set(Key(10));
    ASSERT_TRUE(mixed->AddItem(half, 0, nullptr));
    ASSERT_TRUE(mixed->AddItem(half, 1, nullptr));
    ASSERT_TRUE(mixed->AddItem(Box(10, 20, 30), 0, nullptr));
    // Items count equally, whatever their volume: (0.5 + 1.0) / 2 = 0.75. Averaging over the three
    // elements would give about 0.67, and weighing by volume about 0.83.
    EXPECT_DOUBLE_EQ(mixed->MeanFill(), 0.75);
}

TEST(PlaneSetTest, CloneSharesOneCopiedItemAmongItsElements)
{
    const Ptr<Item3dImpl> shared = Box(10, 10, 30, 1.0, 4, "s");
    const Ptr<PlaneSet3d> set = Set(Key(10, kNone, 0));
    ASSERT_TRUE(set->AddItem(shared, 0, nullptr));
    ASSERT_TRUE(set->AddItem(shared, 1, nullptr));
    // Quality is the mean of the values added, (2 + 4) / 2 = 3, and the clone must carry the count
    // of 2 along with it.
    set->AddQuality(2.0);
    set->AddQuality(4.0);

    const Ptr<PlaneSet3d> copy = CopyAs<PlaneSet3d>(set);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->height_value, 10u);
    EXPECT_EQ(copy->Quality(), 3.0);
    EXPECT_EQ(copy->QualityCount(), 2u);
    const std::vector<Ptr<IItem2d>> elements = Entries(*copy);
    ASSERT_EQ(elements.size(), 2u);
    const auto e0 = DynamicCast<PlaneSet3dElement>(elements[0]), e1 = DynamicCast<PlaneSet3dElement>(elements[1]);
    ASSERT_TRUE(e0 && e1);
    EXPECT_FALSE(e0 == set->Front());
    EXPECT_FALSE(e0->GetItem() == shared);
    EXPECT_TRUE(e0->GetItem() == e1->GetItem());
    EXPECT_EQ(e1->GetZ(), 1);
    // Taking one through e0 lowers the copied item from 4 to 3, which e1 sees because both refer
    // to it. The original item keeps its 4.
    e0->DecQuantity(1);
    EXPECT_EQ(e1->GetQuantity(), 3u);
    EXPECT_EQ(shared->GetQuantity(), 4u);

    // Into a set target: its key gives way, its elements too.
    const Ptr<PlaneSet3d> into = Set(Key(99, 1.0, 1));
    into->PushBack(Ptr<IItem2d>(new PlaneSet3dElement(Box(99, 1, 1), 0)));
    // Cloning into a target returns that same object. The size of 2 rather than 3 shows that the
    // old element is replaced, not added to.
    EXPECT_EQ(set->Clone(nullptr, into.get()), static_cast<Root*>(into.get()));
    EXPECT_EQ(into->height_value, 10u);
    EXPECT_EQ(into->press_value, kNone);
    EXPECT_EQ(into->only4bottom_value, 0u);
    EXPECT_EQ(into->Size(), 2u);
}

TEST(PlaneSetTest, RestoreDumpBringsBackElementsAndQuantities)
{
    const Ptr<Item3dImpl> a = Box(10, 20, 30, 1.0, 3), b = Box(10, 5, 5, 1.0, 2);
    const Ptr<PlaneSet3d> set = Set(Key(10));
    ASSERT_TRUE(set->AddItem(a, 0, nullptr));
    ASSERT_TRUE(set->AddItem(b, 0, nullptr));
    const std::vector<Ptr<IItem2d>> saved = Entries(*set);

    PlaneSet3d::Dump dump(*set);
    EXPECT_EQ(dump.height_value, 10u);
    EXPECT_EQ(dump.size(), 2u);
    // Uses up a and leaves b with 1, so the restore has to put back a removed element and also
    // correct the quantity of one that stayed.
    a->DecQuantity(3);
    b->DecQuantity(1);
    EXPECT_EQ(set->RemoveEmpty(), 1u);
    PlaneSet3d::RestoreDump(*set, dump);
    EXPECT_EQ(Entries(*set), saved);
    EXPECT_EQ(a->GetQuantity(), 3u);
    EXPECT_EQ(b->GetQuantity(), 2u);

    // Refreshed, the dump restores the quantities of the time of refreshing.
    a->SetQuantity(1);
    dump.RefreshCounts();
    a->SetQuantity(0);
    PlaneSet3d::RestoreDump(*set, dump);
    EXPECT_EQ(a->GetQuantity(), 1u);
    // The dump's own RemoveEmpty goes by the items' present quantities, not by the recorded ones:
    // nothing goes while a has 1, and one element goes once a is at 0.
    EXPECT_EQ(dump.RemoveEmpty(), 0u);
    a->SetQuantity(0);
    EXPECT_EQ(dump.RemoveEmpty(), 1u);
    dump.Clear();
    EXPECT_TRUE(dump.empty());
    // Items() still returns a list after Clear, an empty one, so it can be dereferenced.
    EXPECT_TRUE(dump.Items()->empty());
    EXPECT_TRUE(dump.Counts().empty());
}

TEST(PlaneSetTest, CopiedDumpsRecordTheirOwnItems)
{
    const Ptr<Item3dImpl> a = Box(10, 20, 30, 1.0, 3), other = Box(20, 5, 5, 1.0, 7);
    const Ptr<PlaneSet3d> set = Set(Key(10)), second = Set(Key(20));
    ASSERT_TRUE(set->AddItem(a, 0, nullptr));
    ASSERT_TRUE(second->AddItem(other, 0, nullptr));
    const PlaneSet3d::Dump original(*set);
    PlaneSet3d::Dump copy(original), assigned;
    assigned = original;
    // Saving into a dump that began as a copy replaces its items and its key, and must leave the
    // dump it was copied from as it was.
    PlaneSet3d::SaveDump(*second, copy);
    PlaneSet3d::SaveDump(*second, assigned);

    // Copied after the two saves above, so its refreshed counts would name the wrong item if those
    // saves had reached the original.
    PlaneSet3d::Dump refreshed(original);
    refreshed.RefreshCounts();
    ASSERT_EQ(refreshed.Counts().size(), 1u);
    EXPECT_TRUE(refreshed.Counts().front().first == a);
    EXPECT_EQ(ItemsOf(*original.Items()), (std::vector<Ptr<IItem>>{a}));
    EXPECT_EQ(ItemsOf(*copy.Items()), (std::vector<Ptr<IItem>>{other}));
    EXPECT_EQ(ItemsOf(*assigned.Items()), (std::vector<Ptr<IItem>>{other}));
    EXPECT_EQ(assigned.height_value, 20u);
}

// Dumps share the list they saved; no change of the set or of another dump
// reaches it.
TEST(PlaneSetTest, ADumpKeepsItsListWhateverChangesAfter)
{
    const Ptr<Item3dImpl> a = Box(10, 20, 30, 1.0, 1), b = Box(10, 5, 5, 1.0, 2), c = Box(10, 6, 6, 1.0, 3);
    const Ptr<PlaneSet3d> set = Set(Key(10));
    for (const Ptr<Item3dImpl>& item : {a, b, c}) ASSERT_TRUE(set->AddItem(item, 0, nullptr));
    const std::vector<Ptr<IItem2d>> saved = Entries(*set);
    const PlaneSet3d::Dump first(*set);
    PlaneSet3d::Dump second;
    PlaneSet3d::SaveDump(*set, second);

    // Sorted by quality, the set's order is new: a dump from before puts
    // the old one back, and the base items stay the set's.
    const std::vector<double> qualities = {1.0, 3.0, 2.0};
    auto q = qualities.begin();
    // Gives a, b and c the qualities 1, 3 and 2, so the descending sort yields b, c, a.
    for (auto it = set->Begin(); !it.AtEnd(); ++it) DynamicCast<PlaneSet3dElement>(*it)->SetQuality(*q++);
    set->Sort(true);
    const std::vector<Ptr<IItem2d>> sorted = Entries(*set);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_TRUE(sorted[0] == saved[1] && sorted[1] == saved[2] && sorted[2] == saved[0]);
    const Ptr<ItemList> items(new ItemList);
    EXPECT_EQ(set->CollectItems(items), 3u);
    // The base items keep their order of creation although the elements are now sorted
    // differently.
    EXPECT_EQ(ItemsOf(*items), (std::vector<Ptr<IItem>>{a, b, c}));
    PlaneSet3d::RestoreDump(*set, first);
    EXPECT_EQ(Entries(*set), saved);

    a->DecQuantity(1);
    // Both dumps were saved from the same state. Dropping a from the second must leave three
    // elements in the first.
    EXPECT_EQ(second.RemoveEmpty(), 1u);
    EXPECT_EQ(second.size(), 2u);
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(set->RemoveEmpty(), 1u);
    PlaneSet3d::RestoreDump(*set, first);
    EXPECT_EQ(Entries(*set), saved);
    EXPECT_EQ(a->GetQuantity(), 1u);
    // The set holds the first dump's list now; the second restores its own.
    PlaneSet3d::RestoreDump(*set, second);
    EXPECT_EQ(Entries(*set), (std::vector<Ptr<IItem2d>>{saved[1], saved[2]}));
}

TEST(PlaneSetTest, UsedUpItemsAnswerAsTheItemsDo)
{
    std::vector<Ptr<Item3dImpl>> items;
    // Quantities run 0, 1, 2, 0 and so on, so the items whose index divides by 3 are used up. The
    // widths differ, which keeps the boxes apart in the sets below.
    for (ULong i = 0; i < 40; ++i) items.push_back(Box(10, 10 + i, 10, 1.0, i % 3));
    // Room for two: the table grows on the way and keeps what it knew.
    PlaneSet3d::UsedUpItems known(2);
    // The first round makes the table learn each item while it grows; the second asks again to
    // check that the earlier answers survived.
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(known.UsedUp(*items[i]), i % 3 == 0) << i;

    // Across the sets of a list, the same answers as item by item.
    const Ptr<PlaneSet3d> one = Set(Key(10)), other = Set(Key(10));
    // Odd indexes go to one and even ones to other. Adding item 0 to one and item 1 to other then
    // puts a used-up item and a remaining item in both sets, so the second set meets answers
    // learned in the first.
    for (std::size_t i = 0; i < 12; ++i) ASSERT_TRUE((i % 2 ? one : other)->AddItem(items[i], 0, nullptr));
    ASSERT_TRUE(one->AddItem(items[0], 0, nullptr));
    ASSERT_TRUE(other->AddItem(items[1], 0, nullptr));
    PlaneSet3d::UsedUpItems shared(1);
    // Items 3, 9 and 0 leave this set, and 0 and 6 leave the other. Of 14 elements, 9 remain.
    EXPECT_EQ(one->RemoveEmpty(&shared), 3u);
    EXPECT_EQ(other->RemoveEmpty(&shared), 2u);
    for (const Ptr<PlaneSet3d>& set : {one, other})
        for (auto it = set->Begin(); !it.AtEnd(); ++it) EXPECT_NE((*it)->GetQuantity(), 0u);
    EXPECT_EQ(one->Size() + other->Size(), 9u);
}

TEST(PlaneSetTest, StoredFieldsAreTheElementsThenTheKey)
{
    const Ptr<PlaneSet3d> set = Set(Key(10, 2.5, 1));
    EXPECT_EQ(set->ClassName(), "PlaneSet3d");
    EXPECT_EQ(Chain(*set),
              (std::vector<std::string>{"elements:13", "height_value:7", "press_value:8", "only4bottom_value:7"}));
    Ptr<StorageData> elements = set->GetStorageData();
    // Storing a number in the list field sets its length, which creates the two slots filled next.
    ASSERT_TRUE(elements->SetULongValue(2));
    Ptr<StorageData> first = elements->FirstElement();
    const Ptr<PlaneSet3dElement> e(new PlaneSet3dElement(Box(10, 1, 1), 0));
    EXPECT_TRUE(first->SetRootRefValue(Ptr<Root>(e.get())));
    // A box is not a plane set element: the call returns true, yet the slot ends up null. Success
    // here does not mean that the reference was kept, and code walking the elements can meet a
    // null entry.
    EXPECT_TRUE(first->Next()->SetRootRefValue(Ptr<Root>(Box(1, 1, 1).get())));
    const std::vector<Ptr<IItem2d>> entries = Entries(*set);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0] == e);
    EXPECT_FALSE(entries[1]);

    // A dump writes its key only.
    const PlaneSet3d::Dump dump(*set);
    EXPECT_EQ(dump.ClassName(), "KeyOfPlaneSet3d");
    EXPECT_EQ(Chain(dump), (std::vector<std::string>{"height_value:7", "press_value:8", "only4bottom_value:7"}));
}

}  // namespace
