// The language tests read and write settings and language folders, never
// the user's: the config and data folders point into a fresh temporary
// folder before anything asks for them (the settings keep the first folder
// they see).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid()) return 2;
    for (const char* folder : {"config", "data"}) QDir(home.path()).mkpath(folder);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
