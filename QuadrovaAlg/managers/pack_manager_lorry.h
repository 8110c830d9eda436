#pragma once
// The default manager of containers, lorries and trailers: planes in
// stacks. A plane that received boxes gets the next one on top of it; an
// empty one gives up its stack at that height and the next plane starts
// beside the plane below it; an empty plane on the floor closes the vehicle.
// The plane to fill is always the last of the list.
#include <string>

#include "managers/pack_manager.h"

namespace KESL::Q6D {

class PackManagerLorry : public virtual PackManagerImpl {
public:
    PackManagerLorry() = default;

    KESL_CLASS_HEAD(PackManagerLorry, "PackManagerLorry")

    // Goes on from a stored result (false when one of its boxes lies outside
    // the part of the vehicle given), else starts with a floor plane.
    bool Attach(const Ptr<IVehicle>& source, double fill, UShort axis) override;
    // The last entry when it is a plane.
    Ptr<IPackArea3d> CurrentArea() override;
    void NextPlane() override;
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(PackManagerLorry, PackManagerImpl)
    KESL_STORAGE_END()

private:
    // Appends a plane on the free box beside border; without a free box the
    // manager closes instead, so that no plane stands on nothing.
    void AppendFloorPlane(const Ptr<IPlane>& border);
};

}  // namespace KESL::Q6D
