// Builds the help the program ships: for every language of a base folder,
// its help pages from its texts, the help templates and the program's
// pictures, into the language's folder as "help/", where the program looks
// for it when the user has built none of their own.
//   quadrova-build-help LANGUAGE_BASE TEMPLATE_BASE
// TEMPLATE_BASE holds one folder of templates and fixed pages per language.
#include <QByteArray>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "app/grids/help_order.h"
#include "app/help/context_help.h"
#include "app/help/help_images.h"
#include "app/lang/lang.h"
#include "app/platform/image_list.h"

namespace fs = std::filesystem;

namespace {

// Settings and user folders of this run, away from the user's: their
// edited languages must not reach the shipped help. Removed at the end.
class ScratchHome {
public:
    ScratchHome()
    {
        std::string pattern = (fs::temp_directory_path() / "quadrova-help-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        path_ = pattern;
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const std::string folder = path_ + "/" + name;
            std::error_code error;
            fs::create_directories(folder, error);
            fs::permissions(folder, fs::perms::owner_all, error);
            setenv(name, folder.c_str(), 1);
        }
    }
    ~ScratchHome()
    {
        std::error_code error;
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    bool Made() const { return !path_.empty(); }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LANGUAGE_BASE TEMPLATE_BASE\n", argv[0]);
        return 2;
    }
    const std::string base = argv[1];
    const std::string templates = argv[2];
    ScratchHome home;
    if (!home.Made()) {
        std::fprintf(stderr, "cannot make the run's own folders\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication app(argc, argv);

    LangMulti langs;
    langs.LoadLanguages(base);
    const TImageList list;
    const ImageListHelpImages images(list);
    int built = 0;
    for (const LangText& lang : langs) {
        const std::string shipped = templates + "/" + lang.code;
        if (!fs::is_directory(shipped)) continue;
        const std::string folder = ShippedHelpFolderOf(base, lang.code);
        // Pages of texts that are gone must not stay behind.
        std::error_code error;
        fs::remove_all(folder, error);
        lang.GenerateHelp(folder, images, shipped, TaskTableHelpOrder());
        if (!HelpFileExists(folder)) {
            std::fprintf(stderr, "no help written into %s\n", folder.c_str());
            return 1;
        }
        ++built;
    }
    if (built == 0) {
        std::fprintf(stderr, "no language of %s has help templates in %s\n", base.c_str(), templates.c_str());
        return 1;
    }
    std::printf("help of %d languages in %s\n", built, base.c_str());
    return 0;
}
