#pragma once
// A grid manager's panel on screen for the picture tests: a caption panel
// with the grid view and the speed buttons lying over its client.
#include "app/grids/gmng.h"
#include "app/platform/action.h"
#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"

#include <QImage>
#include <QString>
#include <QToolButton>
#include <iostream>

class ToolSpeedButton : public QToolButton, public TSpeedButton {
public:
    ToolSpeedButton(QWidget* parent, TAction* action) : QToolButton(parent), action_(action)
    {
        setDefaultAction(action);
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        setAutoRaise(true);
        hide();
    }
    TAction* Action() const override { return action_; }
    void SetBounds(int left, int top, int width, int height) override { setGeometry(left, top, width, height); }
    void SetVisible(bool visible) override { setVisible(visible); }

private:
    TAction* action_;
};

// The grid and its buttons lie on the panel itself, over its empty client.
class WidgetGridPanel : public IGridPanel {
public:
    explicit WidgetGridPanel(const TImageList* images)
        : panel(nullptr, "pnlTest", images), view(new TGridView(&panel, "gridTest", images))
    {
    }

    std::string Caption() const override { return TGridView::EngineText(panel.Caption()); }
    void SetCaption(const std::string& html) override { panel.SetCaption(TGridView::ScreenText(html)); }
    int CaptionHeight() const override { return panel.CaptionHeight(); }
    int ClientWidth() const override { return panel.width(); }
    int ClientHeight() const override { return panel.height(); }
    void PlaceGrid(int left, int top, int width, int height) override
    {
        view->setGeometry(left, top, width, height);
        view->raise();
    }
    TSpeedButton* CreateButton(TAction* action) override { return new ToolSpeedButton(&panel, action); }
    int GridClientWidth() const override { return view->viewport()->width(); }
    int GridClientHeight() const override { return view->viewport()->height(); }
    bool CellAt(TGridPoint point, int& col, int& row) const override
    {
        const QModelIndex index = view->indexAt(QPoint(point.x, point.y));
        if (!index.isValid()) return false;
        col = index.column();
        row = index.row();
        return true;
    }

    TCaptionPanel panel;
    TGridView* view;
};

// Saves the panel as it shows on screen beside the other test pictures, and
// says where; the picture is what the tests then look into.
inline QImage SavePanelPicture(WidgetGridPanel& panel, const char* file, const char* what)
{
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/") + QString::fromLatin1(file);
    const QImage picture = panel.panel.grab().toImage();
    if (!picture.save(path, "PNG")) return {};
    std::cout << what << " picture: " << path.toStdString() << std::endl;
    return picture;
}

// The pixels of the grey that inactive and switched-off cells show.
inline int GreyCellPixels(const QImage& picture)
{
    int grey = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) grey += picture.pixel(x, y) == qRgb(0xDD, 0xDD, 0xDD);
    }
    return grey;
}
