/*
 * Builds what a database component needs to answer and run requests: a chain of elements over a
 * list of records, and the text of parameterised selections and inserts. Values stay out of the
 * statement text, which takes in only names passed through QuoteName, placeholders and a numeric
 * limit. A selection's prefix travels separately as an escaped pattern to bind.
 */
#include "io/database.h"

namespace KESL {

namespace {

// One record per element; the elements share the records.
class RecordElement : public StorageData {
public:
    RecordElement(std::vector<Ptr<Root>> records, std::size_t at) : records_(std::move(records)), at_(at) {}

    StorageType Type() const override { return stRootRef; }
    std::string Name() const override { return ""; }
    bool GetRootRef(Ptr<Root>& out) const override
    {
        out = records_[at_];
        return true;
    }
    Ptr<StorageData> Next() override { return Ptr<StorageData>(Advance()); }
    Ptr<const StorageData> NextConst() const override { return Ptr<const StorageData>(Advance()); }

private:
    // The new element gets its own copy of the pointer vector, so it does not depend on the
    // earlier element staying alive. Null after the last record ends the chain.
    RecordElement* Advance() const
    {
        return at_ + 1 < records_.size() ? new RecordElement(records_, at_ + 1) : nullptr;
    }

    std::vector<Ptr<Root>> records_;
    std::size_t at_;
};

}  // namespace

Ptr<StorageData> RecordChain(const std::vector<Ptr<Root>>& records)
{
    if (records.empty()) return Ptr<StorageData>();
    return MakePtr<RecordElement>(records, 0);
}

std::string LikePrefixPattern(const std::string& prefix)
{
    std::string pattern;
    pattern.reserve(prefix.size() + 2);
    for (char c : prefix) {
        // The escape character must itself be escaped, or it would swallow the meaning of the next
        // one: the prefix "a_b!" becomes "a!_b!!%".
        if (c == kLikeEscape || c == '%' || c == '_') pattern += kLikeEscape;
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

SqlSelection RenderSelection(const IDatabase& db, const Selection& selection)
{
    const std::string column = db.QuoteName(selection.column);
    SqlSelection out;
    out.text = "WHERE " + column + " LIKE ? ESCAPE '" + kLikeEscape + "' ORDER BY " + column +
               (selection.ascending ? " ASC" : " DESC");
    if (selection.limit) out.text += " LIMIT " + std::to_string(selection.limit);
    out.pattern = LikePrefixPattern(selection.prefix);
    return out;
}

SqlInsert RenderInsert(const IDatabase& db, const ISQL& record)
{
    SqlInsert out;
    // Fetched once and handed back with the text, so the placeholders and the list used for
    // binding share one order.
    out.columns = record.GetColumns();
    std::string names, marks;
    for (const ISQL::ColInfo& c : out.columns) {
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += db.QuoteName(c.name);
        marks += '?';
    }
    out.text = "INSERT INTO " + db.QuoteName(record.TableName()) + " (" + names + ") VALUES (" + marks + ")";
    return out;
}

}  // namespace KESL
