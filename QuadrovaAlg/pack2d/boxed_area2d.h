#pragma once
// A candidate of the flat packing: a copy of an area with one more item
// placed at one corner, and the placed box of that item.
#include "pack2d/pack_area2d.h"

namespace KESL::Q6D {

class BoxedPackVol2dImpl : public virtual PackArea2dImpl, public virtual IPackArea2d {
public:
    // Empty: no outline, no box, no mass limit.
    BoxedPackVol2dImpl() : PackArea2dImpl(-1.0) {}
    // Copies the source's outline and direction and places the item on
    // itself; the box stays null when the placement is refused.
    BoxedPackVol2dImpl(IPackArea2d& source, const ULong& corner, const Ptr<IItem2d>& item, const UShort& direction,
                       const UShort& orientation, const double& massLimit);
    // The same for a front-line corner whose box already passed the tests
    // on the source.
    BoxedPackVol2dImpl(IPackArea2d& source, const ULong& corner, const Ptr<IBoxPos2d>& tested,
                       const Ptr<IItem2d>& item, const UShort& direction, const UShort& orientation,
                       const double& massLimit);

    Ptr<IBoxPos2d> GetPlacedBox() const override { return placed_box; }
    // Also takes the chosen area's box: none from a plain area.
    void Commit(IPackArea2d& chosen) override;
    // States are candidates too and share the box, never copy it.
    void CopyTo(Ptr<IPackArea2d>& target) const override;
    bool IsEqual(const Ptr<IPackArea2d>& other) const override;
    void Assign(const Ptr<IPackArea2d>& other) override;
    void ReleasePlacedBox() { placed_box = Ptr<IBoxPos2d>(); }

    BoxedPackVol2dImpl* Self() override { return this; }
    // The box through the copy map, so candidates cloned together share one copy.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    Ptr<IBoxPos2d> placed_box;

private:
    void CopyOutline(IPackArea2d& source);
};

}  // namespace KESL::Q6D
