// The help of the current language in the help window, the context-help
// mode with real presses sent to the shown window, and the About action.
#include "app/shell/main_form.h"

#include "app/grids/grid_texts.h"
#include "app/help/about_box.h"
#include "app/help/help_form.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_view.h"
#include "app/platform/links.h"
#include "app/platform/timer.h"
#include "app/platform/tool_bar.h"
#include "app/report_pages/rep_frame.h"
#include "app/solution/sol_frame.h"
#include "app/calc/thr_frame.h"
#include "io/cp1251.h"
#include "recording_mng.h"
#include "support/scripted_modal.h"
#include "support/event_wait.h"

#include <QApplication>
#include <QToolButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using namespace KESL::Q6D;

// Help folders of languages in the user's data folder, gone afterwards.
class HelpFolders {
public:
    // Runs also when a failed ASSERT leaves the test early, so no page stays behind to make help
    // seem present in the next test.
    ~HelpFolders() { fs::remove_all(LangMulti::UserHelpFolder()); }

    // The start page and the context pages the tests open.
    void Add(const std::string& code, const std::string& text)
    {
        // The start page lies at the top of the language's folder and the others under "context":
        // for "en", the page "forms/MainForm" becomes en/context/forms/MainForm.htm.
        const fs::path root = fs::path(LangMulti::UserHelpFolder()) / code;
        Write(root / "default.htm", "<html><body><p>" + text + "</p></body></html>");
        for (const char* page : {"forms/Actions", "forms/MainForm", "forms/FrameSol", "forms/FrameRep", "tables/x"})
            Write(root / "context" / (std::string(page) + ".htm"), std::string("<html><body>") + page + "</body></html>");
    }
    static void Write(const fs::path& file, const std::string& utf8)
    {
        // Missing parent folders are created first, because an ofstream doesn't create them and
        // would just fail to open.
        fs::create_directories(file.parent_path());
        // The pages are stored in Windows-1251, so Russian text has to be converted from the UTF-8
        // of this source. The temporary stream closes at the end of the statement, and the page is
        // complete before a window reads it.
        std::ofstream(file, std::ios::binary) << KESL::Utf8ToCp1251(utf8);
    }
};

std::size_t IndexOf(const LangMulti& langs, const std::string& code)
{
    for (std::size_t i = 0; i < langs.size(); ++i)
        if (langs[i].code == code) return i;
    // An unknown code gives the size, which is no valid index; callers check with ASSERT_LT before
    // they use it.
    return langs.size();
}

// The page the help window shows, relative to the help folder, with its
// anchor; "" when none is open.
std::string ShownPage(const TMainForm& form)
{
    // A hidden window counts as no page. Leaving here also avoids the canonical call below, which
    // throws when the language has no folder.
    if (!form.helpForm || !form.helpForm->isVisible()) return {};
    const std::string path = form.helpForm->Page().toLocalFile().toStdString();
    const std::string root = fs::canonical(fs::path(LangMulti::UserHelpFolder()) / form.GetLanguageCode()).string();
    // The rfind from position 0 is a "starts with" test. With the root .../en, the path
    // .../en/default.htm becomes "/default.htm"; a page outside the root comes back with its full
    // path, so a failed comparison shows where it was.
    std::string page = path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
    if (form.helpForm->Page().hasFragment()) page += "#" + form.helpForm->Page().fragment(QUrl::FullyDecoded).toStdString();
    return page;
}

// Fetched anew at each call, as hint texts change with the current language.
std::string NoHelp() { return GetHintText(31); }

// The window's tool button of an action.
QToolButton* ButtonOf(QWidget* bar, const QAction* action)
{
    // Searches the bar's children at any depth and returns null when no button carries the action,
    // so callers check it before pressing.
    for (QToolButton* button : bar->findChildren<QToolButton*>())
        if (button->defaultAction() == action) return button;
    return nullptr;
}

