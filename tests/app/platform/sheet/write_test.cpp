// Workbooks written by the layer, checked in their parts, by a spreadsheet
// program, and for the file they replace.
#include "app/platform/sheet/workbook.h"
#include "app/platform/sheet/workbook_read.h"

#include "support/comma_locale.h"
#include "support/scratch_dir.h"
#include "sheet_test_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <sstream>

using namespace sheettest;

namespace {

// Bold, the size in points, centred, as the checks of the styles part show.
const TCellFormat kCaption{true, 14, true};
const TCellFormat kCentred{false, 0, true};
// "Ящик" in windows-1251 and in UTF-8.
const std::string kBoxCp1251 = "\xDF\xF9\xE8\xEA";
// The layer takes text in windows-1251 and writes UTF-8, so the first spelling goes in and this
// one is expected in the file.
const std::string kBoxUtf8 = "\xD0\xAF\xD1\x89\xD0\xB8\xD0\xBA";

// The layout the spreadsheet exchange writes: captions over groups of
// columns, titles with their hints, keys, then data.
TWorkbook LayoutWorkbook()
{
    // The cells asked for by reference in the tests, such as A4 and D1, come from here. Rows and
    // columns count from 1.
    TWorkbook book;
    TWorkbookSheet& sheet = book.AddSheet("Items");
    sheet.Merge(1, 1, 1, 3, "necessary parameters", kCaption);
    sheet.Merge(1, 4, 1, 5, "not necessary parameters", kCaption);
    const char* titles[] = {"Name", "Length", "Count", "Code", "Note"};
    const char* keys[] = {"[Name]", "[Length]", "[Count]", "[Code]", "[Note]"};
    // Columns count from 1 and the arrays from 0, hence the col - 1.
    for (int col = 1; col <= 5; ++col) {
        sheet.SetText(2, col, titles[col - 1], kCentred);
        sheet.SetText(3, col, keys[col - 1], kCentred);
    }
    // The line break at the end is there to show that it survives saving.
    sheet.SetComment(2, 1, "The item's name\n");
    // The last argument makes the comment stay visible; the one above leaves it out and is hidden.
    sheet.SetComment(2, 2, "Shown", true);
    sheet.SetText(4, 1, kBoxCp1251);
    sheet.SetNumber(4, 2, 2.5);
    sheet.SetNumber(4, 3, 12);
    // Given as text to keep its zeros; as a number it would become 7.
    sheet.SetText(4, 4, "007");
    return book;
}

// The shared string a cell of sheet 1 refers to, or its own value.
std::string CellValue(const Part& sheet, const Part& strings, const std::string& ref)
{
    const std::string cell = "/m:worksheet/m:sheetData/m:row/m:c[@r='" + ref + "']";
    const std::string value = sheet.Text(cell + "/m:v");
    // With t="s" the value is an index into the shared strings, counted from 0, while XPath counts
    // from 1. A value of 0 therefore means si[1].
    if (sheet.Text(cell + "/@t") != "s") return value;
    return strings.Text("/m:sst/m:si[" + std::to_string(std::stoi(value) + 1) + "]/m:t");
}

TEST(WorkbookWrite, PartsHoldMergedCaptionsCommentsNumbersAndUtf8)
{
    testsupport::ScratchDir dir("sheet-parts");
    const std::string path = dir.File("layout.xlsx");
    std::string error;
    ASSERT_TRUE(LayoutWorkbook().Save(path, &error)) << error;

    const auto sheetXml = ZipEntry(path, "xl/worksheets/sheet1.xml");
    const auto stringsXml = ZipEntry(path, "xl/sharedStrings.xml");
    const auto stylesXml = ZipEntry(path, "xl/styles.xml");
    // An entry may be absent, and the next line dereferences all three, so the test has to stop
    // here if one is.
    ASSERT_TRUE(sheetXml && stringsXml && stylesXml);
    const Part sheet(*sheetXml), strings(*stringsXml), styles(*stylesXml);
    ASSERT_TRUE(sheet.Parsed() && strings.Parsed() && styles.Parsed());

    // The merged captions, in bold 14 point, centred.
    EXPECT_EQ(sheet.Count("//m:mergeCell[@ref='A1:C1']"), 1);
    EXPECT_EQ(sheet.Count("//m:mergeCell[@ref='D1:E1']"), 1);
    EXPECT_EQ(CellValue(sheet, strings, "A1"), "necessary parameters");
    EXPECT_EQ(CellValue(sheet, strings, "D1"), "not necessary parameters");
    // The look of a cell is found in two steps: its s attribute picks an xf, and the fontId of
    // that picks a font. Both count from 0, so each gets 1 added for XPath.
    const int xf = std::stoi(sheet.Text("//m:c[@r='A1']/@s"));
    const std::string style = "/m:styleSheet/m:cellXfs/m:xf[" + std::to_string(xf + 1) + "]";
    EXPECT_EQ(styles.Text(style + "/m:alignment/@horizontal"), "center");
    const int font = std::stoi(styles.Text(style + "/@fontId"));
    const std::string fontPath = "/m:styleSheet/m:fonts/m:font[" + std::to_string(font + 1) + "]";
    EXPECT_EQ(styles.Count(fontPath + "/m:b"), 1);
    EXPECT_EQ(styles.Text(fontPath + "/m:sz/@val"), "14");

    // Numbers as numbers, texts as strings, Cyrillic in UTF-8.
    EXPECT_EQ(sheet.Text("//m:c[@r='B4']/@t"), "");
    EXPECT_EQ(sheet.Text("//m:c[@r='B4']/m:v"), "2.5");
    EXPECT_EQ(sheet.Text("//m:c[@r='C4']/m:v"), "12");
    EXPECT_EQ(sheet.Text("//m:c[@r='D4']/@t"), "s");
    EXPECT_EQ(CellValue(sheet, strings, "D4"), "007");
    EXPECT_EQ(CellValue(sheet, strings, "A4"), kBoxUtf8);

    // The hint with its line break, in a hidden comment; the other shown.
    const auto commentsXml = ZipEntry(path, "xl/comments1.xml");
    // A comment is kept in two parts: its text in comments1.xml, its box and whether it shows in
    // the VML drawing.
    const auto vmlXml = ZipEntry(path, "xl/drawings/vmlDrawing1.vml");
    ASSERT_TRUE(commentsXml && vmlXml);
    const Part comments(*commentsXml);
    EXPECT_EQ(comments.Text("//m:comment[@ref='A2']/m:text"), "The item's name\n");
    Part vml(*vmlXml);
    ASSERT_TRUE(vml.Parsed());
    // The paths below use these prefixes, so both have to be known before the first query.
    vml.Namespace("v", "urn:schemas-microsoft-com:vml");
    vml.Namespace("x", "urn:schemas-microsoft-com:office:excel");
    // The drawing counts rows and columns from 0: the comment at A2 is shape(1, 0) and the one at
    // B2 is shape(1, 1).
    auto shape = [](int row, int col) {
        return "//v:shape[x:ClientData/x:Row='" + std::to_string(row) + "' and x:ClientData/x:Column='" +
               std::to_string(col) + "']";
    };
    EXPECT_NE(vml.Text(shape(1, 0) + "/@style").find("visibility:hidden"), std::string::npos);
    // Being hidden is written in two places, the style and the absence of x:Visible, and both are
    // checked.
    EXPECT_EQ(vml.Count(shape(1, 0) + "/x:ClientData/x:Visible"), 0);
    EXPECT_EQ(vml.Count(shape(1, 1) + "/x:ClientData/x:Visible"), 1);
}

// Numbers go into the file with a decimal point whatever the locale.
TEST(WorkbookWrite, NumbersIgnoreTheLocale)
{
    testsupport::ScratchDir dir("sheet-locale");
    const std::string path = dir.File("comma.xlsx");
    {
        // The block ends the life of this object before the file is read back. A number printed by
        // the rules of such a locale would be 2,5.
        CommaLocale comma;
        ASSERT_COMMA_LOCALE(comma);
        ASSERT_TRUE(LayoutWorkbook().Save(path));
    }
    const auto sheetXml = ZipEntry(path, "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheetXml);
    EXPECT_EQ(Part(*sheetXml).Text("//m:c[@r='B4']/m:v"), "2.5");
}

// Splits at each comma and knows nothing of quotes, so it suits only texts without commas. Empty
// fields at the end of a row are dropped, those in the middle stay: "a,,b,," gives a, an empty
// field and b.
std::vector<std::vector<std::string>> CsvRows(const std::string& csv)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string field; std::getline(cells, field, ',');) fields.push_back(field);
        while (!fields.empty() && fields.back().empty()) fields.pop_back();
        rows.push_back(fields);
    }
    return rows;
}

