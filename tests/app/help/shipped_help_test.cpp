// The help the build ships beside the program: every link and picture of
// its pages, of its contents and of the About window leads to a file that
// is there; the About pages name the maker of about/about.ini. And the help
// window's own parts: the contents file read as a tree.
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>

#include "app/grids/help_order.h"
#include "app/help/about_box.h"
#include "app/help/context_help.h"
#include "app/help/help_form.h"
#include "app/lang/lang.h"
#include "app/platform/html_view.h"
#include "io/cp1251.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;

const char* const kCodes[] = {"en", "ru"};

// The language files' folder; the help folders are found from it, and the About test loads its
// languages from it too.
std::string Base() { return QUADROVA_PROGRAM_DIR "/lang"; }
fs::path Help(const char* code) { return ShippedHelpFolderOf(Base(), code); }

// Whether the page holds an anchor of that name.
bool HasAnchor(const fs::path& page, const std::string& name)
{
    // Searches the raw bytes for a name attribute in either quote style. The closing quote is part
    // of the search, so col is not found inside a longer name such as colName.
    const std::string text = ReadBytes(page);
    return text.find("name=\"" + name + "\"") != std::string::npos ||
           text.find("name='" + name + "'") != std::string::npos;
}

// The targets of every href and src of an HTML text, as written.
std::vector<std::string> Targets(const std::string& text)
{
    // One group for each quote style, and only the group that took part holds the target. Static,
    // so the pattern is compiled once; case is ignored because HTML allows HREF and SRC.
    static const std::regex link("(?:href|src)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')", std::regex::icase);
    std::vector<std::string> targets;
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it)
        targets.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    return targets;
}

// Tells web and mail targets, which cannot be looked up on disk, from files. rfind with position 0
// matches only at the start, so it acts as a prefix test.
bool Leaves(const std::string& target)
{
    for (const char* scheme : {"http:", "https:", "mailto:"})
        if (target.rfind(scheme, 0) == 0) return true;
    return false;
}

// "" when the target is a file of the help (with its anchor when it names
// one), else what is wrong with it.
std::string Check(const fs::path& help, const fs::path& from, const std::string& target)
{
    // For veh.htm#col the hash is at 7, giving the file veh.htm and the anchor col; without a
    // hash, npos makes substr take the whole target.
    const std::size_t hash = target.find('#');
    const std::string file = target.substr(0, hash);
    // A bare #col has no file part and means the page it stands on. Otherwise the path is resolved
    // from that page's folder, with dot-dot steps and symbolic links removed so that the prefix
    // test below compares real places.
    const fs::path path = file.empty() ? from : fs::weakly_canonical(from.parent_path() / file);
    if (!fs::is_regular_file(path)) return "no file " + path.string();
    // The added slash keeps a sibling folder whose name merely begins like the help folder's from
    // passing as inside it.
    if (path.string().rfind(fs::canonical(help).string() + "/", 0) != 0) return "outside the help: " + path.string();
    if (hash != std::string::npos && !HasAnchor(path, target.substr(hash + 1)))
        return "no anchor " + target.substr(hash + 1) + " in " + path.string();
    return {};
}

