// Workbooks read back: by their content, whatever their name or the
// locale, and hostile ones refused or read no further than is safe.
#include "app/platform/sheet/workbook.h"
#include "app/platform/sheet/workbook_read.h"

#include "support/comma_locale.h"
#include "support/scratch_dir.h"
#include "sheet_test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace sheettest;

namespace {

// The macro comes from outside the source, so the build has to define it. Paths are joined as
// kData + "/name", so it needs no closing slash.
const std::string kData = QUADROVA_SHEET_TEST_DATA;

// The workbook that data/three-sheets.xls was converted from (see
// data/README).
TWorkbook ThreeSheets()
{
    // The cells are picked so that a careless reader would show itself: a merged range, a text
    // that looks like a number, a blank row and a line break inside a text.
    TWorkbook book;
    TWorkbookSheet& first = book.AddSheet("First");
    first.SetText(1, 1, "Name");
    first.SetText(1, 2, "Length");
    // The range covers columns 4 and 5 of row 1, but a read gives one cell for it, at its top left
    // corner (1, 4).
    first.Merge(1, 4, 1, 5, "caption", TCellFormat{true, 14, true});
    first.SetText(2, 1, "\xDF\xF9\xE8\xEA");
    // 2.500 is stored as a number, so it comes back as "2.5", while the text "007" below keeps its
    // zeros. std::stod follows the C locale, which is why the book must be built before a test
    // switches to a decimal comma.
    first.SetNumber(2, 2, std::stod("2.500"));
    first.SetText(2, 3, "007");
    first.SetNumber(3, 2, 12);
    first.SetText(5, 1, "after a blank row");
    TWorkbookSheet& second = book.AddSheet("Second");
    second.SetNumber(1, 1, -0.125);
    second.SetText(2, 2, "two\nlines");
    book.AddSheet("\xD2\xF0\xE5\xF2\xE8\xE9").SetText(1, 1, "last");
    return book;
}

// What a read of ThreeSheets() must give, in the order of sheets, rows and columns. Numbers come
// back as text with a decimal point, and empty cells are left out. The sheets hold 8, 2 and 1
// cells, and the limit tests rely on that sum of 11, so a cell added here changes their numbers
// too.
std::vector<TSheetCells> ThreeSheetsCells()
{
    return {
        {"First",
         {{{1, 1}, "Name"},
          {{1, 2}, "Length"},
          {{1, 4}, "caption"},
          {{2, 1}, "\xDF\xF9\xE8\xEA"},
          {{2, 2}, "2.5"},
          {{2, 3}, "007"},
          {{3, 2}, "12"},
          {{5, 1}, "after a blank row"}}},
        {"Second", {{{1, 1}, "-0.125"}, {{2, 2}, "two\nlines"}}},
        {"\xD2\xF0\xE5\xF2\xE8\xE9", {{{1, 1}, "last"}}},
    };
}

// The ASSERT lines end only this helper, not the test that called it, so a caller goes on after a
// failed read. The size check has to come before the loop, which indexes both lists by the same i.
void ExpectSheets(const TWorkbookCells& read, const std::vector<TSheetCells>& expected)
{
    ASSERT_TRUE(read.Ok()) << WorkbookErrorText(read.error);
    ASSERT_EQ(read.sheets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(read.sheets[i].name, expected[i].name);
        EXPECT_EQ(read.sheets[i].cells, expected[i].cells) << "sheet " << i + 1;
    }
}

// Each test gets its own directory with the saved .xlsx, plus one copy of each format under the
// other's extension. A fatal failure in SetUp keeps the test body from running.
class WorkbookReadBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ThreeSheets().Save(xlsx_));
        std::filesystem::copy_file(xlsx_, dir_.File("really-xlsx.xls"));
        std::filesystem::copy_file(kData + "/three-sheets.xls", dir_.File("really-xls.xlsx"));
    }
    testsupport::ScratchDir dir_{"sheet-read"};
    // Must stay declared below dir_: members are initialised in the order of their declaration,
    // and this one calls dir_.File.
    std::string xlsx_ = dir_.File("three.xlsx");
};

TEST_F(WorkbookReadBack, EveryFileGivesTheSameCellsByItsContentInAnyLocale)
{
    // Both formats, each under its own extension and under the wrong one. A reader that chose its
    // parser by the name would fail on the last two.
    const std::string files[] = {xlsx_, kData + "/three-sheets.xls", dir_.File("really-xlsx.xls"),
                                 dir_.File("really-xls.xlsx")};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ExpectSheets(ReadWorkbook(file), ThreeSheetsCells());
        // Made after the first read, so the file is read once in the locale at hand and once with
        // the decimal comma. It ends with the loop body, before the next file's turn. A conversion
        // that followed the locale would turn "2.5" into "2,5" or stop at the point.
        CommaLocale comma;
        ASSERT_COMMA_LOCALE(comma);
        ExpectSheets(ReadWorkbook(file), ThreeSheetsCells());
    }
}

