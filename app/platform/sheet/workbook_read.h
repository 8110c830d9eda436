#pragma once
// The cells of a workbook file: every sheet in workbook order, each a map
// from (row, column), both from 1, to the cell's text. The reader is chosen
// by the file's first bytes, never by its name: a ZIP is read as .xlsx, a
// compound document as the older binary .xls. Texts come as engine texts
// (windows-1251). Strings are read as they are, numbers in their shortest
// C-locale form ("12", "1.5"), booleans as "1" and "0"; empty and error
// cells have no entry.
//
// Workbooks come from users and are untrusted: what the limits bound is
// checked before it is allocated, and a workbook past them is refused
// whole, with nothing of it returned.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/platform/sheet/workbook.h"

struct TWorkbookLimits {
    // The uncompressed size of one part of a .xlsx, as its entry declares it
    // and again as it inflates, and of all parts read together.
    std::uint64_t partBytes = std::uint64_t{64} << 20;
    std::uint64_t totalBytes = std::uint64_t{256} << 20;
    // The size of a .xls file handed to its reader.
    std::uint64_t xlsBytes = std::uint64_t{64} << 20;
    std::size_t sheets = 256;
    std::size_t sharedStrings = 1000000;
    // Cells kept over all sheets.
    std::size_t cells = 1000000;
    // A cell beyond these is dropped; the defaults are the format's own grid.
    int rows = kSheetMaxRows;
    int columns = kSheetMaxColumns;
};

enum class TWorkbookError {
    None,
    // The file cannot be read at all.
    Unreadable,
    // Neither a ZIP nor a compound document.
    NotWorkbook,
    // The ZIP or the compound document is broken (a truncated file).
    DamagedArchive,
    // A part that the workbook names is not in the archive.
    MissingPart,
    // A part is not well-formed XML.
    DamagedPart,
    // A part declares or inflates past its bound, or all of them together.
    PartTooLarge,
    // A .xls file larger than its bound.
    FileTooLarge,
    TooManySheets,
    TooManySharedStrings,
    TooManyCells,
};

// The reason in words, for the log.
const char* WorkbookErrorText(TWorkbookError error);

using TSheetCellMap = std::map<std::pair<int, int>, std::string>;

struct TSheetCells {
    std::string name;
    TSheetCellMap cells;
};

struct TWorkbookCells {
    TWorkbookError error = TWorkbookError::None;
    std::vector<TSheetCells> sheets;
    bool Ok() const { return error == TWorkbookError::None; }
};

TWorkbookCells ReadWorkbook(const std::string& path, const TWorkbookLimits& limits = {});

// The two readers behind ReadWorkbook, for a file already recognised.
TWorkbookCells ReadXlsxWorkbook(const std::string& path, const TWorkbookLimits& limits);
TWorkbookCells ReadXlsWorkbook(const std::string& path, const TWorkbookLimits& limits);
