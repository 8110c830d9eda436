// The .xls reader program: libfreexl is not safe on malformed files, so it
// runs here, in a process of its own with limits on its memory and CPU
// time, and sends the cells to the program over its standard output (see
// xls_pipe.h). A crash or a limit ends this process only.
#include "app/platform/sheet/xls_pipe.h"

#include <freexl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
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

// The cells a sheet of these dimensions has within the rows and columns read.
unsigned long long Declared(unsigned long rows, unsigned long cols, unsigned long maxRows, unsigned long maxCols)
{
    return static_cast<unsigned long long>(rows < maxRows ? rows : maxRows) * (cols < maxCols ? cols : maxCols);
}

std::uint32_t Le(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The workbook stream of a compound document, empty when there is none or
// the container does not hold together. Every chain is walked at most as
// many steps as the file has sectors, so a cycle ends.
std::string WorkbookStream(const std::string& file)
{
    constexpr std::uint32_t kLast = 0xFFFFFFFA;
    if (file.size() < 512) return {};
    const unsigned shift = Le(file, 0x1E, 2), miniShift = Le(file, 0x20, 2);
    if (shift < 7 || shift > 16 || miniShift > shift) return {};
    const std::size_t sector = std::size_t{1} << shift, miniSector = std::size_t{1} << miniShift;
    const std::size_t sectors = file.size() / sector;
    const auto offset = [&](std::uint32_t n) { return (static_cast<std::size_t>(n) + 1) * sector; };
    const auto inFile = [&](std::uint32_t n) { return n <= kLast && offset(n) + sector <= file.size(); };
    // The FAT from the header's list and the list's own sectors.
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t i = 0; i < 109; ++i) fatSectors.push_back(Le(file, 0x4C + 4 * i, 4));
    std::uint32_t difat = Le(file, 0x44, 4);
    for (std::size_t steps = 0; inFile(difat) && steps < sectors; ++steps) {
        for (std::size_t i = 0; i + 1 < sector / 4; ++i) fatSectors.push_back(Le(file, offset(difat) + 4 * i, 4));
        difat = Le(file, offset(difat) + sector - 4, 4);
    }
    std::vector<std::uint32_t> fat;
    for (const std::uint32_t n : fatSectors) {
        if (!inFile(n) || fat.size() > sectors) continue;
        for (std::size_t i = 0; i < sector / 4; ++i) fat.push_back(Le(file, offset(n) + 4 * i, 4));
    }
    // A chain of whole sectors, cut to its stream's size.
    const auto chain = [&](std::uint32_t start, std::size_t size) {
        std::string out;
        for (std::uint32_t n = start; inFile(n) && n < fat.size() && out.size() < size && out.size() <= file.size();
             n = fat[n])
            out.append(file, offset(n), sector);
        return out.substr(0, std::min(out.size(), size));
    };
    const std::string directory = chain(Le(file, 0x30, 4), file.size());
    std::string root;
    for (std::size_t at = 0; at + 128 <= directory.size(); at += 128) {
        const unsigned type = static_cast<unsigned char>(directory[at + 0x42]);
        const std::uint32_t start = Le(directory, at + 0x74, 4), size = Le(directory, at + 0x78, 4);
        if (type == 5) {
            root = chain(start, size);
            continue;
        }
        // "Workbook", or "Book" in the older versions, in UTF-16.
        std::string name;
        const std::size_t length = std::min<std::size_t>(Le(directory, at + 0x40, 2), 64);
        // The length counts the closing zero.
        for (std::size_t i = 0; i + 3 < length; i += 2) name += directory[at + i];
        if (type != 2 || (name != "Workbook" && name != "Book")) continue;
        if (size >= Le(file, 0x38, 4)) return chain(start, size);
        // A short stream lives in the root's mini stream.
        const std::string miniFat = chain(Le(file, 0x3C, 4), file.size());
        std::vector<std::uint32_t> minis;
        for (std::size_t i = 0; i + 4 <= miniFat.size(); i += 4) minis.push_back(Le(miniFat, i, 4));
        std::string out;
        for (std::uint32_t n = start; n <= kLast && n < minis.size() && out.size() < size && out.size() <= root.size();
             n = minis[n]) {
            if ((static_cast<std::size_t>(n) + 1) * miniSector > root.size()) break;
            out.append(root, static_cast<std::size_t>(n) * miniSector, miniSector);
        }
        return out.substr(0, std::min<std::size_t>(out.size(), size));
    }
    return {};
}

// Whether the sheets of the file declare more cells together than maxCells
// within the rows and columns read: their DIMENSIONS records, as the library
// sizes its cells by them. The bound is the workbook's, not a sheet's: many
// sheets each under it would still make the library allocate them all.
bool DeclaresTooMany(const char* path, unsigned long maxRows, unsigned long maxCols, unsigned long maxCells)
{
    std::FILE* in = std::fopen(path, "rb");
    if (!in) return false;
    std::string file;
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) file.append(block, got);
    std::fclose(in);
    const std::string biff = WorkbookStream(file);
    constexpr std::uint32_t kBof = 0x0809, kDimensions = 0x0200;
    // One count per substream (a sheet begins with its BOF record), the
    // largest it declares, so a record repeated in one sheet counts once.
    unsigned long long total = 0, sheet = 0;
    for (std::size_t at = 0; at + 4 <= biff.size();) {
        const std::uint32_t type = Le(biff, at, 2), length = Le(biff, at + 2, 2);
        if (at + 4 + length > biff.size()) break;
        if (type == kBof) {
            total += sheet;
            sheet = 0;
        } else if (type == kDimensions && (length == 14 || length == 10)) {
            // Rows as 32 bits from the eighth version on, as 16 before.
            const bool wide = length == 14;
            const unsigned long rows = Le(biff, at + 4 + (wide ? 4 : 2), wide ? 4 : 2);
            const unsigned long cols = Le(biff, at + 4 + (wide ? 10 : 6), 2);
            sheet = std::max(sheet, Declared(rows, cols, maxRows, maxCols));
        }
        if (total + sheet > maxCells) return true;
        at += 4 + length;
    }
    return false;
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

    // The library makes a cell for every one a sheet declares as it opens
    // the file, so what the sheets declare is read first, here: a sheet of
    // too many cells is refused as such, and never as whatever its
    // allocation happened to do.
    if (DeclaresTooMany(argv[1], maxRows, maxCols, maxCells)) return xlspipe::kExitTooManyCells;
    const void* xls = nullptr;
    if (freexl_open(argv[1], &xls) != FREEXL_OK) return xlspipe::kExitDamaged;
    unsigned int sheets = 0;
    // A workbook has a sheet. The library answers some damaged files with
    // none, or with a handle it no longer knows, as the addresses of a run
    // fall: both are the same refusal, so one file has one answer.
    if (freexl_get_info(xls, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return xlspipe::kExitDamaged;
    // What the sheets declare, within the rows and columns read, is walked
    // cell by cell below: a file of a few bytes may declare millions.
    unsigned long long declared = 0;
    for (unsigned int index = 0; index < sheets && index <= 0xFFFF; ++index) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(xls, static_cast<unsigned short>(index)) != FREEXL_OK ||
            freexl_worksheet_dimensions(xls, &rows, &columns) != FREEXL_OK)
            return xlspipe::kExitDamaged;
        declared += Declared(rows, columns, maxRows, maxCols);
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
