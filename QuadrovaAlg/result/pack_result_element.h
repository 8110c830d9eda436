#pragma once
// One packed vehicle of a result: the vehicle, the pack manager that packed
// it and holds its planes, and how many identical vehicles are loaded this
// way. As a vehicle it answers through the vehicle it loads, except for its
// own quantity, so a pack manager attached to it goes on packing from the
// planes it holds.
#include <string>

#include "core/logger.h"
#include "core/storage.h"
#include "model/veh_catalog.h"
#include "placement/pack_manager_if.h"

namespace KESL::Q6D {

class PackResultElement : public VehicleRef, public virtual Logger, public virtual KESL::IStorage {
public:
    PackResultElement() = default;

    static std::string TypeId() { return "PackResultElement"; }
    std::string ClassName() const override { return TypeId(); }

    IVehicle* GetTarget() const override { return vehicle_value.get(); }
    Ptr<IVehicle> GetVehicle() const override { return vehicle_value; }
    bool IsOpen() const override { return vehicle_value && vehicle_value->IsOpen(); }

    // The vehicle's name, "%s:%02d" with the index when it is not 0.
    std::string GetName() const override;

    ULong GetQuantity() const override { return quantity_value; }
    void SetQuantity(const ULong& n) override { quantity_value = n; }
    // Never below 0.
    void DecQuantity(const ULong& n) override { quantity_value = n > quantity_value ? 0 : quantity_value - n; }

    // The extent along x of the manager's planes; 0 without a manager.
    Long GetLoadLength() const { return pset_value ? pset_value->GetLength() : 0; }

    // Binds the manager to the vehicle and lets it rebuild itself.
    bool AfterRead() override;

    Ptr<IVehicle> vehicle_value;
    // The packed sets as older documents kept them.
    Ptr<KESL::tIPtrList<IPackedSet>> planes_value;
    // The manager that packed the vehicle; its list is the element's planes.
    Ptr<IPackManager> pset_value;
    ULong quantity_value = 0;
    ULong index_value = 0;
    bool addpack_value = true;
};

}  // namespace KESL::Q6D
