#include "io/txt.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <locale>
#include <set>
#include <sstream>
#include <utility>

#include "core/method.h"
#include "core/numtext.h"
#include "io/cp1251.h"
#include "io/xml.h"

namespace KESL {

namespace {

const char* const kTimeFormat = "%d/%m/%Y-%H:%M:%S";
const char* const kCut = "cut_line";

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

// The first cell of the line that holds nothing at all, left empty between
// two tabs or after the last one; npos when there is none. Counted as Cells
// counts, so up to it both give the same columns.
std::size_t FirstEmptyCell(const std::string& line)
{
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return std::string::npos;
    for (std::size_t k = 0;; ++k) {
        const std::size_t end = line.find('\t', i);
        if (end == i) return k;
        if (end == std::string::npos) return std::string::npos;
        i = end + 1;
        if (i == line.size()) return k + 1;
    }
}

// What a field of an item allows below 0: a mass nothing, a press limit
// only -1, which means none. Other fields hold what their type holds.
enum class Below { Any, Nothing, NoneOnly };

Below BelowZero(const std::string& fieldName)
{
    if (fieldName == "mass_value") return Below::Nothing;
    if (fieldName == "press_value") return Below::NoneOnly;
    return Below::Any;
}

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

void StripLineEnd(std::string& line)
{
    while (!line.empty() && line.back() == '\r') line.pop_back();
}

std::string Indexed(const std::string& head, ULong position) { return head + "[" + Decimal(position) + "]"; }

// A cell as a refusal quotes it: a long one cut, so the message stays short.
std::string Quoted(const std::string& cell)
{
    constexpr std::size_t kShown = 40;
    if (cell.size() <= kShown) return cell;
    // Built by hand: g++ 12 at -O2 sees a false overrun in cell.substr() + "...".
    std::string shown;
    shown.reserve(kShown + 3);
    shown.append(cell.data(), kShown);
    shown.append(3, '.');
    return shown;
}

std::string Trimmed(const std::string& cell)
{
    const std::size_t first = cell.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return cell.substr(first, cell.find_last_not_of(' ') - first + 1);
}

bool AllDigits(const std::string& text)
{
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The whole text as a whole number: a plus, or a minus where negative is
// allowed, and digits; one past every 64-bit value saturates.
bool WholeNumber(const std::string& text, bool negativeAllowed, long long& value)
{
    const bool negative = negativeAllowed && !text.empty() && text[0] == '-';
    const bool sign = negative || (!text.empty() && text[0] == '+');
    const std::string digits = sign ? text.substr(1) : text;
    if (!AllDigits(digits)) return false;
    long long v = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), v).ec != std::errc())
        v = std::numeric_limits<long long>::max();
    value = negative ? -v : v;
    return true;
}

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
    line_ = 1;
    // The writer ends every line: one that ends with the input may be cut.
    headerCut_ = eof();
    StripLineEnd(line);
    // Editors and spreadsheet programs may open a UTF-8 text with its mark;
    // its strings are then UTF-8, not the engine's windows-1251.
    if (line.compare(0, 3, kUtf8Mark) == 0) {
        line.erase(0, 3);
        utf8_ = true;
    }
    if (line.compare(0, 5, "#q6d-") != 0) return;
    const std::size_t blank = line.find_first_of(" \t\n");
    if (blank != std::string::npos && blank >= 6) SetObjectName(line.substr(5, blank - 5));
    const std::size_t version = line.find("version: ");
    if (version != std::string::npos && version >= 6) SetVersion(line.substr(version + 9));
}

std::string TXT::Engine(const std::string& cell) const { return utf8_ ? Utf8ToCp1251(cell) : cell; }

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

TextRefusal TXT::At(ULong line, ULong column, const char* code, std::vector<std::string> args) const
{
    TextRefusal r;
    r.line = line;
    r.column = column;
    r.code = code;
    r.args = {Decimal(line), Decimal(column)};
    for (std::string& a : args) r.args.push_back(std::move(a));
    return r;
}

