#include "io/txt.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <locale>
#include <set>
#include <sstream>
#include <utility>

#include "core/method.h"
#include "core/numtext.h"
#include "io/xml.h"

namespace KESL {

namespace {

const char* const kTimeFormat = "%d/%m/%Y-%H:%M:%S";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

template <class T>
std::string Decimal(T value)
{
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// Blanks and a sign, then digits up to the first other character; no digit
// gives 0. Saturates far above every 32-bit value.
long long LeadingInteger(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (v < (1LL << 40)) v = v * 10 + (text[i] - '0');
    return negative ? -v : v;
}

// Ids outside the 32-bit range name nothing.
ULong IdOf(const std::string& text)
{
    const long long v = LeadingInteger(text);
    return v < 0 || v > static_cast<long long>(kULongMax) ? 0 : static_cast<ULong>(v);
}

// Standard stream extraction, always in the C form.
template <class T>
T Extract(const std::string& cell)
{
    std::istringstream s(cell);
    s.imbue(std::locale::classic());
    T value{};
    s >> value;
    return value;
}

char FirstNonBlank(const std::string& cell)
{
    for (char c : cell)
        if (c != ' ') return c;
    return 0;
}

// Cells begin at the next character that is not a tab: runs of tabs are one
// separator and no cell is empty.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    while (i < line.size()) {
        std::size_t end = line.find('\t', i);
        if (end == std::string::npos) end = line.size();
        cells.push_back(line.substr(i, end - i));
        i = end;
        while (i < line.size() && line[i] == '\t') ++i;
    }
    return cells;
}

void StripLineEnd(std::string& line)
{
    while (!line.empty() && line.back() == '\r') line.pop_back();
}

std::string Indexed(const std::string& head, ULong position) { return head + "[" + Decimal(position) + "]"; }

bool IsWriterList(IStorage& object, Ptr<StorageData>& list)
{
    list = object.GetStorageData();
    if (!list || list->Next() || list->Type() != stBlock) return false;
    Ptr<StorageData> first = list->FirstElement();
    return first && first->Type() == stRootRef;
}

}  // namespace

TXT::TXT(const std::string& path, int openMode, const std::string& objectName, const std::string& version)
    : IOF(path, openMode, objectName, version)
{
    if (!IsOpen()) return;
    if (openMode == kOut)
        WriteHeaderLine();
    else
        ReadHeaderLine();
}

TXT::TXT(std::ostream& out, const std::string& objectName, const std::string& version)
    : IOF(out, objectName, version)
{
    if (IsOpen()) WriteHeaderLine();
}

TXT::TXT(std::istream& in) : IOF(in)
{
    if (IsOpen()) ReadHeaderLine();
}

void TXT::Close()
{
    IOF::Close();
    lastId_ = 0;
    refs_.clear();
    ids_.clear();
}

void TXT::EndLine()
{
    put('\n');
    flush();
}

void TXT::WriteHeaderLine()
{
    *this << "#q6d-" << GetObjectName() << " format version: " << GetVersion();
    EndLine();
}

void TXT::ReadHeaderLine()
{
    std::string line;
    std::getline(*this, line);
    // The writer ends every line: one that ends with the input was cut.
    headerCut_ = eof();
    StripLineEnd(line);
    if (line.compare(0, 5, "#q6d-") != 0) return;
    const std::size_t blank = line.find_first_of(" \t\n");
    if (blank != std::string::npos && blank >= 6) SetObjectName(line.substr(5, blank - 5));
    const std::size_t version = line.find("version: ");
    if (version != std::string::npos && version >= 6) SetVersion(line.substr(version + 9));
}

std::string TXT::FieldLabel(const std::string& name)
{
    std::string label = name;
    if (label.size() > 6 && label.compare(label.size() - 6, 6, "_value") == 0) label.resize(label.size() - 6);
    for (char& c : label)
        if (c == ' ' || c == '\t' || c == '\n') c = '_';
    return label;
}

