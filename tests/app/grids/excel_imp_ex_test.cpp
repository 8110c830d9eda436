// The items and vehicles tables through workbook files: the layout written,
// the scanning of what is read, round trips through real files, and files
// that must leave the grid as it was.
#include "app/grids/excel_imp_ex.h"

#include "app/grids/gmng_items.h"
#include "app/grids/gmng_vehicles.h"
#include "app/grids/grid_texts.h"
#include "app/platform/sheet/sheet_test_files.h"
#include "app/platform/sheet/workbook.h"
#include "app/platform/sheet/workbook_read.h"
#include "io/cp1251.h"
#include "model/item_impl.h"
#include "support/grid_fakes.h"
#include "support/scratch_dir.h"
#include "test_grid_mng.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace sheettest;
using KESL::Q6D::IVehicle;
using KESL::Q6D::Objective;

const std::string kData = QUADROVA_GRIDS_TEST_DATA;
// "Ящик" and "Коробка" in windows-1251.
const std::string kBox = "\xDF\xF9\xE8\xEA";
const std::string kCarton = "\xCA\xEE\xF0\xEE\xE1\xEA\xE0";

using Cells = std::vector<std::vector<std::string>>;

// The items that data/items.xls holds (see data/README): Cyrillic names, a
// name with a comma, an empty name and one of digits, checked and cleared
// boxes, empty pressures.
MngDataTab ItemRows()
{
    // Maps texts by position: index 0 goes to icName, index 11 to icHPress. An empty text gets no
    // entry at all, the form in which an import delivers blank cells. Twelve texts must be given,
    // because the index is not checked.
    auto row = [](std::vector<std::string> texts) {
        MngDataRow record;
        for (int col = icName; col <= icHPress; ++col)
            if (!texts[std::size_t(col - icName)].empty()) record[col] = texts[std::size_t(col - icName)];
        return record;
    };
    return {
        row({kBox, "5", "#123456", "1200", "800", "600", "2.500", "1", "0", "100", "", "50.5"}),
        row({"Box, small", "3", "#AA0000", "500", "400", "300", "7", "0", "1", "", "", ""}),
        row({"", "2", "#00FF00", "100", "200", "300", "1.25", "0", "0", "", "20", ""}),
        row({"007", "1", "#0000FF", "10", "20", "30", "0", "1", "1", "", "", ""}),
        row({kCarton, "12", "#FFFFFF", "250", "250", "250", "0.5", "0", "0", "", "", ""}),
    };
}

// An items manager whose data rows can be marked as group rows, and which
// keeps every table it is handed.
class RecordingItems : public GridMngItems {
public:
    using GridMngItems::GridMngItems;
    // The numbers in groupRows are real grid rows, so a test that inserts a row must name the same
    // index here. The base is still asked about the other rows, which keeps its own exclusions.
    bool IsDataRow(int realRow) override { return !groupRows.count(realRow) && GridMngItems::IsDataRow(realRow); }
    void ImportRows(const MngDataTab& rows) override
    {
        // The copy is recorded first and the rows then passed to the base, so the grid is filled
        // as usual while the tests can count the calls and compare the rows.
        imported.push_back(rows);
        GridMngItems::ImportRows(rows);
    }
    std::set<int> groupRows;
    std::vector<MngDataTab> imported;
};

// Every cell of the range as the exchange reads it, data rows only.
Cells TableOf(GridMng& mng)
{
    // endRow and endCol are one past the last, as the loops below use them. A manager without a
    // data range gives an empty table.
    int firstRow = 0, endRow = 0, firstCol = 0, endCol = 0, group = 0;
    if (!mng.GetDataRange(firstRow, endRow, firstCol, endCol, group)) return {};
    Cells cells;
    for (int row = firstRow; row < endRow; ++row) {
        if (!mng.IsDataRow(row)) continue;
        std::vector<std::string>& texts = cells.emplace_back();
        for (int col = firstCol; col < endCol; ++col) texts.push_back(mng.GetCellValue(row, col));
    }
    return cells;
}

// Texts equal, or numbers equal as numbers ("2.500" and "2.5").
void ExpectSameCells(const Cells& got, const Cells& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t r = 0; r < got.size(); ++r) {
        ASSERT_EQ(got[r].size(), want[r].size()) << "row " << r;
        for (std::size_t c = 0; c < got[r].size(); ++c) {
            double a = 0, b = 0;
            // Numbers are compared by value only if both texts parse; a number against a text that
            // is none is compared as text and fails.
            if (ParseGridFloat(got[r][c], a) && ParseGridFloat(want[r][c], b))
                EXPECT_DOUBLE_EQ(a, b) << "row " << r << " col " << c;
            else
                EXPECT_EQ(got[r][c], want[r][c]) << "row " << r << " col " << c;
        }
    }
}

