/*
 * Runs LangMulti against real folders and a real settings store: it picks a base folder near the
 * program, lists the languages in it, makes the remembered code current and saves edits to the
 * user's folder. State passes between steps through the disk and the registry, so a test that
 * checks a save builds a second LangMulti or LangText and reads back what the first one wrote.
 * FindBaseFolder comes first in most tests because it fills the list and sets the current
 * language; SaveCurrentLanguage then depends on the modified flag. Snapshots of the shipped
 * folders show that saving leaves them alone.
 */
#include "app/lang/lang.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "support/lang_files.h"
#include "support/xmllint.h"

using namespace langtest;

namespace {

// Written as windows-1251 bytes, one per letter, because names are stored in that encoding and
// compared byte for byte.
const std::string kRussian = "\xD0\xF3\xF1\xF1\xEA\xE8\xE9";

// A program folder two levels below the test's folder, so that every
// candidate of the base folder lies inside it.
class ManagerTest : public LangFolderTest {
protected:
    std::string Program() const { return Path("a/b/bin"); }

    // A base folder with the languages en ("English") and ru ("Русский").
    std::string ShippedPair() const
    {
        // An empty default.lng is enough to mark a base folder; the languages are the subfolders
        // beside it.
        const std::string base = Program() + "/lang";
        WriteBytes(base + "/default.lng", "");
        WriteBytes(base + "/en/text.xml", NamedLanguage("English"));
        WriteBytes(base + "/ru/text.xml", NamedLanguage(kRussian));
        return base;
    }

    // Keeps the order of the list, which matters because the tests address languages by position,
    // such as langs[1] for ru.
    static std::vector<std::string> Codes(const LangMulti& langs)
    {
        std::vector<std::string> codes;
        for (const LangText& lang : langs) codes.push_back(lang.code);
        return codes;
    }

    // Has to run before FindBaseFolder, which is where the stored code is turned into the current
    // language.
    static void Remember(const QString& code)
    {
        TRegistry registry;
        registry.OpenKey(TRegistry::kProductKey, true);
        registry.WriteString("lang", code);
    }

    static std::optional<QString> Remembered()
    {
        TRegistry registry;
        registry.OpenKey(TRegistry::kProductKey, true);
        return registry.ReadString("lang");
    }
};

}  // namespace

// Together the cases fix the search order: resources/lang before res, res before lang, and ../lang
// before ../../lang.
TEST_F(ManagerTest, BaseFolderIsTheFirstCandidateWithTheMarker)
{
    struct Case {
        std::vector<std::string> markers;  // files "default.lng" below the test's folder
        // Folders in which default.lng is itself a directory. Such a folder must be passed over,
        // so the second case ends at /lang although /res comes earlier in the search.
        std::vector<std::string> markerFolders;
        std::string expected;  // what follows the program folder
    };
    const Case cases[] = {
        {{"a/b/bin/res", "a/b/bin/lang"}, {}, "/res"},
        {{"a/b/bin/lang"}, {"a/b/bin/res"}, "/lang"},
        {{"a/b/bin/resources/lang", "a/b/bin/res"}, {}, "/resources/lang"},
        {{"a/b/lang", "a/lang"}, {}, "/../lang"},
        {{"a/lang"}, {}, "/../../lang"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A root per case keeps the folders of earlier cases out of the search.
        const std::string root = "case" + std::to_string(n++) + "/";
        // Each candidate holds one language named after its place.
        for (const std::string& folder : c.markers) {
            WriteBytes(Path(root + folder + "/default.lng"), "");
            // The path length makes the code unique per candidate: a/b/bin/res has 11 characters
            // and holds res11, while a/b/lang holds lang8 and a/lang holds lang6. The loaded code
            // therefore tells which candidate was really read.
            fs::create_directories(Path(root + folder + "/" + fs::path(folder).filename().string() +
                                        std::to_string(folder.size())));
        }
        for (const std::string& folder : c.markerFolders) fs::create_directories(Path(root + folder + "/default.lng"));
        const std::string program = Path(root + "a/b/bin");
        // The last two cases create nothing below a/b/bin, and a path through .. resolves only if
        // the folder before it exists.
        fs::create_directories(program);

        LangMulti langs;
        int menus = 0;
        langs.OnBuildLanguageMenu = [&] { ++menus; };
        langs.FindBaseFolder(program);
        // The base folder keeps its .. parts as they were joined; only the comparison below
        // resolves them.
        EXPECT_EQ(langs.baseFolder, program + c.expected);
        EXPECT_EQ(menus, 1);
        ASSERT_EQ(langs.size(), 1u);
        const fs::path winner = fs::weakly_canonical(langs.baseFolder);
        EXPECT_TRUE(fs::is_directory(winner / langs[0].code)) << langs[0].code;
    }
}

TEST_F(ManagerTest, WithoutABaseFolderOneBuiltInLanguageIsSavedToTheUser)
{
    fs::create_directories(Program());
    // A program folder without any candidate and an empty program path must end alike: no base
    // folder, yet one usable language and one call to build the menu.
    for (const std::string& program : {Program(), std::string()}) {
        LangMulti langs;
        int menus = 0;
        langs.OnBuildLanguageMenu = [&] { ++menus; };
        langs.FindBaseFolder(program);
        EXPECT_EQ(langs.baseFolder, "");
        EXPECT_EQ(menus, 1);
        EXPECT_EQ(Codes(langs), std::vector<std::string>{"en"});
        EXPECT_EQ(langs.GetLanguageName(langs.current), "en");
        EXPECT_EQ(langs.FindLanguage("en"), &langs[0]);
    }

    LangMulti langs;
    langs.FindBaseFolder(Program());
    langs[0].forms["MainForm"].name = "Task";
    // Without this flag SaveCurrentLanguage writes no texts, only the remembered code.
    langs.modified = true;
    langs.SaveCurrentLanguage();
    EXPECT_TRUE(fs::is_regular_file(UserData() / "lang/en/text.xml"));
    // The folder a/b/bin exists, yet the snapshot is empty, because it records files and not
    // folders. A file saved beside the program would show up here.
    EXPECT_TRUE(Snapshot(Path("a")).empty());

    // The saved texts must be found again even though there is still no base folder to list
    // languages from.
    LangMulti next;
    next.FindBaseFolder(Program());
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].forms["MainForm"].name, "Task");
}

