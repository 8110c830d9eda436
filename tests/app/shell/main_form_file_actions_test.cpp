// The File commands of the main window with their dialogs answered through
// the modal seam and the alerts through the real alert window: New, Open,
// Save and Save As, the imports and exports of parts, Exit and closing, and
// the question before an edited document is replaced or closed.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/alerts/alert_texts.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_label.h"
#include "app/platform/html_tree.h"
#include "app/platform/registry.h"
#include "app/platform/sheet/workbook_read.h"
#include "app/platform/timer.h"
#include "app/shell/grid_mng_maker.h"
#include "app/solution/sol_frame.h"
#include "job/solution.h"
#include "model/item_impl.h"
#include "support/scratch_dir.h"
#include "support/scripted_main_window.h"
#include "support/scripted_modal.h"
#include "support/small_solution.h"

#include <QCheckBox>
#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <set>
#include <sys/stat.h>

namespace {

using namespace KESL::Q6D;
using testsupport::ClearSettings;
using testsupport::CleanSettings;

// Compared with the stored text character by character, so the blank at the end counts, as does
// the one at the start of the next text.
const std::string kCanClose = "Do you want to save the changes you've made to this document? ";
const std::string kCanOverwrite = " File already Exists. Overwrite?";
const QString kTableError = "Action is impossible. Some table has incorrect input data, please corret errors.";

// The record an answered alert left: its button set and its text.
struct AlertRecord {
    // Stays at -1 when the record has no button set, which no expected set equals.
    std::int32_t flags = -1;
    std::string text;
};
// The key is opened without being created, so a question that left no record gives nullopt. The
// stored text is turned back into the engine's encoding to compare with plain strings.
std::optional<AlertRecord> Record(const std::string& key)
{
    TRegistry registry;
    if (!registry.OpenKey(AlertRecordKey(key), false)) return std::nullopt;
    AlertRecord record;
    record.flags = registry.ReadInteger("Flags").value_or(-1);
    record.text = TGridView::EngineText(registry.ReadString("Msg").value_or(QString()));
    return record;
}

// Items made here differ in their name alone, which is what the tests look for after a save and a
// reload.
Ptr<IItem> Item(const std::string& name) { return Ptr<IItem>(new Item3dImpl(name, 500, 400, 300, 2, 0x445566, 1.5)); }

// What a Save asked of the job's writer.
class SaveSpy : public Objective {
public:
    struct Call {
        std::string path;
        PartKind kind;
        // Kept for comparing identity. It holds no reference, so the solution may be gone by the
        // time the call is read.
        const Solution* solution;
        KESL::Long mode;
    };
    std::vector<Call> calls;
    StreamResult Save(const char* path, const PartKind& kind, const Ptr<Solution>& solution,
                      const KESL::Long& mode) override
    {
        // Logged before the write, so a failing save is recorded too. The real writer then runs
        // and its result is passed on, so the window behaves as with an ordinary job.
        calls.push_back({path, kind, solution.get(), mode});
        return Objective::Save(path, kind, solution, mode);
    }
};

// A window over the real task grids, its alert window, and a seam that
// answers every dialog; no settings before or after.
class FileActionsTest : public ::testing::Test, protected testsupport::ScriptedMainWindow {
protected:
    // Sets the changed mark alone; job and grids stay as they are.
    void Edit() { form.SetModified(3); }
    // Answers wait in a queue and are used up by the dialogs in order, so a test must queue them
    // in the order in which the dialogs will open.
    void ChooseFile(const std::string& path) { modal.fileAnswers.push_back(QString::fromStdString(path)); }
    void CancelFile() { modal.fileAnswers.push_back(std::nullopt); }
    void Answer(std::int32_t answer) { modal.formAnswers.push_back(answer); }
    // Checked with EXPECT because gtest's ASSERT macros need a function that returns nothing.
    std::string SavedTask(const std::string& name)
    {
        const std::string path = dir.File(name);
        EXPECT_EQ(testsupport::SmallTaskJob()->Save(path.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
        return path;
    }
    QStringList Messages() const
    {
        QStringList texts;
        for (const TMessageRequest& m : modal.messages) texts << m.text;
        return texts;
    }
    QString Caption(const std::string& shown) const { return QString::fromStdString("quadrova-solo" + shown); }

    testsupport::ScratchDir dir{"file-actions"};
};

TEST_F(FileActionsTest, SaveAsNewAndOpenMakeARoundTripInTheShownWindow)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The lists are emptied first, so the counts after reopening are exactly the two items and one
    // vehicle added here.
    form.job->GetItems()->Clear();
    form.job->GetVehicles()->Clear();
    form.job->GetItems()->push_back(Item("crate"));
    form.job->GetItems()->push_back(Item("barrel"));
    form.job->GetVehicles()->push_back(form.job->NewVehicle(kKindContainer, "van", Ptr<IVehicle>()));
    // A save writes the grids back into the job. Without this step the old rows would replace the
    // items just added.
    form.LoadGridsFromTask();
    const int itemRows = form.gridItm->Grid().RowCount();
    const int vehicleRows = form.gridVeh->Grid().RowCount();
    Edit();

    // Chosen without an extension: the dialog's default completes load to load.q6d, the name
    // checked below.
    ChooseFile(dir.File("load"));
    ASSERT_TRUE(form.actSaveAs->Execute());
    const std::string path = dir.File("load.q6d");
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_EQ(modal.files.size(), 1u);
    EXPECT_EQ(modal.files[0].title, QString("Save file"));
    EXPECT_EQ(form.fileName, path);
    EXPECT_EQ(form.windowTitle(), Caption(" [load.q6d]"));
    EXPECT_TRUE(Messages().isEmpty());

    ASSERT_TRUE(form.actNewTask->Execute());
    EXPECT_TRUE(modal.forms.empty()) << "an unchanged task is replaced without a question";
    EXPECT_TRUE(form.job->GetItems()->empty());
    EXPECT_TRUE(form.job->GetVehicles()->empty());
    // Checked as fewer rows rather than none, since an empty grid may keep rows of its own.
    EXPECT_LT(form.gridItm->Grid().RowCount(), itemRows);
    EXPECT_LT(form.gridVeh->Grid().RowCount(), vehicleRows);
    EXPECT_EQ(form.windowTitle(), Caption(""));

    ChooseFile(path);
    ASSERT_TRUE(form.actOpen->Execute());
    // The last request is read because the first one in the list is the Save As from above.
    EXPECT_EQ(modal.files.back().kind, TFileRequest::Kind::Open);
    ASSERT_EQ(form.job->GetItems()->size(), 2u);
    EXPECT_EQ(form.job->GetItems()->front()->GetName(), "crate");
    ASSERT_EQ(form.job->GetVehicles()->size(), 1u);
    EXPECT_EQ(form.job->GetVehicles()->front()->GetName(), "van");
    EXPECT_EQ(form.gridItm->Grid().RowCount(), itemRows);
    EXPECT_EQ(form.gridVeh->Grid().RowCount(), vehicleRows);
    ASSERT_FALSE(form.recentFiles.empty());
    EXPECT_EQ(form.recentFiles.front(), path);
    EXPECT_EQ(form.windowTitle(), Caption(" [load.q6d]"));
    EXPECT_TRUE(Messages().isEmpty());

    const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/main-window-reopened.png");
    ASSERT_TRUE(form.grab().save(picture, "PNG"));
    std::cout << "reopened document picture: " << picture.toStdString() << std::endl;
}

TEST_F(FileActionsTest, SaveOfANewTaskAsksForANameOnceAndThenWritesSilently)
{
    Edit();
    const std::string path = dir.File("first.q6d");
    ChooseFile(path);
    ASSERT_TRUE(form.actSave->Execute());
    ASSERT_EQ(modal.files.size(), 1u);
    EXPECT_EQ(modal.files[0].kind, TFileRequest::Kind::Save);
    EXPECT_EQ(modal.files[0].defaultExt, QString(".q6d"));
    EXPECT_EQ(form.fileName, path);
    EXPECT_EQ(form.modified, 0);
    // With nothing left to save the action switches itself off; a new edit enables it again.
    EXPECT_FALSE(form.actSave->isEnabled());
    EXPECT_EQ(form.recentFiles.front(), path);

    // Puts another file in front, so the silent save below has to move this document back to the
    // top.
    form.UpdateRecentFiles("/elsewhere/other.q6d");
    form.job->GetItems()->push_back(Item("added"));
    form.LoadGridsFromTask();
    Edit();
    ASSERT_TRUE(form.actSave->Execute());
    EXPECT_EQ(modal.files.size(), 1u) << "no dialog for a named document";
    EXPECT_EQ(form.recentFiles.front(), path) << "the document saved last comes first";
    EXPECT_EQ(form.modified, 0);
    // Read from disk into a fresh job, because the window's own job would hold the item even if
    // nothing had been written.
    const Ptr<Objective> reread(new Objective);
    ASSERT_EQ(reread->Load(path.c_str(), kPartData), kStreamOk);
    EXPECT_EQ(reread->GetItems()->size(), form.job->GetItems()->size());
    EXPECT_EQ(reread->GetItems()->back()->GetName(), "added");
}

TEST_F(FileActionsTest, SaveAsOntoAnExistingFileAsksBeforeOverwriting)
{
    struct Case {
        const char* name;
        std::optional<std::int32_t> remembered;
        std::int32_t answer;
        bool written;
    };
    const Case cases[] = {
        {"no", std::nullopt, kAnswerNo, false},
        {"yes", std::nullopt, kAnswerYes, true},
        {"remembered no", kAnswerNo, 0, false},
        {"remembered yes", kAnswerYes, 0, true},
    };
    const std::string path = dir.File("taken.q6d");
    for (const Case& c : cases) {
        // Each round starts without stored answers; the record left by the round before could
        // otherwise decide this one.
        ClearSettings();
        testsupport::WriteBytes(path, "not written by us");
        // Stands for an answer the user asked to have remembered. No window may then open, and no
        // answer is queued for one.
        if (c.remembered) alerts.StoreAnswer("can_overwrite", *c.remembered, kCanOverwrite, kAlertYesNo, true);
        if (!c.remembered) Answer(c.answer);
        // Name, recent list and caption are reset so that the checks below see this round alone.
        form.fileName.clear();
        form.recentFiles.clear();
        form.UpdateCaption();
        const std::size_t forms = modal.forms.size();
        ChooseFile(path);
        form.actSaveExecute(form.actSaveAs);

        // The count grows by one when the question had to be asked. For "remembered no" it stays,
        // the file keeps its bytes, and the window gets neither a name nor a recent entry.
        EXPECT_EQ(modal.forms.size(), forms + (c.remembered ? 0 : 1)) << c.name;
        const std::optional<AlertRecord> record = Record("can_overwrite");
        ASSERT_TRUE(record) << c.name;
        EXPECT_EQ(record->flags, kAlertYesNo) << c.name;
        EXPECT_EQ(record->text, kCanOverwrite) << c.name;
        // The known content tells whether the file was replaced: any other bytes mean it was
        // written.
        EXPECT_EQ(testsupport::ReadBytes(path) != "not written by us", c.written) << c.name;
        EXPECT_EQ(form.fileName, c.written ? path : "") << c.name;
        EXPECT_EQ(form.recentFiles.size(), c.written ? 1u : 0u) << c.name;
        EXPECT_EQ(form.windowTitle(), Caption(c.written ? " [taken.q6d]" : "")) << c.name;
    }
}

TEST_F(FileActionsTest, SaveAsksBeforeReplacingAFileThatAnotherWindowWroteSinceThisOneOpenedIt)
{
    const std::string path = SavedTask("shared.q6d");
    // A second window in the same process. It is not part of the fixture, so its start timer is
    // switched off here.
    TMainForm second;
    second.timerInit->SetEnabled(false);
    const PartKind whole = kPartData;
    ASSERT_TRUE(form.LoadFile(path.c_str(), &whole));
    ASSERT_TRUE(second.LoadFile(path.c_str(), &whole));
    // Changes the job, shows the change in the grids and sets the mark. The grids must follow
    // because a save takes the rows back from them.
    const auto edit = [](TMainForm& window, const std::string& name) {
        window.job->GetItems()->push_back(Item(name));
        window.LoadGridsFromTask();
        window.SetModified(3);
    };
    // Names the last item in the file itself, or gives an empty string when the file has no items,
    // independent of what either window holds in memory.
    const auto lastItemOnDisk = [&path] {
        const Ptr<Objective> reread(new Objective);
        EXPECT_EQ(reread->Load(path.c_str(), kPartData), kStreamOk);
        return reread->GetItems()->empty() ? std::string() : reread->GetItems()->back()->GetName();
    };

    // The file is as the first window opened it: saved without a question.
    edit(form, "first");
    ASSERT_TRUE(form.actSave->Execute());
    EXPECT_TRUE(modal.forms.empty());
    EXPECT_TRUE(modal.files.empty());
    EXPECT_EQ(form.modified, 0);
    const std::string firstSave = testsupport::ReadBytes(path);
    EXPECT_EQ(lastItemOnDisk(), "first");

    // The second window's Save asks. No keeps the first window's save byte
    // for byte and the second's task, and offers Save As, cancelled here.
    edit(second, "second");
    // Two answers for two dialogs: No to the question, then a cancel for the Save As that No leads
    // to.
    Answer(kAnswerNo);
    CancelFile();
    // True here means that the action ran, not that a file was written; the checks below show that
    // nothing was.
    ASSERT_TRUE(second.actSave->Execute());
    ASSERT_EQ(modal.forms.size(), 1u);
    const std::optional<AlertRecord> record = Record("file_changed");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->flags, kAlertYesNo);
    EXPECT_EQ(record->text, KeyedAlertText("file_changed"));
    ASSERT_EQ(modal.files.size(), 1u);
    EXPECT_EQ(modal.files[0].kind, TFileRequest::Kind::Save);
    EXPECT_TRUE(testsupport::ReadBytes(path) == firstSave) << "the file on disk changed";
    EXPECT_NE(second.modified, 0);
    EXPECT_EQ(second.fileName, path);
    EXPECT_EQ(second.job->GetItems()->back()->GetName(), "second");

