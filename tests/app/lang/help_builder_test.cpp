/*
 * Tests how language texts are turned into HTML help, from the block of one element, through a
 * page filled from a template, to a project folder per language. Block and page tests build
 * elements and containers in memory and pass them the result of an image export. Project tests
 * share a fixture whose scratch folder holds shipped templates as input and an output folder that
 * may already hold a language's own files. They run the build, then compare the set of files and
 * their exact bytes. Expected texts use CRLF line ends even where the templates are written with a
 * bare LF.
 */
#include "app/lang/help_builder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "app/lang/lang.h"
#include "core/strings.h"
#include "support/lang_files.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::ScratchDir;
using langtest::WriteBytes;

// A list of count images whose copies fail at the given indexes.
class FakeImages : public HelpImages {
public:
    explicit FakeImages(std::int32_t count, std::set<std::int32_t> failing = {})
        : count_(count), failing_(std::move(failing))
    {
    }
    std::int32_t Count() const override { return count_; }
    // A failing index writes nothing and returns false, so a test can tell a skipped bitmap from a
    // written one by the folder alone. A good one holds its own number, for example "BM2" for
    // index 2.
    bool SaveBitmap(std::int32_t index, const std::string& path) const override
    {
        if (failing_.count(index)) return false;
        WriteBytes(path, "BM" + std::to_string(index));
        return true;
    }

private:
    std::int32_t count_;
    std::set<std::int32_t> failing_;
};

// The scratch folder is local to the call, so callers work only with the returned record of the
// export and do not read the bitmap files.
HelpBitmaps Exported(std::int32_t count)
{
    ScratchDir dir("help-bmp");
    return ExportHelpBitmaps(FakeImages(count), dir.Path());
}

// The files below a folder, relative to it.
std::set<std::string> Files(const std::string& folder)
{
    std::set<std::string> files;
    // Iterating a folder that does not exist throws, so a missing folder counts as one without
    // files.
    if (!fs::exists(folder)) return files;
    // Folders are skipped, so an empty folder never shows in a comparison.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).string());
    return files;
}

TextElement Element(std::int32_t img, const std::string& name, const std::string& desc, const std::string& help)
{
    TextElement element;
    element.img = img;
    element.name = name;
    element.desc = desc;
    element.help = help;
    return element;
}

TEST(HelpBlockTest, ElevenLinesWithImageTitleAndHelp)
{
    // Image 7 is the last of the 8 exported, and its number is padded to four digits. Each
    // ampersand goes from the title, and the double one does not leave a literal "&". With no help
    // text the description fills the second row, where its line break becomes a br tag followed by
    // CRLF.
    EXPECT_EQ(Element(7, "&&Open &file", "a\nb", "").GetHelpBlock("btnOpen", Exported(8)),
              "<a name=\"btnOpen\"/>\r\n"
              "<table width=\"100%\" border=\"1\">\r\n"
              "\t<tr>\r\n"
              "\t\t<td><img src=\"./../bmp/0007.bmp\"/></td>\r\n"
              "\t\t<td bgcolor=\"#D3D3D3\" width=\"100%\"><b>Open file</b></td>\r\n"
              "\t</tr>\r\n"
              "\t<tr>\r\n"
              "\t\t<td></td>\r\n"
              "\t\t<td>a<br/>\r\nb</td>\r\n"
              "\t</tr>\r\n"
              "</table>\r\n");
}

