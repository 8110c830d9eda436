// The program's start over what a copied profile, a hand edit or a crash
// leaves in the user's folders: window sizes no screen has, and a FIFO, a
// device, a file past its bound or a damaged file where the settings, the
// keys, a language or a default part belongs. The window comes up each
// time, on the screen, with the shipped part where the user's is bad; and
// a FIFO is never opened, so nothing waits for its other end.
#include "app/lang/lang.h"
#include "app/platform/caption_panel.h"
#include "app/platform/folders.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/platform/user_files.h"
#include "app/shell/main_form.h"
#include "app/shell/program_start.h"
#include "support/child_process.h"
#include "support/clean_settings.h"
#include "support/event_wait.h"
#include "support/heap_peak.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QMoveEvent>
#include <QScreen>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>

namespace {

namespace fs = std::filesystem;
using namespace KESL::Q6D;

const std::string kData = QUADROVA_SHELL_TEST_DATA "/start/";

std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }
std::string SettingsFile() { return Local(UserConfigFolder()) + "/quadrova-solo.ini"; }

// The warnings logged while it lives.
class LoggedLines {
public:
    LoggedLines()
    {
        lines_ = &lines;
        previous_ = qInstallMessageHandler(&Keep);
    }
    ~LoggedLines()
    {
        qInstallMessageHandler(previous_);
        lines_ = nullptr;
    }
    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    int Naming(const std::string& path) const
    {
        int n = 0;
        for (const std::string& line : lines) n += line.find(path) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;

private:
    static void Keep(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg && lines_) lines_->push_back(text.toStdString());
        if (previous_) previous_(type, context, text);
    }
    static inline std::vector<std::string>* lines_ = nullptr;
    static inline QtMessageHandler previous_ = nullptr;
};

// One start as main makes it: the windows, the main one shown with the
// shipped parts beside the program, the start-up timer's run over. The
// heap's peak meanwhile, -1 where it cannot be counted.
std::unique_ptr<TProgramWindows> StartProgram(long long& peak)
{
    std::unique_ptr<TProgramWindows> program;
    peak = testsupport::HeapPeak([&] {
        program = CreateProgramWindows();
        TMainForm& form = *program->mainForm;
        form.exeDir = QUADROVA_PROGRAM_DIR;
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) return;
        if (!QTest::qWaitFor([&] { return !form.timerInit->Enabled(); }, testsupport::kEventBoundMs)) return;
        QCoreApplication::processEvents();
    });
    return program;
}

// A figure of this process's status in bytes ("VmRSS", "VmHWM"); -1 when
// the system does not give it.
long long StatusBytes(const char* name)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long long kib = -1;
    const std::size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, name, length) == 0 && line[length] == ':') kib = std::atoll(line + length + 1);
    std::fclose(status);
    return kib < 0 ? -1 : kib * 1024;
}

// How far the resident set grew over what it held before (the kernel's
// peak, reset to the present where it can be) while one start ran and
// closed; -1 when it could not be told. Meant for a fresh run of the
// program, whose peak is its start's.
long long StartResidentGrowth()
{
    if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
    const long long before = std::max(StatusBytes("VmRSS"), StatusBytes("VmHWM"));
    long long peak = 0;
    std::unique_ptr<TProgramWindows> program = StartProgram(peak);
    const long long top = StatusBytes("VmHWM");
    program->mainForm->close();
    program.reset();
    return before < 0 || top < 0 ? -1 : top - before;
}

// What the window shows of its layout.
struct Layout {
    QRect frame;
    int alg, veh, pal, itemColumn;
    bool operator==(const Layout&) const = default;
};
Layout LayoutOf(const TMainForm& form)
{
    return {form.frameGeometry(), form.pnlTaskAlg->ExpandedHeight(), form.pnlTaskVeh->ExpandedHeight(),
            form.pnlTaskPal->ExpandedHeight(), form.gridItm->Grid().ColWidth(3)};
}

std::string LocationValues()
{
    TRegistry registry;
    registry.OpenKey("\\Software\\quadrova-solo\\Location", true);
    std::string values;
    for (const char* name : {"MainWidth", "MainHeight", "MainLeft", "MainTop", "MainpnlTaskAlgHeight",
                             "MainpnlTaskVehHeight", "MainpnlTaskPalHeight", "MainWindowState"})
        values += std::string(name) + "=" + std::to_string(registry.ReadInteger(name).value_or(-1)) + " ";
    registry.CloseKey();
    return values;
}

struct FileCase;

