/*
 * Derives the key under which items share a layer and orders such keys by height, then press, then
 * the bottom-only flag.
 */
#include "pack3d/plane_set_key.h"

#include <cmath>

namespace KESL::Q6D {

namespace {
bool PressLess(const double& a, const double& b)
{
    const bool nanA = std::isnan(a), nanB = std::isnan(b);
    // A plain comparison would tie NaN with 1.0 and with 2.0 although 1.0 is less than 2.0, which
    // breaks a sorted container's ordering.
    if (nanA || nanB) return !nanA && nanB;
    return a < b;
}
}  // namespace

KeyOfPlaneSet3d::KeyOfPlaneSet3d(const Ptr<IItem3d>& item, const UShort& axis, const PackAlgPtr& params)
{
    if (!item) return;
    height_value = item->GetSize(axis);
    const double p0 = item->GetPressPerArea(static_cast<UShort>(2 * axis), params);
    if (p0 == kNoPress) {
        press_value = kNoPress;
    } else {
        const double p1 = item->GetPressPerArea(static_cast<UShort>(2 * axis + 1), params);
        // Limits of 300 and 500 give 500.
        press_value = p1 == kNoPress ? kNoPress : (p0 >= p1 ? p0 : p1);
    }
    only4bottom_value = item->GetOnly4Bottom(params) > 0 ? 1 : 0;
}

bool KeyOfPlaneSet3d::operator<(const KeyOfPlaneSet3d& other) const
{
    if (height_value != other.height_value) return height_value < other.height_value;
    if (PressLess(press_value, other.press_value)) return true;
    if (PressLess(other.press_value, press_value)) return false;
    return only4bottom_value < other.only4bottom_value;
}

}  // namespace KESL::Q6D