ULong TXT::FindId(const Ptr<Root>& object) const
{
    if (!object) return 0;
    auto it = ids_.find(object.get());
    return it == ids_.end() ? 0 : it->second;
}

void TXT::Remember(ULong id, const Ptr<Root>& object)
{
    Ptr<Root>& entry = refs_[id];
    if (entry && entry.get() != object.get()) {
        // The id named another object: that one keeps its next lowest id.
        auto old = ids_.find(entry.get());
        if (old != ids_.end() && old->second == id) {
            ids_.erase(old);
            for (const auto& [other, held] : refs_)
                if (other != id && held.get() == entry.get()) {
                    ids_.emplace(held.get(), other);
                    break;
                }
        }
    }
    entry = object;
    if (!object) return;
    auto [it, fresh] = ids_.emplace(object.get(), id);
    if (!fresh && id < it->second) it->second = id;
}

Ptr<Root> TXT::FindObject(ULong id) const
{
    auto it = refs_.find(id);
    return it == refs_.end() ? Ptr<Root>() : it->second;
}

// --- writing ---------------------------------------------------------------

TXT& TXT::Write(IStorage* object)
{
    Ptr<IStorage> held(object);
    // A closed adapter hands out no ids: nothing would reach the document.
    if (!held || !IsOpen()) return *this;
    try {
        WriteObject(held);
    } catch (const ExceptionTXT& e) {
        Error("TXT_format_error", "%s", e.what());
    }
    return *this;
}

void TXT::WriteObject(const Ptr<IStorage>& object)
{
    if (!object) return;
    Ptr<StorageData> list;
    if (!IsWriterList(*object, list)) {
        if (list) WriteCells(*object, nullptr);
        return;
    }
    // Rows go only to objects of the first element's class; the header
    // counts exactly those rows, so that a reader never takes the next
    // table's lines for rows of this one.
    std::vector<Ptr<IStorage>> rows;
    std::string rowClass;
    for (Ptr<StorageData> e = list->FirstElement(); e; e = e->Next()) {
        if (e->Type() != stRootRef) continue;
        Ptr<Root> r = e->RootRefValue();
        auto* stored = dynamic_cast<IStorage*>(r.get());
        if (!stored) continue;
        if (rows.empty())
            rowClass = r->ClassName();
        else if (r->ClassName() != rowClass)
            continue;
        rows.emplace_back(stored);
    }
    if (rows.empty()) return;
    WriteHeader(*rows.front(), static_cast<ULong>(rows.size()));
    EndLine();
    // Cells per field in the first row: the labels were made from it.
    std::vector<std::size_t> widths;
    std::vector<std::string> cells;
    for (Ptr<const StorageData> d = rows.front()->GetStorageDataConst(); d; d = d->NextConst()) {
        cells.clear();
        CollectCells(*d, cells);
        widths.push_back(cells.size());
    }
    for (const Ptr<IStorage>& row : rows) {
        // In the map before its cells, so a reference to itself finds its id.
        const ULong id = ++lastId_;
        Remember(id, Ptr<Root>(row));
        *this << Decimal(id);
        WriteCells(*row, &widths);
        EndLine();
    }
}

void TXT::WriteHeader(const IStorage& object, ULong count)
{
    *this << object.ClassName() << '[' << Decimal(count) << ']';
    for (Ptr<const StorageData> d = object.GetStorageDataConst(); d; d = d->NextConst()) WriteLabels(*d, "");
}

void TXT::WriteLabels(const StorageData& field, const std::string& suffix)
{
    const StorageType type = field.Type();
    if (type == stBlock) {
        const std::string head = suffix + FieldLabel(field.Name());
        ULong i = 0;
        for (Ptr<const StorageData> e = field.FirstElementConst(); e; e = e->NextConst())
            WriteLabels(*e, Indexed(head, ++i));
        return;
    }
    // A field that gets no cell gets no label either, or every later cell
    // of the row would land under the wrong label.
    if (type == stUnknown || type > stBlock) return;
    *this << '\t' << FieldLabel(field.Name()) << suffix;
}

