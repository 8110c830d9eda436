/*
 * Checks how a LangText goes to a folder and back: Save writes text.xml, and Load reads it
 * together with the *.obj.xml files beside it. Texts are windows-1251 bytes in memory and in the
 * file, so most checks compare raw bytes. A table of small documents fixes what Load makes of odd
 * input, and round trips show that nothing is lost. The last tests make writing fail, by a file
 * size limit or a full folder, and require that the earlier file survives and nothing else is left
 * behind. Where a limit would affect the whole process, the later of them works in a child.
 */
#include "app/lang/lang_text.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/lang_files.h"
#include "support/xmllint.h"

using namespace langtest;

namespace {

using TextFileTest = LangFolderTest;

// "Русский" and "Форма" in windows-1251.
const std::string kRussian = "\xD0\xF3\xF1\xF1\xEA\xE8\xE9";
const std::string kForm = "\xD4\xEE\xF0\xEC\xE0";

// Builds a language with what the writer has to get right: markup characters, a line break, bytes
// above ASCII, a negative number and an element to leave out. The keys mix capitals, small letters
// and Cyrillic bytes, so the expected file also fixes the order in which they are written.
LangText Sample()
{
    LangText lang("ru");
    lang.name = kRussian;
    TextContainer& alpha = lang.forms["alpha"];
    alpha.name = kForm;
    alpha.header = "Top & <head>";
    alpha["Zeta"] = TextElement("OK", "Press to go on", 3);
    alpha["alpha"].check = true;
    alpha["z"].img = 7;  // unchecked and without texts: not written
    TextElement& high = alpha["\xC0"];
    high.name = "x";
    high.amin = "Min %d.";
    high.amax = "Max %d.";
    high.help = "line one\nline two";
    high.img = -3;
    lang.forms["Zeta"].name = "Zeta form";
    lang.forms["z"].name = "last of the letters";
    lang.forms["\xE0"].footer = "end";
    // Indexing alone creates the container, which stays empty.
    lang.tables["itm"];
    return lang;
}

}  // namespace

TEST_F(TextFileTest, SavedFileMatchesTheExpectedOne)
{
    ASSERT_TRUE(Sample().Save(Path("out")));
    const std::string saved = ReadBytes(Path("out/text.xml"));
    EXPECT_EQ(saved, ReadBytes(QUADROVA_LANG_TEST_DATA "/expected-text.xml"));
    EXPECT_TRUE(XmllintAcceptsFile(Path("out/text.xml")));

    // What was saved loads back into the same file.
    LangText again("ru");
    // The files are compared and not the objects, because the element z is dropped by the first
    // save and cannot come back.
    ASSERT_TRUE(again.Load(Path("out")));
    ASSERT_TRUE(again.Save(Path("again")));
    EXPECT_EQ(ReadBytes(Path("again/text.xml")), saved);
}

