// Editing a report's template in its page: the tree's switches and the
// template editor change the report and record undo actions, which bring
// back the earlier values, the selection and the hidden panels; showing
// and hiding the tree and the editor; and actions that outlive their page.
#include "app/report_pages/rep_frame.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <gtest/gtest.h>
#include <iostream>

#include "app/calc/q6d_thread.h"
#include "app/grids/grid_texts.h"
#include "app/lang/lang.h"
#include "app/platform/caption_panel.h"
#include "app/platform/html_combo.h"
#include "app/platform/html_tree.h"
#include "app/platform/pager.h"
#include "app/report_pages/rep_undo.h"
#include "app/report_pages/report_nodes.h"
#include "app/solution/sol_frame.h"
#include "rep_host_fake.h"

namespace {

using namespace KESL::Q6D;

// The undo menu's captions, newest first.
class MenuTexts : public IUndoHost {
public:
    void EnableActions(bool, bool) override {}
    // Each call replaces the whole list, so undo holds the menu as last sent, and its front is the
    // action recorded last.
    void SetUndoMenu(const std::vector<UndoMenuEntry>& entries) override
    {
        undo.clear();
        for (const UndoMenuEntry& entry : entries) undo.push_back(entry.caption);
    }
    void SetRedoMenu(const std::vector<UndoMenuEntry>&) override {}
    void BeginWait() override {}
    void EndWait() override {}

    std::vector<std::string> undo;
};

// Builds a report page in a real pager with a fake host, whose undo history reports its menus to
// MenuTexts. Tests drive the page's widgets and then read the report, the history and the widgets
// again.
class RepEditTest : public ::testing::Test {
protected:
    // The texts and the node catalogue are set up before the frame is created, as its tree and
    // captions draw on them.
    RepEditTest()
    {
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
        ReportNodeDescriptors::Build();
        host.undo.SetHost(&menus);
        frame = new TFrameRep(&repPage, source, std::string(), report);
        frame->ShowReport();
        repPage.resize(900, 600);
        frame->resize(repPage.size());
        repPage.show();
    }
    // The body runs before the members are destroyed. Threads are stopped first; then the undo
    // history lets go of menus, which is declared after host and so is destroyed before it. The
    // last call rebuilds the node catalogue, from which one test erases an entry.
    ~RepEditTest() override
    {
        TQ6DThread::StopAll();
        host.undo.SetHost(nullptr);
        SetGridTextLanguages(nullptr);
        ReportNodeDescriptors::Build();
    }

    THtmlTreeNode* Node(int id) const { return frame->FindNodeByData(id); }
    // Gives -1 when nothing is selected, so it can't be confused with the root, whose id is 0.
    int Selected() const { return frame->treeReport->Selected() ? TFrameRep::NodeId(frame->treeReport->Selected()) : -1; }
    // The nodes form two radio groups. Node 2 to 8 stands for steps_level + 3, so level -1 is node
    // 2 and level 5 is node 8. Node 10 to 12 stands for steps_dir + 10, so direction 2 is node 12.
    // The ids are asked in rising order, so a level comes before a direction in the result.
    std::vector<int> OnRadios() const
    {
        std::vector<int> on;
        for (int id : {2, 3, 4, 5, 6, 7, 8, 10, 11, 12}) {
            if (Node(id)->SwitchOn()) on.push_back(id);
        }
        return on;
    }
    std::string Memo() const { return frame->memoTemplate->toPlainText().toStdString(); }
    // The editor shown with the node's section and the combo's item.
    void Edit(int id, int item = 0)
    {
        // Selecting the node loads its text into the editor, so a test that writes a field
        // directly does so before this call or selects the node anew.
        frame->treeReport->SelectNode(Node(id));
        if (item != 0) {
            frame->comboTemplate->setCurrentIndex(item);
            // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the
            // signal is sent by hand.
            Q_EMIT frame->comboTemplate->activated(item);
        }
        // ToggleEditor would close an editor that is already open.
        if (frame->pnlEditReport->isHidden()) frame->ToggleEditor();
        frame->memoTemplate->setFocus();
    }
    // Column first, then line, both counted from 0.
    std::pair<int, int> Caret() const
    {
        const QTextCursor caret = frame->memoTemplate->textCursor();
        return {caret.positionInBlock(), caret.blockNumber()};
    }

