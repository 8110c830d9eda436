#pragma once
// One packed vehicle of a result: the vehicle, the pack manager that packed
// it and holds its planes, and how many identical vehicles are loaded this
// way. As a vehicle it answers through the vehicle it loads, except for what
// depends on the load and for its own quantity, so a pack manager attached
// to it goes on packing from the planes it holds.
#include <list>
#include <map>
#include <string>

#include "core/fields.h"
#include "core/logger.h"
#include "core/storage.h"
#include "model/veh_catalog.h"
#include "placement/box_pos.h"
#include "placement/pack_manager_if.h"

namespace KESL::Q6D {

// The unit of a loading step (level -1 to 5) and the direction of the
// loading order (axis, kLoadReverse from the far end). Ordered by level,
// then direction, as the key of a packed vehicle's step lists.
struct StepStyle {
    StepStyle() = default;
    explicit StepStyle(Char lv, UShort dir = 0) : level(lv), direction(dir) {}
    bool operator<(const StepStyle& o) const { return level != o.level ? level < o.level : direction < o.direction; }

    Char level = 0;
    UShort direction = 0;
};

class PackResultElement : public VehicleRef, public virtual Logger, public virtual KESL::IStorage {
public:
    using StepLists = std::map<StepStyle, BoxPosList>;

    PackResultElement() = default;

    static std::string TypeId() { return "PackResultElement"; }
    std::string ClassName() const override { return TypeId(); }

    IVehicle* GetTarget() const override { return vehicle_value.get(); }
    Ptr<IVehicle> GetVehicle() const override { return vehicle_value; }
    Ptr<IPackManager> GetPackManager() const { return pset_value; }
    bool IsAddPack() const { return addpack_value; }
    bool IsOpen() const override { return vehicle_value && vehicle_value->IsOpen(); }
    // The vehicle's name, "name:NN" once the result has numbered the element;
    // "" without a vehicle.
    std::string GetName() const override;
    // An open vehicle is as high as its load; 0 on every axis without a vehicle.
    ULong Size(const UShort& axis) const override;

    ULong GetQuantity() const override { return quantity_value; }
    void SetQuantity(const ULong& n) override { quantity_value = n; }
    void AssignQuantity(const ULong& n) { quantity_value = n; }
    // Never below 0.
    void DecQuantity(const ULong& n) override { quantity_value = n > quantity_value ? 0 : quantity_value - n; }

    // No vehicle, no manager, or not one box placed: nothing was packed.
    static bool IsEmpty(const PackResultElement* element);

    // Measures of one vehicle's load; 0 without a manager.
    // Base items: a placed box counts 1, a block its base items.
    ULong GetItemCount() const;
    // The items volume, each item's share of its box filled.
    double Volume() const override;
    double GetPackVolume() const;
    double GetLoadMass() const;
    // Of vehicle and load together; without a vehicle, of the load alone.
    tPointNd<double, 3> GetMassCenter() const override;
    // The extent along x of the manager's planes.
    Long GetLoadLength() const { return pset_value ? pset_value->GetLength() : 0; }

    // What is left of the vehicle: 0.0 without a vehicle; the rest tonnage
    // -1.0 for an unlimited vehicle and negative for an overloaded one.
    double RestVolume() const;
    double RestTonnage() const;
    // 0.0 without a vehicle; a mass fill of 1.0 where the tonnage sets no limit.
    double GetVolumeFill() const;
    double GetPackFill() const;
    double GetMassFill() const;

    // Loads on the front and the back axle, computed once until the next
    // AfterRead; -1.0 for a vehicle without axles.
    double GetAxleLoad1() const;
    double GetAxleLoad2() const;
    // -1 no axle data, 0 overloaded, 1 no limit, 2 within the limit; asked
    // afresh every time.
    Char GetAxleStatus1() const;
    Char GetAxleStatus2() const;
    Char GetAxleStatus() const;

    // Takes older documents' planes into the manager, binds the manager to
    // the vehicle and lets it rebuild itself; the caches start afresh.
    bool AfterRead() override;
    // Manager and vehicle through the map, so elements that share them share
    // the copies; the planes field and the caches are not copied.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    Ptr<IVehicle> vehicle_value;
    // The packed sets as older documents kept them.
    Ptr<KESL::tIPtrList<IPackedSet>> planes_value;
    // The manager that packed the vehicle; its list is the element's planes.
    Ptr<IPackManager> pset_value;
    ULong quantity_value = 0;
    ULong index_value = 0;
    bool addpack_value = true;

    // Working caches, never stored or copied.
    StepLists step_lists;
    // The rebound single items by the key of their lower corner.
    BoxShareMap position_map;
    mutable double axle_load1 = -1.0;
    mutable double axle_load2 = -1.0;

    KESL_STORAGE_BEGIN(PackResultElement, KESL::IStorage)
    KESL_FIELD_REF(vehicle_value)
    KESL_FIELD_REF(planes_value)
    KESL_FIELD_REF(pset_value)
    KESL_FIELD(quantity_value)
    KESL_FIELD(index_value)
    KESL_FIELD(addpack_value)
    KESL_STORAGE_END()
};

// The parts of the items in the manager's sets from the given one on (all
// of them for the empty position), each box counting 1; empty without a
// manager.
ItemCountMap CountItems(const PackResultElement& element,
                        const tIter<Ptr<IPackedSet>>& from = tIter<Ptr<IPackedSet>>());

}  // namespace KESL::Q6D