TEST_F(TextFileTest, ReadingCases)
{
    struct Case {
        const char* what;
        // A document is written byte for byte, so a case controls its declaration and encoding
        // too.
        std::string file;  // empty: the folder has no text.xml
        std::function<void(LangText&, bool loaded)> expect;
    };
    const auto inForms = [](const std::string& elements) {
        return Declared("<q6d_text lang=\"L\"><forms><section id=\"f\">" + elements +
                        "</section></forms></q6d_text>");
    };
    // Finds an element of form f without creating it, as indexing would. A missing one is reported
    // and replaced by an empty element, so the checks that follow fail instead of reading through
    // a null pointer.
    const auto element = [](const LangText& lang, const char* key) -> const TextElement& {
        static const TextElement none;
        const TextContainer* form = lang.forms.Find("f");
        const TextElement* found = form ? form->Find(key) : nullptr;
        EXPECT_NE(found, nullptr) << key;
        return found ? *found : none;
    };
    const Case cases[] = {
        {"check",
         inForms("<element id=\"a\" check=\"TRUE\"/><element id=\"b\" check=\"True\"/>"
                 "<element id=\"c\" check=\"yes\"/><element id=\"d\" check=\"1\"/><element id=\"e\"/>"),
         [&](LangText& lang, bool loaded) {
             EXPECT_TRUE(loaded);
             // Only the word true counts, in any mix of case; yes, 1 and a missing attribute all
             // read as false.
             EXPECT_TRUE(element(lang, "a").check);
             EXPECT_TRUE(element(lang, "b").check);
             EXPECT_FALSE(element(lang, "c").check);
             EXPECT_FALSE(element(lang, "d").check);
             EXPECT_FALSE(element(lang, "e").check);
         }},
        {"img",
         inForms("<element id=\"p\" img=\"12abc\"/><element id=\"q\" img=\"-3\"/><element id=\"r\"/>"
                 "<element id=\"s\" img=\"99999999999\"/><element id=\"t\" img=\"-99999999999\"/>"
                 "<element id=\"u\" img=\" +7\"/><element id=\"v\" img=\"x1\"/>"),
         [&](LangText& lang, bool) {
             // The number is read from the start up to the first character that does not fit:
             // "12abc" gives 12, " +7" gives 7 and "x1" gives 0. Values beyond 32 bits stop at the
             // nearest end.
             EXPECT_EQ(element(lang, "p").img, 12);
             EXPECT_EQ(element(lang, "q").img, -3);
             EXPECT_EQ(element(lang, "r").img, 0);
             EXPECT_EQ(element(lang, "s").img, INT32_MAX);
             EXPECT_EQ(element(lang, "t").img, INT32_MIN);
             EXPECT_EQ(element(lang, "u").img, 7);
             EXPECT_EQ(element(lang, "v").img, 0);
         }},
        {"the same id twice",
         inForms("<element id=\"b\" check=\"true\" img=\"5\"><name>first</name><desc>kept</desc></element>"
                 "<element id=\"b\" img=\"6\"><name>second</name></element>"),
         [&](LangText& lang, bool) {
             const TextElement& b = element(lang, "b");
             // A repeated id goes on filling the same element. Attributes are set anew each time,
             // so the missing check turns true back into false, but a child text changes only if
             // it is present, which is why desc stays "kept".
             EXPECT_FALSE(b.check);
             EXPECT_EQ(b.img, 6);
             EXPECT_EQ(b.name, "second");
             EXPECT_EQ(b.desc, "kept");
         }},
        {"names in capitals",
         Declared("<Q6D_TEXT lang=\"L\"><FORMS><Section id=\"f\"><Name>Form</Name>"
                  "<element id=\"k\"><NAME>Caps</NAME><Help>h</Help></element></Section></FORMS></Q6D_TEXT>"),
         [&](LangText& lang, bool loaded) {
             // Element names match in any case. The ids and attribute names here are in lower
             // case, so the case says nothing about those.
             EXPECT_TRUE(loaded);
             EXPECT_EQ(lang.forms["f"].name, "Form");
             EXPECT_EQ(element(lang, "k").name, "Caps");
             EXPECT_EQ(element(lang, "k").help, "h");
         }},
        {"without id or lang",
         Declared("<q6d_text><forms><section><name>lost</name></section><section id=\"f\">"
                  "<element><name>lost</name></element></section></forms></q6d_text>"),
         [&](LangText& lang, bool loaded) {
             // A section or element without an id is skipped with its contents, and a missing lang
             // leaves the name empty. Neither makes the load fail.
             EXPECT_TRUE(loaded);
             EXPECT_EQ(lang.name, "");
             EXPECT_EQ(lang.forms.size(), 1u);
             EXPECT_TRUE(lang.forms["f"].empty());
         }},
        {"another root",
         Declared("<other lang=\"L\"><forms><section id=\"f\"/></forms></other>"),
         [&](LangText& lang, bool loaded) {
             EXPECT_FALSE(loaded);
             EXPECT_EQ(lang.name, "");
             EXPECT_TRUE(lang.forms.empty());
             // Extra.obj.xml lies in the folder in this case too, so an empty map shows that a
             // refused text.xml keeps the object texts from being taken as well.
             EXPECT_TRUE(lang.objTexts.empty());
         }},
        {"no text.xml", "",
         [&](LangText& lang, bool loaded) {
             EXPECT_FALSE(loaded);
             EXPECT_TRUE(lang.forms.empty());
             EXPECT_TRUE(lang.objTexts.empty());
         }},
        {"not well-formed", Declared("<q6d_text lang=\"L\"><forms>"),
         [&](LangText& lang, bool loaded) {
             EXPECT_FALSE(loaded);
             // The lang attribute comes before the point where the document breaks off, yet the
             // name stays empty: a failed load leaves no half-read texts.
             EXPECT_EQ(lang.name, "");
         }},
        {"a UTF-8 declaration",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<q6d_text lang=\"" + kRussian + "\"/>\n",
         [&](LangText& lang, bool loaded) {
             EXPECT_TRUE(loaded);
             // The bytes are windows-1251 and not valid UTF-8, so they come through only because
             // the declared encoding is not followed.
             EXPECT_EQ(lang.name, kRussian);
         }},
        {"a comment before the root",
         Declared("<!-- written by hand -->\n<?note x?>\n<q6d_text lang=\"C\"/>"),
         [&](LangText& lang, bool loaded) {
             EXPECT_TRUE(loaded);
             EXPECT_EQ(lang.name, "C");
         }},
        {"an entity of the document's own",
         "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<!DOCTYPE q6d_text [<!ENTITY e \"EXPANDED\">]>\n"
         "<q6d_text lang=\"a&e;b\"><forms><section id=\"f\"><name>a&e;b</name></section></forms></q6d_text>\n",
         [&](LangText& lang, bool loaded) {
             EXPECT_TRUE(loaded);
             // The reference to the document's own entity is dropped, not expanded, in the
             // attribute and in the text alike: a&e;b becomes ab.
             EXPECT_EQ(lang.name, "ab");
             EXPECT_EQ(lang.forms["f"].name, "ab");
         }},
        {"characters without a windows-1251 form",
         inForms("<element id=\"w\"><name>a&#x4E2D;b&#x20AC;c</name><desc>\x98</desc></element>"),
         [&](LangText& lang, bool) {
             // U+4E2D has no place in windows-1251 and becomes a question mark, while the euro
             // sign U+20AC has the byte 0x88. The literal is split because the c would otherwise
             // be read as part of the hex escape.
             EXPECT_EQ(element(lang, "w").name, "a?b\x88" "c");
             // The byte 0x98 is unassigned in windows-1251 but must come through unchanged.
             EXPECT_EQ(element(lang, "w").desc, "\x98");
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = Path("case" + std::to_string(n++));
        if (!c.file.empty()) WriteBytes(folder + "/text.xml", c.file);
        // Present in each case, and it also creates the folder when there is no text.xml.
        WriteBytes(folder + "/Extra.obj.xml", "extra");
        LangText lang("en");
        // The language is passed by reference, and Load finishes before the body of expect begins,
        // so the checks see the loaded state.
        c.expect(lang, lang.Load(folder));
    }
}

TEST_F(TextFileTest, NumbersAreWrittenBackAsRead)
{
    WriteBytes(Path("in/text.xml"),
               Declared("<q6d_text><forms><section id=\"f\"><element id=\"q\" img=\"-3\"><name>q</name></element>"
                        "<element id=\"s\" img=\"99999999999\"><name>s</name></element></section></forms></q6d_text>"));
    LangText lang("en");
    ASSERT_TRUE(lang.Load(Path("in")));
    ASSERT_TRUE(lang.Save(Path("out")));
    const std::string saved = ReadBytes(Path("out/text.xml"));
    EXPECT_NE(saved.find("<element id=\"q\" check=\"false\" img=\"-3\">"), std::string::npos) << saved;
    // The value was cut to the 32-bit limit on reading, so that limit is written and not the
    // original digits. The check attribute is written as false although the input had none.
    EXPECT_NE(saved.find("<element id=\"s\" check=\"false\" img=\"2147483647\">"), std::string::npos) << saved;
}

TEST_F(TextFileTest, WholeTextsSurviveSaveAndLoad)
{
    std::string bytes;  // every byte that a text may hold, 40000 of them
    // Runs through 0x20 to 0xFF again and again, since 0x20 + 0xDF is 0xFF. The control characters
    // below 0x20 are left out because XML 1.0 forbids most of them. A parser may hand over a text
    // this long in pieces, which then have to be joined.
    for (int i = 0; i < 40000; ++i) bytes += static_cast<char>(0x20 + i % 0xE0);
    std::string cyrillic;
    for (int i = 0; i < 20000; ++i) cyrillic += static_cast<char>(0xC0 + i % 0x40);
    // Split because the a of "after" is a hex digit and would become part of the escape.
    const std::string undefined = "before\x98" "after";

    LangText lang("ru");
    lang.name = undefined;
    TextContainer& form = lang.others["long"];
    form.header = bytes;
    form["bytes"].help = bytes;
    form["cyrillic"].name = cyrillic;
    // The byte is used in a key as well, so it has to survive in an attribute and not only in
    // text.
    form["\x98"].desc = undefined;
    ASSERT_TRUE(lang.Save(Path("out")));
    EXPECT_TRUE(XmllintAcceptsFile(Path("out/text.xml")));

    LangText back("ru");
    ASSERT_TRUE(back.Load(Path("out")));
    EXPECT_EQ(back.name, undefined);
    const TextContainer& read = back.others["long"];
    EXPECT_EQ(read.header, bytes);
    ASSERT_NE(read.Find("bytes"), nullptr);
    EXPECT_EQ(read.Find("bytes")->help, bytes);
    ASSERT_NE(read.Find("cyrillic"), nullptr);
    EXPECT_EQ(read.Find("cyrillic")->name, cyrillic);
    ASSERT_NE(read.Find("\x98"), nullptr);
    EXPECT_EQ(read.Find("\x98")->desc, undefined);
}

TEST_F(TextFileTest, ObjectTextsComeWholeWithLineFeeds)
{
    WriteBytes(Path("lang/text.xml"), NamedLanguage("Shipped"));
    WriteBytes(Path("lang/ReportInfo.obj.xml"), "<info>\r\n  <a/>\r\n</info>\r\n");
    // A carriage return alone is kept; only the pair before a line feed is reduced to the line
    // feed, as in ReportInfo.
    WriteBytes(Path("lang/ReportStep.obj.xml"), "shipped\rstep\n");
    // A folder is not an object text even if its name ends like one, and the files inside it are
    // not searched.
    WriteBytes(Path("lang/x.obj.xml/inside.obj.xml"), "in a folder");
    WriteBytes(Path("lang/notes.xml"), "not an object text");

    LangText lang("en");
    ASSERT_TRUE(lang.Load(Path("lang")));
    // The map key is the file name without .obj.xml.
    const std::map<std::string, std::string> expected = {{"ReportInfo", "<info>\n  <a/>\n</info>\n"},
                                                         {"ReportStep", "shipped\rstep\n"}};
    EXPECT_EQ(lang.objTexts, expected);

    // The user's own files win over the shipped ones of the same name.
    WriteBytes(Path("user/text.xml"), NamedLanguage("Mine"));
    WriteBytes(Path("user/ReportStep.obj.xml"), "my step\r\n");
    LangText mine("en");
    // The second folder is laid over the first: ReportStep is replaced, while ReportInfo, which
    // the user does not have, stays as shipped.
    ASSERT_TRUE(mine.Load(Path("lang"), Path("user")));
    EXPECT_EQ(mine.name, "Mine");
    EXPECT_EQ(mine.objTexts["ReportInfo"], expected.at("ReportInfo"));
    EXPECT_EQ(mine.objTexts["ReportStep"], "my step\n");
}

TEST_F(TextFileTest, FailedSaveLeavesTheEarlierFileWhole)
{
    LangText lang("en");
    lang.name = "Earlier";
    ASSERT_TRUE(lang.Save(Path("lang/en")));
    const std::string earlier = ReadBytes(Path("lang/en/text.xml"));

    // A full disk: no write may pass the file's first bytes.
    lang.others["big"].header = std::string(100000, 'x');
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that Save can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    // Only the soft limit is lowered, because an ordinary process may not raise its hard limit
    // again.
    full.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const bool written = lang.Save(Path("lang/en"));
    // Restored before the checks, so that a failed one cannot leave the limit in force for later
    // tests or for the test's own output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    // The snapshot of the whole folder has to hold exactly the earlier file, so a temporary file
    // left behind would fail here too.
    EXPECT_EQ(Snapshot(Path("lang")), (std::map<std::string, std::string>{{Path("lang/en/text.xml"), earlier}}));

    // A folder that cannot be made.
    WriteBytes(Path("blocked"), "a file");
    // A regular file stands where the parent folder should be, so the folder cannot be created.
    EXPECT_FALSE(lang.Save(Path("blocked/en")));
}

TEST_F(TextFileTest, ASaveUnderAFileLimitOrIntoAFullFolderKeepsTheFile)
{
    LangText lang("en");
    lang.name = "Earlier";
    // Much smaller than the text in the test above: output of this size may fit in a buffer, and
    // then the failure shows only when the buffer is written out. It is still larger than the
    // limit of 1024.
    lang.others["big"].header = std::string(4000, 'x');
    // The folder holds the user's file already.
    auto saveFails = [&](const std::string& folder) {
        const std::string before = ReadBytes(folder + "/text.xml");
        // Problems are gathered into a string because a failed expectation inside the child
        // process would not reach the parent's test result. An empty string means success.
        std::string problems;
        if (lang.Save(folder)) problems += "answered success; ";
        if (ReadBytes(folder + "/text.xml") != before) problems += "the file changed; ";
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename() != "text.xml" && entry.path().filename() != "filler")
                problems += "left " + entry.path().filename().string() + "; ";
        return problems;
    };
    EXPECT_EQ(testsupport::InChild([&] {
                  const std::string folder = Path("limited");
                  std::filesystem::create_directories(folder);
                  LangText mine("en");
                  // Saves a language without the long text before the limit is set. Its bytes
                  // differ from those of lang, so any part of the second save that reached the
                  // file would show.
                  if (!mine.Save(folder)) return std::string("the first save failed");
                  // The limit ends with the child, so nothing has to be restored.
                  testsupport::LimitFileSize(1024);
                  return saveFails(folder);
              }),
              "");
    const std::string full = testsupport::InChild([&] {
        const std::string folder = Path("full");
        std::filesystem::create_directories(folder);
        // Room for 65536 bytes. A reason that begins with "skip:" makes the parent skip the test
        // below, and any other reason fails it.
        if (std::string why = testsupport::MountSmallFolder(folder, 64 << 10); !why.empty()) return why;
        LangText mine("en");
        if (!mine.Save(folder)) return std::string("the first save failed");
        // Comes after the first save, which still needs room; the filler then takes what is left.
        if (!testsupport::FillFolder(folder + "/filler")) return std::string("the folder did not fill up");
        return saveFails(folder);
    });
    if (full.rfind("skip:", 0) == 0) GTEST_SKIP() << full;
    EXPECT_EQ(full, "");
}
