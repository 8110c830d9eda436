/*
 * Checks how a packed element swaps the universal items in its boxes for concrete task elements,
 * and how it counts item units and parts. The rebinding tests build a load with Packed and
 * Holding, call RebindItems with the task's item list and a map of units per item, then look at
 * the boxes, the counts left in that map and the element's stored lists. The map is both input and
 * output: units handed to boxes are taken off it. The last test counts units without any
 * rebinding, from the first set or from a given one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/item_elem.h"
#include "model/vehicle.h"
#include "placement/block_uni.h"
#include "result/pack_result_element.h"
#include "result/result_fakes.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using namespace restest;

Ptr<IVehicle> Lorry() { return Ptr<IVehicle>(new Vehicle("lorry", 13600, 2400, 2600, 1, -1.0)); }

Ptr<ItemType> Type(const std::string& name) { return Ptr<ItemType>(new ItemType(name, 1000, 1000, 1000, 1.0)); }

Ptr<IItem3d> Univ(const Ptr<ItemType>& type)
{
    // The second Ptr is made from the raw pointer, so this relies on both owners sharing one count
    // kept in the object.
    const Ptr<Item3dUniv> u(new Item3dUniv);
    u->SetType(type);
    return Ptr<IItem3d>(u.get());
}

Ptr<IItem> Elem(const std::string& name, const Ptr<ItemType>& type, double mass)
{
    return Ptr<IItem>(new Item3dElem(name, type, 10, 0x112233, mass));
}

Ptr<ItemList> ListOf(std::initializer_list<Ptr<IItem>> items)
{
    const Ptr<ItemList> list(new ItemList);
    for (const Ptr<IItem>& i : items) list->push_back(i);
    return list;
}

// The items of the boxes, in the given order.
std::vector<std::string> Names(const std::vector<Ptr<BoxPos3dImpl>>& boxes)
{
    // The order is that of the vector passed in, not of the set, so a test can name the loading
    // order it expects.
    std::vector<std::string> names;
    for (const Ptr<BoxPos3dImpl>& b : boxes) names.push_back(b->GetItem()->GetName());
    return names;
}

std::vector<std::pair<std::string, ULong>> Named(const ItemCountList& list)
{
    // Keeps the order of the list, which lets a test check the order of the entries as well as the
    // counts.
    std::vector<std::pair<std::string, ULong>> out;
    for (const auto& [item, n] : list) out.emplace_back(item->GetName(), n);
    return out;
}

std::vector<std::pair<std::string, ULong>> Named(const ItemCountMap& map)
{
    ItemCountList list;
    for (const auto& entry : map) list.push_back(entry);
    // Sorted by name, so the result does not depend on the order in which the map runs through its
    // item pointers.
    std::vector<std::pair<std::string, ULong>> out = Named(list);
    std::sort(out.begin(), out.end());
    return out;
}

using Counts = std::vector<std::pair<std::string, ULong>>;

// The packed counts go into RebindItems and the left counts are expected in the same map
// afterwards. The items are the expected names, box by box along x.
struct RebindCase {
    const char* what;
    int boxes;
    ULong a_packed;
    ULong b_packed;
    std::vector<std::string> items;
    ULong a_left;
    ULong b_left;
};

TEST(ItemRebindingTest, TaskItemsGoToUniversalBoxesInLoadingOrder)
{
    // With one unit short, two A and one B serve three of the four boxes, and the last keeps its
    // universal item, which answers with its type's name T. With units to spare, A takes the first
    // box and B the second, so two of B's three units stay.
    const RebindCase cases[] = {
        {"as many units as boxes", 3, 2, 1, {"A", "A", "B"}, 0, 0},
        {"one unit short", 4, 2, 1, {"A", "A", "B", "T"}, 0, 0},
        {"units to spare", 2, 1, 3, {"A", "B"}, 0, 2},
    };
    for (const RebindCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<ItemType> t = Type("T");
        const Ptr<IItem> a = Elem("A", t, 5.0), b = Elem("B", t, 7.0);
        // Along x in loading order; listed the other way round.
        std::vector<Ptr<BoxPos3dImpl>> boxes;
        for (int i = 0; i < c.boxes; ++i) boxes.push_back(At(Univ(t), 1000 * i));
        const Ptr<ManyBoxSet> set(new ManyBoxSet);
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) set->push_back(*it);
        const Ptr<PackResultElement> e = Packed(Lorry(), Holding({Ptr<IPackedSet>(set.get())}));
        // Fills the list for level 0 before the rebinding, so that its absence afterwards shows
        // that it was dropped.
        e->GetStep(0, 0);

        ItemCountMap packed{{a, c.a_packed}, {b, c.b_packed}};
        e->RebindItems(ListOf({a, b}), packed);
        EXPECT_EQ(Names(boxes), c.items);
        EXPECT_EQ(packed[a], c.a_left);
        EXPECT_EQ(packed[b], c.b_left);
        // Each box has an entry, also the one that found no unit: four entries for three units in
        // the second case.
        EXPECT_EQ(e->position_map.size(), static_cast<std::size_t>(c.boxes));
        // The lists built before are gone; the single items' list was made
        // on the way.
        EXPECT_EQ(e->step_lists.count(StepStyle(0)), 0u);
        EXPECT_EQ(e->step_lists.count(StepStyle(2)), 1u);
    }
}

TEST(ItemRebindingTest, OnlyTaskElementsOfTheTypeWithUnitsLeftAreTaken)
{
    const Ptr<ItemType> t = Type("T"), other = Type("O");
    const Ptr<IItem> wrongType = Elem("O", other, 1.0), spent = Elem("spent", t, 1.0), a = Elem("A", t, 1.0);
    // Has the right type and units left, but is no task element, so the type alone must not be
    // enough.
    const Ptr<IItem> notElem(Univ(t).get());
    const std::vector<Ptr<BoxPos3dImpl>> boxes{At(Univ(t), 0), At(Univ(t), 1000)};
    const Ptr<PackResultElement> e = Packed(Lorry(), Holding({SetOf({boxes[0], boxes[1]})}));

    ItemCountMap packed{{wrongType, 5}, {spent, 0}, {notElem, 5}, {a, 1}};
    // Four entries come before A and each is passed over: another type, no units, no element,
    // null. A's single unit goes to the first box and the second box stays universal.
    e->RebindItems(ListOf({wrongType, spent, notElem, Ptr<IItem>(), a}), packed);
    EXPECT_EQ(Names(boxes), (std::vector<std::string>{"A", "T"}));
    EXPECT_EQ(packed[wrongType], 5u);
    EXPECT_EQ(packed[notElem], 5u);
    EXPECT_EQ(packed[spent], 0u);
    EXPECT_EQ(packed[a], 0u);
}

TEST(ItemRebindingTest, AnElementOfTaskItemsIsLeftAlone)
{
    const Ptr<ItemType> t = Type("T");
    const Ptr<IItem> a = Elem("A", t, 1.0);
    const Ptr<PackResultElement> e =
        Packed(Lorry(), Holding({SetOf({At(Ptr<IItem3d>(dynamic_cast<IItem3d*>(a.get())), 0)})}));
    const BoxPosList& steps = e->GetStep(0, 0);
    // A marker entry under an arbitrary key; it would vanish if the call rebuilt or cleared the
    // map.
    e->position_map[7] = steps.front();

    ItemCountMap packed{{a, 1}};
    e->RebindItems(ListOf({a}), packed);
    EXPECT_EQ(packed[a], 1u);
    EXPECT_EQ(e->step_lists.size(), 1u);
    // The same address means the stored list was kept, not built again.
    EXPECT_EQ(&e->GetStep(0, 0), &steps);
    ASSERT_EQ(e->position_map.size(), 1u);
    EXPECT_EQ(e->position_map.count(7), 1u);
}

TEST(ItemRebindingTest, ABlockReportsTheReboundItemsEverywhere)
{
    const Ptr<ItemType> t = Type("T");
    const Ptr<IItem> a = Elem("A", t, 5.0), b = Elem("B", t, 7.0);
    const Ptr<IItem3d> u = Univ(t);
    // Four single items: (0,0) (0,1000) (1000,0) (1000,1000).
    const Ptr<BoxPos3dImpl> placed = At(Ptr<IItem3d>(new Block3dU(u, 2, 2, 1)), 0);
    const Ptr<IPackedSet> set = SetOf({placed});
    const Ptr<PackResultElement> e = Packed(Lorry(), Holding({set}));

    // Asked before the rebinding: the box keeps the single items it made.
    EXPECT_EQ(placed->ElementaryPositions().size(), 4u);
    EXPECT_EQ(Named(e->GetStepItemList(0, StepStyle(0))), (Counts{{"T", 4}}));
    EXPECT_EQ(Named(e->GetItemUnits()), (Counts{{"T", 4}}));

    // The singles are served in the order listed above: the first two become A, the other two B,
    // which leaves 5 - 2 = 3 units of B.
    ItemCountMap packed{{a, 2}, {b, 5}};
    e->RebindItems(ListOf({a, b}), packed);
    EXPECT_EQ(packed[b], 3u);
    // The block itself still holds the universal item, in new positions.
    EXPECT_EQ(placed->BlockPartPositions().front()->GetItem()->GetName(), "T");

    const Counts rebound{{"A", 2}, {"B", 2}};
    for (const StepStyle style : {StepStyle(0), StepStyle(1), StepStyle(0, 1)})
        EXPECT_EQ(Named(e->GetStepItemList(0, style)), rebound);
    EXPECT_EQ(Named(e->GetStepItemList(0, StepStyle(-1))), rebound);
    EXPECT_EQ(Named(e->GetStepItems(set)), rebound);
    // Index 3 at level 2 is the last single box, at (1000,1000), and so one of the two that became
    // B.
    EXPECT_EQ(Named(e->GetStepItemList(3, StepStyle(2))), (Counts{{"B", 1}}));
    ItemCountMap units;
    // The second argument multiplies the counts: 2 units times 3 gives 6 of each.
    e->AddItemUnits(units, 3);
    EXPECT_EQ(Named(units), (Counts{{"A", 6}, {"B", 6}}));
    // Two of mass 5 and two of mass 7: 10 + 14 = 24.
    EXPECT_DOUBLE_EQ(e->GetLoadMass(), 24.0);

    // A block box whose single items are listed after the steps were built
    // gives each the rebound item.
    const Ptr<PackResultElement> f = Packed(Lorry(), Holding({SetOf({At(Ptr<IItem3d>(new Block3dU(u, 2, 2, 1)), 0)})}));
    // Here no list was asked for before the rebinding, so the steps are built only once the new
    // items are known.
    ItemCountMap again{{a, 4}};
    f->RebindItems(ListOf({a}), again);
    const BoxPosList& steps = f->GetStep(0, 0);
    ASSERT_EQ(steps.size(), 1u);
    for (const Ptr<IBoxPos>& single : steps.front()->ElementaryPositions())
        EXPECT_EQ(single->GetItem()->GetName(), "A");
}

TEST(ItemRebindingTest, TheManagersBoxesOutliveTheElementsMap)
{
    const Ptr<ItemType> t = Type("T");
    const Ptr<IItem> a = Elem("A", t, 5.0);
    for (const bool reread : {false, true}) {
        SCOPED_TRACE(reread);
        const Ptr<BoxPos3dImpl> placed = At(Ptr<IItem3d>(new Block3dU(Univ(t), 2, 1, 1)), 0);
        // Held outside the inner block, so the set and its box live on when the element is
        // destroyed.
        const Ptr<IPackManager> manager(Holding({SetOf({placed})}).get());
        {
            const Ptr<PackResultElement> e = Packed(Lorry(), manager);
            ItemCountMap packed{{a, 2}};
            e->RebindItems(ListOf({a}), packed);
            e->GetStep(0, 0);
            // Emptied lists let go of the map as well.
            if (reread) e->AfterRead();
        }
        // The element's map went with it; the box answers its own items.
        const BoxPosList singles = placed->ElementaryPositions();
        // Both singles had been bound to A through the element, yet the block now answers with its
        // own universal item and does not touch the element's map.
        ASSERT_EQ(singles.size(), 2u);
        EXPECT_EQ(singles.front()->GetItem()->GetName(), "T");
    }
}

TEST(ItemUnitsTest, UnitsAndPartsFromAGivenSet)
{
    const Ptr<ItemType> t = Type("T");
    const Ptr<IItem> a = Elem("A", t, 1.0), b = Elem("B", t, 1.0), c = Elem("C", t, 1.0);
    // A task element is reached through both interfaces, and the cast crosses from one to the
    // other; a failed cast would give a null pointer.
    auto as3d = [](const Ptr<IItem>& i) { return Ptr<IItem3d>(dynamic_cast<IItem3d*>(i.get())); };
    const Ptr<PackManagerStub> m = Holding({SetOf({At(as3d(a), 0)}), SetOf({At(as3d(b), 1000)}),
                                            SetOf({At(Ptr<IItem3d>(new Block3dU(as3d(c), 3, 1, 1)), 2000)}),
                                            SetOf({At(as3d(a), 5000), At(as3d(b), 6000)})});
    const Ptr<PackResultElement> e = Packed(Lorry(), m);
    tIter<Ptr<IPackedSet>> third = m->Begin();
    // Two steps on from the first set, at the set with the block of three C.
    third.Next().Next();

    EXPECT_EQ(Named(e->GetItemUnits()), (Counts{{"A", 2}, {"B", 2}, {"C", 3}}));
    // From the third set on there are the block and the mixed set: three C, one A and one B. The A
    // and B in the first two sets are left out.
    EXPECT_EQ(Named(e->GetItemUnits(third)), (Counts{{"A", 1}, {"B", 1}, {"C", 3}}));
    ItemCountMap twice;
    e->AddItemUnits(twice, 2, third);
    EXPECT_EQ(Named(twice), (Counts{{"A", 2}, {"B", 2}, {"C", 6}}));

    EXPECT_EQ(Named(e->GetItemParts()), (Counts{{"A", 2}, {"B", 2}, {"C", 3}}));
    // The parts come in the order in which they are first met, so C stands before A.
    EXPECT_EQ(Named(e->GetItemParts(third)), (Counts{{"C", 3}, {"A", 1}, {"B", 1}}));
}

}  // namespace
