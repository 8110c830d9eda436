// .xlsx workbooks: a ZIP of XML parts, read with libzip and libxml2's
// streaming reader. Every part is parsed as it inflates, counted against
// its bound, with no network access and no entity expansion (a reference to
// an entity is passed over, so its replacement text never enters a cell).
#include "app/platform/sheet/cell_text.h"
#include "app/platform/sheet/workbook_read.h"

#include "io/cp1251.h"

#include <libxml/xmlreader.h>
#include <zip.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Refuses a workbook from deep inside a part.
struct Refusal {
    TWorkbookError error;
};

using ZipPtr = std::unique_ptr<zip_t, decltype(&zip_discard)>;

std::string_view Chars(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Strings in the format escape characters that XML cannot carry as
// "_xHHHH_" (and a literal "_x" as "_x005F_x").
std::string Unescape(std::string text)
{
    if (text.find("_x") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            int code = 0;
            bool hex = true;
            for (std::size_t k = i + 2; k < i + 6 && hex; ++k) {
                const int d = HexDigit(text[k]);
                hex = d >= 0;
                code = code * 16 + d;
            }
            if (hex && code < 0x80) {
                // A NUL would cut the engine's text short.
                if (code != 0) out += static_cast<char>(code);
                i += 6;
                continue;
            }
            if (hex) {  // two or three UTF-8 bytes
                if (code < 0x800) {
                    out += static_cast<char>(0xC0 | (code >> 6));
                } else {
                    if (code >= 0xD800 && code < 0xE000) code = 0xFFFD;
                    out += static_cast<char>(0xE0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                }
                out += static_cast<char>(0x80 | (code & 0x3F));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

class Archive;

// One part being parsed: libxml2 pulls its bytes through Read, which
// counts them against the bounds.
class PartReader {
public:
    PartReader(Archive& archive, zip_file_t* file, const std::string& name);
    ~PartReader();
    PartReader(const PartReader&) = delete;
    PartReader& operator=(const PartReader&) = delete;

    // The next node; false at the end. A part that fails refuses the workbook.
    bool Next();
    int Type() const { return xmlTextReaderNodeType(reader_); }
    bool IsElement() const { return Type() == XML_READER_TYPE_ELEMENT; }
    bool IsEnd() const { return Type() == XML_READER_TYPE_END_ELEMENT; }
    bool IsEmpty() const { return xmlTextReaderIsEmptyElement(reader_) == 1; }
    // Text, CDATA and white space; entity references are none of these.
    bool IsText() const
    {
        const int t = Type();
        return t == XML_READER_TYPE_TEXT || t == XML_READER_TYPE_CDATA || t == XML_READER_TYPE_WHITESPACE ||
               t == XML_READER_TYPE_SIGNIFICANT_WHITESPACE;
    }
    std::string_view Name() const { return Chars(xmlTextReaderConstLocalName(reader_)); }
    std::string_view Value() const { return Chars(xmlTextReaderConstValue(reader_)); }
    // An attribute of the current element by its local name, in any
    // namespace (so both the transitional and the strict vocabulary read).
    std::optional<std::string> Attribute(std::string_view localName);

private:
    static int Read(void* context, char* buffer, int length);
    static int Close(void*) { return 0; }

    Archive& archive_;
    zip_file_t* file_;
    xmlTextReaderPtr reader_ = nullptr;
    std::uint64_t bytes_ = 0;
    std::optional<TWorkbookError> failure_;
};

class Archive {
public:
    Archive(zip_t* zip, const TWorkbookLimits& limits) : zip_(zip), limits_(limits) {}
    const TWorkbookLimits& Limits() const { return limits_; }
    bool Has(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), 0) >= 0; }

    // Parses a part; each node goes to visit.
    template <class Visit>
    void Parse(const std::string& name, Visit&& visit)
    {
        const zip_int64_t index = zip_name_locate(zip_, name.c_str(), 0);
        if (index < 0) throw Refusal{TWorkbookError::MissingPart};
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0)
            throw Refusal{TWorkbookError::DamagedArchive};
        if (total_ >= limits_.totalBytes ||
            ((st.valid & ZIP_STAT_SIZE) && (st.size > limits_.partBytes || st.size > limits_.totalBytes - total_)))
            throw Refusal{TWorkbookError::PartTooLarge};
        zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
        if (!file) throw Refusal{TWorkbookError::DamagedArchive};
        PartReader reader(*this, file, name);
        while (reader.Next()) visit(reader);
    }

    // Counts inflated bytes; false once past a bound.
    bool Count(std::uint64_t& partBytes, std::uint64_t more)
    {
        partBytes += more;
        total_ += more;
        return partBytes <= limits_.partBytes && total_ <= limits_.totalBytes;
    }

private:
    zip_t* zip_;
    const TWorkbookLimits& limits_;
    std::uint64_t total_ = 0;
};

PartReader::PartReader(Archive& archive, zip_file_t* file, const std::string& name) : archive_(archive), file_(file)
{
    reader_ = xmlReaderForIO(&PartReader::Read, &PartReader::Close, this, name.c_str(), nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

PartReader::~PartReader()
{
    if (reader_) xmlFreeTextReader(reader_);
    zip_fclose(file_);
}

int PartReader::Read(void* context, char* buffer, int length)
{
    auto* self = static_cast<PartReader*>(context);
    if (self->failure_) return -1;
    const zip_int64_t got = zip_fread(self->file_, buffer, static_cast<zip_uint64_t>(length));
    if (got < 0) {
        self->failure_ = TWorkbookError::DamagedArchive;
        return -1;
    }
    if (!self->archive_.Count(self->bytes_, static_cast<std::uint64_t>(got))) {
        self->failure_ = TWorkbookError::PartTooLarge;
        return -1;
    }
    return static_cast<int>(got);
}

bool PartReader::Next()
{
    if (!reader_) throw Refusal{TWorkbookError::DamagedPart};
    const int step = xmlTextReaderRead(reader_);
    if (failure_) throw Refusal{*failure_};
    if (step < 0) throw Refusal{TWorkbookError::DamagedPart};
    return step == 1;
}

std::optional<std::string> PartReader::Attribute(std::string_view localName)
{
    std::optional<std::string> value;
    if (xmlTextReaderMoveToFirstAttribute(reader_) != 1) return value;
    do {
        if (Name() == localName) {
            value = std::string(Value());
            break;
        }
    } while (xmlTextReaderMoveToNextAttribute(reader_) == 1);
    xmlTextReaderMoveToElement(reader_);
    return value;
}

// A part's name from a relationship's target, relative to the folder of
// the part that names it; "/" starts from the package's root.
std::string ResolvePart(const std::string& folder, const std::string& target)
{
    std::vector<std::string> parts;
    std::string path = !target.empty() && target[0] == '/' ? target : folder + target;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string piece = path.substr(start, end - start);
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = end + 1;
    }
    std::string joined;
    for (const std::string& piece : parts) joined += (joined.empty() ? "" : "/") + piece;
    return joined;
}

std::string FolderOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

struct Relationship {
    std::string type;
    std::string part;
};

bool TypeIs(const std::string& type, std::string_view kind)
{
    return type.size() > kind.size() && type.compare(type.size() - kind.size(), kind.size(), kind) == 0 &&
           type[type.size() - kind.size() - 1] == '/';
}

// The relationships of a part, by id; none when the part has no
// relationship part.
std::map<std::string, Relationship> ReadRelationships(Archive& archive, const std::string& part)
{
    std::map<std::string, Relationship> rels;
    const std::string folder = FolderOf(part);
    const std::string relsName = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    if (!archive.Has(relsName)) return rels;
    archive.Parse(relsName, [&](PartReader& r) {
        if (!r.IsElement() || r.Name() != "Relationship") return;
        if (r.Attribute("TargetMode").value_or("") == "External") return;
        const auto id = r.Attribute("Id");
        const auto target = r.Attribute("Target");
        if (id && target) rels[*id] = Relationship{r.Attribute("Type").value_or(""), ResolvePart(folder, *target)};
    });
    return rels;
}

// The text of a string item (a shared string or an inline string): its
// text elements, directly or in runs, without the phonetic runs.
class StringText {
public:
    // The most of its text an item may hold.
    void SetBudget(std::uint64_t budget) { budget_ = budget; }
    void Start() { text_.clear(), phonetic_ = 0, inText_ = false; }
    // Takes the node; true while it belongs to the item.
    void Take(PartReader& r)
    {
        if (r.IsElement() && !r.IsEmpty()) {
            if (r.Name() == "rPh") ++phonetic_;
            else if (r.Name() == "t" && phonetic_ == 0) inText_ = true;
        } else if (r.IsEnd()) {
            if (r.Name() == "rPh" && phonetic_ > 0) --phonetic_;
            else if (r.Name() == "t") inText_ = false;
        } else if (inText_ && r.IsText()) {
            // Refused as it grows, before it is kept and converted.
            if (r.Value().size() > budget_ - std::min(budget_, text_.size())) throw Refusal{TWorkbookError::TooMuchText};
            text_ += r.Value();
        }
    }
    // The text, taken out of the item: a long one is never copied.
    std::string TakeText() { return Unescape(std::move(text_)); }

private:
    std::string text_;
    std::uint64_t budget_ = std::numeric_limits<std::uint64_t>::max();
    int phonetic_ = 0;
    bool inText_ = false;
};

// The shared strings, each in engine text once, for every cell that names it.
using SharedStrings = std::vector<std::shared_ptr<const std::string>>;

SharedStrings ReadSharedStrings(Archive& archive, const std::string& part)
{
    SharedStrings strings;
    StringText item;
    bool inItem = false;
    // Kept whether a cell names them or not.
    std::uint64_t bytes = 0;
    // Empty items, however many, share one text.
    const auto empty = std::make_shared<const std::string>();
    const auto keep = [&](const std::string& text) {
        if (text.size() > archive.Limits().textBytes - bytes) throw Refusal{TWorkbookError::TooMuchText};
        bytes += text.size();
        strings.push_back(text.empty() ? empty : std::make_shared<const std::string>(KESL::Utf8ToCp1251(text)));
    };
    archive.Parse(part, [&](PartReader& r) {
        if (r.IsElement() && r.Name() == "si") {
            if (strings.size() >= archive.Limits().sharedStrings) throw Refusal{TWorkbookError::TooManySharedStrings};
            item.SetBudget(archive.Limits().textBytes - bytes);
            item.Start();
            if (r.IsEmpty()) keep(std::string());
            else inItem = true;
        } else if (inItem && r.IsEnd() && r.Name() == "si") {
            keep(item.TakeText());
            inItem = false;
        } else if (inItem) {
            item.Take(r);
        }
    });
    return strings;
}

// What the cells of all sheets have taken so far.
struct Taken {
    std::size_t cells = 0;
    std::uint64_t textBytes = 0;
};

// "B12" as row 12, column 2; nothing for a reference that is not one.
std::optional<std::pair<long, long>> CellReference(std::string_view ref)
{
    long col = 0;
    std::size_t i = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
        if (i == 3) return std::nullopt;
        col = col * 26 + (ref[i] - 'A' + 1);
    }
    long row = 0;
    const auto [end, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), row);
    if (i == 0 || ec != std::errc() || end != ref.data() + ref.size()) return std::nullopt;
    return std::make_pair(row, col);
}

class SheetReader {
public:
    SheetReader(const SharedStrings& strings, const TWorkbookLimits& limits, Taken& taken)
        : strings_(strings), limits_(limits), taken_(taken)
    {
    }

    void Take(PartReader& r, TSheetCellMap& cells)
    {
        if (inCell_) {
            if (r.IsEnd() && r.Name() == "c") {
                EndCell(cells);
            } else if (inInline_) {
                if (r.IsEnd() && r.Name() == "is") inInline_ = false;
                else inline_.Take(r);
            } else if (r.IsElement() && r.Name() == "is" && !r.IsEmpty()) {
                inInline_ = true;
                inline_.Start();
            } else if (r.IsElement() && r.Name() == "v" && !r.IsEmpty()) {
                inValue_ = true;
            } else if (r.IsEnd() && r.Name() == "v") {
                inValue_ = false;
            } else if (inValue_ && r.IsText()) {
                // Refused as it grows, as an inline string is.
                if (r.Value().size() > Budget() - std::min(Budget(), value_.size()))
                    throw Refusal{TWorkbookError::TooMuchText};
                value_ += r.Value();
            }
            return;
        }
        if (!r.IsElement()) {
            if (r.IsEnd() && r.Name() == "sheetData") inData_ = false;
            return;
        }
        if (r.Name() == "sheetData") {
            inData_ = !r.IsEmpty();
        } else if (inData_ && r.Name() == "row") {
            // A row without its number follows the one before.
            const auto number = r.Attribute("r");
            long n = row_ + 1;
            if (number && std::from_chars(number->data(), number->data() + number->size(), n).ec != std::errc())
                n = -1;
            // Past the grid stays past it, and the next row's number cannot
            // overflow.
            row_ = n > kBeyond ? kBeyond : n;
            col_ = 0;
        } else if (inData_ && r.Name() == "c") {
            StartCell(r);
            if (r.IsEmpty()) EndCell(cells);
        }
    }

private:
    // What a cell's text may still take.
    std::uint64_t Budget() const { return limits_.textBytes - std::min(limits_.textBytes, taken_.textBytes); }

    void StartCell(PartReader& r)
    {
        inCell_ = true;
        inValue_ = inInline_ = false;
        value_.clear();
        inline_.SetBudget(Budget());
        inline_.Start();
        type_ = r.Attribute("t").value_or("n");
        cellRow_ = row_;
        cellCol_ = col_ + 1;
        if (const auto ref = r.Attribute("r")) {
            const auto at = CellReference(Trim(*ref));
            cellRow_ = at ? at->first : -1;
            cellCol_ = at ? at->second : -1;
        }
        if (cellCol_ > 0) col_ = cellCol_;
    }

    void EndCell(TSheetCellMap& cells)
    {
        inCell_ = inValue_ = inInline_ = false;
        // Out of bounds, or no place at all: dropped.
        if (cellRow_ < 1 || cellRow_ > limits_.rows || cellCol_ < 1 || cellCol_ > limits_.columns) return;
        TCellText cell;
        const std::string_view value = Trim(value_);
        if (type_ == "s") {
            std::size_t index = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
            // An index past the table reads as an empty cell.
            if (ec == std::errc() && end == value.data() + value.size() && index < strings_.size())
                cell = TCellText(strings_[index]);
        } else {
            std::string text;
            if (type_ == "inlineStr") {
                text = inline_.TakeText();
                if (text.empty()) text = Unescape(value_);
            } else if (type_ == "str") {
                text = Unescape(value_);
            } else if (type_ == "b") {
                if (!value.empty()) text = value == "0" || value == "false" ? "0" : "1";
            } else if (type_ == "e") {
                return;
            } else if (type_ == "n") {
                double number = 0;
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
                text = ec == std::errc() && end == value.data() + value.size() ? NumberText(number) : std::string(value);
            } else {
                text = value_;
            }
            if (!text.empty()) cell = TCellText(KESL::Utf8ToCp1251(text));
        }
        const std::size_t size = cell.Text().size();
        if (size == 0) return;
        // Counted before it is kept: a string that many cells name costs
        // each of them its length.
        if (size > limits_.textBytes - taken_.textBytes) throw Refusal{TWorkbookError::TooMuchText};
        taken_.textBytes += size;
        const std::pair<int, int> at{static_cast<int>(cellRow_), static_cast<int>(cellCol_)};
        auto found = cells.find(at);
        if (found == cells.end()) {
            if (taken_.cells >= limits_.cells) throw Refusal{TWorkbookError::TooManyCells};
            ++taken_.cells;
            cells.emplace(at, std::move(cell));
        } else {
            found->second = std::move(cell);
        }
    }

    // A row number past every grid; the next row follows it by one.
    static constexpr long kBeyond = static_cast<long>(std::numeric_limits<int>::max()) + 1;

    const SharedStrings& strings_;
    const TWorkbookLimits& limits_;
    Taken& taken_;
    bool inData_ = false;
    long row_ = 0;
    long col_ = 0;
    bool inCell_ = false;
    bool inValue_ = false;
    bool inInline_ = false;
    std::string type_;
    long cellRow_ = 0;
    long cellCol_ = 0;
    std::string value_;
    StringText inline_;
};

TWorkbookCells ReadArchive(Archive& archive)
{
    // The main part, as the package's relationships name it.
    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, rel] : ReadRelationships(archive, ""))
        if (TypeIs(rel.type, "officeDocument")) workbookPart = rel.part;

    struct SheetEntry {
        std::string name;
        std::string id;
    };
    std::vector<SheetEntry> entries;
    archive.Parse(workbookPart, [&](PartReader& r) {
        if (!r.IsElement() || r.Name() != "sheet") return;
        if (entries.size() >= archive.Limits().sheets) throw Refusal{TWorkbookError::TooManySheets};
        entries.push_back(SheetEntry{r.Attribute("name").value_or(""), r.Attribute("id").value_or("")});
    });

    const auto rels = ReadRelationships(archive, workbookPart);
    SharedStrings strings;
    // Each sheet has a part of its own; one that many sheets name would be
    // parsed again for each of them, and the shared strings are read as
    // strings only.
    std::set<std::string> parsed;
    for (const auto& [id, rel] : rels) {
        if (!TypeIs(rel.type, "sharedStrings")) continue;
        strings = ReadSharedStrings(archive, rel.part);
        parsed.insert(rel.part);
    }

    TWorkbookCells result;
    Taken taken;
    // The sheets' names are texts of the workbook too.
    for (const SheetEntry& entry : entries) {
        if (entry.name.size() > archive.Limits().textBytes - taken.textBytes) throw Refusal{TWorkbookError::TooMuchText};
        taken.textBytes += entry.name.size();
    }
    for (const SheetEntry& entry : entries) {
        const auto rel = rels.find(entry.id);
        if (rel == rels.end()) throw Refusal{TWorkbookError::MissingPart};
        // Chart sheets hold no cells.
        if (!TypeIs(rel->second.type, "worksheet")) continue;
        if (!parsed.insert(rel->second.part).second) throw Refusal{TWorkbookError::DamagedArchive};
        TSheetCells sheet;
        sheet.name = KESL::Utf8ToCp1251(entry.name);
        SheetReader reader(strings, archive.Limits(), taken);
        archive.Parse(rel->second.part, [&](PartReader& r) { reader.Take(r, sheet.cells); });
        result.sheets.push_back(std::move(sheet));
    }
    return result;
}

}  // namespace

TWorkbookCells ReadXlsxWorkbook(const std::string& path, const TWorkbookLimits& limits)
{
    int error = 0;
    ZipPtr zip(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error), &zip_discard);
    if (!zip) {
        return TWorkbookCells{error == ZIP_ER_OPEN || error == ZIP_ER_READ ? TWorkbookError::Unreadable
                                                                           : TWorkbookError::DamagedArchive,
                              {}};
    }
    Archive archive(zip.get(), limits);
    try {
        return ReadArchive(archive);
    } catch (const Refusal& refusal) {
        return TWorkbookCells{refusal.error, {}};
    }
}
