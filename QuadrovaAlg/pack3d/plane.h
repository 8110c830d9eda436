#pragma once
// A plane: one layer of boxes in a vehicle. It is the flat area the layer
// was packed in, with an outline derived from where it lies (the floor of a
// free box, or the top of another plane, optionally continuing the front of
// a plane beside it), and the packed set of the boxes placed on it.
//
// Level, free height and press limits are read down the chain of planes on
// every call; nothing is cached, so a plane below may still change.
#include <list>
#include <string>
#include <vector>

#include "core/fields.h"
#include "pack2d/pack_area2d.h"
#include "placement/contact_load.h"
#include "placement/geometry_lists.h"
#include "placement/plane_if.h"

namespace KESL::Q6D {

class PlaneImpl : public BoxPos3dList,
                  public virtual PackArea2dImpl,
                  public virtual IPlane,
                  public virtual KESL::IStorage {
public:
    using Entries = BoxPos3dList::Entries;

    // No box, no planes, no limit.
    PlaneImpl();
    // On the floor of a free box; a null box gives a plane without outline.
    PlaneImpl(const Ptr<IBox>& box, const double& massLimit, const Ptr<IPlane>& border);
    // On top of another plane, filled along the same axis.
    PlaneImpl(const Ptr<IPlane>& bottom, const double& massLimit, const Ptr<IPlane>& border);

    KESL_CLASS_HEAD(PlaneImpl, "PlaneImpl")

    // Rebuilds the outline from the chain and joins the stored boxes to it,
    // closing gaps up to the stored maxima. False when a chain read back
    // into itself (the closing reference is cut), when no box is found (the
    // lines are then empty), or when the outline or a box does not fit.
    bool Recalc() override;
    bool AfterRead() override { return Recalc(); }

    // --- the outline
    Polyline2d* GetBaseOutline() override { return &base_outline; }
    Polyline2d* GetOutline() override { return point_list3.size() >= 2 ? &point_list3 : &point_list1; }
    Polyline2d* GetFarBoundary() override { return &point_list2; }
    double OccupiedArea() const override;
    double GetSquareUpTo(const Ptr<IBox>& box) override;

    // --- the chain
    Ptr<IPlane> GetBottom() const override { return bottom_plane; }
    Ptr<IPlane> GetBorderPlane() const override { return border_plane; }
    Ptr<IBox> GetVehicle() const override;
    // Only a plane with a box of its own takes it; the closing line follows.
    void SetVehicle(const Ptr<IBox>& box) override;
    // The box as its own where it has one, then the outline rebuilt.
    void Resettle(const Ptr<IBox>& box) override;

    // --- heights
    ULong UsedHeight() const override;
    ULong FreeHeightAbove() const override;
    ULong FreeHeight() const override;
    Long GetLevel() const override;
    // Along z the level and the top of the boxes; along x and y the boxes'.
    Long MinCoord(const UShort& axis) const override;
    Long MaxCoord(const UShort& axis) const override;

    // --- packing
    bool AcceptsElement(const Ptr<IItem2d>& element, const PackAlgPtr& alg) const override;
    double GetPressLimit(const PackAlgPtr& alg) const override;
    double GetRemainingPress(const PackAlgPtr& alg) const override;
    // Each part at the box's foot, with what rests on it within the box,
    // presses on no box beneath more than the limit allows where it rests
    // on it, its load shared so that it balances.
    bool BearsPlacedBox(const IBoxPos2d& box, const double& pressLimit) const override;
    // A candidate whose placed item is no plane-set element changes nothing.
    void Commit(IPackArea2d& chosen) override;
    // Against the outline the plane was built with, so that closing a gap
    // never reaches outside the plane.
    bool IsSupported(const Ptr<IBoxPos2d>& box) const override;
    double GetMeanFill() const override;

    // The area's state plus the boxes and the three references, which are
    // shared, never copied; only the lines are copied.
    void CopyTo(Ptr<IPackArea2d>& target) const override;
    bool IsEqual(const Ptr<IPackArea2d>& other) const override;
    void Assign(const Ptr<IPackArea2d>& other) override;

    // Releases the boxes.
    void Clear() override { BoxPos3dList::Clear(); }
    // Boxes and referenced objects through the copy map.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    Polyline2d base_outline;
    Ptr<IPlane> bottom_plane;
    Ptr<IPlane> border_plane;
    Ptr<IBox> vehicle;

private:
    bool BuildOutline();
    bool BuildFront();
    bool BuildClosing();
    // Cuts the first bottom or border reference along the chain that leads
    // back to a plane already passed; true when one was cut.
    bool CutChainCycle();
    void CopyPlaneStateInto(PlaneImpl& to) const;
    // How much of the floor rectangle rests on the tops of the bottom
    // plane's boxes; the whole of it on the floor or on another kind of plane.
    double RestingArea(const Long (&low)[2], const Long (&high)[2]) const;
    // Where on them it rests: one rectangle per box beneath it touches.
    void ContactsBeneath(const Long (&low)[2], const Long (&high)[2], std::vector<ContactRect>& out) const;

    Entries& Elements() { return *this; }
    const Entries& Elements() const { return *this; }

public:
    KESL_STORAGE_BEGIN(PlaneImpl, KESL::IStorage)
    KESL_FIELD_REF(bottom_plane)
    KESL_FIELD_REF(border_plane)
    KESL_FIELD_REF(vehicle)
    KESL_FIELD_LIST_AT(element_list, Entries, static_cast<Entries&>(o))
    KESL_FIELD_AT(max_chink, KESL::ULong, o.max_chink)
    KESL_FIELD_AT(max_break, KESL::ULong, o.max_break)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
