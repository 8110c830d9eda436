/*
 * Builds trial copies of an area, each with one more item on it, and carries the placed box along
 * whenever such a state is copied, compared, assigned or committed. A constructor first copies the
 * outline, then places the item on that copy, so the source keeps its lines and a refused trial
 * can simply be dropped. The state methods let the base class handle the outline and add only the
 * box pointer.
 */
#include "pack2d/boxed_area2d.h"

#include <iterator>

namespace KESL::Q6D {

namespace {
BoxedPackVol2dImpl* AsCandidate(const Ptr<IPackArea2d>& p)
{
    return p ? dynamic_cast<BoxedPackVol2dImpl*>(p.get()) : nullptr;
}
}  // namespace

// The mass limit is set before the placement, which lowers it: a limit of 100.0 and an item of
// 30.0 leave 70.0.
BoxedPackVol2dImpl::BoxedPackVol2dImpl(IPackArea2d& source, const ULong& corner, const Ptr<IItem2d>& item,
                                       const UShort& direction, const UShort& orientation, const double& massLimit)
    : PackArea2dImpl(massLimit)
{
    CopyOutline(source);
    placed_box = FindPlace(corner, item, direction, orientation);
    Recalc();
}

BoxedPackVol2dImpl::BoxedPackVol2dImpl(IPackArea2d& source, const ULong& corner, const Ptr<IBoxPos2d>& tested,
                                       const Ptr<IItem2d>& item, const UShort& direction, const UShort& orientation,
                                       const double& massLimit)
    : PackArea2dImpl(massLimit)
{
    CopyOutline(source);
    // The iterator must point into this copy's own front line, which the placement changes; the
    // corner has to lie within that line.
    placed_box = PlaceTested(std::next(point_list1.begin(), corner), tested, item, direction, orientation);
    Recalc();
}

void BoxedPackVol2dImpl::CopyOutline(IPackArea2d& source)
{
    if (const Polyline2d* p = source.GetPointList1()) point_list1 = *p;
    if (const Polyline2d* p = source.GetPointList2()) point_list2 = *p;
    if (const Polyline2d* p = source.GetPointList3()) point_list3 = *p;
    direction = source.GetDirection();
}

void BoxedPackVol2dImpl::Commit(IPackArea2d& chosen)
{
    PackArea2dImpl::Commit(chosen);
    placed_box = chosen.GetPlacedBox();
}

void BoxedPackVol2dImpl::CopyTo(Ptr<IPackArea2d>& target) const
{
    // A missing state, or one of another class, becomes a new candidate.
    if (!AsCandidate(target)) target = MakePtr<BoxedPackVol2dImpl>();
    PackArea2dImpl::CopyTo(target);
    AsCandidate(target)->placed_box = placed_box;
}

bool BoxedPackVol2dImpl::IsEqual(const Ptr<IPackArea2d>& other) const
{
    const BoxedPackVol2dImpl* o = AsCandidate(other);
    // The same box object is required, not just one of equal position.
    return o && PackArea2dImpl::IsEqual(other) && o->placed_box == placed_box;
}

void BoxedPackVol2dImpl::Assign(const Ptr<IPackArea2d>& other)
{
    // Anything but a candidate's state changes nothing.
    const BoxedPackVol2dImpl* o = AsCandidate(other);
    if (!o) return;
    PackArea2dImpl::Assign(other);
    placed_box = o->placed_box;
    // The base keeps the distance of the former outline; this marks it for a new calculation at
    // the next request.
    Recalc();
}

Root* BoxedPackVol2dImpl::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<BoxedPackVol2dImpl> copy(*this, map, target);
    if (!copy.Done()) copy->placed_box = KESL::CopyAs<IBoxPos2d>(placed_box, map);
    PackArea2dImpl::Clone(map, copy.get());
    return copy.get();
}

}  // namespace KESL::Q6D
