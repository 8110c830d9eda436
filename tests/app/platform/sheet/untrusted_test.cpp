// Workbooks made to hurt: .xls files that the library behind the reader
// program cannot take, reader programs that misbehave, and shared strings
// that many cells name.
#include "app/platform/sheet/workbook_read.h"
#include "app/platform/sheet/xls_pipe.h"

#include "support/compound_document.h"
#include "support/scratch_dir.h"
#include "support/stand_in_program.h"
#include "sheet_test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the address sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__,
// so both are asked. Defining the macro twice with the same value is allowed. It chooses how the
// shared-string test below bounds memory.
#define QUADROVA_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUADROVA_TEST_ASAN 1
#endif
#ifdef QUADROVA_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include "support/child_process.h"
#endif

using namespace sheettest;
using testsupport::BiffRecord;
using testsupport::CompoundDocument;

namespace {

const std::string kData = QUADROVA_SHEET_TEST_DATA;
// Put at the front of book.xls so that ReadWorkbook hands the file to the reader program. The file
// stays the same in the cases below; only the reader's behaviour changes.
const std::string kCompoundSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// The BIFF8 beginning of a workbook's globals.
std::string BeginOfFile()
{
    // The length is given because the bytes hold zeros, the first of them at the very start:
    // without the 16 the string would be empty.
    return BiffRecord(0x0809, std::string("\x00\x06\x05\x00\xBB\x0D\xCC\x07\x00\x00\x00\x00\x06\x00\x00\x00", 16));
}

// 29 bytes: the beginning, then a FORMAT record whose string claims 65535
// two-byte characters in a record of five bytes. The library reads far
// past its buffer on it.
std::string OverlongFormat() { return BeginOfFile() + BiffRecord(0x041E, std::string("\xA4\x00\xFF\xFF\x01", 5)); }

// Answers of a reader program, put together record by record.
class Answer {
public:
    // The comma appends first and then yields the object itself, so that calls chain into one
    // answer.
    Answer& Tag(char tag) { return bytes_ += tag, *this; }
    // Four bytes in the machine's own order, copied straight from memory.
    Answer& U32(std::uint32_t value) { return bytes_.append(reinterpret_cast<const char*>(&value), 4), *this; }
    // A tag, the length as four bytes, then the text itself. The length counts the text alone, so
    // a false one has to be written with Tag and U32.
    Answer& Text(char tag, const std::string& text)
    {
        Tag(tag).U32(static_cast<std::uint32_t>(text.size()));
        return bytes_ += text, *this;
    }
    // Thirteen bytes: the tag, then row, column and value. For 'I' the value is the number itself,
    // for 'C' the index of a text sent before, counted from 0.
    Answer& Cell(char tag, std::uint32_t row, std::uint32_t col, std::uint32_t value)
    {
        return Tag(tag).U32(row).U32(col).U32(value);
    }
    std::string bytes_;
};

// One sheet announced and begun, with no end record, so that a case can add cells, a fault or the
// end. The chain yields a reference to a temporary; std::move takes its bytes into the result
// before it dies.
Answer OneSheet() { return std::move(Answer().Tag(xlspipe::kSheetCount).U32(1).Text(xlspipe::kSheet, "S")); }

}  // namespace

