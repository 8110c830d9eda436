#pragma once
// Engine objects kept as rows of a database table. The records build no SQL
// of their own: a database component outside the engine reads the table
// name, the column list and the column values (the stored fields of the same
// names) from them.
#include <list>
#include <string>
#include <utility>

#include "core/logger.h"
#include "core/root.h"
#include "core/storage.h"
#include "core/types.h"

namespace KESL {

class IDatabase;

class ISQL : public virtual Root, public virtual Logger, public virtual IStorage {
public:
    struct ColInfo {
        ColInfo() = default;
        ColInfo(std::string n, StorageType t) : name(std::move(n)), type(t) {}
        // The name and type code of a field, never its value; an empty
        // reference gives an empty name and type 0.
        explicit ColInfo(const Ptr<const StorageData>& field);

        std::string name;
        StorageType type = stUnknown;
        bool operator==(const ColInfo&) const = default;
    };
    using Columns = std::list<ColInfo>;

    virtual std::string TableName() const = 0;
    // One column per stored field, in chain order, named and typed as the field.
    virtual Columns GetColumns() const;
    // Records that depend on this one; nothing by default.
    virtual bool SaveRelated(const Ptr<IDatabase>&) { return true; }
    virtual bool LoadRelated(const Ptr<IDatabase>&) { return true; }

    // 0 until the row has been stored; copies carry it.
    ULong id = 0;
};

}  // namespace KESL