class UserFilesStart : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ClearSettings(); }
    void TearDown() override
    {
        for (const std::string& path : planted) unlink(path.c_str());
        testsupport::ClearSettings();
    }
    void Plant(const std::string& path, const std::string& bytes)
    {
        fs::create_directories(fs::path(path).parent_path());
        testsupport::WriteBytes(path, bytes);
        planted.push_back(path);
    }

    // One case of the files at start: planted, a start, its checks.
    void StartWith(const FileCase& c, const Objective& shipped);

    ScriptedModal modal;
    std::vector<std::string> planted;
};

TEST_F(UserFilesStart, WindowSizesNoScreenHasAreFittedAndWrittenBack)
{
    // A fresh run of the program for one start, where the heap cannot be
    // counted: its resident set by the process's own figures.
    if (const char* file = std::getenv("QUADROVA_START_RESIDENT")) {
        Plant(SettingsFile(), testsupport::ReadBytes(kData + file));
        const long long grown = StartResidentGrowth();
        std::printf("[ peak resident ] %s: %.1f MB\n", file, grown / 1e6);
        EXPECT_GE(grown, 0);
        EXPECT_LT(grown, 400ll << 20);
        return;
    }
    for (const char* file : {"geometry-int-max.quadrova-solo.ini", "geometry-16384.quadrova-solo.ini",
                             "panels-int-max.quadrova-solo.ini"}) {
        SCOPED_TRACE(file);
        testsupport::ClearSettings();
        Plant(SettingsFile(), testsupport::ReadBytes(kData + file));
        Layout first{};
        std::string written;
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            long long peak = 0;
            std::unique_ptr<TProgramWindows> program = StartProgram(peak);
            TMainForm& form = *program->mainForm;
            ASSERT_TRUE(form.isVisible());
            const QRect area = form.screen()->availableGeometry();
            EXPECT_TRUE(area.contains(form.frameGeometry()))
                << form.frameGeometry().x() << "," << form.frameGeometry().y() << " " << form.width() << "x"
                << form.height();
            for (const TCaptionPanel* panel : {form.pnlTaskAlg, form.pnlTaskVeh, form.pnlTaskPal})
                EXPECT_LE(panel->ExpandedHeight(), form.height()) << panel->objectName().toStdString();
            for (int col = 0; col < form.gridItm->Grid().AllColCount(); ++col)
                EXPECT_LE(form.gridItm->Grid().ColWidth(col), form.width()) << col;
            // The heap where the sanitizer's hooks count it; elsewhere the
            // resident set, by the process's own figures, of the same start
            // run again in a child.
            if (peak >= 0) {
                std::printf("[ peak heap ] %s, start %d: %.1f MB\n", file, start + 1, peak / 1e6);
                EXPECT_LT(peak, 400ll << 20);
            } else if (start == 0) {
                std::string output;
                const int status = testsupport::RunThisTestAgain(
                    testsupport::kEventBoundMs, {std::string("QUADROVA_START_RESIDENT=") + file}, output);
                EXPECT_EQ(status, 0) << output;
                std::printf("%s", output.substr(output.find("[ peak resident ]") == std::string::npos
                                                    ? output.size()
                                                    : output.find("[ peak resident ]"))
                                      .substr(0, 80)
                                      .c_str());
            }

            const Layout shown = LayoutOf(form);
            form.close();
            ASSERT_FALSE(form.isVisible());
            if (start == 0) {
                first = shown;
                written = LocationValues();
            } else {
                // What the first start wrote starts the same window, and
                // is written again as it was.
                EXPECT_EQ(shown, first);
                EXPECT_EQ(LocationValues(), written);
            }
        }
    }
}

TEST_F(UserFilesStart, AMaximisedWindowComesBackMaximisedAndItsNormalGeometryFitted)
{
    std::string ini = testsupport::ReadBytes(kData + "geometry-int-max.quadrova-solo.ini");
    const std::string normal = "MainWindowState=dword:0";
    ini.replace(ini.find(normal), normal.size(), "MainWindowState=dword:2");
    Plant(SettingsFile(), ini);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        long long peak = 0;
        std::unique_ptr<TProgramWindows> program = StartProgram(peak);
        TMainForm& form = *program->mainForm;
        EXPECT_TRUE(form.isMaximized());
        EXPECT_TRUE(form.screen()->availableGeometry().contains(form.normalGeometry()));
        form.close();
        TRegistry registry;
        registry.OpenKey("\\Software\\quadrova-solo\\Location", true);
        EXPECT_EQ(registry.ReadInteger("MainWindowState"), 2);
        EXPECT_LE(registry.ReadInteger("MainWidth").value_or(0), form.screen()->availableGeometry().width());
        EXPECT_GE(registry.ReadInteger("MainLeft").value_or(INT32_MIN), form.screen()->availableGeometry().left());
    }
}

