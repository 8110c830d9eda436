/*
 * Recognises a workbook file by its first bytes and passes it to the matching reader, with the
 * limits unchanged. Also holds the small helpers for cell texts, numbers and error messages that
 * go with the results.
 */
#include "app/platform/sheet/workbook_read.h"

#include "app/platform/sheet/cell_text.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>

// to_chars ignores the locale and gives the shortest digits that read back as the same double, so
// 0.1 gives "0.1". It adds no closing zero, hence the end pointer; 64 characters are ample for
// that form.
std::string NumberText(double value)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Text() returns a reference even for a cell text that holds no string, so it needs an object that
// outlives the call.
const std::string& TCellText::Empty()
{
    static const std::string empty;
    return empty;
}

std::ostream& operator<<(std::ostream& out, const TCellText& text) { return out << text.Text(); }

const char* WorkbookErrorText(TWorkbookError error)
{
    switch (error) {
    case TWorkbookError::None: return "no error";
    case TWorkbookError::Unreadable: return "the file cannot be read";
    case TWorkbookError::NotWorkbook: return "the file is not a workbook";
    case TWorkbookError::DamagedArchive: return "the workbook's container is damaged";
    case TWorkbookError::MissingPart: return "a part of the workbook is missing";
    case TWorkbookError::DamagedPart: return "a part of the workbook is not well-formed";
    case TWorkbookError::PartTooLarge: return "a part of the workbook is too large";
    case TWorkbookError::FileTooLarge: return "the workbook file is too large";
    case TWorkbookError::TooManySheets: return "the workbook has too many sheets";
    case TWorkbookError::TooManySharedStrings: return "the workbook has too many shared strings";
    case TWorkbookError::TooManyCells: return "the workbook has too many cells";
    case TWorkbookError::TooMuchText: return "the texts of the workbook's cells are too long together";
    case TWorkbookError::ReaderFailed: return "the workbook cannot be read";
    case TWorkbookError::Cancelled: return "the reading was cancelled";
    case TWorkbookError::TooManyRows: return "a sheet of the workbook has too many rows";
    }
    // Reached only by a value outside the enumeration. With no default case above, a compiler can
    // warn when a new error lacks its text.
    return "unknown error";
}

TWorkbookCells ReadWorkbook(const std::string& path, const TWorkbookLimits& limits)
{
    static constexpr unsigned char kZip[] = {'P', 'K', 3, 4};
    static constexpr unsigned char kCompound[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    unsigned char head[sizeof kCompound] = {};
    std::size_t got = 0;
    {
        // The inner block closes the file before a reader gets the path.
        std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
        if (!file) return TWorkbookCells{TWorkbookError::Unreadable, {}};
        got = std::fread(head, 1, sizeof head, file.get());
        // A short read alone is no error: an empty file goes on and ends as NotWorkbook. A
        // directory, which Linux lets fopen open for reading, fails here as Unreadable.
        if (got < sizeof head && std::ferror(file.get())) return TWorkbookCells{TWorkbookError::Unreadable, {}};
    }
    // The count is tested first, so the zeros left in head by a short file are never taken for
    // file content.
    if (got >= sizeof kZip && std::memcmp(head, kZip, sizeof kZip) == 0) return ReadXlsxWorkbook(path, limits);
    if (got == sizeof kCompound && std::memcmp(head, kCompound, sizeof kCompound) == 0)
        return ReadXlsWorkbook(path, limits);
    return TWorkbookCells{TWorkbookError::NotWorkbook, {}};
}
