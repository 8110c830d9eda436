/*
 * Exercises the item list: dropping empty entries, stable sorting by quality, moving quantities to
 * and from count lists and maps, cloning, and filling entries through storage fields. The small
 * builders make items of one fixed size, and the tests compare lists through their names or name
 * and quantity pairs. Items are shared by pointer, so a quantity set through a local handle shows
 * up in the list and the other way round. The count test runs as one long sequence in which each
 * step starts from the quantities the previous one left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/types.h"
#include "fakes.h"
#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/item_list.h"

namespace {

using namespace model_test;

// The 100 x 100 x 100 size gives a volume of 1e6, which the qualification test divides down to
// exactly 1.
Ptr<IItem> Item(const std::string& name, ULong quantity)
{
    return Ptr<IItem>(new Item3dImpl(name, 100, 100, 100, quantity, 0, 1.0));
}

Ptr<IItem> Quality(const std::string& name, double q)
{
    Ptr<IItem> item = Item(name, 1);
    item->SetQuality(q);
    item->SetQualityCount(1);
    return item;
}

// Null entries show up as "-", so their positions can be compared as well.
std::vector<std::string> Order(const ItemList& list)
{
    std::vector<std::string> names;
    for (const Ptr<IItem>& item : list) names.push_back(item ? item->GetName() : "-");
    return names;
}

// Entries are dereferenced unchecked, so the list must hold no nulls when this is called.
std::vector<std::pair<std::string, ULong>> Quantities(const ItemList& list)
{
    std::vector<std::pair<std::string, ULong>> q;
    for (const Ptr<IItem>& item : list) q.emplace_back(item->GetName(), item->GetQuantity());
    return q;
}

using Q = std::vector<std::pair<std::string, ULong>>;

TEST(ItemListTest, RemoveEmpty)
{
    Ptr<ItemList> list(new ItemList);
    for (ULong q : {3u, 0u, 0u}) list->push_back(Item("q" + std::to_string(q), q));
    list->push_back(nullptr);
    list->push_back(Item("q5", 5));
    // Two items of quantity 0 and one null make the three removals; the second call below finds
    // nothing more to remove.
    EXPECT_EQ(list->RemoveEmpty(), 3u);
    EXPECT_EQ(Order(*list), (std::vector<std::string>{"q3", "q5"}));
    EXPECT_EQ(list->RemoveEmpty(), 0u);
}

TEST(ItemListTest, SortIsStable)
{
    Ptr<IItem> a = Quality("A", 2.0), b = Quality("B", 1.0), c = Quality("C", 2.0);
    ItemList list;
    list.assign({a, b, c});
    list.Sort(false);
    EXPECT_EQ(Order(list), (std::vector<std::string>{"B", "A", "C"}));
    list.assign({a, b, c});
    list.Sort(true);
    // Equal keys keep their original order in this direction too. Merely reversing an ascending
    // result would give C, A, B instead.
    EXPECT_EQ(Order(list), (std::vector<std::string>{"A", "C", "B"}));
    // Null entries go last.
    list.assign({nullptr, a, nullptr, b});
    list.Sort(false);
    EXPECT_EQ(Order(list), (std::vector<std::string>{"B", "A", "-", "-"}));

    // Against a stable sort of the same keys, for every length up to 40.
    for (int n = 0; n <= 40; ++n) {
        // Seeding with the length makes each round repeatable on its own.
        KESL::SRand(static_cast<unsigned>(n));
        std::vector<Ptr<IItem>> items;
        // Only four different qualities occur, so longer lists are full of ties, and the unique
        // names reveal any two tied items that swap places.
        for (int i = 0; i < n; ++i) items.push_back(Quality(std::to_string(i), KESL::Rand() % 4));
        for (bool descending : {false, true}) {
            ItemList sorted;
            sorted.assign(items.begin(), items.end());
            sorted.Sort(descending);
            std::vector<Ptr<IItem>> expected = items;
            std::stable_sort(expected.begin(), expected.end(), [descending](const Ptr<IItem>& x, const Ptr<IItem>& y) {
                return descending ? y->Quality() < x->Quality() : x->Quality() < y->Quality();
            });
            ItemList oracle;
            oracle.assign(expected.begin(), expected.end());
            EXPECT_EQ(Order(sorted), Order(oracle)) << n << (descending ? " descending" : " ascending");
        }
    }
    // A quality that compares with nothing still gives one defined order.
    list.assign({Quality("x", 3.0), Quality("nan", std::nan("")), Quality("y", 1.0)});
    list.Sort(false);
    // NaN is neither less nor greater than a number, so a plain comparison gives no consistent
    // order; here it has to come last.
    EXPECT_EQ(Order(list), (std::vector<std::string>{"y", "x", "nan"}));
}

TEST(ItemListTest, QualifyAddsToEachItem)
{
    // The cast goes sideways from the quality interface to the type interface of the same object.
    // As a reference cast it throws if the object does not have both.
    struct Volume : public KESL::tIQualificator<double> {
        long double Evaluate(KESL::tIQualified<double>& o) override
        {
            return dynamic_cast<IItemType&>(o).GetVolume() / 1e6L;
        }
    } volume;
    Ptr<IItem> a = Item("a", 1);
    ItemList list;
    list.assign({a, nullptr, a});
    list.Qualify(volume);
    EXPECT_EQ(a->Quality(), 1.0);
    // The item stands in the list twice and is therefore evaluated twice, while its quality stays
    // 1.0.
    EXPECT_EQ(a->QualityCount(), 2u);
}

TEST(ItemListTest, CountBookkeeping)
{
    Ptr<IItem> a = Item("A", 3), b = Item("B", 6), c = Item("C", 9), d = Item("D", 4);
    Ptr<ItemList> list(new ItemList);
    list->assign({a, b, d});

    ItemCountList counts;
    ItemCountList::Add(counts, c, 1);
    // The count list is replaced, not extended: the pair for C added beforehand is gone, and three
    // pairs remain.
    list->GetCounts(counts);
    EXPECT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts.front().first, a);
    EXPECT_EQ(counts.front().second, 3u);

    // What the packing run took: saved minus what it left.
    ItemCountList saved;
    ItemCountList::Add(saved, a, 10);
    ItemCountList::Add(saved, b, 6);
    ItemCountList::Add(saved, c, 2);
    // A becomes 10 - 3 = 7 and B 6 - 6 = 0. D has no saved count and drops to 0, while C is
    // missing from the list and is appended with its saved 2.
    list->ComplementFromCounts(saved);
    EXPECT_EQ(Quantities(*list), (Q{{"A", 7}, {"B", 0}, {"D", 0}, {"C", 2}}));

    // Restored from counts: the pairs' items only; D keeps its quantity.
    d->SetQuantity(4);
    ItemCountList restore;
    ItemCountList::Add(restore, a, 4);
    ItemCountList::Add(restore, b, 0);
    // B stays as an entry although its count is 0. D leaves the list, but the object itself is not
    // changed.
    list->SetFromCounts(restore);
    EXPECT_EQ(Quantities(*list), (Q{{"A", 4}, {"B", 0}}));
    EXPECT_EQ(d->GetQuantity(), 4u);
    // Counts taken from the list itself restore it as it was.
    list->push_back(d);
    list->push_back(nullptr);
    // The null entry gets no pair, so four entries yield three counts, and restoring from them
    // below also removes the null from the list.
    const ItemCountList own = list->CountList();
    EXPECT_EQ(own.size(), 3u);
    a->SetQuantity(0);
    list->SetFromCounts(own);
    EXPECT_EQ(Quantities(*list), (Q{{"A", 4}, {"B", 0}, {"D", 4}}));

    ItemCountMap taken;
    taken[a] = 5;
    a->SetQuantity(3);
    // Taking 5 from 3 stops at 0; the unsigned quantity must not wrap around to a huge value.
    list->DecQuantities(taken, 1);
    EXPECT_EQ(a->GetQuantity(), 0u);
    a->SetQuantity(3);
    list->AddQuantities(taken, 1);
    EXPECT_EQ(a->GetQuantity(), 8u);
    // The second argument multiplies the counts: 8 + 5 * 2 = 18. B is not in the map and keeps its
    // 0.
    list->AddQuantities(taken, 2);
    EXPECT_EQ(a->GetQuantity(), 18u);
    EXPECT_EQ(b->GetQuantity(), 0u);
    a->SetQuantity(kULongMax);
    list->AddQuantities(taken, 1);
    // The largest value stands for an unlimited quantity, so adding to it neither changes nor
    // overflows it.
    EXPECT_EQ(a->GetQuantity(), kULongMax);
}

TEST(ItemListTest, UnitCounts)
{
    Ptr<IItem> a = Item("A", 3), b = Item("B", kULongMax);
    ItemList list;
    list.assign({a, nullptr, b, a});
    ItemCountMap map;
    list.AddUnitsToMap(map, 2);
    // A is listed twice with 3 units each, and the factor 2 gives (3 + 3) * 2 = 12.
    EXPECT_EQ(map[a], 12u);
    EXPECT_EQ(map[b], kULongMax);
    ItemCountList units;
    list.AddUnitsToList(units, 1);
    // Both entries of A merge into one pair, and the null adds none.
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units.front().second, 6u);
    EXPECT_EQ(units.back().second, kULongMax);
    // The unlimited quantity stays unlimited whatever it is added to.
    list.AddUnitsToList(units, 1);
    EXPECT_EQ(units.back().second, kULongMax);
}

TEST(ItemListTest, FindAndAppend)
{
    Ptr<ItemType> type = Type(10, 20, 30);
    Ptr<IItem> first(new Item3dElem("first", type, 1, 0, 0.0));
    Ptr<IItem> second(new Item3dImpl("second", 10, 20, 30, 1, 0, 5.0));
    Ptr<ItemList> list(new ItemList);
    list->assign({nullptr, first, second});
    // Both items measure 10 x 20 x 30, so the earlier one wins; the null in front is passed over.
    EXPECT_EQ(list->FindByType(type), first);
    EXPECT_FALSE(list->FindByType(Type(10, 20, 31)));
    // A null type finds nothing, not even the null entry.
    EXPECT_FALSE(list->FindByType(nullptr));

    // Appending a list to itself has to stop after the entries it had at the start, or it would
    // chase its own growing end.
    list->AppendFrom(list);
    EXPECT_EQ(Order(*list), (std::vector<std::string>{"-", "first", "second", "-", "first", "second"}));
    list->AppendFrom(nullptr);
    EXPECT_EQ(list->size(), 6u);
    list->Clear();
    EXPECT_TRUE(list->empty());
    // Clearing gives up both references the list held, leaving only the local handle.
    EXPECT_EQ(first->RefCount(), 1);
}

TEST(ItemListTest, CloneSharesWhatWasShared)
{
    Ptr<ItemType> type = Type(1, 2, 3);
    Ptr<IItem> shared = Item("S", 2);
    Ptr<IItem> e1(new Item3dElem("e1", type, 1, 0, 0.0)), e2(new Item3dElem("e2", type, 1, 0, 0.0));
    Ptr<ItemList> src(new ItemList);
    src->assign({shared, e1, nullptr, shared, e2});

    CopyMap map;
    Ptr<ItemList> copy = CopyAs<ItemList>(src, &map);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->size(), 5u);
    std::vector<Ptr<IItem>> c(copy->begin(), copy->end());
    EXPECT_NE(c[0], shared);
    // One source object in two places must become one copy in two places, otherwise their
    // quantities would drift apart.
    EXPECT_EQ(c[0], c[3]);
    EXPECT_FALSE(c[2]);
    Ptr<TypedItem> t1 = DynamicCast<TypedItem>(c[1]), t2 = DynamicCast<TypedItem>(c[4]);
    ASSERT_TRUE(t1 && t2);
    // Sharing is kept one level down as well: the two elements point at one copied type.
    EXPECT_EQ(t1->GetType(), t2->GetType());
    EXPECT_NE(t1->GetType(), type);
    // The map also records the list itself, so other objects cloned with the same map can find its
    // copy.
    EXPECT_EQ(map[src.get()], static_cast<Root*>(copy.get()));

    // Without a map the clone still copies a shared item once.
    Ptr<ItemList> alone = CopyAs<ItemList>(src);
    EXPECT_EQ(alone->front(), *std::next(alone->begin(), 3));

    // Into a list with entries: they stay in front.
    Ptr<ItemList> target(new ItemList);
    target->assign({Item("x", 1), Item("y", 1)});
    Ptr<ItemList> three(new ItemList);
    three->assign({Item("a", 1), Item("b", 1), Item("c", 1)});
    EXPECT_EQ(three->Clone(nullptr, target.get()), static_cast<Root*>(target.get()));
    EXPECT_EQ(Order(*target), (std::vector<std::string>{"x", "y", "a", "b", "c"}));
    // The returned pointer carries no extra reference; the local handle is still the only owner.
    EXPECT_EQ(target->RefCount(), 1);
    // Into itself: its entries once more, as copies.
    three->Clone(nullptr, three.get());
    EXPECT_EQ(Order(*three), (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
    EXPECT_NE(three->front(), *std::next(three->begin(), 3));
}

TEST(ItemListTest, StoredEntries)
{
    Ptr<ItemList> list(new ItemList);
    Ptr<StorageData> field = list->GetStorageData();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->Name(), "item_list");
    EXPECT_EQ(field->Type(), stBlock);
    EXPECT_FALSE(field->Next());
    // Setting the count resizes the list to that many empty entries, which the element fields then
    // fill one by one.
    EXPECT_TRUE(field->SetULongValue(2));
    EXPECT_EQ(list->size(), 2u);
    Ptr<StorageData> first = field->FirstElement();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Type(), stRootRef);
    Ptr<IItem> item = Item("i", 1);
    EXPECT_TRUE(first->SetRootRef(Ptr<Root>(item.get())));
    // An object that is no item leaves its entry empty.
    EXPECT_TRUE(first->Next()->SetRootRef(Ptr<Root>(new ItemType)));
    EXPECT_EQ(Order(*list), (std::vector<std::string>{"i", "-"}));
}

}  // namespace
