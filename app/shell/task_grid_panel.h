#pragma once
// A task panel as its grid manager sees it: the captioned panel with its grid
// and the speed buttons, which lie on the panel itself beside the grid.
#include <QToolButton>

#include "app/grids/gmng.h"

class TCaptionPanel;
class TGridView;

class TTaskSpeedButton : public QToolButton, public TSpeedButton {
public:
    TTaskSpeedButton(QWidget* parent, TAction* action);

    TAction* Action() const override { return action_; }
    void SetBounds(int left, int top, int width, int height) override { setGeometry(left, top, width, height); }
    void SetVisible(bool visible) override { setVisible(visible); }

private:
    TAction* action_;
};

class TTaskGridPanel : public IGridPanel {
public:
    // Both are borrowed and must outlive this.
    TTaskGridPanel(TCaptionPanel& panel, TGridView& view) : panel_(panel), view_(view) {}

    std::string Caption() const override;
    void SetCaption(const std::string& html) override;
    int CaptionHeight() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void PlaceGrid(int left, int top, int width, int height) override;
    TSpeedButton* CreateButton(TAction* action) override;
    int GridClientWidth() const override;
    int GridClientHeight() const override;
    bool CellAt(TGridPoint point, int& col, int& row) const override;

private:
    TCaptionPanel& panel_;
    TGridView& view_;
};
