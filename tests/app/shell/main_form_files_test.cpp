// The main window's file actions by part, the Recent Files list and menu,
// and the task parts the user makes the defaults of every new task.
#include "app/shell/main_form.h"

#include "app/platform/folders.h"
#include "app/platform/registry.h"
#include "job/solution.h"
#include "model/item_impl.h"
#include "recording_mng.h"
#include "support/clean_settings.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

using namespace KESL::Q6D;
using testsupport::CleanSettings;

// The members are built from top to bottom and destroyed in reverse, so the settings and the
// scripted dialogs are in place before the window starts and outlive it. The maker has to come
// before the form too, because the form is given its address.
class FilesTest : public ::testing::Test {
protected:
    // Item names and hints of the Recent Files menu.
    QStringList Menu() const
    {
        // Each line joins name and hint, as in "file00=/a.q6d": the name carries the entry's index
        // in the list, the hint its path.
        QStringList items;
        for (int i = 0; i < form.mnRecentFiles->Count(); ++i) {
            const TMenuItem* item = form.mnRecentFiles->Items(i);
            items << item->Name() + "=" + item->Hint();
        }
        return items;
    }

    CleanSettings clean;
    ScriptedModal modal;
    RecordingMaker maker;
    TMainForm form{nullptr, &maker};
};

TEST_F(FilesTest, EachFileActionStandsForItsPartOfTheJob)
{
    TMenuItem notAnAction(nullptr, "mitmSomething");
    // The value 9 is shared: the Pal actions, two actions without a numbered part, a stray menu
    // item and null all expect it. A 9 alone therefore doesn't tell what the sender was.
    const std::vector<std::pair<const QObject*, PartKind>> cases = {
        {form.actOpen, 0},     {form.actSave, 0},     {form.actSaveAs, 0},     {form.actOpenAlg, 1},
        {form.actSaveAlg, 1},  {form.actOpenVeh, 2},  {form.actSaveVeh, 2},    {form.actOpenItm, 4},
        {form.actSaveItm, 4},  {form.actOpenRes, 5},  {form.actSaveRes, 5},    {form.actSaveRes2, 5},
        {form.actOpenPal, 9},  {form.actSavePal, 9},  {form.actNewTask, 9},    {form.actDefItems, 9},
        {&notAnAction, 9},     {nullptr, 9}};
    for (const auto& [sender, kind] : cases) {
        EXPECT_EQ(form.FileKindOfAction(sender), kind) << (sender ? sender->objectName().toStdString() : "null");
    }
}

TEST_F(FilesTest, RecentFilesKeepTheLatestTwentyFirst)
{
    // Added from e to a, since each new name goes to the front and the list then reads a to e.
    for (const char* name : {"/t/e.q6d", "/t/d.q6d", "/t/c.q6d", "/t/b.q6d", "/t/a.q6d"})
        form.UpdateRecentFiles(name);
    ASSERT_EQ(form.recentFiles, (std::list<std::string>{"/t/a.q6d", "/t/b.q6d", "/t/c.q6d", "/t/d.q6d", "/t/e.q6d"}));

    // Opening the third one again: to the top, the rest in their order.
    form.UpdateRecentFiles("/t/c.q6d");
    EXPECT_EQ(form.recentFiles, (std::list<std::string>{"/t/c.q6d", "/t/a.q6d", "/t/b.q6d", "/t/d.q6d", "/t/e.q6d"}));
    // Names compare exactly: another case is another file.
    form.UpdateRecentFiles("/t/C.q6d");
    EXPECT_EQ(form.recentFiles.size(), 6u);
    EXPECT_EQ(form.recentFiles.front(), "/t/C.q6d");
    EXPECT_EQ(*std::next(form.recentFiles.begin()), "/t/c.q6d");

    // A relative name is stored as a full path under the current folder.
    form.UpdateRecentFiles("loads/../plans/task.q6v");
    // The path is also cleaned: "loads/.." cancels itself out, which leaves "/plans/task.q6v"
    // under the current folder.
    EXPECT_EQ(QString::fromStdString(form.recentFiles.front()), QDir::currentPath() + "/plans/task.q6v");

    // Seven names are in the list by now, so twenty new ones would make 27. The seven oldest fall
    // off the end and "/many/0.q6d" becomes the last.
    for (int n = 0; n < 20; ++n) form.UpdateRecentFiles(("/many/" + std::to_string(n) + ".q6d").c_str());
    ASSERT_EQ(form.recentFiles.size(), 20u);
    EXPECT_EQ(form.recentFiles.front(), "/many/19.q6d");
    EXPECT_EQ(form.recentFiles.back(), "/many/0.q6d");
    // One name over the limit pushes out just the oldest, "/many/0.q6d", and leaves "/many/1.q6d"
    // at the back.
    form.UpdateRecentFiles("/many/20.q6d");
    ASSERT_EQ(form.recentFiles.size(), 20u);
    EXPECT_EQ(form.recentFiles.back(), "/many/1.q6d");
    EXPECT_EQ(form.mnRecentFiles->Count(), 20);
    EXPECT_EQ(form.mnRecentFiles->Items(0)->Caption(), QString("/many/20.q6d"));
}

