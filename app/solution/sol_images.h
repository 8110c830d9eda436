#pragma once
// Which image of the main window's image list stands for a packed vehicle and
// for a packed item, in the summary, the tree, the table and the rest grids.
#include "model/item_if.h"
#include "model/vehicle_if.h"

// By the vehicle's kind; 0 without a vehicle.
int VehicleImage(const KESL::Q6D::IVehicle* vehicle);
// A two-part block, a uniform block, else by the kind of the item's type;
// 0 without an item.
int ItemImage(const KESL::Q6D::IItem* item);
