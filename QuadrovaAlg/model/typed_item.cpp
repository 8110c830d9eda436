/*
 * Answers an item's queries by forwarding them to its shared type, or with neutral values when it
 * has none. Forwarding follows the type links, so a link back to the item would never end; setting
 * a type and the check after reading both test for that with LeadsTo.
 */
#include "model/typed_item.h"

#include "model/item_links.h"

namespace KESL::Q6D {

bool TypedItem::SetType(const Ptr<IItemType>& type)
{
    // Tested before the assignment, so a refused type leaves the current one in place.
    if (LeadsTo(type.get(), this)) return false;
    type_value = type;
    return true;
}

bool TypedItem::AfterRead() { return !LeadsTo(type_value.get(), this); }

bool TypedItem::SetTypeRoot(const Ptr<Root>& value)
{
    // Null clears the type and succeeds; an object that is no item type is refused and changes
    // nothing.
    if (!value) {
        type_value = nullptr;
        return true;
    }
    IItemType* type = dynamic_cast<IItemType*>(value.get());
    return type && SetType(Ptr<IItemType>(type));
}

Char TypedItem::GetKind() const { return type_value ? type_value->GetKind() : kBoxKind; }

std::string TypedItem::GetName() const { return type_value ? type_value->GetName() : std::string(); }

double TypedItem::GetMass() const { return type_value ? type_value->GetMass() : 0.0; }

tPointNd<double, 3> TypedItem::GetMassCenter() const
{
    return type_value ? type_value->GetMassCenter() : tPointNd<double, 3>();
}

double TypedItem::GetPressPerArea(const UShort& side, const PackAlgPtr& alg) const
{
    return type_value ? type_value->GetPressPerArea(side, alg) : kNoPress;
}

double TypedItem::GetPress(const UShort& side, const PackAlgPtr& alg) const
{
    return type_value ? type_value->GetPress(side, alg) : kNoPress;
}

bool TypedItem::IsBottomAllowed(const UShort& side, const PackAlgPtr& alg) const
{
    // Without a type no side is allowed, so HasAnyBottom and MatchDirRestrict reject the item.
    return type_value && type_value->IsBottomAllowed(side, alg);
}

UShort TypedItem::GetDirRestrict(const UShort& axis, const PackAlgPtr& alg) const
{
    return type_value ? type_value->GetDirRestrict(axis, alg) : kDirAny;
}

ULong TypedItem::GetOnly4Bottom(const PackAlgPtr& alg) const
{
    return type_value ? type_value->GetOnly4Bottom(alg) : 0;
}

ULong TypedItem::GetSize(const UShort& axis) const { return type_value ? type_value->GetSize(axis) : 0; }

Root* TypedItem::Clone(CopyMap* map, Root* target) const
{
    // Abstract: a target of another class gets no copy.
    KESL::CloneTarget copy(*this, map, target);
    if (!copy.get()) return nullptr;
    // An item cloned onto itself keeps its type instead of swapping it for a copy.
    if (copy.get() != this) copy->type_value = KESL::CopyAs<IItemType>(type_value, map);
    return copy.Record();
}

}  // namespace KESL::Q6D