TEST_F(FilesTest, TheMenuMirrorsTheListWithoutItsEmptyEntries)
{
    // The empty entries are planted directly, as UpdateRecentFiles adds none itself. The null name
    // that follows adds nothing either but still rebuilds the menu.
    form.recentFiles = {"/a.q6d", "", "/c.q6i", ""};
    form.UpdateRecentFiles(nullptr);
    // Item names follow the index in the list and not the place in the menu: "/c.q6i" is the
    // second item yet is called file02, as the empty entry at 1 is skipped.
    EXPECT_EQ(Menu(), QStringList({"file00=/a.q6d", "file02=/c.q6i"}));
    EXPECT_EQ(form.mnRecentFiles->Items(1)->Caption(), QString("/c.q6i"));
    // The window owns the items.
    EXPECT_EQ(form.mnRecentFiles->Items(0)->parent(), &form);

    form.UpdateRecentFiles("");
    EXPECT_EQ(form.recentFiles, (std::list<std::string>{"/a.q6d", "", "/c.q6i", ""}));
    EXPECT_EQ(Menu(), QStringList({"file00=/a.q6d", "file02=/c.q6i"}));

    // The new front entry shifts the others by one, the empty ones included, so "/c.q6i" moves
    // from file02 to file03.
    form.UpdateRecentFiles("/b.q6v");
    EXPECT_EQ(Menu(), QStringList({"file00=/b.q6v", "file01=/a.q6d", "file03=/c.q6i"}));
}

TEST_F(FilesTest, ChoosingARecentFileOpensItAsAWholeTask)
{
    testsupport::ScratchDir dir("recent");
    const std::string there = dir.File("task.q6d");
    // A real task file is needed, since the first click has to open it without any alert.
    ASSERT_EQ(Ptr<Objective>(new Objective)->Save(there.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    const std::string gone = dir.File("gone.q6d");
    // The missing file goes in first, so the existing one ends up as item 0 and the missing one as
    // item 1.
    form.UpdateRecentFiles(gone.c_str());
    form.UpdateRecentFiles(there.c_str());

    form.mnRecentFiles->Items(0)->Shown()->trigger();
    EXPECT_EQ(form.fileName, there);
    EXPECT_TRUE(modal.messages.empty());

    // A file gone since: one file alert, and the entry stays.
    form.mnRecentFiles->Items(1)->Shown()->trigger();
    // A failed open must leave the name of the task that was opened before.
    EXPECT_EQ(form.fileName, there);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, QString::fromStdString(gone) + "\nCan't open file.");
    EXPECT_EQ(form.recentFiles, (std::list<std::string>{there, gone}));
    EXPECT_EQ(form.mnRecentFiles->Count(), 2);

    // Anything but an item with a file does nothing.
    TMenuItem empty(nullptr, "file09");
    form.RecentFileClick(&empty);
    form.RecentFileClick(form.actOpen);
    form.RecentFileClick(nullptr);
    EXPECT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(form.fileName, there);
}

TEST_F(FilesTest, ItemsBecomeTheDefaultOfNewTasksOnlyOnYes)
{
    const QString folder = UserDataFolder();
    // A file left by an earlier run would make the check after the No answer fail.
    QFile::remove(folder + "/def_itm.xml");
    // Storing the grids puts the edited row into the job; it must come
    // before the file is written.
    bool writtenBeforeStore = false;
    maker.items->storeHook = [&] {
        writtenBeforeStore = QFile::exists(folder + "/def_itm.xml");
        form.job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl("edited", 500, 400, 300, 2, 0x445566, 1.5)));
    };

    maker.log.clear();
    modal.messageAnswers = {TMsgAnswer::No};
    EXPECT_TRUE(form.actDefItems->Execute());
    // On No the grids aren't even stored, so the hook hasn't run and the job is still without
    // items.
    EXPECT_TRUE(maker.log.empty());
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].caption, QString("Are you sure?"));
    EXPECT_EQ(modal.messages[0].buttons, TMsgButtons::YesNo);
    EXPECT_FALSE(QFile::exists(folder + "/def_itm.xml"));
    EXPECT_TRUE(form.job->GetItems()->empty());

    maker.log.clear();
    modal.messageAnswers = {TMsgAnswer::Yes};
    EXPECT_TRUE(form.actDefItems->Execute());
    // All three grids are stored into the job although only the items are written out afterwards.
    EXPECT_EQ(maker.log, (std::vector<std::string>{"Items StoreToTask", "Vehicles StoreToTask",
                                                   "AlgSettings StoreToTask"}));
    EXPECT_FALSE(writtenBeforeStore);
    ASSERT_TRUE(QFile::exists(folder + "/def_itm.xml"));
    // Only the items' part is written.
    EXPECT_FALSE(QFile::exists(folder + "/def_veh.xml"));
    EXPECT_FALSE(QFile::exists(folder + "/def_alg.xml"));

    const Ptr<Objective> fresh(new Objective);
    // Reads the file back the way a new task uses it: the defaults are loaded first, then New
    // fills the task from them.
    fresh->LoadDefaults(QFile::encodeName(folder).constData(), kPartData);
    fresh->New();
    ASSERT_EQ(fresh->GetItems()->size(), 1u);
    EXPECT_EQ(fresh->GetItems()->front()->GetName(), "edited");
    EXPECT_EQ(fresh->GetItems()->front()->GetQuantity(), 2u);
    // Left in place, the file would give its item to the new tasks of later tests.
    QFile::remove(folder + "/def_itm.xml");
}

}  // namespace