    // Asked again, Yes replaces it; the next Save of the window that wrote
    // it last asks nothing.
    Answer(kAnswerYes);
    ASSERT_TRUE(second.actSave->Execute());
    // The counts run on from the start of the test: a second question, but still the single Save
    // As from the No above.
    EXPECT_EQ(modal.forms.size(), 2u);
    EXPECT_EQ(modal.files.size(), 1u);
    EXPECT_EQ(second.modified, 0);
    EXPECT_EQ(lastItemOnDisk(), "second");
    edit(second, "second again");
    ASSERT_TRUE(second.actSave->Execute());
    EXPECT_EQ(modal.forms.size(), 2u);
    EXPECT_EQ(lastItemOnDisk(), "second again");

    // The first window meets the second's save in its turn.
    const std::string secondSave = testsupport::ReadBytes(path);
    // The first window last knew its own save, which the second has replaced twice since, so it
    // must be asked now.
    edit(form, "first again");
    Answer(kAnswerNo);
    CancelFile();
    ASSERT_TRUE(form.actSave->Execute());
    EXPECT_EQ(modal.forms.size(), 3u);
    EXPECT_TRUE(testsupport::ReadBytes(path) == secondSave) << "the file on disk changed";

    // Another write of the same size within the same tick of the clock:
    // only the bytes tell, and they do.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    std::string changed = secondSave;
    // One letter is exchanged, so the length stays the same. The name is sure to be found, as the
    // last save wrote it.
    changed[changed.rfind("second again")] = 'S';
    testsupport::WriteBytes(path, changed);
    // Both times are put back to those read before the write, which leaves neither size nor date
    // to show the change.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    edit(second, "third");
    Answer(kAnswerNo);
    CancelFile();
    ASSERT_TRUE(second.actSave->Execute());
    EXPECT_EQ(modal.forms.size(), 4u);
    EXPECT_TRUE(testsupport::ReadBytes(path) == changed) << "the file on disk changed";
}

// Two windows on one document, each question answered in the real alert
// window: a Save over the other window's newer file asks every time,
// whatever was ticked before and whatever answer the settings hold, and the
// other window's save stays on disk until the user says Yes.
class SaveConflictTest : public ::testing::Test {
protected:
    SaveConflictTest()
    {
        first.timerInit->SetEnabled(false);
        second.timerInit->SetEnabled(false);
    }
    void Edit(TMainForm& window, const std::string& name)
    {
        window.job->GetItems()->push_back(Item(name));
        window.LoadGridsFromTask();
        window.SetModified(3);
    }
    // The next question is answered so, its "don't show again" ticked
    // wherever the window offers one.
    void Answer(std::int32_t answer)
    {
        modal.steps.push_back([this, answer](QDialog& dialog) {
            // The cast to a reference throws if another kind of dialog opens, so a wrong window
            // cannot be answered unnoticed.
            auto& alert = dynamic_cast<TAlertForm&>(dialog);
            questions.push_back(TGridView::EngineText(alert.HTMLLabelMsg->Html()));
            boxes.push_back(!alert.CheckBoxShow->isHidden());
            // Ticking the box whenever it can be seen gives the window every chance to fall silent
            // at the next conflict.
            if (!alert.CheckBoxShow->isHidden()) alert.CheckBoxShow->setChecked(true);
            return answer;
        });
    }
    std::string LastItemOnDisk() const
    {
        const Ptr<Objective> reread(new Objective);
        EXPECT_EQ(reread->Load(path.c_str(), kPartData), kStreamOk);
        return reread->GetItems()->empty() ? std::string() : reread->GetItems()->back()->GetName();
    }