struct ItemFields {
    std::string name;
    KESL::ULong quantity = 0;
    KESL::ULong colour = 0;
    std::array<KESL::ULong, 3> size{};
    double mass = 0;
    std::array<KESL::UShort, 3> dir{};
    std::array<double, 6> press{};
    // The defaulted comparison is member by member and exact, doubles included, so a round trip
    // must give back the very same stored values.
    bool operator==(const ItemFields&) const = default;
};

std::vector<ItemFields> JobItems(const Objective& job)
{
    std::vector<ItemFields> fields;
    for (const Ptr<KESL::Q6D::IItem>& entry : *job.GetItems()) {
        const auto* item = dynamic_cast<const KESL::Q6D::Item3dImpl*>(entry.get());
        if (!item) {
            // An item of another class still takes a place in the list, so the number and order of
            // the items stay comparable.
            fields.push_back({"(not an own item)"});
            continue;
        }
        ItemFields& f = fields.emplace_back();
        f.name = item->name_value;
        f.quantity = item->quantity_value;
        f.colour = item->color_value;
        f.mass = item->mass_value;
        for (int a = 0; a < 3; ++a) f.size[std::size_t(a)] = item->size_value[a];
        for (int a = 0; a < 3; ++a) f.dir[std::size_t(a)] = item->dir_restrict_value[a];
        // Six limits, two for each of three axes: places 0 and 1 belong to the length, 2 and 3 to
        // the width, 4 and 5 to the height.
        for (int s = 0; s < 6; ++s) f.press[std::size_t(s)] = item->press_value[s];
    }
    return fields;
}

// The text a cell of sheet 1 holds, through the shared strings.
std::string CellValue(const Part& sheet, const Part& strings, const std::string& ref)
{
    const std::string cell = "/m:worksheet/m:sheetData/m:row/m:c[@r='" + ref + "']";
    const std::string value = sheet.Text(cell + "/m:v");
    // A cell of type "s" holds a zero-based index into the shared strings, while XPath counts from
    // 1: the value 4 means si[5]. Other cells hold their value directly.
    if (sheet.Text(cell + "/@t") != "s") return value;
    return strings.Text("/m:sst/m:si[" + std::to_string(std::stoi(value) + 1) + "]/m:t");
}

// Gives one letter only, so it serves columns 1 to 26: Ref(3, 4) is "C4".
std::string Ref(int col, int row) { return std::string(1, char('A' + col - 1)) + std::to_string(row); }

struct ExcelTest : ::testing::Test {
    ExcelTest()
    {
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
    }
    ~ExcelTest() override
    {
        // The managers go first, while the languages, grids and jobs they were built on still
        // exist; only then is the pointer to langs withdrawn.
        items.reset();
        vehicles.reset();
        SetGridTextLanguages(nullptr);
    }

    // A fresh items grid over a fresh job, optionally filled with rows.
    RecordingItems& Items(const MngDataTab& rows = {})
    {
        // The old manager is destroyed before its job is replaced and its grid handed to a new
        // one. A reference from an earlier call is dead from here on, so tests copy cells and job
        // items before they ask for the next manager.
        items.reset();
        itemJob = new Objective;
        itemJob->GetItems()->clear();
        items = std::make_unique<RecordingItems>(host, itemJob, itemGrid);
        // The rows take the same path as an import. Clearing the record afterwards leaves imported
        // with just the tables that arrive later from a file.
        if (!rows.empty()) items->ImportRows(rows);
        items->imported.clear();
        return *items;
    }
    GridMngVehicles& Vehicles()
    {
        // Unlike Items, this keeps the current job, so vehicles added with AddVehicle beforehand
        // appear in the grid. A test that wants an empty target replaces vehJob first.
        vehicles.reset();
        vehicles = std::make_unique<GridMngVehicles>(host, vehJob, vehGrid);
        return *vehicles;
    }
    Ptr<IVehicle> AddVehicle(KESL::Q6D::VehicleKind kind, const std::string& name)
    {
        // The vehicle goes into the job alone, so a test adds its vehicles before it builds the
        // manager.
        Ptr<IVehicle> v = vehJob->NewVehicle(kind, name, nullptr);
        vehJob->GetVehicles()->push_back(v);
        return v;
    }

    ExcelImpEx excel;
    LangMulti langs;
    FakeGridHost host;
    TGrid itemGrid;
    TGrid vehGrid;
    Ptr<Objective> itemJob{new Objective};
    Ptr<Objective> vehJob{new Objective};
    std::unique_ptr<RecordingItems> items;
    std::unique_ptr<GridMngVehicles> vehicles;
};

