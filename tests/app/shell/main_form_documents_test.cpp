// Documents entering the main window: the open and save dialogs of each
// file kind, loading by name with its failures, whole documents with their
// result pages, imports of parts and console packing scripts.
#include "app/shell/main_form.h"

#include "app/grids/grid_texts.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/solution/sol_frame.h"
#include "app/platform/pager.h"
#include "core/format.h"
#include "reports/report.h"
#include "support/clean_settings.h"
#include "support/container_encoder.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"
#include "support/small_solution.h"

#include <QApplication>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>

namespace {

using namespace KESL::Q6D;
using testsupport::CleanSettings;

// Each filter becomes one string such as "Vehicles files (*.q6v)=*.q6v", with several patterns
// joined by semicolons, so a single list comparison covers texts, patterns and their order.
QStringList FilterTexts(const TFileRequest& request)
{
    QStringList texts;
    for (const TFileFilter& filter : request.filters) texts << filter.text + "=" + filter.patterns.join(";");
    return texts;
}

// The temporary stream closes at the end of the statement, so the file is complete on disk when
// the function returns. An existing file is replaced.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The members' order matters: the settings are cleared and the modal seam is in place before the
// window is built, and both outlive it. The scratch folder goes first.
class DocumentsTest : public ::testing::Test {
protected:
    // The start's own run stays out: waits and workbook reads let timers run.
    DocumentsTest() { form.timerInit->SetEnabled(false); }
    // LoadFile takes the kind by address. In these tests 0 reads a whole document that names the
    // window, while 2 and 4 read a part into the present task.
    bool Load(const std::string& name, PartKind kind) { return form.LoadFile(name.c_str(), &kind); }
    // An empty string stands for "no message", which the table of load cases relies on.
    QString LastMessage() const { return modal.messages.empty() ? QString() : modal.messages.back().text; }
    // A file alert names its file on the first line.
    static QString FileMessage(const std::string& file, const QString& alert)
    {
        return QString::fromStdString(file) + "\n" + alert;
    }

