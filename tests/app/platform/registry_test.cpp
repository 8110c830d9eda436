/*
 * Checks a registry of keys and typed values that is kept in an INI file under the user's config
 * folder. A key has to be opened before its values are read or written, and opening moves the
 * current path. Tests often write through one TRegistry and read through another, so that the
 * values must really pass through the shared store. The fixture empties the file before each test.
 */
#include "app/platform/folders.h"
#include "app/platform/registry.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The leading backslash makes the path start at the root; a path without it is taken from the key
// now open.
const QString kLocation = "\\Software\\quadrova-solo\\Location";

// Every test starts with no product key at all.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRegistry cleaner;
        // The temporary QSettings writes the emptied file when it is destroyed at the end of this
        // statement, before the test opens its own registry.
        QSettings(cleaner.FileName(), QSettings::IniFormat).clear();
    }
};

}  // namespace

TEST_F(RegistryTest, LivesInTheTestsOwnConfigFolder)
{
    TRegistry registry;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_TRUE(qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(QDir::tempPath()));
    EXPECT_EQ(config, qEnvironmentVariable("XDG_CONFIG_HOME"));
    EXPECT_EQ(registry.FileName(), UserConfigFolder() + "/quadrova-solo.ini");
}

TEST_F(RegistryTest, ValuesComeBackUnderTheirKey)
{
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kLocation, true));
        registry.WriteInteger("MainWidth", 817);
        registry.WriteInteger("MainLeft", -8);
        registry.WriteBool("TbarMain_Visible", false);
        // An integer may be read as a bool, where any value but 0 is true: the 7 written here
        // comes back as true.
        registry.WriteInteger("TbarOnline_Visible", 7);
        // The backslash, brackets, equals sign and semicolon all have a meaning in INI files, and
        // the last letter is not ASCII, so the text survives only if it is escaped properly.
        registry.WriteString("Title", "Laden \\ [x] = 1; \xc3\xa4");
        registry.CloseKey();
    }
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kLocation, false));
    EXPECT_EQ(registry.ReadInteger("MainWidth"), 817);
    EXPECT_EQ(registry.ReadInteger("MainLeft"), -8);
    EXPECT_EQ(registry.ReadBool("TbarMain_Visible"), false);
    EXPECT_EQ(registry.ReadBool("TbarOnline_Visible"), true);
    EXPECT_EQ(registry.ReadString("Title"), QString::fromUtf8("Laden \\ [x] = 1; \xc3\xa4"));
    EXPECT_FALSE(registry.ValueExists("MainHeight"));
    // A missing value gives nullopt and not 0, so a caller can tell "never stored" from a stored
    // zero.
    EXPECT_EQ(registry.ReadInteger("MainHeight"), std::nullopt);

    // The same key reached from the product key.
    ASSERT_TRUE(registry.OpenKey(TRegistry::kProductKey, false));
    // This path has no leading backslash and continues from the product key opened just above,
    // ending at the same place as kLocation.
    ASSERT_TRUE(registry.OpenKey("Location", false));
    EXPECT_EQ(registry.CurrentPath(), kLocation);
    EXPECT_EQ(registry.ReadInteger("MainWidth"), 817);
}

TEST_F(RegistryTest, MissingKeyOpensOnlyWithCreation)
{
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey("\\Software\\quadrova-solo\\TableState", false));
    // The refused call before this must not have created anything, not even the product key above
    // the one asked for.
    EXPECT_FALSE(registry.KeyExists("\\Software\\quadrova-solo"));
    EXPECT_TRUE(registry.OpenKey(TRegistry::kProductKey, true));
    EXPECT_TRUE(registry.GetKeyNames().isEmpty());

    // Creating a key creates it empty, with the keys above it.
    ASSERT_TRUE(registry.OpenKey("\\Software\\quadrova-solo\\RecentFiles", true));
    TRegistry other;
    EXPECT_TRUE(other.OpenKey("\\Software\\quadrova-solo\\RecentFiles", false));
    EXPECT_FALSE(other.ValueExists("file00"));
    EXPECT_EQ(other.ReadString("(key)"), std::nullopt);
    ASSERT_TRUE(other.OpenKey("\\Software", false));
    // Only the keys directly below are listed, so RecentFiles, one level deeper, does not appear.
    EXPECT_EQ(other.GetKeyNames(), QStringList{"quadrova-solo"});
}

TEST_F(RegistryTest, ValueReadAsAnotherTypeCountsAsAbsent)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kLocation, true));
    registry.WriteString("MainWidth", "817");
    registry.WriteInteger("SolutionName", 5);
    EXPECT_TRUE(registry.ValueExists("MainWidth"));
    // The type stored decides, not the look of the text: the string "817" is not read as a number,
    // although ValueExists still reports it.
    EXPECT_EQ(registry.ReadInteger("MainWidth"), std::nullopt);
    EXPECT_EQ(registry.ReadBool("MainWidth"), std::nullopt);
    EXPECT_EQ(registry.ReadString("SolutionName"), std::nullopt);
    EXPECT_EQ(registry.ReadString("MainWidth"), QString("817"));
}

TEST_F(RegistryTest, SubkeysEnumerateInOneStableOrder)
{
    TRegistry registry;
    // The keys are created out of order on purpose. Sorted by character code, capitals come first:
    // Run_1, can_close, new_update, show_examp.
    for (const char* key : {"show_examp", "can_close", "Run_1", "new_update"}) {
        ASSERT_TRUE(registry.OpenKey(QString("\\Software\\quadrova-solo\\Alerts\\") + key, true));
        registry.WriteInteger("answer", 6);
    }
    ASSERT_TRUE(registry.OpenKey("\\Software\\quadrova-solo\\Alerts", false));
    const QStringList first = registry.GetKeyNames();
    EXPECT_EQ(first.size(), 4);
    TRegistry again;
    ASSERT_TRUE(again.OpenKey("\\Software\\quadrova-solo\\Alerts", false));
    EXPECT_EQ(again.GetKeyNames(), first);
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
}

TEST_F(RegistryTest, DeletedValueIsAbsent)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kLocation, true));
    registry.WriteInteger("MainWindowState", 2);
    EXPECT_TRUE(registry.DeleteValue("MainWindowState"));
    EXPECT_FALSE(registry.ValueExists("MainWindowState"));
    EXPECT_EQ(registry.ReadInteger("MainWindowState"), std::nullopt);
    // Deleting reports whether there was something to delete, so the second call returns false.
    EXPECT_FALSE(registry.DeleteValue("MainWindowState"));
    // The key stays even after its only value is gone.
    EXPECT_TRUE(registry.KeyExists(kLocation));
}
