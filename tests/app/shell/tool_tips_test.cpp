// Every kind of widget of the window that shows a tool tip, given a text
// that names a planted fifo as a picture and a text of 8 MiB: the fifo is
// never opened and the tip shown is plain and cut to its bound. How long
// each hover took is printed, not checked.
#include "app/shell/main_form.h"

#include "app/platform/action.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_combo.h"
#include "app/platform/html_tree.h"
#include "app/platform/pager.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/platform/tool_bar.h"
#include "app/platform/tool_tips.h"
#include "app/report_pages/rep_frame.h"
#include "app/solution/sol_frame.h"
#include "app/translation/dlg_transl.h"
#include "support/clean_settings.h"
#include "support/event_wait.h"
#include "support/planted_fifo.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace {

using testsupport::CleanSettings;

const std::string kDrums = QUADROVA_PROGRAM_DIR "/examp/en/drums.q6d";

// What the tip label shows as text.
QString Visible(const QString& tip)
{
    // A tip that Qt would take for rich text is read as the label would render it, so an escaped
    // "&lt;" counts as the single character "<" when the length is measured. A plain tip is
    // measured as it is.
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

// Where a hover goes: a widget and a point of its own.
struct Hover {
    // Null when no place to hover was found. The test asserts on it before sending anything.
    QWidget* widget = nullptr;
    QPoint at;
};

Hover NodeHover(THtmlTreeView* tree, THtmlTreeNode* node, const QString& text)
{
    // As the trees make their nodes: names escaped into the node's HTML.
    node->setText(0, text.toHtmlEscaped());
    // The view has to take in the new text before its row's rectangle is asked for.
    QCoreApplication::processEvents();
    const QRect rect = tree->visualItemRect(node);
    // Four pixels in from the left edge, not the middle: a long text makes the row far wider than
    // the viewport, and its centre could lie outside what is shown.
    return {tree->viewport(), QPoint(rect.left() + 4, rect.center().y())};
}

// The first node the tree shows.
THtmlTreeNode* ShownNode(THtmlTreeView* tree)
{
    // Nodes under a collapsed parent have an empty rectangle and would be passed over below.
    tree->expandAll();
    QCoreApplication::processEvents();
    for (THtmlTreeNode* node : tree->Nodes())
        if (!tree->visualItemRect(node).isEmpty()) return node;
    return nullptr;
}

// The first column whose cell in the row shows a tip once it holds the text.
Hover CellHover(TGridView* view, int row, const QString& text)
{
    // Tries the columns from the left, planting the text in each and asking the view itself
    // whether that point has a tip. Hidden and spanned cells are skipped. Columns tried in vain
    // keep the text, and when none answers the hover has no widget.
    TGrid& grid = view->Grid();
    for (int col = 0; col < grid.AllColCount(); ++col) {
        if (grid.IsColumnHidden(col) || grid.SpanCols(col, row) != 1) continue;
        grid.SetText(col, row, text.toStdString());
        QCoreApplication::processEvents();
        const QPoint at = view->CellRect(col, row).center();
        if (!view->ToolTipAt(at).isEmpty()) return {view->viewport(), at};
    }
    return {};
}

class ToolTipsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a real fifo in place, a count of no openings at the end would prove nothing.
        ASSERT_TRUE(fifo.Planted());
        // Stopped before the window shows, so that it cannot fire while the test runs the event
        // loop.
        form.timerInit->SetEnabled(false);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.OpenExample(kDrums);
        sol = form.FindFrameSol();
        ASSERT_TRUE(sol);
        ASSERT_TRUE(form.actBuildReport->Execute());
        rep = form.FindFrameRep();
        ASSERT_TRUE(rep);
        // The report is finished from the event loop, and its tree is hovered later, so the set-up
        // waits for the end state.
        ASSERT_TRUE(ProcessEventsUntil([this] { return rep->GetState() == q6dStateFinished; }, testsupport::kWorkBoundMs));
        // Messages of the set-up are dropped, so that the check at the test's end sees only those
        // that came afterwards.
        modal.messages.clear();
    }
    void ShowPageOf(QWidget* frame)
    {
        // The frame may sit at any depth inside its page, hence the search by ancestor. If no page
        // holds it, the active page stays as it was.
        for (int i = 0; i < form.pagerMain->PageCount(); ++i)
            if (form.pagerMain->Pages(i)->isAncestorOf(frame)) form.pagerMain->SetActivePageIndex(i);
        QCoreApplication::processEvents();
    }
    QToolButton* ButtonOf(TAction* action)
    {
        for (QToolButton* button : form.tbarMain->findChildren<QToolButton*>())
            if (button->defaultAction() == action) return button;
        return nullptr;
    }

    // The order matters: settings are cleaned before the form is built, and the fifo takes its
    // path from the directory. Destruction runs the other way, so the form goes while the modal
    // script, the fifo and the directory still exist.
    CleanSettings clean;
    testsupport::ScratchDir dir{"tool-tips"};
    testsupport::PlantedFifo fifo{dir.File("zero")};
    ScriptedModal modal;
    TMainForm form;
    TFrameSol* sol = nullptr;
    TFrameRep* rep = nullptr;
};