TEST(WorkbookWrite, SpreadsheetProgramOpensIt)
{
    // A machine without the program skips the test instead of failing it.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice is not installed";
    testsupport::ScratchDir dir("sheet-soffice");
    const std::string path = dir.File("layout.xlsx");
    ASSERT_TRUE(LayoutWorkbook().Save(path));
    // A profile inside the scratch folder keeps the run apart from the user's own settings and
    // from an office already open. After 300 s timeout ends a hanging program with a code other
    // than 0, which the check below reports. 44 is the code of the comma that CsvRows splits at.
    const std::string command = "cd '" + dir.Path() + "' && timeout 300 soffice --headless -env:UserInstallation=file://" +
                                dir.File("profile") +
                                " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '" +
                                dir.File("out") + "' '" + path + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // A merged caption is held by its first cell alone: B1 and C1 come out empty before D1, and
    // the empty E1 is trimmed by CsvRows.
    const std::vector<std::vector<std::string>> expected = {
        {"necessary parameters", "", "", "not necessary parameters"},
        {"Name", "Length", "Count", "Code", "Note"},
        {"[Name]", "[Length]", "[Count]", "[Code]", "[Note]"},
        {kBoxUtf8, "2.5", "12", "007"},
    };
    EXPECT_EQ(CsvRows(ReadBytes(dir.File("out/layout.csv"))), expected);
}