void TXT::WriteCells(const IStorage& object, const std::vector<std::size_t>* widths)
{
    std::size_t k = 0;
    std::vector<std::string> cells;
    for (Ptr<const StorageData> d = object.GetStorageDataConst(); d; d = d->NextConst(), ++k) {
        cells.clear();
        CollectCells(*d, cells);
        // A container of another length than in the table's first row is
        // cut or padded to it, or every later cell would shift under the
        // wrong label.
        if (widths && k < widths->size()) cells.resize((*widths)[k], "0");
        for (const std::string& cell : cells) *this << '\t' << cell;
    }
}

void TXT::WriteValue(const StorageData& field)
{
    std::vector<std::string> cells;
    CollectCells(field, cells);
    for (const std::string& cell : cells) *this << '\t' << cell;
}

void TXT::CollectCells(const StorageData& field, std::vector<std::string>& cells) const
{
    std::string cell;
    switch (field.Type()) {
    case stBool: cell.assign(1, field.BoolValue() ? '1' : '0'); break;
    case stByte: cell.assign(1, static_cast<char>(field.ByteValue())); break;
    case stChar: cell.assign(1, static_cast<char>(field.CharValue())); break;
    case stShort: cell = Decimal(field.ShortValue()); break;
    case stUShort: cell = Decimal(field.UShortValue()); break;
    case stLong: cell = Decimal(field.LongValue()); break;
    case stULong: cell = Decimal(field.ULongValue()); break;
    case stReal: cell = FormatReal(field.RealValue()); break;
    case stLReal: cell = FormatLReal(field.LRealValue()); break;
    case stString:
        cell = field.StringValue();
        if (cell.empty()) cell = "nil";
        for (char& c : cell)
            if (IsBlank(c)) c = '_';
        break;
    case stRootRef: cell = Decimal(FindId(field.RootRefValue())); break;
    case stDateTime: {
        const DateTime t = field.DateTimeValue();
        // The time text of 0 is empty, and an empty cell would shift the row.
        cell = t == 0 ? "0" : TimeToText(t, kTimeFormat);
        break;
    }
    case stBlock:
        for (Ptr<const StorageData> e = field.FirstElementConst(); e; e = e->NextConst()) CollectCells(*e, cells);
        return;
    default: return;
    }
    cells.push_back(std::move(cell));
}

// --- reading ---------------------------------------------------------------

TXT& TXT::Read(IStorage* object)
{
    Ptr<IStorage> held(object);
    if (!held || !IsOpen()) return *this;
    try {
        ReadObject(held);
    } catch (const ExceptionTXT& e) {
        Error("TXT_format_error", "%s", e.what());
    }
    return *this;
}

bool TXT::NextContentLine(std::string& line)
{
    while (std::getline(*this, line)) {
        StripLineEnd(line);
        const std::size_t first = line.find_first_not_of(" \t\n\r");
        if (first != std::string::npos && line[first] != '#') return true;
    }
    return false;
}

bool TXT::AtEnd()
{
    std::string line;
    return !NextContentLine(line);
}

void TXT::ReadObject(const Ptr<IStorage>& object)
{
    if (!object) return;
    Ptr<StorageData> list = object->GetStorageData();
    if (!list) return;
    std::string line;
    if (!NextContentLine(line)) return;
    // A list may still be empty, so its elements are not looked at. Any
    // other object is read only as a row of a table: its line is skipped.
    if (!list->Next() && list->Type() == stBlock) ReadTable(*list, line);
}