TEST(XlsReaderProgram, MalformedFilesEndInTheChildAndThisProcessGoesOn)
{
    testsupport::ScratchDir dir("xls-malformed");
    const std::string format = OverlongFormat();
    // Two record headers of four bytes with 16 and 5 bytes of content make 29. A change in the
    // helper that pads or shortens the stream would show here.
    ASSERT_EQ(format.size(), 29u);
    WriteBytes(dir.File("format.xls"), CompoundDocument(format));
    // The same stream in sectors of its own, padded with empty records.
    WriteBytes(dir.File("format-big.xls"), CompoundDocument(format + std::string(5000, '\0')));
    // The streams of 29 and 5029 bytes lie on either side of 4096, the size from which a compound
    // file stores a stream in ordinary sectors.
    for (const std::string& file : {dir.File("format.xls"), dir.File("format-big.xls")}) {
        SCOPED_TRACE(file);
        // Whatever the library made of it in the child, no sheet came of
        // it, and nothing reached this process's memory.
        const TWorkbookCells read = ReadWorkbook(file);
        // The kind of error is printed but not compared, since the child may crash on the file or
        // refuse it.
        EXPECT_TRUE(read.sheets.empty()) << WorkbookErrorText(read.error);
    }
    // A clean workbook still reads after them.
    const TWorkbookCells clean = ReadWorkbook(kData + "/three-sheets.xls");
    // The next line counts sheets, which means nothing if the read failed, so this one ends the
    // test.
    ASSERT_TRUE(clean.Ok()) << WorkbookErrorText(clean.error);
    EXPECT_EQ(clean.sheets.size(), 3u);
}

