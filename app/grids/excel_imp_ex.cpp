#include "app/grids/excel_imp_ex.h"

#include <map>
#include <string_view>
#include <vector>

#include "app/grids/gmng.h"
#include "app/grids/grid_texts.h"
#include "app/platform/sheet/cell_text.h"
#include "app/platform/sheet/workbook.h"
#include "app/platform/sheet/workbook_read.h"
#include "core/numtext.h"

using KESL::Q6D::StreamResult;

namespace {

// The name column of both grids; its cells are never numbers.
constexpr int kNameColumn = 3;
// Rows in a row without content that end a sheet, and cells in a row that
// are no keys that end the key row.
constexpr int kEmptyRowsEnd = 10;
constexpr int kNonKeysEnd = 5;

const TCellFormat kCentred{false, 0, true};
const TCellFormat kCaption{true, 14, true};

struct DataRange {
    int firstRow = 0;
    int endRow = 0;
    int firstCol = 0;
    int endCol = 0;
    int groupWidth = 0;
};

// The columns of the range that have a descriptor, in grid order.
std::vector<std::pair<int, const ObjGridColDescr*>> Columns(GridMng& mng, const DataRange& range)
{
    std::vector<std::pair<int, const ObjGridColDescr*>> columns;
    for (int col = range.firstCol; col < range.endCol; ++col) {
        if (col < 0 || col > 255) continue;
        if (const ObjGridColDescr* descr = mng.GetColDescr(static_cast<std::uint8_t>(col)))
            columns.emplace_back(col, descr);
    }
    return columns;
}

std::string Caption(const char* element, const char* fallback)
{
    TextElement& text = GridTextLanguage().others["table"][element];
    if (text.name.empty()) text.name = fallback;
    return text.name;
}

// Exponent forms stay text: a spreadsheet would show them in its own way.
bool AsNumber(std::string_view text, double& value)
{
    return text.find_first_of("eE") == std::string_view::npos && KESL::ParseDecimal(text, value);
}

std::string Trimmed(const std::string& text)
{
    auto blank = [](char c) { return static_cast<unsigned char>(c) < 33; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The first key cells of the grid's columns, as a key row begins.
std::string KeyExamples(GridMng& mng, const DataRange& range)
{
    constexpr std::size_t kShown = 3;
    std::string text;
    const auto columns = Columns(mng, range);
    for (std::size_t i = 0; i < columns.size() && i < kShown; ++i) {
        if (i > 0) text += ", ";
        text += "[" + columns[i].second->key + "]";
    }
    if (columns.size() > kShown) text += ", ...";
    return text;
}

bool IsKeyCell(const std::string& text) { return text.size() >= 2 && text.front() == '[' && text.back() == ']'; }

bool BeyondLimits(TWorkbookError error)
{
    switch (error) {
    case TWorkbookError::PartTooLarge:
    case TWorkbookError::FileTooLarge:
    case TWorkbookError::TooManySheets:
    case TWorkbookError::TooManySharedStrings:
    case TWorkbookError::TooManyCells: return true;
    default: return false;
    }
}

class SheetReader {
public:
    // keys: "[key]" to the grid column it names, the first such column.
    SheetReader(const TSheetCellMap& cells, const std::map<std::string, int>& keys) : cells_(cells), keys_(keys) {}

    // Whether a key row was found.
    bool Keyed() const { return !columns_.empty(); }

    // False once the rows are more than a table takes.
    bool AppendRows(MngDataTab& rows)
    {
        int empty = 0;
        for (int row = 1; empty < kEmptyRowsEnd && row <= kSheetMaxRows; ++row) {
            const std::string& first = Cell(row, 1);
            if (columns_.empty()) {
                // Above the key row only column A tells an empty row.
                if (first.empty()) {
                    ++empty;
                    continue;
                }
                empty = 0;
                MapKeys(row);
                continue;
            }
            MngDataRow record;
            for (const auto& [sheetCol, gridCol] : columns_) {
                std::string text = Trimmed(Cell(row, sheetCol));
                if (!text.empty()) record[gridCol] = std::move(text);
            }
            // A row without a name still carries its other cells.
            if (first.empty() && record.empty()) {
                ++empty;
                continue;
            }
            empty = 0;
            if (rows.size() >= ExcelImpEx::kMaxRows) return false;
            rows.push_back(std::move(record));
        }
        return true;
    }

private:
    const std::string& Cell(int row, int col) const
    {
        static const std::string none;
        const auto it = cells_.find({row, col});
        return it == cells_.end() ? none : it->second;
    }

    void MapKeys(int row)
    {
        int nonKeys = 0;
        for (int col = 1; nonKeys < kNonKeysEnd && col <= kSheetMaxColumns; ++col) {
            const std::string& text = Cell(row, col);
            if (!IsKeyCell(text)) {
                ++nonKeys;
                continue;
            }
            nonKeys = 0;
            const auto it = keys_.find(text);
            if (it != keys_.end()) columns_[col] = it->second;
        }
    }

    const TSheetCellMap& cells_;
    const std::map<std::string, int>& keys_;
    // Sheet column to grid column.
    std::map<int, int> columns_;
};

}  // namespace

bool ExcelImpEx::IsXlsFileName(const std::string& fileName) const
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string_view extension = std::string_view(fileName).substr(dot);
    return extension == ".xls" || extension == ".xlsx";
}

StreamResult ExcelImpEx::ImportExcel(const std::string& fileName, GridMng* mng, KESL::Char kind,
                                     std::string* missingKeys, TWorkbookError* refusal) const
{
    if (refusal) *refusal = TWorkbookError::None;
    if (!mng) return KESL::Q6D::kStreamIoError;
    DataRange range;
    if (!mng->GetDataRange(range.firstRow, range.endRow, range.firstCol, range.endCol, range.groupWidth))
        return KESL::Q6D::kStreamUnsupported;
    try {
        if (range.firstCol >= range.endCol || range.firstRow > range.endRow) return KESL::Q6D::kStreamIoError;
        std::map<std::string, int> keys;
        for (const auto& [col, descr] : Columns(*mng, range)) keys.emplace("[" + descr->key + "]", col);

        MngDataTab rows;
        bool keyed = false;
        {
            // The workbook goes before the grid takes its rows: its texts
            // are held once at a time.
            const TWorkbookCells book = readWorkbook ? readWorkbook(fileName) : ReadWorkbook(fileName);
            if (!book.Ok()) {
                if (refusal) *refusal = book.error;
                return BeyondLimits(book.error) ? KESL::Q6D::kStreamIoError : KESL::Q6D::kStreamCannotOpen;
            }
            for (const TSheetCells& sheet : book.sheets) {
                SheetReader reader(sheet.cells, keys);
                const bool taken = reader.AppendRows(rows);
                keyed = keyed || reader.Keyed();
                if (!taken) {
                    if (refusal) *refusal = TWorkbookError::TooManyRows;
                    return KESL::Q6D::kStreamIoError;
                }
            }
        }
        // A workbook that is none of ours (a sheet of plain titles) would
        // replace every row by nothing.
        if (!keyed) {
            if (missingKeys) *missingKeys = KeyExamples(*mng, range);
            return KESL::Q6D::kStreamBadFormat;
        }

        // Only a workbook read whole replaces the rows, in one step.
        mng->DoReplaceRows();
        mng->ClearRows();
        mng->importRepairs.clear();
        mng->ImportRows(rows);
        return KESL::Q6D::StreamReadKind(kind);
    } catch (...) {
        return KESL::Q6D::kStreamIoError;
    }
}

StreamResult ExcelImpEx::ExportExcel(const std::string& fileName, GridMng* mng, TWorkbookError* refusal,
                                     const TWorkbookLimits& limits) const
{
    if (refusal) *refusal = TWorkbookError::None;
    if (!mng) return KESL::Q6D::kStreamIoError;
    DataRange range;
    if (!mng->GetDataRange(range.firstRow, range.endRow, range.firstCol, range.endCol, range.groupWidth))
        return KESL::Q6D::kStreamUnsupported;
    try {
        if (range.firstCol >= range.endCol) return KESL::Q6D::kStreamIoError;
        if (range.firstRow >= range.endRow) return KESL::Q6D::kStreamWrongKind;

        TWorkbook book;
        TWorkbookSheet& sheet = book.AddSheet();
        // What the import will count of it: the cells that hold a text, and
        // their texts as it reads them.
        std::size_t cells = 0;
        // The sheet's name as well, "Sheet1" unless named.
        std::uint64_t textBytes = sheet.Name().empty() ? 6 : sheet.Name().size();
        const auto counted = [&](const std::string& text) {
            if (!text.empty()) ++cells, textBytes += text.size();
        };
        const auto columns = Columns(*mng, range);
        const int count = static_cast<int>(columns.size());
        const int titleRow = range.groupWidth > 0 ? 2 : 1;
        for (int s = 1; s <= count; ++s) {
            const ObjGridColDescr& descr = *columns[static_cast<std::size_t>(s - 1)].second;
            sheet.SetText(titleRow, s, descr.name, kCentred);
            sheet.SetComment(titleRow, s, descr.hint + "\n", false);
            sheet.SetText(titleRow + 1, s, "[" + descr.key + "]", kCentred);
            counted(descr.name);
            counted("[" + descr.key + "]");
        }
        if (range.groupWidth > 0) {
            const std::string basic = Caption("basic", "necessary parameters");
            sheet.Merge(1, 1, 1, range.groupWidth, basic, kCaption);
            counted(basic);
            if (count > range.groupWidth) {
                const std::string other = Caption("other", "not necessary parameters");
                sheet.Merge(1, range.groupWidth + 1, 1, count, other, kCaption);
                counted(other);
            }
        }

        int sheetRow = titleRow + 2;
        std::size_t dataRows = 0;
        for (int row = range.firstRow; row < range.endRow; ++row) {
            if (!mng->IsDataRow(row)) continue;
            ++dataRows;
            for (int s = 1; s <= count; ++s) {
                const int col = columns[static_cast<std::size_t>(s - 1)].first;
                const std::string text = mng->GetCellValue(row, col);
                double number = 0;
                if (text.empty()) {
                    continue;
                } else if (col != kNameColumn && AsNumber(text, number)) {
                    sheet.SetNumber(sheetRow, s, number);
                    counted(NumberText(number));
                } else {
                    sheet.SetText(sheetRow, s, text);
                    counted(text);
                }
            }
            ++sheetRow;
        }
        // A workbook the import would refuse is not written.
        const TWorkbookError beyond = dataRows > kMaxRows           ? TWorkbookError::TooManyRows
                                      : cells > limits.cells         ? TWorkbookError::TooManyCells
                                      : textBytes > limits.textBytes ? TWorkbookError::TooMuchText
                                                                     : TWorkbookError::None;
        if (beyond != TWorkbookError::None) {
            if (refusal) *refusal = beyond;
            return KESL::Q6D::kStreamIoError;
        }
        if (!book.Save(fileName)) return KESL::Q6D::kStreamCannotOpen;
        return KESL::Q6D::kStreamOk;
    } catch (...) {
        return KESL::Q6D::kStreamIoError;
    }
}
