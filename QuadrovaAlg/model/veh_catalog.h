#pragma once
// Vehicle catalogue records: a vehicle with a description, a brand, pictures,
// a category and parameter texts. A record is itself a vehicle that answers
// through the vehicle it holds, so any vehicle kind can be made from it.
#include <list>
#include <string>

#include "core/fields.h"
#include "model/veh_info.h"
#include "model/vehicle_if.h"

namespace KESL::Q6D {

// A vehicle that answers through another one, its target. Without a target
// it answers like an empty vehicle: no size, no quantity, no mass limit, an
// end door of no size, no name.
class VehicleRef : public virtual IVehicle {
public:
    // Not held: the owner keeps the target alive.
    virtual IVehicle* GetTarget() const = 0;

    UShort Dim() const override;
    ULong Size(const UShort& axis) const override;
    Ptr<IVehicle> GetVehicle() const override;
    ULong GetDbId() const override;
    void SetDbId(const ULong& id) override;
    VehicleKind GetKind() const override;
    void SetSize(const UShort& axis, const ULong& value) override;
    std::string GetName() const override;
    void SetName(const std::string& name) override;
    ULong GetQuantity() const override;
    void SetQuantity(const ULong& n) override;
    void DecQuantity(const ULong& n) override;
    double GetTonnage() const override;
    void SetTonnage(const double& t) override;
    tPointNd<double, 3> GetMassCenter() const override;
    tPointNd<double, 3> GetFloorCenter() const override;
    Byte GetDoorType() const override;
    ULong GetDoorWidth() const override;
    ULong GetDoorHeight() const override;
    ULong GetDoorPos() const override;
    bool SetDoorWidth(const ULong& w) override;
    bool SetDoorHeight(const ULong& h) override;
    bool SetDoorPos(const ULong& p) override;
    long double GetCapacityVolume() const override;
    double GetCapacityMass() const override;
    // Without a target no box comes before another.
    bool LoadsBefore(const Ptr<IBoxPos3d>& a, const Ptr<IBoxPos3d>& b, UShort dir) const override;
    ULong GetAmount() const override;
    void SetAmount(const ULong& n) override;
    void Constrain(const Ptr<IBlockCombiner>& combiner) override;
};

// A category of the catalogue; its kind code is carried, never interpreted.
class VehicleCategory : public virtual KESL::IStorage {
public:
    VehicleCategory() = default;
    VehicleCategory(const VehicleCategory&) = default;
    VehicleCategory& operator=(const VehicleCategory&) = default;

    KESL_CLASS_HEAD(VehicleCategory, "VehicleCategory")
    // Fields and logger links into a category target, else into a new one.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    std::string name_value;
    std::string descr_value;
    // Kind 0 for a document that names none.
    UShort kind_value = 0;

    KESL_STORAGE_BEGIN(VehicleCategory, KESL::IStorage)
    KESL_FIELD(name_value)
    KESL_FIELD(descr_value)
    KESL_FIELD(kind_value)
    KESL_STORAGE_END()
};

class VehicleInfo : public VehicleRef, public virtual IVehInfo, public virtual KESL::IStorage {
public:
    VehicleInfo() = default;
    // Member-wise: the same vehicle and category, the same logger links.
    VehicleInfo(const VehicleInfo&) = default;
    VehicleInfo& operator=(const VehicleInfo&) = default;

    KESL_CLASS_HEAD(VehicleInfo, "VehicleInfo")

    IVehicle* GetTarget() const override { return vehicle_value.get(); }
    // The held vehicle, null without one.
    Ptr<IVehicle> GetVehicle() const override { return vehicle_value; }
    // Refuses a vehicle whose chain of records leads back to this one: every
    // forwarded query would recurse forever.
    bool SetVehicle(const Ptr<IVehicle>& vehicle);
    Ptr<VehicleCategory> GetCategory() const { return category_value; }
    void SetCategory(const Ptr<VehicleCategory>& category) { category_value = category; }

    std::string GetInfo() const override { return descr_value; }
    void SetInfo(const std::string& text) override { descr_value = text; }
    std::string GetBrand() const override { return brand_value; }
    void SetBrand(const std::string& text) override { brand_value = text; }
    std::string GetPict() const override { return image_value; }
    void SetPict(const std::string& file) override { image_value = file; }
    std::string GetImage() const override { return image_value_big; }
    void SetImage(const std::string& file) override { image_value_big = file; }

    // A record of its own: a clone of the vehicle, the category shared.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

protected:
    Ptr<IVehicle> vehicle_value;
    std::string descr_value;
    std::string brand_value;
    Ptr<VehicleCategory> category_value;
    std::string image_value;
    std::string image_value_big;

public:
    std::list<std::string> param_list;

private:
    Ptr<Root> GetVehicleRoot() const { return KESL::GetRootOf(vehicle_value); }
    bool SetVehicleRoot(const Ptr<Root>& value);

public:
    KESL_STORAGE_BEGIN(VehicleInfo, KESL::IStorage)
    KESL_FIELD_FUNC(vehicle_value, Ptr<Root>, GetVehicleRoot, SetVehicleRoot)
    KESL_FIELD_REF(category_value)
    KESL_FIELD(descr_value)
    KESL_FIELD(brand_value)
    KESL_FIELD(image_value)
    KESL_FIELD(image_value_big)
    KESL_FIELD_LIST(param_list)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
