/*
 * Presents a three-dimensional item, stood on one of its axes, as the flat item that the
 * two-dimensional packing places. The code z_value turns each question about an axis or face into
 * one for the item, and nothing but the item reference and that code is stored.
 */
#include "pack3d/plane_set_element.h"

#include "model/item_rules.h"

namespace KESL::Q6D {

PlaneSet3dElement::PlaneSet3dElement(const Ptr<IItem3d>& item, const UShort& z) : item_value(item), z_value(z) {}

Ptr<PlaneSet3dElement> PlaneSet3dElement::Make(const Ptr<IItem3d>& item, const UShort& axis,
                                               const PackAlgPtr& params)
{
    Ptr<PlaneSet3dElement> e(new PlaneSet3dElement(item, axis));
    if (e->HasAllowedCrank(params)) return e;
    // Adding or subtracting 3 keeps the item axis and turns the stand over: axis 1 becomes code 4.
    return MakePtr<PlaneSet3dElement>(item, static_cast<UShort>(axis < 3 ? axis + 3 : axis - 3));
}

bool PlaneSet3dElement::HasAllowedCrank(const PackAlgPtr& params) const
{
    if (!item_value) return false;
    for (UShort b = 0; b < 4; ++b)
        if (IsCrankAllowed(*item_value, ComposeCrank(z_value, b), params)) return true;
    return false;
}

std::string PlaneSet3dElement::GetName() const
{
    std::string name = item_value ? item_value->GetName() : std::string();
    name.reserve(name.size() + 5);
    name.insert(name.begin(), '{');
    name += '|';
    name += z_value < 3 ? '+' : '-';
    name += static_cast<char>('0' + z_value % 3);
    name += '}';
    return name;
}

tPointNd<double, 3> PlaneSet3dElement::GetMassCenter() const
{
    if (!item_value) return tPointNd<double, 3>();
    const tPointNd<double, 3> c = item_value->GetMassCenter();
    // For code 1 the flat axes are item axes 2 and 0, in that order.
    return tPointNd<double, 3>(c[ItemAxis(0)], c[ItemAxis(1)], 0.0);
}

double PlaneSet3dElement::GetPressPerArea(const UShort&, const PackAlgPtr& params) const
{
    if (!item_value) return kNoPress;
    const UShort a = z_value % 3;
    // Code 1 asks face 3, code 4 asks face 2.
    return item_value->GetPressPerArea(static_cast<UShort>(z_value < 3 ? 2 * a + 1 : 2 * a), params);
}

bool PlaneSet3dElement::IsEquivalent(const Ptr<IItem>& other, const PackAlgPtr& params) const
{
    const auto* o = dynamic_cast<const PlaneSet3dElement*>(other.get());
    return o && item_value && o->item_value == item_value && IItem2d::IsEquivalent(other, params);
}

Root* PlaneSet3dElement::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<PlaneSet3dElement> copy(*this, map, target, KESL::kFillOnly);
    const Ptr<IItem3d> item = KESL::CopyAs<IItem3d>(item_value, map);
    // When Make reports false, the existing target is filled by hand, and AfterRead then runs as
    // it would after a read.
    if (!copy.Make(item, z_value)) {
        copy->item_value = item;
        copy->z_value = z_value;
        copy->AfterRead();
    }
    return copy.Record();
}

}  // namespace KESL::Q6D
