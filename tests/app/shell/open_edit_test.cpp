// What the planner typed into a cell and left open (no Enter) is what runs,
// saves, exports and prints: the in-place editor is opened by the real grid
// view, the keys go to the editor, and each action then reads the grids.
// Also the first Save in a fresh account, whose documents folder is missing.
#include "app/shell/main_form.h"
#include "support/event_wait.h"

#include "app/alerts/alert_form.h"
#include "app/calc/q6d_thread.h"
#include "app/grids/gmng_items.h"
#include "app/grids/grid_objects.h"
#include "app/lang/lang.h"
#include "app/platform/application.h"
#include "app/platform/folders.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/menu.h"
#include "app/platform/registry.h"
#include "app/platform/sheet/workbook_read.h"
#include "app/platform/timer.h"
#include "app/platform/tool_bar.h"
#include "app/report_pages/rep_frame.h"
#include "app/solution/sol_frame.h"
#include "job/solution.h"
#include "job/task.h"
#include "result/pack_result_element.h"
#include "summary_report.h"
#include "support/clean_settings.h"
#include "support/pdf_tools.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using testsupport::CleanSettings;

using namespace KESL::Q6D;
namespace fs = std::filesystem;

// The example the tests open as their starting document. QUADROVA_PROGRAM_DIR comes from the
// build, and the string literals join at compile time.
constexpr const char* kExample = QUADROVA_PROGRAM_DIR "/examp/en/boxes.q6d";
// The item the tests edit. The example gives it a quantity of 60, so typing 61 makes a value that
// can only have come from the open editor.
constexpr const char* kCarton = "large carton";

// Keeps handling Qt events while it polls, so timers and queued calls of the form still run. Gives
// false if the condition doesn't hold within the work bound.
bool WaitUntil(const std::function<bool()>& done) { return ProcessEventsUntil(done, testsupport::kWorkBoundMs); }

// Records the window's modified state when a file name is asked for.
class FileModal : public ScriptedModal {
public:
    // Called before a name is returned, so it sees the form as it stands before anything is
    // written.
    std::function<void(const TFileRequest&)> onFile;
    // Takes the name the dialog offers, as Enter in it does.
    bool takeOffered = false;
    std::optional<QString> File(QWidget* parent, const TFileRequest& request) override
    {
        if (onFile) onFile(request);
        // The base class isn't reached on this path, so the request is recorded here; FreshAccount
        // reads it from files afterwards.
        if (takeOffered) {
            files.push_back(request);
            return request.fileName;
        }
        return ScriptedModal::File(parent, request);
    }
};

// Gives the quantity of the first item with this name. A missing task, a missing item list and an
// unknown name all give 0, which can't pass for the expected 61.
KESL::ULong QuantityOf(const Ptr<ITask>& task, const std::string& name)
{
    if (!task || !task->GetItems()) return 0;
    for (const Ptr<IItem>& item : *task->GetItems())
        if (item->GetName() == name) return item->GetQuantity();
    return 0;
}

// Adds up the count of the named item over all elements of the solution, for example 40 in one
// element and 21 in another give 61. Null elements and null items are skipped.
KESL::ULong PackedOf(const Solution& solution, const std::string& name)
{
    KESL::ULong packed = 0;
    for (const Ptr<PackResultElement>& element : solution.GetElements()) {
        if (!element) continue;
        for (const auto& [item, count] : CountItems(*element))
            if (item && item->GetName() == name) packed += count;
    }
    return packed;
}

class OpenEditTest : public ::testing::Test {
protected:
    OpenEditTest()
    {
        // Switched off before the first event loop runs, so that the timer can't fire in the
        // middle of a test.
        form.timerInit->SetEnabled(false);
        form.langs.baseFolder = QUADROVA_PROGRAM_DIR "/lang";
        form.langs.LoadLanguages(form.langs.baseFolder);
        form.BuildReportTemplateMenu();
        form.show();
        form.activateWindow();
        // QApplication::focusWidget() and the shortcuts depend on the window being active. A fatal
        // ASSERT can't be used in a constructor, so a failure here is reported and the set-up goes
        // on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        OpenExample();
    }
    ~OpenEditTest() override
    {
        // Runs before the members are destroyed, so the pages close and the threads stop while the
        // form still exists.
        form.CloseResultPages();
        TQ6DThread::StopAll();
    }