TEST(ShippedHelp, EveryLinkAndPictureOfEveryPageAndOfTheContentsIsThere)
{
    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        const fs::path help = Help(code);
        ASSERT_TRUE(HelpFileExists(help.string())) << help;
        int pages = 0, links = 0;
        for (const auto& entry : fs::recursive_directory_iterator(help)) {
            if (entry.path().extension() != ".htm") continue;
            ++pages;
            for (const std::string& target : Targets(ReadBytes(entry.path()))) {
                if (Leaves(target)) continue;
                ++links;
                EXPECT_EQ(Check(help, entry.path(), target), "") << entry.path() << ": " << target;
            }
        }
        // A page per window and table, and the fixed pages.
        EXPECT_GT(pages, 15);
        // Lower bounds on both counts: without them an empty folder, or a pattern that finds
        // nothing, would pass the loop above unnoticed.
        EXPECT_GT(links, 100);

        const std::vector<THelpContentsEntry> contents = ParseHelpContents(ReadBytes(help / "Content.hhc"));
        std::set<std::string> listed;
        // A std::function, because the lambda has to call itself by name. An entry without a page
        // is not checked itself, but its children still are.
        std::function<void(const std::vector<THelpContentsEntry>&)> walk = [&](const auto& entries) {
            for (const THelpContentsEntry& entry : entries) {
                if (!entry.local.isEmpty()) {
                    listed.insert(entry.local.toStdString());
                    EXPECT_EQ(Check(help, help / "Content.hhc", entry.local.toStdString()), "") << entry.local.toStdString();
                }
                walk(entry.children);
            }
        };
        walk(contents);
        // Paths are compared exactly as the contents write them, with a leading ./ on context
        // pages; the start page's links below are written without it.
        for (const char* page : {"default.htm", "getting_started.htm", "./context/forms/MainForm.htm",
                                 "./context/tables/itm.htm", "./context/tables/veh.htm"})
            EXPECT_EQ(listed.count(page), 1u) << page;
        // The start page leads to the contents' pages.
        const std::vector<std::string> start = Targets(ReadBytes(help / "default.htm"));
        for (const char* page : {"getting_started.htm", "context/forms/MainForm.htm", "context/tables/itm.htm"})
            EXPECT_NE(std::find(start.begin(), start.end(), page), start.end()) << page;
    }
}

// The tables' pages list the columns as the grids show them, left to right.
TEST(ShippedHelp, TablePagesListTheColumnsInTheGridsOrder)
{
    static const std::regex anchor("<a name=\"([^\"]*)\"/>");
    for (const char* code : kCodes) {
        for (const auto& [table, columns] : TaskTableHelpOrder()) {
            SCOPED_TRACE(std::string(code) + "/" + table);
            const std::string page = ReadBytes(Help(code) / "context" / "tables" / (table + ".htm"));
            ASSERT_FALSE(page.empty());
            std::vector<std::string> listed;
            for (std::sregex_iterator it(page.begin(), page.end(), anchor), end; it != end; ++it)
                listed.push_back((*it)[1].str());
            // The columns the page shows, in its order and in the grid's.
            std::vector<std::string> shown, expected;
            // Both lists hold the keys common to page and grid, each in its own order. With page
            // anchors x, a, b and grid columns b, a, c, shown is a, b and expected is b, a, so the
            // comparison fails. An anchor repeated on the page also fails, as it enters shown
            // twice.
            for (const std::string& key : listed)
                if (std::find(columns.begin(), columns.end(), key) != columns.end()) shown.push_back(key);
            for (const std::string& key : columns)
                if (std::find(listed.begin(), listed.end(), key) != listed.end()) expected.push_back(key);
            // Two empty lists would be equal, so some shared columns are required first.
            EXPECT_GE(shown.size(), 3u);
            EXPECT_EQ(shown, expected);
        }
    }
}

