/*
 * Collects sheets of cells in memory and writes them as one .xlsx file through libxlsxwriter. The
 * setters only check and store, so whatever the library alone can refuse, such as a forbidden
 * sheet name, comes to light in Save. Save builds the library's workbook afresh from the stored
 * sheets, closes it, and only then puts the new file in place of the old.
 */
#include "app/platform/sheet/workbook.h"

#include "io/atomic_file.h"
#include "io/cp1251.h"

#include <xlsxwriter.h>

#include <clocale>
#include <cmath>
#include <locale.h>
#include <memory>

namespace {

// Both ends are included: row 1048576 passes, 1048577 does not. Save relies on this when it
// subtracts one and casts to the library's unsigned types.
bool InSheet(int row, int col) { return row >= 1 && row <= kSheetMaxRows && col >= 1 && col <= kSheetMaxColumns; }

// The library prints numbers with the C library's own formatting, which
// follows the locale: a decimal comma would be written into the file. This
// thread formats in the C locale while it writes.
class CNumbers {
public:
    CNumbers() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr)))
    {
        // This switches the calling thread alone and returns the locale to put back. If newlocale
        // failed, nothing is switched and the destructor has nothing to undo.
        if (c_) old_ = uselocale(c_);
    }
    ~CNumbers()
    {
        if (!c_) return;
        // A locale still in use must not be freed, so the thread is switched back first.
        uselocale(old_);
        freelocale(c_);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t c_;
    locale_t old_ = LC_GLOBAL_LOCALE;
};

bool Fail(std::string* error, const std::string& reason)
{
    if (error) *error = reason;
    return false;
}

}  // namespace

bool TWorkbookSheet::SetText(int row, int col, std::string_view text, TCellFormat format)
{
    if (!InSheet(row, col)) return false;
    cells_[{row, col}] = Cell{std::string(text), format};
    return true;
}

bool TWorkbookSheet::SetNumber(int row, int col, double value, TCellFormat format)
{
    // The format has no infinite or undefined numbers; written, they would
    // spoil the file.
    if (!InSheet(row, col) || !std::isfinite(value)) return false;
    cells_[{row, col}] = Cell{value, format};
    return true;
}

bool TWorkbookSheet::Merge(int firstRow, int firstCol, int lastRow, int lastCol, std::string_view text,
                           TCellFormat format)
{
    // The corners may come in any order: (5, 3) to (2, 1) becomes (2, 1) to (5, 3). The overlap
    // test below needs them sorted.
    if (firstRow > lastRow) std::swap(firstRow, lastRow);
    if (firstCol > lastCol) std::swap(firstCol, lastCol);
    if (!InSheet(firstRow, firstCol) || !InSheet(lastRow, lastCol)) return false;
    // The library refuses to merge a single cell, so this one is stored as a plain text.
    if (firstRow == lastRow && firstCol == lastCol) return SetText(firstRow, firstCol, text, format);
    // Ranges collide when both their row spans and their column spans meet, shared edges included.
    // A1:B2 and B2:C3 collide at B2; C1:D2 after A1:B2 does not, as 3 <= 2 fails for the columns.
    for (const Range& r : merges_)
        if (firstRow <= r.lastRow && r.firstRow <= lastRow && firstCol <= r.lastCol && r.firstCol <= lastCol)
            return false;
    merges_.push_back(Range{firstRow, firstCol, lastRow, lastCol, std::string(text), format});
    return true;
}

bool TWorkbookSheet::SetComment(int row, int col, std::string_view text, bool visible)
{
    if (!InSheet(row, col)) return false;
    comments_[{row, col}] = Comment{std::string(text), visible};
    return true;
}

// The name is not checked here: a duplicate is found only in Save, when the library refuses the
// sheet.
TWorkbookSheet& TWorkbook::AddSheet(std::string name) { return sheets_.emplace_back(std::move(name)); }

