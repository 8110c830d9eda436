// Fuzz target of the main window's LoadFile: any bytes under the name of
// each kind of file the window opens (a document, an item text, a
// workbook, a console script), as the whole task or one of its parts. A
// load that fails leaves the task, its name and its state as they were.
#include "app/shell/main_form.h"
#include "engine/init.h"
#include "fuzz_scratch.h"
#include "job/objective.h"
#include "job/solution.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

constexpr const char* kTarget = "load_file_fuzz";

std::string TaskText(TMainForm& form)
{
    form.StoreGridsToTask();
    const std::string path = fuzzing::Scratch(kTarget, "snapshot.q6d");
    form.job->Save(path.c_str(), KESL::Q6D::kPartData, Ptr<KESL::Q6D::Solution>(), 1);
    std::string text = fuzzing::Bytes(path);
    std::remove(path.c_str());
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Away from the user's settings and files.
    static QTemporaryDir home;
    for (const char* folder : {"config", "data", "cache"}) QDir(home.path()).mkpath(folder);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath("cache")));
    initKESL();
    // Never destroyed: Qt's teardown after the run is no finding of ours.
    [[maybe_unused]] static QApplication* app = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScriptedModal& modal = *new ScriptedModal;
    static TMainForm& form = *new TMainForm;
    if (size == 0) return 0;
    // The first byte chooses the name and the kind, the rest is the file.
    static constexpr const char* kNames[] = {"input.q6d", "input.q6v", "input.txt", "input.xls", "input.xlsx", "input.pl"};
    static constexpr KESL::Q6D::PartKind kKinds[] = {KESL::Q6D::kPartData, KESL::Q6D::kPartVehicles,
                                                     KESL::Q6D::kPartItems};
    const std::string input = fuzzing::Scratch(kTarget, kNames[data[0] % std::size(kNames)]);
    KESL::Q6D::PartKind kind = kKinds[(data[0] / std::size(kNames)) % std::size(kKinds)];
    fuzzing::WriteInput(input, data + 1, size - 1);

    const std::string before = TaskText(form);
    const std::string name = form.fileName;
    const std::uint8_t modified = form.modified;
    modal.messages.clear();
    const bool loaded = form.LoadFile(input.c_str(), &kind);
    std::remove(input.c_str());
    if (!loaded) {
        if (TaskText(form) != before) fuzzing::Fail(kTarget, "a failed load changed the task");
        if (form.fileName != name || form.modified != modified) fuzzing::Fail(kTarget, "a failed load renamed the task");
        if (modal.messages.size() != 1) fuzzing::Fail(kTarget, "a failed load without one message");
    }
    return 0;
}
