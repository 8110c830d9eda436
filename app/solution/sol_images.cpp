/*
 * Picks image list indexes for vehicles and items, with 0 for a null pointer or an unlisted item
 * kind.
 */
#include "app/solution/sol_images.h"

#include "app/grids/grid_texts.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"

int VehicleImage(const KESL::Q6D::IVehicle* vehicle) { return vehicle ? VehicleKindImage(vehicle->GetKind()) : 0; }

int ItemImage(const KESL::Q6D::IItem* item)
{
    if (!item) return 0;
    // Blocks are tested by class first, so their kind never decides the picture.
    if (dynamic_cast<const KESL::Q6D::Block3dMulti*>(item)) return 91;
    if (dynamic_cast<const KESL::Q6D::Block3dUni*>(item)) return 92;
    switch (item->GetKind()) {
    case 0:
        return 31;
    case 101:
        return 100;
    case 102:
        return 186;
    default:
        return 0;
    }
}
