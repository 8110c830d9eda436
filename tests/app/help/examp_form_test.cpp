// The examples window: where it finds its page, how the page is read and its
// references made absolute, and what each kind of link does.
#include "app/help/examp_form.h"

#include "app/lang/lang.h"
#include "app/platform/html_view.h"
#include "app/platform/links.h"
#include "io/cp1251.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"

#include <QCheckBox>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

// Folders that already exist are accepted, so a test may write the page again. A folder given with
// a closing slash yields a double one in the path, which the file system reads as one.
void WritePage(const std::string& folder, const std::string& bytes)
{
    fs::create_directories(folder);
    WriteBytes(folder + "/index.htm", bytes);
}

class ExampFormTest : public ::testing::Test {
protected:
    ExampFormTest()
    {
        // The language's code becomes the last part of the page's folder, hence "examp/en" in all
        // the paths below.
        langs.emplace_back("en");
        // Records addresses and opens no browser. It holds a pointer to this fixture, so the
        // destructor has to remove it.
        SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    ~ExampFormTest() override { SetUrlOpener({}); }

    LangMulti langs;
    ScratchDir dir{"examp-form"};
    ScriptedModal modal;
    std::vector<QString> opened;
};

TEST_F(ExampFormTest, ThePageComesFromTheFirstFolderThatHoldsIt)
{
    const std::string d = dir.Path();
    struct Case {
        const char* name;
        std::string program;
        // Whether a page is written beside the program's own files, and whether one is written two
        // levels above the program folder.
        bool first, second;
        std::string folder;
        bool loaded;
    };
    const std::vector<Case> cases = {
        {"both", d + "/a/prog", true, true, d + "/a/prog/examp/en/", true},
        {"first only", d + "/a/prog", true, false, d + "/a/prog/examp/en/", true},
        {"second only", d + "/a/prog", false, true, d + "/a/prog/../../examp/en/", true},
        // Backslashes: the first folder is not found as written; the one
        // used has forward slashes only.
        {"backslashes", d + "/a\\prog", true, true, d + "/a/prog/../../examp/en/", true},
        {"none", d + "/a/prog", false, false, d + "/a/prog/../../examp/en/", false},
    };
    for (const Case& c : cases) {
        // Both places are emptied, so a page of an earlier case cannot be found by a later one.
        fs::remove_all(d + "/a");
        fs::remove_all(d + "/examp");
        // Made even when it holds no page: a path with ".." in it can be followed only if the
        // folders before the dots exist.
        fs::create_directories(d + "/a/prog");
        const std::string page = "<html><body><img src=\"pic.png\"><a href=\"q6d:task.q6d\">task</a></body></html>";
        if (c.first) WritePage(d + "/a/prog/examp/en", page);
        if (c.second) WritePage(d + "/examp/en", page);
        TExampForm form(langs, c.program);
        EXPECT_EQ(form.isLoaded, c.loaded) << c.name;
        // In the last case no page exists, yet the folder still names the second place, the last
        // one tried.
        EXPECT_EQ(form.folder, c.folder) << c.name;
        if (c.loaded) {
            const QString html = form.htmlExamp->toHtml();
            EXPECT_TRUE(html.contains(QString::fromStdString(c.folder + "pic.png"))) << c.name;
            EXPECT_TRUE(html.contains(QString::fromStdString("q6d:" + c.folder + "task.q6d"))) << c.name;
        } else {
            EXPECT_TRUE(form.htmlExamp->toPlainText().isEmpty()) << c.name;
        }
    }
    // A missing page is silent: the window stays empty and no message is shown.
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_TRUE(modal.forms.empty());
}

// The folder is put in wherever the exact lower-case text with a double quote stands. A capital
// SRC, a single quote or "Q6D:" leaves the reference alone, and a path that is already absolute
// gets the folder in front as well.
TEST_F(ExampFormTest, ReferencesGetTheFolderInFrontWhereTheyAreWrittenExactly)
{
    const std::string f = "/x/examp/en/";
    struct Case {
        std::string page, rewritten;
    };
    const std::vector<Case> cases = {
        {"<img src=\"a.png\">", "<img src=\"/x/examp/en/a.png\">"},
        {"<img src=\"/abs/a.png\">", "<img src=\"/x/examp/en//abs/a.png\">"},
        {"<img SRC=\"a.png\"><img src='a.png'>", "<img SRC=\"a.png\"><img src='a.png'>"},
        {"<a href=\"file:///more.htm\">", "<a href=\"file:////x/examp/en/more.htm\">"},
        {"<a href='file:///more.htm'>", "<a href='file:///more.htm'>"},
        {"<a href=\"q6d:t.q6d\">x</a><a href=\"q6d:u.q6d\">", "<a href=\"q6d:/x/examp/en/t.q6d\">x</a><a href=\"q6d:/x/examp/en/u.q6d\">"},
        {"<a href=\"Q6D:t.q6d\">", "<a href=\"Q6D:t.q6d\">"},
    };
    for (const Case& c : cases) EXPECT_EQ(TExampForm::RewriteReferences(c.page, f), c.rewritten) << c.page;
    // A folder that holds a pattern itself gets in once.
    EXPECT_EQ(TExampForm::RewriteReferences("src=\"a", "/p/src=\"/"), "src=\"/p/src=\"/a");
}

TEST_F(ExampFormTest, ThePageIsReadInBlocksAndItsTitleBecomesTheCaption)
{
    const std::string folder = dir.File("prog/examp/en");
    struct Case {
        const char* name;
        std::string bytes;
        QString present, absent, caption;
    };
    // The page's bytes are in code page 1251, one byte per letter, so this head is 40 bytes long.
    // The caption is expected as proper Unicode text.
    const std::string head = "<html><title>" + KESL::Utf8ToCp1251("Примеры задач") + "</title><body>";
    // Fills with "x" between head and tail to reach exactly the size asked for. The size must not
    // be below the two together, since the unsigned subtraction would wrap; for 1023 it adds 1023
    // - 40 - 10 = 973 letters.
    const auto padded = [&](std::size_t size, const std::string& tail) {
        return head + std::string(size - head.size() - tail.size(), 'x') + tail;
    };
    // The sizes lie around a block of 1023 bytes: 1023 fills one block, 1024 leaves a single byte
    // for a second, and 3000 needs three. In the zero byte case the 25 bytes are the two short
    // paragraphs and the zero, so "second block" starts exactly at the second block.
    const std::vector<Case> cases = {
        {"1023 bytes", padded(1023, "<p>END</p>"), "END", "", QString::fromUtf8("Примеры задач")},
        {"1024 bytes", padded(1024, "<p>END</p>"), "END", "", QString::fromUtf8("Примеры задач")},
        {"3000 bytes", padded(3000, "<p>END</p>"), "END", "", QString::fromUtf8("Примеры задач")},
        // A zero byte ends its block only: the next block is read.
        {"zero byte", head + "<p>seen</p>" + std::string(1, '\0') + "<p>hidden</p>" +
                          std::string(1023 - head.size() - 25, 'x') + "<p>second block</p>",
         "second block", "hidden", QString::fromUtf8("Примеры задач")},
        {"no title", "<html><body>plain</body></html>", "plain", "", "Examples"},
        {"title not closed", "<html><title>open<body>plain</body></html>", "", "", "Examples"},
    };
    for (const Case& c : cases) {
        WritePage(folder, c.bytes);
        TExampForm form(langs, dir.File("prog"));
        ASSERT_TRUE(form.isLoaded) << c.name;
        const QString text = form.htmlExamp->toPlainText();
        EXPECT_TRUE(text.contains(c.present)) << c.name;
        // Every string contains the empty one, so a case without an absent text has to skip this
        // check.
        if (!c.absent.isEmpty()) {
            EXPECT_FALSE(text.contains(c.absent)) << c.name;
        }
        // The caption is the page's title if it has both its tags; otherwise the window keeps
        // "Examples".
        EXPECT_EQ(form.windowTitle(), c.caption) << c.name;
    }
}

// The folder's name is UTF-8 and the page is code page 1251. The page must be converted before the
// folder goes into it, or one of the two would come out garbled; hence both the link and the text
// are checked.
TEST_F(ExampFormTest, AFolderOfAnyScriptStaysIntactInTheReferences)
{
    const std::string program = dir.File("программа");
    const std::string folder = program + "/examp/en/";
    WritePage(folder, "<html><body><a href=\"q6d:t.q6d\">" + KESL::Utf8ToCp1251("пример") + "</a></body></html>");
    TExampForm form(langs, program);
    ASSERT_TRUE(form.isLoaded);
    EXPECT_TRUE(form.htmlExamp->toHtml().contains(QString::fromStdString("q6d:" + folder + "t.q6d")));
    EXPECT_TRUE(form.htmlExamp->toPlainText().contains(QString::fromUtf8("пример")));
}

TEST_F(ExampFormTest, EachKindOfLinkGoesItsOwnWay)
{
    const std::string program = dir.File("prog");
    const std::string folder = program + "/examp/en/";
    WritePage(folder, "<html><body><p>list</p></body></html>");
    WriteBytes(folder + "more.htm", "<html><body><p>more page</p></body></html>");
    WriteBytes(dir.File("outside.htm"), "<html><body><p>outside page</p></body></html>");

    struct Case {
        QString target;
        // What the window's handler returns, and whether the click closes the window.
        bool handled, closes;
        // The address expected at the link opener; no value means that the opener must not be
        // called.
        std::optional<QString> opened;
        QString shows;
    };
    const QString f = QString::fromStdString(folder);
    // The window takes example, web and mail links itself. It leaves the rest to the view, which
    // loads a page from the examples folder but neither the ftp link nor a file outside that
    // folder.
    const std::vector<Case> cases = {
        {"q6d:" + f + "task.q6d", true, true, std::nullopt, "list"},
        {"http://www.example.org/x", true, false, "http://www.example.org/x", "list"},
        {"https://www.example.org/", true, false, "https://www.example.org/", "list"},
        {"mailto:someone@example.org", true, false, "mailto:someone@example.org", "list"},
        {"ftp://www.example.org/", false, false, std::nullopt, "list"},
        {"file:///" + QString::fromStdString(dir.File("outside.htm")), false, false, std::nullopt, "list"},
        {"file:///" + f + "more.htm", false, false, std::nullopt, "more page"},
    };
    for (const Case& c : cases) {
        // A new window for each link, because an example link closes it and a page link changes
        // what it shows.
        TExampForm form(langs, program);
        std::vector<std::string> examples;
        form.OnOpenExample = [&](const std::string& file) {
            // The window has closed before the task opens.
            EXPECT_FALSE(form.isVisible());
            examples.push_back(file);
        };
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The list belongs to the fixture and would still hold the link of the case before.
        opened.clear();
        EXPECT_EQ(form.htmlExampHotSpotClick(c.target), c.handled) << c.target.toStdString();
        if (!c.handled) {
            // As the view does with a link nobody took.
            form.htmlExamp->FollowLink(QUrl(c.target));
        }
        EXPECT_EQ(form.isVisible(), !c.closes) << c.target.toStdString();
        // Opening an example closes with result 1; a window that stays open still has 0.
        EXPECT_EQ(form.result(), c.closes ? 1 : 0) << c.target.toStdString();
        // The example's file is the link without its "q6d:" prefix.
        EXPECT_EQ(examples, c.closes ? std::vector<std::string>{folder + "task.q6d"} : std::vector<std::string>{})
            << c.target.toStdString();
        EXPECT_EQ(opened, c.opened ? std::vector<QString>{*c.opened} : std::vector<QString>{})
            << c.target.toStdString();
        EXPECT_TRUE(form.htmlExamp->toPlainText().contains(c.shows)) << c.target.toStdString();
    }
}

// Here the view's own signal is sent instead of calling the handler, so the connection between
// view and window is tested too.
TEST_F(ExampFormTest, AClickOnTheViewReachesTheWindowFirst)
{
    const std::string program = dir.File("prog");
    const std::string folder = program + "/examp/en/";
    WritePage(folder, "<html><body><p>list</p></body></html>");
    WriteBytes(folder + "more.htm", "<html><body><p>more page</p></body></html>");
    TExampForm form(langs, program);
    std::vector<std::string> examples;
    form.OnOpenExample = [&](const std::string& file) { examples.push_back(file); };

    Q_EMIT form.htmlExamp->anchorClicked(QUrl(QString::fromStdString("q6d:" + folder + "t.q6d")));
    EXPECT_EQ(examples, std::vector<std::string>{folder + "t.q6d"});
    // The window took the link, so the view has not moved on from its page.
    EXPECT_TRUE(form.htmlExamp->toPlainText().contains("list"));
    // The window does not take this one, so the view follows it, and the count below shows that no
    // second example was opened.
    Q_EMIT form.htmlExamp->anchorClicked(QUrl(QString::fromStdString("file:///" + folder + "more.htm")));
    EXPECT_TRUE(form.htmlExamp->toPlainText().contains("more page"));
    EXPECT_EQ(examples.size(), 1u);
}

}  // namespace
