#pragma once
// The plain vehicle, loaded through its end: its door is the whole face
// across its width and height.
#include <string>

#include "core/fields.h"
#include "core/logger.h"
#include "model/vehicle_if.h"

namespace KESL::Q6D {

class Vehicle : public virtual IVehicle, public virtual Logger, public virtual KESL::IStorage {
public:
    Vehicle();
    Vehicle(const std::string& name, const ULong& length, const ULong& width, const ULong& height,
            const ULong& quantity, const double& tonnage);
    // Member-wise: the copy shares the source's loggers; its count starts at 0.
    Vehicle(const Vehicle&) = default;
    Vehicle& operator=(const Vehicle&) = default;

    KESL_CLASS_HEAD(Vehicle, "Vehicle")

    ULong Size(const UShort& axis) const override;
    void SetSize(const UShort& axis, const ULong& value) override;
    ULong GetDbId() const override { return db_id; }
    void SetDbId(const ULong& id) override { db_id = id; }
    std::string GetName() const override { return name_value; }
    void SetName(const std::string& name) override { name_value = name; }
    ULong GetQuantity() const override { return quantity_value; }
    void SetQuantity(const ULong& n) override { quantity_value = n; }
    void DecQuantity(const ULong& n) override;
    double GetTonnage() const override { return tonnage_value; }
    void SetTonnage(const double& t) override { tonnage_value = t; }
    void Constrain(const Ptr<IBlockCombiner>& combiner) override;
    Byte GetDoorType() const override { return kEndDoor; }
    ULong GetDoorWidth() const override { return Size(1); }
    ULong GetDoorHeight() const override { return Size(2); }
    ULong GetDoorPos() const override { return 0; }
    bool SetDoorWidth(const ULong&) override { return false; }
    bool SetDoorHeight(const ULong&) override { return false; }
    bool SetDoorPos(const ULong&) override { return false; }
    bool LoadsBefore(const Ptr<IBoxPos3d>& a, const Ptr<IBoxPos3d>& b, UShort dir) const override;
    // Through this class's own quantity operations, so overrides are followed.
    ULong GetAmount() const override { return GetQuantity(); }
    void SetAmount(const ULong& n) override { SetQuantity(n); }

    // Copies the base data that every vehicle answers; doors and the rest of
    // the target stay as they are. The source must not be null.
    void Assign(const Ptr<IVehicle>& source) { Assign(*source); }
    void Assign(const IVehicle& source);

    // The stored name is the one GetName answers: a class that keeps its
    // names elsewhere (per language) stores and reads that one name.
    bool SetNameValue(const std::string& name)
    {
        SetName(name);
        return true;
    }

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

protected:
    ULong db_id = 0;
    std::string name_value;
    double tonnage_value = -1.0;
    ULong size_value[3] = {0, 0, 0};
    ULong quantity_value = 0;

public:
    KESL_STORAGE_BEGIN(Vehicle, KESL::IStorage)
    KESL_FIELD(db_id)
    KESL_FIELD_FUNC(name_value, std::string, GetName, SetNameValue)
    KESL_FIELD(tonnage_value)
    KESL_FIELD(quantity_value)
    KESL_FIELD_ARRAY(size_value)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
