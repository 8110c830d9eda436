// Texts from outside reach the window as text, never as what to do: a file
// named as a picture, a console script naming such files, a language whose
// texts name a local file as a picture, scripts that name each other many
// times, and saves that fail for want of room or permission. The file the
// texts name is a planted fifo, which tells whether anything opened it.
#include "app/shell/main_form.h"

#include "app/lang/lang_text.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/registry.h"
#include "app/platform/sheet/sheet_test_files.h"
#include "app/platform/timer.h"
#include "support/child_process.h"
#include "support/clean_settings.h"
#include "support/heap_peak.h"
#include "support/planted_fifo.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"
#include "support/small_solution.h"

#include <QApplication>
#include <QTest>
#include <sys/inotify.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>

namespace {

using namespace KESL::Q6D;
using testsupport::CleanSettings;

constexpr long long kMemoryBound = 64ll << 20;

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// The path with every "/" written as the character reference a file name
// can hold.
std::string Encoded(const std::string& path)
{
    std::string out;
    for (const char c : path) out += c == '/' ? std::string("&#47;") : std::string(1, c);
    return out;
}

// Counts the openings of one file through inotify; an opening and its
// closing alternate, so none is merged with the one before.
class OpenCount {
public:
    explicit OpenCount(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0 && inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE) < 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~OpenCount()
    {
        if (fd_ >= 0) close(fd_);
    }
    OpenCount(const OpenCount&) = delete;
    OpenCount& operator=(const OpenCount&) = delete;
    bool Watching() const { return fd_ >= 0; }
    // The openings since the last call; -1 once more came than the queue holds.
    int Take()
    {
        int opened = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW) overflowed_ = true;
                if (event->mask & IN_OPEN) ++opened;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return overflowed_ ? -1 : opened;
    }

private:
    int fd_;
    bool overflowed_ = false;
};

class OutsideTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The start's own run stays out: it would replace the loaded task.
        form.timerInit->SetEnabled(false);
        ASSERT_TRUE(fifo.Planted());
        ASSERT_EQ(testsupport::SmallTaskJob()->Save(task.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
        ASSERT_TRUE(Load(task));
        modal.messages.clear();
        modal.paintMessages = true;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    bool Load(const std::string& name, PartKind kind = kPartData) { return form.LoadFile(name.c_str(), &kind); }
    QString Messages() const
    {
        QStringList texts;
        for (const TMessageRequest& m : modal.messages) texts << m.text;
        return texts.join("\n--\n");
    }
    // A picture named by the fifo's path, written as a file name can hold it.
    std::string Picture() const { return "<img src=\"" + Encoded(fifo.Path()) + "\">"; }
    // Loads, counting the heap; the peak stays within the bound.
    bool LoadCounted(const std::string& name, PartKind kind = kPartData)
    {
        bool loaded = false;
        const long long peak = testsupport::HeapPeak([&] {
            loaded = Load(name, kind);
            form.grab();
            QApplication::processEvents();
        });
        if (peak >= 0) {
            std::cout << "heap peak: " << (peak >> 10) << " KiB" << std::endl;
            EXPECT_LT(peak, kMemoryBound);
        }
        return loaded;
    }

    CleanSettings clean;
    ScriptedModal modal;
    TMainForm form;
    testsupport::ScratchDir dir{"outside-text"};
    testsupport::PlantedFifo fifo{dir.File("zero")};
    std::string task = dir.File("task.q6d");
};

TEST_F(OutsideTextTest, AFileNamedAsAPictureIsOneMessageThatShowsTheName)
{
    const std::string name = dir.File(Picture() + ".q6d");
    WriteBytes(name, "no task at all");
    EXPECT_FALSE(LoadCounted(name));
    ASSERT_EQ(modal.messages.size(), 1u) << Messages().toStdString();
    EXPECT_TRUE(modal.messages[0].text.startsWith(TGridView::ScreenText(name) + "\n")) << Messages().toStdString();
    EXPECT_EQ(form.fileName, task);
    EXPECT_EQ(fifo.Opened(), 0);
}

TEST_F(OutsideTextTest, AShortScriptNamingSuchFilesIsOneMessage)
{
    // Under 100 bytes, naming files that need not exist: the picture as one
    // word, and again split into two.
    const std::string encoded = Encoded(fifo.Path());
    const std::string script = "#!/usr/bin/perl\nsystem(\"pack.exe <img/src=\"" + encoded + "\"> <img src=" + encoded +
                               ">\");\n";
    WriteBytes(dir.File("s.pl"), script);
    std::cout << "script: " << script.size() << " bytes" << std::endl;
    EXPECT_TRUE(LoadCounted(dir.File("s.pl")));
    ASSERT_EQ(modal.messages.size(), 1u) << Messages().toStdString();
    EXPECT_TRUE(modal.messages[0].text.startsWith(TGridView::ScreenText(dir.File("<img/src=\"" + encoded + "\">")) +
                                                  "\n"))
        << Messages().toStdString();
    EXPECT_TRUE(modal.messages[0].text.contains("(2 more messages")) << Messages().toStdString();
    EXPECT_FALSE(modal.messages[0].text.contains("only the first")) << Messages().toStdString();
    EXPECT_EQ(form.fileName, task);
    EXPECT_EQ(fifo.Opened(), 0);
}

TEST_F(OutsideTextTest, ALanguageWhoseTextsNamePicturesIsTakenWithoutOpeningThem)
{
    // The shipped English with a picture before every text of every window
    // and every alert.
    const std::string base = dir.File("lang");
    std::filesystem::create_directories(base);
    WriteBytes(base + "/default.lng", "");
    LangText lang("en");
    ASSERT_TRUE(lang.Load(std::string(QUADROVA_PROGRAM_DIR) + "/lang/en"));
    const std::string picture = "<img src=\"" + fifo.Path() + "\">";
    int texts = 0;
    for (TextSection* section : {&lang.forms, &lang.others, &lang.tables}) {
        for (auto& [name, container] : *section) {
            for (auto& [key, element] : container) {
                element.name = picture + element.name;
                element.desc = picture + element.desc;
                ++texts;
            }
        }
    }
    ASSERT_GT(texts, 100);
    lang.others["alert"]["io004"].name = picture + "Bad format of file";
    ASSERT_TRUE(lang.Save(base + "/en"));

    const long long peak = testsupport::HeapPeak([&] {
        form.langs.baseFolder = base;
        form.langs.LoadLanguages(base);
        form.langs.OnBuildLanguageMenu();
        form.langMenuClick(nullptr);
        form.grab();
        QApplication::processEvents();
    });
    if (peak >= 0) {
        std::cout << "heap peak while the window takes the language: " << (peak >> 10) << " KiB" << std::endl;
        EXPECT_LT(peak, kMemoryBound);
    }
    // Its messages too.
    WriteBytes(dir.File("bad.q6d"), "<?xml version=\"1.0\"?>\n<other/>\n");
    EXPECT_FALSE(Load(dir.File("bad.q6d")));
    ASSERT_EQ(modal.messages.size(), 1u) << Messages().toStdString();
    EXPECT_TRUE(modal.messages[0].text.contains(QString::fromStdString(picture))) << Messages().toStdString();
    EXPECT_EQ(fifo.Opened(), 0);
}

TEST_F(OutsideTextTest, AWorkbookWithALongNameIsImportedAndShownQuicklyAndSmall)
{
    // A name of 6 MB (its workbook a few KB): the grid measures and draws
    // only what a cell can show.
    const std::string sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>[Name]</t>"
                            "</si><si><t>[Quantity]</t></si><si><t>" + std::string(6000000, 'n') + "</t></si></sst>";
    const std::string rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
                             "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\"><v>3</v></c></row>";
    const std::string file = dir.File("long-name.xlsx");
    ASSERT_TRUE(sheettest::WriteZip(file, sheettest::MinimalXlsx({sheettest::SheetXml(rows)}, sst)));
    std::cout << "workbook: " << std::filesystem::file_size(file) << " bytes" << std::endl;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(LoadCounted(file, kPartItems)) << Messages().toStdString();
    const auto took = std::chrono::steady_clock::now() - start;
    // The time is a figure for bench/outside_figures.sh; the heap's peak is
    // the judge here.
    std::cout << "imported and drawn in " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
              << " ms" << std::endl;
    EXPECT_TRUE(modal.messages.empty()) << Messages().toStdString();
    ASSERT_TRUE(form.job->GetItems());
    ASSERT_GE(form.job->GetItems()->size(), 1u);
}

TEST_F(OutsideTextTest, ScriptsNamingEachOtherManyTimesOpenABoundedNumberWithOneMessage)
{
    // Four levels, each script naming the next ten times; the last names
    // the task ten times: ten thousand loads without a bound.
    const std::string head = "#!/usr/bin/perl\nsystem(\"/usr/bin/pack.exe";
    for (int level = 0; level < 4; ++level) {
        const std::string next = level == 3 ? "task.q6d" : "l" + std::to_string(level + 1) + ".pl";
        std::string script = head;
        for (int i = 0; i < 10; ++i) script += " " + next;
        WriteBytes(dir.File("l" + std::to_string(level) + ".pl"), script + " \");\n");
    }
    // One naming a missing file a thousand times.
    std::string missing = head;
    for (int i = 0; i < 1000; ++i) missing += " gone.q6d";
    WriteBytes(dir.File("missing.pl"), missing + " \");\n");

    // What one load opens of a task: a copy of it counts.
    const std::string probe = dir.File("probe.q6d");
    WriteBytes(probe, ReadBytes(task));
    int perLoad = 0;
    {
        OpenCount probeOpens(probe);
        ASSERT_TRUE(probeOpens.Watching());
        ASSERT_TRUE(Load(probe));
        perLoad = probeOpens.Take();
    }
    ASSERT_GT(perLoad, 0);
    OpenCount taskOpens(task);
    ASSERT_TRUE(taskOpens.Watching());

    for (const char* script : {"l0.pl", "missing.pl"}) {
        SCOPED_TRACE(script);
        modal.messages.clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(Load(dir.File(script)));
        const auto took = std::chrono::steady_clock::now() - start;
        std::cout << script << " took " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                  << " ms" << std::endl;
        // A hundred documents at most, the scripts among them: the task is
        // opened for fewer loads than that, never for ten thousand.
        const int opened = taskOpens.Take();
        std::cout << script << " opened the task " << opened << " times, " << perLoad << " a load" << std::endl;
        if (std::string(script) == "l0.pl") {
            EXPECT_GE(opened, perLoad);
            EXPECT_LE(opened, 100 * perLoad);
        }
        ASSERT_EQ(modal.messages.size(), 1u) << Messages().toStdString();
        EXPECT_TRUE(modal.messages[0].text.contains("only the first 100 were opened")) << Messages().toStdString();
    }
    EXPECT_TRUE(modal.messages[0].text.startsWith(TGridView::ScreenText(dir.File("gone.q6d")) + "\n"))
        << Messages().toStdString();
    EXPECT_TRUE(modal.messages[0].text.contains("(99 more messages")) << Messages().toStdString();
    // The task itself was opened, as the script asked.
    EXPECT_EQ(form.fileName, task);
}

// Saves of the task into a small file system of the child's own, full or
// read-only, and under a file-size limit: the message names the cause, the
// old file stays, no temporary file stays.
TEST_F(OutsideTextTest, ASaveThatFailsSaysWhyAndKeepsTheOldFile)
{
    modal.paintMessages = false;
    struct Case {
        const char* what;
        const char* says;
    };
    const Case cases[] = {
        {"full", "not enough space on the disk"},
        {"read-only", "The folder of the file cannot be written"},
        {"too large", "larger than this system allows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir.File(std::string("save-") + c.what);
        std::filesystem::create_directory(folder);
        const std::string answer = testsupport::InChild([&]() -> std::string {
            const std::string what = c.what;
            if (what != "too large") {
                if (std::string why = testsupport::MountSmallFolder(folder, 256 << 10); !why.empty()) return why;
            }
            const std::string path = folder + "/task.q6d";
            form.fileName = path;
            modal.messages.clear();
            form.actSaveExecute(form.actSave);
            if (!modal.messages.empty()) return "the first save failed: " + Messages().toStdString();
            const std::string old = ReadBytes(path);
            if (what == "full" && !testsupport::FillFolder(folder + "/filler")) return "did not fill up";
            if (what == "read-only" && mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return "skip: no read-only remount";
            if (what == "too large") testsupport::LimitFileSize(old.size() / 2);
            // Something to save.
            form.SetModified(1);
            form.actSaveExecute(form.actSave);
            std::string wrong;
            if (modal.messages.size() != 1) return "messages: " + Messages().toStdString();
            const QString text = modal.messages[0].text;
            if (!text.startsWith(QString::fromStdString(path) + "\n")) wrong += "no file name; ";
            if (!text.contains(c.says)) wrong += "said: " + text.toStdString() + "; ";
            if (!text.contains("the old file stays as it was")) wrong += "no word of the old file; ";
            if (ReadBytes(path) != old) wrong += "the old file changed; ";
            if (form.modified == 0) wrong += "counted as saved; ";
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                const std::string name = entry.path().filename();
                if (name != "task.q6d" && name != "filler") wrong += "left " + name + "; ";
            }
            return wrong;
        });
        if (answer.rfind("skip:", 0) == 0) {
            std::cout << c.what << ": " << answer << std::endl;
            continue;
        }
        EXPECT_EQ(answer, "");
    }
}

}  // namespace