TEST_F(ToolTipsTest, EveryKindOfTipIsPlainCutAndOpensNothing)
{
    TDlgTransl editor(form.langs, nullptr, &form);
    editor.FormShow();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    // Drawn as rich text, this tag would make the label load the fifo as an image.
    const QString picture = QStringLiteral("<img src=\"%1\">").arg(QString::fromStdString(fifo.Path()));
    // The tag stands first, so cutting the end of a text does not by itself get rid of it. The
    // second text holds 8 << 20, or 8388608, letters after the tag.
    const std::vector<std::pair<const char*, QString>> texts = {
        {"picture", picture + QLatin1Char(' ') + QString(300, QLatin1Char('n'))},
        {"8 MiB", picture + QString(8 << 20, QLatin1Char('n'))},
    };
    // Each entry brings its widget into view, plants the text and returns where to hover. It is
    // called once per text, so it must work again on a widget that already carries the previous
    // one.
    const std::vector<std::pair<const char*, std::function<Hover(const QString&)>>> widgets = {
        {"pager tab",
         [&](const QString& text) {
             form.pagerMain->SetActivePageIndex(0);
             form.pagerMain->setTabToolTip(0, text);
             QTabBar* bar = form.pagerMain->tabBar();
             return Hover{bar, bar->tabRect(0).center()};
         }},
        {"box list tree",
         [&](const QString& text) {
             ShowPageOf(sol);
             THtmlTreeNode* node = ShownNode(sol->treeSolBoxList);
             return node ? NodeHover(sol->treeSolBoxList, node, text) : Hover{};
         }},
        {"translation key tree",
         [&](const QString& text) {
             THtmlTreeNode* node = ShownNode(editor.treeLang);
             return node ? NodeHover(editor.treeLang, node, text) : Hover{};
         }},
        {"report tree",
         [&](const QString& text) {
             ShowPageOf(rep);
             THtmlTreeNode* node = ShownNode(rep->treeReport);
             return node ? NodeHover(rep->treeReport, node, text) : Hover{};
         }},
        {"grid cell",
         [&](const QString& text) {
             form.pagerMain->SetActivePageIndex(0);
             return CellHover(form.gridItm, form.gridItm->Grid().FixedRows(), text);
         }},
        {"grid header",
         [&](const QString& text) {
             form.pagerMain->SetActivePageIndex(0);
             return CellHover(form.gridItm, 0, text);
         }},
        {"combo item",
         [&](const QString& text) {
             ShowPageOf(rep);
             THtmlComboBox* combo = rep->comboTemplate;
             // Without template files beside the program the list is empty.
             if (combo->count() == 0) combo->addItem(QStringLiteral("template"));
             combo->setItemData(0, text, Qt::ToolTipRole);
             // The item has a rectangle to hover only once the list is open. The list stays open
             // until the end of the test.
             combo->showPopup();
             QCoreApplication::processEvents();
             QAbstractItemView* list = combo->view();
             return Hover{list->viewport(), list->visualRect(list->model()->index(0, 0)).center()};
         }},
        {"tool button",
         [&](const QString& text) {
             // The text is set on the action, not on the button, so the hover also covers the way
             // from one to the other.
             form.actOpen->SetHint(text);
             QToolButton* button = ButtonOf(form.actOpen);
             return button ? Hover{button, button->rect().center()} : Hover{};
         }},
    };
    for (const auto& [kind, plant] : widgets) {
        for (const auto& [what, text] : texts) {
            SCOPED_TRACE(std::string(kind) + ", " + what);
            const Hover hover = plant(text);
            ASSERT_TRUE(hover.widget);
            QHelpEvent help(QEvent::ToolTip, hover.at, hover.widget->mapToGlobal(hover.at));
            QElapsedTimer clock;
            clock.start();
            // Delivered synchronously, so the time covers the making of the tip, and its text can
            // be read straight afterwards.
            QApplication::sendEvent(hover.widget, &help);
            const qint64 took = clock.elapsed();
            std::cout << kind << ", " << what << ": the hover took " << took << " ms" << std::endl;
            const QString tip = QToolTip::text();
            EXPECT_FALSE(tip.isEmpty());
            // Only a live tag fails here; one escaped to "&lt;img" is shown as text and passes.
            EXPECT_FALSE(tip.contains(QLatin1String("<img"), Qt::CaseInsensitive)) << tip.left(200).toStdString();
            EXPECT_LE(Visible(tip).size(), kToolTipChars + 1);
            // Letters of the planted text must survive the cut, or a tip with unrelated words
            // would pass.
            EXPECT_TRUE(Visible(tip).contains(QLatin1String("nnn"))) << tip.left(200).toStdString();
            QToolTip::hideText();
            QCoreApplication::processEvents();
            // Counted after the events have run, so that an opening put off to the event loop is
            // caught too.
            EXPECT_EQ(fifo.Opened(), 0);
        }
    }
    rep->comboTemplate->hidePopup();
    EXPECT_TRUE(modal.messages.empty());
}

}  // namespace
