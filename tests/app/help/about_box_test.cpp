// The About window: its page from the language's texts and the maker's
// details, its pictures, its links and its ways to close.
#include "app/help/about_box.h"

#include "app/help/context_help.h"
#include "app/lang/lang.h"
#include "app/platform/html_view.h"
#include "app/platform/links.h"
#include "support/scripted_modal.h"

#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace {

const TAboutMaker kMaker{"http://maker.example/", "info@maker.example", "http://maker.example/ru/",
                         "ru@maker.example", "+7 1", "(c) Maker"};

// The page is compared as one whole string, so a change in the order, the quotes or the line
// breaks of any piece fails here.
TEST(AboutPage, EnglishPageIsThePiecesInOrderAndTheStoreKeepsTheDefaults)
{
    LangText en("en");
    const std::string page = TAboutBox::BuildPage(en, kMaker);
    EXPECT_EQ(page,
              "<HTML><BODY BACKGROUND=\"BKG\">\n"
              "<table width='100%' border='0' HSPACE='0' VSPACE='0' CELLSPACING='0' CELLPADDING='0' height='100%'><tr>\n"
              "<td align='left' valign='top'>\n"
              "<a href=\"help:about_us.htm\"><img src='LOGO' border='0'/></a>"
              "</td><td rowspan='2' width='100%' align='right' valign='top'>\n"
              "<a href=\"help:modif.htm\"><img src='mod:3' border='0'/></a>"
              "<br/><b><font face='Arial' size='3' color='black'>Version: 3.40</font></b>"
              "<br/><code><font size='2' color='black'></code>Build: 0103</font>"
              "</td></tr><tr height='100%'><td align='right' valign='top'>\n"
              "<a href='http://maker.example/'><font size='1' color='#107748d'>http://maker.example/</font></a>"
              "<br/><a href='mailto:info@maker.example'><font size='1' color='#107748d'>mail:info@maker.example</font></a>"
              "</td>\n</tr><tr>\n<td colspan='2' width='100%' align='center' valign='bottom'>\n"
              "<b><font size='3' color='#107748d'>Cargo optimal packind<br/>for vehicle</font></b>"
              "<br/><a name='OK' href='OK'><img src='OK' border='0'/></a>"
              "<br/><a href=\"help:license.htm\"><font size='1' color='#107748d'>LICENSE AGREEMENT</font></a>"
              "<br/><font size='1' color='#107748d'>(c) Maker</font>"
              "</td>\n</tr></table>\n<a name='END'/>\n</BODY></HTML>");
    // The language started without these texts. Building the page put them into its store, so the
    // container must exist now.
    const TextContainer* about = en.others.Find("about");
    ASSERT_NE(about, nullptr);
    // Templates are stored unfilled: the store keeps "Build: %04d" while the page above shows
    // "Build: 0103", the number 103 padded to four digits. The phone label is stored too, though
    // the English page does not show it.
    const std::pair<const char*, const char*> defaults[] = {{"version", "Version: %s"},
                                                            {"build", "Build: %04d"},
                                                            {"text", "Cargo optimal packind<br/>for vehicle"},
                                                            {"license", "LICENSE AGREEMENT"},
                                                            {"copyright", "(c) Maker"},
                                                            {"mail", "mail:"},
                                                            {"phone", "phone:"}};
    // The count together with the lookups below proves that the store holds these keys and no
    // others.
    EXPECT_EQ(about->size(), std::size(defaults));
    for (const auto& [key, text] : defaults) {
        ASSERT_NE(about->Find(key), nullptr) << key;
        EXPECT_EQ(about->Find(key)->name, text) << key;
    }
}

TEST(AboutPage, OnlyTheRussianPageHasThePhoneAndTheRussianAddresses)
{
    LangText ru("ru");
    const std::string russian = TAboutBox::BuildPage(ru, kMaker);
    EXPECT_NE(russian.find("phone:+7 1"), std::string::npos);
    EXPECT_NE(russian.find("href='http://maker.example/ru/'"), std::string::npos);
    EXPECT_NE(russian.find("mailto:ru@maker.example"), std::string::npos);
    // Just the mail address is checked for absence, because the general site's address is the
    // beginning of the Russian one and would be found inside it.
    EXPECT_EQ(russian.find("info@maker.example"), std::string::npos);

    LangText en("en");
    const std::string english = TAboutBox::BuildPage(en, kMaker);
    EXPECT_EQ(english.find("phone:"), std::string::npos);
    EXPECT_EQ(english.find("/ru/"), std::string::npos);
    EXPECT_EQ(english.find("ru@maker.example"), std::string::npos);
}

