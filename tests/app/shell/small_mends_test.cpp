// A save and a load through the window that once went wrong quietly: a
// Save over a read-only file, and an item text whose masses are below 0 or
// past every number.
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
    form.actSaveExecute(form.actSave);
    ASSERT_TRUE(modal.messages.empty()) << Messages();
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const std::string old = ReadBytes(path);

    form.SetModified(1);
    form.actSaveExecute(form.actSave);
    ASSERT_EQ(modal.messages.size(), 1u) << Messages();
    const QString text = modal.messages[0].text;
    EXPECT_TRUE(text.startsWith(QString::fromStdString(path) + "\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("read-only")) << text.toStdString();
    EXPECT_TRUE(text.contains("Save As")) << text.toStdString();
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_NE(form.modified, 0);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(SmallMendsTest, ItemTextsRepairMassesBelowZeroAndPastEveryNumberInOneMessage)
{
    const std::string path = dir.File("items.txt");
    ASSERT_EQ(form.job->Save(path.c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);
    std::string text = ReadBytes(path);
    // The cells of the mass column in the first two rows after the labels.
    const std::size_t label = text.find("\tmass\t") + 1;
    ASSERT_NE(label, 0u) << text;
    const std::size_t lineStart = text.rfind('\n', label) + 1;
    std::size_t column = 0;
    for (std::size_t i = lineStart; i < label; ++i)
        if (text[i] == '\t' && text[i + 1] != '\t') ++column;
    std::size_t line = text.find('\n', label) + 1;
    for (const char* value : {"-5", "1e999"}) {
        ASSERT_LT(line, text.size()) << text;
        std::size_t at = line;
        for (std::size_t n = 0; n < column; ++n) {
            at = text.find('\t', at);
            while (text[at] == '\t') ++at;
        }
        text.replace(at, text.find_first_of("\t\n", at) - at, value);
        line = text.find('\n', line) + 1;
    }
    WriteBytes(path, text);

    PartKind items = kPartItems;
    ASSERT_TRUE(form.LoadFile(path.c_str(), &items));
    ASSERT_EQ(modal.messages.size(), 1u) << Messages();
    const QString shown = modal.messages[0].text;
    EXPECT_TRUE(shown.contains("\"-5\"") && shown.contains("below 0, read as 0")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("\"1e999\"") && shown.contains("no number in range, read as 0")) << shown.toStdString();
    for (const Ptr<IItem>& item : *form.job->GetItems()) {
        EXPECT_GE(item->GetMass(), 0.0);
        EXPECT_LT(item->GetMass(), 1e300);
    }
}

}  // namespace
