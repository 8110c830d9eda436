// The help shipped with the program, as a fresh build has it and no user has
// built any: F1 and its contents, context help on a grid column and on a
// report-tree node, Getting started, and pictures of the window in both
// languages.
#include "app/shell/main_form.h"

#include "app/help/context_help.h"
#include "app/help/help_form.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_tree.h"
#include "app/platform/html_view.h"
#include "app/report_pages/rep_frame.h"
#include "app/calc/thr_frame.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using namespace KESL::Q6D;

// Gives each test a shown main window that reads the shipped languages and help. A test picks a
// language with Switch, opens help through an action, a key or Press, and reads the result back
// with ShownPage as a path relative to the shipped help folder. The user's help folder must not
// exist when a test begins, since help found there is used instead of the shipped one.
class ShippedHelpTest : public ::testing::Test {
protected:
    ShippedHelpTest()
    {
        // The program's own folder: its languages and the help built beside them.
        form.langs.FindBaseFolder(QUADROVA_PROGRAM_DIR);
        form.show();
        // An EXPECT because the ASSERT macros return from the function, which does not compile in
        // a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    ~ShippedHelpTest() override
    {
        // A test that an assertion stops between starting context help and the click leaves the
        // mode on; the call with empty names is made only in that case.
        if (form.contextHelpMode) form.ShowContextHelp("", "", "");
        // Done here so that it also happens after a failed test. Help left behind would be picked
        // up by the next test in place of the shipped pages; a folder that does not exist is no
        // error.
        fs::remove_all(LangMulti::UserHelpFolder());
    }

    void Switch(const char* code)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        const LangText* lang = form.langs.FindLanguage(code);
        ASSERT_NE(lang, nullptr) << code;
        // The current language is kept as an index, so it is worked out from the position of the
        // found entry: the third one in the list gives 2. It is set before langMenuClick, which is
        // called without a menu item.
        form.langs.current = static_cast<std::int32_t>(lang - form.langs.data());
        form.langMenuClick(nullptr);
    }
    // The page shown, relative to the shipped help of the current
    // language, with its anchor; "" when none is shown.
    std::string ShownPage() const
    {
        // A help window that exists but is closed counts as no page.
        if (!form.helpForm || !form.helpForm->isVisible()) return {};
        // canonical() resolves symbolic links, so the prefix test below holds only while the
        // page's path is in resolved form too. It throws if the shipped folder does not exist.
        const std::string root =
            fs::canonical(ShippedHelpFolderOf(form.langs.baseFolder, form.GetLanguageCode())).string();
        const QUrl& page = form.helpForm->Page();
        std::string path = page.toLocalFile().toStdString();
        // rfind with position 0 tests whether the path starts with the root. With the root
        // /p/help/en the page /p/help/en/default.htm becomes "/default.htm"; a page elsewhere
        // keeps its full path behind "outside: ", so a failed comparison shows where it came from.
        path = path.rfind(root, 0) == 0 ? path.substr(root.size()) : "outside: " + path;
        if (page.hasFragment()) path += "#" + page.fragment(QUrl::FullyDecoded).toStdString();
        return path;
    }
    // The contents entry that names the page.
    static QTreeWidgetItem* EntryOf(QTreeWidget* tree, const QString& page)
    {
        // Goes through the tree at all depths and takes the first entry whose file path ends with
        // the page. Callers pass a leading slash so that "/default.htm" cannot match a longer file
        // name that ends the same way.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toUrl().toLocalFile().endsWith(page)) return *it;
        return nullptr;
    }
    void Press(QWidget* control, QPoint at)
    {
        // The click goes to the native window, not straight to the widget, so it takes the way of
        // a user's click through the application. That needs the point in the form's coordinates,
        // and the control must be visible there.
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, control->mapTo(&form, at));
        QCoreApplication::processEvents();
    }
    void SavePicture(const char* name)
    {
        // Help must have been opened before, as the window is used without a check for null.
        THelpForm& window = *form.helpForm;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/") + QString::fromLatin1(name);
        ASSERT_TRUE(window.grab().save(path, "PNG"));
        std::cout << "help window picture: " << path.toStdString() << std::endl;
    }

    // Declared before the form, so it is built first and destroyed last and is there for the
    // window's whole life.
    ScriptedModal modal;
    TMainForm form;
};