TEST_F(ExcelTest, SpreadsheetFileNames)
{
    // The match is on the end of the name and is case-sensitive: "table.XLS" fails, ".xls" alone
    // passes, and a folder called "folder.xls" does not count.
    const std::pair<const char*, bool> cases[] = {
        {"table.xls", true},         {"/home/u/My tasks/table.xlsx", true},
        {"table.XLS", false},        {"table.Xlsx", false},
        {"table", false},            {"table.", false},
        {"table.xls.bak", false},    {"/folder.xls/table", false},
        {".xls", true},              {"", false},
    };
    for (const auto& [name, yes] : cases) EXPECT_EQ(excel.IsXlsFileName(name), yes) << name;
}

TEST_F(ExcelTest, GridsWithoutSpreadsheetFormOrRowsAndNoManagerTouchNoFile)
{
    testsupport::ScratchDir dir("excel-codes");
    const std::string path = dir.File("table.xlsx");
    TGrid algGrid;
    // Like the algorithm settings grid, the base answers no data range.
    TestGridMng settings(host, algGrid);
    settings.AddRows({"a"});
    EXPECT_EQ(excel.ExportExcel(path, &settings), KESL::Q6D::kStreamUnsupported);
    EXPECT_EQ(excel.ExportExcel(path, nullptr), KESL::Q6D::kStreamIoError);
    // Only the new-item row: nothing to save.
    EXPECT_EQ(excel.ExportExcel(path, &Items()), KESL::Q6D::kStreamWrongKind);
    // None of the three refusals leaves a file behind, not even an unfinished one.
    EXPECT_TRUE(dir.Names().empty());

    TWorkbook book;
    book.AddSheet().SetText(1, 1, "[Name]");
    ASSERT_TRUE(book.Save(path));
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(excel.ImportExcel(path, &settings, 4), KESL::Q6D::kStreamUnsupported);
    EXPECT_EQ(algGrid.AllRowCount(), 4);
    EXPECT_EQ(excel.ImportExcel(path, nullptr, 4), KESL::Q6D::kStreamIoError);
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(ExcelTest, ExportedItemsFileHoldsCaptionsTitlesKeysAndData)
{
    testsupport::ScratchDir dir("excel-layout");
    const std::string path = dir.File("items.xlsx");
    RecordingItems& mng = Items(ItemRows());
    // A group row between the first two items leaves no gap.
    itemGrid.InsertRows(3, 1);
    // The first item is in row 2, so the inserted row 3 stands between it and the second. Being
    // marked here is what makes it a group row and drops it from the data.
    mng.groupRows = {3};
    ASSERT_EQ(excel.ExportExcel(path, &mng), KESL::Q6D::kStreamOk);

    const auto sheetXml = ZipEntry(path, "xl/worksheets/sheet1.xml");
    const auto stringsXml = ZipEntry(path, "xl/sharedStrings.xml");
    const auto stylesXml = ZipEntry(path, "xl/styles.xml");
    const auto commentsXml = ZipEntry(path, "xl/comments1.xml");
    const auto vmlXml = ZipEntry(path, "xl/drawings/vmlDrawing1.vml");
    ASSERT_TRUE(sheetXml && stringsXml && stylesXml && commentsXml && vmlXml);
    const Part sheet(*sheetXml), strings(*stringsXml), styles(*stylesXml), comments(*commentsXml);
    Part vml(*vmlXml);
    vml.Namespace("v", "urn:schemas-microsoft-com:vml");

    // The two captions, merged, bold, 14 point, centred.
    EXPECT_EQ(sheet.Count("//m:mergeCell"), 2);
    EXPECT_EQ(sheet.Count("//m:mergeCell[@ref='A1:F1']"), 1);
    EXPECT_EQ(sheet.Count("//m:mergeCell[@ref='G1:L1']"), 1);
    EXPECT_EQ(CellValue(sheet, strings, "A1"), "necessary parameters");
    EXPECT_EQ(CellValue(sheet, strings, "G1"), "not necessary parameters");
    EXPECT_EQ(GridTextLanguage().others["table"]["other"].name, "not necessary parameters");
    for (const char* ref : {"A1", "G1"}) {
        // The s attribute and fontId are zero-based positions in the style lists, while XPath
        // counts from 1, hence the two additions of 1.
        const int xf = std::stoi(sheet.Text("//m:c[@r='" + std::string(ref) + "']/@s"));
        const std::string style = "/m:styleSheet/m:cellXfs/m:xf[" + std::to_string(xf + 1) + "]";
        EXPECT_EQ(styles.Text(style + "/m:alignment/@horizontal"), "center") << ref;
        const int fontId = std::stoi(styles.Text(style + "/@fontId"));
        const std::string font = "/m:styleSheet/m:fonts/m:font[" + std::to_string(fontId + 1) + "]";
        EXPECT_EQ(styles.Count(font + "/m:b"), 1) << ref;
        EXPECT_EQ(styles.Text(font + "/m:sz/@val"), "14") << ref;
    }

    // Titles with their hints in hidden comments, then the keys.
    const char* keys[] = {"Name", "Quantity", "Color", "Length", "Width", "Height",
                          "Mass", "H-Fixed", "L-Fixed", "L-Press", "W-Press", "H-Press"};
    // s is the sheet column and s + 2 the grid column, as the first data column has code 3: sheet
    // column 1 is icName and 12 is icHPress.
    for (int s = 1; s <= 12; ++s) {
        const ObjGridColDescr& descr = *mng.GetColDescr(static_cast<std::uint8_t>(s + 2));
        EXPECT_EQ(CellValue(sheet, strings, Ref(s, 2)), descr.name) << s;
        EXPECT_EQ(comments.Text("//m:comment[@ref='" + Ref(s, 2) + "']/m:text"), descr.hint + "\n") << s;
        EXPECT_EQ(CellValue(sheet, strings, Ref(s, 3)), "[" + std::string(keys[s - 1]) + "]") << s;
    }
    EXPECT_EQ(comments.Count("//m:comment"), 12);
    EXPECT_EQ(vml.Count("//v:shape"), 12);
    EXPECT_EQ(vml.Count("//v:shape[contains(@style,'visibility:hidden')]"), 12);
    EXPECT_EQ(sheet.Count("//m:c[@r='M2' or @r='M3']"), 0);

    // The data from row 4, as the cells read; numbers as numbers, the name
    // and the colour as texts, empty cells left out.
    const Cells rows = {
        {kBox, "5", "#123456", "1200", "800", "600", "2.5", "1", "0", "100", "", "50.5"},
        {"Box, small", "3", "#AA0000", "500", "400", "300", "7", "0", "1", "", "", ""},
        {"", "2", "#00FF00", "100", "200", "300", "1.25", "0", "0", "", "20", ""},
        {"007", "1", "#0000FF", "10", "20", "30", "0", "1", "1", "", "", ""},
        {kCarton, "12", "#FFFFFF", "250", "250", "250", "0.5", "0", "0", "", "", ""},
    };
    // Row r of the table is sheet row r + 4, below captions, titles and keys. Five items fill rows
    // 4 to 8, and the missing row 9, checked after the loop, shows that the group row was skipped.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int s = 1; s <= 12; ++s) {
            const std::string ref = Ref(s, int(r) + 4);
            const std::string& want = rows[r][std::size_t(s - 1)];
            EXPECT_EQ(sheet.Count("//m:c[@r='" + ref + "']"), want.empty() ? 0 : 1) << ref;
            if (want.empty()) continue;
            // Name and colour are written as texts whatever they look like, so the name "007"
            // keeps its zeros.
            const bool text = s == 1 || s == 3;
            EXPECT_EQ(sheet.Text("//m:c[@r='" + ref + "']/@t"), text ? "s" : "") << ref;
            // Grid texts are in windows-1251 while the file holds UTF-8, so the expected text is
            // converted. Numbers are compared by value, as their spelling may differ.
            if (text)
                EXPECT_EQ(CellValue(sheet, strings, ref), KESL::Cp1251ToUtf8(want)) << ref;
            else
                EXPECT_DOUBLE_EQ(std::stod(CellValue(sheet, strings, ref)), std::stod(want)) << ref;
        }
    EXPECT_EQ(sheet.Count("//m:row[@r='9']"), 0);
}

