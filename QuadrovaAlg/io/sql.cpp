#include "io/sql.h"

namespace KESL {

ISQL::Columns ISQL::GetColumns() const
{
    Columns columns;
    for (Ptr<const StorageData> d = GetStorageDataConst(); d; d = d->NextConst())
        columns.push_back(ColInfo{d->Name(), d->Type()});
    return columns;
}

}  // namespace KESL