TEST_F(ShippedHelpTest, F1ShowsTheStartPageWithItsContentsAndTheTreeLeadsToAWindowAndBack)
{
    // With help of the user's own in place, the pages checked below would not be the shipped ones.
    ASSERT_FALSE(fs::exists(LangMulti::UserHelpFolder()));
    Switch("en");
    // Refreshes the enabled state of the actions now, without waiting for the application to do
    // it.
    form.mainActionManager->UpdateActions();
    ASSERT_TRUE(form.actHelp->isEnabled());
    ASSERT_TRUE(form.actHelpContext->isEnabled());
    QTest::keyClick(&form, Qt::Key_F1);
    ASSERT_NE(form.helpForm, nullptr);
    EXPECT_EQ(ShownPage(), "/default.htm");
    THelpForm& window = *form.helpForm;
    EXPECT_TRUE(window.htmlHelp->toPlainText().contains(QStringLiteral("Welcome")));
    // The start page is the first one in the history, so there is nothing to go back to.
    EXPECT_FALSE(window.butBack->isEnabled());

    // The contents of the help project, the start page's entry current.
    QTreeWidget* tree = window.treeContents;
    ASSERT_TRUE(tree->isVisible());
    ASSERT_GE(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->currentItem(), EntryOf(tree, QStringLiteral("/default.htm")));
    QTreeWidgetItem* task = EntryOf(tree, QStringLiteral("/context/forms/MainForm.htm"));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->text(0), QStringLiteral("Task"));
    ASSERT_NE(EntryOf(tree, QStringLiteral("/context/tables/itm.htm")), nullptr);

    // A click on the window's entry shows its page.
    tree->scrollToItem(task);
    // The rectangle is in the viewport's coordinates and is good for a click only once the entry
    // has been scrolled into view; the click therefore goes to the viewport and not to the tree.
    const QRect at = tree->visualItemRect(task);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at.center());
    EXPECT_EQ(ShownPage(), "/context/forms/MainForm.htm");
    EXPECT_TRUE(window.htmlHelp->toPlainText().contains(QStringLiteral("Task")));
    EXPECT_EQ(tree->currentItem(), task);
    SavePicture("help-window-en.png");

    // Back returns to the start page, and the tree with it; forward again.
    ASSERT_TRUE(window.butBack->isEnabled());
    QTest::mouseClick(window.butBack, Qt::LeftButton);
    EXPECT_EQ(ShownPage(), "/default.htm");
    EXPECT_EQ(tree->currentItem(), EntryOf(tree, QStringLiteral("/default.htm")));
    ASSERT_TRUE(window.butForward->isEnabled());
    QTest::mouseClick(window.butForward, Qt::LeftButton);
    EXPECT_EQ(ShownPage(), "/context/forms/MainForm.htm");

    // A link of the start page, then Escape closes the window.
    QTest::mouseClick(window.butBack, Qt::LeftButton);
    // The link is relative to the start page. Following it after Back replaces the forward part of
    // the history: start page and Task become start page and item table, so Forward is off below.
    EXPECT_TRUE(window.htmlHelpHotSpotClick(QStringLiteral("context/tables/itm.htm")));
    EXPECT_EQ(ShownPage(), "/context/tables/itm.htm");
    EXPECT_EQ(tree->currentItem(), EntryOf(tree, QStringLiteral("/context/tables/itm.htm")));
    EXPECT_FALSE(window.butForward->isEnabled());
    QTest::keyClick(window.htmlHelp, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(ShippedHelpTest, TheRussianHelpHasItsOwnContentsAndTexts)
{
    Switch("ru");
    ASSERT_TRUE(form.actHelp->Execute());
    EXPECT_EQ(ShownPage(), "/default.htm");
    THelpForm& window = *form.helpForm;
    EXPECT_TRUE(window.htmlHelp->toPlainText().contains(QStringLiteral("Добро пожаловать")));
    EXPECT_EQ(window.butBack->text(), QStringLiteral("Назад"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Справка"));
    QTreeWidgetItem* task = EntryOf(window.treeContents, QStringLiteral("/context/forms/MainForm.htm"));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->text(0), QStringLiteral("Задача"));
    // Changes the current entry without a click, and the page has to follow this way too.
    window.treeContents->setCurrentItem(task);
    EXPECT_EQ(ShownPage(), "/context/forms/MainForm.htm");
    SavePicture("help-window-ru.png");

    // Back in English, the window and its help follow.
    Switch("en");
    // Checked before help is asked for again: the texts of the open window change with the
    // language itself.
    EXPECT_EQ(window.butBack->text(), QStringLiteral("Back"));
    ASSERT_TRUE(form.actHelp->Execute());
    EXPECT_TRUE(window.htmlHelp->toPlainText().contains(QStringLiteral("Welcome")));
    EXPECT_FALSE(window.butBack->isEnabled()) << "another help starts its own history";
}

TEST_F(ShippedHelpTest, ContextHelpOnAColumnTitleAndOnAReportNodeOpensTheirShippedPages)
{
    Switch("en");
    TGridView* grid = form.gridItm;
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid->isVisible());
    // A title in view past the first four columns, which share one cell.
    QRect title;
    // Row 0 holds the titles. The loop ends at the first column from 4 on that is not hidden and
    // whose centre lies inside the viewport; the rectangle stays invalid if there is none, and the
    // test stops there.
    for (int col = 4; col < grid->model()->columnCount() && !title.isValid(); ++col) {
        const QRect cell = grid->visualRect(grid->model()->index(0, col));
        if (!grid->isColumnHidden(col) && grid->viewport()->rect().contains(cell.center())) title = cell;
    }
    ASSERT_TRUE(title.isValid());
    // Starts the mode in which the next click asks for help on what lies under it; that one click
    // also ends the mode.
    ASSERT_TRUE(form.actHelpContext->Execute());
    Press(grid->viewport(), title.center());
    EXPECT_FALSE(form.contextHelpMode);
    EXPECT_TRUE(modal.messages.empty());
    const std::string column = ShownPage();
    ASSERT_EQ(column.rfind("/context/tables/itm.htm#", 0), 0u) << column;
    const std::string key = column.substr(column.find('#') + 1);
    // The anchor is the key of the column, so it must be a known text of the table, and the page
    // must contain it as well.
    EXPECT_NE(form.langs.FindLanguage("en")->tables["itm"].Find(key), nullptr) << key;
    EXPECT_TRUE(form.helpForm->htmlHelp->toHtml().contains(QString::fromStdString(key)));
    form.helpForm->hide();

    auto* page = new TPagerPage(&form, form.pagerMain);
    // An empty report is enough, because the tree is built from the template; no calculation is
    // run.
    auto* frame = new TFrameRep(page, nullptr, "", Ptr<Report>(new Report));
    frame->SetState(q6dStateFinished);
    frame->frameThr->setVisible(false);
    frame->setVisible(true);
    frame->BuildTemplateTree();
    // The page must be the active one and laid out before its tree can give item rectangles or
    // take a click.
    form.pagerMain->SetActivePageIndex(page->PageIndex());
    QCoreApplication::processEvents();
    THtmlTreeView* tree = frame->treeReport;
    ASSERT_GT(tree->topLevelItemCount(), 0);
    const QRect first = tree->visualItemRect(tree->topLevelItem(0));
    // Asks for the node at the very point clicked later, so the expected anchor comes from the
    // tree and is not written into the test.
    const ObjGridColDescr* entry = frame->GetNodeDescrAt(first.center());
    ASSERT_NE(entry, nullptr);
    // The node's text is shipped: nothing is added for the test.
    ASSERT_NE(form.langs.FindLanguage("en")->forms["FrameRep"].Find(entry->key), nullptr) << entry->key;
    ASSERT_TRUE(form.actHelpContext->Execute());
    Press(tree->viewport(), first.center());
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_EQ(ShownPage(), "/context/forms/FrameRep.htm#" + entry->key);
}

TEST_F(ShippedHelpTest, GettingStartedOpensItsPageAndTheUsersOwnHelpWins)
{
    Switch("en");
    ASSERT_TRUE(form.actHelpStart->Execute());
    EXPECT_EQ(ShownPage(), "/getting_started.htm");
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_TRUE(form.HelpTopicExists("about_us.htm"));
    EXPECT_FALSE(form.HelpTopicExists("license.htm"));

    // Help that the text editor built wins over the shipped one.
    const fs::path own = fs::path(LangMulti::UserHelpFolder()) / "en";
    // Only default.htm is put into this folder, and that is what the last check relies on.
    fs::create_directories(own);
    // The unnamed stream closes at the end of the statement, so the file is complete before help
    // is opened.
    std::ofstream(own / "default.htm") << "<html><body><p>My own help</p></body></html>";
    ASSERT_TRUE(form.actHelp->Execute());
    EXPECT_TRUE(form.helpForm->htmlHelp->toPlainText().contains(QStringLiteral("My own help")));
    // This topic was shown from the shipped help a few lines up. The user's folder replaces the
    // shipped one as a whole; a page it lacks is not looked up there.
    EXPECT_FALSE(form.HelpTopicExists("getting_started.htm"));
}

}  // namespace
