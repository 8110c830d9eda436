// A refused workbook says why in the language shown: the bound it passed,
// named with its figure, a damaged file, or sheets that declare too many
// cells; in English and in Russian.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/alerts/alert_texts.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/registry.h"
#include "app/platform/sheet/sheet_test_files.h"
#include "app/platform/timer.h"
#include "support/clean_settings.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"
#include "support/small_solution.h"

#include <QSettings>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::ClearSettings;

using namespace KESL::Q6D;

const std::string kShipped = QUADROVA_PROGRAM_DIR "/lang";
const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A sheet of the items' key row and rows of a name and a quantity each.
std::string ItemRows(int rows, const std::string& name = "box")
{
    // The cells carry their text inline, so a book built from these rows needs no shared string
    // table. The bracketed names in row 1 are the column keys.
    std::string xml = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>[Name]</t></is></c>"
                      "<c r=\"B1\" t=\"inlineStr\"><is><t>[Quantity]</t></is></c></row>";
    // Row 1 holds the keys, so the items start at row 2: ItemRows(5) writes rows 2 to 6, which
    // with the key row makes 12 cells.
    for (int row = 2; row <= rows + 1; ++row) {
        const std::string r = std::to_string(row);
        xml += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"inlineStr\"><is><t>" + name + "</t></is></c><c r=\"B" + r +
               "\"><v>1</v></c></row>";
    }
    return sheettest::SheetXml(xml);
}