void TXT::ReadTable(StorageData& list, const std::string& line)
{
    // The table header ended with the input: its labels or its count may
    // be cut.
    if (strict_ && eof()) {
        Error("TXT_rows_missing", "The table header is cut short.");
        return;
    }
    std::vector<std::string> labels = Cells(line);
    if (labels.empty()) return;
    const std::size_t open = labels[0].rfind('[');
    if (open == std::string::npos) {
        if (strict_) Error("TXT_format_error", "\"%s\" is no table header.", labels[0].c_str());
        return;
    }
    const std::string rowClass = labels[0].substr(0, open);
    const long long count = LeadingInteger(labels[0].substr(open + 1));
    if (count < 0 || count > static_cast<long long>(kMaxRows)) {
        Error("TXT_format_error", "Table \"%s\" with %lld rows refused.", rowClass.c_str(), count);
        return;
    }
    labels[0] = "id";

    // The class must be known before the list is touched.
    Ptr<IStorage> next;
    if (count > 0 || strict_) {
        Ptr<Root> made = list.CreateObject(rowClass);
        next = dynamic_cast<IStorage*>(made.get());
        if (!next) {
            Error("TXT_format_error", "Unknown row class \"%s\".", rowClass.c_str());
            return;
        }
    }
    // A column the rows do not have would be dropped from every row, and
    // one named twice would take the second cell over the first.
    if (strict_) {
        const std::string fault = StrictLabelFault(*next, labels);
        if (!fault.empty()) {
            Error("TXT_format_error", "Table \"%s\": %s", rowClass.c_str(), fault.c_str());
            return;
        }
    }
    // Rows are made as they are read: the count only bounds them, so a
    // header that claims more rows than follow costs no more than the rows.
    std::vector<Ptr<IStorage>> rows;
    std::string row;
    while (rows.size() < static_cast<std::size_t>(count) && NextContentLine(row)) {
        // Every row carries a cell for each label; a last line that ends
        // the file short of them was cut.
        if (eof() && (strict_ || Cells(row).size() < labels.size())) {
            Error("TXT_rows_missing", "Table \"%s\": the last row is cut short.", rowClass.c_str());
            return;
        }
        if (!next) {
            Ptr<Root> made = list.CreateObject(rowClass);
            next = dynamic_cast<IStorage*>(made.get());
            if (!next) return;
        }
        ReadRow(*next, row, labels);
        next->AfterRead();
        rows.push_back(next);
        next = nullptr;
    }
    // A table that ends before the rows it announces is a file cut short:
    // nothing of it is taken.
    if (rows.size() < static_cast<std::size_t>(count)) {
        Error("TXT_rows_missing", "Table \"%s\" announces %lld rows, %zu follow.", rowClass.c_str(), count,
              rows.size());
        return;
    }
    if (!list.SetULongValue(static_cast<ULong>(rows.size()))) return;
    std::size_t k = 0;
    for (Ptr<StorageData> e = list.FirstElement(); e && k < rows.size(); e = e->Next())
        e->SetRootRefValue(Ptr<Root>(rows[k++]));
}

void TXT::ReadRow(IStorage& object, const std::string& line, const std::vector<std::string>& labels)
{
    const std::vector<std::string> cells = Cells(line);
    const std::size_t n = cells.size() < labels.size() ? cells.size() : labels.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Only the first cell is the row's id: a field labelled "id" further
        // on is an ordinary field.
        if (k == 0) {
            if (const ULong id = IdOf(cells[0])) Remember(id, Ptr<Root>(&object));
            continue;
        }
        for (Ptr<StorageData> f = object.GetStorageData(); f; f = f->Next())
            if (ReadValue(f, cells[k], labels[k], "")) break;
    }
}

std::string TXT::StrictLabelFault(IStorage& row, const std::vector<std::string>& labels) const
{
    std::set<std::string> seen;
    for (std::size_t k = 1; k < labels.size(); ++k) {
        const std::string& label = labels[k];
        if (!seen.insert(label).second) return "the column \"" + label + "\" is named twice.";
        bool known = false;
        for (Ptr<StorageData> f = row.GetStorageData(); f && !known; f = f->Next())
            known = static_cast<bool>(FieldOfLabel(f, label, ""));
        if (!known) return "no field for the column \"" + label + "\".";
    }
    return std::string();
}