TEST(HelpBlockTest, InlineImageTagsEmptyTitlesAndMissingBitmaps)
{
    struct Case {
        TextElement element;
        std::int32_t images;
        std::string imageLine;  // line 4
        std::string titleLine;  // line 5
    };
    const std::string empty = "\t\t<td></td>";
    const auto link = [](const char* n) { return std::string("\t\t<td><img src=\"./../bmp/") + n + ".bmp\"/></td>"; };
    const auto title = [](const std::string& t) {
        return "\t\t<td bgcolor=\"#D3D3D3\" width=\"100%\"><b>" + t + "</b></td>";
    };
    // An index in the name's image tag replaces the element's own: 12 wins over 3 in the first
    // case. It also wins when it is out of range, so in the last case 9 of 3 images gives an empty
    // cell and does not fall back to the valid image 1. The third case shows that help text alone
    // is enough for a block, with an empty title.
    const std::vector<Case> cases = {
        {Element(3, "<img src=\"idx:12\">Open", "", "h"), 16, link("0012"), title("Open")},
        // Without ">" the tag and the character after it go, and no number is read.
        {Element(3, "<img src=\"idx:XOpen", "", "h"), 16, link("0000"), title("Open")},
        {Element(0, "", "", "help"), 1, link("0000"), title("")},
        // No picture, an index past the list, and one given by the image tag.
        {Element(-1, "Act", "", "h"), 3, empty, title("Act")},
        {Element(5, "Far", "", "h"), 3, empty, title("Far")},
        {Element(1, "<img src=\"idx:9\">Tag", "", "h"), 3, empty, title("Tag")},
    };
    for (const Case& c : cases) {
        const std::string block = c.element.GetHelpBlock("k", Exported(c.images));
        // Splitting at LF leaves the CR on each line, which is why the expected lines get one
        // below. The 11 lines of a block end in CRLF, so the split gives a twelfth, empty piece.
        const std::vector<std::string> lines = KESL::SplitString(block, "\n");
        // Stops the test here on a wrong count, because the next checks index into the lines.
        ASSERT_EQ(lines.size(), 12u) << c.element.name;
        EXPECT_EQ(lines[3], c.imageLine + "\r") << c.element.name;
        EXPECT_EQ(lines[4], c.titleLine + "\r") << c.element.name;
    }
    // An element without name, description and help gives no block, even though image 4 has a
    // bitmap. A name that holds only an image tag is empty once the tag is removed, so it counts
    // the same.
    EXPECT_EQ(Element(4, "", "", "").GetHelpBlock("k", Exported(8)), "");
    EXPECT_EQ(Element(4, "<img src=\"idx:2\">", "", "").GetHelpBlock("k", Exported(8)), "");
}

TEST(HelpPageTest, TemplateLinesTakeTheirFirstTagOnly)
{
    ScratchDir dir("help-page");
    // The first tag found on a line decides what is replaced: line one keeps its name tag as text,
    // while line two has the same tag twice and both are filled. Empty template lines are dropped,
    // but the line of three spaces stays. Line ends may be LF or CRLF.
    WriteBytes(dir.File("page.templ"), "<%header%> <%name%>\n<%name%>|<%name%>\n\n   \r\n<%body%>\n\n<%footer%>\r\n");
    TextContainer container;
    container.name = "A&B";
    container.header = "H\nI";
    container.footer = "F";
    container["shown"] = Element(0, "", "", "");
    // A help text that starts with a dash hides the element, so its name must not reach the page.
    container["hidden"] = Element(0, "Gone", "", "-x");
    // The ampersand in the container's name is kept as "A&B", unlike in element titles. The line
    // break in the header comes out as a plain CRLF without a br tag.
    container.WriteHelpPage(dir.File("page.htm"), dir.File("page.templ"), Exported(1));
    // The empty element leaves the empty line the body gives it.
    EXPECT_EQ(ReadBytes(dir.File("page.htm")), "H\r\nI <%name%>\r\nA&B|A&B\r\n   \r\n\r\n\r\nF\r\n");

    // A template that cannot be found still creates the page, with no content.
    container.WriteHelpPage(dir.File("none.htm"), dir.File("missing.templ"), Exported(1));
    EXPECT_TRUE(fs::exists(dir.File("none.htm")));
    EXPECT_EQ(ReadBytes(dir.File("none.htm")), "");
}

// The anchors of a page body, in the order it lists them.
std::vector<std::string> Anchors(const std::string& body)
{
    std::vector<std::string> anchors;
    const std::string mark = "<a name=\"";
    // Each search restarts one character past the last hit, so the same mark is not found twice.
    for (std::size_t at = body.find(mark); at != std::string::npos; at = body.find(mark, at + 1)) {
        const std::size_t start = at + mark.size();
        anchors.push_back(body.substr(start, body.find('"', start) - start));
    }
    return anchors;
}

