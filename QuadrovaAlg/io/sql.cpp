#include "io/sql.h"

namespace KESL {

namespace {

// The descriptors hold the object while they live; an object nobody holds
// must not be destroyed when the last of them goes.
class Hold {
public:
    explicit Hold(const Root* object) : object_(const_cast<Root*>(object)) { object_->AddRef(); }
    ~Hold() { object_->DecRef(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    Root* object_;
};

}  // namespace

ISQL::Columns ISQL::GetColumns() const
{
    Hold hold(this);
    Columns columns;
    for (Ptr<const StorageData> d = GetStorageDataConst(); d; d = d->NextConst())
        columns.push_back(ColInfo{d->Name(), d->Type()});
    return columns;
}

}  // namespace KESL
