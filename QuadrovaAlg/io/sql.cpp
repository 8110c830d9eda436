/*
 * Derives a record's column list from its chain of stored fields, taking names and types but no
 * values.
 */
#include "io/sql.h"

namespace KESL {

ISQL::ColInfo::ColInfo(const Ptr<const StorageData>& field)
{
    if (!field) return;
    name = field->Name();
    type = field->Type();
}

ISQL::Columns ISQL::GetColumns() const
{
    Columns columns;
    for (Ptr<const StorageData> d = GetStorageDataConst(); d; d = d->NextConst()) columns.emplace_back(d);
    return columns;
}

}  // namespace KESL
