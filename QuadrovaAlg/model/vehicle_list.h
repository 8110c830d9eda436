#pragma once
// The vehicles of a task. Each entry stands for as many vehicles as its
// quantity says; the fleet totals treat the unlimited quantity (and an
// unlimited volume or tonnage) as making the whole total unlimited.
#include <list>
#include <string>

#include "core/fields.h"
#include "core/ptrlist.h"
#include "model/combine_constrainer.h"
#include "model/vehicle_if.h"

namespace KESL::Q6D {

class IListVehicle : public virtual ICombineConstrainer, public virtual KESL::tIPtrList<IVehicle> {
public:
    // Shares the other list's vehicles after this list's own.
    virtual void AppendList(const Ptr<IListVehicle>&) {}
    // Hands the combiner to every vehicle, quantity 0 included, so that its
    // limits end as the largest of the fleet.
    void Constrain(const Ptr<IBlockCombiner>& combiner) override;
    // kULongMax as soon as one vehicle is unlimited.
    virtual ULong GetTotalQuantity() const = 0;
    // Entries whose vehicle is closed, each counted once.
    virtual ULong GetClosedCount() const = 0;
    virtual ULong GetClosedQuantity() const = 0;
    // -1.0 as soon as one vehicle is unlimited in number or in this value.
    virtual double GetTotalVolume() const = 0;
    virtual double GetTotalTonnage() const = 0;
    // The largest load height of the closed vehicles; 0 without any.
    virtual ULong GetMaxLoadHeight() const = 0;
};

class VehicleList : public std::list<Ptr<IVehicle>>,
                    public virtual IListVehicle,
                    public virtual KESL::tStdPtrList<IVehicle, IVehicle>,
                    public virtual KESL::IStorage {
public:
    using Entries = std::list<Ptr<IVehicle>>;

    VehicleList() = default;

    KESL_CLASS_HEAD(VehicleList, "VehicleList")

    Entries& GetList() override { return *this; }
    const Entries& GetListConst() const override { return *this; }

    // A vehicle of quantity 0 is an empty entry too; unlimited is not.
    bool IsEmptyEntry(const Ptr<IVehicle>& vehicle) const override { return vehicle->GetQuantity() == 0; }

    // Vehicles carry no quality: the list keeps its order.
    void Qualify(tIQualificator<double>&) override {}
    void Sort(bool) override {}
    void StableSort(bool) override {}

    // The other list's entries as they stand when called, so appending a
    // list to itself doubles it once.
    void AppendList(const Ptr<IListVehicle>& other) override;

    ULong GetTotalQuantity() const override;
    ULong GetClosedCount() const override;
    ULong GetClosedQuantity() const override;
    ULong GetOpenCount() const;
    ULong GetOpenQuantity() const;
    double GetTotalVolume() const override;
    double GetTotalTonnage() const override;
    ULong GetMaxLoadHeight() const override;
    // Switches every vehicle that carries information to the language.
    void SetLang(const std::string& key);
    // Whether some vehicle with axles has axle load limits.
    bool HasAxleLimits() const;

    // Copies of the entries appended to a vehicle list target (its own
    // entries stay in front), else to a new list; one map for the whole copy,
    // so a vehicle standing twice is copied once.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(VehicleList, KESL::IStorage)
    KESL_FIELD_LIST_AT(vehicle_list, Entries, static_cast<Entries&>(o))
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
