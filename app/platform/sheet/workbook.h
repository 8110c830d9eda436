#pragma once
// Workbooks written as .xlsx files: sheets of cells addressed by row and
// column number (both from 1; column 1 is A), texts and numbers, merged
// ranges, bold / size / centred formats and cell comments. Texts are engine
// texts (windows-1251); the file holds them as UTF-8.
#include <compare>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct TCellFormat {
    bool bold = false;
    // Points; 0 keeps the workbook's default size.
    double size = 0;
    bool centred = false;
    auto operator<=>(const TCellFormat&) const = default;
};

// The largest sheet the format holds.
constexpr int kSheetMaxRows = 1048576;
constexpr int kSheetMaxColumns = 16384;

class TWorkbookSheet {
public:
    explicit TWorkbookSheet(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    // Each setter answers false, and keeps nothing, for a cell outside the
    // sheet (and for a number that is not finite). A later value of a cell
    // replaces an earlier one.
    bool SetText(int row, int col, std::string_view text, TCellFormat format = {});
    bool SetNumber(int row, int col, double value, TCellFormat format = {});
    // The text stands in the range's first cell, the others stay blank. A
    // range of one cell is that cell; one that overlaps an earlier range is
    // refused, as spreadsheet programs refuse such files.
    bool Merge(int firstRow, int firstCol, int lastRow, int lastCol, std::string_view text, TCellFormat format = {});
    // A comment on a cell; hidden ones show when the pointer rests on it.
    bool SetComment(int row, int col, std::string_view text, bool visible = false);

private:
    friend class TWorkbook;
    struct Cell {
        std::variant<std::string, double> value;
        TCellFormat format;
    };
    struct Range {
        int firstRow, firstCol, lastRow, lastCol;
        std::string text;
        TCellFormat format;
    };
    struct Comment {
        std::string text;
        bool visible;
    };
    std::string name_;
    std::map<std::pair<int, int>, Cell> cells_;
    std::vector<Range> merges_;
    std::map<std::pair<int, int>, Comment> comments_;
};

class TWorkbook {
public:
    // An empty name takes the default ("Sheet1", "Sheet2", ...). Sheets are
    // written in the order they were added; the reference stays valid.
    TWorkbookSheet& AddSheet(std::string name = {});
    std::size_t SheetCount() const { return sheets_.size(); }

    // Writes the workbook over the file through a new one beside it, so an
    // existing file stays as it was unless the whole workbook was written.
    // False, with the reason in error when given, on any failure.
    bool Save(const std::string& path, std::string* error = nullptr) const;

private:
    std::deque<TWorkbookSheet> sheets_;
};
