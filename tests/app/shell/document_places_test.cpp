// Where the window's documents come from and go to, as a planner expects:
// a shipped example opens as a new task and is never written over, the
// save question saves a named document in place, Recent Files holds the
// documents used last, an import refreshes its own grid only, a workbook
// is read off the window thread and can be cancelled, and a new task is
// made now. Every step goes through the real window, its actions, the grid
// driver and the modal seam; the files on disk are the judge.
#include "app/shell/main_form.h"
#include "support/event_wait.h"

#include "app/alerts/alert_form.h"
#include "app/calc/q6d_thread.h"
#include "app/grids/gmng_items.h"
#include "app/grids/gmng_vehicles.h"
#include "app/help/examp_form.h"
#include "app/platform/application.h"
#include "app/platform/busy_wait.h"
#include "app/platform/folders.h"
#include "app/platform/grid/grid_driver.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/solution/sol_frame.h"
#include "job/solution.h"
#include "job/task.h"
#include "model/item_impl.h"
#include "support/scratch_dir.h"
#include "support/scripted_main_window.h"
#include "support/scripted_modal.h"
#include "support/small_solution.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>

namespace {

using namespace KESL::Q6D;
namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Every file and folder below root loses (or gets back) its write bits.
void SetWritable(const fs::path& root, bool writable)
{
    const auto set = [writable](const fs::path& p) {
        fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        writable ? fs::perm_options::add : fs::perm_options::remove);
    };
    if (!writable) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) set(entry.path());
        set(root);
        return;
    }
    set(root);
    for (const auto& entry : fs::recursive_directory_iterator(root)) set(entry.path());
}

class DocumentPlacesTest : public ::testing::Test, protected testsupport::ScriptedMainWindow {
protected:
    DocumentPlacesTest()
    {
        // The start's own run (default parts, command line) stays out.
        form.timerInit->SetEnabled(false);
    }
    TGrid& Itm() { return form.gridItm->Grid(); }
    TGrid& Veh() { return form.gridVeh->Grid(); }
    void ChooseFile(const std::string& path) { modal.fileAnswers.push_back(QString::fromStdString(path)); }
    std::string SavedTask(const std::string& name, KESL::ULong quantity)
    {
        const Ptr<Objective> job = testsupport::SmallTaskJob();
        job->GetItems()->front()->SetQuantity(quantity);
        const std::string path = dir.File(name);
        EXPECT_EQ(job->Save(path.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
        return path;
    }
    static KESL::ULong FirstQuantity(const std::string& path)
    {
        const Ptr<Objective> job(new Objective);
        EXPECT_EQ(job->Load(path.c_str(), kPartData), kStreamOk) << path;
        return job->GetItems() && !job->GetItems()->empty() ? job->GetItems()->front()->GetQuantity() : 0;
    }
    int FirstItemRow() { return Itm().FixedRows(); }
    QStringList Messages() const
    {
        QStringList texts;
        for (const TMessageRequest& m : modal.messages) texts << m.text;
        return texts;
    }

    testsupport::ScratchDir dir{"document-places"};
};

// The shipped examples of a program folder of its own, writable or not.
TEST_F(DocumentPlacesTest, AnOpenedExampleIsSavedUnderANewNameAndNeverWrittenOver)
{
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only program folder" : "writable program folder");
        const fs::path program = dir.File(readOnly ? "program-ro" : "program");
        fs::create_directories(program / "examp");
        fs::copy(QUADROVA_PROGRAM_DIR "/examp/en", program / "examp" / "en", fs::copy_options::recursive);
        const std::string example = (program / "examp" / "en" / "boxes.q6d").string();
        const std::string shipped = ReadBytes(example);
        if (readOnly) SetWritable(program, false);
        struct Restore {
            fs::path root;
            bool on;
            ~Restore()
            {
                if (on) SetWritable(root, true);
            }
        } restore{program, readOnly};

        TExampForm examples(form.langs, program.string(), &form);
        examples.OnOpenExample = [this](const std::string& file) { form.OpenExample(file); };
        ASSERT_TRUE(examples.isLoaded);
        ASSERT_TRUE(examples.htmlExampHotSpotClick(QString::fromStdString("q6d:" + examples.folder + "boxes.q6d")));
        EXPECT_EQ(form.fileName, "") << "an example is a new task";
        ASSERT_EQ(FirstQuantity(example), 60u);
        TGridDriver(Itm()).Edit(icQuantity, FirstItemRow(), "61");

        const std::string copy = dir.File(readOnly ? "mine-ro.q6d" : "mine.q6d");
        ChooseFile(copy);
        modal.files.clear();
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);

        ASSERT_EQ(modal.files.size(), 1u) << "Ctrl+S asks where an example goes";
        EXPECT_EQ(modal.files[0].kind, TFileRequest::Kind::Save);
        EXPECT_EQ(modal.files[0].directory, UserDocumentsFolder());
        EXPECT_EQ(modal.files[0].fileName, UserDocumentsFolder() + "/boxes.q6d");
        EXPECT_EQ(ReadBytes(example), shipped) << "the shipped example is as it was shipped";
        EXPECT_EQ(FirstQuantity(copy), 61u);
        EXPECT_EQ(form.fileName, copy);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
    }
}

