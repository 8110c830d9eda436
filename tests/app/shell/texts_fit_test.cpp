// Texts that fit their cells in both shipped languages, at the widths the
// program gives the cells: the task grids' column titles, the box list's
// names and the template tree's nodes. A text that does not fit shows whole
// in the hint of its cell.
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <vector>

#include "app/lang/lang.h"
#include "app/platform/action.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_tree.h"
#include "app/platform/menu.h"
#include "app/platform/pager.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/report_pages/rep_frame.h"
#include "app/shell/main_form.h"
#include "app/solution/sol_frame.h"
#include "support/clean_settings.h"
#include "support/event_wait.h"
#include "support/scripted_modal.h"

namespace {

using testsupport::ClearSettings;
const std::string kShipped = QUADROVA_PROGRAM_DIR "/lang";
const std::string kDrums = QUADROVA_PROGRAM_DIR "/examp/en/drums.q6d";

QString PlainText(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    QString plain = document.toPlainText();
    plain.remove(QChar::ObjectReplacementCharacter);
    return plain.simplified();
}

// Each title cell of the grid whose text is wider than the room the
// column's own width leaves it and whose hint does not hold the whole text.
std::vector<std::string> CutTitles(TGridView& view, const char* name)
{
    std::vector<std::string> cut;
    TGrid& grid = view.Grid();
    for (int row = 0; row < grid.FixedRows(); ++row) {
        for (int col = 0; col < grid.AllColCount(); ++col) {
            if (grid.IsColumnHidden(col) || grid.SpanCols(col, row) != 1 || grid.Text(col, row).empty()) continue;
            // The view may lay a column out wider than the grid sets it.
            const int room = view.TextRect(col, row).width() - (view.columnWidth(col) - grid.ColWidth(col));
            const int needed = view.TextWidth(col, row);
            if (needed <= room) continue;
            const QString whole = PlainText(TGridView::ScreenText(grid.Text(col, row)));
            if (view.ToolTipAt(view.CellRect(col, row).center()).contains(whole)) continue;
            cut.push_back(std::string(name) + " " + std::to_string(col) + ":" + std::to_string(row) + " \"" +
                          whole.toStdString() + "\" needs " + std::to_string(needed) + " of " +
                          std::to_string(room));
        }
    }
    return cut;
}

// Each node that the tree shows cut without the whole text in the hint it
// shows there. counted: how many nodes are cut.
std::vector<std::string> CutNodes(THtmlTreeView& tree, int& counted)
{
    std::vector<std::string> cut;
    tree.expandAll();
    QCoreApplication::processEvents();
    for (THtmlTreeNode* node : tree.Nodes()) {
        const QRect rect = tree.visualItemRect(node);
        if (rect.isEmpty() || tree.CutTextTip(node).isEmpty()) continue;
        ++counted;
        const QString whole = PlainText(node->Html());
        const QPoint at(rect.left() + 4, rect.center().y());
        QHelpEvent event(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree.viewport(), &event);
        if (QToolTip::text() != whole) cut.push_back(tree.objectName().toStdString() + ": \"" + whole.toStdString() + "\"");
        QToolTip::hideText();
    }
    return cut;
}

TEST(TextsFit, TitlesAndTreeNodesShowWholeInBothLanguages)
{
    ClearSettings();
    ScriptedModal modal;
    TMainForm form;
    form.timerInit->SetEnabled(false);
    form.langs.baseFolder = kShipped;
    form.langs.LoadLanguages(kShipped);
    form.langs.OnBuildLanguageMenu();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.OpenExample(kDrums);
    TFrameSol* sol = form.FindFrameSol();
    ASSERT_TRUE(sol);
    ASSERT_TRUE(form.actBuildReport->Execute());
    TFrameRep* rep = form.FindFrameRep();
    ASSERT_TRUE(rep);
    ASSERT_TRUE(ProcessEventsUntil([rep] { return rep->GetState() == q6dStateFinished; }, testsupport::kWorkBoundMs));

    for (const char* code : {"ru", "en"}) {
        SCOPED_TRACE(code);
        for (int i = 0; i < form.mitmLang->Count(); ++i)
            if (form.langs[static_cast<std::size_t>(i)].code == code) form.langMenuClick(form.mitmLang->Items(i));
        ASSERT_EQ(form.langs.GetCurrentCode(), code);

        form.pagerMain->SetActivePageIndex(0);
        QCoreApplication::processEvents();
        std::vector<std::string> cut;
        for (const auto& [view, name] : {std::pair{form.gridItm, "items"}, std::pair{form.gridVeh, "vehicles"},
                                         std::pair{form.gridAlg, "algorithm"}})
            for (const std::string& title : CutTitles(*view, name)) cut.push_back(title);

        // The solution page's grids: its rest takes the task grids' titles.
        for (int i = 0; i < form.pagerMain->PageCount(); ++i)
            if (form.pagerMain->Pages(i)->isAncestorOf(sol)) form.pagerMain->SetActivePageIndex(i);
        for (int i = 0; i < sol->pagerSol->count(); ++i) {
            sol->pagerSol->SetActivePageIndex(i);
            QCoreApplication::processEvents();
        }
        for (const auto& [view, name] : {std::pair{sol->gridRestItm, "rest items"}, std::pair{sol->gridRestVeh, "rest vehicles"},
                                         std::pair{sol->gridSolTable, "result table"}, std::pair{sol->gridSolResume, "summary"}})
            for (const std::string& title : CutTitles(*view, name)) cut.push_back(title);

        int cutNodes = 0;
        for (auto [frame, tree] : {std::pair<QWidget*, THtmlTreeView*>{sol, sol->treeSolBoxList},
                                   std::pair<QWidget*, THtmlTreeView*>{rep, rep->treeReport}}) {
            for (int i = 0; i < form.pagerMain->PageCount(); ++i)
                if (form.pagerMain->Pages(i)->isAncestorOf(frame)) form.pagerMain->SetActivePageIndex(i);
            QCoreApplication::processEvents();
            ASSERT_FALSE(tree->Nodes().empty()) << tree->objectName().toStdString();
            for (const std::string& node : CutNodes(*tree, cutNodes)) cut.push_back(node);
        }
        EXPECT_EQ(cut, std::vector<std::string>{});
        std::cout << code << ": " << cutNodes << " tree nodes shown cut, their whole text in their hint" << std::endl;
    }
    // The focus leaves the report page before it goes: a page's tree that
    // took the focus from a dying control would report to its gone page.
    form.pagerMain->SetActivePageIndex(0);
    form.setFocus();
    QCoreApplication::processEvents();
    ClearSettings();
}

}  // namespace
