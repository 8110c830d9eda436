// Small workbooks that would cost the program or its .xls reader seconds
// and gigabytes: long texts, one sheet part named by many sheets, many
// cells in few bytes, an .xls whose sheets declare millions of cells, and
// reader programs that lie about their answer. Each is read or refused in
// well under the memory such files once took; the time each takes is a
// figure for bench/outside_figures.sh, not judged here.
#include "app/platform/sheet/workbook_read.h"
#include "app/platform/sheet/xls_pipe.h"

#include "support/child_process.h"
#include "support/compound_document.h"
#include "support/heap_peak.h"
#include "support/scratch_dir.h"
#include "support/stand_in_program.h"
#include "sheet_test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>

using namespace sheettest;
using testsupport::BiffRecord;

namespace {

constexpr long long kMemoryBound = 64ll << 20;

std::string U16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string U32(unsigned v) { return U16(v & 0xFFFF) + U16(v >> 16); }

// A BIFF8 workbook of sheets that each declare rows by columns cells and
// hold none.
std::string DeclaringXls(int sheets, unsigned rows, unsigned columns)
{
    const std::string version = U16(0x0600);
    const std::string tail = U16(0x0DBB) + U16(0x07CC) + U32(0) + U32(6);
    std::string all = BiffRecord(0x0809, version + U16(0x0005) + tail);
    std::vector<std::size_t> offsets;
    for (int i = 0; i < sheets; ++i) {
        offsets.push_back(all.size() + 4);
        all += BiffRecord(0x0085, U32(0) + std::string("\0\0\x01\x00", 4) + "S");
    }
    all += BiffRecord(0x000A, "");
    for (int i = 0; i < sheets; ++i) {
        all.replace(offsets[static_cast<std::size_t>(i)], 4, U32(static_cast<unsigned>(all.size())));
        all += BiffRecord(0x0809, version + U16(0x0010) + tail) +
               BiffRecord(0x0200, U32(0) + U32(rows) + U16(0) + U16(columns) + U16(0)) + BiffRecord(0x000A, "");
    }
    return testsupport::CompoundDocument(all);
}

struct Measured {
    TWorkbookError error = TWorkbookError::None;
    std::size_t cells = 0;
    std::chrono::milliseconds took{};
    long long peak = -1;
};

Measured Read(const std::string& path, const TWorkbookLimits& limits = {})
{
    Measured m;
    const auto start = std::chrono::steady_clock::now();
    m.peak = testsupport::HeapPeak([&] {
        const TWorkbookCells read = ReadWorkbook(path, limits);
        m.error = read.error;
        for (const TSheetCells& sheet : read.sheets) m.cells += sheet.cells.size();
    });
    m.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return m;
}

}  // namespace