// A window manager adds the frame once the window is shown, and the window
// moves by it: the window fitted at its showing is fitted again, frame and
// all, onto the available area, and then left where it is.
TEST_F(UserFilesStart, AFrameAddedAfterTheShowIsFittedOntoTheScreen)
{
    Plant(SettingsFile(), testsupport::ReadBytes(kData + "geometry-int-max.quadrova-solo.ini"));
    std::unique_ptr<TProgramWindows> program = CreateProgramWindows();
    TMainForm& form = *program->mainForm;
    form.exeDir = QUADROVA_PROGRAM_DIR;
    ASSERT_TRUE(form.frameFit);
    // A title bar and borders, as a window manager draws them.
    const QMargins frame(6, 28, 6, 6);
    bool framed = false;
    form.frameFit->margins = [&framed, frame](const QWidget&) { return framed ? frame : QMargins(); };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect area = form.screen()->availableGeometry();
    // Fitted without a frame: the window takes the whole area.
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.contains(form.geometry()) && form.height() > area.height() / 2; },
                                testsupport::kEventBoundMs));
    ASSERT_FALSE(area.contains(form.geometry().marginsAdded(frame)));
    EXPECT_TRUE(form.frameFit->Waiting());

    framed = true;
    QMoveEvent moved(form.pos() + QPoint(frame.left(), frame.top()), form.pos());
    QCoreApplication::sendEvent(&form, &moved);
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(form.geometry().marginsAdded(frame)); },
                                testsupport::kEventBoundMs))
        << form.geometry().x() << "," << form.geometry().y() << " " << form.width() << "x" << form.height();
    EXPECT_FALSE(form.frameFit->Waiting());
    for (const TCaptionPanel* panel : {form.pnlTaskAlg, form.pnlTaskVeh, form.pnlTaskPal})
        EXPECT_LE(panel->ExpandedHeight(), form.height()) << panel->objectName().toStdString();

    // Where the user then puts it, it stays.
    const QRect placed(area.left() + area.width() / 2, area.top() + 10, area.width(), area.height() / 2);
    form.setGeometry(placed);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.geometry(), placed);
    form.close();
}

// How a case puts its file in place: a FIFO, a link to /dev/zero or to
// /proc/self/pagemap (which reports no size and yields without end), a file
// one byte past its bound, or the given bytes.
enum class Kind { Fifo, DevZero, Pagemap, PastBound, Bytes };

struct FileCase {
    const char* name;
    std::string path;
    Kind kind;
    std::uint64_t bound;
    // A message naming the file, and a line in the log.
    bool message, logged;
    std::string bytes;
};
FileCase Case(const char* name, const std::string& path, Kind kind, std::uint64_t bound = 0, bool message = false,
              bool logged = true, const std::string& bytes = {})
{
    return {name, path, kind, bound, message, logged, bytes};
}

// Counts the opens of a path, whatever its kind, through inotify.
class Opens {
public:
    explicit Opens(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0) inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_DONT_FOLLOW);
    }
    ~Opens()
    {
        if (fd_ >= 0) close(fd_);
    }
    Opens(const Opens&) = delete;
    Opens& operator=(const Opens&) = delete;
    int Count() const
    {
        int n = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t got = 0;
        while ((got = read(fd_, buffer, sizeof buffer)) > 0)
            for (char* p = buffer; p < buffer + got; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                n += (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) != 0;
        return n;
    }

private:
    int fd_;
};

std::string VehicleNames(const Objective& job)
{
    std::string names;
    for (const Ptr<IVehicle>& vehicle : *job.GetVehicles()) names += vehicle->GetName() + ";";
    return names;
}

