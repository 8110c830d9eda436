// The task page's layout rules, the tool bars, the window's hints and two
// small relays of grid events: cell colours to the grid managers, and a
// choice in a grid's drop-down back to the grid.
#include "app/shell/main_form.h"

#include "app/grids/grid_objects.h"
#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/hint_window.h"
#include "app/platform/html_tree.h"
#include "app/platform/splitter.h"
#include "app/shell/task_layout.h"

#include <algorithm>

namespace {

// Compares addresses over the first count slots only and gives -1 when the widget is none of them.
// The index it returns is also the panel's place in the heights MeasureTaskPage collects.
int IndexOf(const std::array<TCaptionPanel*, 9>& panels, int count, const QObject* panel)
{
    for (int i = 0; i < count; ++i) {
        if (panels[static_cast<std::size_t>(i)] == panel) return i;
    }
    return -1;
}

}  // namespace

void TMainForm::RouteTaskPageEvents()
{
    treeDB->OnDblClick = [this](THtmlTreeView* sender) { treeDBDblClick(sender); };
    treeDB->OnKeyPress = [this](THtmlTreeView* sender, QChar& key) { treeDBKeyPress(sender, key); };
    treeDB->OnStartDrag = [this](THtmlTreeView* sender, TGridDragObject*& object) {
        object = treeDB_StartDrag(sender);
    };
    treeDB->OnAnchorClick = [this](THtmlTreeView* sender, const QString& anchor) {
        treeDBAnchorClick(sender, anchor);
    };
    actViewDB->OnExecute = [this](TAction* sender) { actViewDBExecute(sender); };
    pnlDB->SetShowClose(true);
    pnlDB->OnClose = [this](TCaptionPanel* sender) { pnlDBClose(sender); };

    // One handler serves the three splitters; it tells them apart by the sender's controlled
    // panel.
    for (TSplitter* splitter : {splitterAlg, splitterPal, splitterItm}) {
        splitter->OnCanResize = [this](TSplitter* sender, int& newSize, bool& accept) {
            splitterCanResize(sender, newSize, accept);
        };
    }
    // With the pallets hidden, the items' splitter lies against the vehicles.
    splitterItm->SetStandIn(pnlTaskVeh);
    // pnlTaskItm gets no resize hook here, though its splitter is watched above.
    for (TCaptionPanel* panel : {pnlTaskAlg, pnlTaskVeh, pnlTaskPal}) {
        panel->OnCanResize = [this](TCaptionPanel* sender, int& newWidth, int& newHeight, bool& resize) {
            pnlTaskCanResize(sender, newWidth, newHeight, resize);
        };
    }

    actViewToolBar->OnExecute = [this](TAction* sender) { actViewToolBarExecute(sender); };
    actViewOnlineTbar->OnExecute = [this](TAction* sender) { actViewOnlineTbarExecute(sender); };
    tbarOnline->SetShowClose(true);
    tbarOnline->OnClose = [this](TToolBar* sender) { tbarOnlineClose(sender); };

    hintMain = new THintWindow(this, QStringLiteral("hintMain"));
    hintMain->OnShowHint = [this](QString& hint, bool& canShow, THintInfo& info) {
        hintMainShowHint(hint, canShow, info);
    };
}

// Takes a fresh snapshot of the page at each call, so the rules work on the heights as they are
// now and nothing has to be kept up to date between events.
TTaskPageHeights TMainForm::MeasureTaskPage() const
{
    TTaskPageHeights page;
    // The caption height of pnlTaskItm stands for the page's caption height as a whole.
    page.caption = pnlTaskItm->CaptionHeight();
    page.tabs = pagerMain->TabHeight();
    page.pager = pagerMain->height();
    // The top panel takes its part of the page before any task panel.
    page.top = pnlTaskTop->isHidden() ? 0 : pnlTaskTop->height();
    // isHidden() reports only the widget's own hidden flag, so a splitter still counts while its
    // page or window is off screen. With two splitters of 4 pixels showing and the third hidden, 8
    // is added.
    for (const TSplitter* splitter : {splitterAlg, splitterPal, splitterItm}) {
        if (!splitter->isHidden()) page.splitters += splitter->height();
    }
    // The heights go in by the order of taskPanels; the index from IndexOf is meaningful to the
    // rules only while both keep that order.
    for (int i = 0; i < taskPanelCount; ++i) page.panels.push_back(taskPanels[static_cast<std::size_t>(i)]->height());
    return page;
}