    CleanSettings clean;
    StepRunner modal;
    TMainForm first;
    TMainForm second;
    // Built on the first window's languages and images, so it has to follow that window here and
    // is destroyed before it.
    TAlertForm alerts{first.langs, &first.ilistMain};
    testsupport::ScratchDir dir{"save-conflict"};
    // Initialized from dir and therefore declared after it.
    std::string path = dir.File("shared.q6d");
    std::vector<std::string> questions;
    std::vector<bool> boxes;
};

TEST_F(SaveConflictTest, TheQuestionComesAtEveryConflictWhateverWasTickedOrStored)
{
    const struct {
        const char* name;
        bool stored;
    } cases[] = {{"nothing stored", false}, {"Yes stored under the key, not to be shown", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases start from empty settings and empty logs, because the running total of
        // questions below starts at zero.
        ClearSettings();
        questions.clear();
        boxes.clear();
        if (c.stored) {
            // As an earlier version left it after a ticked Yes.
            TRegistry registry;
            // The record is written value by value with a ready Yes in it. If a save took that
            // answer, no question would come and the counts below would fail.
            ASSERT_TRUE(registry.OpenKey(AlertRecordKey("file_changed"), true));
            registry.WriteInteger("Value", kAnswerYes);
            registry.WriteInteger("Flags", kAlertYesNo);
            registry.WriteString("Msg", QString::fromStdString(KeyedAlertText("file_changed")));
            registry.WriteInteger("IsShow", 1);
            registry.CloseKey();
        }
        // A fresh file opened by both windows puts them on equal terms again, with no conflict
        // left over from the case before.
        ASSERT_EQ(testsupport::SmallTaskJob()->Save(path.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
        const PartKind whole = kPartData;
        ASSERT_TRUE(first.LoadFile(path.c_str(), &whole));
        ASSERT_TRUE(second.LoadFile(path.c_str(), &whole));

        // Round after round the other window saves first; each Save over its
        // file asks, and Yes (ticked) replaces it.
        std::size_t asked = 0;
        // In round 1 the second window saves the file as it opened it, unasked, and the first is
        // asked: one question. Rounds 2 and 3 ask both windows, which makes three and then five.
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            const std::string mine = "first " + std::to_string(round);
            const std::string theirs = "second " + std::to_string(round);
            Edit(second, theirs);
            // No answer is queued for round 1. An unused step would stay in the queue and be taken
            // by the next question.
            if (round > 1) Answer(kAnswerYes);
            ASSERT_TRUE(second.actSave->Execute());
            asked += round > 1 ? 1 : 0;
            ASSERT_EQ(questions.size(), asked);
            ASSERT_EQ(LastItemOnDisk(), theirs);
            Edit(first, mine);
            Answer(kAnswerYes);
            ASSERT_TRUE(first.actSave->Execute());
            // The total is raised inside the assertion, which gtest evaluates once.
            ASSERT_EQ(questions.size(), ++asked) << "the question came";
            EXPECT_EQ(LastItemOnDisk(), mine);
        }

        // No keeps the other window's save byte for byte, Save As cancelled;
        // only the next Yes replaces it.
        Edit(second, "second kept");
        // The first window wrote last in round 3, so the second is asked before it can save.
        Answer(kAnswerYes);
        ASSERT_TRUE(second.actSave->Execute());
        const std::string kept = testsupport::ReadBytes(path);
        Edit(first, "first at last");
        Answer(kAnswerNo);
        // Answers the Save As dialog that follows the No.
        modal.fileAnswers.push_back(std::nullopt);
        ASSERT_TRUE(first.actSave->Execute());
        EXPECT_TRUE(testsupport::ReadBytes(path) == kept) << "the file on disk changed";
        EXPECT_NE(first.modified, 0);
        Answer(kAnswerYes);
        ASSERT_TRUE(first.actSave->Execute());
        EXPECT_EQ(LastItemOnDisk(), "first at last");
        EXPECT_EQ(first.modified, 0);

        // Five questions from the rounds and three after them: the second window's Yes, then the
        // first window's No and Yes.
        EXPECT_EQ(questions.size(), asked + 3);
        EXPECT_TRUE(modal.steps.empty());
        EXPECT_EQ(questions, std::vector<std::string>(questions.size(), KeyedAlertText("file_changed")));
        EXPECT_EQ(boxes, std::vector<bool>(boxes.size(), false)) << "a \"don't show again\" box was offered";
        // Reads as 0, no answer, in both cases, even where a Yes was written to the settings
        // beforehand.
        EXPECT_EQ(alerts.ReadAnswer("file_changed"), 0);
    }
}

TEST_F(FileActionsTest, ACancelledDialogOrAFailedWriteChangesNothing)
{
    Edit();
    // A known entry in the list shows both kinds of mistake: a failed save added to it and an
    // entry lost from it.
    form.UpdateRecentFiles("/elsewhere/kept.q6d");
    const QString caption = form.windowTitle();
    const auto unchanged = [&](const char* what) {
        EXPECT_EQ(form.fileName, "") << what;
        EXPECT_NE(form.modified, 0) << what;
        EXPECT_EQ(form.windowTitle(), caption) << what;
        EXPECT_EQ(form.recentFiles, std::list<std::string>{"/elsewhere/kept.q6d"}) << what;
    };

    CancelFile();
    form.actSaveExecute(form.actSaveAs);
    unchanged("cancelled");
    EXPECT_TRUE(Messages().isEmpty());
    // Not even an empty file may be left behind by the cancelled dialog.
    EXPECT_TRUE(dir.Names().empty());

    ChooseFile(dir.File("missing/folder/task.q6d"));
    form.actSaveExecute(form.actSaveAs);
    unchanged("unwritable folder");
    // The message names the file and what failed.
    EXPECT_EQ(Messages(), QStringList{QString::fromStdString(dir.File("missing/folder/task.q6d")) +
                                      "\nThe folder of the file does not exist: the file was not saved."});

    // Still without a name: the next Save asks again.
    CancelFile();
    form.actSaveExecute(form.actSave);
    // Three dialogs in all: the cancelled one, the one with the missing folder and this Save,
    // which had no name to write to.
    EXPECT_EQ(modal.files.size(), 3u);
    unchanged("next save");
}

TEST_F(FileActionsTest, ExportsChooseTheirWriterAndKeepTheDocumentsChanges)
{
    form.job->GetItems()->Clear();
    form.job->GetItems()->push_back(Item("crate"));
    form.job->GetVehicles()->Clear();
    form.job->GetVehicles()->push_back(form.job->NewVehicle(kKindContainer, "van", Ptr<IVehicle>()));
    form.LoadGridsFromTask();
    Edit();

    struct Case {
        TAction* action;
        std::string name;
        QString message;
    };
    // Two rows are written, v.xls and i.q6i. Endings that merely resemble a known one, .q6ix and
    // .xm, are refused as names, while a.xls and a.abc for the settings are refused as formats.
    const std::vector<Case> cases = {
        {form.actSaveVeh, "v.xls", ""},
        {form.actSaveAlg, "a.xls", "Unsupported format of file."},
        {form.actSaveItm, "i.q6ix", "Incorrect name of file."},
        {form.actSaveAs, "t.xm", "Incorrect name of file."},
        {form.actSaveAlg, "a.abc", "Unsupported format of file."},
        {form.actSaveItm, "i.q6i", ""},
    };
    for (const Case& c : cases) {
        modal.messages.clear();
        ChooseFile(dir.File(c.name));
        form.actSaveExecute(c.action);
        EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        // A refused export must leave no file, not even one opened and then given up.
        EXPECT_EQ(std::filesystem::exists(dir.File(c.name)), c.message.isEmpty()) << c.name;
        // No export enters the recent documents, names the document or
        // counts it as saved.
        EXPECT_TRUE(form.recentFiles.empty()) << c.name;
        EXPECT_EQ(form.fileName, "") << c.name;
        EXPECT_NE(form.modified, 0) << c.name;
        EXPECT_TRUE(form.windowTitle().endsWith('*')) << c.name;
    }

    // The vehicles table, not the items table, went into the workbook.
    const TWorkbookCells book = ReadWorkbook(dir.File("v.xls"));
    ASSERT_TRUE(book.Ok());
    // Cells of each sheet are gathered regardless of position, so the check does not depend on the
    // layout of the workbook.
    std::set<std::string> texts;
    for (const TSheetCells& sheet : book.sheets) {
        for (const auto& [at, text] : sheet.cells) texts.insert(text);
    }
    EXPECT_TRUE(texts.count("van"));
    EXPECT_FALSE(texts.count("crate"));
}

TEST_F(FileActionsTest, ResultsGoToTheWriterAsTheActivePagesSolution)
{
    const Ptr<SaveSpy> spy(new SaveSpy);
    // The window saves through its job, so putting the spy in that place records what each action
    // asks for.
    form.job = spy;
    struct Case {
        TAction* action;
        bool onSolutionPage;
        PartKind kind;
        KESL::Long mode;
    };
    // From the task page the writer gets no solution, from a solution page that page's own one.
    // Plans go out as kPartPlan with mode 2, the other actions use mode 1.
    const Case cases[] = {
        {form.actSaveAs, false, kPartData, 1},    {form.actSaveRes, false, kPartSolution, 1},
        {form.actSaveRes2, false, kPartPlan, 2},  {form.actSaveRes, true, kPartSolution, 1},
        {form.actSaveRes2, true, kPartPlan, 2},
    };
    Ptr<Solution> solution = testsupport::CalculatedSmallSolution();
    ASSERT_TRUE(form.OpenSolutionPage(solution, "calculated"));
    int n = 0;
    for (const Case& c : cases) {
        // Page 0 is the task and page 1 the solution opened above.
        form.pagerMain->SetActivePageIndex(c.onSolutionPage ? 1 : 0);
        // A new name for each case keeps the overwrite question out of the way.
        const std::string path = dir.File("out" + std::to_string(n++) + ".xml");
        ChooseFile(path);
        spy->calls.clear();
        form.actSaveExecute(c.action);
        ASSERT_EQ(spy->calls.size(), 1u) << c.action->Name().toStdString();
        EXPECT_EQ(spy->calls[0].path, path);
        EXPECT_EQ(spy->calls[0].kind, c.kind) << c.action->Name().toStdString();
        EXPECT_EQ(spy->calls[0].mode, c.mode) << c.action->Name().toStdString();
        EXPECT_EQ(spy->calls[0].solution, c.onSolutionPage ? solution.get() : nullptr)
            << c.action->Name().toStdString();
    }
}

TEST_F(FileActionsTest, ResultsExportedFromTheTaskPageAreANewUncalculatedSolution)
{
    form.pagerMain->SetActivePageIndex(0);
    const std::string path = dir.File("results.q6r");
    ChooseFile(path);
    form.actSaveExecute(form.actSaveRes);
    EXPECT_TRUE(Messages().isEmpty());
    const Ptr<Objective> reread(new Objective);
    // Asked for a whole document, the reader answers with the negated kind of the part it found
    // instead of kStreamOk, and still fills the entries read below.
    EXPECT_EQ(reread->Load(path.c_str(), kPartData), -kPartSolution);
    ASSERT_EQ(reread->GetEntries().size(), 1u);
    const Ptr<Solution> made = DynamicCast<Solution>(reread->GetEntries().front());
    // Both pointers are checked before the name is read: an entry of another type gives an empty
    // cast, and a solution may have no task.
    ASSERT_TRUE(made && made->task);
    EXPECT_EQ(made->task->GetName(), "Solution");
    EXPECT_NE(made->GetStatus(), Solution::kPacked);
}

TEST_F(FileActionsTest, OpenAsksBeforeAWholeDocumentReplacesAnEditedOne)
{
    const std::string task = SavedTask("task.q6d");
    // Gives the recent files menu the entry that the clicks below use.
    form.UpdateRecentFiles(task.c_str());
    // The menu is rebuilt by every Open that reads.
    const auto clickRecent = [&] { form.RecentFileClick(form.mnRecentFiles->Items(0)); };
    const auto open = [&] { form.actOpen->Execute(); };
    const auto importVehicles = [&] { form.actOpenVeh->Execute(); };

    struct Case {
        const char* name;
        std::function<void()> open;
        // Whether the action's own dialog comes first and chooses the file.
        bool dialog;
        bool edited;
        // The answer to "can_close"; Yes then cancels the Save As dialog.
        std::int32_t answer;
        bool asked, loaded, whole;
    };
    const std::vector<Case> cases = {
        {"open unchanged", open, true, false, 0, false, true, true},
        {"open, no", open, true, true, kAnswerNo, true, true, true},
        {"open, yes, cancelled", open, true, true, kAnswerYes, true, false, true},
        {"recent, no", clickRecent, false, true, kAnswerNo, true, true, true},
        {"recent, yes, cancelled", clickRecent, false, true, kAnswerYes, true, false, true},
        {"import vehicles", importVehicles, true, true, 0, false, true, false},
    };
    for (const Case& c : cases) {
        ClearSettings();
        modal.forms.clear();
        // Without a name a Yes has to go through Save As, where the case can cancel it. A named
        // document would be saved at once.
        form.fileName.clear();
        // Emptied so that a vehicle present afterwards can have come from the opened file alone.
        form.job->GetVehicles()->Clear();
        form.LoadGridsFromTask();
        form.SetModified(0);
        if (c.edited) Edit();
        if (c.dialog) ChooseFile(task);
        if (c.answer) Answer(c.answer);
        // Queued after the chosen file because the dialogs come in that order: Open, the question,
        // then Save As. A recent file skips the first.
        if (c.answer == kAnswerYes) CancelFile();
        c.open();

        // An answer left over would mean that an expected dialog did not open, and it would be
        // given to the wrong one in the next case.
        EXPECT_TRUE(modal.fileAnswers.empty()) << c.name;
        EXPECT_EQ(modal.forms.size(), c.asked ? 1u : 0u) << c.name;
        if (c.asked) {
            const std::optional<AlertRecord> record = Record("can_close");
            ASSERT_TRUE(record) << c.name;
            EXPECT_EQ(record->flags, kAlertYesNo) << c.name;
            EXPECT_EQ(record->text, kCanClose) << c.name;
        }
        EXPECT_EQ(form.job->GetVehicles()->empty(), !c.loaded) << c.name;
        // An import loads its vehicles but leaves the document without a name, so both conditions
        // are needed.
        EXPECT_EQ(form.fileName, c.loaded && c.whole ? task : "") << c.name;
        if (!c.loaded) {
            EXPECT_NE(form.modified, 0) << c.name;
        }
    }
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(FileActionsTest, AFileThatFailsToOpenStaysOutOfTheRecentFiles)
{
    form.UpdateRecentFiles("/elsewhere/kept.q6d");
    for (TAction* action : {form.actOpen, form.actOpenItm}) {
        modal.messages.clear();
        ChooseFile(dir.File("gone.q6d"));
        // The action reports that it ran even though the file could not be read; the failure shows
        // in the message.
        ASSERT_TRUE(action->Execute());
        EXPECT_EQ(Messages(), QStringList{QString::fromStdString(dir.File("gone.q6d")) + "\nCan't open file."});
        EXPECT_EQ(form.recentFiles, std::list<std::string>{"/elsewhere/kept.q6d"});
    }
    // An import that reads stays out as well: the list holds documents.
    const std::string items = dir.File("items.q6i");
    ASSERT_EQ(testsupport::SmallTaskJob()->Save(items.c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);
    ChooseFile(items);
    ASSERT_TRUE(form.actOpenItm->Execute());
    EXPECT_EQ(form.recentFiles, std::list<std::string>{"/elsewhere/kept.q6d"});
    EXPECT_EQ(form.fileName, "");
}

TEST_F(FileActionsTest, ClosingAsksOnlyForAModifiedTask)
{
    struct Case {
        const char* name;
        bool edited;
        std::int32_t answer;
        bool byExit, asked, closed;
        // An answer kept from before: no question.
        std::int32_t stored = 0;
    };
    const Case cases[] = {
        {"unchanged", false, 0, false, false, true},
        {"modified, no", true, kAnswerNo, false, true, true},
        {"modified, yes, cancelled", true, kAnswerYes, false, true, false},
        {"exit, yes, cancelled", true, kAnswerYes, true, true, false},
        {"exit, no", true, kAnswerNo, true, true, true},
        {"stored no", true, 0, false, false, true, kAnswerNo},
        {"stored yes, cancelled", true, 0, false, false, false, kAnswerYes},
    };
    for (const Case& c : cases) {
        ClearSettings();
        // A node, so the tree's state has a value to write; a close empties
        // the tree.
        if (form.treeDB->topLevelItemCount() == 0)
            form.treeDB->AddNode(nullptr, new THtmlTreeNode(QStringLiteral("Vehicles"), kVehicleCategory));
        modal.forms.clear();
        // An accepted close merely hides this window, so the same one is shown again for the next
        // case.
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form)) << c.name;
        form.SetModified(0);
        if (c.edited) Edit();
        if (c.answer) Answer(c.answer);
        if (c.stored) alerts.StoreAnswer("can_close", c.stored, kCanClose, kAlertYesNo, true);
        // A Yes, given now or stored, starts a save of the unnamed task. Cancelling its dialog
        // makes the save fail, and the window must stay open.
        if (c.answer == kAnswerYes || c.stored == kAnswerYes) CancelFile();
        if (c.byExit) {
            EXPECT_TRUE(form.actExit->Execute()) << c.name;
        } else {
            form.close();
        }
        EXPECT_EQ(modal.forms.size(), c.asked ? 1u : 0u) << c.name;
        if (c.asked) {
            const std::optional<AlertRecord> record = Record("can_close");
            ASSERT_TRUE(record) << c.name;
            EXPECT_EQ(record->flags, kAlertYesNo) << c.name;
            EXPECT_EQ(record->text, kCanClose) << c.name;
        }
        EXPECT_EQ(form.isVisible(), !c.closed) << c.name;
        EXPECT_EQ(modal.files.size(), std::size_t(c.answer == kAnswerYes || c.stored == kAnswerYes ? 1 : 0))
            << c.name;
        // The check above counts this case's dialogs, so the list starts empty for the next one.
        modal.files.clear();
        // Every close request stores the tree's state, a refused one too.
        TRegistry tree;
        // Opened without being created: the key exists only if the close request has written it.
        // The settings were cleared at the top of the loop, so it cannot come from an earlier
        // case.
        EXPECT_TRUE(tree.OpenKey(QString::fromLatin1(TRegistry::kProductKey) + QStringLiteral("\\TreeDB"), false))
            << c.name;
        EXPECT_TRUE(tree.ReadInteger("Level0_0").has_value()) << c.name;
    }
}

// Managers that log what the window asks of them, their rows correct or
// not as the test says.
class LoggingMng : public PlainGridMng {
public:
    // The log is shared by reference among the three managers, which keeps their calls in one
    // sequence. It belongs to the maker and must outlive them.
    LoggingMng(std::vector<std::string>& log, IGridHost& host, Ptr<Objective> job_, TGrid& grid_, IGridPanel* panel,
               const char* name_, std::uint16_t mask)
        : PlainGridMng(host, job_, grid_, panel, name_, mask, name_), log_(log)
    {
    }
    bool correct = true;
    // Not logged, so a save stopped by this check leaves the log empty.
    bool IsCorrect() override { return correct; }
    // These three replace the real work and just log it. The job therefore keeps the items a test
    // put into it, whatever the grids show.
    void ClearRows() override { log_.push_back(name + " ClearRows"); }
    void LoadFromTask() override { log_.push_back(name + " LoadFromTask"); }
    void StoreToTask() override { log_.push_back(name + " StoreToTask"); }

private:
    std::vector<std::string>& log_;
};

class LoggingMaker : public GridMngMaker {
public:
    // The manager is handed to the window and also remembered, so that a test can reach it once
    // the window's constructor has run.
    GridMng* MakeItems(IGridHost& host, Ptr<Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return items = new LoggingMng(log, host, job, grid, panel, "Items", GridMng::kMaskItm);
    }
    GridMng* MakeVehicles(IGridHost& host, Ptr<Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return vehicles = new LoggingMng(log, host, job, grid, panel, "Vehicles", GridMng::kMaskVeh);
    }
    GridMng* MakeAlg(IGridHost& host, Ptr<Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return alg = new LoggingMng(log, host, job, grid, panel, "AlgSettings", GridMng::kMaskAlg);
    }
    std::vector<std::string> log;
    LoggingMng* items = nullptr;
    LoggingMng* vehicles = nullptr;
    LoggingMng* alg = nullptr;
};

// An entry that does nothing when undone. The test needs it to see the undo list filled and
// emptied.
class NoAction : public URAction {
public:
    void Undo() override {}
    void Redo() override {}
};

class LoggedFileActionsTest : public ::testing::Test {
protected:
    QStringList Messages() const
    {
        QStringList texts;
        for (const TMessageRequest& m : modal.messages) texts << m.text;
        return texts;
    }

    CleanSettings clean;
    ScriptedModal modal;
    // Declared before the window, which calls it while being built and whose managers write to its
    // log until they are destroyed.
    LoggingMaker maker;
    TMainForm form{nullptr, &maker};
    TAlertForm alerts{form.langs, &form.ilistMain};
    testsupport::ScratchDir dir{"file-actions-log"};
};

TEST_F(LoggedFileActionsTest, NewAfterNoReplacesTheTaskAndKeepsTheChangedMark)
{
    const Ptr<ItemList> defaults(new ItemList);
    defaults->push_back(Item("default crate"));
    // A new task starts with the job's default items, so finding this crate later proves that the
    // list was replaced and not merely emptied.
    form.job->SetDefItems(defaults);
    form.job->GetItems()->push_back(Item("edited"));
    Ptr<Solution> solution = testsupport::CalculatedSmallSolution();
    ASSERT_TRUE(form.OpenSolutionPage(solution, "calculated"));
    form.undoRedo.Add(new NoAction);
    // Four entries, so that cutting the menu back to one can be seen.
    for (const char* name : {"first", "second", "third", "fourth"})
        form.mitemRestore->Add(new TMenuItem(&form, QString::fromLatin1(name)));
    // A folder that is not there: the save fails.
    form.fileName = dir.File("gone/old.q6d");
    form.SetModified(3);

    // Yes saves the named task where it is, without a dialog; the save
    // fails, and everything stays.
    modal.formAnswers = {kAnswerYes};
    maker.log.clear();
    ASSERT_TRUE(form.actNewTask->Execute());
    EXPECT_EQ(modal.forms.size(), 1u);
    EXPECT_TRUE(modal.files.empty());
    EXPECT_EQ(modal.messages.size(), 1u) << "the failed save";
    modal.messages.clear();
    // The rows were stored for the save before it failed. No ClearRows follows, so nothing of the
    // old task was taken down.
    EXPECT_EQ(maker.log, std::vector<std::string>({"Items StoreToTask", "Vehicles StoreToTask", "AlgSettings StoreToTask"}));
    // Two pages are the task and its one solution; together with the undo entry and the four menu
    // entries they show that the failed save stopped New before it removed anything.
    EXPECT_EQ(form.pagerMain->PageCount(), 2);
    EXPECT_EQ(form.solPageCount, 1);
    EXPECT_EQ(form.undoRedo.Count(), 1);
    EXPECT_EQ(form.mitemRestore->Count(), 4);
    EXPECT_EQ(form.fileName, dir.File("gone/old.q6d"));
    ASSERT_EQ(form.job->GetItems()->size(), 1u);
    EXPECT_EQ(form.job->GetItems()->front()->GetName(), "edited");

    modal.formAnswers = {kAnswerNo};
    maker.log.clear();
    ASSERT_TRUE(form.actNewTask->Execute());
    EXPECT_EQ(modal.forms.size(), 2u);
    // The three grids are cleared before the first is loaded again, and the log fixes that order.
    EXPECT_EQ(maker.log, (std::vector<std::string>{"Items ClearRows", "Vehicles ClearRows", "AlgSettings ClearRows",
                                                   "Items LoadFromTask", "Vehicles LoadFromTask",
                                                   "AlgSettings LoadFromTask"}));
    ASSERT_EQ(form.job->GetItems()->size(), 1u);
    EXPECT_EQ(form.job->GetItems()->front()->GetName(), "default crate");
    EXPECT_EQ(form.pagerMain->PageCount(), 1);
    EXPECT_EQ(form.solPageCount, 0);
    EXPECT_EQ(form.undoRedo.Count(), 0);
    EXPECT_EQ(form.mitemRestore->Count(), 1);
    EXPECT_EQ(form.fileName, "");
    // The mark stays after a No, in contrast to New on an unchanged task, so the caption shows the
    // star without a file name.
    EXPECT_NE(form.modified, 0);
    EXPECT_EQ(form.windowTitle(), QString("quadrova-solo*"));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(LoggedFileActionsTest, IncorrectRowsStopEverySaveBeforeAnyDialog)
{
    // One wrong table is enough: the exports of items, settings and results are stopped as well,
    // though they do not write vehicles.
    maker.vehicles->correct = false;
    form.SetModified(3);
    for (TAction* action : {form.actSave, form.actSaveAs, form.actSaveAlg, form.actSaveVeh, form.actSaveItm,
                            form.actSaveRes, form.actSaveRes2}) {
        modal.messages.clear();
        maker.log.clear();
        form.actSaveExecute(action);
        EXPECT_EQ(Messages(), QStringList{kTableError}) << action->Name().toStdString();
        // The rows are checked before they are stored, so a wrong row does not reach the job.
        EXPECT_TRUE(maker.log.empty()) << action->Name().toStdString();
    }
    EXPECT_TRUE(modal.files.empty());
    EXPECT_TRUE(dir.Names().empty());

    // Closing then stays refused: the save a Yes starts cannot happen.
    modal.messages.clear();
    modal.formAnswers = {kAnswerYes};
    // False tells the caller not to go on. The Yes leads into the same check as above, so the task
    // is neither saved nor dropped.
    EXPECT_FALSE(form.AskSaveChanges());
    EXPECT_EQ(Messages(), QStringList{kTableError});
}

}  // namespace
