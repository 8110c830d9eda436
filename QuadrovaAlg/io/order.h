#pragma once
// Orders: a key, a name, a date, a status and volume and mass figures. The
// record id is not stored with the order; a calculation-request key keeps
// the id of its table row behind the same two operations.
#include <list>
#include <string>

#include "core/fields.h"
#include "core/root.h"
#include "core/types.h"
#include "io/sql.h"

namespace KESL::Q6D {

class OrderInfo : public virtual KESL::IStorage {
public:
    OrderInfo() = default;
    OrderInfo(const OrderInfo&) = default;
    OrderInfo& operator=(const OrderInfo&) = default;

    KESL_CLASS_HEAD(OrderInfo, "OrderInfo")

    // A plain order has no row: 0, and a set is ignored.
    virtual ULong GetId() const { return 0; }
    virtual void SetId(const ULong&) {}

    // Into an order target (of any order class), else into a new plain
    // order; the id goes through GetId and SetId.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    std::string key;
    std::string name;
    // 0 = no date.
    DateTime date = 0;
    Long status = 0;
    Real volume = 0.0;
    Real mass = 0.0;

    KESL_STORAGE_BEGIN(OrderInfo, KESL::IStorage)
    KESL_FIELD(key)
    KESL_FIELD(name)
    KESL_FIELD(date)
    KESL_FIELD(status)
    KESL_FIELD(volume)
    KESL_FIELD(mass)
    KESL_STORAGE_END()
};

// Orders in the order they were appended. No stored fields of its own: the
// task vocabulary writes and reads it.
class OrderList : public std::list<Ptr<OrderInfo>>, public virtual KESL::IStorage {
public:
    OrderList() = default;
};

// The short view of a calculation-request row: the order values and the id.
class CalcIdKey : public OrderInfo, public KESL::ISQL {
public:
    CalcIdKey() = default;
    CalcIdKey(const CalcIdKey&) = default;
    CalcIdKey& operator=(const CalcIdKey&) = default;

    KESL_CLASS_HEAD(CalcIdKey, "CalcIdKey")
    ULong GetId() const override { return id; }
    void SetId(const ULong& value) override { id = value; }
    std::string TableName() const override { return "q6d_data"; }
    Columns GetColumns() const override;
    // Into a key target, else into a new key.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(CalcIdKey, OrderInfo)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
