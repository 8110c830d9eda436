// Small workbooks made to cost much, read and imported as the window does:
// for each file the reader alone (the .xlsx reader in this process, the .xls
// one in its child), then the window's LoadFile into the items table, each
// with its wall time and the peak resident memory it took above what the
// process held before; then the items just imported exported again and the
// export imported back. Each file runs in a fresh process of its own.
//
//   build/bench/workbook_bench [folder]     every workbook of the folder
//   build/bench/workbook_bench --one FILE   one file, in this process
//
// The folder is ../shared/hostile beside the repository unless named.
#include "app/platform/application.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/registry.h"
#include "app/platform/sheet/workbook_read.h"
#include "app/platform/timer.h"
#include "app/shell/main_form.h"
#include "engine/init.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The name under which this program stands in for the .xls reader, and the
// variable that names the file it writes the reader's peak to.
constexpr const char* kReaderLink = "workbook_bench_reader";
constexpr const char* kPeakFile = "QUADROVA_BENCH_READER_PEAK";

// A figure of /proc/self/status, in KiB.
long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

struct Figure {
    double ms = 0;
    long peakKiB = 0;   // above the resident memory before
    long readerKiB = 0; // the .xls reader's own peak, when it ran
};

std::string PeakFile() { return std::getenv(kPeakFile) ? std::getenv(kPeakFile) : std::string(); }

// Runs the step with the peak of resident memory set back to what is
// resident now.
template <class Step>
Figure Measure(Step&& step)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKiB("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    step();
    Figure f;
    f.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    f.peakKiB = StatusKiB("VmHWM:") - before;
    std::ifstream peak(PeakFile());
    if (peak >> f.readerKiB) std::filesystem::remove(PeakFile());
    return f;
}

std::string FirstLines(const ScriptedModal& modal)
{
    if (modal.messages.empty()) return "no message";
    std::string text = modal.messages.back().text.toStdString();
    // The file's name first: what follows says why.
    const std::size_t name = text.find('\n');
    if (name != std::string::npos) text = text.substr(name + 1);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text.size() > 160 ? text.substr(0, 160) + "..." : text;
}

void Print(const char* step, const Figure& f, const std::string& outcome)
{
    std::printf("  %-22s %8.0f ms  peak +%6.1f MiB", step, f.ms, static_cast<double>(f.peakKiB) / 1024.0);
    if (f.readerKiB > 0) std::printf("  .xls reader %6.1f MiB", static_cast<double>(f.readerKiB) / 1024.0);
    std::printf("  %s\n", outcome.c_str());
}

int One(int argc, char** argv, const std::string& file)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* folder : {"config", "data", "cache", "runtime"}) QDir(home.path()).mkpath(folder);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath("runtime")));
    initKESL();
    TApplication app(argc, argv);
    PrepareApplication(app);
    ScriptedModal modal;
    TMainForm form;
    form.timerInit->SetEnabled(false);
    // The .xls reader through the stand-in that measures it.
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    const QString link = home.filePath(kReaderLink);
    QFile::link(QString::fromStdString(self.string()), link);
    form.workbookLimits.xlsReader = link.toStdString();
    qputenv(kPeakFile, QFile::encodeName(home.filePath("reader-peak")));
    QCoreApplication::processEvents();

    std::printf("%s (%ju bytes)\n", std::filesystem::path(file).filename().c_str(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(file)));
    TWorkbookCells cells;
    const Figure read = Measure([&] { cells = ReadWorkbook(file, form.workbookLimits); });
    std::size_t count = 0;
    for (const TSheetCells& sheet : cells.sheets) count += sheet.cells.size();
    Print("reader", read, cells.Ok() ? std::to_string(count) + " cells" : WorkbookErrorText(cells.error));
    cells = TWorkbookCells{};

    KESL::Q6D::PartKind items = KESL::Q6D::kPartItems;
    bool loaded = false;
    const Figure load = Measure([&] {
        loaded = form.LoadFile(file.c_str(), &items);
        form.grab();
        QCoreApplication::processEvents();
    });
    const std::size_t rows = form.job->GetItems() ? form.job->GetItems()->size() : 0;
    Print("LoadFile", load, loaded ? "imported, " + std::to_string(rows) + " items" : FirstLines(modal));
    if (!loaded) return 0;

    // What the program exported of it, imported back.
    const std::string again = home.filePath("again.xlsx").toStdString();
    modal.messages.clear();
    const KESL::Q6D::StreamResult written = form.excel.ExportExcel(again, form.gridMngs.at(form.gridItm));
    if (written != KESL::Q6D::kStreamOk) {
        std::printf("  %-22s not written (result %d)\n", "export", static_cast<int>(written));
        return 0;
    }
    const Figure back = Measure([&] {
        loaded = form.LoadFile(again.c_str(), &items);
        QCoreApplication::processEvents();
    });
    Print("export imported back", back, loaded ? "imported" : FirstLines(modal));
    return 0;
}

// Stands in for the .xls reader (under the name kReaderLink): runs the real
// one beside the program with the same arguments and output, and writes its
// peak resident memory, in KiB, to the file that kPeakFile names. The peak
// is read from the reader's own status while it runs (once it is the
// reader), so what this process held before the reader started is not in it.
int Reader(char** argv, const std::filesystem::path& self)
{
    const std::string real = std::filesystem::canonical(self.parent_path() / "quadrova-xls-read").string();
    const pid_t child = fork();
    if (child == 0) {
        argv[0] = const_cast<char*>(real.c_str());
        execv(real.c_str(), argv);
        _exit(127);
    }
    const std::string proc = "/proc/" + std::to_string(child);
    long peak = 0;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        std::error_code error;
        if (std::filesystem::read_symlink(proc + "/exe", error) == real) {
            std::ifstream in(proc + "/status");
            std::string line;
            while (std::getline(in, line))
                if (line.rfind("VmHWM:", 0) == 0) peak = std::max(peak, std::atol(line.c_str() + 6));
        }
        usleep(200);
    }
    if (const char* file = std::getenv(kPeakFile)) std::ofstream(file) << peak;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    if (std::filesystem::path(argv[0]).filename() == kReaderLink) return Reader(argv, self);
    if (argc == 3 && std::string(argv[1]) == "--one") return One(argc, argv, argv[2]);
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : self.parent_path() / "../../../shared/hostile";
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".xlsx" || ext == ".xls") files.push_back(entry.path().string());
    }
    if (files.empty()) {
        std::fprintf(stderr, "no workbooks in %s\n", folder.c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            execl(self.c_str(), self.c_str(), "--one", file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("  ended with status %d\n", status);
    }
    return 0;
}