    LangMulti langs;
    FakeRepHost host;
    MenuTexts menus;
    // The pager comes before its pages and the pages before the frames placed on them, as each
    // needs the one before it when it is built.
    TPager pager{nullptr, QStringLiteral("pagerMain"), nullptr};
    TPagerPage solPage{&pager, &pager, QStringLiteral("pageSol")};
    TPagerPage repPage{&pager, &pager, QStringLiteral("pageRep")};
    TFrameSol* source = new TFrameSol(&solPage, Ptr<Solution>(), 0);
    Ptr<Report> report{new Report};
    // Stays null until the constructor's body creates it, since member initialisers run before the
    // texts and the catalogue are ready.
    TFrameRep* frame = nullptr;
};

// Covers one button of each group, then an earlier value that has no button.
TEST_F(RepEditTest, RadioSwitchesAreUndoneAndRedone)
{
    struct Case {
        int node;
        // A pointer to member lets the same loop check either field.
        KESL::Short Report::*field;
        KESL::Short value;
        std::vector<int> before;
        std::vector<int> after;
    } cases[] = {
        {2, &Report::steps_level, -1, {3, 10}, {2, 10}},
        {12, &Report::steps_dir, 2, {3, 10}, {3, 12}},
    };
    for (const Case& c : cases) {
        host.undo.Clear();
        ASSERT_EQ(OnRadios(), c.before);
        const KESL::Short earlier = (*report).*c.field;
        frame->treeReport->ClickSwitch(Node(c.node));
        EXPECT_EQ((*report).*c.field, c.value) << c.node;
        ASSERT_EQ(host.undo.Count(), 1);
        EXPECT_EQ(OnRadios(), c.after);

        // Hides the tree, so that the undo has to bring it back as well as the value.
        frame->ToggleTree();
        host.undo.Undo(1);
        EXPECT_EQ((*report).*c.field, earlier) << c.node;
        EXPECT_EQ(OnRadios(), c.before);
        EXPECT_FALSE(frame->treeReport->isHidden());
        // Undo selects the button of the earlier value, not the one clicked. For node 2 that is
        // before[0], node 3; for node 12 it is before[1], node 10.
        EXPECT_EQ(Selected(), c.before[c.node < 10 ? 0 : 1]);
        host.undo.Redo(1);
        EXPECT_EQ((*report).*c.field, c.value);
        EXPECT_EQ(OnRadios(), c.after);
        EXPECT_EQ(Selected(), c.node);
        // Replays record nothing.
        EXPECT_EQ(host.undo.Count(), 1);
        EXPECT_FALSE(host.undoLock);
        // Takes the report back to nodes 3 and 10, where the next case expects to start.
        host.undo.Undo(1);
    }

    // An earlier level no radio button stands for (7 + 3 would be the
    // X-Direction node) comes back with the whole group off, and the
    // direction stays as it was.
    report->steps_level = 7;
    report->steps_dir = 1;
    // Writing the fields directly does not move the buttons; this call brings the tree in line
    // with the report. Level 7 has no button, so only direction 1 shows, as node 11.
    frame->SyncTemplateTree();
    ASSERT_EQ(OnRadios(), std::vector<int>{11});
    // Node 4 stands for level 1, as 4 - 3 = 1. The action has to remember the number 7 itself,
    // since no button could tell it on undo.
    frame->treeReport->ClickSwitch(Node(4));
    EXPECT_EQ(report->steps_level, 1);
    host.undo.Undo(1);
    EXPECT_EQ(report->steps_level, 7);
    EXPECT_EQ(report->steps_dir, 1);
    EXPECT_EQ(OnRadios(), std::vector<int>{11});
    host.undo.Redo(1);
    EXPECT_EQ(report->steps_level, 1);
    EXPECT_EQ(OnRadios(), (std::vector<int>{4, 11}));
}

TEST_F(RepEditTest, ACheckBoxSwitchIsUndoneWithTheNodeSelectedInAShownTree)
{
    ASSERT_TRUE(Node(14)->SwitchOn());
    // Drops what was reported earlier, so the list below holds the click's report and nothing
    // else.
    host.modified.clear();
    frame->treeReport->ClickSwitch(Node(14));
    EXPECT_FALSE(report->inf->show);
    EXPECT_EQ(host.modified, std::vector<std::uint8_t>{5});
    ASSERT_EQ(host.undo.Count(), 1);

    // Another node is selected and the tree hidden, so the checks after the undo can't pass on a
    // state left by the click.
    frame->treeReport->SelectNode(Node(16));
    frame->ToggleTree();
    ASSERT_TRUE(frame->treeReport->isHidden());
    host.undo.Undo(1);
    EXPECT_TRUE(report->inf->show);
    EXPECT_TRUE(Node(14)->SwitchOn());
    EXPECT_EQ(Selected(), 14);
    EXPECT_FALSE(frame->treeReport->isHidden());
    EXPECT_TRUE(frame->toolRTemplTree->isChecked());
    host.undo.Redo(1);
    EXPECT_FALSE(report->inf->show);
    EXPECT_FALSE(Node(14)->SwitchOn());
    // Undo and redo move the one action to and fro without recording another.
    EXPECT_EQ(host.undo.Count(), 1);
}

// Goes through the cases in turn on one page: selection, a section that is gone, no field, and a
// running replay. The count must stay 0 throughout.
TEST_F(RepEditTest, WhatRecordsNoAction)
{
    // Selecting nodes replaces the editor's text and records nothing.
    for (int id : {0, 14, 1, 19, 23}) frame->treeReport->SelectNode(Node(id));
    EXPECT_EQ(host.undo.Count(), 0);

    // A node whose section went away after the tree was built.
    host.modified.clear();
    // The tree still has the node although its section is gone, so the click has to notice the
    // null section and change nothing.
    report->tsk->veh.reset();
    frame->treeReport->ClickSwitch(Node(17));
    EXPECT_EQ(host.undo.Count(), 0);
    EXPECT_TRUE(host.modified.empty());

    // No field chosen: typing stores nothing.
    Edit(1);
    QTest::keyClicks(frame->memoTemplate, "zz");
    EXPECT_EQ(host.undo.Count(), 0);
    EXPECT_TRUE(host.modified.empty());

    // While a replay runs, every handler still acts but records nothing.
    host.undoLock = true;
    frame->treeReport->ClickSwitch(Node(14));
    frame->treeReport->ClickSwitch(Node(8));
    Edit(14);
    QTest::keyClicks(frame->memoTemplate, "q");
    EXPECT_FALSE(report->inf->show);
    // Node 8 stands for level 5, as 8 - 3 = 5.
    EXPECT_EQ(report->steps_level, 5);
    // The caret of a freshly loaded text is at its start, so the typed letter becomes the first.
    EXPECT_EQ(report->inf->report.substr(0, 1), "q");
    EXPECT_EQ(host.undo.Count(), 0);
}

// Each key makes an action of its own, which holds the text and also the node, the combo's item
// and the caret, so that undo can lead back to the place of the edit.
TEST_F(RepEditTest, TypingIsUndoneCharacterByCharacterWithItsPlaceInTheEditor)
{
    // The root's second text is the report's name.
    Edit(0, 1);
    ASSERT_EQ(Memo(), "Report");
    QTest::keyClicks(frame->memoTemplate, "XY");
    EXPECT_EQ(report->name, "XYReport");
    // The captions follow at once.
    EXPECT_EQ(repPage.Caption(), "XYReport 1-1");
    EXPECT_EQ(frame->treeReport->topLevelItem(0)->text(0).toStdString(), GetRepNodeCaption(tnTemplate, "XYReport"));
    ASSERT_EQ(host.undo.Count(), 2);
    EXPECT_EQ(menus.undo, (std::vector<std::string>{"Edit template text", "Edit template text"}));

    const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/report_page_editor.png");
    ASSERT_TRUE(repPage.grab().save(picture));
    std::cout << "report page with its editor: " << picture.toStdString() << std::endl;

    // Elsewhere, with the editor closed.
    frame->treeReport->SelectNode(Node(14));
    frame->pnlEditReport->CloseButton()->click();
    EXPECT_FALSE(frame->toolRTemplEdit->isChecked());
    ASSERT_TRUE(frame->pnlEditReport->isHidden());

    host.undo.Undo(1);
    EXPECT_EQ(report->name, "XReport");
    EXPECT_EQ(Memo(), "XReport");
    // Taking back the Y leaves "XReport" with the caret after the X, at column 1, where the Y had
    // gone in. The next undo puts it at column 0, and redoing both puts it at column 2.
    EXPECT_EQ(Caret(), std::make_pair(1, 0));
    EXPECT_FALSE(frame->pnlEditReport->isHidden());
    EXPECT_TRUE(frame->toolRTemplEdit->isChecked());
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(frame->comboTemplate->currentIndex(), 1);
    EXPECT_EQ(repPage.Caption(), "XReport 1-1");
    host.undo.Undo(1);
    EXPECT_EQ(report->name, "Report");
    EXPECT_EQ(Caret(), std::make_pair(0, 0));
    host.undo.Redo(2);
    EXPECT_EQ(report->name, "XYReport");
    EXPECT_EQ(Caret(), std::make_pair(2, 0));
    EXPECT_EQ(host.undo.Count(), 2);

    // Lines are split and joined at line feeds.
    Edit(14);
    // The field is written behind the editor's back. Selecting another node and then this one
    // again loads the new text.
    report->inf->report = "one\ntwo";
    frame->treeReport->SelectNode(Node(0));
    frame->treeReport->SelectNode(Node(14));
    EXPECT_EQ(frame->memoTemplate->document()->blockCount(), 2);
    frame->memoTemplate->moveCursor(QTextCursor::End);
    QTest::keyClick(frame->memoTemplate, '!');
    EXPECT_EQ(report->inf->report, "one\ntwo!");
    host.undo.Undo(1);
    EXPECT_EQ(report->inf->report, "one\ntwo");
    // The caret returns to the end of "two", column 3 of the second line, where the mark had been
    // typed.
    EXPECT_EQ(Caret(), std::make_pair(3, 1));
}

// A tag goes into the editor by double click, Enter or Space, and each insertion counts as one
// action, even when it replaces a selection.
TEST_F(RepEditTest, AKeywordPutsItsTagInPlaceOfTheSelection)
{
    // Set before Edit, which loads the text when it selects the node.
    report->tsk->itm->report = "ABCDEF";
    Edit(19);
    ASSERT_EQ(Memo(), "ABCDEF");
    QListWidget* keywords = frame->listKeywords;
    ASSERT_GE(keywords->count(), 2);
    // The entry's text goes on after the tag. As the checks below show, the tag alone is inserted,
    // without the blank that follows it.
    ASSERT_EQ(keywords->item(0)->text().left(10), "<%index%> ");

    // Nothing chosen: nothing goes in.
    keywords->setCurrentRow(-1);
    // Called directly, as the signals come with an item and so can't show the case of no current
    // row.
    frame->listKeywordsEnter(keywords);
    EXPECT_EQ(report->tsk->itm->report, "ABCDEF");

    QTextCursor selection = frame->memoTemplate->textCursor();
    selection.setPosition(1);
    // Positions 1 to 3 cover "BC" of "ABCDEF", which leaves "A" before the tag and "DEF" after it.
    selection.setPosition(3, QTextCursor::KeepAnchor);
    frame->memoTemplate->setTextCursor(selection);
    keywords->setCurrentRow(0);
    Q_EMIT keywords->itemDoubleClicked(keywords->item(0));
    EXPECT_EQ(report->tsk->itm->report, "A<%index%>DEF");
    EXPECT_EQ(host.undo.Count(), 1);

    // Enter inserts the chosen one at the caret, another key nothing.
    keywords->setCurrentRow(1);
    QTest::keyClick(keywords, 'x');
    EXPECT_EQ(report->tsk->itm->report, "A<%index%>DEF");
    QTest::keyClick(keywords, Qt::Key_Return);
    EXPECT_EQ(report->tsk->itm->report, "A<%index%><%name%>DEF");
    QTest::keyClick(keywords, Qt::Key_Space);
    EXPECT_EQ(report->tsk->itm->report, "A<%index%><%name%><%name%>DEF");
    // One double click, Enter and Space make three actions; the other key added none.
    EXPECT_EQ(host.undo.Count(), 3);
    host.undo.Undo(3);
    EXPECT_EQ(report->tsk->itm->report, "ABCDEF");
}

// The menu text is fixed when the action is recorded: it is taken from the description's format,
// cut to 127 characters, and not looked up again.
TEST_F(RepEditTest, AnActionsTextIsMadeOnceAndCut)
{
    struct Case {
        std::string format;
        std::string text;
    } cases[] = {
        {"Switch check box", "Switch check box"},
        {std::string(200, 'x'), std::string(127, 'x')},
        // A language's text that asks for a value gives way to the built-in one.
        {"Switch %s", "Switch check box"},
    };
    for (const Case& c : cases) {
        // Set anew for each case, since the case before left another format in the same entry.
        // Entry 41 is the one a check box switch uses.
        host.undo.GetDescriptions()[41].format = c.format;
        frame->treeReport->ClickSwitch(Node(14));
        ASSERT_FALSE(menus.undo.empty());
        EXPECT_EQ(menus.undo.front(), c.text);
        // A later language keeps what was made.
        host.undo.GetDescriptions()[41].format = "Umschalten";
        // Sends the menus again; the caption must come from the recorded action, not from the
        // format just changed.
        host.undo.UpdateMenus();
        EXPECT_EQ(menus.undo.front(), c.text);
    }
}

// The editor is not shown without the tree: hiding the tree closes it, and opening it brings the
// tree back. Closing the editor leaves the tree alone. The buttons' checked states must follow
// whichever way a panel was switched.
TEST_F(RepEditTest, TheTreeAndTheEditorShowAndHideTogether)
{
    ASSERT_TRUE(frame->pnlEditReport->isHidden());
    frame->ToggleEditor();
    EXPECT_FALSE(frame->pnlEditReport->isHidden());
    EXPECT_TRUE(frame->toolRTemplEdit->isChecked());

    // Hiding the tree takes the open editor with it.
    frame->toolRTemplTree->click();
    EXPECT_TRUE(frame->treeReport->isHidden());
    EXPECT_TRUE(frame->pnlEditReport->isHidden());
    EXPECT_FALSE(frame->toolRTemplTree->isChecked());
    EXPECT_FALSE(frame->toolRTemplEdit->isChecked());

    // Showing the editor shows the tree and puts its button down; a tree of
    // no width opens to 100.
    frame->treeReport->setFixedWidth(0);
    frame->toolRTemplEdit->click();
    EXPECT_FALSE(frame->pnlEditReport->isHidden());
    EXPECT_FALSE(frame->treeReport->isHidden());
    EXPECT_EQ(frame->treeReport->width(), 100);
    EXPECT_TRUE(frame->toolRTemplTree->isChecked());
    EXPECT_TRUE(frame->toolRTemplEdit->isChecked());

    frame->pnlEditReport->CloseButton()->click();
    EXPECT_TRUE(frame->pnlEditReport->isHidden());
    EXPECT_FALSE(frame->toolRTemplEdit->isChecked());
    EXPECT_FALSE(frame->treeReport->isHidden());
}

// The result is compared by address: it has to be the catalogue's own entry, not a copy, and null
// where there is none.
TEST_F(RepEditTest, TheNodeUnderAPointGivesItsCatalogueEntry)
{
    // A node under a collapsed parent has no rectangle on screen, so its centre could not be asked
    // for.
    frame->treeReport->expandAll();
    const std::size_t entries = ReportNodeDescriptors::Entries().size();
    for (int id : {0, 2, 14, 26}) {
        const QPoint at = frame->treeReport->visualItemRect(Node(id)).center();
        EXPECT_EQ(frame->GetNodeDescrAt(at), &ReportNodeDescriptors::Entries().at(static_cast<TreeNodeID>(id))) << id;
    }
    // An id the catalogue lacks has no entry, and asking adds none.
    ReportNodeDescriptors::Entries().erase(tnInfo);
    EXPECT_EQ(frame->GetNodeDescrAt(frame->treeReport->visualItemRect(Node(14)).center()), nullptr);
    // A lookup that inserted an empty entry on a miss would bring the count back to its earlier
    // value.
    EXPECT_EQ(ReportNodeDescriptors::Entries().size(), entries - 1);
    // Below the last node.
    frame->treeReport->collapseAll();
    EXPECT_EQ(frame->GetNodeDescrAt(QPoint(20, 200)), nullptr);
}

// The history belongs to the host and outlives the page, so its actions must cope with a frame
// that has been deleted.
TEST_F(RepEditTest, ActionsOfAPageThatIsGoneDoNothing)
{
    frame->treeReport->ClickSwitch(Node(14));
    frame->treeReport->ClickSwitch(Node(2));
    Edit(14);
    QTest::keyClick(frame->memoTemplate, 'k');
    ASSERT_EQ(host.undo.Count(), 3);
    // Keeps the text as it stands after the typing, for comparison once the history has been
    // walked back and forth.
    const std::string text = report->inf->report;

    // As when a new run removes the result pages and keeps the history.
    delete frame;
    frame = nullptr;
    // The actions still count as undone and redone, so both calls return 3 although there is no
    // page to act on.
    EXPECT_EQ(host.undo.Undo(3), 3);
    EXPECT_EQ(host.undo.Redo(3), 3);
    EXPECT_FALSE(report->inf->show);
    EXPECT_EQ(report->steps_level, -1);
    EXPECT_EQ(report->inf->report, text);
    // The lock must be released after such a replay too, or later edits would go unrecorded.
    EXPECT_FALSE(host.undoLock);
}

}  // namespace
