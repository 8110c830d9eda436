#include "model/item_conv.h"

#include <optional>

#include "model/item_elem.h"
#include "model/item_impl.h"

namespace KESL::Q6D {

namespace {

bool Listed(const ItemTypeList& types, const ItemType* type)
{
    for (const Ptr<ItemType>& entry : types)
        if (entry.get() == type) return true;
    return false;
}

// The type view an item is looked up by: an element over a type of another
// class by that type, every other item by itself.
Ptr<IItemType> ViewOf(const Ptr<IItem>& item)
{
    if (const auto* elem = dynamic_cast<const Item3dElem*>(item.get()))
        if (elem->GetType()) return elem->GetType();
    return item;
}

// The first entry equal to the view (with exactly that mass, when given),
// else a new type copied from the view and appended.
Ptr<ItemType> FindOrAddView(ItemTypeList& types, const Ptr<IItemType>& view, std::optional<double> mass = {})
{
    for (const Ptr<ItemType>& entry : types)
        if (entry && entry->IsEqual(view) && (!mass || entry->GetMass() == *mass)) return entry;
    Ptr<ItemType> added(new ItemType(*view));
    types.push_back(added);
    return added;
}

}  // namespace

Ptr<ItemType> FindOrAddItemType(ItemTypeList& types, const Ptr<IItem>& item)
{
    if (!item) return Ptr<ItemType>();
    if (const auto* elem = dynamic_cast<const Item3dElem*>(item.get())) {
        const Ptr<IItemType> type = elem->GetType();
        if (!type) return Ptr<ItemType>();
        if (Ptr<ItemType> own = DynamicCast<ItemType>(type)) {
            if (!Listed(types, own.get())) types.push_back(own);
            return own;
        }
    }
    return FindOrAddView(types, ViewOf(item));
}

Ptr<ItemList> ItemList::ToItem3dElemList(Ptr<ItemTypeList>& types) const
{
    Ptr<ItemList> result(new ItemList);
    if (!types) types = new ItemTypeList;
    for (const Ptr<IItem>& item : *this) {
        if (!item) continue;
        const auto* elem = dynamic_cast<const Item3dElem*>(item.get());
        // Elements over a stored item type (or over none) are shared as they are.
        if (elem && (!elem->GetType() || DynamicCast<ItemType>(elem->GetType()))) {
            FindOrAddItemType(*types, item);
            result->push_back(item);
            continue;
        }
        const ULong color = item->GetColor();
        const ULong quantity = item->GetQuantity();
        Ptr<ItemType> type = FindOrAddItemType(*types, item);
        const std::string name = item->GetName();
        // The item keeps its mass: an equal type of another mass in the list
        // must not change tonnage and axle loads. A mass the element cannot
        // hold as its own (0.0 stands for the type's) needs a type of that mass.
        const double mass = item->GetMass();
        double own = 0.0;
        if (mass != type->GetMass()) {
            if (mass != 0.0)
                own = mass;
            else
                type = FindOrAddView(*types, ViewOf(item), mass);
        }
        Ptr<Item3dElem> made(new Item3dElem(name, type, quantity, color, own));
        if (elem) made->initial_quantity = elem->initial_quantity;
        result->push_back(made);
    }
    return result;
}

Ptr<ItemList> ItemList::ToItem3dImplList() const
{
    Ptr<ItemList> result(new ItemList);
    for (const Ptr<IItem>& item : *this)
        if (item) result->push_back(MakePtr<Item3dImpl>(*item));
    return result;
}

}  // namespace KESL::Q6D