TEST_F(ExcelTest, ExportedVehiclesFileHasSixteenColumnsAndTheKindAsNumber)
{
    testsupport::ScratchDir dir("excel-veh-layout");
    const std::string path = dir.File("vehicles.xlsx");
    AddVehicle(KESL::Q6D::kKindLorry, "truck");
    GridMngVehicles& mng = Vehicles();
    ASSERT_EQ(excel.ExportExcel(path, &mng), KESL::Q6D::kStreamOk);
    const auto sheetXml = ZipEntry(path, "xl/worksheets/sheet1.xml");
    const auto stringsXml = ZipEntry(path, "xl/sharedStrings.xml");
    ASSERT_TRUE(sheetXml && stringsXml);
    const Part sheet(*sheetXml), strings(*stringsXml);
    EXPECT_EQ(sheet.Count("//m:mergeCell[@ref='A1:F1']"), 1);
    EXPECT_EQ(sheet.Count("//m:mergeCell[@ref='G1:P1']"), 1);
    for (int s = 1; s <= 16; ++s)
        EXPECT_EQ(CellValue(sheet, strings, Ref(s, 3)), "[" + mng.GetColDescr(std::uint8_t(s + 2))->key + "]") << s;
    EXPECT_EQ(sheet.Count("//m:c[@r='Q3']"), 0);
    EXPECT_EQ(CellValue(sheet, strings, "A4"), "truck");
    // A missing type attribute marks a plain number, here 1 for the lorry. Sheet column C is grid
    // column 5, vcKind.
    EXPECT_EQ(sheet.Text("//m:c[@r='C4']/@t"), "");
    EXPECT_EQ(sheet.Text("//m:c[@r='C4']/m:v"), "1");
}

