#pragma once
// The seam to the database component outside the system that keeps
// calculation requests as table rows. The system keeps no database of its
// own and links no SQL client: records hand the component their table,
// columns and values, and ask for records by a selection that is a value,
// never SQL text, so nothing read from a document can change a statement.
#include <string>
#include <vector>

#include "core/logger.h"
#include "core/root.h"
#include "core/storage.h"
#include "core/types.h"
#include "io/sql.h"

namespace KESL {

// The records whose column begins with prefix (matched literally), ordered
// by that column, at most limit of them (0: no limit).
struct Selection {
    std::string column;
    std::string prefix;
    bool ascending = true;
    ULong limit = 0;
};

class IDatabase : public virtual Root, public virtual Logger {
public:
    // Stores the record as a row of its table, with the columns it names.
    virtual void Write(const Ptr<ISQL>& record) = 0;
    // The first of a chain of elements, one record (made by the type id) in
    // each as its RootRef value; empty when nothing matched.
    virtual Ptr<StorageData> Read(const std::string& typeId, const Selection& selection) = 0;
    // A column name as the database needs it in a condition or an ordering.
    virtual std::string QuoteName(const std::string& column) const = 0;
};

// A chain of records for Read to answer.
Ptr<StorageData> RecordChain(const std::vector<Ptr<Root>>& records);

// For components that speak SQL: a selection as a parameterised statement.
// The text holds only quoted column names and placeholders; the prefix
// enters as the bound pattern, with the escape character, "%" and "_"
// escaped and "%" appended.
struct SqlSelection {
    std::string text;     // "WHERE <col> LIKE ? ESCAPE '!' ORDER BY <col> ASC LIMIT n"
    std::string pattern;  // bound to the placeholder
};
inline constexpr char kLikeEscape = '!';
SqlSelection RenderSelection(const IDatabase& db, const Selection& selection);
std::string LikePrefixPattern(const std::string& prefix);

// A row insert with one placeholder per column, in column order; the
// component binds the values of the record's fields of the same names.
struct SqlInsert {
    std::string text;
    ISQL::Columns columns;
};
SqlInsert RenderInsert(const IDatabase& db, const ISQL& record);

}  // namespace KESL