int TMainForm::MaxTaskPanelHeight(const TCaptionPanel* panel) const
{
    return TaskPanelMaximum(MeasureTaskPage(), IndexOf(taskPanels, taskPanelCount, panel));
}

// Can only refuse: accept is set to false or left as it came, so a refusal made earlier stands,
// and newSize is read but not changed.
void TMainForm::splitterCanResize(QObject* sender, int& newSize, bool& accept)
{
    auto* splitter = dynamic_cast<TSplitter*>(sender);
    // isVisible() also needs the ancestors to be shown, so resizes before the window is up pass
    // without a check.
    if (!splitter || !pagerMain->isVisible()) return;
    const QWidget* panel = splitter->Control();
    if (!TaskSplitterAccepts(MeasureTaskPage(), IndexOf(taskPanels, taskPanelCount, panel), newSize)) accept = false;
}

// Unlike the splitters' handler, this one corrects the request: newHeight is replaced by the
// height the rules give, and width and the resize flag stay untouched.
void TMainForm::pnlTaskCanResize(QObject* sender, int& /*newWidth*/, int& newHeight, bool& /*resize*/)
{
    auto* panel = dynamic_cast<TCaptionPanel*>(sender);
    if (!panel || !pagerMain->isVisible()) return;
    bool collapse = false;
    newHeight = TaskPanelHeight(MeasureTaskPage(), IndexOf(taskPanels, taskPanelCount, panel), newHeight, collapse);
    // Set on each pass, so a panel that grows again is also opened again, not only closed when it
    // gets too small.
    panel->SetCollapsed(collapse);
}

// Toggles by the bar's own hidden flag. isVisible() would be false for a bar whose window is not
// on screen, and the toggle would then go the wrong way. The check mark is read back from the bar
// after the change.
void TMainForm::actViewToolBarExecute(QObject* /*sender*/)
{
    tbarMain->setVisible(tbarMain->isHidden());
    actViewToolBar->SetChecked(!tbarMain->isHidden());
}

void TMainForm::actViewOnlineTbarExecute(QObject* /*sender*/)
{
    tbarOnline->setVisible(tbarOnline->isHidden());
    actViewOnlineTbar->SetChecked(!tbarOnline->isHidden());
}

// Only takes the check mark off, to keep the menu in step when the bar is closed by its own
// button.
void TMainForm::tbarOnlineClose(QObject* /*sender*/) { actViewOnlineTbar->SetChecked(false); }

void TMainForm::hintMainShowHint(QString& hint, bool& canShow, THintInfo& info)
{
    // Covers the tree and the widgets inside it; a hint without a control skips the test and is
    // shown.
    if (info.control && (info.control == treeDB || treeDB->isAncestorOf(info.control))) {
        canShow = false;
        return;
    }
    canShow = true;
    // Rich text treats a line feed as a plain space, so "a\nb" has to become "a<br/>b" to stay on
    // two lines.
    hint.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
}

void TMainForm::gridGetCellColor(QObject* sender, int row, int col, TGridDrawState state, TGridBrush& brush,
                                 TGridFont& font)
{
    // The event gives row before column, while the manager takes column first; swapping them here
    // would colour the wrong cells. A sender without a manager leaves brush and font as they came.
    if (GridMng* manager = ManagerOf(sender)) manager->OnGetCellColor(col, row, state, brush, font);
}

void TMainForm::ComboChange(TGrid& sender)
{
    if (TGridView* view = ViewOf(&sender)) view->setFocus();
}

// Hands the focus to the control's parent, so that key presses no longer go to the drop-down.
void TMainForm::tcbAlgStyleDropUp(QObject* sender)
{
    auto* control = qobject_cast<QWidget*>(sender);
    if (control && control->parentWidget()) control->parentWidget()->setFocus();
}