TEST_F(ManagerTest, LanguagesAreTheSortedSubfoldersButVersionControl)
{
    const std::string base = Path("base");
    // CVS and cvs are two folders only on a file system that tells case apart. CVS and .svn are
    // left out of the list, while the lower-case cvs counts as a language.
    for (const char* folder : {"en", "ru", "CVS", "cvs", ".svn"}) fs::create_directories(base + "/" + folder);
    WriteBytes(base + "/readme.txt", "not a language");
    WriteBytes(base + "/en/text.xml", NamedLanguage("English"));

    LangMulti langs;
    langs.LoadLanguages(base);
    EXPECT_EQ(Codes(langs), (std::vector<std::string>{"cvs", "en", "ru"}));
    EXPECT_EQ(langs.GetLanguageName(1), "English");
    // The ru folder has no text.xml, so the code stands in for the missing name. It is still
    // listed, since a subfolder alone makes a language.
    EXPECT_EQ(langs.GetLanguageName(2), "ru");
    // An index past either end gives an empty name, so callers may pass one without checking it
    // first.
    EXPECT_EQ(langs.GetLanguageName(3), "");
    EXPECT_EQ(langs.GetLanguageName(-1), "");
    // Codes are looked up with their exact case.
    EXPECT_EQ(langs.FindLanguage("RU"), nullptr);

    // Letter case first, then the bytes.
    const std::string mixed = Path("mixed");
    for (const char* folder : {"b", "B", "A2", "a"}) fs::create_directories(mixed + "/" + folder);
    // A second load replaces the list; nothing of the first folder remains in it.
    langs.LoadLanguages(mixed);
    // a precedes A2 although its byte 0x61 is above 0x41, so case is ignored at first. B and b
    // then tie, and the bytes decide: 0x42 comes before 0x62.
    EXPECT_EQ(Codes(langs), (std::vector<std::string>{"a", "A2", "B", "b"}));
}

TEST_F(ManagerTest, RussianCodesGiveTheCyrillicCharsetDownToNewEntries)
{
    const std::string base = Path("base");
    for (const char* code : {"ru", "RUS", "Ru", "en", "rus_old"})
        WriteBytes(base + "/" + code + "/text.xml",
                   Declared("<q6d_text><tables><section id=\"t\"><element id=\"e\"/></section></tables></q6d_text>"));
    LangMulti langs;
    langs.LoadLanguages(base);
    ASSERT_EQ(langs.size(), 5u);
    // Of these codes only the exact spellings ru and RUS give 204. Ru and rus_old get 1, so
    // neither a comparison that ignores case nor one by prefix would pass.
    for (const auto& [code, charset] : std::vector<std::pair<const char*, int>>{
             {"ru", 204}, {"RUS", 204}, {"Ru", 1}, {"en", 1}, {"rus_old", 1}}) {
        SCOPED_TRACE(code);
        LangText* lang = langs.FindLanguage(code);
        ASSERT_NE(lang, nullptr);
        EXPECT_EQ(lang->charset, charset);
        for (TextSection* section : {&lang->forms, &lang->tables, &lang->others, &lang->rep_hints}) {
            EXPECT_EQ(section->charset, charset);
            // Indexing creates the missing container and element, and the charset has to pass from
            // the section through the new container to the new element.
            EXPECT_EQ((*section)["new"]["element"].charset, charset);
        }
        EXPECT_EQ(lang->tables["t"].charset, charset);
        EXPECT_EQ(lang->tables["t"]["e"].charset, charset);
    }
}

