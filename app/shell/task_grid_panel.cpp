/*
 * Forwards a grid manager's calls to the caption panel and grid view it borrows, turning caption
 * text between engine and screen form on the way. Speed buttons are created as children of the
 * panel and take their look from their action.
 */
#include "app/shell/task_grid_panel.h"

#include "app/platform/action.h"
#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"

TTaskSpeedButton::TTaskSpeedButton(QWidget* parent, TAction* action) : QToolButton(parent), action_(action)
{
    setObjectName(QStringLiteral("btn") + action->Name());
    setDefaultAction(action);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    // Stays out of sight until SetVisible(true) is called.
    hide();
}

std::string TTaskGridPanel::Caption() const { return TGridView::EngineText(panel_.Caption()); }
void TTaskGridPanel::SetCaption(const std::string& html) { panel_.SetCaption(TGridView::ScreenText(html)); }
int TTaskGridPanel::CaptionHeight() const { return panel_.CaptionHeight(); }
int TTaskGridPanel::ClientWidth() const { return panel_.width(); }
int TTaskGridPanel::ClientHeight() const { return panel_.height(); }

void TTaskGridPanel::PlaceGrid(int left, int top, int width, int height)
{
    view_.setGeometry(left, top, width, height);
    view_.raise();
}

TSpeedButton* TTaskGridPanel::CreateButton(TAction* action)
{
    // Owned by the panel, so by the window.
    return new TTaskSpeedButton(&panel_, action);
}

int TTaskGridPanel::GridClientWidth() const { return view_.viewport()->width(); }
int TTaskGridPanel::GridClientHeight() const { return view_.viewport()->height(); }

bool TTaskGridPanel::CellAt(TGridPoint point, int& col, int& row) const
{
    // indexAt expects viewport coordinates. When no cell lies under the point, col and row keep
    // the caller's values.
    const QModelIndex index = view_.indexAt(QPoint(point.x, point.y));
    if (!index.isValid()) return false;
    col = index.column();
    row = index.row();
    return true;
}
