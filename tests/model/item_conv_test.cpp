/*
 * Drives the conversion of mixed item lists into two uniform forms and checks what the results
 * share with their source. ToItem3dElemList yields elements that point at types held in a separate
 * type list, which it extends as it goes; ToItem3dImplList yields self-contained copies.
 * FindOrAddItemType is also called directly, to pin down when a listed type is reused and when a
 * new one is added. The type list passes from call to call by reference, so several checks depend
 * on what earlier calls left in it.
 */
#include <gtest/gtest.h>

#include "fakes.h"
#include "model/item_conv.h"
#include "model/item_elem.h"
#include "model/item_impl.h"

namespace {

using namespace model_test;

// The size is fixed at 400 x 300 x 200, so two such items differ at most in name, mass, color and
// quantity, and their types count as equal.
Ptr<IItem> Self(const std::string& name, double mass, ULong color, ULong quantity = 2)
{
    return Ptr<IItem>(new Item3dImpl(name, 400, 300, 200, quantity, color, mass));
}

// The index must be below the list's size, because the iterator is dereferenced unchecked. Callers
// assert the size first or rely on the list they have just built.
Ptr<Item3dElem> ElemAt(const ItemList& list, std::size_t i)
{
    auto it = list.begin();
    std::advance(it, i);
    return DynamicCast<Item3dElem>(*it);
}

TEST(ItemConvTest, ElementsKeepTheirSharedType)
{
    Ptr<ItemType> type = Type(100, 100, 100);
    // An own mass of 0.0 means the element takes its type's mass; 7.0 overrides it.
    Ptr<IItem> e1(new Item3dElem("one", type, 3, 0x112233, 0.0)), e2(new Item3dElem("two", type, 4, 0x445566, 7.0));
    ItemList source;
    source.assign({e1, e2});
    Ptr<ItemTypeList> types;
    // The type list handle is still null here, so the call has to create the list itself.
    Ptr<ItemList> out = source.ToItem3dElemList(types);
    ASSERT_TRUE(types);
    ASSERT_EQ(types->size(), 1u);
    EXPECT_TRUE(types->front() == type);
    ASSERT_EQ(out->size(), 2u);
    // Items that are elements already are passed on as the same objects, not copied.
    EXPECT_TRUE(out->front() == e1);
    EXPECT_TRUE(out->back() == e2);

    // Already listed: nothing is added.
    out = source.ToItem3dElemList(types);
    EXPECT_EQ(types->size(), 1u);
    // An empty source leaves the given list as it is.
    EXPECT_TRUE(ItemList().ToItem3dElemList(types)->empty());
    EXPECT_EQ(types->size(), 1u);
}

TEST(ItemConvTest, EqualSelfTypedItemsShareOneNewType)
{
    ItemList source;
    source.assign({Self("first", 8.0, 0xFF0000, 3), Self("second", 9.0, 0x00FF00, 5)});
    Ptr<ItemTypeList> types(new ItemTypeList);
    Ptr<ItemList> out = source.ToItem3dElemList(types);
    ASSERT_EQ(types->size(), 1u);
    ASSERT_EQ(out->size(), 2u);
    const Ptr<Item3dElem> a = ElemAt(*out, 0), b = ElemAt(*out, 1);
    ASSERT_TRUE(a && b);
    // Self-typed items are replaced by new elements, so changing the result does not touch the
    // source item.
    EXPECT_FALSE(a == source.front());
    EXPECT_TRUE(a->GetType() == types->front());
    EXPECT_TRUE(b->GetType() == types->front());
    // The shared type is a new object too, not the first item serving as a type.
    EXPECT_FALSE(types->front() == source.front());
    EXPECT_EQ(types->front()->GetSize(0), 400u);
    struct Want {
        std::string name;
        double mass;
        ULong color, quantity;
    };
    const Want want[] = {{"first", 8.0, 0xFF0000, 3}, {"second", 9.0, 0x00FF00, 5}};
    for (std::size_t i = 0; i < 2; ++i) {
        const Ptr<Item3dElem> e = ElemAt(*out, i);
        EXPECT_EQ(e->GetName(), want[i].name);
        EXPECT_EQ(e->GetMass(), want[i].mass);
        EXPECT_EQ(e->GetColor(), want[i].color);
        EXPECT_EQ(e->GetQuantity(), want[i].quantity);
        EXPECT_EQ(e->initial_quantity, want[i].quantity);
    }
    // The mass that equals the type's is the type's, not a copy of it.
    EXPECT_EQ(a->mass_value, 0.0);
    // The type was made from the first item and weighs 8.0, so only the second item needs a mass
    // of its own.
    EXPECT_EQ(b->mass_value, 9.0);
}

TEST(ItemConvTest, AnEqualListedTypeOfAnotherMassKeepsTheItemsMass)
{
    Ptr<ItemType> heavy(new ItemType("listed", 400, 300, 200, 9.0));
    Ptr<ItemTypeList> types(new ItemTypeList);
    types->push_back(heavy);
    ItemList source;
    source.assign({Self("light", 8.0, kWhite), Self("massless", 0.0, kWhite)});
    Ptr<ItemList> out = source.ToItem3dElemList(types);
    const Ptr<Item3dElem> light = ElemAt(*out, 0), massless = ElemAt(*out, 1);
    // Types match without regard to mass: 9.0 is listed, 8.0 is wanted, and the listed type is
    // still used, with 8.0 stored on the element.
    EXPECT_TRUE(light->GetType() == heavy);
    EXPECT_EQ(light->GetMass(), 8.0);
    // 0.0 cannot be an element's own mass: it gets an equal type of mass 0.
    EXPECT_EQ(massless->GetMass(), 0.0);
    ASSERT_EQ(types->size(), 2u);
    EXPECT_TRUE(massless->GetType() == types->back());
    // The conversion leaves the source items as they were.
    EXPECT_EQ(source.front()->GetMass(), 8.0);
}

TEST(ItemConvTest, UniversalItemTakesItsTypesName)
{
    Ptr<ItemType> type(new ItemType("crate", 500, 500, 500, 12.0));
    Ptr<Item3dUniv> univ(new Item3dUniv);
    univ->SetType(type);
    univ->SetQuantity(4);
    ItemList source;
    source.assign({Ptr<IItem>(univ.get()), nullptr});
    Ptr<ItemTypeList> types;
    Ptr<ItemList> out = source.ToItem3dElemList(types);
    // The null entry is dropped, so two source entries give one element.
    ASSERT_EQ(out->size(), 1u);
    const Ptr<Item3dElem> e = ElemAt(*out, 0);
    EXPECT_EQ(e->GetName(), "crate");
    EXPECT_EQ(e->GetColor(), kWhite);
    EXPECT_EQ(e->GetQuantity(), 4u);
    EXPECT_EQ(e->initial_quantity, 4u);
    EXPECT_EQ(e->GetMass(), 12.0);
    ASSERT_EQ(types->size(), 1u);
    // The type of a universal item is copied into the list, unlike an element's type, which is
    // listed itself.
    EXPECT_FALSE(types->front() == type);
    EXPECT_TRUE(types->front()->IsEqual(Ptr<IItemType>(type.get())));
}

TEST(ItemConvTest, FindOrAddItemType)
{
    ItemTypeList types;
    Ptr<IItem> a = Self("a", 1.0, kWhite), b = Self("b", 2.0, kWhite);
    const Ptr<ItemType> first = FindOrAddItemType(types, a);
    // The masses 1.0 and 2.0 differ, yet the second item finds the type made for the first, which
    // keeps the name "a".
    EXPECT_TRUE(FindOrAddItemType(types, b) == first);
    EXPECT_EQ(types.size(), 1u);
    EXPECT_EQ(first->GetName(), "a");

    // An element's own type by identity, also beside an equal one.
    Ptr<ItemType> own(new ItemType("own", 400, 300, 200, 1.0));
    Ptr<IItem> elem(new Item3dElem("e", own, 1, kWhite, 0.0));
    // The list already holds an equal type, but the element's own type is appended beside it. The
    // second call then finds it by identity, so the size stops at 2.
    EXPECT_TRUE(FindOrAddItemType(types, elem) == own);
    EXPECT_TRUE(FindOrAddItemType(types, elem) == own);
    EXPECT_EQ(types.size(), 2u);

    // A null item and a default-built element both give a null type and add nothing.
    EXPECT_FALSE(FindOrAddItemType(types, Ptr<IItem>()));
    EXPECT_FALSE(FindOrAddItemType(types, Ptr<IItem>(new Item3dElem)));
    EXPECT_EQ(types.size(), 2u);
}

TEST(ItemConvTest, ToItem3dImplListCopiesEverything)
{
    Ptr<ItemType> type(new ItemType("type", 100, 200, 300, 5.0));
    type->press_value[1] = 40.0;
    type->bottom_value = 3;
    type->dir_restrict_value[2] = 2;
    Ptr<IItem> elem(new Item3dElem("own name", type, 6, 0x123456, 0.0));
    Ptr<IItem> self = Self("self", 3.0, 0xABCDEF, 7);
    ItemList source;
    source.assign({elem, nullptr, self});
    Ptr<ItemList> out = source.ToItem3dImplList();
    ASSERT_EQ(out->size(), 2u);
    const auto e = DynamicCast<Item3dImpl>(out->front());
    const auto s = DynamicCast<Item3dImpl>(out->back());
    ASSERT_TRUE(e && s);
    EXPECT_FALSE(s == self);
    EXPECT_EQ(e->GetName(), "own name");
    // The element has no mass of its own, so the copy must take over the 5.0 of the type.
    EXPECT_EQ(e->GetMass(), 5.0);
    EXPECT_EQ(e->GetColor(), 0x123456u);
    EXPECT_EQ(e->GetQuantity(), 6u);
    EXPECT_EQ(e->GetSize(2), 300u);
    EXPECT_EQ(e->press_value[1], 40.0);
    EXPECT_EQ(e->bottom_value, 3u);
    EXPECT_EQ(e->dir_restrict_value[2], 2u);
    EXPECT_EQ(s->GetName(), "self");
    EXPECT_EQ(s->GetQuantity(), 7u);

    // Nothing is shared with the source.
    type->size_value[0] = 999;
    self->SetQuantity(1);
    EXPECT_EQ(e->GetSize(0), 100u);
    EXPECT_EQ(s->GetQuantity(), 7u);
}

}  // namespace
