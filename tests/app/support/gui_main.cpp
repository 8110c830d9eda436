// The GUI tests run without a display and away from the user's settings:
// the offscreen platform unless another is asked for, and a fresh home,
// config, data and runtime folders, all set before the application object
// exists.
// Built with QUADROVA_GUI_ON_DISPLAY the platform is the display's, except
// while the cases are only listed, which needs none.
#include "app/platform/application.h"
#include "engine/init.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
// The offscreen platform says, for each window, what a screen would do that
// it does not; nothing else is held back.
QtMessageHandler qtHandler = nullptr;
void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support"))) return;
    qtHandler(type, context, text);
}
}  // namespace

int main(int argc, char** argv)
{
#ifdef QUADROVA_GUI_ON_DISPLAY
    bool onDisplay = true;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--gtest_list_tests")) onDisplay = false;
#else
    const bool onDisplay = false;
#endif
    if (!onDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid()) return 2;
    for (const char* folder : {"config", "data", "cache", "runtime"}) QDir(home.path()).mkpath(folder);
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The home too: the program makes the documents folder there when it is
    // missing, and a test must not make one in the user's.
    QDir(home.path()).mkpath("home");
    qputenv("HOME", QFile::encodeName(home.filePath("home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath("cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath("runtime")));

    // As the program does: the engine first, so a window that makes a job
    // gets the default algorithm.
    initKESL();
    qtHandler = qInstallMessageHandler(QuietOffscreen);
    TApplication app(argc, argv);
    PrepareApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