    // The example with its result page, settled so that Run is offered.
    void OpenExample()
    {
        form.OpenExample(kExample);
        EXPECT_TRUE(WaitUntil([&] {
            // The action's enabled state is refreshed on every poll; the wait ends once Run is
            // offered.
            form.actRun->Update();
            return form.actRun->isEnabled();
        }));
        // Page 0 holds the grids. The cell must be on the visible page for the mouse clicks in
        // TypeQuantity to reach it.
        form.pagerMain->SetActivePageIndex(0);
    }
    TGrid& Itm() { return form.gridItm->Grid(); }
    int CartonRow()
    {
        // Starts below the heading rows. Gives -1 if the carton isn't there, which TypeQuantity
        // turns into a null editor.
        for (int row = Itm().FixedRows(); row < Itm().AllRowCount(); ++row)
            if (Itm().Text(icName, row) == kCarton) return row;
        return -1;
    }
    // Opens the quantity cell's editor through the view and types the text
    // over what it shows; no Enter. The editor that holds it.
    QLineEdit* TypeQuantity(const QString& typed)
    {
        TGridView& view = *form.gridItm;
        const int row = CartonRow();
        if (row < 0) return nullptr;
        const QModelIndex index = view.model()->index(row, icQuantity);
        // Scrolling comes first because visualRect is in viewport coordinates: for a cell out of
        // sight the centre would lie outside the viewport and the clicks would miss it.
        view.scrollTo(index);
        const QPoint centre = view.visualRect(index).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre);
        // The editor is found as the widget with the focus. A line edit elsewhere could have it
        // too, so the view's driver must also report an edit in progress.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor || !view.Driver().Editing()) return nullptr;
        // Relies on the first key replacing the old text; if the keys were added to it, the cell
        // wouldn't read 61 later.
        QTest::keyClicks(editor, typed);
        return editor;
    }
    bool Editing() { return form.gridItm->Driver().Editing(); }
    // The page of the calculation just started, active.
    TFrameSol* RunningFrame() { return form.pagerMain->ActivePageIndex() > 0 ? form.FindFrameSol(nullptr) : nullptr; }
    // Finds the button through its default action, so that a test can click it with the mouse as a
    // user does instead of triggering the action. Null if the tool bar has no such button.
    QToolButton* ToolButton(TAction* action)
    {
        for (QToolButton* button : form.tbarMain->findChildren<QToolButton*>())
            if (button->defaultAction() == action) return button;
        return nullptr;
    }

    // Order matters here: the settings are cleaned before the form is built, the form exists
    // before alerts takes references into it, and destruction goes the other way round.
    CleanSettings clean;
    FileModal modal;
    TMainForm form;
    TAlertForm alerts{form.langs, &form.ilistMain};
    testsupport::ScratchDir dir{"open-edit"};
};

