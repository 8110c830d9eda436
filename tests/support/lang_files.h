#pragma once
// Files and folders for the language tests: every test works in a fresh
// temporary folder, with no remembered language and an empty user data
// folder.
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <gtest/gtest.h>

#include "app/platform/folders.h"
#include "app/platform/registry.h"

namespace langtest {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A language file with the usual declaration around the given root.
inline std::string Declared(const std::string& root)
{
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" + root + "\n";
}

inline std::string NamedLanguage(const std::string& name)
{
    return Declared("<q6d_text lang=\"" + name + "\"><forms/><tables/><others/><rep_hints/></q6d_text>");
}

// Every regular file below the folder with its bytes.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = ReadBytes(entry.path());
    return files;
}

inline fs::path UserData() { return QFile::encodeName(UserDataFolder()).toStdString(); }

class LangFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        TRegistry registry;
        QSettings(registry.FileName(), QSettings::IniFormat).clear();
        fs::remove_all(UserData());
    }

    // A path below the test's own folder.
    std::string Path(const std::string& relative) const
    {
        return QFile::encodeName(tmp_.path()).toStdString() + "/" + relative;
    }

private:
    QTemporaryDir tmp_;
};

}  // namespace langtest
