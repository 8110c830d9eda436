/*
 * Exercises items that borrow their type and items that are their own type. Item3dElem and
 * Item3dUniv hold a counted reference to an item type and pass queries on to it, so an edit of the
 * type shows in each of them, whereas Item3dImpl stores the type's fields itself. The tests follow
 * both sorts through missing types, quantities, stored fields and cloning, where a shared CopyMap
 * keeps a shared type shared. The last tests count units and parts with kULongMax as the unlimited
 * count, and compare items whose axes are permuted. FakeBlock and Flat supply the composite and
 * the two-dimensional item these need.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fakes.h"
#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/item_rules.h"
#include "placement/box_impl.h"

namespace {

using namespace model_test;

// The default mass of 0 makes the element report the mass of its type. The clone tests rely on the
// fixed name and colour.
Ptr<Item3dElem> Elem(const Ptr<IItemType>& type, ULong quantity = 1, double mass = 0.0)
{
    return Ptr<Item3dElem>(new Item3dElem("e", type, quantity, 0x112233, mass));
}

// Lists field names in chain order, which the comparisons below treat as part of the expected
// result.
std::vector<std::string> Names(const IStorage& o)
{
    std::vector<std::string> names;
    for (Ptr<const StorageData> d = o.GetStorageDataConst(); d; d = d->NextConst()) names.push_back(d->Name());
    return names;
}

TEST(TypedItemTest, ForwardsToTheSharedType)
{
    Ptr<ItemType> type = Type(1200, 800, 144);
    type->SetKind(7);
    type->press_value[4] = 96.0;
    // Both elements refer to one type object, and the universal item joins them through SetType,
    // so three items share it.
    Ptr<Item3dElem> a = Elem(type), b = Elem(type);
    Ptr<Item3dUniv> u(new Item3dUniv);
    ASSERT_TRUE(u->SetType(type));

    EXPECT_EQ(a->GetType(), type);
    EXPECT_EQ(a->GetKind(), 7);
    EXPECT_EQ(u->GetName(), "t");
    // The smallest of 1200, 800 and 144.
    EXPECT_EQ(a->GetMinMaxSide(), 144u);
    EXPECT_EQ(a->Dim(), 3);
    EXPECT_EQ(a->Size(1), 800u);
    EXPECT_EQ(a->Volume(), 1200.0 * 800.0 * 144.0);
    EXPECT_DOUBLE_EQ(a->GetPressPerArea(4, nullptr), 96.0 / (1200.0 * 800.0));
    // The algorithm is passed on along with the query, so switching press limits off works through
    // an item too.
    EXPECT_EQ(a->GetPressPerArea(4, Alg(false, true)), -1.0);

    // An edit of the type is seen at once by every item of it.
    type->size_value[2] = 100;
    type->bottom_value = 0x10;
    type->press_value[4] = -1.0;
    // Read through b and u, while the queries before the edit went mainly through a; a value
    // cached in any one item would not explain these answers.
    EXPECT_EQ(b->GetSize(2), 100u);
    EXPECT_EQ(u->GetBottomMask(nullptr), 0x10);
    EXPECT_EQ(b->GetPress(4, nullptr), -1.0);

    // Kind, name and colour of a typed item are not its own to change.
    EXPECT_FALSE(a->SetKind(3));
    EXPECT_EQ(a->GetKind(), 7);
    // Neither setter returns a result, so the unchanged getters are what shows that the calls had
    // no effect. The universal item stores no name or colour; it takes the name from its type and
    // reports white.
    u->SetName("other");
    u->SetColor(0x123456);
    EXPECT_EQ(u->GetName(), "t");
    EXPECT_EQ(u->GetColor(), kWhite);
    EXPECT_TRUE(a->IsEqual(type));
}

TEST(TypedItemTest, NeutralWithoutType)
{
    Ptr<Item3dUniv> u(new Item3dUniv);
    Ptr<Item3dElem> e(new Item3dElem);
    // The casts give both pointers the common interface type, which the braced list needs.
    for (IItem3d* item : {static_cast<IItem3d*>(u.get()), static_cast<IItem3d*>(e.get())}) {
        EXPECT_EQ(item->GetKind(), 0);
        EXPECT_EQ(item->GetName(), "");
        EXPECT_EQ(item->GetMass(), 0.0);
        EXPECT_EQ(item->GetOnly4Bottom(nullptr), 0u);
        // Without a type no side is allowed as bottom, unlike a fresh ItemType, which allows six.
        // Press and direction still read as unrestricted.
        EXPECT_EQ(item->GetBottomMask(nullptr), 0);
        EXPECT_EQ(item->GetMinMaxSide(), 0u);
        EXPECT_EQ(item->Volume(), 0.0);
        EXPECT_TRUE(item->GetMassCenter() == (tPointNd<double, 3>()));
        for (UShort a = 0; a < 3; ++a) {
            EXPECT_EQ(item->GetSize(a), 0u);
            EXPECT_EQ(item->GetDirRestrict(a, nullptr), kDirAny);
        }
        for (UShort s = 0; s < 6; ++s) {
            EXPECT_EQ(item->GetPress(s, nullptr), -1.0);
            EXPECT_EQ(item->GetPressPerArea(s, nullptr), -1.0);
        }
        EXPECT_FALSE(MatchDirRestrict(*item, nullptr));
    }
    // Typeless items compare and clone without touching a type.
    EXPECT_TRUE(u->IsEquivalent(Ptr<IItem>(e.get()), nullptr));
    // The dynamic_cast to a reference throws if the clone has the wrong class, so a wrong result
    // can't pass unnoticed.
    Ptr<Root> copy(u->Clone());
    EXPECT_FALSE(dynamic_cast<Item3dUniv&>(*copy).GetType());
}

TEST(TypedItemTest, StoredTypeReference)
{
    Ptr<ItemType> type = Type(1, 2, 3);
    Ptr<Item3dElem> e = Elem(type);
    Ptr<StorageData> field = e->GetField("type_value");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->Type(), stRootRef);
    // Compares identity: the field hands out the type object itself, not a copy.
    EXPECT_EQ(field->RootRefValue(), Ptr<Root>(type.get()));
    EXPECT_FALSE(field->Next());

    // An object that is no item type is refused and the type kept.
    EXPECT_FALSE(field->SetRootRef(Ptr<Root>(new tBoxImpl<3>)));
    EXPECT_EQ(e->GetType(), type);
    // A type leading back to the item itself is refused too.
    EXPECT_FALSE(field->SetRootRef(Ptr<Root>(e.get())));
    // Here the loop is one step longer: over has e as its type, so giving e the type over would
    // make a forwarded query run round the two for ever, and their references would keep each
    // other alive. Comparing the new type with e alone would miss this.
    Ptr<Item3dElem> over = Elem(Ptr<IItemType>(e.get()));
    EXPECT_FALSE(field->SetRootRef(Ptr<Root>(over.get())));
    EXPECT_EQ(e->GetType(), type);
    // Another item is a type like any other; null clears.
    Ptr<Item3dImpl> self(new Item3dImpl("s", 5, 6, 7, 1, 0, 1.0));
    // An Item3dImpl is itself an item type, so the element takes its sizes 5, 6 and 7 from it.
    EXPECT_TRUE(field->SetRootRef(Ptr<Root>(self.get())));
    EXPECT_EQ(e->GetSize(2), 7u);
    EXPECT_TRUE(field->SetRootRef(Ptr<Root>()));
    EXPECT_FALSE(e->GetType());
}

TEST(ElementTest, QuantitiesAndMass)
{
    Ptr<Item3dElem> e(new Item3dElem);
    EXPECT_EQ(e->quantity_value, 1u);
    EXPECT_EQ(e->initial_quantity, 1u);
    EXPECT_EQ(e->GetColor(), kWhite);
    // The current quantity moves while the initial quantity keeps the value from construction;
    // later decrements leave it alone as well.
    e->SetQuantity(7);
    EXPECT_EQ(e->initial_quantity, 1u);

    struct Dec {
        ULong quantity, by, left;
    };
    // Taking 5 from 3 stops at 0, where an unsigned subtraction would wrap to a huge count.
    // kULongMax is an ordinary number here: taking 1 from it gives kULongMax - 1.
    for (const Dec& d : {Dec{3, 5, 0}, Dec{3, 3, 0}, Dec{3, 0, 3}, Dec{kULongMax, 1, kULongMax - 1}}) {
        e->SetQuantity(d.quantity);
        e->DecQuantity(d.by);
        EXPECT_EQ(e->GetQuantity(), d.left) << d.quantity << " - " << d.by;
    }
    EXPECT_EQ(e->initial_quantity, 1u);

    Ptr<ItemType> type = Type(10, 10, 10);
    type->mass_value = 12.5;
    struct Mass {
        double own;
        bool typed;
        double reported;
    };
    // An own mass equal to zero defers to the type, and -0.0 compares equal to zero, so both
    // report 12.5. Any other own mass wins, even -1. With no type to ask, zero stays zero.
    for (const Mass& m : {Mass{0.0, true, 12.5}, Mass{-0.0, true, 12.5}, Mass{2.5, true, 2.5}, Mass{-1.0, true, -1.0},
                          Mass{0.0, false, 0.0}}) {
        Ptr<Item3dElem> item = Elem(m.typed ? Ptr<IItemType>(type) : Ptr<IItemType>(), 1, m.own);
        EXPECT_EQ(item->GetMass(), m.reported) << m.own;
    }
    // The own name counts even when empty.
    Ptr<Item3dElem> unnamed(new Item3dElem("", type, 4, 0, 0.0));
    EXPECT_EQ(unnamed->GetName(), "");
    // The constructor sets the initial quantity from the given quantity.
    EXPECT_EQ(unnamed->initial_quantity, 4u);

    Ptr<Item3dUniv> u(new Item3dUniv);
    // A universal item starts at 0, unlike an element, which starts at 1. Its decrement stops at 0
    // in the same way.
    EXPECT_EQ(u->GetQuantity(), 0u);
    u->SetQuantity(3);
    u->DecQuantity(5);
    EXPECT_EQ(u->GetQuantity(), 0u);
}

TEST(SelfTypedItemTest, Construction)
{
    Ptr<ItemType> type = Type(1200, 800, 144);
    type->mass_value = 12.5;
    type->press_value[5] = 30.0;
    type->dir_restrict_value[2] = 2;
    Ptr<Item3dElem> e(new Item3dElem("own name", type, 6, 0xABCDEF, 0.0));
    // The cast selects the constructor that reads any item through its interface and stores the
    // answers, not the reference to the type.
    Ptr<Item3dImpl> copy(new Item3dImpl(static_cast<const IItem&>(*e)));
    EXPECT_EQ(copy->GetName(), "own name");
    // The element's own mass is 0, so the value stored is the 12.5 it reports on behalf of its
    // type.
    EXPECT_EQ(copy->mass_value, 12.5);
    EXPECT_EQ(copy->GetQuantity(), 6u);
    EXPECT_EQ(copy->GetColor(), 0xABCDEFu);
    EXPECT_EQ(copy->press_value[5], 30.0);
    EXPECT_EQ(copy->GetDirRestrict(2, nullptr), 2);
    EXPECT_EQ(copy->GetMinMaxSide(), 144u);
    EXPECT_FALSE(copy->HasQuality());
    // The copy stands alone.
    e->SetQuantity(1);
    // Later edits of the element and of the type must not reach the copy, which took its values
    // during construction.
    type->size_value[0] = 1;
    EXPECT_EQ(copy->GetQuantity(), 6u);
    EXPECT_EQ(copy->GetSize(0), 1200u);
    // Its kind is its own.
    EXPECT_TRUE(copy->SetKind(5));
    EXPECT_EQ(copy->GetKind(), 5);
    EXPECT_EQ(copy->GetMass(), 12.5);

    Ptr<Item3dImpl> made(new Item3dImpl("i001", 1000, 900, 800, 4, 0x00FF00, 0.0));
    EXPECT_EQ(made->GetSize(1), 900u);
    EXPECT_EQ(made->GetQuantity(), 4u);
    EXPECT_EQ(made->GetColor(), 0x00FF00u);
    EXPECT_EQ(made->GetBottomMask(nullptr), 63);
    EXPECT_EQ(made->GetPress(3, nullptr), -1.0);
    EXPECT_EQ(made->Dim(), 3);

    Item3dImpl fresh;
    EXPECT_EQ(fresh.GetQuantity(), 1u);
    EXPECT_EQ(fresh.GetColor(), kWhite);
    EXPECT_EQ(fresh.GetName(), "");
}

TEST(ItemsTest, StoredFieldChains)
{
    struct Case {
        Ptr<IStorage> item;
        std::vector<std::string> names;
    };
    // The order within each list matters. An Item3dImpl puts its quantity and colour ahead of the
    // fields it has from ItemType; the other two end with the type reference.
    const Case cases[] = {
        {Ptr<IStorage>(new Item3dElem),
         {"name_value", "mass_value", "color_value", "quantity_value", "initial_quantity", "type_value"}},
        {Ptr<IStorage>(new Item3dUniv), {"quantity_value", "type_value"}},
        {Ptr<IStorage>(new Item3dImpl),
         {"quantity_value", "color_value", "kind_value", "name_value", "size_value", "mass_value", "press_value",
          "bottom_value", "dir_restrict_value"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(*c.item), c.names) << c.item->ClassName();

    Ptr<Item3dImpl> impl(new Item3dImpl);
    EXPECT_EQ(impl->GetField("press_value")->ULongValue(), 6u);
    EXPECT_EQ(impl->GetField("size_value")->ULongValue(), 3u);
    EXPECT_EQ(impl->GetField("quantity_value")->Type(), stULong);
    Ptr<Item3dElem> e(new Item3dElem);
    EXPECT_EQ(e->GetField("mass_value")->Type(), stReal);
    // Writing through the field reaches one member alone: the initial quantity becomes 9, while
    // the current one is still the default 1 and drops to 0.
    e->GetField("initial_quantity")->SetULongValue(9);
    e->DecQuantity(1);
    EXPECT_EQ(e->initial_quantity, 9u);
    EXPECT_EQ(e->quantity_value, 0u);
}

TEST(ItemsCloneTest, SharedTypeStaysShared)
{
    Ptr<ItemType> type = Type(1, 2, 3);
    Ptr<Item3dElem> a = Elem(type, 5, 2.0), b = Elem(type, 6);
    a->AddQuality(4.0);

    // Passing one map to both clones lets the second find the type copy made by the first.
    CopyMap map;
    Ptr<Item3dElem> ca = CopyAs<Item3dElem>(a, &map), cb = CopyAs<Item3dElem>(b, &map);
    ASSERT_TRUE(ca && cb);
    // The type is copied along with the element, so the clone doesn't depend on the source's type.
    EXPECT_NE(ca->GetType(), type);
    EXPECT_EQ(ca->GetType(), cb->GetType());
    // The interface pointer is cast down to ItemType and then to Root, so that two pointers of the
    // same base are compared.
    EXPECT_EQ(map[type.get()], static_cast<Root*>(dynamic_cast<ItemType*>(ca->GetType().get())));
    EXPECT_EQ(ca->GetQuantity(), 5u);
    EXPECT_EQ(ca->mass_value, 2.0);
    EXPECT_EQ(ca->GetColor(), 0x112233u);
    // An element's quality is not copied.
    EXPECT_FALSE(ca->HasQuality());

    // Separate maps: separate type copies.
    Ptr<Item3dElem> sa = CopyAs<Item3dElem>(a), sb = CopyAs<Item3dElem>(b);
    EXPECT_NE(sa->GetType(), sb->GetType());

    // Into an element held twice: the same object, still held twice, with
    // every own field and the type overwritten and its quality its own.
    Ptr<Item3dElem> target(new Item3dElem("old", Type(9, 9, 9), 1, 0, 7.0)), second = target;
    // An arbitrary value that must be replaced: the source was built with quantity 5, so 5 is
    // expected afterwards.
    target->initial_quantity = 42;
    target->AddQuality(1.0);
    EXPECT_EQ(a->Clone(nullptr, target.get()), static_cast<Root*>(target.get()));
    EXPECT_EQ(target->RefCount(), 2);
    EXPECT_EQ(target->GetName(), "e");
    EXPECT_EQ(target->mass_value, 2.0);
    EXPECT_EQ(target->initial_quantity, 5u);
    EXPECT_EQ(target->GetSize(2), 3u);
    // The target keeps the 1.0 it was given; the source's 4.0 is not taken over.
    EXPECT_EQ(target->Quality(), 1.0);

    // A universal item keeps its quantity and its type through the map.
    Ptr<Item3dUniv> u(new Item3dUniv);
    u->SetType(type);
    u->SetQuantity(8);
    Ptr<Item3dUniv> cu = CopyAs<Item3dUniv>(u, &map);
    EXPECT_EQ(cu->GetQuantity(), 8u);
    // The map still holds the copy made for the elements, so items of different classes end up on
    // one type.
    EXPECT_EQ(cu->GetType(), ca->GetType());
}

TEST(ItemsCloneTest, SelfTypedItemCarriesEverything)
{
    Ptr<Item3dImpl> src(new Item3dImpl("s", 10, 20, 30, 3, 0x0000FF, 4.5));
    src->press_value[2] = 11.0;
    // Qualities 2 and 4 average to 3 over two entries. Checking the count as well as the mean
    // shows that a clone carries the whole record, so later additions weigh correctly.
    src->AddQuality(2.0);
    src->AddQuality(4.0);
    Ptr<ILogger> log(new Logger);
    src->SetLogger(log);

    Ptr<Item3dImpl> copy = CopyAs<Item3dImpl>(src);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->RefCount(), 1);
    EXPECT_EQ(copy->Quality(), 3.0);
    EXPECT_EQ(copy->QualityCount(), 2u);
    EXPECT_EQ(copy->GetLogger(), log);
    EXPECT_EQ(copy->press_value[2], 11.0);

    Ptr<Item3dImpl> target(new Item3dImpl), second = target;
    CopyMap map;
    EXPECT_EQ(src->Clone(&map, target.get()), static_cast<Root*>(target.get()));
    EXPECT_EQ(target->RefCount(), 2);
    EXPECT_EQ(target->GetQuantity(), 3u);
    EXPECT_EQ(target->GetColor(), 0x0000FFu);
    EXPECT_EQ(target->GetSize(2), 30u);
    EXPECT_EQ(target->QualityCount(), 2u);
    EXPECT_EQ(map[src.get()], static_cast<Root*>(target.get()));

    // Cloned as an item type into an existing self-typed item, only the type
    // part is taken.
    Ptr<ItemType> plain = Type(7, 8, 9);
    // The explicit class name calls ItemType's version directly. The target counts as an ItemType,
    // so its sizes become 7, 8 and 9, while the quantity 3 from the previous clone stays.
    plain->ItemType::Clone(nullptr, target.get());
    EXPECT_EQ(target->GetSize(0), 7u);
    EXPECT_EQ(target->GetQuantity(), 3u);
}

// A block stand-in: two boxes of a and three of b.
class FakeBlock : public virtual IItem3d, public virtual ItemType {
public:
    FakeBlock(const Ptr<IItem>& a, const Ptr<IItem>& b) : a_(a), b_(b) {}
    UShort GetDims() const override { return 3; }
    UShort Dim() const override { return 3; }
    ULong GetSize(const UShort& axis) const override { return ItemType::GetSize(axis); }
    ULong GetQuantity() const override { return 1; }
    void SetQuantity(const ULong&) override {}
    void DecQuantity(const ULong&) override {}
    ULong GetColor() const override { return 0; }
    void SetColor(const ULong&) override {}
    // Not being elementary makes the unit count descend into the parts instead of counting the
    // block itself.
    bool IsElementary() const override { return false; }
    // Two plus three boxes, whereas the part and leaf counts of 2 count the different items.
    ULong GetUnitCount() const override { return 5; }
    ULong GetPartCount() const override { return 2; }
    ULong GetLeafCount() const override { return 2; }
    ULong GetMinMaxSide() const override { return 0; }
    // The factor f is the number of blocks. The plain product would wrap for kULongMax, so the
    // unlimited result expected below has to be produced by AddUnitsToMap rather than here.
    void AddPartsToMap(ItemCountMap& map, const ULong& f) const override
    {
        map[a_] += 2 * f;
        map[b_] += 3 * f;
    }
    void AddPartsToList(ItemCountList& list, const ULong& f) const override
    {
        ItemCountList::Add(list, a_, 2 * f);
        ItemCountList::Add(list, b_, 3 * f);
    }

private:
    Ptr<IItem> a_, b_;
};

using Counted = std::vector<std::pair<Ptr<IItem>, ULong>>;
// Copies the entries into a plain vector, so that a comparison covers order and repeated items
// too.
Counted Pairs(const ItemCountList& list) { return Counted(list.begin(), list.end()); }

TEST(ItemUnitsTest, CountsInMapsAndLists)
{
    // The three items hold equal values yet are counted separately, so an entry belongs to the
    // object, not to what it contains.
    Ptr<IItem> a(new Item3dImpl), b(new Item3dImpl), c(new Item3dImpl);
    ItemCountMap map;
    a->AddUnitsToMap(map, 2);
    a->AddUnitsToMap(map, 3);
    EXPECT_EQ(map[a], 5u);
    // An unlimited count absorbs further additions; a plain sum with 7 would wrap round to 6.
    map[b] = kULongMax;
    b->AddUnitsToMap(map, 7);
    EXPECT_EQ(map[b], kULongMax);
    // Unlimited added to a finite count is unlimited, not a wrapped count.
    a->AddUnitsToMap(map, kULongMax);
    EXPECT_EQ(map[a], kULongMax);

    Ptr<IItem> block(new FakeBlock(a, b));
    ItemCountMap units;
    // Two blocks of two a and three b give 4 and 6, and the block gets no entry of its own.
    block->AddUnitsToMap(units, 2);
    EXPECT_EQ(units.size(), 2u);
    EXPECT_EQ(units[a], 4u);
    EXPECT_EQ(units[b], 6u);
    ItemCountMap unlimited;
    block->AddUnitsToMap(unlimited, kULongMax);
    EXPECT_EQ(unlimited[a], kULongMax);

    // Parts count the same way: unlimited plus one is unlimited, a large
    // finite count stops below it.
    for (const Ptr<IItem>& item : {Ptr<IItem>(new Item3dImpl), Ptr<IItem>(Elem(Type(1, 1, 1))),
                                   Ptr<IItem>(new Item3dUniv)}) {
        ItemCountMap parts;
        item->AddPartsToMap(parts, kULongMax);
        item->AddPartsToMap(parts, 1);
        EXPECT_EQ(parts[item], kULongMax);
        // The cap for finite sums is kULongMax - 1, so that a large finite count never turns into
        // the unlimited value.
        ItemCountMap finite;
        item->AddPartsToMap(finite, kULongMax - 1);
        item->AddPartsToMap(finite, 5);
        EXPECT_EQ(finite[item], kULongMax - 1);
    }

    ItemCountList list;
    // The list starts with a entered twice, to show which entry receives an addition.
    list.emplace_back(c, 1);
    list.emplace_back(a, 1);
    list.emplace_back(a, 1);
    a->AddUnitsToList(list, 4);
    block->AddUnitsToList(list, 1);
    // The first a collects 1 + 4 + 2 = 7 and its second entry keeps 1. As b was not in the list,
    // it is appended with 3.
    EXPECT_EQ(Pairs(list), (Counted{{c, 1}, {a, 7}, {a, 1}, {b, 3}}));

    ItemCountMap parts;
    a->AddPartsToMap(parts, 2);
    a->AddPartsToMap(parts, 3);
    EXPECT_EQ(parts[a], 5u);
    // The function gets a plain reference, yet the key must be a itself: an elementary item counts
    // as one of itself.
    const ItemCountMap own = IItem::GetElementCounts(*a);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own.begin()->first, a);
    EXPECT_EQ(own.begin()->second, 1u);
    EXPECT_EQ(Pairs(IItem::GetElementCountList(*block)), (Counted{{a, 2}, {b, 3}}));
}

// A flat projection stand-in.
class Flat : public virtual IItem2d, public virtual ItemType {
public:
    // Sets two sizes, which is what an item with Dim() 2 uses, and a mass centre offset along the
    // first axis.
    Flat(ULong x, ULong y, double centreX = 0.0)
    {
        size_value[0] = x;
        size_value[1] = y;
        centre_x = centreX;
    }
    UShort GetDims() const override { return 2; }
    UShort Dim() const override { return 2; }
    // Overrides the centre ItemType would give, so that a test can put the mass off centre.
    tPointNd<double, 3> GetMassCenter() const override { return tPointNd<double, 3>(centre_x, 0.0, 0.0); }
    ULong GetQuantity() const override { return 1; }
    void SetQuantity(const ULong&) override {}
    void DecQuantity(const ULong&) override {}
    ULong GetColor() const override { return 0; }
    void SetColor(const ULong&) override {}
    bool IsElementary() const override { return true; }
    ULong GetUnitCount() const override { return 1; }
    ULong GetPartCount() const override { return 1; }
    ULong GetLeafCount() const override { return 1; }
    ULong GetMinMaxSide() const override { return IBox::MinSize(*this); }
    void AddPartsToMap(ItemCountMap&, const ULong&) const override {}
    void AddPartsToList(ItemCountList&, const ULong&) const override {}
    double centre_x;
};

TEST(ItemEquivalenceTest, ThreeDimensions)
{
    auto box = [](ULong l, ULong w, ULong h) { return Ptr<Item3dImpl>(new Item3dImpl("b", l, w, h, 1, 0, 1.0)); };
    // The three sides differ, so just one assignment of axes can match a turned copy. The press
    // limit and the bottom permission both sit on side 4, at the end of the height axis.
    Ptr<Item3dImpl> t = box(1200, 800, 1000);
    t->press_value[4] = 96.0;
    t->bottom_value = 0x10;
    // The assignment (2, 0, 1) puts t's height across the other's width.
    auto turned = [&] {
        // The sizes of t are found at axes 2, 0 and 1 here. Sides come in pairs per axis, so side
        // 4 of t on axis 2 becomes side 2 on axis 1, and the bottom bit 0x10 becomes 0x04.
        Ptr<Item3dImpl> o = box(800, 1000, 1200);
        o->press_value[2] = 96.0;
        o->bottom_value = 0x04;
        return o;
    };
    struct Case {
        const char* what;
        void (*change)(Item3dImpl&);
        bool equivalent;
    };
    // Moving the limit from side 2 to side 3, or the bottom bit from 0x04 to 0x08, keeps the axis
    // but swaps its two ends, and that already breaks equivalence. Mass, name, kind and direction
    // restrictions play no part.
    const Case cases[] = {
        {"mapped sides", [](Item3dImpl&) {}, true},
        {"mass, name, kind, restrictions",
         [](Item3dImpl& o) { o.mass_value = 9, o.name_value = "other", o.SetKind(3), o.dir_restrict_value[0] = 2; }, true},
        {"press on the opposite face", [](Item3dImpl& o) { o.press_value[2] = -1.0, o.press_value[3] = 96.0; }, false},
        {"bottom on the opposite face", [](Item3dImpl& o) { o.bottom_value = 0x08; }, false},
        {"other press", [](Item3dImpl& o) { o.press_value[2] = 95.0; }, false},
        {"size", [](Item3dImpl& o) { o.size_value[0] = 801; }, false},
    };
    for (const Case& c : cases) {
        Ptr<Item3dImpl> o = turned();
        c.change(*o);
        EXPECT_EQ(t->IsEquivalent(Ptr<IItem>(o.get()), nullptr), c.equivalent) << c.what;
        // The reverse question needs the inverse assignment, so the mapping of sides is tested
        // both ways.
        EXPECT_EQ(o->IsEquivalent(Ptr<IItem>(t.get()), nullptr), c.equivalent) << c.what;
    }
    // With press limits off the press no longer tells them apart.
    Ptr<Item3dImpl> moved = turned();
    moved->press_value[2] = -1.0;
    moved->press_value[3] = 96.0;
    EXPECT_TRUE(t->IsEquivalent(Ptr<IItem>(moved.get()), Alg(false, true)));

    // An element is equivalent to a self-typed item of its type.
    Ptr<Item3dElem> e = Elem(Ptr<IItemType>(turned().get()));
    // The element has the turned item as its type, so this passes only if sizes, press and bottom
    // are read through the forwarding queries.
    EXPECT_TRUE(t->IsEquivalent(Ptr<IItem>(e.get()), nullptr));
    EXPECT_FALSE(t->IsEquivalent(Ptr<IItem>(), nullptr));

    Ptr<Flat> flat(new Flat(1200, 800));
    // Items of different dimensions never match here, whichever of the two is asked.
    EXPECT_FALSE(t->IsEquivalent(Ptr<IItem>(flat.get()), nullptr));
    EXPECT_FALSE(flat->IsEquivalent(Ptr<IItem>(t.get()), nullptr));
}

TEST(ItemEquivalenceTest, TwoDimensions)
{
    Ptr<Flat> t(new Flat(1200, 800));
    struct Case {
        ULong x, y;
        double centre;
        bool equivalent;
    };
    // Compared with a centred 1200 x 800, equal sizes in the same order match whatever the other's
    // centre. Swapped sizes fail with centre 0 and match with centre 50. An 800 x 800 item has no
    // side of 1200, so the offset doesn't help it.
    const Case cases[] = {
        {1200, 800, 0.0, true},     {800, 1200, 0.0, false}, {800, 1200, 50.0, true},
        {1200, 800, 50.0, true},    {1200, 801, 0.0, false}, {800, 800, 50.0, false},
    };
    for (const Case& c : cases) {
        Ptr<Flat> o(new Flat(c.x, c.y, c.centre));
        EXPECT_EQ(t->IsEquivalent(Ptr<IItem>(o.get()), nullptr), c.equivalent) << c.x << "x" << c.y << " " << c.centre;
    }
    EXPECT_EQ(t->Dim(), 2);
    // The block counts follow the virtual Dim(), not the size of the arrays: with two dimensions
    // there is one press entry in place of six, and sizes and restrictions have two each.
    EXPECT_EQ(t->GetField("press_value")->ULongValue(), 1u);
    EXPECT_EQ(t->GetField("size_value")->ULongValue(), 2u);
    EXPECT_EQ(t->GetField("dir_restrict_value")->ULongValue(), 2u);
}

}  // namespace