// Each case opens the example afresh, types 61 over 60 without Enter, performs one action and
// checks what that action produced. The grid must read 60 just before the action and 61 just after
// it, so the action itself must have taken the edit.
TEST_F(OpenEditTest, AnOpenEditIsWhatEveryActionReads)
{
    struct Case {
        const char* name;
        std::function<void(QLineEdit* editor)> act;
        std::function<void()> check;
    };
    const std::string saved = dir.File("typed.q6d");
    const std::string workbook = dir.File("typed.xlsx");
    const QString pdf = QString::fromStdString(dir.File("typed.pdf"));
    // Empty means that no file name was asked for, which differs from a dialog that found the
    // document unmodified (0).
    std::optional<std::uint8_t> modifiedAtDialog;
    // The flag has to be sampled while the dialog is asking, because a successful save sets it
    // back to 0.
    modal.onFile = [&](const TFileRequest&) { modifiedAtDialog = form.modified; };

    const Case cases[] = {
        {"F5",
         [](QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_F5); },
         [&] {
             TFrameSol* frame = RunningFrame();
             ASSERT_TRUE(frame) << "a calculation started";
             // The value is followed through three stages: the job's task at the start, the task
             // held by the solution, and the cartons actually packed. A failure shows where 61 got
             // lost.
             EXPECT_EQ(QuantityOf(form.job->GetTask(), kCarton), 61u) << "the job's item when it starts";
             ASSERT_TRUE(WaitUntil([&] { return frame->GetState() == q6dStateFinished; }));
             ASSERT_TRUE(frame->GetSolution());
             EXPECT_EQ(QuantityOf(frame->GetSolution()->task, kCarton), 61u) << "the calculation's task";
             EXPECT_EQ(PackedOf(*frame->GetSolution(), kCarton), 61u);
         }},
        {"Ctrl+S",
         [&](QLineEdit* editor) {
             // The answer is queued before the key, as the name is asked for while the key is
             // being handled.
             modal.fileAnswers.push_back(QString::fromStdString(saved));
             QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
         },
         [&] {
             ASSERT_TRUE(modifiedAtDialog.has_value()) << "Ctrl+S asked for a name";
             EXPECT_NE(*modifiedAtDialog, 0) << "the document counted as changed before the save";
             // Loaded into a separate job, so the 61 comes from the file on disk and not from the
             // form's memory.
             const Ptr<Objective> job(new Objective);
             ASSERT_EQ(job->Load(saved.c_str(), kPartData), kStreamOk);
             EXPECT_EQ(QuantityOf(job->GetTask(), kCarton), 61u);
             EXPECT_EQ(form.modified, 0);
             EXPECT_FALSE(form.windowTitle().endsWith('*'));
         }},
        {"Export > Items to .xlsx",
         [&](QLineEdit*) {
             modal.fileAnswers.push_back(QString::fromStdString(workbook));
             // trigger() sends no key or mouse event, so the edit can end only through what the
             // action does.
             form.actSaveItm->trigger();
         },
         [&] {
             const TWorkbookCells book = ReadWorkbook(workbook);
             ASSERT_TRUE(book.Ok());
             bool found = false;
             for (const TSheetCells& sheet : book.sheets) {
                 for (const auto& [at, text] : sheet.cells) {
                     if (text != kCarton) continue;
                     // Cells are keyed by a pair whose second part is the column; the quantity
                     // stands one column to the right of the name.
                     const auto right = sheet.cells.find({at.first, at.second + 1});
                     // Without this flag a workbook that lacks the carton would pass, as the loop
                     // would check nothing.
                     found = true;
                     ASSERT_NE(right, sheet.cells.end());
                     EXPECT_EQ(right->second, "61");
                 }
             }
             EXPECT_TRUE(found) << "the carton's row";
         }},
        {"Run from the tool bar, then Build report (Summary and rest) and Print",
         [&](QLineEdit*) {
             QToolButton* run = ToolButton(form.actRun);
             ASSERT_TRUE(run);
             QTest::mouseClick(run, Qt::LeftButton);
         },
         [&] {
             TFrameSol* frame = RunningFrame();
             ASSERT_TRUE(frame);
             ASSERT_TRUE(WaitUntil([&] { return frame->GetState() == q6dStateFinished; }));
             // The summary lists each vehicle's items with their quantities.
             TFrameRep* report = BuildSummaryReport(form);
             ASSERT_TRUE(report);
             ASSERT_TRUE(WaitUntil([&] { return report->ShowsReport(); }));
             // The scripted answer sends the print to a PDF file, whose text is then read back.
             modal.printAnswers = {ScriptedPrint{std::nullopt, pdf}};
             ASSERT_TRUE(form.actPrintReport->Execute());
             // The printed steps place the cartons: blocks of a x b x c and
             // single ones.
             const QString text = QString::fromStdString(testsupport::PdfText(pdf));
             int printed = 0;
             // Matches a block and its three counts: a block [5:4:3] stands for 5 * 4 * 3 = 60
             // cartons. With one single carton the sum is 61.
             const QRegularExpression block(QStringLiteral("items \"large carton\\[(\\d+):(\\d+):(\\d+)\\]\""));
             for (auto it = block.globalMatch(text); it.hasNext();) {
                 const QRegularExpressionMatch m = it.next();
                 printed += m.captured(1).toInt() * m.captured(2).toInt() * m.captured(3).toInt();
             }
             // The capital "Item" and the closing quote right after the name keep block lines out
             // of this count, so no carton is added twice.
             printed += static_cast<int>(text.count(QStringLiteral("Item \"large carton\"")));
             // The sum knows just the two forms above, so the text must not hold this other
             // wording.
             EXPECT_FALSE(text.contains(QStringLiteral("non-unified"))) << "every carton counted";
             EXPECT_EQ(printed, 61) << text.toStdString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's pages and threads must be gone before the example is reopened; reopening
        // puts 60 back and clears the modified flag.
        form.CloseResultPages();
        ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
        OpenExample();
        modifiedAtDialog.reset();
        ASSERT_EQ(form.modified, 0);
        QLineEdit* editor = TypeQuantity(QStringLiteral("61"));
        ASSERT_TRUE(editor) << "the view opened its editor";
        const int row = CartonRow();
        ASSERT_EQ(Itm().Text(icQuantity, row), "60") << "nothing taken before the action";
        c.act(editor);
        EXPECT_FALSE(Editing()) << "the edit ended";
        EXPECT_EQ(Itm().Text(icQuantity, row), "61");
        // An ASSERT that fails inside check leaves only that lambda, so the lines below still run
        // and the loop goes on to the next case.
        c.check();
        // The streamed text is evaluated only when the expectation fails, and then there is a
        // first message to read.
        EXPECT_TRUE(modal.messages.empty()) << modal.messages.front().text.toStdString();
        modal.messages.clear();
    }
    // The last case has no next pass that would wait for its thread.
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
}

// A window closed with an edit open asks its question with the typed value
// in the document, as the window's close button asks it: Yes saves what was
// typed.
TEST_F(OpenEditTest, AWindowClosedWithAnOpenEditAsksWithTheTypedValue)
{
    const std::string saved = dir.File("closed.q6d");
    ASSERT_EQ(form.modified, 0);
    ASSERT_TRUE(TypeQuantity(QStringLiteral("61")));
    // Both answers are queued first because close() asks its questions before it returns.
    modal.formAnswers.push_back(kAnswerYes);
    modal.fileAnswers.push_back(QString::fromStdString(saved));
    EXPECT_TRUE(form.close());
    EXPECT_EQ(modal.forms.size(), 1u) << "the save question";
    // The queued name was used up, so the file dialog did come after Yes.
    EXPECT_TRUE(modal.fileAnswers.empty()) << "Yes saved";
    const Ptr<Objective> job(new Objective);
    ASSERT_EQ(job->Load(saved.c_str(), kPartData), kStreamOk);
    EXPECT_EQ(QuantityOf(job->GetTask(), kCarton), 61u);
}

// A menu item, a page switch and a recent file take the grids as they show,
// the open edit included.
TEST_F(OpenEditTest, AMenuItemAPageSwitchAndARecentFileSeeTheTypedValue)
{
    // Saved before anything is typed and put first in the recent list, so that Items(0) of the
    // menu opens it.
    const std::string recent = dir.File("recent.q6d");
    ASSERT_EQ(form.job->Save(recent.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    form.UpdateRecentFiles(recent.c_str());
    ASSERT_GT(form.mnRecentFiles->Count(), 0);
    form.BuildLanguageMenu();
    const LangText* russian = form.langs.FindLanguage("ru");
    ASSERT_TRUE(russian);
    // The language's position in the list, taken as a pointer difference; the menu is indexed by
    // the same position.
    const int ru = static_cast<int>(russian - form.langs.data());
    struct Case {
        const char* name;
        std::function<void()> act;
        // The document counted as changed when the action asked.
        bool asks;
    };
    const Case cases[] = {
        {"Language > Russian", [&] { form.mitmLang->Items(ru)->Shown()->trigger(); }, false},
        {"the result page's tab", nullptr, false},
        {"File > Recent Files", [&] { form.mnRecentFiles->Items(0)->Shown()->trigger(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.CloseResultPages();
        ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
        OpenExample();
        // A null act marks the page switch, which needs a finished result page before the edit is
        // opened.
        const bool switches = c.act == nullptr;
        if (switches) {
            // A result page to switch to.
            ASSERT_TRUE(form.actRun->Execute());
            TFrameSol* frame = RunningFrame();
            ASSERT_TRUE(frame);
            ASSERT_TRUE(WaitUntil([&] { return frame->GetState() == q6dStateFinished; }));
            form.pagerMain->SetActivePageIndex(0);
        } else {
            ASSERT_EQ(form.modified, 0);
        }
        // Cleared so that the count below covers this case's questions only.
        modal.forms.clear();
        ASSERT_TRUE(TypeQuantity(QStringLiteral("61")));
        const int row = CartonRow();
        ASSERT_EQ(Itm().Text(icQuantity, row), "60");
        // No: the recent file opens over the typed value.
        if (c.asks) modal.formAnswers.push_back(kAnswerNo);
        if (switches) {
            form.pagerMain->SetActivePageIndex(1);
        } else {
            c.act();
        }
        EXPECT_FALSE(Editing());
        if (c.asks) {
            EXPECT_EQ(modal.forms.size(), 1u) << "the save question";
            EXPECT_EQ(form.fileName, recent);
            // The recent file has replaced the document, so the checks for the typed value no
            // longer apply.
            continue;
        }
        EXPECT_TRUE(modal.forms.empty());
        EXPECT_EQ(Itm().Text(icQuantity, row), "61");
        if (!switches) {
            EXPECT_NE(form.modified, 0);
        }
        // Copies the grids into the job's task, so that the quantity can be read there as well as
        // in the cell.
        form.StoreGridsToTask();
        EXPECT_EQ(QuantityOf(form.job->GetTask(), kCarton), 61u);
    }
}

// Typed wrong and left open: Run refuses as after Enter, and the cell keeps
// what was typed, alarmed.
TEST_F(OpenEditTest, AnOpenInvalidEditStopsRunAsAfterEnter)
{
    // Compared with the count after F5 instead of a fixed number, because opening the example may
    // already have added a page.
    const int pages = form.pagerMain->PageCount();
    QLineEdit* editor = TypeQuantity(QStringLiteral("4x0"));
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_F5);
    EXPECT_FALSE(Editing());
    ASSERT_EQ(modal.messages.size(), 1u) << "Run's message";
    EXPECT_EQ(modal.messages[0].icon, TMsgIcon::Error);
    EXPECT_EQ(form.pagerMain->PageCount(), pages) << "no calculation page";
    const int row = CartonRow();
    EXPECT_EQ(Itm().Text(icQuantity, row), "4x0");
    // The row's object is kept in column 0. Its incorrect field is a bit mask with one bit for
    // each column, so the quantity's alarm is bit icQuantity.
    const auto* object = dynamic_cast<const GrdObject*>(Itm().Object(0, row));
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->incorrect & (1u << icQuantity)) << "alarmed";
    EXPECT_TRUE(Itm().HasComment(icQuantity, row));
}

// A fresh account: no documents folder yet. Ctrl+S on an example with the
// name the dialog offers lands, in the folder made for it, or at home where
// none can be made.
TEST(FreshAccount, TheFirstSaveOfAnExampleLands)
{
    struct Case {
        const char* name;
        bool documentsIsAFile;
        const char* folder;
    };
    // An empty folder means the home directory itself, so the second case expects boxes.q6d
    // directly in it.
    for (const Case& c : {Case{"no Documents", false, "/Documents"}, Case{"Documents a file", true, ""}}) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchDir home("fresh-home");
        // A plain file of that name keeps a folder from being created there.
        if (c.documentsIsAFile) testsupport::WriteBytes(home.File("Documents"), "not a folder\n");
        const QByteArray oldHome = qgetenv("HOME");
        // Set before the form is built, so that paths looked up from then on lead into the scratch
        // home.
        qputenv("HOME", QFile::encodeName(QString::fromStdString(home.Path())));
        // Puts HOME back from a destructor, so it also happens when an ASSERT leaves the test
        // early. The form in the inner block is gone by then, and the scratch directory is removed
        // afterwards.
        struct Restore {
            QByteArray home;
            ~Restore() { qputenv("HOME", home); }
        } restore{oldHome};
        {
            CleanSettings clean;
            FileModal modal;
            modal.takeOffered = true;
            TMainForm form;
            form.timerInit->SetEnabled(false);
            TAlertForm alerts(form.langs, &form.ilistMain);
            form.show();
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            form.OpenExample(kExample);
            QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
            ASSERT_EQ(modal.files.size(), 1u);
            const std::string expected = home.Path() + c.folder + "/boxes.q6d";
            // Checks the folder the dialog offered; the next line checks that the file really
            // landed there.
            EXPECT_EQ(modal.files[0].directory.toStdString(), home.Path() + c.folder);
            EXPECT_TRUE(fs::is_regular_file(expected)) << expected;
            EXPECT_TRUE(modal.messages.empty()) << modal.messages.front().text.toStdString();
            // Fatal, because front() on an empty list would be undefined.
            ASSERT_FALSE(form.recentFiles.empty());
            EXPECT_EQ(form.recentFiles.front(), expected);
            EXPECT_EQ(form.fileName, expected);
        }
    }
}

}  // namespace