TEST_F(WorkbookReadBack, LimitsPastWhichAWorkbookIsRefused)
{
    struct Case {
        const char* what;
        std::string file;
        TWorkbookLimits limits;
        TWorkbookError error;
    };
    // Starts from the default limits and lets the caller change one, so that a refusal can be put
    // down to that limit alone.
    auto limits = [](auto set) {
        TWorkbookLimits l;
        set(l);
        return l;
    };
    const std::string xls = kData + "/three-sheets.xls";
    // Each limit lies below what the book holds: 2 of its 3 sheets, 10 of its 11 cells, 3 of its 8
    // distinct texts. The limits on one part and on all parts together share one error, so each
    // has a case of its own.
    const Case cases[] = {
        {"sheets", xlsx_, limits([](TWorkbookLimits& l) { l.sheets = 2; }), TWorkbookError::TooManySheets},
        {"sheets of the .xls", xls, limits([](TWorkbookLimits& l) { l.sheets = 2; }), TWorkbookError::TooManySheets},
        {"cells", xlsx_, limits([](TWorkbookLimits& l) { l.cells = 10; }), TWorkbookError::TooManyCells},
        {"cells of the .xls", xls, limits([](TWorkbookLimits& l) { l.cells = 10; }), TWorkbookError::TooManyCells},
        {"shared strings", xlsx_, limits([](TWorkbookLimits& l) { l.sharedStrings = 3; }),
         TWorkbookError::TooManySharedStrings},
        {"one part", xlsx_, limits([](TWorkbookLimits& l) { l.partBytes = 200; }), TWorkbookError::PartTooLarge},
        {"all parts", xlsx_, limits([](TWorkbookLimits& l) { l.totalBytes = 2000; }), TWorkbookError::PartTooLarge},
        {"the .xls file", xls, limits([](TWorkbookLimits& l) { l.xlsBytes = 1000; }), TWorkbookError::FileTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TWorkbookCells read = ReadWorkbook(c.file, c.limits);
        EXPECT_EQ(read.error, c.error) << WorkbookErrorText(read.error);
        // A refused workbook gives no sheets at all, not those read before the limit was met.
        EXPECT_TRUE(read.sheets.empty());
    }
    // At the limits themselves everything is read. The reader of a .xls
    // counts the cells its sheets declare together (25, 4 and 1 here)
    // before it walks them.
    TWorkbookLimits exact;
    exact.sheets = 3;
    // The .xlsx is counted by the cells it holds, 8 + 2 + 1 = 11, so this is the smallest bound
    // that lets it through.
    exact.cells = 11;
    ExpectSheets(ReadWorkbook(xlsx_, exact), ThreeSheetsCells());
    // First counts as 25 because it reaches row 5 and column 5, though only 8 of those cells hold
    // something. With 4 and 1 for the others the sum is 30, and the 29 tried below is one too few.
    exact.cells = 30;
    ExpectSheets(ReadWorkbook(xls, exact), ThreeSheetsCells());
    exact.cells = 29;
    EXPECT_EQ(ReadWorkbook(xls, exact).error, TWorkbookError::TooManyCells);
}

TEST_F(WorkbookReadBack, CellsPastTheRowAndColumnBoundsAreDropped)
{
    // Unlike the limits on counts, these two are no reason to refuse. With 2 rows and 1 column,
    // First keeps (1, 1) and (2, 1), Second loses (2, 2), and the read still succeeds.
    TWorkbookLimits narrow;
    narrow.rows = 2;
    narrow.columns = 1;
    for (const std::string& file : {xlsx_, kData + "/three-sheets.xls"}) {
        SCOPED_TRACE(file);
        ExpectSheets(ReadWorkbook(file, narrow), {{"First", {{{1, 1}, "Name"}, {{2, 1}, "\xDF\xF9\xE8\xEA"}}},
                                                  {"Second", {{{1, 1}, "-0.125"}}},
                                                  {"\xD2\xF0\xE5\xF2\xE8\xE9", {{{1, 1}, "last"}}}});
    }
}

TEST(WorkbookRead, FilesThatCannotBeOpened)
{
    testsupport::ScratchDir dir("sheet-open");
    TWorkbook book;
    book.AddSheet().SetText(1, 1, "x");
    ASSERT_TRUE(book.Save(dir.File("whole.xlsx")));
    const std::string zip = ReadBytes(dir.File("whole.xlsx"));
    // A ZIP keeps its directory at the end, so half a file still begins like an archive but cannot
    // be opened as one. That makes it a damaged workbook and not some other kind of file.
    WriteBytes(dir.File("truncated.xlsx"), zip.substr(0, zip.size() / 2));
    const std::string xls = ReadBytes(kData + "/three-sheets.xls");
    // The first 1024 bytes keep the signature by which an .xls is known and lose what follows, so
    // this too is damage.
    WriteBytes(dir.File("truncated.xls"), xls.substr(0, 1024));
    WriteBytes(dir.File("text.xlsx"), "Name;Length\nBox;2.5\n");
    WriteBytes(dir.File("empty.xlsx"), "");
    // An empty file can be opened but is no workbook, while a missing one cannot be opened at all;
    // the two errors must stay apart.
    const std::pair<const char*, TWorkbookError> cases[] = {
        {"text.xlsx", TWorkbookError::NotWorkbook},       {"empty.xlsx", TWorkbookError::NotWorkbook},
        {"missing.xlsx", TWorkbookError::Unreadable},     {"truncated.xlsx", TWorkbookError::DamagedArchive},
        {"truncated.xls", TWorkbookError::DamagedArchive},
    };
    for (const auto& [name, error] : cases) {
        SCOPED_TRACE(name);
        const TWorkbookCells read = ReadWorkbook(dir.File(name));
        EXPECT_EQ(read.error, error) << WorkbookErrorText(read.error);
        EXPECT_TRUE(read.sheets.empty());
    }
}

TEST(WorkbookRead, EntryDeclaringFourGibibytesIsRefusedBeforeItInflates)
{
    testsupport::ScratchDir dir("sheet-huge");
    // MinimalXlsx puts the sheets first, so parts[0] is sheet1.xml, the entry whose declared size
    // is changed below.
    const Entries parts = MinimalXlsx({SheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")});
    // Declaring its true size, the same archive reads.
    WriteBytes(dir.File("honest.xlsx"), HandMadeZip(parts, "xl/worksheets/sheet1.xml", parts[0].second.size()));
    // Shows that the hand-made archive is well formed, so that the refusal below can only come
    // from the declared size.
    ExpectSheets(ReadWorkbook(dir.File("honest.xlsx")), {{"S1", {{{1, 1}, "1"}}}});
    // 4 << 30 is 4294967296, one more than 32 bits can hold, hence the 64-bit type. The entry
    // itself stays tiny, so the refusal must come from the declaration.
    WriteBytes(dir.File("huge.xlsx"), HandMadeZip(parts, "xl/worksheets/sheet1.xml", std::uint64_t{4} << 30));
    const TWorkbookCells read = ReadWorkbook(dir.File("huge.xlsx"));
    EXPECT_EQ(read.error, TWorkbookError::PartTooLarge) << WorkbookErrorText(read.error);
}

TEST(WorkbookRead, EntryHoldingMoreThanItDeclaresIsStoppedWhileItInflates)
{
    testsupport::ScratchDir dir("sheet-lying");
    std::string rows;
    for (int row = 1; row <= 200; ++row)
        rows += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\"><v>1</v></c></row>";
    const Entries parts = MinimalXlsx({SheetXml(rows)});
    // The test needs declared < limit < real size. Here that is 100 < 1000 < more than 8000 bytes,
    // so a check of the declared size lets the entry pass and only a count of the bytes as they
    // come can stop it.
    ASSERT_GT(parts[0].second.size(), 4000u);
    WriteBytes(dir.File("lying.xlsx"), HandMadeZip(parts, "xl/worksheets/sheet1.xml", 100));
    TWorkbookLimits limits;
    limits.partBytes = 1000;
    const TWorkbookCells read = ReadWorkbook(dir.File("lying.xlsx"), limits);
    EXPECT_EQ(read.error, TWorkbookError::PartTooLarge) << WorkbookErrorText(read.error);
}

TEST(WorkbookRead, EntityDeclarationsAreNotExpanded)
{
    testsupport::ScratchDir dir("sheet-entity");
    // The file really exists, so a parser that followed the external entity would bring its text
    // into the cell.
    WriteBytes(dir.File("secret.txt"), "SECRET");
    const std::string prolog = "<!DOCTYPE worksheet [<!ENTITY inner \"EXPANDED\"><!ENTITY outer SYSTEM \"file://" +
                               dir.File("secret.txt") + "\">]>";
    // Both references vanish from A1 and leave "abc". B1 holds nothing but a reference, so it
    // becomes empty and is left out. C1 shows that the rest of the row is still read.
    const std::string rows =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a&inner;b&outer;c</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t>&inner;</t></is></c><c r=\"C1\"><v>7</v></c></row>";
    ASSERT_TRUE(WriteZip(dir.File("entity.xlsx"), MinimalXlsx({SheetXml(rows, prolog)})));
    ExpectSheets(ReadWorkbook(dir.File("entity.xlsx")), {{"S1", {{{1, 1}, "abc"}, {{1, 3}, "7"}}}});

    // Entities nested to expand a billion times: the parser stops at the
    // loop it detects, and the sheet is refused.
    std::string laughs = "<!ENTITY l0 \"lol\">";
    // Each level names the one below ten times: l1 stands for 10 copies of "lol", l2 for 100, and
    // l9 for 1,000,000,000, about 3 GB out of less than a kilobyte of declarations.
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    const std::string bomb = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&l9;</t></is></c></row>";
    ASSERT_TRUE(WriteZip(dir.File("laughs.xlsx"), MinimalXlsx({SheetXml(bomb, "<!DOCTYPE worksheet [" + laughs + "]>")})));
    const TWorkbookCells read = ReadWorkbook(dir.File("laughs.xlsx"));
    EXPECT_EQ(read.error, TWorkbookError::DamagedPart) << WorkbookErrorText(read.error);
}

TEST(WorkbookRead, SharedStringIndexOutOfRangeIsAnEmptyCell)
{
    testsupport::ScratchDir dir("sheet-sst");
    // Index 1 is made of runs, which are joined into "rich"; the phonetic text between them must
    // not get in.
    const std::string strings =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>zero</t></si><si><r><t>ri</t></r><rPh><t>PHONETIC</t></rPh><r><t>ch</t></r></si></sst>";
    // With two strings, index 2 is the first one out of range. 4294967296 is 2^32, which would
    // wrap to 0 in 32 bits and wrongly show "zero". In row 2 the booleans read as "1" and "0", the
    // formula cell gives its stored value and not the formula, and both the error cell and the
    // cell with only a style are left out.
    const std::string rows =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>2</v></c>"
        "<c r=\"C1\" t=\"s\"><v>4294967296</v></c><c r=\"D1\" t=\"s\"><v>-1</v></c><c r=\"E1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"b\"><v>0</v></c><c r=\"C2\" t=\"e\"><v>#N/A</v></c>"
        "<c r=\"D2\" t=\"str\"><f>A1</f><v>zero</v></c><c r=\"E2\"><v>1.0E-3</v></c><c r=\"F2\" s=\"1\"/></row>";
    ASSERT_TRUE(WriteZip(dir.File("sst.xlsx"), MinimalXlsx({SheetXml(rows)}, strings)));
    ExpectSheets(ReadWorkbook(dir.File("sst.xlsx")),
                 {{"S1",
                   {{{1, 1}, "zero"},
                    {{1, 5}, "rich"},
                    {{2, 1}, "1"},
                    {{2, 2}, "0"},
                    {{2, 4}, "zero"},
                    {{2, 5}, "0.001"}}}});
}

TEST(WorkbookRead, CellReferencesOutOfBoundsAreDropped)
{
    testsupport::ScratchDir dir("sheet-refs");
    // XFD is column 24 * 676 + 6 * 26 + 4 = 16384, the last one kept, and XFE is one past it. Row
    // 1048576 is likewise the last. Had the lower-case a1 been accepted, its 6 would clash with
    // the 1 of A1. The last row has no number: were it counted from the top again, 11 and 12 would
    // turn up in the result.
    const std::string rows =
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"XFD1\"><v>2</v></c><c r=\"XFE1\"><v>3</v></c>"
        "<c r=\"ZZZZ1\"><v>4</v></c><c r=\"A0\"><v>5</v></c><c r=\"a1\"><v>6</v></c><c r=\"B-1\"><v>7</v></c></row>"
        "<row r=\"1048576\"><c r=\"B1048576\"><v>8</v></c></row>"
        "<row r=\"1048577\"><c r=\"A1048577\"><v>9</v></c><c><v>10</v></c></row>"
        "<row><c><v>11</v></c><c><v>12</v></c></row>";
    ASSERT_TRUE(WriteZip(dir.File("refs.xlsx"), MinimalXlsx({SheetXml(rows)})));
    ExpectSheets(ReadWorkbook(dir.File("refs.xlsx")), {{"S1", {{{1, 1}, "1"}, {{1, 16384}, "2"}, {{1048576, 2}, "8"}}}});
}

}  // namespace