// Shows a real window, since presses need a native handle and laid-out controls. The help folders
// are declared first and so removed last, after the window that may still show one of their pages
// is gone.
class HelpTest : public ::testing::Test {
protected:
    HelpTest() : form(nullptr, &maker)
    {
        form.show();
        // An EXPECT, because googletest doesn't allow the ASSERT macros in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    ~HelpTest() override
    {
        // The mode holds the mouse grab and an override cursor, which belong to the whole
        // application. A test that stopped halfway would pass both on to the next one; empty keys
        // end the mode without naming a topic.
        if (form.contextHelpMode) form.ShowContextHelp("", "", "");
    }

    // Gives the live texts of the current language, so tests can add or drop entries to decide
    // what the lookup finds. The current index must be valid.
    LangText& Lang() { return form.langs[static_cast<std::size_t>(form.langs.current)]; }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const TMessageRequest& m : modal.messages) texts.push_back(TGridView::EngineText(m.text));
        // The list is emptied on reading, so each call tells only what was shown since the one
        // before.
        modal.messages.clear();
        return texts;
    }
    // A press in the middle of the control, or at a point of it, sent to
    // the window as the platform would.
    void Press(QWidget* control, QPoint at = QPoint(-1, -1))
    {
        // A negative x stands for "no point given" and selects the centre.
        if (at.x() < 0) at = control->rect().center();
        // The click goes to the native window and not to the control, so Qt delivers it by its own
        // rules and the mouse grab takes effect. A click sent straight to the control would go
        // round the mode. The control must be inside the form for mapTo to work.
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, control->mapTo(&form, at));
        QCoreApplication::processEvents();
    }
    void StartMode()
    {
        ASSERT_TRUE(form.actHelpContext->Execute());
        ASSERT_TRUE(form.contextHelpMode);
    }
    // Each way out leaves the window as it was before the mode.
    void ExpectModeEnded()
    {
        EXPECT_FALSE(form.contextHelpMode);
        EXPECT_FALSE(form.actHelpContext->Checked());
        // Cursor and grabber are asked of Qt itself and not of the form, since these are the
        // states that would outlast the mode unnoticed.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    }

    HelpFolders help;
    ScriptedModal modal;
    RecordingMaker maker;
    TMainForm form;
};

TEST_F(HelpTest, F1OpensTheStartPageOfTheCurrentLanguage)
{
    help.Add(form.GetLanguageCode(), "Welcome to the help");
    EXPECT_EQ(form.actHelp->shortcut(), QKeySequence(Qt::Key_F1));
    ASSERT_TRUE(form.actHelp->Execute());
    EXPECT_EQ(ShownPage(form), "/default.htm");
    EXPECT_TRUE(form.helpForm->htmlHelp->toPlainText().contains(QStringLiteral("Welcome to the help")));
    EXPECT_TRUE(Messages().empty());

    // The picture is meant for a person to look at; the test only checks that it could be saved.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.helpForm));
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/help-window.png");
    ASSERT_TRUE(form.helpForm->grab().save(path, "PNG"));
    std::cout << "help window picture: " << path.toStdString() << std::endl;
}

