#pragma once
// A grid on screen: a QTableView over an adapter of its TGrid, which it
// owns. Every model row is a real row; rows hidden by contracted nodes and
// hidden columns are hidden in the view, merges are its spans. Fixed rows
// and columns are painted as the grid's headers and scroll with it (not
// frozen), so that one view, one set of spans and one hit test serve every
// cell. Cells are painted by one delegate: HTML cells (those a manager wrote
// as markup) through a text document whose "idx:N" images come from the
// image list, other cells as plain text; check boxes, radio buttons, node
// buttons and comment marks are drawn and hit here. Clicks, keys, edits,
// hints and drops go through the grid's driver, as tests make them.
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/platform/grid/grid.h"
#include "app/platform/grid/grid_driver.h"

class TGridDelegate;
class TGridItemModel;
class TImageDocument;
class TImageList;

// An edit link with a widget of its own, shown while an edCustom cell is
// edited; the edit ends when the widget loses the focus.
class TGridWidgetLink : public TGridEditLink {
public:
    virtual QWidget* CreateEditor(QWidget* parent) = 0;
};

// What a drag carries when its source hands a grid drag object on; a drag
// of anything else reaches the grid's events with no source.
class TGridDragMime : public QMimeData {
public:
    explicit TGridDragMime(TGridDragObject* object) : object_(object) {}
    TGridDragObject* Object() const { return object_; }

private:
    TGridDragObject* object_;
};

class TGridView : public QTableView, private TGridObserver {
public:
    TGridView(QWidget* parent, const QString& name, const TImageList* images);
    ~TGridView() override;

    TGrid& Grid() { return grid_; }
    TGridDriver& Driver() { return driver_; }

    // Ends an open in-place edit as Enter does: the cell takes what the
    // editor shows. True when an edit was open.
    bool CommitEdit();

    // The parts of a cell (real row) in viewport coordinates; empty where
    // the cell has none.
    QRect CellRect(int col, int row) const;
    QRect ControlRect(int col, int row) const;
    QRect NodeButtonRect(int col, int row) const;
    // The room a cell gives its text, and the width its text needs on one
    // line (each line of a multi-line HTML text) in the cell's font.
    QRect TextRect(int col, int row) const;
    int TextWidth(int col, int row);
    // The anchor (its href) under a viewport point, empty when none.
    QString AnchorAt(const QPoint& point) const;
    // What the pointer's hint shows at a viewport point, as the program's
    // one tip guard asks it: the anchor's hint as the anchor-hint event
    // answers it, else the cell's hint as the cell-hint event answers it
    // (the comment, unless the sink changes it), below the cell's whole text
    // when the cell cuts it.
    QString ToolTipAt(const QPoint& point);
    // Whether a cell shows less than its text; the text without markup.
    bool IsCut(int col, int row);
    QString WholeText(int col, int row) const;
    // Widens or narrows a column to the widest text of its shown rows, as
    // a double click on its title's edge does; the user's width otherwise
    // stays what it was set or dragged to.
    void FitColumn(int col);

    // Engine texts (windows-1251) to the screen and back; what
    // windows-1251 cannot hold comes back substituted.
    static QString ScreenText(const std::string& text);
    static std::string EngineText(const QString& text);
    static QColor ScreenColour(TGridColour colour);
    // The window system's code of a key, 0 for keys the grid does not tell.
    static std::uint16_t KeyCode(int key);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TGridDelegate;

    struct Parts {
        QRect node;
        QRect control;
        QRect text;
    };
    // Runs one step of the driver. What a handler throws must not cross
    // Qt's event loop: its message is shown once the loop runs again, as the
    // window library showed an exception, and false is returned.
    bool Guarded(const std::function<void()>& step);
    Parts LayOut(int col, int row, const QRect& rect) const;
    void PrepareDocument(const std::string& html, const QFont& font, const QRect& text) const;
    QPointF DocumentOrigin(const QRect& text) const;
    bool InGrid(int col, int row) const;

    void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, int col, int row);
    QWidget* CreateEditor(QWidget* parent, int col, int row);
    void SetEditorData(QWidget* editor);
    void TakeEditorData(QWidget* editor);
    void EditorClosed();

    void GridCellChanged(int col, int row) override;
    void GridLayoutChanged() override;
    void GridShapeChanged() override;
    void GridRepaint() override;
    void GridSelectionChanged() override;
    void GridScrollInView(int col, int row) override;
    void GridPaintSuspended(bool suspended) override;

    // While an editor is open the view's model must not change under it;
    // what arrives meanwhile is applied when the edit has closed.
    void Defer();
    // The column width a cell's text needs beside its node and controls.
    int NeededWidth(int col, int row);
    void ApplyLayout();
    void ApplyShape();
    void ApplySelection();
    void SelectionFromView();
    int ResizeEdgeAt(const QPoint& point) const;

    TGrid grid_;
    TGridDriver driver_;
    TGridItemModel* model_;
    // The open in-place editor, null when none.
    QPointer<QWidget> editor_;
    TGridDelegate* delegate_;
    TImageDocument* document_;
    QPixmap snapshot_;
    bool suspended_ = false;
    bool painting_ = false;
    bool syncing_ = false;
    bool deferred_ = false;
    bool pendingLayout_ = false;
    bool pendingShape_ = false;
    bool pendingSelection_ = false;
    int chosen_ = -1;
    int resizeCol_ = -1;
    int titleCol_ = -1;
    QString pressedAnchor_;
};

// Whatever reads the grids sees what their open editors show: every open
// in-place edit of the grids inside the window (of every grid when null) is
// ended as Enter ends it. The actions, the menus, the pager and the closing
// of a window call it before they do anything else.
void CommitGridEdits(const QWidget* window = nullptr);
