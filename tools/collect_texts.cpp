// Writes the program's built-in texts into a language folder's text.xml:
// the start-up runs offscreen over an empty English store, away from the
// user's settings and languages, and its collection is saved, with the
// solution page's sentence objects as the folder's "*.obj.xml" files.
//   quadrova-collect-texts DOCUMENT OUTPUT_FOLDER
// DOCUMENT is a job with a calculated result (the shipped example).
#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "app/lang/lang.h"
#include "app/platform/application.h"
#include "app/shell/program_start.h"
#include "app/shell/program_texts.h"
#include "engine/init.h"
#include "render/gl/mesa_gl.h"
#include "render/gl_layer.h"

namespace {

// The user's folders of this run, removed at its end.
class ScratchHome {
public:
    ScratchHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quadrova-texts-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchHome()
    {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    bool Made() const { return !path_.empty(); }
    // Points the XDG folders here; false when one cannot be made.
    bool Enter() const
    {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const std::string folder = path_ + "/" + name;
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            if (error) return false;
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
            setenv(name, folder.c_str(), 1);
        }
        return true;
    }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DOCUMENT OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string document = argv[1];
    const std::string output = argv[2];

    ScratchHome home;
    if (!home.Made() || !home.Enter()) {
        std::fprintf(stderr, "cannot make the run's own folders\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));

    initKESL();
    TApplication app(argc, argv);
    PrepareApplication(app);
    PrepareProgram(app);
    KESL::Q6D::GLInstall glLayer(KESL::Q6D::MesaLayer());

    // The store the start-up loads: English, named, and empty.
    LangText seed("en");
    seed.name = "English";
    if (!seed.Save(LangMulti::UserLanguageFolder() + "/en")) {
        std::fprintf(stderr, "cannot write the empty English store\n");
        return 1;
    }

    TProgramTexts collected = CollectProgramTexts(document);
    if (!collected.texts) {
        std::fprintf(stderr, "%s\n", collected.error.c_str());
        return 1;
    }
    if (!collected.texts->Save(output)) {
        std::fprintf(stderr, "cannot write %s/text.xml\n", output.c_str());
        return 1;
    }
    // The sentence objects' templates, as the language folder holds them.
    for (const auto& [key, text] : collected.texts->objTexts) {
        const std::string path = output + "/" + key + ".obj.xml";
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    std::printf("%s/text.xml\n", output.c_str());
    return 0;
}
