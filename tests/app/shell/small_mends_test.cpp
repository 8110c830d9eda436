// A save and a load through the window that once went wrong quietly: a
// Save over a read-only file, and an item text whose masses are past every
// number or below 0.
#include "app/shell/main_form.h"

#include "app/platform/registry.h"
#include "app/platform/sheet/sheet_test_files.h"
#include "app/platform/timer.h"
#include "support/clean_settings.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"
#include "support/small_solution.h"

#include <QSettings>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testsupport::ClearSettings;

using namespace KESL::Q6D;
using sheettest::ReadBytes;
using sheettest::WriteBytes;

// Each test starts from a window that has loaded a small saved task, with no messages pending. The
// order of the members matters: the scripted dialogs exist before the form and outlive it, and the
// task's path is made from the folder declared above it.
class SmallMendsTest : public ::testing::Test {
protected:
    SmallMendsTest() { ClearSettings(); }
    ~SmallMendsTest() override { ClearSettings(); }
    void SetUp() override
    {
        form.timerInit->SetEnabled(false);
        ASSERT_EQ(testsupport::SmallTaskJob()->Save(task.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
        PartKind kind = kPartData;
        ASSERT_TRUE(form.LoadFile(task.c_str(), &kind));
        // Anything said while loading is dropped, so that the tests can count exact numbers of
        // messages.
        modal.messages.clear();
    }
    std::string Messages() const
    {
        std::string texts;
        for (const TMessageRequest& m : modal.messages) texts += m.text.toStdString() + "\n--\n";
        return texts;
    }

    ScriptedModal modal;
    TMainForm form;
    testsupport::ScratchDir dir{"small-mends"};
    std::string task = dir.File("task.q6d");
};

TEST_F(SmallMendsTest, SaveIntoAReadOnlyFileRefusesNamingItAndOffersSaveAs)
{
    const std::string path = dir.File("kept.q6d");
    form.fileName = path;
    form.SetModified(1);
    // The first save goes to a path that does not exist yet, which creates the file that is then
    // made read-only.
    form.actSaveExecute(form.actSave);
    ASSERT_TRUE(modal.messages.empty()) << Messages();
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const std::string old = ReadBytes(path);

    // Marked as changed again, so that the check below shows that a refused save leaves the mark
    // standing.
    form.SetModified(1);
    form.actSaveExecute(form.actSave);
    ASSERT_EQ(modal.messages.size(), 1u) << Messages();
    const QString text = modal.messages[0].text;
    EXPECT_TRUE(text.startsWith(QString::fromStdString(path) + "\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("read-only")) << text.toStdString();
    EXPECT_TRUE(text.contains("Save As")) << text.toStdString();
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_NE(form.modified, 0);
    // A refused save must also leave no temporary file beside the document.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(SmallMendsTest, ItemTextsRepairMassesPastEveryNumberInOneMessageAndRefuseOnesBelowZero)
{
    const std::string path = dir.File("items.txt");
    ASSERT_EQ(form.job->Save(path.c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);
    const std::string saved = ReadBytes(path);
    std::string text = saved;
    // The cells of the mass column in the first two rows after the labels.
    const std::size_t label = text.find("\tmass\t") + 1;
    // find gives npos when the label is absent, and adding 1 wraps that to 0, so 0 stands for "not
    // found".
    ASSERT_NE(label, 0u) << text;
    const std::size_t lineStart = text.rfind('\n', label) + 1;
    std::size_t column = 0;
    // A run of tabs counts as one separator, taken at its last tab. In "a, tab, tab, b, tab, mass"
    // the count is 2, the position of the mass cell counted from 0.
    for (std::size_t i = lineStart; i < label; ++i)
        if (text[i] == '\t' && text[i + 1] != '\t') ++column;
    const std::size_t firstRow = text.find('\n', label) + 1;
    // Steps over as many runs of tabs as the label line had before "mass", then replaces the cell
    // up to the next tab or line end. The line must have at least that many cells, or the search
    // runs on past it.
    const auto massAt = [&](std::string& edited, std::size_t line, const char* value) {
        std::size_t at = line;
        for (std::size_t n = 0; n < column; ++n) {
            at = edited.find('\t', at);
            while (edited[at] == '\t') ++at;
        }
        edited.replace(at, edited.find_first_of("\t\n", at) - at, value);
    };
    std::size_t line = firstRow;
    for (const char* value : {"-1e999", "1e999"}) {
        ASSERT_LT(line, text.size()) << text;
        massAt(text, line, value);
        // Found again after the edit, since the new value may be longer or shorter than the old
        // one.
        line = text.find('\n', line) + 1;
    }
    WriteBytes(path, text);

    PartKind items = kPartItems;
    ASSERT_TRUE(form.LoadFile(path.c_str(), &items));
    ASSERT_EQ(modal.messages.size(), 1u) << Messages();
    const QString shown = modal.messages[0].text;
    EXPECT_TRUE(shown.contains("\"-1e999\"") && shown.contains("no number in range, read as 0")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("\"1e999\"") && shown.contains("no number in range, read as 0")) << shown.toStdString();
    for (const Ptr<IItem>& item : *form.job->GetItems()) {
        EXPECT_GE(item->GetMass(), 0.0);
        // Both bounds together show that neither an infinity nor the largest double took the place
        // of a mass read as 0.
        EXPECT_LT(item->GetMass(), 1e300);
    }

    // A minus before a mass is a typo, not a crate of no mass: the text is
    // refused at that cell and the items stay as they were.
    text = saved;
    // Starts again from the saved text, so this cell is the only fault in it.
    massAt(text, firstRow, "-5");
    WriteBytes(path, text);
    const std::vector<std::string> before = [&] {
        std::vector<std::string> names;
        for (const Ptr<IItem>& item : *form.job->GetItems()) names.push_back(item->GetName());
        return names;
    }();
    modal.messages.clear();
    // LoadFile takes the kind by pointer and could have changed it, so it is set anew.
    items = kPartItems;
    EXPECT_FALSE(form.LoadFile(path.c_str(), &items));
    ASSERT_EQ(modal.messages.size(), 1u) << Messages();
    const QString refused = modal.messages[0].text;
    EXPECT_TRUE(refused.contains(QString::fromStdString("Line 3, column " + std::to_string(column + 1) +
                                                        " (mass): \"-5\" is below 0.")))
        << refused.toStdString();
    std::vector<std::string> after;
    for (const Ptr<IItem>& item : *form.job->GetItems()) after.push_back(item->GetName());
    EXPECT_EQ(after, before);
}

}  // namespace
