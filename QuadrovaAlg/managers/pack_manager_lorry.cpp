/*
 * Builds planes in stacks, with the last list entry as the one being filled. Attach provides the
 * first such plane, CurrentArea hands it out, and NextPlane follows or replaces it depending on
 * whether it received boxes. A null last entry marks the end: CurrentArea then gives null and
 * NextPlane does nothing.
 */
#include "managers/pack_manager_lorry.h"

#include "pack3d/plane.h"

namespace KESL::Q6D {

namespace {
Ptr<IPlane> AsPlane(const Ptr<IPackedSet>& set) { return Ptr<IPlane>(dynamic_cast<IPlane*>(set.get())); }
}  // namespace

bool PackManagerLorry::Attach(const Ptr<IVehicle>& source, double fraction, UShort axis)
{
    const bool ok = PackManagerImpl::Attach(source, fraction, axis);
    if (!ContinuedResult(source)) {
        AppendFloorPlane(Ptr<IPlane>());
        return ok;
    }
    if (!ok) return false;
    const tPointNd<Long, 3> low, high = FillLimit();
    const Ptr<IBox> free = FreeArea();
    for (const Ptr<IPackedSet>& set : GetListConst()) {
        const Ptr<IPlane> plane = AsPlane(set);
        if (!plane) continue;
        plane->SetVehicle(free);
        if (!CheckPackedSetBoxes(*plane, low, high)) return false;
    }
    // The last stored plane is treated as finished, so packing goes on above it, or beside the
    // plane below when it is empty.
    NextPlane();
    return ok;
}

Ptr<IPackArea3d> PackManagerLorry::CurrentArea()
{
    if (empty()) return Ptr<IPackArea3d>();
    return Ptr<IPackArea3d>(AsPlane(back()).get());
}

void PackManagerLorry::AppendFloorPlane(const Ptr<IPlane>& border)
{
    const Ptr<IBox> free = FreeArea();
    if (!free) {
        push_back(Ptr<IPackedSet>());
        Close();
        return;
    }
    push_back(MakePtr<PlaneImpl>(free, RemainingTonnage(), border));
}

void PackManagerLorry::NextPlane()
{
    if (empty()) return;
    const Ptr<IPlane> last = AsPlane(back());
    if (!last) return;
    if (last->Size() > 0) {
        push_back(MakePtr<PlaneImpl>(last, RemainingTonnage(), Ptr<IPlane>()));
        return;
    }
    // With A on the floor, B on A and an empty C on B, C is removed and the next plane stands on A
    // beside B. If that one stays empty too, the next goes on the floor beside A.
    pop_back();
    const Ptr<IPlane> below = last->GetBottom();
    if (!below) {
        push_back(Ptr<IPackedSet>());
        Close();
    } else if (const Ptr<IPlane> base = below->GetBottom()) {
        push_back(MakePtr<PlaneImpl>(base, RemainingTonnage(), below));
    } else {
        AppendFloorPlane(below);
    }
}

Root* PackManagerLorry::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<PackManagerLorry> copy(*this, map, target);
    copy.Record();
    PackManagerImpl::Clone(map, copy.get());
    return copy.get();
}

}  // namespace KESL::Q6D