TEST_F(HelpTest, EscapeClosesTheHelpWindow)
{
    help.Add(form.GetLanguageCode(), "Welcome to the help");
    ASSERT_TRUE(form.actHelp->Execute());
    THelpForm& window = *form.helpForm;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The key is sent to the page view inside the window, where the focus is while reading, so
    // Escape has to work from there too.
    QTest::keyClick(window.htmlHelp, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(HelpTest, WithoutHelpNothingOpensAndTheModeDoesNotStart)
{
    // The enabled state is worked out when the actions are updated, so this call has to come
    // before the checks, and again after the pages are added.
    form.mainActionManager->UpdateActions();
    EXPECT_FALSE(form.actHelp->isEnabled());
    EXPECT_FALSE(form.actHelpContext->isEnabled());
    EXPECT_FALSE(form.actHelp->Execute());
    EXPECT_FALSE(form.ShowHelpTopic("default.htm"));
    // The window may not have been created yet, so both "none" and "hidden" count as closed.
    EXPECT_TRUE(form.helpForm == nullptr || !form.helpForm->isVisible());
    // Calls the handler directly, past the disabled action, to see that it refuses to start the
    // mode by itself.
    form.actHelpContextExecute(form.actHelpContext);
    EXPECT_FALSE(form.contextHelpMode);
    EXPECT_TRUE(Messages().empty());

    help.Add(form.GetLanguageCode(), "now there");
    form.mainActionManager->UpdateActions();
    EXPECT_TRUE(form.actHelp->isEnabled());
    EXPECT_TRUE(form.actHelpContext->isEnabled());
}

TEST_F(HelpTest, TheHelpFollowsTheLanguage)
{
    // Points the languages at the program's own folder, which supplies both the two languages and
    // the shipped help used further down.
    form.langs.FindBaseFolder(QUADROVA_PROGRAM_DIR);
    const std::size_t en = IndexOf(form.langs, "en");
    const std::size_t ru = IndexOf(form.langs, "ru");
    ASSERT_LT(en, form.langs.size());
    ASSERT_LT(ru, form.langs.size());
    help.Add("en", "English start");
    help.Add("ru", "Начало справки");

    // The index is set directly, without the Language menu, so only the choice of the help folder
    // is under test here.
    form.langs.current = static_cast<std::int32_t>(ru);
    ASSERT_TRUE(form.actHelp->Execute());
    EXPECT_TRUE(form.helpForm->htmlHelp->toPlainText().contains(QStringLiteral("Начало справки")));
    form.langs.current = static_cast<std::int32_t>(en);
    ASSERT_TRUE(form.actHelp->Execute());
    EXPECT_TRUE(form.helpForm->htmlHelp->toPlainText().contains(QStringLiteral("English start")));

    // Without the user's own, the help shipped beside the program.
    fs::remove_all(fs::path(LangMulti::UserHelpFolder()) / "ru");
    // The window still shows the English page from before; hidden first, it has to be opened again
    // by the action.
    form.helpForm->hide();
    form.langs.current = static_cast<std::int32_t>(ru);
    ASSERT_TRUE(form.actHelp->Execute());
    EXPECT_TRUE(form.helpForm->htmlHelp->toPlainText().contains(QStringLiteral("Добро пожаловать")));

    // A language with neither has none.
    form.helpForm->hide();
    // The user's Russian folder is already gone; without the base folder the shipped one can't be
    // found either.
    form.langs.baseFolder.clear();
    EXPECT_FALSE(form.actHelp->Execute());
    EXPECT_FALSE(form.ShowHelpTopic("default.htm"));
    EXPECT_FALSE(form.helpForm->isVisible());
}

TEST_F(HelpTest, PagesOutsideTheHelpFolderAreNeverOpened)
{
    help.Add(form.GetLanguageCode(), "start");
    // Files a key could reach by climbing out of the folder.
    HelpFolders::Write(fs::path(LangMulti::UserHelpFolder()) / "x.htm", "<p>outside</p>");
    HelpFolders::Write(fs::path(LangMulti::UserHelpFolder()).parent_path() / "x.htm", "<p>outside</p>");
    // The keys start from context/forms in the language's folder. Two steps up reach the
    // language's folder itself, three reach the help folder with the first planted x.htm, and four
    // aim at the one planted above it. As these files exist, a refusal can't be put down to a
    // missing page.
    for (const char* key : {"../../x", "../../../x", "../../../../x"}) {
        EXPECT_FALSE(form.ShowContextHelp("forms", key, "")) << key;
        EXPECT_EQ(Messages(), std::vector<std::string>{NoHelp()}) << key;
        EXPECT_EQ(ShownPage(form), "") << key;
    }
    // A topic starts one level below the help folder, so a single step up already points at the
    // planted x.htm.
    EXPECT_FALSE(form.ShowHelpTopic("../x.htm"));

    // Links of a page follow the same rule; web links leave by the one door.
    ASSERT_TRUE(form.ShowContextHelp("tables", "x", ""));
    THelpForm& window = *form.helpForm;
    std::vector<QString> opened;
    // Stands in for the system's opener, so no browser starts and each address that would leave
    // the program is recorded.
    SetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    });
    for (const char* target : {"../../../x.htm", "file:///bin/sh", "/etc/passwd"}) {
        // True means only that the click was dealt with, not that a page opened: the window has to
        // stay on the page it had.
        EXPECT_TRUE(window.htmlHelpHotSpotClick(QString::fromLatin1(target)));
        EXPECT_EQ(ShownPage(form), "/context/tables/x.htm") << target;
    }
    // Links are resolved from the folder of the shown page, here context/tables, so one step up
    // and into forms stays inside the help and is allowed.
    EXPECT_TRUE(window.htmlHelpHotSpotClick(QStringLiteral("../forms/MainForm.htm#edtUserList")));
    EXPECT_EQ(ShownPage(form), "/context/forms/MainForm.htm#edtUserList");
    EXPECT_TRUE(window.htmlHelpHotSpotClick(QStringLiteral("http://example.org/help")));
    // The opener refers to a local vector, so it must be taken out before the test returns.
    SetUrlOpener(nullptr);
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("http://example.org/help")});
}