// A table's columns come in the order given, each once; what it does not
// name follows in key order; a key without an element gives nothing and a
// hidden element stays hidden.
TEST(HelpPageTest, ABodyListsTheGivenOrderFirstThenTheRestByKey)
{
    TextContainer container;
    for (const char* key : {"Color", "Height", "Name", "Quantity", "Zone"}) container[key] = Element(0, key, "", "");
    container["Hidden"] = Element(0, "Hidden", "", "-");
    // Traced through: Name and Quantity are taken, Missing and Hidden give nothing, Color follows,
    // and the second Name is skipped. Height and Zone are left over and come last, in key order.
    const std::vector<std::string> order = {"Name", "Quantity", "Missing", "Hidden", "Color", "Name"};
    EXPECT_EQ(Anchors(container.GetHelpBody(Exported(1), &order)),
              (std::vector<std::string>{"Name", "Quantity", "Color", "Height", "Zone"}));
    EXPECT_EQ(Anchors(container.GetHelpBody(Exported(1))),
              (std::vector<std::string>{"Color", "Height", "Name", "Quantity", "Zone"}));
}

// One language "en" whose templates are shipped, with containers that the
// help shows, lists or leaves out.
class HelpProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string en = Shipped() + "/en";
        WriteBytes(en + "/form.htm.templ", "F:<%name%>\n");
        WriteBytes(en + "/actions.htm.templ", "A:<%name%>\n");
        WriteBytes(en + "/table.htm.templ", "T:<%name%>\n");
        WriteBytes(en + "/Quadrova.hhp.templ", "[FILES]\n<%files%>\nend\n");
        WriteBytes(en + "/Content.hhc.templ", "<%forms%>\n<%tables%>\n");
        fs::create_directories(en + "/pics");
        WriteBytes(en + "/default.htm", "start");
        WriteBytes(en + "/pics/logo.png", "logo");

        LangText& lang = langs.emplace_back("en");
        // The dashes separate three outcomes. A form named "-" gets a page but no entry in the
        // project's file list; "-x" as a name or "-" as a header keeps the form in that list but
        // out of the contents. Actions is also listed without a contents entry.
        lang.forms["Actions"].name = "Actions";
        lang.forms["frmMain"].name = "Main";
        lang.forms["frmOther"].name = "Other";
        lang.forms["frmDash"].name = "-";
        lang.forms["frmDashX"].name = "-x";
        lang.forms["frmHead"].name = "Head";
        lang.forms["frmHead"].header = "-";
        lang.tables["tblItems"].name = "Items";
        lang.tables["tblDash"].name = "-";
        lang.tables["tblDashX"].name = "-x";
        lang.tables["tblHead"].name = "Head";
        lang.tables["tblHead"].header = "-";
    }

    std::string Shipped() const { return dir.File("shipped"); }
    std::string Out() const { return dir.File("out"); }
    // An empty code builds each language that has a folder, shipped or in the output; otherwise
    // only the language with that code is built.
    void Build(const std::string& code = "") { langs.GenerateHelp(Out(), code, images, Shipped()); }

    // Shipped and output folders both lie in this scratch folder, so each test starts without
    // earlier results.
    ScratchDir dir{"help-project"};
    FakeImages images{2};
    LangMulti langs;
};

