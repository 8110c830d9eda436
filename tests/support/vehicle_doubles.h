#pragma once
// Small stand-ins for the placed boxes and block combiners that vehicles are
// handed, and a vehicle class of nobody's family.
#include "model/block_combiner_if.h"
#include "model/item_impl.h"
#include "model/vehicle_if.h"
#include "placement/box_pos.h"

namespace vehtest {

using namespace KESL;
using namespace KESL::Q6D;

// An axis-aligned placed box given by its near corner and its extents: an
// item of those sizes standing unturned.
inline Ptr<IBoxPos3d> Box(Long x, Long y, Long z, ULong dx = 100, ULong dy = 100, ULong dz = 100)
{
    Ptr<IItem3d> item(new Item3dImpl("box", dx, dy, dz, 1, 0, 1.0));
    return Ptr<IBoxPos3d>(new BoxPos3dImpl(item, 0, tPointNd<Long, 3>(x, y, z)));
}

// A box spanning [x0, x1) along the car, at y = z = 0.
inline Ptr<IBoxPos3d> SpanX(Long x0, Long x1) { return Box(x0, 0, 0, static_cast<ULong>(x1 - x0), 100, 100); }

// Keeps the limits the vehicles widen; combines nothing.
class FakeCombiner : public virtual IBlockCombiner {
public:
    Long GetMaxQuantity() const override { return 0; }
    void SetMaxQuantity(Long) override {}
    ULong GetMaxEnumeration() const override { return 0; }
    void SetMaxEnumeration(ULong) override {}
    ULong GetMinSize() const override { return 0; }
    void SetMinSize(ULong) override {}
    double GetMinMass() const override { return 0.0; }
    void SetMinMass(double) override {}
    void ResetLimits() override {}
    void SetConstraintQuery(IQuadrova*) override {}
    Ptr<ItemList> CombineItem(const Ptr<IItem>&, Position, Position, ULong) override { return Ptr<ItemList>(); }
    Ptr<ItemList> CombineList(const Ptr<ItemList>&) override { return Ptr<ItemList>(); }

    ULong GetMaxSize() const override { return max_size; }
    void SetMaxSize(ULong v) override { max_size = v; }
    ULong GetMaxMiddleSize() const override { return max_middle; }
    void SetMaxMiddleSize(ULong v) override { max_middle = v; }
    double GetMaxMass() const override { return max_mass; }
    void SetMaxMass(double v) override { max_mass = v; }

    ULong max_size = 0;
    ULong max_middle = 0;
    double max_mass = 0.0;
};

// Offers IVehicle and nothing else of the vehicle family.
class ForeignVehicle : public virtual IVehicle {
public:
    ULong Size(const UShort& axis) const override { return axis < 3 ? size[axis] : 0; }
    void SetSize(const UShort& axis, const ULong& v) override { size[axis] = v; }
    ULong GetDbId() const override { return db_id; }
    void SetDbId(const ULong& v) override { db_id = v; }
    std::string GetName() const override { return name; }
    void SetName(const std::string& v) override { name = v; }
    ULong GetQuantity() const override { return quantity; }
    void SetQuantity(const ULong& v) override { quantity = v; }
    void DecQuantity(const ULong&) override {}
    double GetTonnage() const override { return tonnage; }
    void SetTonnage(const double& v) override { tonnage = v; }
    void Constrain(const Ptr<IBlockCombiner>&) override {}
    Byte GetDoorType() const override { return kEndDoor; }
    ULong GetDoorWidth() const override { return 1111; }
    ULong GetDoorHeight() const override { return 2222; }
    ULong GetDoorPos() const override { return 33; }
    bool SetDoorWidth(const ULong&) override { return false; }
    bool SetDoorHeight(const ULong&) override { return false; }
    bool SetDoorPos(const ULong&) override { return false; }
    bool LoadsBefore(const Ptr<IBoxPos3d>&, const Ptr<IBoxPos3d>&, UShort) const override { return true; }
    ULong GetAmount() const override { return quantity; }
    void SetAmount(const ULong& v) override { quantity = v; }

    ULong size[3] = {7000, 2300, 2400};
    ULong db_id = 17;
    std::string name = "foreign";
    ULong quantity = 6;
    double tonnage = 9000.0;
};

}  // namespace vehtest