// The books are written once, then every load is repeated per language: set one bound, clear the
// recorded messages, load, and compare the single message with the text of the language in use.
TEST(WorkbookRefusals, EachSaysWhyWithItsFigureInBothLanguages)
{
    // Cleared before the form is built, so settings left by an earlier test cannot affect it.
    ClearSettings();
    ScriptedModal modal;
    TMainForm form;
    form.timerInit->SetEnabled(false);
    testsupport::ScratchDir dir("workbook-refusals");
    const std::string task = dir.File("task.q6d");
    // A small task is saved and opened first, so that the later loads, which ask for kPartItems,
    // have a task to work on.
    ASSERT_EQ(testsupport::SmallTaskJob()->Save(task.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    PartKind data = kPartData;
    ASSERT_TRUE(form.LoadFile(task.c_str(), &data));
    form.langs.baseFolder = kShipped;
    form.langs.LoadLanguages(kShipped);
    form.langs.OnBuildLanguageMenu();

    // Three shared strings against a bound of two. No cell refers to them, so the table's own size
    // is what passes the bound.
    std::string strings = "<sst xmlns=\"" + kMain + "\">";
    for (int i = 0; i < 3; ++i) strings += "<si><t>s" + std::to_string(i) + "</t></si>";
    strings += "</sst>";
    struct Case {
        // The key names both the bound's text in the "alert" group and the case in a failure
        // trace.
        const char* key;
        sheettest::Entries book;
        std::function<void(TWorkbookLimits&)> limit;
        // The number the message must show. For byte bounds it is in MiB: a bound of 2 << 20 bytes
        // is expected as 2.
        int figure;
    };
    // Each case lowers one bound below what its book holds, such as 12 cells against 3. The rows
    // case lowers none, because kMaxRows is a constant: its book has one item row more than that.
    const std::vector<Case> cases = {
        {"xls_cells", sheettest::MinimalXlsx({ItemRows(5)}), [](TWorkbookLimits& l) { l.cells = 3; }, 3},
        {"xls_text", sheettest::MinimalXlsx({ItemRows(1, std::string(3 << 20, 'n'))}),
         [](TWorkbookLimits& l) { l.textBytes = 2 << 20; }, 2},
        {"xls_sheets", sheettest::MinimalXlsx({ItemRows(1), ItemRows(1)}), [](TWorkbookLimits& l) { l.sheets = 1; }, 1},
        {"xls_strings", sheettest::MinimalXlsx({ItemRows(1)}, strings),
         [](TWorkbookLimits& l) { l.sharedStrings = 2; }, 2},
        {"xls_part", sheettest::MinimalXlsx({ItemRows(1, std::string(3 << 20, 'n'))}),
         [](TWorkbookLimits& l) { l.partBytes = 1 << 20; }, 1},
        {"xls_rows", sheettest::MinimalXlsx({ItemRows(static_cast<int>(ExcelImpEx::kMaxRows) + 1)}),
         [](TWorkbookLimits&) {}, static_cast<int>(ExcelImpEx::kMaxRows)},
    };
    // Files are named by position in cases, 0.xlsx onwards. The loading loop counts the same way,
    // so both must go through the list in the same order.
    int n = 0;
    for (const Case& c : cases)
        ASSERT_TRUE(sheettest::WriteZip(dir.File(std::to_string(n++) + ".xlsx"), c.book));

    // A compound document of 2 MiB, and a ZIP cut short after its first header.
    const std::string big = dir.File("big.xls");
    {
        std::ifstream in(QUADROVA_SHEET_TEST_DATA "/three-sheets.xls", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Zero padding brings the file to 2 MiB, past the 1 MiB bound set for it below.
        bytes.resize(2 << 20, '\0');
        std::ofstream(big, std::ios::binary) << bytes;
    }
    const std::string damaged = dir.File("damaged.xlsx");
    {
        // Reads the first case's book, so it must come after the loop that writes the books.
        std::ifstream in(dir.File("0.xlsx"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A ZIP keeps its central directory at the end, so cutting off the second half removes it.
        bytes.resize(bytes.size() / 2);
        std::ofstream(damaged, std::ios::binary) << bytes;
    }
    const TWorkbookLimits defaults = form.workbookLimits;
    for (const char* code : {"en", "ru"}) {
        SCOPED_TRACE(code);
        // Menu items and languages share one index, so the position of the matching code picks the
        // item to click.
        for (int i = 0; i < form.mitmLang->Count(); ++i)
            if (form.langs[static_cast<std::size_t>(i)].code == code) form.langMenuClick(form.mitmLang->Items(i));
        ASSERT_EQ(form.langs.GetCurrentCode(), code);
        LangText* lang = CurrentLanguage(form.langs);
        ASSERT_TRUE(lang);
        // The one message, the language's text with its figure filled in.
        const auto ExpectSaid = [&](const char* key, int figure) {
            // A failed ASSERT here leaves only the lambda, not the test, so callers must still
            // check for an empty list before reading messages[0].
            ASSERT_EQ(modal.messages.size(), 1u);
            const std::string format = lang->others["alert"][key].name;
            ASSERT_FALSE(format.empty());
            char expected[1024];
            // The figure is passed for every key; a format with no placeholder ignores the extra
            // argument.
            std::snprintf(expected, sizeof expected, format.c_str(), figure);
            EXPECT_TRUE(modal.messages[0].text.contains(TGridView::ScreenText(expected)))
                << modal.messages[0].text.toStdString();
            // Without this, a Russian entry that merely repeated the text of KeyedAlertText would
            // pass the check above.
            if (std::string(code) == "ru") {
                EXPECT_NE(format, KeyedAlertText(key));
            }
        };
        n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            // Bounds start from the defaults each time, so the one lowered for the previous case
            // cannot cause this refusal.
            form.workbookLimits = defaults;
            c.limit(form.workbookLimits);
            const std::string file = dir.File(std::to_string(n++) + ".xlsx");
            modal.messages.clear();
            PartKind items = kPartItems;
            EXPECT_FALSE(form.LoadFile(file.c_str(), &items));
            ExpectSaid(c.key, c.figure);
            if (!modal.messages.empty()) {
                // The expected text comes from the same format, so a format that lost its
                // placeholder would still match; looking for the digits catches that.
                EXPECT_TRUE(modal.messages[0].text.contains(QString::number(c.figure)));
            }
        }
        // A .xls past the file bound, a damaged workbook, a reader that
        // fails: each says why, with the figure where the text has one.
        const struct {
            // The third entry is a workbook left as it is, with /bin/false as its reader: that
            // program exits with a failure status and writes nothing.
            const char* key;
            std::string file;
            std::function<void(TWorkbookLimits&)> limit;
            int figure;
        } raw[] = {
            {"xls_file", big, [](TWorkbookLimits& l) { l.xlsBytes = 1 << 20; }, 1},
            {"xls_damaged", damaged, [](TWorkbookLimits&) {}, 0},
            {"xls_reader", QUADROVA_SHEET_TEST_DATA "/three-sheets.xls",
             [](TWorkbookLimits& l) { l.xlsReader = "/bin/false"; }, 0},
        };
        for (const auto& c : raw) {
            SCOPED_TRACE(c.key);
            form.workbookLimits = defaults;
            c.limit(form.workbookLimits);
            modal.messages.clear();
            PartKind items = kPartItems;
            EXPECT_FALSE(form.LoadFile(c.file.c_str(), &items));
            ExpectSaid(c.key, c.figure);
        }
        // An export the program would not read back: why, and the bound.
        form.workbookLimits = defaults;
        // One cell cannot hold even a key row of two columns, so the export passes the bound.
        form.workbookLimits.cells = 1;
        modal.messages.clear();
        // Queued before the action is triggered, as the answer to its file dialog. The language
        // code keeps the two exports apart.
        modal.fileAnswers.push_back(QString::fromStdString(dir.File(std::string("export-") + code + ".xlsx")));
        form.actSaveItm->trigger();
        ASSERT_EQ(modal.messages.size(), 1u);
        {
            const std::string refused = lang->others["alert"]["xls_export"].name;
            char bound[1024];
            std::snprintf(bound, sizeof bound, lang->others["alert"]["xls_cells"].name.c_str(), 1);
            // Both texts must stand in one message, the refusal first and the bound on the next
            // line.
            EXPECT_TRUE(modal.messages[0].text.contains(TGridView::ScreenText(refused + "\n" + bound)))
                << modal.messages[0].text.toStdString();
            if (std::string(code) == "ru") {
                EXPECT_NE(refused, KeyedAlertText("xls_export"));
            }
        }

        // The export left the bound at one cell. The declared sizes, 65,536 x 256 = 16,777,216 and
        // 16 x 1,000 x 249 = 3,984,000 cells, are to be measured against the default.
        form.workbookLimits = defaults;
        // A sheet of 65,536 by 256 declared cells; 16 sheets of 1,000 by
        // 249, each within the bound and all of them far past it.
        for (const char* file : {QUADROVA_SHEET_TEST_DATA "/x7-declares-65536x256.xls",
                                 QUADROVA_SHEET_TEST_DATA "/x6-16-sheets-of-1000x249.xls"}) {
            SCOPED_TRACE(file);
            modal.messages.clear();
            PartKind items = kPartItems;
            EXPECT_FALSE(form.LoadFile(file, &items));
            ASSERT_EQ(modal.messages.size(), 1u);
            char expected[1024];
            std::snprintf(expected, sizeof expected, lang->others["alert"]["xls_cells"].name.c_str(),
                          static_cast<int>(defaults.cells));
            EXPECT_TRUE(modal.messages[0].text.contains(TGridView::ScreenText(expected)))
                << modal.messages[0].text.toStdString();
            EXPECT_TRUE(modal.messages[0].text.contains(QString::number(defaults.cells)));
        }
    }
    // A failed ASSERT returns before this line, so the clearing at the start is needed as well.
    ClearSettings();
}

}  // namespace
