#include "io/order.h"

namespace KESL::Q6D {

namespace {

// The order part of a clone into a copy already chosen.
void CopyOrder(const OrderInfo& source, OrderInfo* copy)
{
    copy->SetId(source.GetId());
    copy->key = source.key;
    copy->name = source.name;
    copy->date = source.date;
    copy->status = source.status;
    copy->volume = source.volume;
    copy->mass = source.mass;
}

}  // namespace

Root* OrderInfo::Clone(CopyMap* map, Root* target) const
{
    // A new copy is member-wise, so it shares the source's loggers.
    KESL::CloneTarget copy(*this, map, target, *this);
    CopyOrder(*this, copy.get());
    return copy.Record();
}

CalcIdKey::Columns CalcIdKey::GetColumns() const
{
    return Columns{{"id", stULong},  {"key", stString},  {"name", stString}, {"date", stDateTime},
                   {"status", stLong}, {"volume", stReal}, {"mass", stReal}};
}

Root* CalcIdKey::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target, *this);
    CopyOrder(*this, copy.get());
    return copy.Record();
}

}  // namespace KESL::Q6D
