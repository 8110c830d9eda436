/*
 * Holds the default answers of the area interfaces, which an implementation may override.
 */
#include "placement/pack_area_if.h"

namespace KESL::Q6D {

bool IPackArea2d::CanPlaceBox(const Ptr<IBoxPos2d>& box) const { return CanPlace(box); }

Ptr<IBoxPos2d> IPackArea2d::GetPlacedBox() const { return Ptr<IBoxPos2d>(); }

bool IPackArea2d::BearsPlacedBox(const IBoxPos2d&, const double&) const { return true; }

// Added unsigned, so that a sum past the range wraps instead of overflowing a signed value.
Long IPackArea3d::TopLevel() const { return static_cast<Long>(static_cast<ULong>(BaseLevel()) + FreeHeight()); }

bool IPackArea3d::IsOnFloor() const { return BaseLevel() == 0; }

Ptr<IPackArea3d> IPackArea3d::FitHeight(ULong height, const PackAlgPtr&)
{
    // An equal height fits: 500 free takes 500 but not 501.
    if (FreeHeight() < height) return Ptr<IPackArea3d>();
    return Ptr<IPackArea3d>(this);
}

}  // namespace KESL::Q6D
