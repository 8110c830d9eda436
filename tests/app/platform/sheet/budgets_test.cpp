// What a workbook's texts cost is counted as they grow: inline strings and
// values split into many pieces, the sheets' names (a lying .xls reader's
// too), empty shared strings;
// the shared-string part is read as strings only; and one .xls file has one
// answer however the reader's addresses fall.
#include "app/platform/sheet/workbook_read.h"
#include "app/platform/sheet/xls_pipe.h"

#include "support/scratch_dir.h"
#include "sheet_test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <set>
#include <string>

using namespace sheettest;

namespace {

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A text of count pieces of ten characters, each followed by a comment, as
// libxml2 hands it over in many text nodes.
std::string Split(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += "0123456789<!---->";
    return text;
}

TEST(WorkbookBudgets, TextsAreCountedAsTheyGrowAndNamesAndEmptyStringsCount)
{
    testsupport::ScratchDir dir("workbook-budgets");
    // What a text in pieces costs as it grows the benchmark shows; here the
    // pieces are counted together.
    TWorkbookLimits small;
    small.textBytes = 1000;

    // The shared strings part named as a sheet too.
    Entries sstSheet = MinimalXlsx({SheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>")},
                                   "<sst xmlns=\"" + kMain + "\"><si><t>x</t></si></sst>");
    for (auto& [name, bytes] : sstSheet)
        if (name == "xl/_rels/workbook.xml.rels")
            bytes.replace(bytes.find("worksheets/sheet1.xml"), std::string("worksheets/sheet1.xml").size(),
                          "sharedStrings.xml");
    // A sheet named with more than the texts may hold.
    Entries longName = MinimalXlsx({SheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")});
    for (auto& [name, bytes] : longName)
        if (name == "xl/workbook.xml") bytes.replace(bytes.find("name=\"S1\""), 9, "name=\"" + std::string(1200, 'n') + "\"");
    std::string empties = "<sst xmlns=\"" + kMain + "\">";
    for (int i = 0; i < 250001; ++i) empties += "<si/>";

    struct Case {
        const char* what;
        Entries entries;
        TWorkbookLimits limits;
        TWorkbookError error;
    };
    const Case cases[] = {
        {"an inline string in pieces",
         MinimalXlsx({SheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + Split(200) + "</t></is></c></row>")}),
         small, TWorkbookError::TooMuchText},
        {"a value in pieces", MinimalXlsx({SheetXml("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>" + Split(200) + "</v></c></row>")}),
         small, TWorkbookError::TooMuchText},
        {"a value within the bound", MinimalXlsx({SheetXml("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>" + Split(50) + "</v></c></row>")}),
         small, TWorkbookError::None},
        {"a long sheet name", longName, small, TWorkbookError::TooMuchText},
        {"empty shared strings past the bound",
         MinimalXlsx({SheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>")}, empties + "</sst>"), {},
         TWorkbookError::TooManySharedStrings},
        {"the shared strings as a sheet", sstSheet, {}, TWorkbookError::DamagedArchive},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.File("book" + std::to_string(n++) + ".xlsx");
        ASSERT_TRUE(WriteZip(file, c.entries));
        const TWorkbookCells read = ReadWorkbook(file, c.limits);
        EXPECT_EQ(read.error, c.error) << WorkbookErrorText(read.error);
    }
    EXPECT_EQ(TWorkbookLimits{}.sharedStrings, TWorkbookLimits{}.cells);
}

TEST(WorkbookBudgets, AReaderThatAnnouncesALongSheetNameIsRefusedBeforeItSendsIt)
{
    testsupport::ScratchDir dir("long-sheet-name");
    WriteBytes(dir.File("book.xls"), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(512, '\0'));
    const auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); };
    // A name of 500 MiB announced, three bytes of it sent, and no end.
    WriteBytes(dir.File("answer"), std::string(1, xlspipe::kSheetCount) + u32(1) + std::string(1, xlspipe::kSheet) +
                                       u32(500u << 20) + "abc");
    const std::string program = dir.File("reader");
    WriteBytes(program, "#!/bin/sh\ncat '" + dir.File("answer") + "'\nexec sleep 60\n");
    ASSERT_EQ(chmod(program.c_str(), 0700), 0);
    TWorkbookLimits limits;
    limits.xlsReader = program;
    const TWorkbookCells read = ReadWorkbook(dir.File("book.xls"), limits);
    EXPECT_EQ(read.error, TWorkbookError::TooMuchText) << WorkbookErrorText(read.error);
}

TEST(WorkbookBudgets, OneXlsFileHasOneAnswer)
{
    // The library answers this file with or without a sheet, or with a
    // handle it no longer knows, as the addresses of a run fall.
    std::set<TWorkbookError> answers;
    for (int i = 0; i < 30; ++i)
        answers.insert(ReadWorkbook(QUADROVA_SHEET_TEST_DATA "/x6-mutated.xls").error);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(*answers.begin(), TWorkbookError::DamagedArchive) << WorkbookErrorText(*answers.begin());
}

}  // namespace
