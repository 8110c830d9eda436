#pragma once
// The input of a calculation: the vehicles that may be used, the item types
// and the items to load, with a name, times, a priority and a status. The
// job edits one task; every calculation works on deep copies of it. A task is
// also a test case of the genetic tuning, named after its size.
#include <string>

#include "core/fields.h"
#include "core/storage.h"
#include "core/types.h"
#include "genetic/tester.h"
#include "model/item_list.h"
#include "model/item_type_list.h"
#include "model/vehicle_list.h"

namespace KESL::Q6D {

// Lists are shared, not owned: getters hand out the task's own lists, setters
// attach the caller's list as it is. Any of the three may be absent.
class ITask : public virtual KESL::GEN::IGenTest {
public:
    virtual std::string GetName() const = 0;
    // "v/i/t=" vehicle entries / item units / elementary entries; "" unless
    // the task has both a vehicle and an item list.
    virtual std::string GetTestName() const = 0;
    // The tuning shows a test by the same summary.
    std::string Name() const override { return GetTestName(); }
    virtual std::string GetDescr() const = 0;
    virtual Ptr<VehicleList> GetVehicles() const = 0;
    virtual void SetVehicles(const Ptr<VehicleList>& vehicles) = 0;
    virtual Ptr<ItemTypeList> GetItemTypes() const = 0;
    virtual void SetItemTypes(const Ptr<ItemTypeList>& types) = 0;
    virtual Ptr<ItemList> GetItems() const = 0;
    virtual void SetItems(const Ptr<ItemList>& items) = 0;
    // Empties the lists that exist; they stay attached. Also the clean-up
    // hook, so dropping a task drops what its lists hold.
    void Clear() override = 0;
    virtual ULong GetCreateTime() const = 0;
    // 0 until confirmed.
    virtual ULong GetConfirmTime() const = 0;
    virtual UShort GetPrio() const = 0;
    virtual UShort GetStatus() const = 0;
    virtual void SetStatus(UShort status) = 0;
    virtual std::string GetExtraText() const = 0;
    virtual void SetExtraText(const std::string& text) = 0;
    // The confirmation time becomes now.
    virtual void Confirm() = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual void SetCreateTime(const ULong& time) = 0;
    virtual Long GetExtraA() const = 0;
    virtual Long GetExtraB() const = 0;
    virtual std::string GetExtraText2() const = 0;
    virtual UShort GetExtraShort() const = 0;
    virtual std::string GetKey() const = 0;
    // Items as elements over entries of the item-type list (made when
    // missing); without an item list nothing happens.
    virtual void MakeTypedItems() = 0;
    // Items as self-contained copies, the item-type list emptied (attached
    // empty when missing); without an item list nothing happens.
    virtual void MakePlainItems() = 0;
    // Drops null entries and items and vehicles of quantity 0.
    virtual void RemoveEmpty() = 0;
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override = 0;
    ITask* Self() override { return this; }
};

class TaskSimple : public virtual ITask, public virtual KESL::IStorage {
public:
    // Empty lists, created now, status 1. The key is drawn from the
    // thread's generator seeded with the clock, so tasks made within one
    // second share it and every new task restarts the sequence.
    TaskSimple();

    KESL_CLASS_HEAD(TaskSimple, "TaskSimple")

    std::string GetName() const override { return m_name; }
    std::string GetTestName() const override;
    std::string GetDescr() const override { return m_descr; }
    Ptr<VehicleList> GetVehicles() const override { return vlist; }
    void SetVehicles(const Ptr<VehicleList>& vehicles) override { vlist = vehicles; }
    Ptr<ItemTypeList> GetItemTypes() const override { return tlist; }
    void SetItemTypes(const Ptr<ItemTypeList>& types) override { tlist = types; }
    Ptr<ItemList> GetItems() const override { return ilist; }
    void SetItems(const Ptr<ItemList>& items) override { ilist = items; }
    void Clear() override;
    ULong GetCreateTime() const override { return create_time; }
    ULong GetConfirmTime() const override { return confirm_time; }
    UShort GetPrio() const override { return m_prio; }
    UShort GetStatus() const override { return m_status; }
    void SetStatus(UShort status) override { m_status = status; }
    std::string GetExtraText() const override { return extra_text; }
    void SetExtraText(const std::string& text) override { extra_text = text; }
    void Confirm() override;
    void SetName(const std::string& name) override { m_name = name; }
    void SetCreateTime(const ULong& time) override { create_time = time; }
    Long GetExtraA() const override { return extra_a; }
    Long GetExtraB() const override { return extra_b; }
    std::string GetExtraText2() const override { return extra_text2; }
    UShort GetExtraShort() const override { return extra_short; }
    std::string GetKey() const override { return key; }
    void MakeTypedItems() override;
    void MakePlainItems() override;
    void RemoveEmpty() override;

    // Into a task target, else into a new task. The lists are deep-copied
    // through one map, so items keep sharing their types in the copy; a
    // source without item-type list leaves the copy without one. The key
    // and the unstored values go along.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

private:
    std::string m_name;
    std::string m_descr;
    Ptr<VehicleList> vlist;
    Ptr<ItemTypeList> tlist;
    Ptr<ItemList> ilist;
    DateTime create_time;
    DateTime confirm_time;
    UShort m_prio = 0;
    UShort m_status = 1;
    // Carried by a clone only; nothing stores them.
    std::string extra_text;
    Long extra_a = 0;
    Long extra_b = 0;
    std::string extra_text2;
    UShort extra_short = 0;
    std::string key;

public:
    // A list field takes an empty reference (no list) or a list of its own
    // class; anything else is refused and the list stays.
    KESL_STORAGE_BEGIN(TaskSimple, KESL::IStorage)
    KESL_FIELD(m_name)
    KESL_FIELD(m_descr)
    KESL_FIELD(m_prio)
    KESL_FIELD(m_status)
    KESL_FIELD_REF(vlist)
    KESL_FIELD_REF(tlist)
    KESL_FIELD_REF(ilist)
    KESL_FIELD(create_time)
    KESL_FIELD(confirm_time)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