// Texts come from the language store and may hold any percent sign. The version takes the first %s
// and the build the first %04d; a second placeholder or another kind stays as written, so "%s and
// %s" shows as "3.40 and %s" and "#%d" stays "#%d".
TEST(AboutPage, OnlyThePlaceholderOfATemplateIsFilled)
{
    const struct {
        const char* key;
        const char* text;
        const char* shown;
    } cases[] = {
        {"version", "v%s %d %n", "v3.40 %d %n"},
        {"version", "%s and %s", "3.40 and %s"},
        {"version", "no placeholder %x", "no placeholder %x"},
        {"build", "b%04d %s %04d", "b0103 %s %04d"},
        {"build", "#%d", "#%d"},
    };
    for (const auto& c : cases) {
        LangText en("en");
        // Written before the page is built, so that the page finds this text and does not enter
        // its default.
        en.others["about"][c.key].name = c.text;
        const std::string page = TAboutBox::BuildPage(en, kMaker);
        // The version text follows the end of a font tag and the build text follows the closing
        // code tag. With the closing font tag behind it, the match covers the whole shown text,
        // and anything left over in front or behind would fail.
        const std::string before = std::string(c.key) == "version" ? "'black'>" : "</code>";
        EXPECT_NE(page.find(before + c.shown + "</font>"), std::string::npos) << c.text;
        // The store keeps the text as written.
        EXPECT_EQ(en.others["about"][c.key].name, c.text);
    }
}

// A runner that shows the window and lets the step work it.
class ShowingModal : public ScriptedModal {
public:
    // May be empty; then the window is shown and its result returned at once.
    std::function<void(QDialog&)> step;
    // The form is shown without an event loop of its own, so the call does not block: the step
    // does the user's part and the result is read straight after it. The base call enters the form
    // in the list of forms that the tests count.
    int RunForm(QDialog& form) override
    {
        ScriptedModal::RunForm(form);
        // Clears a result left by an earlier run of the same window, so a result of 1 must come
        // from the current step.
        form.setResult(0);
        form.show();
        if (step) step(form);
        return form.result();
    }
};

class AboutBoxTest : public ::testing::Test {
protected:
    AboutBoxTest() { langs.LoadLanguages(std::string(QUADROVA_PROGRAM_DIR) + "/lang"); }
    LangMulti langs;
    // No test hands this to the window; Execute reaches it simply because it exists.
    ShowingModal modal;
};

TEST_F(AboutBoxTest, TheWindowHasTheSizeOfItsBackgroundAndShowsThePage)
{
    TAboutBox box(langs, QUADROVA_PROGRAM_DIR);
    // Stops here if the picture did not load, since the sizes below would otherwise be compared
    // with those of a null picture.
    ASSERT_FALSE(box.imgBkg.isNull());
    EXPECT_EQ(box.size(), box.imgBkg.size());
    EXPECT_EQ(box.imgBkg.size(), QSize(524, 504));
    EXPECT_EQ(box.htmlAbout->geometry(), box.rect());
    // The global pointer is set by constructing the window, before anything is shown.
    EXPECT_EQ(AboutBox, &box);

    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_NE(box.htmlAbout->toPlainText().indexOf(QStringLiteral("3.40")), -1);
    // The page's pictures reach the view, the OK button among them.
    ASSERT_TRUE(box.htmlAbout->OnImageRequest);
    for (const char* source : {"OK", "LOGO", "mod:3"}) {
        QImage shown;
        // The view is given encoded picture bytes, not a pixmap. They are decoded here and their
        // size compared with that of the pixmap of the same name.
        EXPECT_TRUE(shown.loadFromData(box.htmlAbout->OnImageRequest(source))) << source;
        EXPECT_EQ(shown.size(), box.htmlAboutBitmapRequest(QString::fromLatin1(source)).size()) << source;
    }
    // A name without a picture gives empty bytes.
    EXPECT_TRUE(box.htmlAbout->OnImageRequest("none").isEmpty());
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/about-window.png");
    ASSERT_TRUE(box.grab().save(path, "PNG"));
    std::cout << "About window picture: " << path.toStdString() << std::endl;
}

// Escape is the telling case: a plain Qt dialog would reject with result 0, while this window must
// give 1 as for any other character.
TEST_F(AboutBoxTest, AnyCharacterKeyOrTheOkLinkClosesWithResultOne)
{
    TAboutBox box(langs, QUADROVA_PROGRAM_DIR);
    const std::function<void(QDialog&)> closers[] = {
        [&box](QDialog&) { QTest::keyClick(box.htmlAbout, 'x'); },
        [&box](QDialog&) { QTest::keyClick(&box, Qt::Key_Escape); },
        [&box](QDialog&) { QTest::keyClick(box.htmlAbout, Qt::Key_Return); },
        [&box](QDialog&) { EXPECT_TRUE(box.htmlAboutHotSpotClick(QStringLiteral("OK"))); },
    };
    for (const auto& closer : closers) {
        // Stays -1 if the step never ran, which neither a closed nor a rejected window would give.
        int result = -1;
        // The step holds references to this pass's closer and result. That works because Execute
        // runs it before the pass ends, and the next pass puts in a new step.
        modal.step = [&](QDialog& form) {
            closer(form);
            // Read inside the step, so the key or link must have set the result and hidden the
            // window at once, not later when Execute returns.
            result = form.result();
            EXPECT_FALSE(form.isVisible());
        };
        box.Execute();
        EXPECT_EQ(result, 1);
    }
    // A key without a character leaves it open.
    modal.step = [&](QDialog& form) {
        QTest::keyClick(&box, Qt::Key_Shift);
        EXPECT_TRUE(form.isVisible());
        // A second Execute while it is shown does nothing.
        const std::size_t asked = modal.forms.size();
        // The form list would grow if a second run reached the runner, so an unchanged count shows
        // that the call returned early.
        box.Execute();
        EXPECT_EQ(modal.forms.size(), asked);
        // Shift left the window open, so the step has to close it itself.
        form.hide();
    };
    const std::size_t before = modal.forms.size();
    box.Execute();
    EXPECT_EQ(modal.forms.size(), before + 1);
}