Ptr<StorageData> TXT::FieldOfLabel(const Ptr<StorageData>& field, const std::string& label, const std::string& prefix)
{
    if (!field) return Ptr<StorageData>();
    const std::string own = prefix + FieldLabel(field->Name());
    if (field->Type() == stBlock) {
        // Only existing elements are matched: a container is never resized here.
        if (label.compare(0, own.size() + 1, own + "[") != 0) return Ptr<StorageData>();
        ULong i = 0;
        for (Ptr<StorageData> e = field->FirstElement(); e; e = e->Next())
            if (Ptr<StorageData> leaf = FieldOfLabel(e, label, Indexed(own, ++i))) return leaf;
        return Ptr<StorageData>();
    }
    return own == label ? field : Ptr<StorageData>();
}

bool TXT::ReadValue(const Ptr<StorageData>& labelled, const std::string& cell, const std::string& label,
                    const std::string& prefix)
{
    const Ptr<StorageData> field = FieldOfLabel(labelled, label, prefix);
    if (!field) return false;
    const StorageType type = field->Type();
    switch (type) {
    case stBool: field->SetBoolValue(Extract<bool>(cell)); break;
    case stByte: field->SetByteValue(static_cast<Byte>(FirstNonBlank(cell))); break;
    case stChar: field->SetCharValue(static_cast<Char>(FirstNonBlank(cell))); break;
    case stShort:
    case stUShort:
    case stLong:
    case stULong: {
        // Held to the type, never wrapped: what does not fit is clamped.
        ULong value = 0;
        if (!IntegerOfType(LeadingInteger(cell), type, value) && GetLogger())
            GetLogger()->WarningF("TXT_NumberOutOfRange", "Number \"%s\" does not fit the field \"%s\".",
                                  cell.c_str(), field->Name().c_str());
        if (type == stShort)
            field->SetShortValue(static_cast<Short>(static_cast<UShort>(value)));
        else if (type == stUShort)
            field->SetUShortValue(static_cast<UShort>(value));
        else if (type == stLong)
            field->SetLongValue(static_cast<Long>(value));
        else
            field->SetULongValue(value);
        break;
    }
    case stReal: {
        // A cell that holds no number, or none in range ("1e999"), reads as
        // 0, and says so, as the XML forms do; a mass is never below 0.
        std::istringstream s(cell);
        s.imbue(std::locale::classic());
        Real value{};
        if (!(s >> value) || !std::isfinite(value)) {
            if (GetLogger())
                GetLogger()->WarningF("TXT_NotANumber",
                                      "Value \"%s\" of the field \"%s\" is no number in range, read as 0.",
                                      cell.c_str(), field->Name().c_str());
            value = 0;
        } else if (value < 0 && field->Name() == "mass_value") {
            if (GetLogger())
                GetLogger()->WarningF("TXT_NumberOutOfRange", "Value \"%s\" of the field \"%s\" is below 0, read as 0.",
                                      cell.c_str(), field->Name().c_str());
            value = 0;
        }
        field->SetRealValue(value);
        break;
    }
    case stLReal: field->SetLRealValue(Extract<LReal>(cell)); break;
    case stString: field->SetStringValue(cell == "nil" ? std::string() : cell); break;
    case stRootRef: {
        const ULong id = Extract<ULong>(cell);
        field->SetRootRefValue(id == 0 ? Ptr<Root>() : FindObject(id));
        break;
    }
    case stDateTime: {
        std::istringstream s(cell);
        std::string word;
        s >> word;
        field->SetDateTimeValue(word == "0" ? DateTime() : TextToTime(word, kTimeFormat));
        break;
    }
    default: break;
    }
    return true;
}

}  // namespace KESL