TEST_F(HelpProjectTest, PagesListsAndContentsFollowTheDashes)
{
    Build();
    const std::string en = Out() + "/en";
    // Shipped files are copied with their subfolders, but the templates are not. Each of the six
    // forms gets a page, dashes or not, while of the tables only the one without a dash does.
    EXPECT_EQ(Files(en),
              (std::set<std::string>{"Content.hhc", "Quadrova.hhp", "default.htm", "pics/logo.png",
                                     "context/bmp/0000.bmp", "context/bmp/0001.bmp", "context/forms/Actions.htm",
                                     "context/forms/frmDash.htm", "context/forms/frmDashX.htm",
                                     "context/forms/frmHead.htm", "context/forms/frmMain.htm",
                                     "context/forms/frmOther.htm", "context/tables/tblItems.htm"}));
    EXPECT_EQ(ReadBytes(en + "/context/forms/Actions.htm"), "A:Actions\r\n");
    EXPECT_EQ(ReadBytes(en + "/context/forms/frmMain.htm"), "F:Main\r\n");
    EXPECT_EQ(ReadBytes(en + "/context/tables/tblItems.htm"), "T:Items\r\n");
    // The files tag becomes one CRLF-ended path per entry, forms before tables and each group in
    // key order. The template line then adds its own line end, hence the empty line before "end".
    EXPECT_EQ(ReadBytes(en + "/Quadrova.hhp"),
              "[FILES]\r\n"
              "./context/forms/Actions.htm\r\n./context/forms/frmDashX.htm\r\n./context/forms/frmHead.htm\r\n"
              "./context/forms/frmMain.htm\r\n./context/forms/frmOther.htm\r\n"
              "./context/tables/tblDashX.htm\r\n./context/tables/tblHead.htm\r\n./context/tables/tblItems.htm\r\n"
              "\r\nend\r\n");
    // Contents entries follow each other without a separator; the only CRLF after a group is the
    // one of its template line.
    const auto entry = [](const std::string& name, const std::string& local) {
        return "<LI> <OBJECT type=\"text/sitemap\">\r\n\t\t\t\t<param name=\"Name\" value=\"" + name +
               "\">\r\n\t\t\t\t<param name=\"Local\" value=\"" + local + "\">\r\n\t\t\t\t</OBJECT>";
    };
    EXPECT_EQ(ReadBytes(en + "/Content.hhc"), entry("Main", "./context/forms/frmMain.htm") +
                                                  entry("Other", "./context/forms/frmOther.htm") + "\r\n" +
                                                  entry("Items", "./context/tables/tblItems.htm") + "\r\n");
}

TEST_F(HelpProjectTest, TheLanguagesOwnTemplatesAndFilesWin)
{
    // Templates are chosen one by one: the language's own form template is used, while Actions
    // still comes from the shipped folder. An existing default.htm is not overwritten by the
    // shipped copy.
    WriteBytes(Out() + "/en/form.htm.templ", "own:<%name%>\n");
    WriteBytes(Out() + "/en/default.htm", "mine");
    Build("en");
    EXPECT_EQ(ReadBytes(Out() + "/en/context/forms/frmMain.htm"), "own:Main\r\n");
    EXPECT_EQ(ReadBytes(Out() + "/en/context/forms/Actions.htm"), "A:Actions\r\n");
    EXPECT_EQ(ReadBytes(Out() + "/en/default.htm"), "mine");
    EXPECT_FALSE(fs::exists(Out() + "/en/form.htm.templ.templ"));
    EXPECT_FALSE(fs::exists(Out() + "/en/table.htm.templ"));
}

TEST_F(HelpProjectTest, CodesChooseTheLanguagesBuilt)
{
    WriteBytes(Shipped() + "/ru/form.htm.templ", "<%name%>\n");
    langs.emplace_back("ru");
    langs.emplace_back("de");  // neither folder
    struct Case {
        std::string code;
        std::set<std::string> built;
    };
    // Language "ru" has only a shipped folder, and that is enough to be built. Codes are compared
    // with case, so "EN" matches nothing, and neither does a code that is not in the list.
    const std::vector<Case> cases = {
        {"", {"en", "ru"}}, {"ru", {"ru"}}, {"EN", {}}, {"xx", {}}};
    for (const Case& c : cases) {
        // Clears the results of the previous case, which would otherwise count as built. The
        // folder is created again because listing a missing one throws.
        fs::remove_all(Out());
        fs::create_directories(Out());
        Build(c.code);
        std::set<std::string> built;
        for (const auto& entry : fs::directory_iterator(Out())) built.insert(entry.path().filename().string());
        EXPECT_EQ(built, c.built) << c.code;
    }
    // An empty output folder would put the languages at the root.
    if (!fs::exists("/en")) {
        langs.GenerateHelp("", "en", images, Shipped());
        EXPECT_FALSE(fs::exists("/en"));
    }
}

