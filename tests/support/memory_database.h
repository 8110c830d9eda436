/*
 * Keeps written records in a vector and answers selections by scanning it. Write stores a copy;
 * Read filters by class name and prefix, sorts, cuts to the limit and chains fresh copies, so
 * callers never receive the stored rows. The call log grows on every call, QuoteName included,
 * which is why it is mutable.
 */
#pragma once
// A database component in memory for tests: rows are copies of the written
// records, prefixes match literally, and every call is recorded.
#include <algorithm>
#include <string>
#include <vector>

#include "core/root.h"
#include "io/database.h"

namespace testsupport {

class MemoryDatabase : public KESL::IDatabase {
public:
    // "Write:<table>", "Read:<type>:<column>:<prefix>", "QuoteName:<column>"
    mutable std::vector<std::string> calls;
    // Every selection Read was given, as given.
    std::vector<KESL::Selection> selections;
    std::vector<Ptr<KESL::ISQL>> rows;

    void Write(const Ptr<KESL::ISQL>& record) override
    {
        // A null record is logged as "Write:" with no table name and stores no row.
        calls.push_back("Write:" + (record ? record->TableName() : std::string()));
        if (record) rows.push_back(KESL::CopyAs<KESL::ISQL>(record));
    }

    Ptr<KESL::StorageData> Read(const std::string& typeId, const KESL::Selection& s) override
    {
        calls.push_back("Read:" + typeId + ":" + s.column + ":" + s.prefix);
        selections.push_back(s);
        std::vector<Ptr<KESL::ISQL>> found;
        for (const Ptr<KESL::ISQL>& row : rows) {
            if (row->ClassName() != typeId) continue;
            const std::string v = Value(*row, s.column);
            // An empty prefix matches every row of the type, even one without the column, whose
            // value reads as empty.
            if (v.compare(0, s.prefix.size(), s.prefix) == 0 && v.size() >= s.prefix.size()) found.push_back(row);
        }
        // Values compare as text, so "10" sorts before "9". Descending swaps the operands instead
        // of reversing the list, so equal values keep their written order both ways.
        std::stable_sort(found.begin(), found.end(), [&](const Ptr<KESL::ISQL>& a, const Ptr<KESL::ISQL>& b) {
            const std::string va = Value(*a, s.column), vb = Value(*b, s.column);
            return s.ascending ? va < vb : vb < va;
        });
        // Cut after sorting, so the first rows in the requested order remain; a limit of 0 means
        // no limit.
        if (s.limit && found.size() > s.limit) found.resize(s.limit);
        std::vector<Ptr<Root>> records;
        for (const Ptr<KESL::ISQL>& r : found) records.push_back(KESL::CopyAs<Root>(r));
        return KESL::RecordChain(records);
    }

    std::string QuoteName(const std::string& column) const override
    {
        calls.push_back("QuoteName:" + column);
        return "\"" + column + "\"";
    }

    static std::string Value(const KESL::ISQL& row, const std::string& column)
    {
        std::string v;
        if (Ptr<const KESL::StorageData> f = row.GetFieldConst(column)) f->GetString(v);
        return v;
    }
};

}  // namespace testsupport
