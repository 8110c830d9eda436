/*
 * Checks the flat element that stands for a 3D item on one chosen face, as the flat packing sees
 * it. The element keeps only the item and a stand from 0 to 5, and derives its sizes, directions,
 * press and name by turning the item's axes. Quantity stays in the item, so elements over one item
 * see each other's changes, and copies keep that link only when they are made through one copy
 * map. The cases cover the choice of stand, the turned answers, counting, equivalence, stored
 * fields and cloning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/fakes.h"
#include "pack2d/item2d.h"
#include "pack3d/plane_set_element.h"
#include "placement/geo_fakes.h"

namespace {

using namespace geo_test;
using model_test::Alg;

// z modulo 3 is the item's axis that stands vertical, and 3 or more means upside down: 1 is axis 1
// upwards, 4 is the same axis downwards.
Ptr<PlaneSet3dElement> Elem(const Ptr<IItem3d>& item, UShort z)
{
    return Ptr<PlaneSet3dElement>(new PlaneSet3dElement(item, z));
}

// A 10 × 20 × 30 box whose press per area names the side asked, with its
// mass off the centre by (1, 2, 3) and a restriction per axis.
class Probe : public SideEcho {
public:
    Probe() : ItemType("A", 10, 20, 30, 4.5)
    {
        dir_restrict_value[0] = 0;
        dir_restrict_value[1] = 1;
        dir_restrict_value[2] = kDirAny;
    }
    R3 GetMassCenter() const override { return R3(1.0, 2.0, 3.0); }
};

// Make tries the upward stand, axis, and falls back to axis + 3 without checking that one too. It
// returns an element even if neither is allowed, so the caller has to ask HasAllowedCrank, as the
// two refused cases show.
TEST(PlaneSetElementTest, MakeStandsDownOnlyWhenUpIsRefused)
{
    // Length held along x: it can never stand, the width and height can.
    const Ptr<Item3dImpl> heldAlongX = Box(10, 20, 30);
    heldAlongX->dir_restrict_value[0] = 0;
    // Neither face across the height may be the bottom.
    const Ptr<Item3dImpl> notOnHeight = Box(10, 20, 30);
    // 3u << 4 is 0x30, the bits of faces 4 and 5, so the mask becomes 0xCF and the other faces
    // stay allowed.
    notOnHeight->bottom_value = 0xFF & ~(3u << 4);
    struct Case {
        Ptr<IItem3d> item;
        UShort axis;
        PackAlgPtr params;
        UShort z;
        bool allowed;
    };
    // The fourth case is the first with the direction restriction switched off by the second flag
    // of Alg: the upward stand 0 is then accepted.
    const Case cases[] = {
        {heldAlongX, 0, nullptr, 3, false}, {heldAlongX, 1, nullptr, 1, true},
        {heldAlongX, 2, nullptr, 2, true},  {heldAlongX, 0, Alg(true, false), 0, true},
        {notOnHeight, 2, nullptr, 5, false}, {notOnHeight, 0, nullptr, 0, true},
    };
    for (const Case& c : cases) {
        const Ptr<PlaneSet3dElement> e = PlaneSet3dElement::Make(c.item, c.axis, c.params);
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->GetItem() == c.item);
        EXPECT_EQ(e->GetZ(), c.z) << "axis " << c.axis;
        EXPECT_EQ(e->HasAllowedCrank(c.params), c.allowed) << "axis " << c.axis;
    }
}

TEST(PlaneSetElementTest, ItemAnswersTurnedByTheVerticalAxis)
{
    const Ptr<Probe> item(new Probe);
    const PackAlgPtr none;
    struct Case {
        UShort z;
        const char* name;
        ULong size[3];
        double press;  // the top face's number
        UShort dir[3];
        R3 centre;
    };
    // Axis i of the element is the item's axis (z + 1 + i) % 3. For z = 1 that is 2, 0, 1, so 10 x
    // 20 x 30 becomes 30 x 10 x 20. Turning upside down keeps the sizes and swaps only the top
    // face: 2 * axis + 1 when upright, 2 * axis when upside down. The centre has 0 as its third
    // coordinate.
    const Case cases[] = {
        {0, "{A|+0}", {20, 30, 10}, 1, {1, kDirAny, 0}, R3(2, 3, 0)},
        {1, "{A|+1}", {30, 10, 20}, 3, {kDirAny, 0, 1}, R3(3, 1, 0)},
        {2, "{A|+2}", {10, 20, 30}, 5, {0, 1, kDirAny}, R3(1, 2, 0)},
        {3, "{A|-0}", {20, 30, 10}, 0, {1, kDirAny, 0}, R3(2, 3, 0)},
        {4, "{A|-1}", {30, 10, 20}, 2, {kDirAny, 0, 1}, R3(3, 1, 0)},
        {5, "{A|-2}", {10, 20, 30}, 4, {0, 1, kDirAny}, R3(1, 2, 0)},
    };
    for (const Case& c : cases) {
        const Ptr<PlaneSet3dElement> e = Elem(item, c.z);
        EXPECT_EQ(e->GetName(), c.name);
        for (UShort i = 0; i < 3; ++i) {
            EXPECT_EQ(e->GetSize(i), c.size[i]) << c.name << " axis " << i;
            EXPECT_EQ(e->GetDirRestrict(i, none), c.dir[i]) << c.name << " axis " << i;
            EXPECT_EQ(e->GetDirRestrict(i, Alg(true, false)), kDirAny) << c.name << " axis " << i;
        }
        // All six sides answer with the press of the item's top face, whichever side of the
        // element is asked.
        for (UShort side = 0; side < 6; ++side) EXPECT_EQ(e->GetPressPerArea(side, none), c.press) << c.name;
        EXPECT_EQ(e->GetMassCenter(), c.centre) << c.name;
        EXPECT_EQ(e->GetSquare(), static_cast<long double>(c.size[0]) * c.size[1]) << c.name;
        EXPECT_EQ(e->GetVolume(), 6000.0L) << c.name;
    }
}

TEST(PlaneSetElementTest, ItsOwnAnswers)
{
    const Ptr<BottomOnly> item(new BottomOnly(10, 20, 30, 9));
    item->kind_value = 5;
    item->bottom_value = 1;
    item->color_value = 0x123456;
    const Ptr<PlaneSet3dElement> e = Elem(item, 4);
    EXPECT_EQ(e->ClassName(), "PlaneSet3dElement");
    EXPECT_EQ(e->GetDims(), 2);
    EXPECT_EQ(e->Dim(), 2);
    // The item's kind is 5, yet the element answers 0 and refuses a change.
    EXPECT_EQ(e->GetKind(), 0);
    EXPECT_FALSE(e->SetKind(7));
    EXPECT_FALSE(e->IsElementary());
    EXPECT_EQ(e->GetOnly4Bottom(nullptr), 1u);
    // The item's own mask is 1, but the element allows all its sides as the bottom.
    EXPECT_EQ(e->GetBottomMask(nullptr), 0xFF);
    for (UShort side = 0; side < 6; ++side) EXPECT_TRUE(e->IsBottomAllowed(side, nullptr));
    EXPECT_EQ(e->GetMass(), 1.0);
    EXPECT_EQ(e->GetColor(), 0x123456u);
    // Neither call may reach through to the item, which other elements share.
    e->SetName("other");
    e->SetColor(0);
    EXPECT_EQ(item->GetName(), "bottom");
    EXPECT_EQ(item->GetColor(), 0x123456u);
    EXPECT_EQ(item->GetKind(), 5);
    EXPECT_EQ(Elem(Box(1, 2, 3), 0)->GetOnly4Bottom(nullptr), 0u);
}

TEST(PlaneSetElementTest, QuantityLivesInTheItem)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30, 1.0, 5);
    const Ptr<PlaneSet3dElement> up = Elem(item, 0), down = Elem(item, 4), same = Elem(item, 0);
    up->DecQuantity(1);
    EXPECT_EQ(down->GetQuantity(), 4u);
    EXPECT_EQ(same->GetQuantity(), 4u);
    EXPECT_EQ(item->GetQuantity(), 4u);
    down->SetQuantity(2);
    EXPECT_EQ(up->GetQuantity(), 2u);
    // Taking 3 from the 2 left stops at 0; an unsigned count would otherwise wrap round to a huge
    // number.
    same->DecQuantity(3);
    EXPECT_EQ(up->GetQuantity(), 0u);

    // Counted as the item, never as the element.
    ItemCountMap map;
    // The item's quantity is 0 by now, so the counts come from the arguments: 2 as parts and 3 as
    // units add up to 5 under a single key.
    up->AddPartsToMap(map, 2);
    down->AddUnitsToMap(map, 3);
    ItemCountList list;
    up->AddPartsToList(list, 2);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at(Ptr<IItem>(item)), 5u);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list.front().first == item);
}

TEST(PlaneSetElementTest, EquivalentOnlyOverTheSameItem)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30), twin = Box(10, 20, 30), cube = Box(40, 40, 40);
    const Ptr<PlaneSet3dElement> e = Elem(item, 0);
    struct Case {
        const char* what;
        Ptr<IItem> other;
        bool equivalent;
    };
    // Two conditions decide: the very same item object, and stands that give the same result.
    // Upside down passes; another axis changes the footprint from 20 x 30 to 30 x 10 and fails. An
    // equal twin fails because it has its own quantity.
    const Case cases[] = {
        {"itself", e, true},
        {"same item, same stand", Elem(item, 0), true},
        {"same item upside down", Elem(item, 3), true},
        {"same item on another axis", Elem(item, 1), false},
        {"an equal item", Elem(twin, 0), false},
        {"the item itself", item, false},
        {"a flat item of the footprint", Ptr<IItem>(new Item2dImpl("flat", 20, 30, 1, 0, 1.0)), false},
        {"nothing", nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(e->IsEquivalent(c.other, nullptr), c.equivalent) << c.what;
    // All axes of a cube give the same sizes, so even a different axis is equivalent here.
    EXPECT_TRUE(Elem(cube, 0)->IsEquivalent(Elem(cube, 2), nullptr));
}

TEST(PlaneSetElementTest, StoredFields)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30, 1.0, 3, "A"), other = Box(1, 2, 3);
    const Ptr<PlaneSet3dElement> e = Elem(item, 1);
    EXPECT_EQ(Chain(*e), (std::vector<std::string>{"item_value:11", "z_value:5"}));
    Ptr<StorageData> itemField = e->GetStorageData();
    ASSERT_TRUE(itemField);
    EXPECT_TRUE(itemField->RootRefValue() == item);

    // The field takes a 3D item only. A flat item and a bare type are both refused, and the item
    // held before stays.
    EXPECT_FALSE(itemField->SetRootRefValue(Ptr<Root>(new Item2dImpl)));
    EXPECT_FALSE(itemField->SetRootRefValue(Ptr<Root>(new ItemType)));
    EXPECT_TRUE(e->GetItem() == item);
    EXPECT_TRUE(itemField->SetRootRefValue(Ptr<Root>(other)));
    EXPECT_TRUE(e->GetItem() == other);
    EXPECT_TRUE(itemField->Next()->SetUShortValue(5));
    EXPECT_EQ(e->GetName(), "{box|-2}");

    // Cleared by a document: no item, nothing to place.
    EXPECT_TRUE(itemField->SetRootRefValue(Ptr<Root>()));
    EXPECT_FALSE(e->GetItem());
    EXPECT_EQ(e->GetQuantity(), 0u);
    EXPECT_EQ(e->GetSize(0), 0u);
    // The stand is still 5 from the step above, so the name keeps it and only the item's part is
    // empty.
    EXPECT_EQ(e->GetName(), "{|-2}");
    EXPECT_FALSE(e->HasAllowedCrank(nullptr));
    // Without an item an element is not equivalent even to itself.
    EXPECT_FALSE(e->IsEquivalent(e, nullptr));
    // Nothing is checked afterwards; the call only has to get through without an item.
    e->DecQuantity(1);
}

TEST(PlaneSetElementTest, CloneCopiesTheItemThroughTheMap)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30, 1.0, 3, "A");
    const Ptr<PlaneSet3dElement> up = Elem(item, 0), down = Elem(item, 4);

    // One map for both calls records what has been copied already, so the second element finds the
    // item's copy instead of making another.
    CopyMap map;
    const Ptr<PlaneSet3dElement> cu = CopyAs<PlaneSet3dElement>(up, &map), cd = CopyAs<PlaneSet3dElement>(down, &map);
    ASSERT_TRUE(cu && cd);
    EXPECT_FALSE(cu->GetItem() == item);
    EXPECT_TRUE(cu->GetItem() == cd->GetItem());
    EXPECT_EQ(cu->GetZ(), 0);
    EXPECT_EQ(cd->GetZ(), 4);
    EXPECT_EQ(cd->GetName(), "{A|-1}");
    EXPECT_EQ(map.at(up.get()), cu.get());
    // Placing a copy leaves the source alone.
    cu->DecQuantity(1);
    // 3 - 1 = 2 is seen through the other copy, since both copies hold one item.
    EXPECT_EQ(cd->GetQuantity(), 2u);
    EXPECT_EQ(up->GetQuantity(), 3u);

    // A target of the same class is filled in place and returned, and its former item is replaced
    // by a copy.
    const Ptr<PlaneSet3dElement> into = Elem(Box(1, 1, 1), 2);
    EXPECT_EQ(down->Clone(nullptr, into.get()), static_cast<Root*>(into.get()));
    EXPECT_EQ(into->GetZ(), 4);
    ASSERT_TRUE(into->GetItem());
    EXPECT_FALSE(into->GetItem() == item);
    EXPECT_EQ(into->GetItem()->GetName(), "A");

    // A target of another class gets a new element.
    const Ptr<Item3dImpl> foreign = Box(1, 1, 1);
    // The handle takes over the new element, since nothing else owns it.
    const Ptr<Root> made(down->Clone(nullptr, foreign.get()));
    EXPECT_NE(made.get(), static_cast<Root*>(foreign.get()));
    EXPECT_TRUE(dynamic_cast<PlaneSet3dElement*>(made.get()));
}

}  // namespace