TEST_F(ManagerTest, TheRememberedCodeBecomesCurrent)
{
    ShippedPair();
    struct Case {
        const char* what;
        std::function<void()> remember;
        std::string current;
    };
    // A code that matches no language exactly falls back to en, the first in the sorted list.
    const Case cases[] = {
        {"ru", [] { Remember("ru"); }, "ru"},
        {"RU", [] { Remember("RU"); }, "en"},
        {"no value", [] {}, "en"},
        {"a number", [] {
             TRegistry registry;
             registry.OpenKey(TRegistry::kProductKey, true);
             // Index 1 would be ru, so the expected en also shows that a stored number is not
             // taken as a position.
             registry.WriteInteger("lang", 1);
         }, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TRegistry registry;
            // The value of the case before would otherwise still be there, and "no value" would
            // test nothing. The temporary QSettings writes the cleared file when it is destroyed,
            // before the case stores its own value.
            QSettings(registry.FileName(), QSettings::IniFormat).clear();
        }
        c.remember();
        LangMulti langs;
        langs.FindBaseFolder(Program());
        EXPECT_EQ(langs.GetCurrentCode(), c.current);
    }
}

TEST_F(ManagerTest, ClosingWithoutEditsOnlyRemembersTheLanguage)
{
    ShippedPair();
    const auto shipped = Snapshot(Path("a"));
    LangMulti langs;
    langs.FindBaseFolder(Program());
    // Position 1 is ru. Only the choice of language changes here, and modified stays unset.
    langs.current = 1;
    langs.SaveCurrentLanguage();
    EXPECT_EQ(Remembered(), std::optional<QString>("ru"));
    EXPECT_EQ(Snapshot(Path("a")), shipped);
    // Not even an empty user folder may appear when there are no edits to store.
    EXPECT_FALSE(fs::exists(UserData()));
}

TEST_F(ManagerTest, EditedLanguagesAreSavedToTheUserAndReadFromThere)
{
    const std::string base = ShippedPair();
    const auto shipped = Snapshot(Path("a"));
    LangMulti langs;
    langs.FindBaseFolder(Program());
    ASSERT_EQ(Codes(langs), (std::vector<std::string>{"en", "ru"}));
    langs[0].forms["MainForm"]["pageTask"].name = "Task";
    langs[1].forms["MainForm"]["pageTask"].name = "\xC7\xE0\xE4\xE0\xF7\xE0";
    langs.modified = true;
    // Despite its name the call saves both edited languages; the current one, still en, only
    // decides which code is remembered.
    langs.SaveCurrentLanguage();

    EXPECT_EQ(Snapshot(Path("a")), shipped);
    EXPECT_TRUE(XmllintAcceptsFile((UserData() / "lang/en/text.xml").string()));
    EXPECT_TRUE(XmllintAcceptsFile((UserData() / "lang/ru/text.xml").string()));
    EXPECT_EQ(Remembered(), std::optional<QString>("en"));

    LangMulti next;
    next.FindBaseFolder(Program());
    ASSERT_EQ(Codes(next), (std::vector<std::string>{"en", "ru"}));
    EXPECT_EQ(next[0].name, "English");
    EXPECT_EQ(next[0].forms["MainForm"]["pageTask"].name, "Task");
    EXPECT_EQ(next[1].name, kRussian);
    EXPECT_EQ(next[1].forms["MainForm"]["pageTask"].name, "\xC7\xE0\xE4\xE0\xF7\xE0");
}

TEST_F(ManagerTest, AUserFileThatDoesNotLoadIsKeptAsideAtTheNextSave)
{
    ShippedPair();
    const fs::path user = UserData() / "lang/en";
    // The root element is not closed, so the file fails to load and the shipped en is used
    // instead.
    WriteBytes(user / "text.xml", "<q6d_text lang=\"Broken\">");

    LangMulti langs;
    langs.FindBaseFolder(Program());
    EXPECT_EQ(langs[0].name, "English");
    langs.modified = true;
    langs.SaveCurrentLanguage();

    // The save needs the name text.xml for its own file, so the unreadable one is moved to
    // text.xml.bad with its bytes unchanged and the user's work is not lost.
    EXPECT_EQ(ReadBytes(user / "text.xml.bad"), "<q6d_text lang=\"Broken\">");
    LangText saved("en");
    ASSERT_TRUE(saved.Load(user.string()));
    EXPECT_EQ(saved.name, "English");
}

TEST_F(ManagerTest, TheShippedLanguagesLoad)
{
    LangMulti langs;
    langs.FindBaseFolder(QUADROVA_PROGRAM_DIR);
    EXPECT_EQ(langs.baseFolder, QUADROVA_PROGRAM_DIR "/lang");
    ASSERT_EQ(Codes(langs), (std::vector<std::string>{"en", "ru"}));
    EXPECT_EQ(langs[0].name, "English");
    EXPECT_EQ(langs[1].name, kRussian);
    EXPECT_EQ(langs[1].charset, 204);
    for (const char* code : {"en", "ru"}) {
        LangText lang(code);
        // A folder is listed even when its text.xml is missing, so the list alone proves little;
        // loading each file directly shows that it can be read.
        EXPECT_TRUE(lang.Load(langs.baseFolder + "/" + code)) << code;
        EXPECT_TRUE(XmllintAcceptsFile(langs.baseFolder + "/" + code + "/text.xml")) << code;
    }
}