// Each case starts in a fresh run of the test program, so that a start
// that hangs on a FIFO or reads without end fails its assertion: that run
// is killed at the bound of a wait. The lock file of the settings as a
// FIFO: the settings are written without it, the log says so, and the close
// ends.
TEST_F(UserFilesStart, AFileThatIsNoneOrTooLargeOrDamagedIsPassedByForTheShippedOne)
{
    const std::string config = Local(UserConfigFolder()), data = Local(UserDataFolder());
    const std::string keys = config + "/container-keys", text = LangMulti::UserLanguageFolder() + "/en/text.xml";
    const std::string items = data + "/def_itm.xml", vehicles = data + "/def_veh.xml";
    const std::string lock = SettingsFile() + ".lock";
    const std::vector<FileCase> cases = {
        Case("settings FIFO", SettingsFile(), Kind::Fifo),
        Case("settings /dev/zero", SettingsFile(), Kind::DevZero),
        Case("settings /proc/self/pagemap", SettingsFile(), Kind::Pagemap),
        Case("settings past bound", SettingsFile(), Kind::PastBound, kSettingsFileBound),
        Case("settings lock FIFO", lock, Kind::Fifo),
        Case("keys FIFO", keys, Kind::Fifo),
        Case("keys /dev/zero", keys, Kind::DevZero),
        Case("keys past bound", keys, Kind::PastBound, kContainerKeysBound),
        Case("text FIFO", text, Kind::Fifo),
        Case("text /dev/zero", text, Kind::DevZero),
        Case("text /proc/self/pagemap", text, Kind::Pagemap),
        Case("text past bound", text, Kind::PastBound, kLanguageFileBound),
        Case("items FIFO", items, Kind::Fifo),
        Case("items /dev/zero", items, Kind::DevZero),
        Case("items /proc/self/pagemap", items, Kind::Pagemap, 0, true),
        Case("items past bound", items, Kind::PastBound, kDefaultPartBound, true),
        Case("vehicles FIFO", vehicles, Kind::Fifo),
        Case("vehicles /proc/self/pagemap", vehicles, Kind::Pagemap, 0, true),
        Case("vehicles past bound", vehicles, Kind::PastBound, kDefaultPartBound, true),
        Case("vehicles damaged", vehicles, Kind::Bytes, 0, true, false,
             testsupport::ReadBytes(kData + "def_veh-random-4KiB.xml")),
    };
    // What a start with none of the user's files has.
    const Ptr<Objective> shipped(new Objective);
    shipped->LoadDefaults(QUADROVA_PROGRAM_DIR, kPartData);
    shipped->New();
    ASSERT_FALSE(shipped->GetVehicles()->empty());

    // One case in a fresh run of its own: the start there may hang or read
    // without end, and is killed at the bound of a wait.
    if (const char* only = std::getenv("QUADROVA_START_CASE")) {
        const std::size_t k = std::strtoul(only, nullptr, 10);
        ASSERT_LT(k, cases.size());
        StartWith(cases[k], *shipped);
        return;
    }
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        std::string output;
        const int status =
            testsupport::RunThisTestAgain(testsupport::kEventBoundMs, {"QUADROVA_START_CASE=" + std::to_string(k)}, output);
        ASSERT_NE(status, -1) << "the start hung:\n" << output;
        EXPECT_EQ(status, 0) << output;
    }
}

void UserFilesStart::StartWith(const FileCase& c, const Objective& shipped)
{
    SCOPED_TRACE(c.name);
    testsupport::ClearSettings();
    modal.messages.clear();
    fs::create_directories(fs::path(c.path).parent_path());
    unlink(c.path.c_str());
    switch (c.kind) {
    case Kind::Fifo: ASSERT_EQ(mkfifo(c.path.c_str(), 0600), 0); break;
    case Kind::DevZero: ASSERT_EQ(symlink("/dev/zero", c.path.c_str()), 0); break;
    case Kind::Pagemap: ASSERT_EQ(symlink("/proc/self/pagemap", c.path.c_str()), 0); break;
    case Kind::PastBound: {
        const int fd = open(c.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(c.bound + 1)), 0);
        close(fd);
        break;
    }
    case Kind::Bytes: testsupport::WriteBytes(c.path, c.bytes); break;
    }
    planted.push_back(c.path);
    const Opens opens(c.path);
    std::unique_ptr<TProgramWindows> program;
    {
        LoggedLines log;
        long long peak = 0;
        program = StartProgram(peak);
        EXPECT_EQ(log.Naming(c.path), c.logged ? 1 : 0);
    }
    TMainForm& form = *program->mainForm;
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(VehicleNames(*form.job), VehicleNames(shipped));
    EXPECT_EQ(form.job->GetItems()->size(), shipped.GetItems()->size());
    // The shipped languages beside the program, over the user's folder.
    form.langs.FindBaseFolder(QUADROVA_PROGRAM_DIR);
    EXPECT_EQ(form.langs.at(static_cast<std::size_t>(form.langs.current)).name, "English");
    int naming = 0;
    for (const TMessageRequest& m : modal.messages) naming += Local(m.text).find(c.path) != std::string::npos;
    EXPECT_EQ(naming, c.message ? 1 : 0);
    form.close();
    program.reset();
    if (c.kind == Kind::Fifo) {
        // Neither end was ever opened: no open at all, and no reader
        // holds it now.
        EXPECT_EQ(opens.Count(), 0);
        errno = 0;
        const int writer = open(c.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_EQ(writer, -1);
        EXPECT_EQ(errno, ENXIO);
        if (writer >= 0) close(writer);
        struct stat st{};
        ASSERT_EQ(lstat(c.path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "replaced";
    }
    if (c.path == SettingsFile() + ".lock") {
        // The run's settings were kept all the same, without the lock.
        EXPECT_NE(testsupport::ReadBytes(SettingsFile()).find("MainWidth"), std::string::npos);
    }
    unlink(c.path.c_str());
}
}  // namespace