TEST(ShippedHelp, TheAboutWindowsLinksOpenShippedPagesAndNoPictureIsMissing)
{
    const TAboutMaker maker = TAboutMaker::Load(QUADROVA_PROGRAM_DIR "/about/about.ini");
    // An empty address would be found in any page, since a search for an empty string succeeds,
    // and the maker check below would prove nothing.
    ASSERT_FALSE(maker.web.empty());
    LangMulti langs;
    langs.LoadLanguages(Base());
    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        const fs::path help = Help(code);
        ASSERT_NE(langs.FindLanguage(code), nullptr);
        // current is an index, so the pointer from FindLanguage is turned into its distance from
        // the first language. It is set before the box is built, so that the box is made and shown
        // in this language.
        langs.current = static_cast<std::int32_t>(langs.FindLanguage(code) - langs.data());
        TAboutBox box(langs, QUADROVA_PROGRAM_DIR);
        // A topic exists if it is a file under this language's help folder. help is captured by
        // reference and declared before box, so it outlives it.
        box.OnHelpTopicExists = [&help](const std::string& topic) { return fs::is_regular_file(help / topic); };
        box.show();
        const std::string page = box.htmlAbout->Text();
        int helpLinks = 0;
        for (const std::string& target : Targets(page)) {
            // The prefix is five characters long; what follows it is a path inside the help
            // folder.
            if (target.rfind("help:", 0) == 0) {
                ++helpLinks;
                EXPECT_TRUE(fs::is_regular_file(help / target.substr(5))) << target;
            } else if (!Leaves(target) && target != "OK") {
                // A picture of the window.
                EXPECT_FALSE(box.htmlAboutBitmapRequest(QString::fromStdString(target)).isNull()) << target;
            }
        }
        // Who makes it and what this version changes; no licence is shipped,
        // so its link is not shown.
        EXPECT_EQ(helpLinks, 2);
        EXPECT_EQ(page.find("license"), std::string::npos);

        // The view got every picture: none is the missing-picture sign.
        int pictures = 0;
        QTextDocument* document = box.htmlAbout->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (!format.isImageFormat()) continue;
                ++pictures;
                const QVariant image = box.htmlAbout->loadResource(QTextDocument::ImageResource,
                                                                   QUrl(format.toImageFormat().name()));
                // A null image has width 0, so a picture that could not be loaded fails here as
                // well.
                EXPECT_GT(image.value<QImage>().width(), 16) << format.toImageFormat().name().toStdString();
            }
        EXPECT_EQ(pictures, 3);  // the logo, the product and OK

        // The maker's page says what about.ini says.
        const std::string us = KESL::Cp1251ToUtf8(ReadBytes(help / "about_us.htm"));
        const bool ru = std::string(code) == "ru";
        for (const std::string& detail : {ru ? maker.webRu : maker.web, ru ? maker.mailRu : maker.mail, maker.copyright})
            EXPECT_NE(us.find(detail), std::string::npos) << detail;
        if (ru) {
            EXPECT_NE(us.find(maker.phone), std::string::npos);
        }
    }
}

TEST(HelpContents, TheSitemapBecomesATreeOfTitledEntries)
{
    // Mixes the forms the parser has to accept: upper and lower case tags, both quote styles,
    // Local before Name, an escaped ampersand, and a list after an entry, which becomes that
    // entry's children. The text is converted because the parser reads windows-1251 bytes.
    const std::string sitemap = KESL::Utf8ToCp1251(
        "<HTML><BODY><OBJECT type=\"text/site properties\"><param name=\"ImageType\" value=\"Folder\"></OBJECT>\n"
        "<UL>\n"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Start\">"
        "<param name=\"Local\" value=\"default.htm\"></OBJECT>\n"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Окна\"></OBJECT>\n"
        "<UL>\n"
        "<LI> <object type='text/sitemap'><PARAM NAME='Local' VALUE='./context/forms/A.htm#x'>"
        "<param name=\"Name\" value=\"A &amp; B\"></object>"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"\">"
        "<param name=\"Local\" value=\"./context/forms/Untitled.htm\"></OBJECT>\n"
        "</UL>\n"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Tables\"></OBJECT>\n"
        "<UL></UL>\n"
        "</UL></BODY></HTML>");
    const std::vector<THelpContentsEntry> entries = ParseHelpContents(sitemap);
    // Start, the Cyrillic heading and Tables; the site properties object at the top makes no
    // entry.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, QStringLiteral("Start"));
    EXPECT_EQ(entries[0].local, QStringLiteral("default.htm"));
    EXPECT_TRUE(entries[0].children.empty());
    EXPECT_EQ(entries[1].name, QStringLiteral("Окна"));
    EXPECT_TRUE(entries[1].local.isEmpty());
    ASSERT_EQ(entries[1].children.size(), 1u) << "the entry without a title is left out";
    EXPECT_EQ(entries[1].children[0].name, QStringLiteral("A & B"));
    EXPECT_EQ(entries[1].children[0].local, QStringLiteral("./context/forms/A.htm#x"));
    EXPECT_EQ(entries[2].name, QStringLiteral("Tables"));
    EXPECT_TRUE(entries[2].children.empty());
    EXPECT_TRUE(ParseHelpContents("").empty());
    // Stray closing tags and an item without an object give no entries.
    EXPECT_TRUE(ParseHelpContents("</UL></UL><UL><LI>").empty());
}

}  // namespace
