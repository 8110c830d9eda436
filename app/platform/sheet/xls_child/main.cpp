// The .xls reader program: libfreexl is not safe on malformed files, so it
// runs here, in a process of its own with limits on its memory and CPU
// time, and sends the cells to the program over its standard output (see
// xls_pipe.h). A crash or a limit ends this process only.
#include "app/platform/sheet/xls_pipe.h"

#include <freexl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

void Limit(int resource, rlim_t value)
{
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
}

unsigned long Argument(const char* text)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (!end || *end) std::exit(xlspipe::kExitUsage);
    return value;
}

void Put(const void* data, std::size_t size)
{
    if (size && std::fwrite(data, 1, size, stdout) != size) std::exit(EXIT_FAILURE);
}

void PutTag(char tag) { Put(&tag, 1); }

void PutU32(std::uint32_t value) { Put(&value, sizeof value); }

void PutText(char tag, const char* text)
{
    const std::size_t size = text ? std::strlen(text) : 0;
    PutTag(tag);
    PutU32(static_cast<std::uint32_t>(size));
    Put(text, size);
}

void PutPlace(char tag, unsigned row, unsigned col)
{
    PutTag(tag);
    PutU32(row + 1);
    PutU32(col + 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 1 + xlspipe::kArguments) return xlspipe::kExitUsage;
    Limit(RLIMIT_AS, static_cast<rlim_t>(Argument(argv[2])) << 20);
    Limit(RLIMIT_CPU, Argument(argv[3]));
    Limit(RLIMIT_CORE, 0);
    const unsigned long maxRows = Argument(argv[4]);
    const unsigned long maxCols = Argument(argv[5]);
    const unsigned long maxCells = Argument(argv[6]);

    const void* xls = nullptr;
    if (freexl_open(argv[1], &xls) != FREEXL_OK) return xlspipe::kExitDamaged;
    unsigned int sheets = 0;
    if (freexl_get_info(xls, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) return xlspipe::kExitDamaged;
    // What a sheet declares, within the rows and columns read, is walked
    // cell by cell below: a file of a few bytes may declare millions.
    for (unsigned int index = 0; index < sheets && index <= 0xFFFF; ++index) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(xls, static_cast<unsigned short>(index)) != FREEXL_OK ||
            freexl_worksheet_dimensions(xls, &rows, &columns) != FREEXL_OK)
            return xlspipe::kExitDamaged;
        const unsigned long long declared =
            static_cast<unsigned long long>(rows < maxRows ? rows : maxRows) * (columns < maxCols ? columns : maxCols);
        if (declared > maxCells) return xlspipe::kExitTooManyCells;
    }
    PutTag(xlspipe::kSheetCount);
    PutU32(sheets);
    // The library hands out the same pointer for every cell of one shared
    // string.
    std::unordered_map<const char*, std::uint32_t> shared;
    std::uint32_t texts = 0;
    for (unsigned int index = 0; index < sheets && index <= 0xFFFF; ++index) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls, static_cast<unsigned short>(index), &name) != FREEXL_OK) name = nullptr;
        PutText(xlspipe::kSheet, name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(xls, static_cast<unsigned short>(index)) != FREEXL_OK ||
            freexl_worksheet_dimensions(xls, &rows, &columns) != FREEXL_OK)
            return xlspipe::kExitDamaged;
        const unsigned long rowEnd = rows < maxRows ? rows : maxRows;
        const unsigned long colEnd = columns < maxCols ? columns : maxCols;
        for (unsigned int row = 0; row < rowEnd; ++row) {
            for (unsigned int col = 0; col < colEnd; ++col) {
                FreeXL_CellValue cell{};
                if (freexl_get_cell_value(xls, row, static_cast<unsigned short>(col), &cell) != FREEXL_OK) continue;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    PutPlace(xlspipe::kIntCell, row, col);
                    Put(&cell.value.int_value, sizeof(std::int32_t));
                    break;
                case FREEXL_CELL_DOUBLE:
                    PutPlace(xlspipe::kRealCell, row, col);
                    Put(&cell.value.double_value, sizeof(double));
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: {
                    const char* text = cell.value.text_value;
                    if (!text || !*text) break;
                    std::uint32_t number = 0;
                    const auto known = cell.type == FREEXL_CELL_SST_TEXT ? shared.find(text) : shared.end();
                    if (known != shared.end()) {
                        number = known->second;
                    } else {
                        PutText(xlspipe::kText, text);
                        number = texts++;
                        if (cell.type == FREEXL_CELL_SST_TEXT) shared.emplace(text, number);
                    }
                    PutPlace(xlspipe::kTextCell, row, col);
                    PutU32(number);
                    break;
                }
                default: break;
                }
            }
        }
    }
    PutTag(xlspipe::kEnd);
    if (std::fflush(stdout) != 0) return EXIT_FAILURE;
    // The library's own clean-up is left to the process's end.
    return 0;
}