TEST_F(HelpTest, APressOnAToolButtonOpensItsAction)
{
    help.Add(form.GetLanguageCode(), "start");
    QWidget* button = ButtonOf(form.tbarMain, form.actNewTask);
    ASSERT_NE(button, nullptr);
    // The lookup needs an entry for the action in the language's texts. Checked first, so that a
    // missing text isn't mistaken for a press that went wrong.
    ASSERT_NE(Lang().forms["Actions"].Find("actNewTask"), nullptr);

    StartMode();
    EXPECT_TRUE(form.actHelpContext->Checked());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    // The form itself holds the grab, which is how a press on any control inside it reaches the
    // mode.
    EXPECT_EQ(QWidget::mouseGrabber(), &form);
    Press(button);
    ExpectModeEnded();
    EXPECT_EQ(ShownPage(form), "/context/forms/Actions.htm#actNewTask");
    EXPECT_TRUE(Messages().empty());
    // The press went to the mode, not to the action.
    EXPECT_TRUE(form.fileName.empty());

    form.helpForm->hide();
    // With no entry left, the button has no topic, although Actions.htm is still on disk. The mode
    // must end all the same and report that there is no help.
    Lang().forms["Actions"] = TextContainer();
    StartMode();
    Press(button);
    ExpectModeEnded();
    EXPECT_EQ(Messages(), std::vector<std::string>{NoHelp()});
    EXPECT_EQ(ShownPage(form), "");
}

TEST_F(HelpTest, APressOnAColumnTitleReachesTheItemsManagerInGridCoordinates)
{
    help.Add(form.GetLanguageCode(), "start");
    TGridView* grid = form.gridItm;
    // The recording manager lays out no columns of its own.
    grid->Grid().SetColCount(4);
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid->isVisible());
    const QRect title = grid->visualRect(grid->model()->index(0, 1));
    ASSERT_TRUE(title.isValid());
    const QPoint at = title.center();
    maker.log.clear();
    StartMode();
    Press(grid->viewport(), at);
    ExpectModeEnded();
    std::vector<std::string> helps;
    // Other calls may be logged while the events are processed, so only the help requests are
    // compared.
    for (const std::string& line : maker.log)
        if (line.find("ShowContextHelp") != std::string::npos) helps.push_back(line);
    // The manager must get the point as measured in the grid's viewport. Had it been passed on in
    // window coordinates, the numbers would differ by the grid's offset in the window.
    EXPECT_EQ(helps, std::vector<std::string>{"Items ShowContextHelp " + std::to_string(at.x()) + " " +
                                              std::to_string(at.y())});
}