TEST(WorkbookWrite, ReplacesAnExistingFile)
{
    testsupport::ScratchDir dir("sheet-replace");
    const std::string path = dir.File("table.xlsx");
    // The old content is no workbook at all; saving must not depend on what it replaces.
    WriteBytes(path, "old content");
    TWorkbook book;
    book.AddSheet().SetText(1, 1, "new");
    ASSERT_TRUE(book.Save(path));
    const TWorkbookCells read = ReadWorkbook(path);
    ASSERT_TRUE(read.Ok()) << WorkbookErrorText(read.error);
    ASSERT_EQ(read.sheets.size(), 1u);
    EXPECT_EQ(read.sheets[0].cells, (TSheetCellMap{{{1, 1}, "new"}}));
    // The folder holds the one file and nothing else, so saving leaves no temporary file beside
    // it.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"table.xlsx"}));
}

// The file system refuses to let this process write more than a few bytes.
class FileSizeLimit {
public:
    // Holds for the whole process and for each file it writes, so an object of this class should
    // live only around the one save.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // The signal would by default end the process at the first write past the limit. Ignored,
        // it lets the write fail with an error instead, so this comes before the limit is lowered.
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        // Only the soft limit is lowered. The hard one stays, and so the destructor can raise the
        // soft one again without privilege.
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        // Undone in reverse: the limit goes back before the signal gets its old handler.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

TEST(WorkbookWrite, FailedWriteKeepsTheExistingFile)
{
    struct Case {
        const char* what;
        // Builds and saves its own workbook at the path and returns what Save returned, which must
        // be false.
        std::function<bool(const std::string&)> save;
    };
    const Case cases[] = {
        {"a sheet name the format refuses",
         [](const std::string& path) {
             TWorkbook book;
             book.AddSheet("bad[name]").SetText(1, 1, "x");
             return book.Save(path);
         }},
        {"two sheets of one name",
         [](const std::string& path) {
             TWorkbook book;
             book.AddSheet("Same");
             book.AddSheet("Same");
             return book.Save(path);
         }},
        {"a write the file system cuts short",
         [](const std::string& path) {
             // Lives until Save has returned, so the checks that follow run without the limit.
             FileSizeLimit limit(256);
             return LayoutWorkbook().Save(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that the list of names shows what this one save left
        // behind.
        testsupport::ScratchDir dir("sheet-fail");
        const std::string path = dir.File("table.xlsx");
        const std::string old = "the user's own workbook";
        WriteBytes(path, old);
        EXPECT_FALSE(c.save(path));
        // Compared byte for byte: the old file must be neither emptied nor partly overwritten.
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(dir.Names(), (std::set<std::string>{"table.xlsx"}));
    }
}

TEST(WorkbookWrite, FolderThatCannotBeWrittenFailsAndLeavesNothing)
{
    testsupport::ScratchDir dir("sheet-nofolder");
    std::string error;
    EXPECT_FALSE(LayoutWorkbook().Save(dir.File("missing/table.xlsx"), &error));
    EXPECT_FALSE(error.empty());
    // The missing folder is not created on the way, and no temporary file is left in the one above
    // it.
    EXPECT_TRUE(dir.Names().empty());
    // A folder where the file should be is not replaced either.
    std::filesystem::create_directory(dir.File("table.xlsx"));
    EXPECT_FALSE(LayoutWorkbook().Save(dir.File("table.xlsx")));
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"table.xlsx"}));
}

TEST(WorkbookWrite, CellsOutsideTheSheetNonFiniteNumbersAndOverlappingMergesAreRefused)
{
    // A sheet can stand without a workbook; each call tells by its result whether it was accepted.
    TWorkbookSheet sheet("S");
    // Rows and columns begin at 1, so 0 is already outside; the next two calls go one past the
    // last column and the last row.
    EXPECT_FALSE(sheet.SetText(0, 1, "x"));
    EXPECT_FALSE(sheet.SetNumber(1, kSheetMaxColumns + 1, 1));
    EXPECT_FALSE(sheet.SetComment(kSheetMaxRows + 1, 1, "x"));
    EXPECT_FALSE(sheet.SetNumber(1, 1, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(sheet.SetNumber(1, 1, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(sheet.Merge(1, 1, 2, 3, "a"));
    // The first merge covers rows 1 to 2 and columns 1 to 3. This one begins at row 2, column 3,
    // so a single shared cell is enough to refuse it.
    EXPECT_FALSE(sheet.Merge(2, 3, 4, 4, "b"));
    // A merge of one cell is accepted, and row 3 lies just below the first merge without touching
    // it.
    EXPECT_TRUE(sheet.Merge(3, 1, 3, 1, "one cell"));
}

}  // namespace