// A spreadsheet program reads the same cells from both files as the layer.
TEST_F(ExcelTest, SpreadsheetProgramReadsTheSameCells)
{
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice is not installed";
    testsupport::ScratchDir dir("excel-soffice");
    ASSERT_EQ(excel.ExportExcel(dir.File("items.xlsx"), &Items(ItemRows())), KESL::Q6D::kStreamOk);
    AddVehicle(KESL::Q6D::kKindFreightCar, "car");
    AddVehicle(KESL::Q6D::kKindLorry, "truck");
    ASSERT_EQ(excel.ExportExcel(dir.File("vehicles.xlsx"), &Vehicles()), KESL::Q6D::kStreamOk);
    // The program gets a profile of its own inside the scratch folder, so the run neither depends
    // on the user's settings nor alters them, and it is stopped after 300 seconds. The converted
    // files go to a separate "out" folder.
    const std::string command = "cd '" + dir.Path() +
                                "' && timeout 300 soffice --headless -env:UserInstallation=file://" +
                                dir.File("profile") + " --convert-to xls --outdir '" + dir.File("out") +
                                "' items.xlsx vehicles.xlsx >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"items", "vehicles"}) {
        SCOPED_TRACE(name);
        // Both files go through the same reading function, so the comparison sets what the program
        // understood in the exported file against what this layer reads from it.
        const TWorkbookCells ours = ReadWorkbook(dir.File(std::string(name) + ".xlsx"));
        const TWorkbookCells theirs = ReadWorkbook(dir.File("out/" + std::string(name) + ".xls"));
        ASSERT_TRUE(ours.Ok() && theirs.Ok());
        ASSERT_EQ(theirs.sheets.size(), 1u);
        EXPECT_EQ(theirs.sheets[0].cells, ours.sheets[0].cells);
    }
}

TEST_F(ExcelTest, AnExportItsImportWouldRefuseIsNotWrittenAndOneWithinComesBack)
{
    testsupport::ScratchDir dir("excel-bounds");
    MngDataTab rows = ItemRows();
    for (MngDataRow& row : rows) row[icName] = std::string(4000, 'n');
    RecordingItems& source = Items(rows);
    // Five names of 4,000 characters and the rest of the cells.
    TWorkbookLimits limits;
    // Five names make 20,000 characters, over this limit of 15,000, so the export is refused. The
    // later limit of 22,000 leaves 2,000 for captions, titles, keys and the other cells.
    limits.textBytes = 15000;
    const std::string path = dir.File("items.xlsx");
    TWorkbookError refusal = TWorkbookError::None;
    EXPECT_EQ(excel.ExportExcel(path, &source, &refusal, limits), KESL::Q6D::kStreamIoError);
    EXPECT_EQ(refusal, TWorkbookError::TooMuchText);
    limits.textBytes = 5 * 4000 + 2000;
    // The titles and keys alone make 24 cells, so a limit of 12 is exceeded while the text now
    // fits.
    limits.cells = 12;
    EXPECT_EQ(excel.ExportExcel(path, &source, &refusal, limits), KESL::Q6D::kStreamIoError);
    EXPECT_EQ(refusal, TWorkbookError::TooManyCells);
    EXPECT_FALSE(std::filesystem::exists(path));

    // Within: the import under the same limits takes it back.
    limits.cells = TWorkbookLimits{}.cells;
    const Cells cells = TableOf(source);
    ASSERT_EQ(excel.ExportExcel(path, &source, &refusal, limits), KESL::Q6D::kStreamOk);
    EXPECT_EQ(refusal, TWorkbookError::None);
    // The replacement reader applies the same limits as the export. It captures limits by
    // reference, so it is removed again once the import is done.
    excel.readWorkbook = [&](const std::string& file) { return ReadWorkbook(file, limits); };
    RecordingItems& target = Items();
    EXPECT_EQ(excel.ImportExcel(path, &target, 4, nullptr, &refusal), KESL::Q6D::StreamReadKind(4))
        << WorkbookErrorText(refusal);
    excel.readWorkbook = nullptr;
    ExpectSameCells(TableOf(target), cells);
}