bool TWorkbook::Save(const std::string& path, std::string* error) const
{
    KESL::FileReplacement file(path);
    if (!file.IsOpen()) return Fail(error, "cannot create a file beside " + path);
    const std::string temp = file.HandOverPath();
    // Must outlive workbook_close, which does most of the number formatting, so it stands at
    // function scope and not around the cell loop.
    CNumbers numbers;

    // Zeroed options leave constant_memory off, so the library keeps all rows until the close and
    // the merges may return to rows already passed.
    lxw_workbook_options options{};
    lxw_workbook* book = workbook_new_opt(temp.c_str(), &options);
    if (!book) return Fail(error, "cannot start the workbook");

    std::map<TCellFormat, lxw_format*> formats;
    auto formatOf = [&](const TCellFormat& format) -> lxw_format* {
        if (format == TCellFormat{}) return nullptr;
        // The first lookup inserts a null pointer, filled in below, so equal formats share one
        // library object. The book owns it, and the map only borrows it.
        lxw_format*& made = formats[format];
        if (!made) {
            made = workbook_add_format(book);
            if (format.bold) format_set_bold(made);
            if (format.size > 0) format_set_font_size(made, format.size);
            if (format.centred) format_set_align(made, LXW_ALIGN_CENTER);
        }
        return made;
    };

    // Every step is tried; the first failure is the one reported. The
    // workbook is closed in any case, which frees it.
    lxw_error failure = LXW_NO_ERROR;
    auto check = [&](lxw_error result) {
        if (failure == LXW_NO_ERROR) failure = result;
    };
    // A refused sheet is a null pointer with no lxw_error, so a flag carries it past the close.
    bool badSheet = false;
    for (const TWorkbookSheet& sheet : sheets_) {
        const std::string name = KESL::Cp1251ToUtf8(sheet.name_);
        lxw_worksheet* ws = workbook_add_worksheet(book, name.empty() ? nullptr : name.c_str());
        if (!ws) {
            badSheet = true;
            break;
        }
        for (const auto& [at, cell] : sheet.cells_) {
            const lxw_row_t row = static_cast<lxw_row_t>(at.first - 1);
            const lxw_col_t col = static_cast<lxw_col_t>(at.second - 1);
            if (const std::string* text = std::get_if<std::string>(&cell.value))
                check(worksheet_write_string(ws, row, col, KESL::Cp1251ToUtf8(*text).c_str(), formatOf(cell.format)));
            else
                check(worksheet_write_number(ws, row, col, std::get<double>(cell.value), formatOf(cell.format)));
        }
        for (const TWorkbookSheet::Range& r : sheet.merges_)
            check(worksheet_merge_range(ws, static_cast<lxw_row_t>(r.firstRow - 1), static_cast<lxw_col_t>(r.firstCol - 1),
                                        static_cast<lxw_row_t>(r.lastRow - 1), static_cast<lxw_col_t>(r.lastCol - 1),
                                        KESL::Cp1251ToUtf8(r.text).c_str(), formatOf(r.format)));
        for (const auto& [at, comment] : sheet.comments_) {
            lxw_comment_options shown{};
            shown.visible = comment.visible ? LXW_COMMENT_DISPLAY_VISIBLE : LXW_COMMENT_DISPLAY_HIDDEN;
            check(worksheet_write_comment_opt(ws, static_cast<lxw_row_t>(at.first - 1),
                                              static_cast<lxw_col_t>(at.second - 1),
                                              KESL::Cp1251ToUtf8(comment.text).c_str(), &shown));
        }
    }
    // The file is put together here, so this result counts as much as those of the cells. The
    // sheets and formats are gone afterwards.
    check(workbook_close(book));
    if (badSheet) return Fail(error, "a sheet name is not allowed or appears twice");
    if (failure != LXW_NO_ERROR) return Fail(error, lxw_strerror(failure));
    // Comes after the close, when the new file is complete; each failure above returns without
    // reaching it.
    if (!file.Commit()) return Fail(error, "cannot replace " + path);
    return true;
}