// Opened from Recent Files, edited, then another file opened: Yes saves
// the task where it came from, as Ctrl+S does.
TEST_F(DocumentPlacesTest, YesToTheSaveQuestionSavesANamedTaskInPlace)
{
    const std::string first = SavedTask("first.q6d", 5);
    const std::string second = SavedTask("second.q6d", 9);
    form.UpdateRecentFiles(first.c_str());
    form.RecentFileClick(form.mnRecentFiles->Items(0));
    ASSERT_EQ(form.fileName, first);
    TGridDriver(Itm()).Edit(icQuantity, FirstItemRow(), "7");
    ASSERT_NE(form.modified, 0);

    modal.formAnswers.push_back(kAnswerYes);
    ChooseFile(second);
    ASSERT_TRUE(form.actOpen->Execute());
    ASSERT_EQ(modal.forms.size(), 1u) << "the save question";
    ASSERT_EQ(modal.files.size(), 1u) << "only Open's own dialog";
    EXPECT_EQ(modal.files[0].kind, TFileRequest::Kind::Open);
    EXPECT_EQ(FirstQuantity(first), 7u);
    EXPECT_EQ(form.fileName, second);
    EXPECT_EQ(form.job->GetItems()->front()->GetQuantity(), 9u);
    EXPECT_EQ(form.recentFiles, (std::list<std::string>{second, first}));
}