TEST_F(ExcelTest, ItemsComeBackRowForRowThroughEveryFileForm)
{
    testsupport::ScratchDir dir("excel-items");
    RecordingItems& source = Items(ItemRows());
    const Cells cells = TableOf(source);
    const std::vector<ItemFields> stored = JobItems(*itemJob);
    ASSERT_EQ(cells.size(), 5u);
    // As an .xlsx, and under an .xls name, which still holds the .xlsx form.
    ASSERT_EQ(excel.ExportExcel(dir.File("items.xlsx"), &source), KESL::Q6D::kStreamOk);
    ASSERT_EQ(excel.ExportExcel(dir.File("items.xls"), &source), KESL::Q6D::kStreamOk);
    // "PK" opens a zip archive, so the ending of the name did not change the form written.
    EXPECT_EQ(ReadBytes(dir.File("items.xls")).substr(0, 2), "PK");
    // The older binary form, and the same under an .xlsx name.
    WriteBytes(dir.File("binary.xlsx"), ReadBytes(kData + "/items.xls"));

    for (const std::string name : {"items.xlsx", "items.xls", "binary.xlsx"}) {
        SCOPED_TRACE(name);
        // Each file is read into a new, empty manager over a new job, so rows from the file before
        // cannot make the next one pass.
        RecordingItems& target = Items();
        EXPECT_EQ(excel.ImportExcel(dir.File(name), &target, 4), KESL::Q6D::StreamReadKind(4));
        EXPECT_EQ(target.imported.size(), 1u);
        ExpectSameCells(TableOf(target), cells);
        EXPECT_EQ(JobItems(*itemJob), stored);
    }
    RecordingItems& fixture = Items();
    // A finished import gives the kind passed in with its sign reversed: 4 gives -4, the same
    // value that StreamReadKind(4) stands for in the loop.
    EXPECT_EQ(excel.ImportExcel(kData + "/items.xls", &fixture, 4), -4);
    ExpectSameCells(TableOf(fixture), cells);
}

// Faces of one axis that bear differently go out as the cell's text and come
// back as both faces.
TEST_F(ExcelTest, APressPerFaceComesBackFaceForFace)
{
    testsupport::ScratchDir dir("excel-faces");
    const std::string path = dir.File("items.xlsx");
    MngDataRow row = ItemRows().front();
    // One text holds the limits of both faces. "900 / 50" sets 900 and 50; "/ 20" leaves the first
    // face unset, which is stored as -1, and sets the second to 20.
    row[icLPress] = "900 / 50";
    row[icHPress] = "/ 20";
    RecordingItems& source = Items({row});
    EXPECT_EQ(itemGrid.Text(icLPress, 2), "900.000 / 50.000");
    const std::vector<ItemFields> stored = JobItems(*itemJob);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].press, (std::array<double, 6>{900, 50, -1, -1, -1, 20}));
    ASSERT_EQ(excel.ExportExcel(path, &source), KESL::Q6D::kStreamOk);

    const auto sheetXml = ZipEntry(path, "xl/worksheets/sheet1.xml");
    const auto stringsXml = ZipEntry(path, "xl/sharedStrings.xml");
    ASSERT_TRUE(sheetXml && stringsXml);
    const Part sheet(*sheetXml), strings(*stringsXml);
    // Two numbers in one cell cannot be written as a number, so the cell holds text. J is sheet
    // column 10 and grid column 12, icLPress.
    EXPECT_EQ(sheet.Text("//m:c[@r='J4']/@t"), "s");
    EXPECT_EQ(CellValue(sheet, strings, "J4"), "900.000 / 50.000");
    EXPECT_EQ(CellValue(sheet, strings, "L4"), "/ 20.000");

    RecordingItems& target = Items();
    EXPECT_EQ(excel.ImportExcel(path, &target, 4), KESL::Q6D::StreamReadKind(4));
    EXPECT_EQ(itemGrid.Text(icLPress, 2), "900.000 / 50.000");
    EXPECT_EQ(target.RowObject(2)->incorrect, 0u);
    EXPECT_EQ(JobItems(*itemJob), stored);
}

TEST_F(ExcelTest, VehiclesComeBackWithTheirKindsAndValues)
{
    testsupport::ScratchDir dir("excel-vehicles");
    AddVehicle(KESL::Q6D::kKindContainer, "box");
    Ptr<IVehicle> lorry = AddVehicle(KESL::Q6D::kKindLorry, kBox);
    Ptr<IVehicle> car = AddVehicle(KESL::Q6D::kKindFreightCar, "car");
    GridMngVehicles& source = Vehicles();
    // Vehicles start at row 2, so row 3 is the lorry and row 4 the freight car; each gets values
    // in the columns that make sense for its kind.
    source.SetCellValue(3, vcFrontAxleTonnage, "8000", 0);
    source.SetCellValue(3, vcFrontAxlePos, "1500", 0);
    source.SetCellValue(3, vcBackAxleMass, "1200.5", 0);
    source.SetCellValue(4, vcDoorWidth, "1800", 0);
    source.SetCellValue(4, vcDoorPos, "300", 0);
    source.StoreToTask();
    const Cells cells = TableOf(source);
    ASSERT_EQ(excel.ExportExcel(dir.File("vehicles.xls"), &source), KESL::Q6D::kStreamOk);

    // The new job starts without the vehicles above, so the manager made over it has to get all
    // three from the file. cells was read before this, as source does not outlive the next call.
    vehJob = new Objective;
    GridMngVehicles& target = Vehicles();
    EXPECT_EQ(excel.ImportExcel(dir.File("vehicles.xls"), &target, 2), -2);
    ExpectSameCells(TableOf(target), cells);
    ASSERT_EQ(vehJob->GetVehicles()->size(), 3u);
    std::vector<int> kinds;
    for (const Ptr<IVehicle>& v : *vehJob->GetVehicles()) kinds.push_back(v->GetKind());
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(target.GetCellValue(3, vcFrontAxleTonnage), "8000");
    EXPECT_EQ(target.RowVehicle(4)->GetDoorWidth(), 1800u);
    EXPECT_EQ(target.RowVehicle(4)->GetDoorPos(), 300u);
}

