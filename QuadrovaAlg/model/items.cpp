/*
 * Implements part counting and cloning for items of single boxes. An item enters a parts map or
 * list as itself, with the caller's factor as its count. The Clone methods of typed items copy the
 * fields of their own class first and then let TypedItem::Clone fill in the type.
 */
#include "model/item_elem.h"
#include "model/item_impl.h"

namespace KESL::Q6D {

namespace {
void AddSelf(ItemCountMap& map, const Ptr<IItem>& self, const ULong& n)
{
    // The reference lets the sum go back into the entry without a second lookup.
    ULong& count = map[self];
    count = AddCount(count, n);
}
}  // namespace

// --- ElementaryItem ----------------------------------------------------------

template <class View>
void tElementaryItem<View>::AddPartsToMap(ItemCountMap& map, const ULong& factor) const
{
    AddSelf(map, this->SelfPtr(), factor);
}

template <class View>
void tElementaryItem<View>::AddPartsToList(ItemCountList& list, const ULong& factor) const
{
    ItemCountList::Add(list, this->SelfPtr(), factor);
}

// These instantiations match the extern template declarations in the header; without them the
// member bodies defined here would be missing at link time.
template class tElementaryItem<IItem3d>;
template class tElementaryItem<IItem2d>;

// --- Item3dElem --------------------------------------------------------------

Item3dElem::Item3dElem(const std::string& name, const Ptr<IItemType>& type, const ULong& quantity,
                       const ULong& color, const double& mass)
    : TypedItem(type), ElementaryItem(quantity), name_value(name), mass_value(mass), color_value(color),
      initial_quantity(quantity)
{
}

double Item3dElem::GetMass() const
{
    // An own mass of 0 means "not set": with a type of 12.5 kg the item answers 12.5, while an own
    // mass of 8 wins.
    if (mass_value == 0.0 && type_value) return type_value->GetMass();
    return mass_value;
}

Root* Item3dElem::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target);
    if (copy.get() != this) {
        copy->name_value = name_value;
        copy->mass_value = mass_value;
        copy->color_value = color_value;
        copy->quantity_value = quantity_value;
        // Copied separately because DecQuantity lowers only quantity_value: an item that began
        // with 10 and has 4 left keeps both numbers.
        copy->initial_quantity = initial_quantity;
    }
    // Passes copy.get(), not target, so the type lands in the same object even when the caller
    // gave no target.
    return TypedItem::Clone(map, copy.get());
}

// --- Item3dUniv --------------------------------------------------------------

Root* Item3dUniv::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target);
    if (copy.get() != this) copy->quantity_value = quantity_value;
    return TypedItem::Clone(map, copy.get());
}

// --- Item3dImpl --------------------------------------------------------------

Item3dImpl::Item3dImpl(const IItem& source)
    : ItemType(static_cast<const IItemType&>(source)), tSelfTypedItem(source.GetQuantity(), source.GetColor())
{
}

// The object is item and type in one: geometry and mass go to the ItemType base, quantity and
// colour to the other.
Item3dImpl::Item3dImpl(const std::string& name, ULong length, ULong width, ULong height, ULong quantity,
                       ULong color, double mass)
    : ItemType(name, length, width, height, mass), tSelfTypedItem(quantity, color)
{
}

Root* Item3dImpl::Clone(CopyMap* map, Root* target) const { return KESL::CloneSelf(*this, map, target); }

}  // namespace KESL::Q6D
