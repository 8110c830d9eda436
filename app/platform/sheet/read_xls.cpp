// The older binary workbooks, through libfreexl.
#include "app/platform/sheet/cell_text.h"
#include "app/platform/sheet/workbook_read.h"

#include "io/cp1251.h"

#include <freexl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace {

class XlsHandle {
public:
    ~XlsHandle()
    {
        // Closed even when opening failed, as the library asks.
        if (handle_) freexl_close(handle_);
    }
    const void** Out() { return &handle_; }
    const void* Get() const { return handle_; }

private:
    const void* handle_ = nullptr;
};

// The cell's text; empty for an empty cell.
std::string CellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT: return std::to_string(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return NumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return cell.value.text_value ? cell.value.text_value : "";
    default: return {};
    }
}

}  // namespace

TWorkbookCells ReadXlsWorkbook(const std::string& path, const TWorkbookLimits& limits)
{
    TWorkbookCells result;
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return TWorkbookCells{TWorkbookError::Unreadable, {}};
    // The library takes in the whole compound document.
    if (static_cast<std::uint64_t>(st.st_size) > limits.xlsBytes) return TWorkbookCells{TWorkbookError::FileTooLarge, {}};

    XlsHandle xls;
    if (freexl_open(path.c_str(), xls.Out()) != FREEXL_OK) return TWorkbookCells{TWorkbookError::DamagedArchive, {}};
    unsigned int sheetCount = 0;
    if (freexl_get_info(xls.Get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
        return TWorkbookCells{TWorkbookError::DamagedArchive, {}};
    if (sheetCount > limits.sheets) return TWorkbookCells{TWorkbookError::TooManySheets, {}};

    std::size_t kept = 0;
    for (unsigned short index = 0; index < sheetCount; ++index) {
        TSheetCells sheet;
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.Get(), index, &name) == FREEXL_OK && name)
            sheet.name = KESL::Utf8ToCp1251(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(xls.Get(), index) != FREEXL_OK ||
            freexl_worksheet_dimensions(xls.Get(), &rows, &columns) != FREEXL_OK)
            return TWorkbookCells{TWorkbookError::DamagedArchive, {}};
        const unsigned int rowEnd = std::min(rows, static_cast<unsigned int>(std::max(limits.rows, 0)));
        const unsigned int colEnd = std::min<unsigned int>(columns, static_cast<unsigned int>(std::max(limits.columns, 0)));
        for (unsigned int row = 0; row < rowEnd; ++row) {
            for (unsigned int col = 0; col < colEnd; ++col) {
                FreeXL_CellValue cell{};
                if (freexl_get_cell_value(xls.Get(), row, static_cast<unsigned short>(col), &cell) != FREEXL_OK) continue;
                const std::string text = CellText(cell);
                if (text.empty()) continue;
                if (++kept > limits.cells) return TWorkbookCells{TWorkbookError::TooManyCells, {}};
                sheet.cells[{static_cast<int>(row) + 1, static_cast<int>(col) + 1}] = KESL::Utf8ToCp1251(text);
            }
        }
        result.sheets.push_back(std::move(sheet));
    }
    return result;
}