// What one sheet's cells give: a row is (row, col, text).
struct SheetCase {
    const char* what;
    std::vector<std::vector<std::tuple<int, int, std::string>>> sheets;
    // No rows means that the import must be refused; otherwise this is the one table handed to the
    // manager.
    MngDataTab rows;
};

std::vector<std::tuple<int, int, std::string>> KeyRow(int row, int firstCol, std::vector<std::string> keys)
{
    std::vector<std::tuple<int, int, std::string>> cells;
    // Empty keys advance the column without writing a cell: {"a", "", "b"} from column 1 fills
    // columns 1 and 3.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!keys[i].empty()) cells.emplace_back(row, firstCol + int(i), keys[i]);
    return cells;
}

template <class... Parts>
std::vector<std::tuple<int, int, std::string>> Join(Parts... parts)
{
    std::vector<std::tuple<int, int, std::string>> all;
    (all.insert(all.end(), parts.begin(), parts.end()), ...);
    return all;
}

TEST_F(ExcelTest, ImportScansForTheKeyRowAndTheDataBelowIt)
{
    const std::vector<std::string> allKeys = {"[Name]",   "[Quantity]", "[Color]",   "[Length]",
                                              "[Width]",  "[Height]",   "[Mass]",    "[H-Fixed]",
                                              "[L-Fixed]", "[L-Press]", "[W-Press]", "[H-Press]"};
    using C = std::vector<std::tuple<int, int, std::string>>;
    // Two cases count gaps. Keys in columns 1 and 6 have four other cells between them and both
    // are read; columns 7 to 12 are six without a known key, so "[Mass]" in column 13 is not
    // reached and its "6" is dropped. Nine empty rows, 3 to 11, are passed over, while ten, 13 to
    // 22, end the sheet before row 23.
    std::vector<SheetCase> cases = {
        {"keys in row 5 under four empty rows",
         {Join(KeyRow(5, 1, allKeys), C{{6, 1, "a"}, {6, 4, "7"}, {6, 12, "9"}, {7, 2, "3"}})},
         {{{icName, "a"}, {icLength, "7"}, {icHPress, "9"}}, {{icQuantity, "3"}}}},
        {"keys behind an empty first cell are never seen",
         {Join(KeyRow(5, 2, {"[Quantity]", "[Color]"}), C{{6, 1, "a"}, {6, 2, "3"}})},
         {}},
        {"keys match exactly",
         {Join(KeyRow(1, 1, {"[Name]", "[length]", "[Length]"}), C{{2, 1, "a"}, {2, 2, "5"}, {2, 3, "6"}})},
         {{{icName, "a"}, {icLength, "6"}}}},
        {"four other cells between keys, and five ending the key row",
         {Join(KeyRow(1, 1, {"[Name]", "x", "", "x", "", "[Length]", "[y]", "", "", "x", "", "", "[Mass]"}),
               C{{2, 1, "a"}, {2, 6, "5"}, {2, 13, "6"}})},
         {{{icName, "a"}, {icLength, "5"}}}},
        {"cells trimmed; blank ones have no entry; commas kept",
         {Join(KeyRow(1, 1, {"[Name]", "[Quantity]", "[Color]", "[Mass]"}),
               C{{2, 1, " Box, small\t"}, {2, 2, "  12 "}, {2, 3, "   "}, {2, 4, "1,5"}})},
         {{{icName, "Box, small"}, {icQuantity, "12"}, {icMass, "1,5"}}}},
        {"a row without name keeps its cells; ten empty rows end the sheet",
         {Join(KeyRow(1, 1, {"[Name]", "[Quantity]"}),
               C{{2, 2, "1"}, {12, 1, "after nine"}, {23, 1, "after ten"}})},
         {{{icQuantity, "1"}}, {{icName, "after nine"}}}},
        {"three sheets in sheet order",
         {Join(KeyRow(1, 1, {"[Name]"}), C{{2, 1, "one"}}),
          Join(C{{1, 1, "title"}}, KeyRow(2, 1, {"[Name]"}), C{{3, 1, "two"}}),
          Join(KeyRow(1, 1, {"[Quantity]", "[Name]"}), C{{2, 1, "4"}, {2, 2, "three"}})},
         {{{icName, "one"}}, {{icName, "two"}}, {{icQuantity, "4"}, {icName, "three"}}}},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScratchDir dir("excel-scan");
        TWorkbook book;
        for (const auto& cells : c.sheets) {
            TWorkbookSheet& sheet = book.AddSheet();
            for (const auto& [row, col, text] : cells) sheet.SetText(row, col, text);
        }
        ASSERT_TRUE(book.Save(dir.File("scan.xlsx")));
        RecordingItems& mng = Items();
        // A workbook in which no key row is seen is refused, naming the
        // keys such a row begins with; the grid keeps its rows.
        const bool keyless = c.rows.empty();
        std::string missing;
        // On refusal the return value is the kind itself, 4, and not its negative. missing is
        // filled only then and stays empty after a successful import.
        EXPECT_EQ(excel.ImportExcel(dir.File("scan.xlsx"), &mng, 4, &missing), keyless ? 4 : -4);
        EXPECT_EQ(missing, keyless ? "[Name], [Quantity], [Color], ..." : "");
        // Asserted, since the next check indexes imported[0]. A refused workbook must not hand
        // over a table at all, not even an empty one.
        ASSERT_EQ(mng.imported.size(), keyless ? 0u : 1u);
        if (!keyless) {
            EXPECT_EQ(mng.imported[0], c.rows);
        }
    }
}