TEST(XlsReaderProgram, EveryFaultOfTheReaderIsOneErrorOfTheWorkbook)
{
    testsupport::ScratchDir dir("xls-answers");
    WriteBytes(dir.File("book.xls"), kCompoundSignature + std::string(512, '\0'));
    struct Case {
        const char* what;
        std::string answer;
        std::string tail;  // shell lines after the answer
        TWorkbookError error;
        // 256 MiB for the cases that leave it out; the last two set 25 bytes to reach the bound
        // with a tiny answer.
        std::uint64_t textBytes = std::uint64_t{256} << 20;
    };
    // Exit code 3 means a refused file, while a signal or exit 1 is a failed reader even after a
    // full answer. Column 16385 is one past the last. Three cells naming a text of ten bytes make
    // 30, over the bound of 25, though the text was sent once. Neither of the two cases about that
    // bound sends an end record, so the bound has to be noticed while the answer is still being
    // read.
    const Case cases[] = {
        {"crash", "", "kill -SEGV $$", TWorkbookError::ReaderFailed},
        {"crash after a good start", OneSheet().bytes_, "kill -SEGV $$", TWorkbookError::ReaderFailed},
        {"the library refused the file", "", "exit 3", TWorkbookError::DamagedArchive},
        {"no answer", "", "", TWorkbookError::ReaderFailed},
        {"words, not records", "hello, parent", "", TWorkbookError::ReaderFailed},
        {"no end record", OneSheet().bytes_, "", TWorkbookError::ReaderFailed},
        {"an end, then a failure", OneSheet().Tag(xlspipe::kEnd).bytes_, "exit 1", TWorkbookError::ReaderFailed},
        {"more sheets than announced", OneSheet().Text(xlspipe::kSheet, "T").Tag(xlspipe::kEnd).bytes_, "",
         TWorkbookError::ReaderFailed},
        {"too many sheets", Answer().Tag(xlspipe::kSheetCount).U32(100000).bytes_, "", TWorkbookError::TooManySheets},
        {"a cell before its sheet", Answer().Tag(xlspipe::kSheetCount).U32(1).Cell('I', 1, 1, 5).bytes_, "",
         TWorkbookError::ReaderFailed},
        {"row 0", OneSheet().Cell('I', 0, 1, 5).Tag(xlspipe::kEnd).bytes_, "", TWorkbookError::ReaderFailed},
        {"a column past the grid", OneSheet().Cell('I', 1, 16385, 5).Tag(xlspipe::kEnd).bytes_, "",
         TWorkbookError::ReaderFailed},
        {"a text never sent", OneSheet().Cell('C', 1, 1, 0).Tag(xlspipe::kEnd).bytes_, "",
         TWorkbookError::ReaderFailed},
        {"one cell twice", OneSheet().Cell('I', 1, 1, 5).Cell('I', 1, 1, 6).Tag(xlspipe::kEnd).bytes_, "",
         TWorkbookError::ReaderFailed},
        {"a text of 4 GiB announced", OneSheet().Tag(xlspipe::kText).U32(0xFFFFFFFF).bytes_ + "abc", "",
         TWorkbookError::ReaderFailed},
        {"one text named past the bound",
         OneSheet().Text(xlspipe::kText, "0123456789").Cell('C', 1, 1, 0).Cell('C', 2, 1, 0).Cell('C', 3, 1, 0).bytes_,
         "", TWorkbookError::TooMuchText, 25},
        {"texts sent past the bound", OneSheet().Text('S', std::string(30, 'x')).bytes_, "", TWorkbookError::TooMuchText,
         25},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string program = testsupport::StandInProgram(dir, "reader" + std::to_string(n++), c.answer, c.tail);
        ASSERT_FALSE(program.empty());
        // Made anew for each case, so that a small text bound does not carry over to the next one.
        TWorkbookLimits limits;
        limits.xlsReader = program;
        limits.textBytes = c.textBytes;
        const TWorkbookCells read = ReadWorkbook(dir.File("book.xls"), limits);
        EXPECT_EQ(read.error, c.error) << WorkbookErrorText(read.error);
        // Sheets that were begun before the fault must not be handed over as a partial result.
        EXPECT_TRUE(read.sheets.empty());
    }

    // A good answer of the same kind reads; a number is written as the
    // engine writes it.
    const std::string good = testsupport::StandInProgram(dir, "good",
                                                         OneSheet()
                                                             .Text(xlspipe::kText, "\xD0\xAF")
                                                             .Cell('C', 1, 1, 0)
                                                             .Cell('C', 2, 1, 0)
                                                             .Cell('I', 1, 2, static_cast<std::uint32_t>(-7))
                                                             .Tag(xlspipe::kEnd)
                                                             .bytes_);
    ASSERT_FALSE(good.empty());
    TWorkbookLimits limits;
    limits.xlsReader = good;
    const TWorkbookCells read = ReadWorkbook(dir.File("book.xls"), limits);
    ASSERT_TRUE(read.Ok()) << WorkbookErrorText(read.error);
    ASSERT_EQ(read.sheets.size(), 1u);
    // Both cells naming text 0 get it, turned from two UTF-8 bytes into the one byte of
    // windows-1251. The -7 travels as an unsigned number and has to come back with its sign.
    EXPECT_EQ(read.sheets[0].cells, (TSheetCellMap{{{1, 1}, "\xDF"}, {{2, 1}, "\xDF"}, {{1, 2}, "-7"}}));

    // One that never answers is given up at its time: after 1 s, long
    // before it would end after 600 s.
    WriteBytes(dir.File("silent"), "#!/bin/sh\nexec sleep 600\n");
    // The script needs the right to execute, or the test would pass because the reader could not
    // start. Its exec puts sleep in the shell's place, so no second process outlives the one that
    // is ended.
    ASSERT_EQ(chmod(dir.File("silent").c_str(), 0700), 0);
    limits.xlsReader = dir.File("silent");
    limits.xlsWaitSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadWorkbook(dir.File("book.xls"), limits).error, TWorkbookError::ReaderFailed);
    // 120 s is no measure of speed: it leaves room for a slow machine and still tells 1 s from 600
    // s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));

    // Cancelled from another thread once the reader runs, it ends at once
    // and is reaped: long before the reader would end or the wait pass,
    // both after 600 s.
    WriteBytes(dir.File("waiting"), "#!/bin/sh\necho $$ > '" + dir.File("waiting.pid") + "'\nexec sleep 600\n");
    ASSERT_EQ(chmod(dir.File("waiting").c_str(), 0700), 0);
    limits.xlsReader = dir.File("waiting");
    limits.xlsWaitSeconds = 600;
    // Declared before the thread and alive until after the join, because both the thread and the
    // limits point to it.
    std::atomic<bool> cancel{false};
    limits.cancel = &cancel;
    // Written by the canceller before it sets the flag and read here only after the join, so it
    // needs no lock.
    std::chrono::steady_clock::time_point asked;
    // Cancelling before the reader runs would test something else, so the thread waits for its
    // number.
    std::thread canceller([&] {
        // The reader has begun once it wrote its number.
        for (int i = 0; i < 60000; ++i) {
            // The file may exist before its number is complete; the newline that echo writes last
            // shows that it is whole. After 60000 rounds of 10 ms the flag is set anyway, so the
            // test cannot wait without end.
            const std::string pid = testsupport::ReadBytes(dir.File("waiting.pid"));
            if (!pid.empty() && pid.back() == '\n') break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        asked = std::chrono::steady_clock::now();
        cancel = true;
    });
    EXPECT_EQ(ReadWorkbook(dir.File("book.xls"), limits).error, TWorkbookError::Cancelled);
    // Taken before the join, so that the time measured is that of ReadWorkbook alone.
    const auto ended = std::chrono::steady_clock::now();
    canceller.join();
    EXPECT_LT(ended - asked, std::chrono::seconds(120));
    // The shell wrote its own number, and exec keeps it, so this is the number of the sleeping
    // process.
    const pid_t child = static_cast<pid_t>(std::stol(testsupport::ReadBytes(dir.File("waiting.pid"))));
    // Signal 0 sends nothing and only asks whether the process exists. One that was killed but not
    // yet waited for would still be found, so ESRCH shows that it was reaped too.
    EXPECT_EQ(kill(child, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(XlsReaderProgram, AMissingReaderIsAnErrorOfTheWorkbook)
{
    TWorkbookLimits limits;
    // The workbook is the one that reads well above, so the error can come only from the reader's
    // path.
    limits.xlsReader = "/nonexistent/quadrova-xls-read";
    EXPECT_EQ(ReadWorkbook(kData + "/three-sheets.xls", limits).error, TWorkbookError::ReaderFailed);
}

namespace {

#ifdef QUADROVA_TEST_ASAN
// The bytes the heap holds at most while counting.
std::atomic<bool> counting{false};
// Atomic because the hooks run on whichever thread allocates or frees.
std::atomic<long long> heapNow{0}, heapPeak{0};

// Adds the block, then raises the peak if the new sum is above it. A failed exchange loads the
// value another thread stored, and the loop ends once that is as high. It must not allocate, or it
// would call itself.
void OnMalloc(const volatile void*, std::size_t size)
{
    if (!counting) return;
    const long long now = heapNow += static_cast<long long>(size);
    long long peak = heapPeak;
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}

// The hook is given only the address, so the size comes from the allocator, which still knows it
// because the hook runs before the block is released.
void OnFree(const volatile void* p)
{
    if (counting && p) heapNow -= static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
}

// The peak of the heap while `run` runs, counted from its start.
template <class Run>
long long HeapPeak(Run&& run)
{
    // Static, so that calling again does not install the hooks a second time. They stay installed,
    // and `counting` decides whether they do anything.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    EXPECT_TRUE(installed);
    // Set to zero before counting begins, so that nothing from an earlier run remains in the sums.
    heapNow = 0, heapPeak = 0;
    counting = true;
    run();
    counting = false;
    return heapPeak;
}
#endif

}  // namespace

// A string of 4 MiB named by 1000 cells stands for 4000 MiB of text. The read has to refuse that
// without first building it.
TEST(WorkbookRead, SharedStringNamedByManyCellsIsRefusedFastAndSmall)
{
    testsupport::ScratchDir dir("sheet-bomb");
    const std::string strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>" +
                                std::string(std::size_t{4} << 20, 'x') + "</t></si></sst>";
    std::string rows;
    for (int row = 1; row <= 1000; ++row)
        rows += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\" t=\"s\"><v>0</v></c></row>";
    ASSERT_TRUE(WriteZip(dir.File("bomb.xlsx"), MinimalXlsx({SheetXml(rows)}, strings)));
    std::cout << "shared-string workbook: " << std::filesystem::file_size(dir.File("bomb.xlsx")) << " bytes" << std::endl;

    TWorkbookCells read;
    const auto start = std::chrono::steady_clock::now();
#ifdef QUADROVA_TEST_ASAN
    const long long peak = HeapPeak([&] { read = ReadWorkbook(dir.File("bomb.xlsx")); });
    std::cout << "heap peak while refusing it: " << (peak >> 20) << " MiB" << std::endl;
    // 64 MiB is room for sixteen copies of the string, far from the thousand that the cells name.
    EXPECT_LT(peak, 64ll << 20);
#else
    // In a child under an address-space limit of 64 MiB above what it has.
    EXPECT_EQ(testsupport::InChild([&] {
        long pages = 0;
        // The first number in statm is the size of the whole address space in pages, which is what
        // RLIMIT_AS limits.
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t space = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64 << 20);
        // The limit cannot be lifted again without privilege, which is why it is set in a child
        // and not in the test's own process.
        const rlimit limit{space, space};
        if (setrlimit(RLIMIT_AS, &limit) != 0) return std::string("skip: no limit");
        const TWorkbookError error = ReadWorkbook(dir.File("bomb.xlsx")).error;
        // Empty stands for the expected error; otherwise its words come back, so that a failure
        // tells what happened instead.
        return error == TWorkbookError::TooMuchText ? std::string() : std::string(WorkbookErrorText(error));
    }),
              "");
    // What the child read stayed in the child, so this process reads the file itself for the
    // checks below.
    read = ReadWorkbook(dir.File("bomb.xlsx"));
#endif
    // The time is a figure for bench/outside_figures.sh, not judged here.
    const auto took = std::chrono::steady_clock::now() - start;
    std::cout << "refused in " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms"
              << std::endl;
    EXPECT_EQ(read.error, TWorkbookError::TooMuchText) << WorkbookErrorText(read.error);
    EXPECT_TRUE(read.sheets.empty());

    // Within the bound the cells share the string's one copy.
    TWorkbookLimits wide;
    // 8 GiB is above the 4000 MiB that the cells name together, so the same file is now accepted.
    wide.textBytes = std::uint64_t{8} << 30;
    const TWorkbookCells whole = ReadWorkbook(dir.File("bomb.xlsx"), wide);
    ASSERT_TRUE(whole.Ok()) << WorkbookErrorText(whole.error);
    ASSERT_EQ(whole.sheets.at(0).cells.size(), 1000u);
    const std::string& first = whole.sheets[0].cells.at({1, 1});
    EXPECT_EQ(first.size(), std::size_t{4} << 20);
    // The addresses are compared, not the contents: the first and the last cell must refer to the
    // same string. The cast binds a reference to the stored string rather than making a copy,
    // whose address would differ.
    EXPECT_EQ(&first, &static_cast<const std::string&>(whole.sheets[0].cells.at({1000, 1})));
}

TEST(WorkbookRead, RowNumbersAtTheEndOfTheirRangeDoNotOverflow)
{
    testsupport::ScratchDir dir("sheet-rows");
    // The first number is the largest of 64 signed bits, so counting on to the row after it would
    // overflow; the next explicit number does not fit at all. In row 2 the cell without a
    // reference falls into column 1, ZZZ is column 18278, beyond 16384, and the cell after it lies
    // further out still.
    const std::string rows =
        "<row r=\"9223372036854775807\"><c><v>1</v></c></row><row><c><v>2</v></c></row>"
        "<row r=\"99999999999999999999\"/><row><c><v>3</v></c></row>"
        "<row r=\"2\"><c><v>4</v></c><c r=\"ZZZ2\"><v>5</v></c><c><v>6</v></c></row>";
    ASSERT_TRUE(WriteZip(dir.File("rows.xlsx"), MinimalXlsx({SheetXml(rows)})));
    const TWorkbookCells read = ReadWorkbook(dir.File("rows.xlsx"));
    ASSERT_TRUE(read.Ok()) << WorkbookErrorText(read.error);
    // Cells outside the grid are left out without an error, and a later row with a good number is
    // read as usual.
    EXPECT_EQ(read.sheets.at(0).cells, (TSheetCellMap{{{2, 1}, "4"}}));
}