// Imports and exports stay out; documents come first as they are used.
TEST_F(DocumentPlacesTest, RecentFilesHoldTheDocumentsInTheOrderOfTheirLastUse)
{
    const std::string first = SavedTask("first.q6d", 5);
    const std::string second = SavedTask("second.q6d", 9);
    const std::string workbook = dir.File("items.xlsx");
    const std::string items = dir.File("items.q6i");
    ASSERT_EQ(testsupport::SmallTaskJob()->Save(items.c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);

    ChooseFile(first);
    form.actOpen->Execute();
    ChooseFile(second);
    form.actOpen->Execute();
    ChooseFile(workbook);
    form.actSaveItm->Execute();
    ASSERT_TRUE(fs::exists(workbook));
    ChooseFile(workbook);
    form.actOpenItm->Execute();
    ChooseFile(items);
    form.actOpenItm->Execute();
    // A part file opened as a document is an import as well.
    ChooseFile(items);
    form.actOpen->Execute();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
    EXPECT_EQ(form.recentFiles, (std::list<std::string>{second, first}));

    // Opened again from the menu, the first comes to the top; saved, the
    // second does.
    form.RecentFileClick(form.mnRecentFiles->Items(1));
    EXPECT_EQ(form.recentFiles, (std::list<std::string>{first, second}));
    form.fileName = second;
    form.SetModified(3);
    form.actSaveExecute(form.actSave);
    EXPECT_EQ(form.recentFiles, (std::list<std::string>{second, first}));
    QStringList menu;
    for (int i = 0; i < form.mnRecentFiles->Count(); ++i) menu << form.mnRecentFiles->Items(i)->Hint();
    EXPECT_EQ(menu, QStringList({QString::fromStdString(second), QString::fromStdString(first)}));
}

// A value typed into the vehicles grid that the grid refuses stays on
// screen through an import of the items, from a workbook or a document.
TEST_F(DocumentPlacesTest, AnImportReloadsOnlyItsOwnGrid)
{
    form.job->GetItems()->Clear();
    form.job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl("crate", 500, 400, 300, 2, 0x445566, 1.5)));
    form.job->GetVehicles()->Clear();
    form.job->GetVehicles()->push_back(form.job->NewVehicle(kKindContainer, "van", Ptr<IVehicle>()));
    form.LoadGridsFromTask();
    const std::string workbook = dir.File("items.xlsx");
    ChooseFile(workbook);
    form.actSaveItm->Execute();
    const std::string items = dir.File("items.q6i");
    ASSERT_EQ(form.job->Save(items.c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);
    // Settings whose face presses are the other way round: the items grid's
    // header box shows them, its rows stay.
    const bool press = form.job->GetAlg()->GetParam(kParamItemPress, nullptr);
    form.job->GetAlg()->SetParam(kParamItemPress, !press, 0);
    const std::string settings = dir.File("settings.q6a");
    ASSERT_EQ(form.job->Save(settings.c_str(), kPartAlg, Ptr<Solution>(), 1), kStreamOk);
    form.job->GetAlg()->SetParam(kParamItemPress, press, 0);
    form.LoadGridsFromTask();
    ASSERT_EQ(Itm().CheckBoxState(icLPress, 1), press);

    const int vehicleRow = Veh().FixedRows();
    ASSERT_GT(Veh().RowCount(), vehicleRow + 1) << "a vehicle to type into";
    struct Case {
        std::string file;
        TAction* action;
    };
    for (const Case& c : {Case{workbook, form.actOpenItm}, Case{items, form.actOpenItm}, Case{settings, form.actOpenAlg}}) {
        SCOPED_TRACE(c.file);
        TGridDriver(Veh()).Edit(vcLength, vehicleRow, "-5");
        const int realRow = Veh().RealRowIndex(vehicleRow);
        const auto* object = dynamic_cast<const GrdObject*>(Veh().Object(0, realRow));
        ASSERT_TRUE(object && (object->incorrect & (1u << vcLength))) << "the typed value is alarmed";
        TGridDriver(Itm()).Edit(icQuantity, FirstItemRow(), "-1");
        ChooseFile(c.file);
        c.action->Execute();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
        EXPECT_EQ(Veh().Text(vcLength, realRow), "-5");
        const int itemRow = Itm().RealRowIndex(FirstItemRow());
        EXPECT_EQ(Itm().Text(icName, itemRow), "crate");
        // The items' own import shows the file's count; the settings leave
        // the typed one.
        EXPECT_EQ(Itm().Text(icQuantity, itemRow), c.action == form.actOpenAlg ? "-1" : "2");
        TGridDriver(Veh()).Edit(vcLength, vehicleRow, "6000");
        TGridDriver(Itm()).Edit(icQuantity, FirstItemRow(), "2");
    }
    EXPECT_EQ(Itm().CheckBoxState(icLPress, 1), !press);
}

