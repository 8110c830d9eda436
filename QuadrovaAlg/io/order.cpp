#include "io/order.h"

namespace KESL::Q6D {

namespace {

// The order part of a clone into a copy already chosen.
Root* CopyOrder(const OrderInfo& source, OrderInfo* copy, CopyMap* map)
{
    copy->SetId(source.GetId());
    copy->key = source.key;
    copy->name = source.name;
    copy->date = source.date;
    copy->status = source.status;
    copy->volume = source.volume;
    copy->mass = source.mass;
    if (map) (*map)[const_cast<Root*>(static_cast<const Root*>(&source))] = copy;
    return copy;
}

}  // namespace

Root* OrderInfo::Clone(CopyMap* map, Root* target) const
{
    OrderInfo* copy = target ? dynamic_cast<OrderInfo*>(target) : nullptr;
    // A new copy is member-wise, so it shares the source's loggers.
    if (!copy) copy = new OrderInfo(*this);
    return CopyOrder(*this, copy, map);
}

CalcIdKey::Columns CalcIdKey::GetColumns() const
{
    return Columns{{"id", stULong},  {"key", stString},  {"name", stString}, {"date", stDateTime},
                   {"status", stLong}, {"volume", stReal}, {"mass", stReal}};
}

Root* CalcIdKey::Clone(CopyMap* map, Root* target) const
{
    CalcIdKey* copy = target ? dynamic_cast<CalcIdKey*>(target) : nullptr;
    if (!copy) copy = new CalcIdKey(*this);
    return CopyOrder(*this, copy, map);
}

}  // namespace KESL::Q6D
