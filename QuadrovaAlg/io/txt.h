#pragma once
// The text document: a header line, then one tab-separated table per stored
// list, one row per object and one cell per stored value. Rows carry ids, and
// references inside rows name the ids of rows written before them.
#include <exception>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/storage.h"
#include "io/iof.h"
#include "io/text_refusal.h"

namespace KESL {

// Raised by stored objects or descriptors to stop a text walk; the adapter
// reports its text and returns normally.
class ExceptionTXT : public std::exception {};

class TXT : public IOF {
public:
    // Tables larger than this are refused: a damaged or hostile count must
    // not make the reader allocate millions of objects.
    static constexpr ULong kMaxRows = 1000000;

    // Open mode 2 writes the header line, any other reads it.
    TXT(const std::string& path, int openMode, const std::string& objectName, const std::string& version);
    // Over a caller's stream, which must outlive the adapter.
    TXT(std::ostream& out, const std::string& objectName, const std::string& version);
    explicit TXT(std::istream& in);
    ~TXT() override = default;

    // Also forgets the ids: the next row written would be 1 again.
    void Close() override;
    std::string FormatName() const override { return "Dynamic_Data_Format"; }
    virtual std::ostream& OutStream() { return *this; }
    virtual std::istream& InStream() { return *this; }

    // A list becomes one table; any other object its value cells on the
    // current line.
    TXT& Write(IStorage* object);
    // Reads the next table into a list; for any other object it only
    // consumes the next content line.
    TXT& Read(IStorage* object);

    // Tables read strictly: a table header that is cut, names no row class
    // the reader knows, or names a column its rows do not have or one
    // column twice; a row with fewer or more cells than the labels, or a
    // cell that does not read whole as its field's type, refuse the table
    // with an error, the list as it was. A last line without its line end
    // is read like any other. Off by default: the tolerant reader skips
    // what it does not know.
    void SetStrictTables(bool strict) { strict_ = strict; }
    // The header line ended with the input, before its line end: the file
    // may have been cut inside it.
    bool HeaderCut() const { return headerCut_; }
    // Skips blank and comment lines: true when no content line is left.
    bool AtEnd();
    // AtEnd, and when a content line is left, the document refused for it.
    bool RefuseMore();
    // The first refusal since the adapter was made; empty when none.
    const TextRefusal& Refusal() const { return refusal_; }

    // The name without a trailing "_value", blanks and line breaks as "_".
    static std::string FieldLabel(const std::string& name);
    // The lowest id under which the object was written or read; 0 if none.
    ULong FindId(const Ptr<Root>& object) const;
    Ptr<Root> FindObject(ULong id) const;

protected:
    void WriteObject(const Ptr<IStorage>& object);
    void WriteHeader(const IStorage& object, ULong count);
    void WriteLabels(const StorageData& field, const std::string& suffix);
    // The object's cells; with widths, each field's cells fitted to them.
    void WriteCells(const IStorage& object, const std::vector<std::size_t>* widths);
    void WriteValue(const StorageData& field);
    void CollectCells(const StorageData& field, std::vector<std::string>& cells) const;

    void ReadObject(const Ptr<IStorage>& object);
    void ReadTable(StorageData& list, const std::string& line);
    // False when a strict read refuses the row.
    bool ReadRow(IStorage& object, const std::string& line, const std::vector<std::string>& labels);
    bool ReadValue(const Ptr<StorageData>& field, const std::string& cell, const std::string& label,
                   const std::string& prefix);
    // The value descriptor of field (or of an element of it) that the label
    // names; null when it names none.
    static Ptr<StorageData> FieldOfLabel(const Ptr<StorageData>& field, const std::string& label,
                                         const std::string& prefix);
    // The header's column labels, "id" first, that a strict read refuses:
    // the first one no field of the row object has, or one named twice.
    // Empty when all are fine.
    TextRefusal StrictLabelFault(IStorage& row, const std::vector<std::string>& labels) const;
    // A cell read strictly into its field; the refusal's code and its own
    // arguments when the cell does not read whole as the field's type.
    // fieldName is the stored field's own, or its array's for an element.
    bool StrictValue(StorageData& field, const std::string& fieldName, const std::string& cell, TextRefusal& fault);
    // Keeps the first refusal and reports it under the key.
    void Refuse(const char* key, TextRefusal refusal);
    TextRefusal At(ULong line, ULong column, const char* code, std::vector<std::string> args = {}) const;

private:
    void WriteHeaderLine();
    void ReadHeaderLine();
    void EndLine();
    // A string cell in the engine's windows-1251.
    std::string Engine(const std::string& cell) const;
    // The next line that is neither blank nor a "#" comment; false at the end.
    bool NextContentLine(std::string& line);

    // The object under the id, and the id in the index if it is the object's lowest.
    void Remember(ULong id, const Ptr<Root>& object);

    bool strict_ = false;
    bool headerCut_ = false;
    // The text began with a UTF-8 mark.
    bool utf8_ = false;
    // Lines read so far, and the last table's header line and row count.
    ULong line_ = 0;
    ULong tableLine_ = 0;
    ULong tableRows_ = 0;
    TextRefusal refusal_;
    ULong lastId_ = 0;
    std::map<ULong, Ptr<Root>> refs_;
    // Object -> its lowest id, so a writer finds ids in constant time.
    std::unordered_map<const Root*, ULong> ids_;
};

}  // namespace KESL