// A finished result page, active; the frame on it is shown.
TFrameSol* ActiveSolutionPage(TMainForm& form)
{
    auto* page = new TPagerPage(&form, form.pagerMain);
    page->SetCaption(QStringLiteral("Result"));
    auto* frame = new TFrameSol(page, form.job->NewSolution("Result"), form.solPageCount++);
    // The page is put into its finished state with frameThr hidden, so that the controls of the
    // result can be shown and pressed.
    frame->SetState(q6dStateFinished);
    frame->frameThr->setVisible(false);
    frame->setVisible(true);
    form.pagerMain->SetActivePageIndex(page->PageIndex());
    // Lets the layout settle, as the tests work out their press points from the positions of the
    // controls.
    QCoreApplication::processEvents();
    return frame;
}

TEST_F(HelpTest, OnASolutionPageOnlyTheFrameIsSearched)
{
    help.Add(form.GetLanguageCode(), "start");
    TFrameSol* frame = ActiveSolutionPage(form);
    ASSERT_EQ(form.ActivePageObject(), frame);

    StartMode();
    // The same button opens its topic in the tool button test; with a solution page active it
    // isn't searched, so the message appears.
    Press(ButtonOf(form.tbarMain, form.actNewTask));
    ExpectModeEnded();
    EXPECT_EQ(Messages(), std::vector<std::string>{NoHelp()});

    // A shown control of the frame that no other shown entry of its
    // registry covers but its parents: the press finds exactly it.
    QWidget* plain = nullptr;
    const TComponentRegistry& registry = frame->textComponents;
    // Which control lies free depends on the layout, so the test looks for one at run time and
    // doesn't fix a name. The search stops at the first that fits.
    for (std::size_t i = 0; i < registry.ComponentCount() && !plain; ++i) {
        auto* candidate = qobject_cast<QWidget*>(registry.Object(i));
        // Hidden or tiny controls are passed over, since a press in their middle might not land on
        // them.
        if (!candidate || !IsControlShown(candidate) || candidate->width() < 4 || candidate->height() < 4) continue;
        // A button with an action would be looked up among the actions and not under the frame's
        // own name.
        if (auto* tool = qobject_cast<QToolButton*>(candidate); tool && tool->defaultAction()) continue;
        // Global coordinates let controls with different parents be compared at the same point.
        const QPoint centre = candidate->mapToGlobal(candidate->rect().center());
        bool alone = true;
        for (std::size_t j = 0; j < registry.ComponentCount() && alone; ++j) {
            auto* other = qobject_cast<QWidget*>(registry.Object(j));
            // Parents contain the point by nature and are allowed; any other shown control at that
            // point makes the target ambiguous.
            if (!other || other == candidate || other->isAncestorOf(candidate) || !IsControlShown(other)) continue;
            alone = !other->rect().contains(other->mapFromGlobal(centre));
        }
        if (alone) plain = candidate;
    }
    ASSERT_NE(plain, nullptr);
    const std::string name = plain->objectName().toStdString();
    // Indexing creates the entry if it is missing, which is all the lookup needs; its texts may
    // stay empty.
    Lang().forms["FrameSol"][name];
    StartMode();
    Press(plain);
    ExpectModeEnded();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ShownPage(form), "/context/forms/FrameSol.htm#" + name);
}

