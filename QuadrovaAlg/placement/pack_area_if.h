#pragma once
// The free space that the packing fills, as the algorithms see it.
//
//   IPackArea2d  a region of one layer between a front outline (point list 1,
//                where the next box goes) and a far boundary (point list 2),
//                with an optional bounding outline (point list 3). It places
//                a box at one of its corners, makes candidate copies of itself
//                with one more box, takes over a chosen candidate, and closes
//                small gaps of its outline.
//   IPackArea3d  a region that also stands on a base level, with free height.
//
// Corner indices run over point list 1 and then point list 2. Direction code:
// 0 fills along x, 1 along y. Limits of -1.0 mean none. The implementations
// belong to the flat packing.
#include "core/method.h"
#include "core/quality.h"
#include "core/root.h"
#include "core/types.h"
#include "model/item_if.h"
#include "model/pack_alg_if.h"
#include "placement/box_pos.h"

namespace KESL::Q6D {

class Polyline2d;

class IPackArea2d : public virtual KESL::IMethod, public virtual KESL::tIQualified<double> {
public:
    virtual UShort GetDirection() const = 0;
    // Owned by the area.
    virtual Polyline2d* GetPointList1() = 0;
    virtual Polyline2d* GetPointList2() = 0;
    virtual Polyline2d* GetPointList3() = 0;
    // Enclosed between point lists 1 and 2; packing goes on while above 0.
    virtual double GetSquare() const = 0;
    virtual double GetMassLimit() const = 0;
    // False when nothing was removed, and always with both limits 0.
    virtual bool CloseGaps(const Long& maxChink, const Long& maxBreak) = 0;
    virtual bool CanPlaceBox(const Ptr<IBoxPos2d>& box) const;
    // The box lies within the region between point lists 1 and 2.
    virtual bool CanPlace(const Ptr<IBoxPos2d>& box) const = 0;
    // The placed box, or empty with the area unchanged.
    virtual Ptr<IBoxPos2d> FindPlace(const ULong& corner, const Ptr<IItem2d>& item, const UShort& direction,
                                     const UShort& orientation) = 0;
    // A copy with the box placed, or empty; this area stays as it is.
    virtual Ptr<IPackArea2d> MakeCandidate(const ULong& corner, const Ptr<IItem2d>& item, const UShort& direction,
                                           const UShort& orientation) = 0;
    // Only a candidate has one.
    virtual Ptr<IBoxPos2d> GetPlacedBox() const;
    virtual void Commit(IPackArea2d& chosen) = 0;
    // The widest chink and the largest break closed so far.
    virtual ULong GetMaxX() const = 0;
    virtual ULong GetMaxY() const = 0;
    virtual ULong GetMaxPointDistance() const = 0;
    virtual bool AcceptsElement(const Ptr<IItem2d>& element, const PackAlgPtr& alg) const = 0;
    // Press per area the support under the area still bears.
    virtual double GetPressLimit(const PackAlgPtr& alg) const = 0;
    // Whether the support bears a box placed where it stands: a box that
    // rests on part of its foot presses harder there. pressLimit is the
    // area's GetPressLimit, asked only where there is one; true by default.
    virtual bool BearsPlacedBox(const IBoxPos2d& box, const double& pressLimit) const;
    // An empty target first gets a new area of this class.
    virtual void CopyTo(Ptr<IPackArea2d>& target) const = 0;
    // False for no area and for an area of another class.
    virtual bool IsEqual(const Ptr<IPackArea2d>& other) const = 0;
    virtual void Assign(const Ptr<IPackArea2d>& other) = 0;
    IPackArea2d* Self() override { return this; }
};

class IPackArea3d : public virtual IPackArea2d {
public:
    virtual ULong FreeHeight() const = 0;
    virtual Long BaseLevel() const = 0;
    // The top of the free space, summed in 32 bits.
    virtual Long TopLevel() const;
    virtual bool IsOnFloor() const;
    // This area when its free height takes height, else empty. The algorithm
    // is not asked.
    virtual Ptr<IPackArea3d> FitHeight(ULong height, const PackAlgPtr& alg);
    IPackArea3d* Self() override { return this; }
};

}  // namespace KESL::Q6D