TEST(SmallWorkbookBombs, EachIsReadOrRefusedQuicklyAndSmall)
{
    testsupport::ScratchDir dir("small-bombs");
    const std::string strings1 = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    auto names = [&](int count) {
        std::string sst = strings1, rows;
        for (int i = 0; i < count; ++i) {
            sst += "<si><t>" + std::string(6000000, static_cast<char>('a' + i)) + "</t></si>";
            const std::string r = std::to_string(i + 1);
            rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>" + std::to_string(i) + "</v></c></row>";
        }
        return MinimalXlsx({SheetXml(rows)}, sst + "</sst>");
    };
    ASSERT_TRUE(WriteZip(dir.File("one-name.xlsx"), names(1)));
    ASSERT_TRUE(WriteZip(dir.File("two-names.xlsx"), names(2)));

    // One sheet part that 255 sheets name.
    Entries shared = MinimalXlsx({SheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")});
    for (auto& [name, bytes] : shared) {
        if (name != "xl/workbook.xml") continue;
        bytes = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
        for (int i = 1; i <= 255; ++i)
            bytes += "<sheet name=\"S" + std::to_string(i) + "\" sheetId=\"" + std::to_string(i) + "\" r:id=\"rId1\"/>";
        bytes += "</sheets></workbook>";
    }
    ASSERT_TRUE(WriteZip(dir.File("one-part.xlsx"), shared));

    // 500,000 number cells.
    std::string rows;
    for (int row = 1; row <= 50; ++row) {
        rows += "<row>";
        for (int col = 0; col < 10000; ++col) rows += "<c><v>1</v></c>";
        rows += "</row>";
    }
    ASSERT_TRUE(WriteZip(dir.File("many-cells.xlsx"), MinimalXlsx({SheetXml(rows)})));

    // Three sheets of 65,536 by 256 declared cells.
    WriteBytes(dir.File("declared.xls"), DeclaringXls(3, 65536, 256));

    struct Case {
        const char* file;
        TWorkbookError error;
        std::size_t cells;
    };
    const Case cases[] = {
        {"one-name.xlsx", TWorkbookError::None, 1},
        {"two-names.xlsx", TWorkbookError::TooMuchText, 0},
        {"one-part.xlsx", TWorkbookError::DamagedArchive, 0},
        {"many-cells.xlsx", TWorkbookError::TooManyCells, 0},
        {"declared.xls", TWorkbookError::TooManyCells, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto size = std::filesystem::file_size(dir.File(c.file));
        EXPECT_LE(size, 16u << 10);
        const Measured m = Read(dir.File(c.file));
        std::cout << c.file << ": " << size << " bytes, " << WorkbookErrorText(m.error) << ", " << m.cells
                  << " cells, " << m.took.count() << " ms, heap peak " << (m.peak >> 10) << " KiB" << std::endl;
        EXPECT_EQ(m.error, c.error) << WorkbookErrorText(m.error);
        EXPECT_EQ(m.cells, c.cells);
        if (m.peak >= 0) {
            EXPECT_LT(m.peak, kMemoryBound);
        }
    }
    // The reader program's own peak, measured by time(1) between the
    // program and the reader, so none of this process is counted.
    if (access("/usr/bin/time", X_OK) != 0) {
        std::cout << "no /usr/bin/time: the reader's peak is not measured" << std::endl;
        return;
    }
    const std::string real = std::filesystem::path(QUADROVA_XLS_READER_BUILT).string();
    WriteBytes(dir.File("timed-reader"), "#!/bin/sh\nexec /usr/bin/time -f %M -o '" + dir.File("peak") + "' '" + real +
                                             "' \"$@\"\n");
    ASSERT_EQ(chmod(dir.File("timed-reader").c_str(), 0700), 0);
    TWorkbookLimits timed;
    timed.xlsReader = dir.File("timed-reader");
    EXPECT_NE(ReadWorkbook(dir.File("declared.xls"), timed).error, TWorkbookError::None);
    // The last line: time(1) puts the reader's exit status before it.
    std::string measured = ReadBytes(dir.File("peak"));
    while (!measured.empty() && measured.back() == '\n') measured.pop_back();
    const long long peakKiB = std::atoll(measured.substr(measured.rfind('\n') + 1).c_str());
    std::cout << "the reader's peak on declared.xls: " << peakKiB << " KiB" << std::endl;
    EXPECT_GT(peakKiB, 0);
    EXPECT_LT(peakKiB << 10, kMemoryBound);
}

TEST(SmallWorkbookBombs, SheetsThatDeclareMoreCellsTogetherThanTheBoundAreRefusedByTheReader)
{
    // Small enough for the library to make its cells, too many to walk:
    // two sheets of 200,000 declared cells each, 400,000 together.
    testsupport::ScratchDir dir("declared");
    WriteBytes(dir.File("wide.xls"), DeclaringXls(2, 1000, 200));
    struct Case {
        std::size_t cells;
        int rows;
        TWorkbookError error;
    };
    const Case cases[] = {
        // Each sheet within the bound, both together past it.
        {200000, kSheetMaxRows, TWorkbookError::TooManyCells},
        {399999, kSheetMaxRows, TWorkbookError::TooManyCells},
        {400000, kSheetMaxRows, TWorkbookError::None},
        // Only what the rows and columns read reach counts.
        {279999, 700, TWorkbookError::TooManyCells},
        {280000, 700, TWorkbookError::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cells) + " cells, " + std::to_string(c.rows) + " rows");
        TWorkbookLimits limits;
        limits.cells = c.cells;
        limits.rows = c.rows;
        const Measured m = Read(dir.File("wide.xls"), limits);
        EXPECT_EQ(m.error, c.error) << WorkbookErrorText(m.error);
    }
}

TEST(SmallWorkbookBombs, AReaderThatLiesIsRefusedInTimeAndReaped)
{
    testsupport::ScratchDir dir("lying-reader");
    WriteBytes(dir.File("book.xls"), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(512, '\0'));
    auto tag = [](char t) { return std::string(1, t); };
    const std::string sheet = tag(xlspipe::kSheetCount) + U32(1) + tag(xlspipe::kSheet) + U32(1) + "S";
    struct Case {
        const char* what;
        std::string answer;
        const char* after;
    };
    const Case cases[] = {
        {"a complete answer, then the pipe stays open", sheet + tag(xlspipe::kEnd), "exec sleep 600"},
        {"a text of 512 MiB announced, 10 bytes sent", sheet + tag(xlspipe::kText) + U32(512u << 20) + "0123456789",
         "exec sleep 600"},
        {"a text of 256 MiB announced, 10 bytes sent", sheet + tag(xlspipe::kText) + U32(256u << 20) + "0123456789",
         "exec sleep 600"},
        {"empty texts without end", sheet + [&] {
             std::string many;
             for (int i = 0; i < 600000; ++i) many += tag(xlspipe::kText) + U32(0);
             return many;
         }(), ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string program = testsupport::StandInProgram(dir, "reader" + std::to_string(n++), c.answer, c.after);
        ASSERT_FALSE(program.empty());
        TWorkbookLimits limits;
        limits.xlsReader = program;
        limits.xlsWaitSeconds = 2;
        const Measured m = Read(dir.File("book.xls"), limits);
        std::cout << c.what << ": " << WorkbookErrorText(m.error) << ", " << m.took.count() << " ms, heap peak "
                  << (m.peak >> 10) << " KiB" << std::endl;
        EXPECT_NE(m.error, TWorkbookError::None);
        // Given up at the wait of 2 s, not when the reader ends after 600 s:
        // a margin no load closes on either side.
        EXPECT_LT(m.took, std::chrono::seconds(120));
        if (m.peak >= 0) {
            EXPECT_LT(m.peak, kMemoryBound);
        }
        // No child is left, running or unreaped.
        int status = 0;
        EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
}