TEST_F(HelpProjectTest, MissingTemplatesLeaveEmptyPagesAndNoProject)
{
    LangText& bare = langs.emplace_back("xx");
    bare.forms["frmMain"].name = "Main";
    // An output folder alone is enough for the language to be built, even with nothing shipped for
    // it. Pages then come out empty, and the project and contents files are not written.
    fs::create_directories(Out() + "/xx");
    Build("xx");
    EXPECT_EQ(Files(Out() + "/xx"), (std::set<std::string>{"context/bmp/0000.bmp", "context/bmp/0001.bmp",
                                                          "context/forms/frmMain.htm"}));
    EXPECT_EQ(ReadBytes(Out() + "/xx/context/forms/frmMain.htm"), "");
}

TEST_F(HelpProjectTest, KeysThatNameFoldersAndImagesWithoutBitmapsStayInside)
{
    WriteBytes(dir.File("crafted/text.xml"),
                         langtest::Declared("<q6d_text lang=\"x\"><forms>"
                                            "<section id=\"../evil\"><name>Evil</name></section>"
                                            "<section id=\"a\\b\"><name>Back</name></section>"
                                            "<section id=\"frmMain\"><name>Main</name>"
                                            "<element id=\"act\" img=\"-1\"><name>Act</name></element>"
                                            "<element id=\"far\" img=\"5\"><name>Far</name></element>"
                                            "<element id=\"lost\" img=\"1\"><name>Lost</name></element>"
                                            "<element id=\"near\" img=\"2\"><name>Near</name></element>"
                                            "</section></forms>"
                                            "<tables><section id=\"../../evil\"><name>E</name></section></tables>"
                                            "<others/><rep_hints/></q6d_text>"));
    // Drops the language from the fixture's setup, so that only the loaded texts are built.
    langs.clear();
    LangText& lang = langs.emplace_back("en");
    ASSERT_TRUE(lang.Load(dir.File("crafted")));
    WriteBytes(Out() + "/en/form.htm.templ", "<%body%>\n");
    // Of three images the middle one fails, so bitmaps 0000 and 0002 exist. The elements then
    // cover no image (-1), one past the end (5), a failed copy (1) and a good one (2).
    images = FakeImages(3, {1});
    Build("en");

    // Sections whose id contains a slash or backslash get no page. Seen from context/tables,
    // "../../evil" would land in the language folder, where this exact set would show it.
    EXPECT_EQ(Files(Out()), (std::set<std::string>{"en/Content.hhc", "en/Quadrova.hhp", "en/default.htm",
                                                   "en/form.htm.templ",
                                                   "en/pics/logo.png", "en/context/bmp/0000.bmp",
                                                   "en/context/bmp/0002.bmp", "en/context/forms/frmMain.htm"}));
    for (const char* file : {"/en/Quadrova.hhp", "/en/Content.hhc"}) {
        const std::string text = ReadBytes(Out() + file);
        EXPECT_EQ(text.find("evil"), std::string::npos) << file;
        EXPECT_EQ(text.find("a\\b"), std::string::npos) << file;
    }
    // A page written above the output folder would not appear in the set compared before, so the
    // scratch folder itself is checked as well.
    EXPECT_FALSE(fs::exists(dir.File("evil.htm")));
    EXPECT_FALSE(fs::exists(dir.File("out/en/context/evil.htm")));

    // Only "near" has its bitmap: the others keep an empty cell.
    const std::string page = ReadBytes(Out() + "/en/context/forms/frmMain.htm");
    // The first image tag must be the one for bitmap 0002, and a search from just behind it must
    // find no other.
    EXPECT_EQ(page.find("<img"), page.find("<img src=\"./../bmp/0002.bmp\"/>"));
    EXPECT_EQ(page.find("<img", page.find("<img") + 1), std::string::npos);
    // The searched text runs from the element's anchor straight to the empty cell, which ties that
    // cell to this key and not to another element's.
    for (const char* key : {"act", "far", "lost"})
        EXPECT_NE(page.find(std::string("<a name=\"") + key + "\"/>\r\n<table width=\"100%\" border=\"1\">\r\n\t<tr>\r\n"
                                                                 "\t\t<td></td>\r\n"),
                  std::string::npos)
            << key;
}

}  // namespace
