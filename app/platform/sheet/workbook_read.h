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
// whole, with nothing of it returned. The .xls library is not safe on
// malformed files, so it runs in a reader program of its own
// (quadrova-xls-read, beside the program), whose answer is checked here.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/platform/sheet/workbook.h"

struct TWorkbookLimits {
    // The uncompressed size of one part of a .xlsx, as its entry declares it
    // and again as it inflates, and of all parts read together.
    std::uint64_t partBytes = std::uint64_t{64} << 20;
    std::uint64_t totalBytes = std::uint64_t{256} << 20;
    // The size of a .xls file handed to its reader, and what the reader
    // program may take: its address space, its CPU time, the time it is
    // waited for and what it may send back.
    std::uint64_t xlsBytes = std::uint64_t{64} << 20;
    std::uint64_t xlsAddressSpace = std::uint64_t{1} << 30;
    unsigned xlsCpuSeconds = 30;
    unsigned xlsWaitSeconds = 60;
    std::uint64_t xlsAnswerBytes = std::uint64_t{512} << 20;
    // The .xls reader program; empty for the one beside the program.
    std::string xlsReader;
    // The texts of all cells read, a shared string counted for every cell
    // that names it; and the shared strings themselves.
    std::uint64_t textBytes = std::uint64_t{8} << 20;
    std::size_t sheets = 256;
    // No more shared strings than cells kept: a string no cell names is of
    // no use.
    std::size_t sharedStrings = 250000;
    // Cells kept over all sheets, and the cells the sheets of a .xls may
    // declare together; a planner's tables stay far below it.
    std::size_t cells = 250000;
    // A cell beyond these is dropped; the defaults are the format's own grid.
    int rows = kSheetMaxRows;
    int columns = kSheetMaxColumns;
    // Set from another thread to end a read early: the .xls reader program
    // is then killed and reaped, and the read answers Cancelled.
    const std::atomic<bool>* cancel = nullptr;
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
    // The texts of the cells together are past their bound.
    TooMuchText,
    // The .xls reader program failed: it crashed, hit a limit, or its
    // answer was not one.
    ReaderFailed,
    // The read was cancelled (TWorkbookLimits::cancel) before it ended.
    Cancelled,
    // Not the reader's: a sheet has more data rows than a table takes in.
    TooManyRows,
};

// The reason in words, for the log.
const char* WorkbookErrorText(TWorkbookError error);

// A cell's text, never changed in place: the cells that name one shared
// string share its one copy.
class TCellText {
public:
    TCellText() = default;
    TCellText(const char* text) : TCellText(std::string(text ? text : "")) {}
    explicit TCellText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
    explicit TCellText(std::shared_ptr<const std::string> shared) : text_(std::move(shared)) {}

    const std::string& Text() const { return text_ ? *text_ : Empty(); }
    operator const std::string&() const { return Text(); }
    bool empty() const { return Text().empty(); }
    friend bool operator==(const TCellText& a, const TCellText& b) { return a.Text() == b.Text(); }
    friend bool operator==(const TCellText& a, const std::string& b) { return a.Text() == b; }
    friend bool operator==(const TCellText& a, const char* b) { return a.Text() == b; }

private:
    static const std::string& Empty();
    std::shared_ptr<const std::string> text_;
};

std::ostream& operator<<(std::ostream& out, const TCellText& text);

using TSheetCellMap = std::map<std::pair<int, int>, TCellText>;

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
