#pragma once
// Lorry managers that choose where the next plane goes. For every base that
// planes may still stand on (the vehicle floor, or the top of a finished
// plane) they keep the last plane built on it; after each step a comparison
// picks the base to build on next, and the new plane stands beside that
// last one. A base whose plane stays empty is given up.
//
//   PackManagerLorryMinZ   the floor while it has room, then the lowest top
//   PackManagerLorryMaxSq  the largest free square
#include <map>
#include <string>

#include "managers/pack_manager.h"
#include "pack3d/plane.h"

namespace KESL::Q6D {

// By creation, the floor (null) first, so that the ties of the comparison
// come out the same in every run, never after where planes lie in memory.
struct PlaneSerialLess {
    bool operator()(const Ptr<IPlane>& a, const Ptr<IPlane>& b) const
    {
        return RootSerialLess()(a.get(), b.get());
    }
};

// Base (null for the floor) -> the last plane built on it (null for none).
using PlaneLinks = std::map<Ptr<IPlane>, Ptr<IPlane>, PlaneSerialLess>;

class PackManagerCriteriaImpl : public virtual PackManagerImpl {
public:
    using Link = PlaneLinks::value_type;

    PackManagerCriteriaImpl() = default;

    KESL_CLASS_HEAD(PackManagerCriteriaImpl, "PackManagerCriteriaImpl")

    // Rebuilds the links along the chain of planes that starts at the floor
    // and follows, from each plane, the last plane found on top of it.
    bool AfterRead() override;
    // Afresh: the first floor plane becomes current. Going on from a stored
    // result leaves current to the concrete manager.
    bool Attach(const Ptr<IVehicle>& source, double fill, UShort axis) override;
    Ptr<IPackArea3d> CurrentArea() override;
    // Records the current plane, or gives up its base when it stayed empty,
    // then makes the next plane on the best base; none when no base is left.
    void NextPlane() override;
    // Whether the candidate is to be preferred to the best so far.
    virtual bool IsBetter(const Link& candidate, const Link& best) = 0;
    // On the free box beside border. Without a free box no plane is made, so
    // current goes null and the packing of the vehicle ends.
    virtual Ptr<PlaneImpl> CreateFloorPlane(const Ptr<IPlane>& border);
    void Detach() override;
    // Into a criteria manager target only; any other comes back unchanged.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    PlaneLinks plane_links;
    Ptr<IPlane> current;

    KESL_STORAGE_BEGIN(PackManagerCriteriaImpl, PackManagerImpl)
    KESL_STORAGE_END()

protected:
    // The attach both lorry managers share: going on from a stored result,
    // the last stored plane is recorded and the first choice made at once.
    bool AttachGoingOn(const Ptr<IVehicle>& source, double fill, UShort axis);
};

class PackManagerLorryMinZ : public virtual PackManagerCriteriaImpl {
public:
    PackManagerLorryMinZ() = default;

    KESL_CLASS_HEAD(PackManagerLorryMinZ, "PackManagerLorryMinZ")

    bool Attach(const Ptr<IVehicle>& source, double fill, UShort axis) override
    {
        return AttachGoingOn(source, fill, axis);
    }
    // The floor first; then the lower top; at equal tops the larger square,
    // and on a full tie the candidate.
    bool IsBetter(const Link& candidate, const Link& best) override;
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(PackManagerLorryMinZ, PackManagerCriteriaImpl)
    KESL_STORAGE_END()
};

class PackManagerLorryMaxSq : public virtual PackManagerCriteriaImpl {
public:
    PackManagerLorryMaxSq() = default;

    KESL_CLASS_HEAD(PackManagerLorryMaxSq, "PackManagerLorryMaxSq")

    bool Attach(const Ptr<IVehicle>& source, double fill, UShort axis) override
    {
        return AttachGoingOn(source, fill, axis);
    }
    // The larger square (the floor without a plane offers the vehicle's
    // floor); at equal squares the lower top, the floor counting as 0; on a
    // full tie the best so far stays.
    bool IsBetter(const Link& candidate, const Link& best) override;
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(PackManagerLorryMaxSq, PackManagerCriteriaImpl)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