    CleanSettings clean;
    ScriptedModal modal;
    TMainForm form;
    testsupport::ScratchDir dir{"documents"};
};

TEST_F(DocumentsTest, DialogsTakeTitleFilterAndExtensionFromTheKindsTexts)
{
    struct Case {
        int hint;
        bool save;
        QString title, defaultExt;
        QStringList filters;
    };
    const std::vector<Case> cases = {
        // The workbook first, as the export offers it.
        {38, false, "Import vehicles from file", "",
         {"Microsoft Office Excel (*.xls)=*.xlsx;*.xls", "Vehicles files (*.q6v)=*.q6v", "Data files (*.q6d)=*.q6d",
          "XML format (*.xml)=*.xml", "All files (*.*)=*.*"}},
        {34, false, "Open file", "",
         {"Q6D files (*.q6?)=*.q6?", "XML format (*.xml)=*.xml", "TXT format (*.txt)=*.txt", "All files (*.*)=*.*"}},
        // A key written with its dot names the type all the same.
        {35, true, "Save file", ".q6d",
         {"Data files (*.q6d)=*.q6d", "XML format (*.xml)=*.xml", "TXT format (*.txt)=*.txt", "All files (*.*)=*.*"}},
        // The older spreadsheet entry shows both kinds the import reads, and
        // what an export names.
        {37, true, "Export alg. settings to file", "q6a",
         {"Alg. settings files (*.q6a)=*.q6a", "XML format (*.xml)=*.xml", "Microsoft Office Excel (*.xls)=*.xls",
          "All files (*.*)=*.*"}},
    };
    for (const Case& c : cases) {
        // The size check below expects exactly this round's request.
        modal.files.clear();
        TFileDialog* dialog = nullptr;
        if (c.save) {
            SetupFileDialog(form.dlgSave, GetHintText(c.hint));
            dialog = &form.dlgSave;
        } else {
            SetupFileDialog(form.dlgOpen, GetHintText(c.hint));
            dialog = &form.dlgOpen;
        }
        // No answer is queued, so the dialog counts as cancelled. The request is recorded all the
        // same, and that record is what the test reads.
        EXPECT_FALSE(dialog->Execute(&form));
        ASSERT_EQ(modal.files.size(), 1u);
        EXPECT_EQ(modal.files[0].title, c.title) << c.hint;
        // The save dialogs take their default extension from the first key of the list, while the
        // open dialogs leave it empty.
        EXPECT_EQ(modal.files[0].defaultExt, c.defaultExt) << c.hint;
        EXPECT_EQ(FilterTexts(modal.files[0]), c.filters) << c.hint;
    }
    // The dialog still holds the last open case, hint 34, because the two save cases after it
    // worked on the other dialog.
    EXPECT_EQ(form.dlgOpen.Filter,
              QString("Q6D files (*.q6?)|*.q6?|XML format (*.xml)|*.xml|TXT format (*.txt)|*.txt|All files (*.*)|*.*"));
}

// The language's own texts name the types; a grid's export offers the
// workbook first, Save As the job's document.
TEST_F(DocumentsTest, SaveAndExportDialogsOfferTheExpectedTypesFirstInEachLanguage)
{
    // The languages are read from the program's folder before the menu is built from them. The
    // loop below needs this order, since it takes menu item i to stand for language i.
    form.langs.baseFolder = QUADROVA_PROGRAM_DIR "/lang";
    form.langs.LoadLanguages(form.langs.baseFolder);
    form.langs.OnBuildLanguageMenu();
    struct Case {
        std::string code;
        TAction* action;
        QString title;
        QStringList first;
        QString defaultExt;
    };
    const std::vector<Case> cases = {
        {"en", form.actSaveAs, "Save file", {"Data files (*.q6d)=*.q6d", "XML format (*.xml)=*.xml"}, ".q6d"},
        {"en", form.actSaveItm, "Export items to file", {"Excel workbook (*.xlsx)=*.xlsx", "Items files (*.q6i)=*.q6i"},
         "xlsx"},
        {"en", form.actSaveVeh, "Export vehicles to file",
         {"Excel workbook (*.xlsx)=*.xlsx", "Vehicles files (*.q6v)=*.q6v"}, "xlsx"},
        {"ru", form.actSaveAs, "Сохранить файл", {"Файлы данных (*.q6d)=*.q6d", "Формат XML (*.xml)=*.xml"}, ".q6d"},
        {"ru", form.actSaveItm, "Экспорт грузов в файл",
         {"Книга Excel (*.xlsx)=*.xlsx", "Файлы грузов (*.q6i)=*.q6i"}, "xlsx"},
        {"ru", form.actSaveVeh, "Экспорт транспорта в файл",
         {"Книга Excel (*.xlsx)=*.xlsx", "Файлы транспорта (*.q6v)=*.q6v"}, "xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + " " + c.title.toStdString());
        for (std::size_t i = 0; i < form.langs.size(); ++i)
            if (form.langs[i].code == c.code) form.langMenuClick(form.mitmLang->Items(static_cast<int>(i)));
        // Stops here if the folder has no such language; the texts compared below would otherwise
        // belong to another one.
        ASSERT_EQ(form.langs.GetCurrentCode(), c.code);
        modal.files.clear();
        // The action tells the handler what to save. The dialog has no answer, so it is cancelled
        // and nothing is written.
        form.actSaveExecute(c.action);
        ASSERT_EQ(modal.files.size(), 1u);
        EXPECT_EQ(modal.files[0].title, c.title);
        EXPECT_EQ(FilterTexts(modal.files[0]).mid(0, 2), c.first);
        EXPECT_EQ(modal.files[0].defaultExt, c.defaultExt);
    }
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(DocumentsTest, DialogSpecificationEdgeCases)
{
    GridTextLanguage().others["filetype"]["q6d"].name = "Daten (*.q6d)";
    GridTextLanguage().others["filetype"]["csv"].name = "Comma (*.csv)";
    // A type outside the known ones stays empty even though the language has a text for it, and
    // the key must match in case.
    EXPECT_EQ(FileTypeText("csv"), "");
    EXPECT_EQ(FileTypeText("Q6D"), "");

    TSaveDialog& save = form.dlgSave;
    save.FileName = "old.q6d";
    SetupFileDialog(save, "Keep|q6d|csv");
    EXPECT_EQ(save.Title, QString("Keep"));
    // The known q6d gives its text and pattern. The unknown csv gives neither, and the bar before
    // it remains at the end.
    EXPECT_EQ(save.Filter, QString("Daten (*.q6d)|*.q6d|"));
    EXPECT_EQ(save.DefaultExt, QString("q6d"));
    // A setup with a type list also drops the name left from the dialog's last use.
    EXPECT_TRUE(save.FileName.isEmpty());

    // No list: only the title changes.
    save.FileName = "chosen.q6d";
    // Hint 53 (35 + 2 * 9) has no type list and an empty title, so the title is cleared while the
    // filter, extension and chosen name of the setup above stay.
    SetupFileDialog(save, GetHintText(35 + 2 * 9));
    EXPECT_EQ(save.Title, QString());
    EXPECT_EQ(save.Filter, QString("Daten (*.q6d)|*.q6d|"));
    EXPECT_EQ(save.DefaultExt, QString("q6d"));
    EXPECT_EQ(save.FileName, QString("chosen.q6d"));

    // An empty first key leaves the extension to the next key.
    SetupFileDialog(save, "Empty||xml|*");
    EXPECT_EQ(save.DefaultExt, QString("xml"));
    // The empty first key leaves no trace in the filter, and the star becomes the entry for all
    // files.
    EXPECT_EQ(save.Filter, QString("XML format (*.xml)|*.xml|All files (*.*)|*.*"));

    TOpenDialog& open = form.dlgOpen;
    SetupFileDialog(open, "Open|q6a");
    // The same kind of specification gives a save dialog its extension; an open dialog gets none.
    EXPECT_EQ(open.DefaultExt, QString());
    EXPECT_EQ(open.Filter, QString("Alg. settings files (*.q6a)|*.q6a"));
}

TEST_F(DocumentsTest, LoadingByNameChoosesTheReaderAndReportsFailures)
{
    const std::string task = dir.File("task.q6d");
    ASSERT_EQ(testsupport::SmallTaskJob()->Save(task.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    const std::string sheet = dir.File("items.xls");
    // Plain text under a spreadsheet name: refusal by extension and failure inside the spreadsheet
    // reader can then be told apart by their messages.
    WriteText(sheet, "not a spreadsheet");
    const std::string upperScript = dir.File("x.PL");
    // Split at blanks, the command's last word is task.q6d with the closing quote, bracket and
    // semicolon glued on, so no such file exists.
    WriteText(upperScript, "#!/usr/bin/perl\nsystem(\"" + dir.File("bin/pack.exe") + " task.q6d\");\n");
    const std::string shortName = dir.File("a.p");
    // The first line is that of a script, but .p is not taken as a script's extension, so the file
    // goes to the document reader and fails there.
    WriteText(shortName, "#!/usr/bin/perl\n/bin/pack.exe task.q6d\n");

    struct Case {
        std::string name;
        PartKind kind;
        bool loaded;
        QString message;
        std::string fileName;
        // The file the message names, when not the one loaded.
        std::string failed;
    };
    // The rows run in order on one window, and an empty fileName means that the name must stay as
    // it was before the row. Kind 2 reads the task without naming the window; kind 0 does name it,
    // and the rows after it keep that name.
    const std::vector<Case> cases = {
        {dir.File("gone.q6d"), 0, false, "Can't open file.", "", ""},
        {sheet, 0, false, "Unsupported format of file.", "", ""},
        // Handed to the spreadsheet reader, which cannot read it, and says why.
        {sheet, 4, false, "Can't open file.\nThe file is neither a .xlsx nor a .xls workbook.", "", ""},
        {task, 2, true, "", "", ""},
        {task, 0, true, "", task, ""},
        // Tried as a script: its glued data file fails on its own.
        {upperScript, 0, true, "Can't open file.", "", dir.File("task.q6d\");")},
        {shortName, 0, false, "Bad format of file", task, ""},
    };
    for (const Case& c : cases) {
        modal.messages.clear();
        const std::string before = form.fileName;
        const std::uint8_t modified = form.modified;
        const QString caption = form.windowTitle();
        EXPECT_EQ(Load(c.name, c.kind), c.loaded) << c.name << " " << int(c.kind);
        // A load that fails must leave the changed mark and the caption as they were, which is why
        // both are noted before the call.
        if (!c.loaded) {
            EXPECT_EQ(form.modified, modified) << c.name;
            EXPECT_EQ(form.windowTitle(), caption) << c.name;
        }
        EXPECT_EQ(LastMessage(), c.message.isEmpty() ? QString()
                                                     : FileMessage(c.failed.empty() ? c.name : c.failed, c.message))
            << c.name;
        EXPECT_EQ(form.fileName, c.fileName.empty() ? before : c.fileName) << c.name;
        // The wait cursor has to be taken back on each way out of the load, the failing ones
        // included; Qt gives null when none is left.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
    }
    // The script row raised the level to 20, and the failed load after it did not reset it.
    EXPECT_EQ(form.debugLevel, 20);
}

TEST_F(DocumentsTest, SpreadsheetsFillOnlyTheItemsOrVehiclesGrid)
{
    const std::string task = dir.File("task.q6d");
    ASSERT_EQ(testsupport::SmallTaskJob()->Save(task.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    ASSERT_TRUE(Load(task, 0));
    const int rows = form.gridItm->Grid().RowCount();
    const std::string sheet = dir.File("items.xls");
    // The workbook is written from the items grid by way of the manager the window keeps for that
    // grid.
    ASSERT_EQ(form.excel.ExportExcel(sheet, form.gridMngs.at(form.gridItm)), kStreamOk);

    // Read as a whole document the workbook is refused; the same file loads below when asked for
    // as items.
    EXPECT_FALSE(Load(sheet, 0));
    EXPECT_EQ(LastMessage(), FileMessage(sheet, "Unsupported format of file."));

    form.gridMngs.at(form.gridItm)->ClearRows();
    // Makes sure that rows really went away, or the equal count after the import would prove
    // nothing.
    ASSERT_LT(form.gridItm->Grid().RowCount(), rows);
    modal.messages.clear();
    ASSERT_TRUE(Load(sheet, kPartItems));
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_EQ(form.gridItm->Grid().RowCount(), rows);
    // The import fills the grid of the open task: the document keeps its name and now counts as
    // changed.
    EXPECT_EQ(form.fileName, task);
    EXPECT_NE(form.modified, 0);
}

TEST_F(DocumentsTest, WholeDocumentOpensOnePagePerSolutionAndKeepsItsReports)
{
    const Ptr<Objective> job = testsupport::SmallTaskJob();
    // Both solutions are calculated before they are saved, since the pages are later expected to
    // open in the finished state.
    const Ptr<Solution> first = testsupport::NewSmallCalculation(job);
    first->Calculate();
    const Ptr<Solution> second = testsupport::NewSmallCalculation(job);
    second->Calculate();
    // Names of their own, so pages in the wrong order would show.
    first->task->SetName("north");
    second->task->SetName("south");
    job->AddSolution(first);
    job->AddSolution(second);
    const Ptr<Report> report(new Report);
    // Ties the report to the first solution.
    report->sol = first;
    job->AddReport(Ptr<IReport>(report));
    const std::string path = dir.File("results.q6d");
    ASSERT_EQ(job->Save(path.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The row count of the window before loading is the baseline, because a grid without items may
    // still have rows of its own.
    const int emptyRows = form.gridItm->Grid().RowCount();
    Ptr<Solution> earlier = testsupport::NewSmallCalculation(job);
    ASSERT_TRUE(form.OpenSolutionPage(earlier, "earlier"));
    // The page and the changed mark set up here must both be gone after the load. Three pages then
    // mean the task page and the document's two solutions.
    form.SetModified(2);
    ASSERT_TRUE(Load(path, 0));

    // The earlier page is gone; the pages are the document's.
    ASSERT_EQ(form.pagerMain->PageCount(), 3);
    EXPECT_EQ(form.undoRedo.Count(), 0);
    EXPECT_TRUE(form.actRun->isEnabled());
    for (int i = 1; i < 3; ++i) {
        TFrameSol* frame = form.FindFrameSol(form.pagerMain->Pages(i));
        ASSERT_NE(frame, nullptr);
        // Frames are numbered from 0 and pages from the task page, so page 1 holds FrameSol0 and
        // page 2 holds FrameSol1.
        EXPECT_EQ(frame->objectName(), QString("FrameSol%1").arg(i - 1));
        EXPECT_EQ(frame->GetState(), q6dStateFinished);
        EXPECT_EQ(form.pagerMain->Pages(i)->Caption(),
                  TGridView::ScreenText(frame->GetSolution()->task->GetName()));
    }
    EXPECT_EQ(form.pagerMain->Pages(1)->Caption(), QStringLiteral("north"));
    EXPECT_EQ(form.pagerMain->Pages(2)->Caption(), QStringLiteral("south"));
    EXPECT_EQ(form.pagerMain->ActivePageIndex(), 0);
    EXPECT_GT(form.gridItm->Grid().RowCount(), emptyRows);
    EXPECT_EQ(form.modified, 0);
    EXPECT_FALSE(form.windowTitle().contains('*'));

    const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/main-window-document.png");
    ASSERT_TRUE(form.grab().save(picture, "PNG"));
    std::cout << "loaded document picture: " << picture.toStdString() << std::endl;

    // Saved again and read back, the report is still there.
    form.CollectResultPages();
    const std::string again = dir.File("again.q6d");
    // CollectResultPages has to run before this save. The counts of two solutions and one report
    // are then taken from a fresh job read from disk, so nothing still in memory can stand in for
    // the file.
    ASSERT_EQ(form.job->Save(again.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    const Ptr<Objective> reread(new Objective);
    ASSERT_EQ(reread->Load(again.c_str(), kPartData), kStreamOk);
    int solutions = 0, reports = 0;
    for (const Ptr<KESL::IStorage>& entry : reread->GetEntries()) {
        solutions += DynamicCast<Solution>(entry) ? 1 : 0;
        reports += DynamicCast<Report>(entry) ? 1 : 0;
    }
    EXPECT_EQ(solutions, 2);
    EXPECT_EQ(reports, 1);

    // A solution without a task is captioned with the default name.
    Ptr<Solution> bare(new Solution);
    // Reset explicitly, so that there is no task to take a caption from.
    bare->task = Ptr<ITask>();
    ASSERT_TRUE(form.OpenSolutionPage(bare, ""));
    EXPECT_EQ(form.pagerMain->Pages(3)->Caption(), QString("Result"));
    Ptr<Solution> none;
    // An empty pointer is refused with false instead of opening a blank page.
    EXPECT_FALSE(form.OpenSolutionPage(none, ""));
}

// A lorry whose load stands behind its back axle, opened with the result it
// was given: the page shows the back axle over its limit and names it.
TEST_F(DocumentsTest, ALorryLoadedBehindItsBackAxleShowsTheBackAxleOverloaded)
{
    form.resize(1000, 700);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(Load(QUADROVA_ENGINE_TEST_DATA "/lorry_drums.q6d", 0));
    ASSERT_EQ(form.pagerMain->PageCount(), 2);
    TFrameSol* frame = form.FindFrameSol(form.pagerMain->Pages(1));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetState(), q6dStateFinished);
    ASSERT_EQ(frame->GetSolution()->GetElements().size(), 1u);
    const PackResultElement& e = *frame->GetSolution()->GetElements().front();
    // The document's own result, its loads by the balance of moments; the
    // job keeps it, unchanged.
    EXPECT_EQ(form.job->GetEntries().size(), 1u);
    EXPECT_EQ(form.modified, 0);

    const TGrid& grid = frame->gridSolResume->Grid();
    // Row 3 shows the single pack result, with the front axle load in column 7 and the back axle
    // load in column 8.
    const int row = 3;
    EXPECT_GT(e.GetAxleLoad2(), 13000.0);
    // The cell must show the load as the engine formats it, with three decimals, in the way the
    // limit reads 13000.000 in the comment.
    EXPECT_EQ(grid.Text(8, row), KESL::FormatC(32, "%.3f", e.GetAxleLoad2()));
    EXPECT_EQ(grid.CellColour(8, row), 0x9999FFu);
    ASSERT_TRUE(grid.HasComment(8, row));
    EXPECT_EQ(grid.Comment(8, row), "Back axle over its limit of 13000.000");
    // The lifted front axle is within its limit.
    EXPECT_EQ(grid.Text(7, row), KESL::FormatC(32, "%.3f", e.GetAxleLoad1()));
    EXPECT_LT(e.GetAxleLoad1(), 4000.0);
    // The axle within its limit has another colour than the overloaded one and no comment, so a
    // mark put on the whole row would fail.
    EXPECT_EQ(grid.CellColour(7, row), 0x99FF99u);
    EXPECT_FALSE(grid.HasComment(7, row));

    form.pagerMain->SetActivePageIndex(1);
    frame->pagerSol->SetActivePageIndex(frame->pageSolResume->PageIndex());
    // Lets the page change lay itself out and paint before the picture is taken.
    QApplication::processEvents();
    const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/solution-axle-over.png");
    ASSERT_TRUE(frame->grab().save(picture, "PNG"));
    std::cout << "back axle over its limit: " << picture.toStdString() << std::endl;
}

TEST_F(DocumentsTest, ImportingAPartCountsAsAChange)
{
    const std::string task = dir.File("task.q6d");
    ASSERT_EQ(testsupport::SmallTaskJob()->Save(task.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    ASSERT_TRUE(Load(task, 0));
    // The baseline: a whole document starts unchanged, so the mark seen after the import comes
    // from the import alone.
    EXPECT_EQ(form.modified, 0);
    EXPECT_FALSE(form.windowTitle().contains('*'));

    ASSERT_TRUE(Load(task, 2));
    EXPECT_TRUE(form.windowTitle().contains('*'));
    EXPECT_NE(form.modified, 0);

    // With a mark already set, a second import must not clear it as a whole load does.
    form.SetModified(3);
    ASSERT_TRUE(Load(task, 4));
    EXPECT_NE(form.modified, 0);
}

TEST_F(DocumentsTest, ScriptsOpenTheDataFilesTheyHandToTheTool)
{
    const std::string task = dir.File("task.q6d");
    ASSERT_EQ(testsupport::SmallTaskJob()->Save(task.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    const std::string items = dir.File("items.q6i");
    ASSERT_EQ(testsupport::SmallTaskJob()->Save(items.c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);

    struct Case {
        std::string text;
        bool script;
        QStringList messages;
        std::string fileName;
    };
    // A script needs the exact first line, without a blank after "#!", and a tool named with its
    // path; a bare pack.exe is refused. In the first row gone.q6d does not exist, so the empty
    // message list also shows that the name after the quoted word is not opened. Data files are
    // looked for beside the script.
    const std::vector<Case> cases = {
        // The items file is a part: taken in as an import, the task keeps
        // the name of the whole document.
        {"#!/usr/bin/perl -w\n/usr/bin/pack.exe -a task.q6d items.q6i \"out\" gone.q6d\n", true, {}, task},
        {"#! /usr/bin/perl\n/usr/bin/pack.exe task.q6d\n", false, {"Bad format of file"}, ""},
        {"#!/usr/bin/perl\npack.exe task.q6d\n", false, {"Bad format of file"}, ""},
        {"#!/usr/bin/perl\nsystem(\"/bin/pack.exe task.q6d\");\n", true, {"Can't open file."}, ""},
    };
    int n = 0;
    // Taken by copy because the expected messages are completed with this round's file name.
    for (Case c : cases) {
        const std::string script = dir.File("run" + std::to_string(n++) + ".pl");
        // What fails is the script read as a document, or its glued data file.
        const std::string failed = c.script ? dir.File("task.q6d\");") : script;
        for (QString& message : c.messages) message = FileMessage(failed, message);
        WriteText(script, c.text);
        modal.messages.clear();
        // Name and level are reset each round, so what is read afterwards was set by this script
        // and not by the one before.
        form.fileName.clear();
        form.debugLevel = 0;
        EXPECT_EQ(form.LoadScript(script.c_str()), c.script) << c.text;
        if (!c.script) {
            // LoadScript turns the file down without a message of its own; the one expected
            // message comes from this second try as a document.
            EXPECT_FALSE(Load(script, 0)) << c.text;
        }
        QStringList messages;
        for (const TMessageRequest& m : modal.messages) messages << m.text;
        EXPECT_EQ(messages, c.messages) << c.text;
        EXPECT_EQ(form.fileName, c.fileName) << c.text;
        EXPECT_EQ(form.debugLevel, c.script ? 20 : 0) << c.text;
    }
}

TEST_F(DocumentsTest, ContainersOpenWithTheConfiguredKeyOnly)
{
    const std::string plain = dir.File("plain.q6d");
    ASSERT_EQ(testsupport::SmallTaskJob()->Save(plain.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    // Read as bytes, since the size and content go into the container exactly as they are on disk.
    std::ifstream in(plain, std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key(CipherContainerDecoder::kKeySize, 'k');
    const std::string container = dir.File("sealed.q6d");
    // Selector 7 is written into the container and has to match the number at the start of the
    // line in the key file below. The temporary stream closes with the statement, so the file is
    // complete before it is loaded.
    std::ofstream(container, std::ios::binary) << testsupport::ContainerFile(
        7, static_cast<std::uint32_t>(xml.size()),
        testsupport::ContainerPayload(key, "\x01\x23\x45\x67\x89\xAB\xCD\xEF", xml));

    // Without a key: refused, the job as it was.
    const std::size_t vehicles = form.job->GetVehicles()->size();
    EXPECT_FALSE(Load(container, 0));
    EXPECT_EQ(LastMessage(), FileMessage(container, "Bad format of file"));
    // The refused load must not have emptied the job first.
    EXPECT_EQ(form.job->GetVehicles()->size(), vehicles);

    const QString keys = QString::fromStdString(dir.File("container-keys"));
    WriteText(keys.toStdString(), "# selector key\n7 " + QByteArray::fromStdString(key).toHex().toStdString() + "\n");
    QFile::setPermissions(keys, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // A key file that its group can read gives no decoder at all; the same file is accepted once
    // only its owner has rights on it.
    EXPECT_FALSE(ContainerKeys(keys)) << "readable by others";
    QFile::setPermissions(keys, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const Ptr<ContainerDecoder> decoder = ContainerKeys(keys);
    ASSERT_TRUE(decoder);
    // The job decodes while it loads, so the decoder has to be set before the same container is
    // tried again.
    form.job->SetContainerDecoder(decoder);
    modal.messages.clear();
    EXPECT_TRUE(Load(container, 0));
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_GT(form.job->GetVehicles()->size(), 0u);
}

}  // namespace
