/*
 * Chooses where the next plane goes by comparing the bases kept in plane_links, where a null base
 * is the vehicle floor. Attach reads the planes into the list, has AfterRead derive the links from
 * it, and on a fresh start sets current. NextPlane looks at whether current received boxes,
 * updates the links to match and makes a new current on the best base. The two lorry managers
 * supply the comparison and both attach through AttachGoingOn. A null current means that there is
 * no plane to fill.
 */
#include "managers/pack_manager_criteria.h"

#include <iterator>

namespace KESL::Q6D {

namespace {
Ptr<IPlane> AsPlane(const Ptr<IPackedSet>& set) { return Ptr<IPlane>(dynamic_cast<IPlane*>(set.get())); }

// The free square that the last plane on a base leaves within the free box.
double LastPlaneSquare(const PackManagerCriteriaImpl::Link& link, PackManagerImpl& m)
{
    // Needs a link that has a plane; both comparisons test for one before coming here.
    return link.second->GetSquareUpTo(m.FreeArea());
}
}  // namespace

// --- PackManagerCriteriaImpl -----------------------------------------------------

bool PackManagerCriteriaImpl::AfterRead()
{
    PlaneLinks found{{Ptr<IPlane>(), Ptr<IPlane>()}};
    for (const Ptr<IPackedSet>& set : GetListConst()) {
        const Ptr<IPlane> p = AsPlane(set);
        if (!p) continue;
        // A later plane on the same base replaces the earlier one, and the next line resets the
        // plane's own top, so a plane has to be listed before those standing on it. With A and B
        // on the floor and then C on B, the links become floor to B, B to C and C to none; A is
        // left out.
        found[p->GetBottom()] = p;
        found[p] = nullptr;
    }
    plane_links.clear();
    Ptr<IPlane> c = found[Ptr<IPlane>()];
    plane_links[Ptr<IPlane>()] = c;
    // Each plane is found under its own bottom plane only, so the chain
    // from the floor never comes back to a plane it passed.
    while (c) {
        const Ptr<IPlane> next = found[c];
        plane_links[c] = next;
        c = next;
    }
    return true;
}

bool PackManagerCriteriaImpl::Attach(const Ptr<IVehicle>& source, double fraction, UShort axis)
{
    const bool attached = PackManagerImpl::Attach(source, fraction, axis);
    const bool rebuilt = AfterRead();
    // AfterRead has just set the floor's link, so the new plane gets the last floor plane as its
    // border, or none.
    if (!ContinuedResult(source)) current = CreateFloorPlane(plane_links[Ptr<IPlane>()]);
    return attached && rebuilt;
}

Ptr<PlaneImpl> PackManagerCriteriaImpl::CreateFloorPlane(const Ptr<IPlane>& border)
{
    const Ptr<IBox> free = FreeArea();
    if (!free) return Ptr<PlaneImpl>();
    return MakePtr<PlaneImpl>(free, RemainingTonnage(), border);
}

Ptr<IPackArea3d> PackManagerCriteriaImpl::CurrentArea() { return Ptr<IPackArea3d>(current.get()); }

void PackManagerCriteriaImpl::NextPlane()
{
    if (!current) return;
    const Ptr<IPlane> bottom = current->GetBottom();
    if (current->Size() == 0) {
        plane_links.erase(bottom);
    } else {
        // After AttachGoingOn current can already be the last entry; listing it twice would make
        // RemainingTonnage subtract its mass twice.
        if (empty() || !(back() == current)) push_back(Ptr<IPackedSet>(current.get()));
        plane_links[bottom] = current;
        // The top of the finished plane becomes a base of its own, with nothing on it yet.
        plane_links[current] = nullptr;
    }
    if (plane_links.empty()) {
        current = nullptr;
        return;
    }
    // The floor sorts first, so as long as it is still a base it is the one the others have to
    // beat.
    auto best = plane_links.begin();
    for (auto it = std::next(best); it != plane_links.end(); ++it)
        if (IsBetter(*it, *best)) best = it;
    const auto& [base, beside] = *best;
    if (!base)
        current = CreateFloorPlane(beside);
    else
        current = new PlaneImpl(base, RemainingTonnage(), beside);
}

bool PackManagerCriteriaImpl::AttachGoingOn(const Ptr<IVehicle>& source, double fraction, UShort axis)
{
    // Named by its class, because a virtual call would reach the lorry managers' Attach and come
    // back here without end.
    const bool ok = PackManagerCriteriaImpl::Attach(source, fraction, axis);
    if (!ContinuedResult(source)) return ok;
    if (empty())
        current = CreateFloorPlane(plane_links[Ptr<IPlane>()]);
    else
        current = AsPlane(back());
    if (!ok) return false;
    const tPointNd<Long, 3> low, high = FillLimit();
    // Checked before NextPlane makes a new plane; on false, current is still the last stored one.
    for (const Ptr<IPackedSet>& set : GetListConst())
        if (const Ptr<IPlane> plane = AsPlane(set); plane && !CheckPackedSetBoxes(*plane, low, high)) return false;
    NextPlane();
    return ok;
}

void PackManagerCriteriaImpl::Detach()
{
    current = nullptr;
    plane_links.clear();
    PackManagerImpl::Detach();
}

Root* PackManagerCriteriaImpl::Clone(CopyMap* map, Root* target) const
{
    // IsBetter is pure here, so this class cannot make the copy itself and needs a concrete
    // manager as target.
    KESL::CloneTarget<PackManagerCriteriaImpl> made(*this, map, target, KESL::kFillOnly);
    if (made.Done()) return target;
    PackManagerCriteriaImpl* copy = made.get();
    PackManagerImpl::Clone(map, copy);
    copy->plane_links.clear();
    // Follows the copying of the plane list and uses the same map, so that links and list can
    // refer to the same copies.
    for (const auto& [base, last] : plane_links)
        copy->plane_links[KESL::CopyAs<IPlane>(base, map)] = KESL::CopyAs<IPlane>(last, map);
    copy->current = KESL::CopyAs<IPlane>(current, map);
    return made.Record();
}

// --- the two lorry managers --------------------------------------------------------

bool PackManagerLorryMinZ::IsBetter(const Link& e, const Link& b)
{
    if (!e.first) return true;
    if (!b.first) return false;
    const Long ze = e.first->TopLevel(), zb = b.first->TopLevel();
    if (ze != zb) return ze < zb;
    const auto square = [this](const Link& x) {
        // A base with a plane counts by the square that plane leaves free, a bare one by its
        // occupied area.
        return x.second ? LastPlaneSquare(x, *this) : x.first->OccupiedArea();
    };
    // Equality favours the candidate, so of fully tied bases the one created last is taken.
    return square(e) >= square(b);
}

Root* PackManagerLorryMinZ::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<PackManagerLorryMinZ> copy(*this, map, target);
    PackManagerCriteriaImpl::Clone(map, copy.get());
    return copy.Record();
}

bool PackManagerLorryMaxSq::IsBetter(const Link& e, const Link& b)
{
    const auto square = [this](const Link& x) {
        if (x.second) return LastPlaneSquare(x, *this);
        if (x.first) return x.first->OccupiedArea();
        // This is the vehicle's own area, not that of the free box which fill and mod cut out of
        // it.
        return vehicle ? vehicle->Area() : 0.0;
    };
    const double se = square(e), sb = square(b);
    if (se != sb) return se > sb;
    const Long ze = e.first ? e.first->TopLevel() : 0, zb = b.first ? b.first->TopLevel() : 0;
    // At equal squares a top at 900 loses to the floor at 0. Equal heights keep the best so far,
    // so here the base created earlier wins a full tie.
    return ze < zb;
}

Root* PackManagerLorryMaxSq::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<PackManagerLorryMaxSq> copy(*this, map, target);
    PackManagerCriteriaImpl::Clone(map, copy.get());
    return copy.Record();
}

}  // namespace KESL::Q6D