// The reader stands in for the real one and answers only once the test
// lets it: meanwhile the window goes on, Cancel ends the read and the child
// is gone.
TEST_F(DocumentPlacesTest, AWorkbookIsReadAsideAndCancelLeavesTheTaskAsItWas)
{
    const std::string pidFile = dir.File("reader.pid");
    const std::string answer = dir.File("answer");
    const std::string waitedOut = dir.File("waited-out");
    const std::string standIn = dir.File("slow-reader");
    WriteBytes(standIn, "#!/bin/sh\necho $$ > '" + pidFile + "'\nn=0\nwhile [ ! -e '" + answer +
                            "' ] && [ $n -lt 12000 ]; do sleep 0.05; n=$((n+1)); done\n[ -e '" + answer +
                            "' ] || : > '" + waitedOut + "'\nexec '" + QUADROVA_PROGRAM_DIR +
                            "/quadrova-xls-read' \"$@\"\n");
    ASSERT_EQ(chmod(standIn.c_str(), 0700), 0);
    form.workbookLimits.xlsReader = standIn;
    form.StoreGridsToTask();
    const std::size_t items = form.job->GetItems()->size();
    const std::string itemsBefore = form.job->GetItems()->empty() ? "" : form.job->GetItems()->front()->GetName();

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Cancel is clicked once the window's own timer has run five times
    // during the read and the reading window shows.
    int ticks = 0;
    bool busyCursor = false;
    bool formShown = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        // The reader has begun: it wrote its number.
        const std::string pid = ReadBytes(pidFile);
        if (formShown || ticks < 5 || pid.empty() || pid.back() != '\n') return;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* busy = dynamic_cast<TBusyForm*>(widget);
            if (!busy || !busy->isVisible()) continue;
            formShown = true;
            busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
            const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/workbook-reading.png");
            if (busy->grab().save(picture, "PNG")) std::cout << "workbook reading picture: " << picture.toStdString() << std::endl;
            QTest::mouseClick(busy->btnCancel, Qt::LeftButton);
        }
    });
    tick.start(100);
    ChooseFile(QUADROVA_GRIDS_TEST_DATA "/items.xls");
    form.actOpenItm->Execute();
    tick.stop();

    EXPECT_TRUE(formShown);
    EXPECT_TRUE(busyCursor);
    EXPECT_GE(ticks, 5) << "the window's timers ran during the read";
    EXPECT_FALSE(fs::exists(waitedOut)) << "Cancel did not wait for the reader";
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
    const pid_t child = static_cast<pid_t>(std::stol(ReadBytes(pidFile)));
    errno = 0;
    EXPECT_EQ(kill(child, 0), -1) << "the child was reaped";
    EXPECT_EQ(errno, ESRCH);
    form.StoreGridsToTask();
    ASSERT_EQ(form.job->GetItems()->size(), items);
    if (items) {
        EXPECT_EQ(form.job->GetItems()->front()->GetName(), itemsBefore);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Not cancelled, the same reader's workbook fills the grid.
    WriteBytes(answer, "");
    ChooseFile(QUADROVA_GRIDS_TEST_DATA "/items.xls");
    form.actOpenItm->Execute();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
    form.StoreGridsToTask();
    EXPECT_NE(form.job->GetItems()->size(), items);
}

// File > New after an example: the task is made now, and so says its
// result.
TEST_F(DocumentPlacesTest, ANewTaskIsMadeNow)
{
    form.OpenExample(QUADROVA_PROGRAM_DIR "/examp/en/boxes.q6d");
    // A task made long ago.
    form.job->GetTask()->SetCreateTime(1);
    form.exeDir = QUADROVA_PROGRAM_DIR;
    form.LoadDefaultParts();
    form.actNewTask->Execute();
    form.job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl("crate", 500, 400, 300, 2, 0x445566, 1.5)));
    form.LoadGridsFromTask();
    ASSERT_TRUE(form.actRun->Execute());
    TFrameSol* frame = form.FindFrameSol(form.pagerMain->ActivePage());
    ASSERT_TRUE(frame);
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame->GetState() == q6dStateFinished; }, testsupport::kWorkBoundMs));
    ASSERT_TRUE(frame->GetSolution() && frame->GetSolution()->task);
    const long long made = frame->GetSolution()->task->GetCreateTime();
    EXPECT_LE(std::llabs(made - static_cast<long long>(std::time(nullptr))), 60);
    ASSERT_TRUE(ProcessEventsUntil([] { return TQ6DThread::Running() == 0; }, testsupport::kWorkBoundMs));
}

}  // namespace
