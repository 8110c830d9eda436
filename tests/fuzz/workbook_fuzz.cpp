// Fuzz target of the workbook reader: any bytes, read by their content
// (.xlsx here, .xls through the reader program). What reads stays within
// the bounds it was given; what does not returns nothing.
#include "app/platform/sheet/workbook_read.h"
#include "fuzz_scratch.h"

namespace {

constexpr const char* kTarget = "workbook_fuzz";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = fuzzing::Scratch(kTarget, "input.wb");
    fuzzing::WriteInput(input, data, size);
    // Smaller bounds than the program's, so a run reaches them.
    TWorkbookLimits limits;
    limits.cells = 20000;
    limits.textBytes = 4 << 20;
    limits.partBytes = 8 << 20;
    limits.totalBytes = 16 << 20;
    limits.xlsCpuSeconds = 5;
    limits.xlsWaitSeconds = 10;
    const TWorkbookCells read = ReadWorkbook(input, limits);
    std::remove(input.c_str());
    if (!read.Ok()) {
        if (!read.sheets.empty()) fuzzing::Fail(kTarget, "a refused workbook returned sheets");
        return 0;
    }
    if (read.sheets.size() > limits.sheets) fuzzing::Fail(kTarget, "more sheets than the bound");
    std::size_t cells = 0;
    std::uint64_t text = 0;
    for (const TSheetCells& sheet : read.sheets) {
        for (const auto& [at, cell] : sheet.cells) {
            if (at.first < 1 || at.first > limits.rows || at.second < 1 || at.second > limits.columns)
                fuzzing::Fail(kTarget, "a cell outside the grid");
            if (cell.empty()) fuzzing::Fail(kTarget, "an empty cell kept");
            text += cell.Text().size();
            ++cells;
        }
    }
    if (cells > limits.cells) fuzzing::Fail(kTarget, "more cells than the bound");
    if (text > limits.textBytes) fuzzing::Fail(kTarget, "more text than the bound");
    return 0;
}