// The file system lets this process write no more than a few bytes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Writing past the limit raises SIGXFSZ, whose default action ends the process; with it
        // ignored, the write fails with an error that the export can report.
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        // Only the soft limit is lowered. The hard limit stays as saved, since an ordinary process
        // could not raise it again in the destructor.
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the handler returns, so no write can meet the small limit
        // with the signal's old action in force.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

TEST_F(ExcelTest, DamagedAndHostileFilesLeaveTheGridAndTheJob)
{
    testsupport::ScratchDir dir("excel-hostile");
    RecordingItems& mng = Items(ItemRows());
    const Cells cells = TableOf(mng);
    const std::vector<ItemFields> stored = JobItems(*itemJob);
    ASSERT_EQ(excel.ExportExcel(dir.File("whole.xlsx"), &mng), KESL::Q6D::kStreamOk);
    const std::string zip = ReadBytes(dir.File("whole.xlsx"));
    WriteBytes(dir.File("text.xls"), "Name;Length\nBox;2.5\n");
    // A zip archive has its directory at the end, so half of the file cannot be opened as one.
    WriteBytes(dir.File("truncated.xlsx"), zip.substr(0, zip.size() / 2));
    const Entries parts = MinimalXlsx({SheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")});
    // 4 << 30 is 4 GiB, the size given for the sheet's part. This file ends in kStreamIoError,
    // while those that are no readable workbook give kStreamCannotOpen.
    WriteBytes(dir.File("huge.xlsx"), HandMadeZip(parts, "xl/worksheets/sheet1.xml", std::uint64_t{4} << 30));

    const std::pair<const char*, KESL::Q6D::StreamResult> cases[] = {
        {"text.xls", KESL::Q6D::kStreamCannotOpen},
        {"truncated.xlsx", KESL::Q6D::kStreamCannotOpen},
        {"missing.xlsx", KESL::Q6D::kStreamCannotOpen},
        {"huge.xlsx", KESL::Q6D::kStreamIoError},
    };
    for (const auto& [name, code] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(excel.ImportExcel(dir.File(name), &mng, 4), code);
        EXPECT_TRUE(mng.imported.empty());
        ExpectSameCells(TableOf(mng), cells);
        // The grid is stored once more, so a change hidden in the manager's rows would show in the
        // job.
        mng.StoreToTask();
        EXPECT_EQ(JobItems(*itemJob), stored);
    }
}

TEST_F(ExcelTest, ExportReplacesAnExistingFileOnlyWhenWhole)
{
    testsupport::ScratchDir dir("excel-replace");
    const std::string path = dir.File("table.xls");
    const std::string old = "the user's own workbook";
    WriteBytes(path, old);
    RecordingItems& mng = Items(ItemRows());
    {
        // 256 bytes are too few for the workbook, so the write fails. The braces end the limit
        // before the old file is read back and the export is repeated.
        FileSizeLimit limit(256);
        EXPECT_EQ(excel.ExportExcel(path, &mng), KESL::Q6D::kStreamCannotOpen);
    }
    EXPECT_EQ(ReadBytes(path), old);
    // The single name shows that the failed export left no temporary file beside the old one.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"table.xls"}));
    EXPECT_EQ(excel.ExportExcel(path, &mng), KESL::Q6D::kStreamOk);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"table.xls"}));
    const TWorkbookCells read = ReadWorkbook(path);
    ASSERT_TRUE(read.Ok());
    // Cells are keyed by row and then column: {4, 1} is the first item's name, read back in
    // windows-1251.
    EXPECT_EQ(read.sheets[0].cells.at({4, 1}), kBox);
}

}  // namespace