TEST_F(AboutBoxTest, LinksAreLowerCasedAndGoToHelpOrTheLinkFunction)
{
    TAboutBox box(langs, QUADROVA_PROGRAM_DIR);
    std::vector<std::string> topics;
    box.OnShowHelpTopic = [&topics](const std::string& topic) {
        topics.push_back(topic);
        return true;
    };
    std::vector<QString> opened;
    // The opener is replaced so that no browser starts. The function refers to the local list, so
    // it must be removed before the test ends.
    SetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    });
    EXPECT_TRUE(box.htmlAboutHotSpotClick(QStringLiteral("HELP:Modif.htm")));
    // The address is lower-cased as a whole. QUrl lowers just the scheme and the host, so the
    // small "a" at the end of the path shows that the window did it first.
    EXPECT_TRUE(box.htmlAboutHotSpotClick(QStringLiteral("HTTP://Example.org/A")));
    EXPECT_TRUE(box.htmlAboutHotSpotClick(QStringLiteral("MailTo:Info@Example.org")));
    // Schemes other than help, web and mail are refused, as is an anchor: the click returns false
    // and the opener is not called, which the list of opened links confirms.
    EXPECT_FALSE(box.htmlAboutHotSpotClick(QStringLiteral("file:///bin/sh")));
    EXPECT_FALSE(box.htmlAboutHotSpotClick(QStringLiteral("#END")));
    SetUrlOpener(nullptr);
    // The topic is handed over without its "help:" prefix and in lower case.
    EXPECT_EQ(topics, std::vector<std::string>{"modif.htm"});
    EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("http://example.org/a"), QStringLiteral("mailto:info@example.org")}));
}

TEST_F(AboutBoxTest, PageNamesResolveToTheirPictures)
{
    TAboutBox box(langs, QUADROVA_PROGRAM_DIR);
    // Index 3 is used below, so the list needs at least four pictures.
    ASSERT_GE(box.ilistModif.size(), 4u);
    const struct {
        const char* name;
        QSize size;
    } known[] = {{"BKG", {524, 504}}, {"OK", {191, 23}}, {"LOGO", {108, 76}}, {"mod:3", {108, 76}}};
    for (const auto& k : known) {
        const QPixmap picture = box.htmlAboutBitmapRequest(QString::fromLatin1(k.name));
        EXPECT_EQ(picture.size(), k.size) << k.name;
    }
    // The number after "mod:" is an index into the picture list counted from 0, and LOGO is the
    // same picture as index 0.
    EXPECT_EQ(box.htmlAboutBitmapRequest(QStringLiteral("mod:3")).toImage(), box.ilistModif[3].toImage());
    EXPECT_EQ(box.htmlAboutBitmapRequest(QStringLiteral("LOGO")).toImage(), box.ilistModif[0].toImage());
    // Names are matched with their case, so "bkg" finds nothing. A missing, non-numeric, negative
    // or too large index gives a null picture, not a failure.
    for (const char* other : {"bkg", "mod:", "mod:x", "mod:-1", "mod:99", "pic.png", ""})
        EXPECT_TRUE(box.htmlAboutBitmapRequest(QString::fromLatin1(other)).isNull()) << other;
}

TEST(ContextPage, AddressesAPageAndChecksOnlyTheAnchor)
{
    LangMulti langs;
    langs.LoadLanguages("");
    ASSERT_FALSE(langs.empty());
    // The value is not used: indexing creates the "Actions" form with its "actNewTask" entry, the
    // one anchor that the cases can find.
    langs[static_cast<std::size_t>(langs.current)].forms["Actions"]["actNewTask"];
    // Without an anchor the address is built unchecked, so even "NoSuchKey" gets a page. With an
    // anchor, section, key and anchor must all be in the language; one miss, such as "actOpen" or
    // the section "tables", gives an empty address.
    const struct {
        const char* section;
        const char* key;
        const char* anchor;
        const char* page;
    } cases[] = {
        {"forms", "MainForm", "", "/context/forms/MainForm.htm"},
        {"forms", "NoSuchKey", "", "/context/forms/NoSuchKey.htm"},
        {"forms", "Actions", "actNewTask", "/context/forms/Actions.htm#actNewTask"},
        {"forms", "Actions", "actOpen", ""},
        {"forms", "Nothing", "actNewTask", ""},
        {"tables", "Actions", "actNewTask", ""},
        {"menus", "Actions", "actNewTask", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetContextPage(langs, c.section, c.key, c.anchor), c.page) << c.section << " " << c.key << " " << c.anchor;
}

}  // namespace