TEST_F(HelpTest, APressOnTheTemplateTreeOpensTheNodeUnderThePointer)
{
    help.Add(form.GetLanguageCode(), "start");
    auto* page = new TPagerPage(&form, form.pagerMain);
    auto* frame = new TFrameRep(page, nullptr, "", Ptr<Report>(new Report));
    frame->SetState(q6dStateFinished);
    frame->frameThr->setVisible(false);
    frame->setVisible(true);
    // Fills the tree, without which there would be no node to press and the count check below
    // would fail.
    frame->BuildTemplateTree();
    form.pagerMain->SetActivePageIndex(page->PageIndex());
    QCoreApplication::processEvents();
    ASSERT_EQ(form.ActivePageObject(), frame);
    THtmlTreeView* tree = frame->treeReport;
    ASSERT_TRUE(IsControlShown(tree));
    ASSERT_GT(tree->topLevelItemCount(), 0);

    const QRect first = tree->visualItemRect(tree->topLevelItem(0));
    // Asked with the same viewport point that is pressed later, so the expected key comes from the
    // frame's own answer.
    const ObjGridColDescr* entry = frame->GetNodeDescrAt(first.center());
    ASSERT_NE(entry, nullptr);
    ASSERT_FALSE(entry->key.empty());
    Lang().forms["FrameRep"][entry->key];
    StartMode();
    Press(tree->viewport(), first.center());
    ExpectModeEnded();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ShownPage(form), "/context/forms/FrameRep.htm#" + entry->key);

    // Below the last node there is none.
    const QPoint empty(2, tree->viewport()->height() - 2);
    // Makes sure that the nodes don't fill the whole view; otherwise the press would hit one and
    // prove nothing.
    ASSERT_EQ(frame->GetNodeDescrAt(empty), nullptr);
    StartMode();
    Press(tree->viewport(), empty);
    ExpectModeEnded();
    // Without a node the frame's page still opens, just with no anchor.
    EXPECT_EQ(ShownPage(form), "/context/forms/FrameRep.htm");
}

TEST_F(HelpTest, LosingTheMouseGrabEndsTheMode)
{
    help.Add(form.GetLanguageCode(), "start");
    StartMode();
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.grabMouse();
    // Taking the grab away isn't noticed at once: the mode stays on until the timer next looks.
    EXPECT_TRUE(form.contextHelpMode);
    // The timer ticks on its own.
    EXPECT_TRUE(form.timerContextHelp->Enabled());
    // The wait runs the event loop, so the timer can fire; it gives up after the bound and doesn't
    // hang.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form.contextHelpMode; }, testsupport::kEventBoundMs));
    EXPECT_EQ(Messages(), std::vector<std::string>{NoHelp()});
    EXPECT_FALSE(form.actHelpContext->Checked());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The ending mode must leave the grab with its new holder and not release what is no longer
    // its own.
    EXPECT_EQ(QWidget::mouseGrabber(), &other);
    // Frees the mouse, so that the window can take the grab again for the second half.
    other.releaseMouse();

    // Pressed while on, the action ends the mode first, then starts anew.
    StartMode();
    EXPECT_TRUE(Messages().empty());
    StartMode();
    // The message comes from the first round, which was ended without a topic; the checks after it
    // show that the second round is running.
    EXPECT_EQ(Messages(), std::vector<std::string>{NoHelp()});
    EXPECT_TRUE(form.actHelpContext->Checked());
    EXPECT_EQ(QWidget::mouseGrabber(), &form);
    form.ShowContextHelp("", "", "");
    ExpectModeEnded();
}

TEST_F(HelpTest, AboutShowsTheAboutWindowAndItsHelpLinksOpenTopics)
{
    help.Add(form.GetLanguageCode(), "start");
    // The file is in lower case while the link below says "HELP:Modif.htm", so the click has to
    // drop the prefix and find the page despite the capital letter.
    HelpFolders::Write(fs::path(LangMulti::UserHelpFolder()) / form.GetLanguageCode() / "modif.htm", "<p>m</p>");
    // Serves two checks: its title identifies the dialog that the action ran, and its link handler
    // can be called directly, since the scripted dialogs aren't operated by a user.
    TAboutBox about(form.langs, form.exeDir, &form);
    about.OnShowHelpTopic = [this](const std::string& topic) { return form.ShowHelpTopic(topic); };
    ASSERT_TRUE(form.actAbout->Execute());
    EXPECT_EQ(modal.forms, std::vector<QString>{about.windowTitle()});
    EXPECT_TRUE(about.htmlAboutHotSpotClick(QStringLiteral("HELP:Modif.htm")));
    EXPECT_EQ(ShownPage(form), "/modif.htm");
}

}  // namespace