void TXT::Refuse(const char* key, TextRefusal refusal)
{
    const std::string text = DescribeRefusal(refusal);
    if (!refusal_) refusal_ = std::move(refusal);
    Error(key, "%s", text.c_str());
}

bool TXT::NextContentLine(std::string& line)
{
    while (std::getline(*this, line)) {
        ++line_;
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

bool TXT::RefuseMore()
{
    if (AtEnd()) return true;
    Refuse("TXT_format_error", At(line_, 1, "rows_past", {Decimal(tableLine_), Decimal(tableRows_)}));
    return false;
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
    const ULong at = line_;
    std::vector<std::string> labels = Cells(line);
    // The table header ended with the input: its labels or its count may
    // be cut.
    if (strict_ && eof()) {
        Refuse("TXT_rows_missing", At(at, static_cast<ULong>(labels.size()), kCut));
        return;
    }
    if (labels.empty()) return;
    const std::size_t open = labels[0].rfind('[');
    // Strictly, the first cell is the class, "[", the count and "]", and
    // nothing else.
    const bool countWhole = open != std::string::npos && labels[0].size() > open + 2 && labels[0].back() == ']' &&
                            AllDigits(labels[0].substr(open + 1, labels[0].size() - open - 2));
    if (open == std::string::npos || (strict_ && !countWhole)) {
        if (strict_) Refuse("TXT_format_error", At(at, 1, "no_table", {Quoted(labels[0])}));
        return;
    }
    const std::string rowClass = labels[0].substr(0, open);
    const long long count = LeadingInteger(labels[0].substr(open + 1));
    if (count < 0 || count > static_cast<long long>(kMaxRows)) {
        std::string figure = labels[0].substr(open + 1);
        if (!figure.empty() && figure.back() == ']') figure.pop_back();
        Refuse("TXT_format_error", At(at, 1, "table_bound", {Quoted(figure), Decimal(kMaxRows)}));
        return;
    }
    labels[0] = "id";
    tableLine_ = at;
    tableRows_ = static_cast<ULong>(count);

    // The class must be known before the list is touched.
    Ptr<IStorage> next;
    if (count > 0 || strict_) {
        Ptr<Root> made = list.CreateObject(rowClass);
        next = dynamic_cast<IStorage*>(made.get());
        if (!next) {
            Refuse("TXT_format_error", At(at, 1, "unknown_class", {Quoted(rowClass)}));
            return;
        }
    }
    // A column the rows do not have would be dropped from every row, and
    // one named twice would take the second cell over the first.
    if (strict_) {
        if (TextRefusal fault = StrictLabelFault(*next, labels)) {
            fault.line = at;
            fault.args[0] = Decimal(at);
            Refuse("TXT_format_error", std::move(fault));
            return;
        }
    }
    // Rows are made as they are read: the count only bounds them, so a
    // header that claims more rows than follow costs no more than the rows.
    std::vector<Ptr<IStorage>> rows;
    std::string row;
    while (rows.size() < static_cast<std::size_t>(count) && NextContentLine(row)) {
        // Every row carries a cell for each label; a last line that ends
        // the file short of them was cut. A strict read holds every row to
        // its cells, the last one too, whether its line end is there or not.
        if (!strict_ && eof() && Cells(row).size() < labels.size()) {
            Refuse("TXT_rows_missing", At(line_, static_cast<ULong>(Cells(row).size()), kCut));
            return;
        }
        if (!next) {
            Ptr<Root> made = list.CreateObject(rowClass);
            next = dynamic_cast<IStorage*>(made.get());
            if (!next) return;
        }
        if (!ReadRow(*next, row, labels)) return;
        next->AfterRead();
        rows.push_back(next);
        next = nullptr;
    }
    // A table that ends before the rows it announces is a file cut short:
    // nothing of it is taken.
    if (rows.size() < static_cast<std::size_t>(count)) {
        Refuse("TXT_rows_missing", At(at, 1, "rows_missing", {Decimal(count), Decimal(rows.size())}));
        return;
    }
    if (!list.SetULongValue(static_cast<ULong>(rows.size()))) return;
    std::size_t k = 0;
    for (Ptr<StorageData> e = list.FirstElement(); e && k < rows.size(); e = e->Next())
        e->SetRootRefValue(Ptr<Root>(rows[k++]));
}

bool TXT::ReadRow(IStorage& object, const std::string& line, const std::vector<std::string>& labels)
{
    const std::vector<std::string> cells = Cells(line);
    if (strict_ && cells.size() < labels.size()) {
        // A cell emptied between two tabs is named where it stands, not
        // where the row runs out.
        const std::size_t empty = FirstEmptyCell(line);
        if (empty < labels.size()) {
            Refuse("TXT_format_error", At(line_, static_cast<ULong>(empty + 1), "cell_empty", {labels[empty]}));
            return false;
        }
        Refuse("TXT_format_error", At(line_, static_cast<ULong>(cells.size() + 1), "cell_missing",
                                      {labels[cells.size()], Decimal(cells.size()), Decimal(labels.size())}));
        return false;
    }
    if (strict_ && cells.size() > labels.size()) {
        Refuse("TXT_format_error",
               At(line_, static_cast<ULong>(labels.size() + 1), "cell_extra", {Decimal(labels.size())}));
        return false;
    }
    const std::size_t n = cells.size() < labels.size() ? cells.size() : labels.size();
    for (std::size_t k = 0; k < n; ++k) {
        const ULong column = static_cast<ULong>(k + 1);
        // Only the first cell is the row's id: a field labelled "id" further
        // on is an ordinary field.
        if (k == 0) {
            ULong id = 0;
            if (strict_) {
                long long v = 0;
                if (!WholeNumber(Trimmed(cells[0]), false, v)) {
                    Refuse("TXT_format_error", At(line_, column, "not_unsigned", {labels[0], Quoted(cells[0])}));
                    return false;
                }
                // One past 32 bits names nothing, as in the tolerant read.
                id = v > static_cast<long long>(kULongMax) ? 0 : static_cast<ULong>(v);
            } else {
                id = IdOf(cells[0]);
            }
            if (id) Remember(id, Ptr<Root>(&object));
            continue;
        }
        if (strict_) {
            Ptr<StorageData> field;
            Ptr<StorageData> named;
            for (Ptr<StorageData> f = object.GetStorageData(); f && !field; f = f->Next())
                if ((field = FieldOfLabel(f, labels[k], ""))) named = f;
            if (!field) continue;
            TextRefusal fault;
            // An element of an array has no name of its own: its array's counts.
            if (!StrictValue(*field, named->Name(), cells[k], fault)) {
                TextRefusal r = At(line_, column, fault.code.c_str(), {labels[k]});
                for (std::string& a : fault.args) r.args.push_back(std::move(a));
                Refuse("TXT_format_error", std::move(r));
                return false;
            }
            continue;
        }
        for (Ptr<StorageData> f = object.GetStorageData(); f; f = f->Next())
            if (ReadValue(f, cells[k], labels[k], "")) break;
    }
    return true;
}

bool TXT::StrictValue(StorageData& field, const std::string& fieldName, const std::string& cell, TextRefusal& fault)
{
    const StorageType type = field.Type();
    const auto refuse = [&fault, &cell](const char* code) {
        fault.code = code;
        fault.args = {Quoted(cell)};
        return false;
    };
    // A number in its field's form but beyond its type's range is held to
    // it, as every reader repairs it, and said so.
    const auto repaired = [this, &cell, &field](const char* key, const char* what) {
        if (GetLogger())
            GetLogger()->WarningF(key, "Value \"%s\" of the field \"%s\" %s.", cell.c_str(), field.Name().c_str(),
                                  what);
    };
    // Numbers may stand between blanks; what a blank cell holds is its own.
    const std::string word = Trimmed(cell);
    switch (type) {
    case stBool:
        if (word != "0" && word != "1") return refuse("not_bool");
        field.SetBoolValue(word == "1");
        return true;
    case stByte:
    case stChar:
        if (cell.size() != 1) return refuse("not_char");
        if (type == stByte)
            field.SetByteValue(static_cast<Byte>(cell[0]));
        else
            field.SetCharValue(static_cast<Char>(cell[0]));
        return true;
    case stShort:
    case stUShort:
    case stLong:
    case stULong: {
        const bool signedType = type == stShort || type == stLong;
        long long number = 0;
        if (!WholeNumber(word, signedType, number)) return refuse(signedType ? "not_integer" : "not_unsigned");
        ULong value = 0;
        if (!IntegerOfType(number, type, value) && GetLogger())
            GetLogger()->WarningF("TXT_NumberOutOfRange", "Number \"%s\" does not fit the field \"%s\".", cell.c_str(),
                                  field.Name().c_str());
        if (type == stShort)
            field.SetShortValue(static_cast<Short>(static_cast<UShort>(value)));
        else if (type == stUShort)
            field.SetUShortValue(static_cast<UShort>(value));
        else if (type == stLong)
            field.SetLongValue(static_cast<Long>(value));
        else
            field.SetULongValue(value);
        return true;
    }
    case stRootRef: {
        long long id = 0;
        if (!WholeNumber(word, false, id)) return refuse("not_unsigned");
        field.SetRootRefValue(id == 0 || id > static_cast<long long>(kULongMax) ? Ptr<Root>()
                                                                                : FindObject(static_cast<ULong>(id)));
        return true;
    }
    case stReal:
    case stLReal: {
        // Digits with a point and an exponent, never a comma, a unit, a
        // hexadecimal form, "inf" or "nan".
        if (word.empty() || ScanDecimal(word) != word.size()) return refuse("not_real");
        LReal value = 0;
        bool inRange = false;
        if (type == stReal) {
            Real narrow = 0;
            inRange = ParseDecimal(word, narrow);
            value = narrow;
        } else {
            // The stream fails on a number beyond the type's range.
            std::istringstream in(word);
            in.imbue(std::locale::classic());
            inRange = static_cast<bool>(in >> value) && std::isfinite(value);
        }
        if (!inRange) {
            repaired("TXT_NotANumber", "is no number in range, read as 0");
            value = 0;
        } else if (value < 0) {
            // A typo's minus must not make a crate weightless or a limit
            // vanish: refused, as a negative count is.
            const Below below = BelowZero(fieldName);
            if (below == Below::Nothing) return refuse("negative");
            if (below == Below::NoneOnly && value != -1) return refuse("negative_not_none");
        }
        if (type == stReal)
            field.SetRealValue(static_cast<Real>(value));
        else
            field.SetLRealValue(value);
        return true;
    }
    case stString: field.SetStringValue(cell == "nil" ? std::string() : Engine(cell)); return true;
    case stDateTime: {
        if (word == "0") {
            field.SetDateTimeValue(DateTime());
            return true;
        }
        std::tm tm{};
        const char* end = strptime(word.c_str(), kTimeFormat, &tm);
        const DateTime t = end && *end == '\0' ? TextToTime(word, kTimeFormat) : DateTime();
        if (t == DateTime()) return refuse("not_time");
        field.SetDateTimeValue(t);
        return true;
    }
    default: return true;
    }
}

TextRefusal TXT::StrictLabelFault(IStorage& row, const std::vector<std::string>& labels) const
{
    std::set<std::string> seen;
    for (std::size_t k = 1; k < labels.size(); ++k) {
        const std::string& label = labels[k];
        const ULong column = static_cast<ULong>(k + 1);
        if (!seen.insert(label).second) return At(0, column, "column_twice", {Quoted(label)});
        bool known = false;
        for (Ptr<StorageData> f = row.GetStorageData(); f && !known; f = f->Next())
            known = static_cast<bool>(FieldOfLabel(f, label, ""));
        if (!known) return At(0, column, "unknown_column", {Quoted(label)});
    }
    return TextRefusal();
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
    case stString: field->SetStringValue(cell == "nil" ? std::string() : Engine(cell)); break;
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
