/*
 * Shows a TGrid in a Qt table view and turns mouse, keys, edits and drags into calls on the grid's
 * driver. The item model and the delegate are thin: they read the grid or forward to the view,
 * which lays out, paints and edits the cells itself. Changes come back through the observer
 * methods; those of layout, shape and selection are marked as pending, and Defer() applies them at
 * once or after an open editor has closed. syncing_ stops selection changes from echoing between
 * grid and view. The Qt model's counts may lag behind the grid's, so cells are checked against the
 * grid before they are read.
 */
#include "app/platform/grid/grid_view.h"

#include <QAbstractTableModel>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextDocument>
#include <QTextOption>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "io/cp1251.h"
#include "app/platform/image_list.h"
#include "app/platform/links.h"
#include "app/platform/modal.h"

namespace {

// Sizes in pixels. kResizeMargin is the reach on either side of a column edge; kFilledProperty
// marks an editor that already holds its value.
constexpr int kControlSize = 13;
constexpr int kNodeSize = 9;
constexpr int kCommentMark = 6;
constexpr int kResizeMargin = 3;
const char* const kFilledProperty = "quadrovaGridFilled";

// The views that exist now: each enters itself at the end of its constructor and leaves first
// thing in its destructor, so CommitGridEdits can tell whether a pointer it copied is still alive.
std::vector<TGridView*>& LiveViews()
{
    static std::vector<TGridView*> views;
    return views;
}

// A window about to close hears its question (save the changes?) with the
// grids as they show.
class TCloseCommitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on the application and sees the events of all its objects, so the widget
        // check must come before the cast.
        if (event->type() == QEvent::Close && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            CommitGridEdits(static_cast<QWidget*>(watched));
        // False lets the close event go on to the window, which then asks its question with the
        // edits already committed.
        return false;
    }
};

void WatchClosingWindows()
{
    // The committer is a child of the application and dies with it; the QPointer then turns null,
    // so a later application object gets a new one.
    static QPointer<TCloseCommitter> committer;
    if (committer || !qApp) return;
    committer = new TCloseCommitter(qApp);
    qApp->installEventFilter(committer);
}

}  // namespace

// The grid as a Qt model: every real row and column, its counts held until
// the view is told of a change, so that the view never sees counts it was
// not told of.
class TGridItemModel : public QAbstractTableModel {
public:
    TGridItemModel(TGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) { Count(); }

    // A table has no children: a valid parent is a cell and has no rows below it.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : cols_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int col = index.column(), row = index.row();
        // The held counts can exceed the grid's after rows were removed and before Reset, so an
        // index the view thinks good is checked against the grid itself.
        if (!index.isValid() || row >= grid_.AllRowCount() || col >= grid_.AllColCount()) return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole) return TGridView::ScreenText(grid_.Text(col, row));
        if (role == Qt::ToolTipRole && grid_.HasComment(col, row))
            return TGridView::ScreenText(grid_.Comment(col, row));
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid() || index.row() >= grid_.AllRowCount() || index.column() >= grid_.AllColCount())
            return Qt::NoItemFlags;
        // Fixed cells are neither selectable nor editable, which keeps Qt from opening an editor
        // on a title.
        if (grid_.IsFixed(index.column(), index.row())) return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

    void Reset()
    {
        // The counts may change only between these two calls; the view drops what it knew of the
        // old ones and reads the new ones afterwards.
        beginResetModel();
        Count();
        endResetModel();
    }

    void Changed(int col, int row)
    {
        // A cell beyond the held counts is unknown to the view as yet; it is read when the layout
        // change is applied.
        if (row < rows_ && col < cols_) Q_EMIT dataChanged(index(row, col), index(row, col));
    }

private:
    void Count()
    {
        rows_ = grid_.AllRowCount();
        cols_ = grid_.AllColCount();
    }

    TGrid& grid_;
    int rows_ = 0;
    int cols_ = 0;
};

// Hands painting and the life of an editor over to the view, which owns the driver and the state
// of the edit. Qt calls createEditor, then setEditorData, then setModelData if the edit is
// committed, and destroyEditor at the end.
class TGridDelegate : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TGridView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        view_->PaintCell(painter, option, index.column(), index.row());
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return view_->CreateEditor(parent, index.column(), index.row());
    }
    void setEditorData(QWidget* editor, const QModelIndex&) const override { view_->SetEditorData(editor); }
    // The Qt model is passed over: the text goes to the driver by way of the view, and a changed
    // cell comes back through GridCellChanged.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        view_->TakeEditorData(editor);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // The view hears of it while the widget still exists, so that it can forget the pointer
        // and cancel an edit nobody committed.
        view_->EditorClosed();
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    TGridView* view_;
};

// grid_ must be constructed before model_, as the item model counts the grid's rows and columns in
// its constructor.
TGridView::TGridView(QWidget* parent, const QString& name, const TImageList* images)
    : QTableView(parent),
      driver_(grid_),
      model_(new TGridItemModel(grid_, this)),
      delegate_(new TGridDelegate(this)),
      document_(new TImageDocument(images, this))
{
    setObjectName(name);
    document_->setDocumentMargin(1);
    // A cell keeps to its line, as a plain one does: a wrapped title in a
    // narrow column showed only its cut first line ("Quantit").
    QTextOption wrap = document_->defaultTextOption();
    wrap.setWrapMode(QTextOption::NoWrap);
    document_->setDefaultTextOption(wrap);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Without these the style's own minimum section size would widen narrow columns and heighten
    // low rows against what the grid says.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(1);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With tracking on, move events arrive with no button down, which mouseMoveEvent needs to
    // change the cursor over edges and anchors.
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setItemDelegate(delegate_);
    setModel(model_);
    // setModel creates the selection model, so it has to come before these connections. Both
    // signals are needed, because the current cell can move without a change of the selection.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionFromView(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { SelectionFromView(); });
    grid_.AddObserver(this);
    ApplyShape();
    LiveViews().push_back(this);
    WatchClosingWindows();
}

TGridView::~TGridView()
{
    // Out of the list first, so that a commit of all grids can no longer reach a view that is
    // being destroyed.
    auto& views = LiveViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    grid_.RemoveObserver(this);
    // The grid and its driver go before the view's base; an editor closed
    // after this must not reach them through the delegate.
    delete delegate_;
}

QString TGridView::ScreenText(const std::string& text) { return QString::fromStdString(KESL::Cp1251ToUtf8(text)); }

std::string TGridView::EngineText(const QString& text) { return KESL::Utf8ToCp1251(text.toStdString()); }

// The low byte is red: 0x0000FF gives QColor(255, 0, 0).
QColor TGridView::ScreenColour(TGridColour colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Qt's codes for letters and digits equal the window system's and pass unchanged; F5 becomes 112 +
// 4 = 116. 0 stands for a key the grid does not hear of, which keyPressEvent leaves to Qt.
std::uint16_t TGridView::KeyCode(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<std::uint16_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<std::uint16_t>(112 + key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Insert: return kKeyInsert;
    case Qt::Key_Delete: return kKeyDelete;
    default: return 0;
    }
}

// Runs a step that may call the host's event code, as an exception must not travel up through Qt's
// event handling. The result tells the caller whether the step ran to its end; after a failure,
// values the step should have set may still be the initial ones.
bool TGridView::Guarded(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        const QString text = ScreenText(e.what());
        // The message waits for the event loop, so no message box runs inside the mouse, key or
        // editor handler that failed. With the view as context it is dropped if the view goes
        // first.
        QTimer::singleShot(0, this, [this, text] {
            ShowMessage(this, QApplication::applicationDisplayName(), text, TMsgIcon::Error);
        });
        return false;
    }
}

// Asks the grid itself, not the Qt model. Event code can remove rows, so callers ask again after
// running it.
bool TGridView::InGrid(int col, int row) const
{
    return col >= 0 && row >= 0 && col < grid_.AllColCount() && row < grid_.AllRowCount();
}

// Splits a cell into node button, control and text; painting, clicks and width measuring share it,
// so that they agree on where things are. In a cell 100 wide and 20 high at 0, 0 the node button
// takes x 2 to 10, a check box beside a text x 14 to 26, and the text starts at 30. Parts the cell
// lacks stay null and contain no point.
TGridView::Parts TGridView::LayOut(int col, int row, const QRect& rect) const
{
    Parts parts;
    QRect inner = rect.adjusted(2, 0, -2, 0);
    const int middle = rect.top() + rect.height() / 2;
    if (col == 0 && grid_.IsNode(row)) {
        parts.node = QRect(inner.left(), middle - kNodeSize / 2, kNodeSize, kNodeSize);
        inner.setLeft(parts.node.right() + 4);
    }
    if (grid_.HasCheckBox(col, row) || grid_.HasRadio(col, row)) {
        int left = inner.left();
        // Without a text the control itself follows the cell's alignment; with one it stays at the
        // left and pushes the text along.
        const bool alone = grid_.Text(col, row).empty();
        if (alone && grid_.Alignment(col, row) == TCellAlign::Centre)
            left = inner.left() + (inner.width() - kControlSize) / 2;
        else if (alone && grid_.Alignment(col, row) == TCellAlign::Right)
            left = inner.right() - kControlSize + 1;
        parts.control = QRect(left, middle - kControlSize / 2, kControlSize, kControlSize);
        if (!alone) inner.setLeft(parts.control.right() + 4);
    }
    parts.text = inner;
    return parts;
}

// The one document serves painting, hit tests and measuring in turn, so font, contents and width
// are set anew before each layout here.
void TGridView::PrepareDocument(const std::string& html, const QFont& font, const QRect& text) const
{
    document_->setDefaultFont(font);
    document_->setHtml(ScreenText(html));
    // A negative width would mean no limit to Qt, and a very narrow cell can leave a text part of
    // negative width.
    document_->setTextWidth(std::max(text.width(), 1));
}

// Centres the document vertically, from the size it has now; PrepareDocument must have run for the
// same cell. A document higher than the cell starts above it and is clipped by the painter.
QPointF TGridView::DocumentOrigin(const QRect& text) const
{
    return QPointF(text.left(), text.top() + (text.height() - document_->size().height()) / 2);
}

QRect TGridView::CellRect(int col, int row) const
{
    // Gives the empty rectangle outside the grid; otherwise viewport coordinates, which move as
    // the view scrolls.
    if (!InGrid(col, row)) return {};
    return visualRect(model_->index(row, col));
}

QRect TGridView::ControlRect(int col, int row) const
{
    if (!InGrid(col, row)) return {};
    return LayOut(col, row, CellRect(col, row)).control;
}

QRect TGridView::NodeButtonRect(int col, int row) const
{
    if (!InGrid(col, row)) return {};
    return LayOut(col, row, CellRect(col, row)).node;
}

QRect TGridView::TextRect(int col, int row) const
{
    if (!InGrid(col, row)) return {};
    return LayOut(col, row, CellRect(col, row)).text;
}

namespace {

// The most of a cell's text that is measured or laid out: far more than a
// cell ever shows on one line, and little enough that a cell holding
// megabytes costs no more than any other.
constexpr std::size_t kShownChars = 4096;

// The part of an engine text (one byte a character) that can be seen.
std::string ShownPart(const std::string& text)
{
    // With one byte a character, cutting at a byte count cannot split a character; it has to
    // happen before ScreenText turns the text into Unicode.
    return text.size() <= kShownChars ? text : text.substr(0, kShownChars);
}

}  // namespace

// The width the text would like on one line, in pixels, without padding or controls; 0 for an
// empty cell. It goes through the colour event as painting does, since that event may make the
// font bold and so wider.
int TGridView::TextWidth(int col, int row)
{
    if (!InGrid(col, row)) return 0;
    const std::string text = grid_.Text(col, row);
    if (text.empty()) return 0;
    TGridDrawState state;
    state.fixed = grid_.IsFixed(col, row);
    TGridBrush brush;
    TGridFont cellFont;
    try {
        grid_.CellColours(col, row, state, brush, cellFont);
    } catch (const std::exception&) {
    }
    QFont textFont = font();
    textFont.setBold(cellFont.bold);
    textFont.setItalic(cellFont.italic);
    if (!grid_.IsHtml(col, row)) return QFontMetrics(textFont).horizontalAdvance(ScreenText(ShownPart(text)));
    document_->setDefaultFont(textFont);
    document_->setHtml(ScreenText(ShownPart(text)));
    // Unbounded, so that nothing wraps.
    document_->setTextWidth(-1);
    // Rounded up, so that a fraction of a pixel does not leave the last letter cut.
    return static_cast<int>(std::ceil(document_->idealWidth()));
}

// Lays the cell out again and asks the document what lies under the point; empty for plain cells
// and for points outside the text part.
QString TGridView::AnchorAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    const int col = index.column(), row = index.row();
    if (!index.isValid() || !InGrid(col, row) || !grid_.IsHtml(col, row)) return {};
    const QRect text = LayOut(col, row, visualRect(index)).text;
    if (!text.contains(point)) return {};
    PrepareDocument(grid_.Text(col, row), font(), text);
    // The point is taken into the document's own coordinates, the reverse of the translation used
    // in painting.
    return document_->documentLayout()->anchorAt(QPointF(point) - DocumentOrigin(text));
}

// An anchor's hint stands alone. Elsewhere the cell's hint shows, with the whole text above it
// when the column cuts it off. Driver calls take the displayed row, which a hidden row lacks, so
// that one gives no hint.
QString TGridView::ToolTipAt(const QPoint& point)
{
    const QModelIndex index = indexAt(point);
    const int col = index.column(), row = index.row();
    if (!index.isValid() || !InGrid(col, row)) return {};
    const int shown = grid_.DisplayRowIndex(row);
    const QString anchor = AnchorAt(point);
    if (!anchor.isEmpty() && shown >= 0) {
        std::string hint;
        Guarded([&] { hint = driver_.HoverAnchor(col, shown, EngineText(anchor)); });
        return ScreenText(hint);
    }
    if (shown < 0) return {};
    std::string hint;
    Guarded([&] { hint = driver_.HoverCell(col, shown); });
    const QString shownHint = ScreenText(hint);
    // A cut text is read whole in the hint, above the cell's own hint; as
    // much of it as a hint shows, so a cell of megabytes is never laid out.
    QString whole;
    if (IsCut(col, row)) {
        const std::string text = grid_.Text(col, row);
        whole = ScreenText(ShownPart(text));
        if (grid_.IsHtml(col, row)) {
            // IsCut has used the shared document for measuring, so its contents are set once more
            // before the plain text is taken.
            document_->setHtml(whole);
            whole = document_->toPlainText();
            // Pictures leave a mark of their own in the plain text.
            whole.remove(QChar::ObjectReplacementCharacter);
            whole = whole.trimmed();
        }
        if (text.size() > kShownChars) whole += QChar(0x2026);
    }
    // A hint equal to the text is shown once, not twice.
    if (whole.isEmpty() || whole == shownHint) return shownHint;
    return shownHint.isEmpty() ? whole : whole + QLatin1Char('\n') + shownHint;
}

// Paints from the bottom up: background, lines of fixed cells, node button, control, text, then
// the selection, the focus frame and the comment mark over them.
void TGridView::PaintCell(QPainter* painter, const QStyleOptionViewItem& option, int col, int row)
{
    if (!InGrid(col, row)) return;
    const QRect& rect = option.rect;
    TGridDrawState state;
    state.fixed = grid_.IsFixed(col, row);
    // Fixed cells are left out, so titles do not take on the highlight.
    state.selected = !state.fixed && (option.state & QStyle::State_Selected);
    state.focused = option.state & QStyle::State_HasFocus;
    TGridBrush brush;
    TGridFont cellFont;
    // The colour event may add or take away the cell's controls, so the
    // cell is looked at only after it.
    try {
        grid_.CellColours(col, row, state, brush, cellFont);
    } catch (const std::exception&) {
        // A message box out of painting would paint again; the cell keeps
        // the grid's colours.
    }
    // The colour event runs host code that may have removed the row or column, so the cell is
    // checked a second time before it is read.
    if (!InGrid(col, row)) return;

    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, ScreenColour(brush.colour));
    if (state.fixed) {
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->drawLine(rect.topRight(), rect.bottomRight());
    }

    const Parts parts = LayOut(col, row, rect);
    if (!parts.node.isNull()) {
        painter->setPen(palette().color(QPalette::Dark));
        painter->setBrush(palette().color(QPalette::Base));
        painter->drawRect(parts.node.adjusted(0, 0, -1, -1));
        const QPoint c = parts.node.center();
        painter->drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
        // The horizontal stroke is there in either state; the vertical one turns the minus of an
        // open node into the plus of a contracted one.
        if (!grid_.NodeExpanded(row)) painter->drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
    }
    if (!parts.control.isNull()) {
        QStyleOptionButton button;
        button.rect = parts.control;
        const bool on = grid_.HasCheckBox(col, row) ? grid_.CheckBoxState(col, row) : grid_.RadioState(col, row);
        button.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(grid_.HasCheckBox(col, row) ? QStyle::PE_IndicatorCheckBox
                                                           : QStyle::PE_IndicatorRadioButton,
                               &button, painter, this);
    }

    QFont textFont = font();
    textFont.setBold(cellFont.bold);
    textFont.setItalic(cellFont.italic);
    const QColor textColour = ScreenColour(cellFont.colour);
    const std::string text = grid_.Text(col, row);
    if (!text.empty()) {
        // Narrowed to the text part, so that a long text cannot run over the node button or the
        // control; the full cell is restored afterwards for the highlight and marks.
        painter->setClipRect(parts.text.intersected(rect));
        if (grid_.IsHtml(col, row)) {
            PrepareDocument(ShownPart(text), textFont, parts.text);
            painter->translate(DocumentOrigin(parts.text));
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette = palette();
            // Rich text takes its default colour from this palette, not from the painter's pen;
            // colours set in the markup still win.
            context.palette.setColor(QPalette::Text, textColour);
            document_->documentLayout()->draw(painter, context);
            painter->resetTransform();
        } else {
            int align = Qt::AlignVCenter | Qt::TextSingleLine;
            switch (grid_.Alignment(col, row)) {
            case TCellAlign::Left: align |= Qt::AlignLeft; break;
            case TCellAlign::Centre: align |= Qt::AlignHCenter; break;
            case TCellAlign::Right: align |= Qt::AlignRight; break;
            }
            painter->setFont(textFont);
            painter->setPen(textColour);
            painter->drawText(parts.text, align, ScreenText(ShownPart(text)));
        }
        painter->setClipRect(rect);
    }

    if (state.selected) {
        // Drawn over the finished cell and mostly transparent, so the text and the cell's own
        // colour stay visible through it.
        QColor highlight = palette().color(QPalette::Highlight);
        highlight.setAlpha(90);
        painter->fillRect(rect, highlight);
    }
    if (state.focused && !state.fixed) {
        painter->setPen(palette().color(QPalette::Highlight));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    if (grid_.HasComment(col, row)) {
        // A triangle in the top right corner: with the right edge at 99 and the top at 0 its
        // points are (94, 0), (100, 0) and (100, 6).
        QPainterPath mark;
        mark.moveTo(rect.right() + 1 - kCommentMark, rect.top());
        mark.lineTo(rect.right() + 1, rect.top());
        mark.lineTo(rect.right() + 1, rect.top() + kCommentMark);
        mark.closeSubpath();
        painter->fillPath(mark, ScreenColour(grid_.CommentColour(col, row)));
    }
    painter->restore();
}

// Opens the edit in the driver first and builds a widget to suit the type it answers. Returning
// null tells Qt that there is no editor; in that case no widget may be left behind in editor_.
QWidget* TGridView::CreateEditor(QWidget* parent, int col, int row)
{
    if (!InGrid(col, row) || grid_.IsRowHidden(row)) return nullptr;
    TEditorType type = edNone;
    // A failure in the host's code and a driver that did not start an edit end alike, with no
    // editor.
    if (!Guarded([&] { type = driver_.BeginEdit(col, grid_.DisplayRowIndex(row)); }) || !driver_.Editing())
        return nullptr;
    // Clears what an earlier drop-down left, so that an old choice cannot be taken for one made in
    // this edit.
    chosen_ = -1;
    editor_ = nullptr;
    switch (type) {
    case edComboList: {
        auto* combo = new QComboBox(parent);
        for (const std::string& item : grid_.ComboItems()) combo->addItem(ScreenText(item));
        // A cell text that is not in the list gives index -1 and leaves the box without a choice.
        combo->setCurrentIndex(combo->findText(ScreenText(driver_.EditText()), Qt::MatchExactly));
        // The box is filled here already; the mark keeps SetEditorData from touching it.
        combo->setProperty(kFilledProperty, true);
        // A choice ends the edit, as the drop-down's change event wants.
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            // Stored before the commit, because commitData leads straight to TakeEditorData, which
            // reads it.
            chosen_ = index;
            Q_EMIT delegate_->commitData(combo);
            Q_EMIT delegate_->closeEditor(combo);
        });
        // The list opens from the event loop, when Qt has placed and shown the box; with the box
        // as context, nothing happens if it has gone by then.
        QTimer::singleShot(0, combo, [combo] { combo->showPopup(); });
        editor_ = combo;
        return combo;
    }
    case edCustom:
        if (auto* link = dynamic_cast<TGridWidgetLink*>(grid_.EditLink())) {
            editor_ = link->CreateEditor(parent);
            return editor_;
        }
        // A link without a widget gives its value at once.
        Guarded([this] { driver_.EndEdit(); });
        return nullptr;
    default: {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        editor_ = edit;
        return edit;
    }
    }
}

void TGridView::SetEditorData(QWidget* editor)
{
    // Filled once: a change of the cell while it is edited must not take
    // what the user typed.
    if (editor->property(kFilledProperty).toBool()) return;
    editor->setProperty(kFilledProperty, true);
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // Selected as a whole, so that typing replaces the old text at once.
        edit->setText(ScreenText(driver_.EditText()));
        edit->selectAll();
    }
}

void TGridView::TakeEditorData(QWidget* editor)
{
    // Qt may commit more than once, by Enter and again by the loss of focus; after the first
    // commit the edit is over and there is nothing left to take.
    if (!driver_.Editing()) return;
    Guarded([&] {
        if (qobject_cast<QComboBox*>(editor)) {
            // The index is used up when read. At -1 the box was left without a choice, and the
            // edit ends with the text it began with.
            if (chosen_ >= 0)
                driver_.ChooseItem(std::exchange(chosen_, -1));
            else
                driver_.EndEdit(driver_.EditText());
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && driver_.EditorType() != edCustom) {
            driver_.EndEdit(EngineText(edit->text()));
        } else {
            // The editor of an edit link: no text is passed, as the link supplies the value. A
            // line edit made by a link also comes here, because the editor type is edCustom.
            driver_.EndEdit();
        }
    });
}

void TGridView::EditorClosed()
{
    editor_ = nullptr;
    // An edit still open here was not ended by a commit, as when the user pressed Escape, so it is
    // cancelled.
    if (driver_.Editing()) Guarded([this] { driver_.CancelEdit(); });
    // Changes held back during the edit are applied from the event loop, so the model is not reset
    // while Qt is still taking the editor down.
    if (deferred_) QTimer::singleShot(0, this, [this] { Defer(); });
}

// Ends an open edit as if Enter had been pressed; true if there was one, whatever became of its
// text.
bool TGridView::CommitEdit()
{
    if (state() != QAbstractItemView::EditingState || !editor_) return false;
    QWidget* editor = editor_.data();
    // The signals Enter raises: the cell takes the text, then the editor goes.
    Q_EMIT delegate_->commitData(editor);
    // The commit runs host code that may already have closed or replaced the editor, so it is
    // closed only if it is still the same one.
    if (editor_ == editor) Q_EMIT delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void CommitGridEdits(const QWidget* window)
{
    // Works on a copy, since committing runs event code that may create or destroy views; each one
    // is looked up in the live list before it is touched. A null window means all grids.
    const std::vector<TGridView*> views = LiveViews();
    for (TGridView* view : views) {
        if (std::find(LiveViews().begin(), LiveViews().end(), view) == LiveViews().end()) continue;
        // isAncestorOf is false for the widget itself, hence the separate test for a grid that is
        // its own window.
        if (!window || window == view || window->isAncestorOf(view)) view->CommitEdit();
    }
}

void TGridView::GridCellChanged(int col, int row) { model_->Changed(col, row); }

// The column width at which this cell's text just fits. For a plain cell the probe of 1000 leaves
// 996 for the text, so 4 pixels and the grid line are added: a text of 60 needs 65. A check box
// beside the text raises the 4 to 20. Merged and empty cells give 0 and so do not count in
// FitColumn.
int TGridView::NeededWidth(int col, int row)
{
    if (!InGrid(col, row) || grid_.SpanCols(col, row) != 1 || grid_.Text(col, row).empty()) return 0;
    // What the cell's node, controls and padding take beside the text.
    constexpr int kProbe = 1000;
    // and the grid line, which a cell's rectangle leaves out of its column.
    const int beside = kProbe - LayOut(col, row, QRect(0, 0, kProbe, grid_.DefaultRowHeight())).text.width() +
                       (showGrid() ? 1 : 0);
    return TextWidth(col, row) + beside;
}

// Hidden rows do not count, so opening a node later may show texts wider than the column.
void TGridView::FitColumn(int col)
{
    if (col < 0 || col >= grid_.AllColCount()) return;
    int width = 0;
    for (int row = 0; row < grid_.AllRowCount(); ++row) {
        if (!grid_.IsRowHidden(row)) width = std::max(width, NeededWidth(col, row));
    }
    // A column of empty cells keeps its width.
    if (width > 0) grid_.SetColWidth(col, width);
}

bool TGridView::IsCut(int col, int row)
{
    if (!InGrid(col, row) || grid_.IsRowHidden(row) || grid_.Text(col, row).empty()) return false;
    // Compares the width wanted with the width the text part has on screen now, so the answer
    // changes as the column is resized.
    return TextWidth(col, row) > TextRect(col, row).width();
}

// The text without its markup and at full length, unlike the hint, which stops at kShownChars.
QString TGridView::WholeText(int col, int row) const
{
    if (!InGrid(col, row)) return {};
    const std::string text = grid_.Text(col, row);
    if (!grid_.IsHtml(col, row)) return ScreenText(text);
    document_->setHtml(ScreenText(text));
    QString plain = document_->toPlainText();
    // Pictures leave a mark of their own in the plain text.
    plain.remove(QChar::ObjectReplacementCharacter);
    return plain.trimmed();
}

void TGridView::Defer()
{
    // Resetting the model would take the open editor away and lose what was typed. The pending
    // flags stay set, and EditorClosed comes back here.
    if (state() == QAbstractItemView::EditingState) {
        deferred_ = true;
        return;
    }
    deferred_ = false;
    // The flags are cleared before the work starts, so a change reported during it is marked anew
    // and not lost.
    const bool layout = std::exchange(pendingLayout_, false);
    const bool shape = std::exchange(pendingShape_, false);
    const bool selection = std::exchange(pendingSelection_, false);
    if (layout)
        ApplyLayout();
    else if (shape)
        ApplyShape();
    // A layout change has applied the selection already.
    if (selection && !layout) ApplySelection();
}

void TGridView::GridLayoutChanged()
{
    pendingLayout_ = true;
    Defer();
}

void TGridView::GridShapeChanged()
{
    pendingShape_ = true;
    Defer();
}

void TGridView::GridSelectionChanged()
{
    // The change came from this view's own selection; sending it back would disturb the selection
    // the user is making.
    if (syncing_) return;
    pendingSelection_ = true;
    Defer();
}

void TGridView::GridRepaint()
{
    // The kept picture is out of date now, so paintEvent goes back to painting the cells.
    snapshot_ = QPixmap();
    viewport()->update();
}

void TGridView::GridScrollInView(int col, int row)
{
    // While the Qt model lags behind, an index made from the grid's numbers could name another
    // cell or none.
    if (pendingLayout_ || !InGrid(col, row) || row >= model_->rowCount({}) || col >= model_->columnCount({})) return;
    scrollTo(model_->index(row, col));
}

void TGridView::GridPaintSuspended(bool suspended)
{
    suspended_ = suspended;
    // What shows while painting is suspended is what showed when it began.
    snapshot_ = suspended && !painting_ && isVisible() ? viewport()->grab() : QPixmap();
}

void TGridView::ApplyLayout()
{
    // Selection signals raised by the reset must not be written into the grid, whose selection is
    // put back below.
    syncing_ = true;
    model_->Reset();
    syncing_ = false;
    ApplyShape();
    ApplySelection();
}

void TGridView::ApplyShape()
{
    // The smaller of the two counts: a shape change can arrive while the Qt model still holds
    // other counts than the grid.
    const int rows = std::min(model_->rowCount({}), grid_.AllRowCount());
    const int cols = std::min(model_->columnCount({}), grid_.AllColCount());
    verticalHeader()->setDefaultSectionSize(grid_.DefaultRowHeight());
    for (int row = 0; row < rows; ++row) setRowHeight(row, grid_.DefaultRowHeight());
    for (int col = 0; col < cols; ++col) {
        setColumnWidth(col, grid_.ColWidth(col));
        // Hidden after its width is set, so that Qt remembers the width for when the column shows
        // again.
        setColumnHidden(col, grid_.IsColumnHidden(col));
    }
    for (int row = 0; row < rows; ++row) setRowHidden(row, grid_.IsRowHidden(row));
    // Spans may not overlap on screen; a merge over cells that an earlier
    // one covers is left out.
    clearSpans();
    std::vector<char> covered(static_cast<std::size_t>(rows) * cols, 0);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            // Trimmed at the last column: a span of 3 starting at column 4 of 6 becomes 2.
            const int spanCols = std::min(grid_.SpanCols(col, row), cols - col);
            const int spanRows = std::min(grid_.SpanRows(col, row), rows - row);
            if (spanCols == 1 && spanRows == 1) continue;
            // Merges are taken row by row from the left, and the first one wins: after a 2 by 2
            // merge at column 0, row 0, another one starting at column 1, row 1 finds its corner
            // covered and is skipped.
            bool free = true;
            for (int r = row; r < row + spanRows && free; ++r)
                for (int c = col; c < col + spanCols && free; ++c) free = !covered[r * cols + c];
            if (!free) continue;
            for (int r = row; r < row + spanRows; ++r)
                for (int c = col; c < col + spanCols; ++c) covered[r * cols + c] = 1;
            setSpan(row, col, spanRows, spanCols);
        }
    }
    viewport()->update();
}

void TGridView::ApplySelection()
{
    const int rows = std::min(model_->rowCount({}), grid_.AllRowCount());
    const int cols = std::min(model_->columnCount({}), grid_.AllColCount());
    if (rows == 0 || cols == 0) return;
    syncing_ = true;
    QItemSelection selection;
    const TGridRect rect = grid_.Selection();
    // A rectangle whose right end lies before its left selects nothing, and one reaching past the
    // known cells is left out rather than trimmed.
    if (rect.left <= rect.right && rect.top <= rect.bottom && rect.right < cols && rect.bottom < rows)
        selection.select(model_->index(rect.top, rect.left), model_->index(rect.bottom, rect.right));
    for (int row = 0; row < rows; ++row)
        if (grid_.RowSelected(row)) selection.select(model_->index(row, 0), model_->index(row, cols - 1));
    // Replaces the view's selection by the range and the rows chosen one by one, in a single step.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell without touching the selection just made.
    if (grid_.CurrentRow() < rows && grid_.CurrentCol() < cols)
        selectionModel()->setCurrentIndex(model_->index(grid_.CurrentRow(), grid_.CurrentCol()),
                                          QItemSelectionModel::NoUpdate);
    syncing_ = false;
}

void TGridView::SelectionFromView()
{
    if (syncing_) return;
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !InGrid(current.column(), current.row())) return;
    // With nothing selected, the grid's selection becomes the current cell alone.
    TGridRect rect{current.column(), current.row(), current.column(), current.row()};
    const QItemSelection selection = selectionModel()->selection();
    if (!selection.isEmpty()) {
        // Starts inside out, so the first range sets all four sides. Ranges over columns 1 to 1,
        // rows 2 to 4 and columns 3 to 4, rows 5 to 5 give columns 1 to 4, rows 2 to 5.
        rect = TGridRect{grid_.AllColCount(), grid_.AllRowCount(), -1, -1};
        for (const QItemSelectionRange& range : selection) {
            rect.left = std::min(rect.left, range.left());
            rect.top = std::min(rect.top, range.top());
            rect.right = std::max(rect.right, range.right());
            rect.bottom = std::max(rect.bottom, range.bottom());
        }
        rect.right = std::min(rect.right, grid_.AllColCount() - 1);
        rect.bottom = std::min(rect.bottom, grid_.AllRowCount() - 1);
    }
    // The grid reports both calls back to its observers; GridSelectionChanged ignores them while
    // this is set.
    syncing_ = true;
    grid_.SetCurrentCell(current.column(), current.row());
    grid_.SetSelection(rect);
    syncing_ = false;
}

// The column whose right edge lies within kResizeMargin of the point, or -1. Where two edges are
// near, the left one is taken.
int TGridView::ResizeEdgeAt(const QPoint& point) const
{
    // Columns are sized at their right edge in the fixed rows, where the
    // titles are.
    const int row = rowAt(point.y());
    if (row < 0 || row >= grid_.FixedRows() || row >= grid_.AllRowCount()) return -1;
    // A merged cell hides the edges inside it: there a click is the cell's,
    // its check box's for one.
    const QModelIndex at = indexAt(point);
    const QRect cell = at.isValid() ? visualRect(at) : QRect();
    for (int col = 0; col < model_->columnCount({}); ++col) {
        if (isColumnHidden(col)) continue;
        const int edge = columnViewportPosition(col) + columnWidth(col);
        if (std::abs(point.x() - edge) > kResizeMargin) continue;
        // In a title from x 0 to 199 merged over two columns, the edge at 100 is passed over,
        // while the outer edge at 200 can still be dragged.
        if (cell.isValid() && edge > cell.left() + kResizeMargin && edge < cell.right() - kResizeMargin) continue;
        return col;
    }
    return -1;
}

// Tries the parts of a cell in turn: column edge, node button, control, anchor, title, and last
// the cell itself. The first that fits takes the press, and Qt does not see it. Edges, anchors and
// titles only leave a note in resizeCol_, pressedAnchor_ or titleCol_, which the release settles.
void TGridView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (const int edge = ResizeEdgeAt(point); edge >= 0) {
        resizeCol_ = edge;
        return;
    }
    const QModelIndex index = indexAt(point);
    const int col = index.column(), row = index.row();
    if (!index.isValid() || !InGrid(col, row) || grid_.IsRowHidden(row)) {
        QTableView::mousePressEvent(event);
        return;
    }
    const int shown = grid_.DisplayRowIndex(row);
    const Parts parts = LayOut(col, row, visualRect(index));
    if (parts.node.contains(point)) {
        Guarded([&] { driver_.ToggleNode(shown); });
        return;
    }
    if (parts.control.contains(point)) {
        Guarded([&] {
            if (grid_.HasCheckBox(col, row))
                driver_.ClickCheckBox(col, shown);
            else
                driver_.ClickRadio(col, shown);
        });
        return;
    }
    if (const QString anchor = AnchorAt(point); !anchor.isEmpty()) {
        pressedAnchor_ = anchor;
        return;
    }
    // Only the first row acts as a title for sorting, even with several fixed rows, and only right
    // of the fixed columns.
    if (row == 0 && grid_.FixedRows() > 0 && col >= grid_.FixedCols()) {
        titleCol_ = col;
        return;
    }
    bool allowed = false;
    // The click event may refuse the cell or change the grid, so the cell is checked again before
    // Qt selects it. Fixed cells stop here.
    if (!Guarded([&] { allowed = driver_.ClickCell(col, shown); }) || !allowed || !InGrid(col, row)
        || grid_.IsFixed(col, row))
        return;
    QTableView::mousePressEvent(event);
}

// Finishes what the press began, in the same order; just one of the three notes can be open from a
// single press.
void TGridView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (resizeCol_ >= 0) {
        resizeCol_ = -1;
        return;
    }
    if (!pressedAnchor_.isEmpty()) {
        // A click is a press and a release on the same anchor.
        const QString anchor = std::exchange(pressedAnchor_, QString());
        const QModelIndex index = indexAt(point);
        if (index.isValid() && AnchorAt(point) == anchor && InGrid(index.column(), index.row())) {
            const int shown = grid_.DisplayRowIndex(index.row());
            bool follow = false;
            // The link is opened outside the guarded step, and only if the event code left the
            // grid to handle it.
            if (shown >= 0 && Guarded([&] { follow = driver_.ClickAnchor(index.column(), shown, EngineText(anchor)); })
                && follow)
                OpenLink(anchor);
        }
        return;
    }
    if (titleCol_ >= 0) {
        const int col = std::exchange(titleCol_, -1);
        const QModelIndex index = indexAt(point);
        // Released over another column or below the title, the click counts for nothing, which
        // lets the user back out of a sort.
        if (index.isValid() && index.row() == 0 && index.column() == col)
            Guarded([&] { driver_.ClickColumnTitle(col); });
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void TGridView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (resizeCol_ >= 0) {
        // The width follows the pointer from the column's left edge: with the column at 120 and
        // the pointer at 200 it is 80. It stops at 4, so the edge can still be gripped.
        grid_.SetColWidth(resizeCol_, std::max(point.x() - columnViewportPosition(resizeCol_), kResizeMargin + 1));
        return;
    }
    if (ResizeEdgeAt(point) >= 0)
        viewport()->setCursor(Qt::SplitHCursor);
    else if (!AnchorAt(point).isEmpty())
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
    // Moves without a button serve the cursor alone; passed on, they are of use to Qt only while
    // it drags out a selection.
    if (event->buttons() != Qt::NoButton) QTableView::mouseMoveEvent(event);
}

void TGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click on a control, a node button, an anchor or a fixed
    // cell is a click of its own; elsewhere a double click starts an edit.
    const QPoint point = event->position().toPoint();
    // On a title's edge it fits the column to its texts.
    if (event->button() == Qt::LeftButton) {
        if (const int edge = ResizeEdgeAt(point); edge >= 0) {
            // Ends a resize that an earlier press may have begun, or the next move would undo the
            // fitted width.
            resizeCol_ = -1;
            FitColumn(edge);
            return;
        }
    }
    const QModelIndex index = indexAt(point);
    if (index.isValid() && InGrid(index.column(), index.row())) {
        const Parts parts = LayOut(index.column(), index.row(), visualRect(index));
        if (parts.node.contains(point) || parts.control.contains(point) || !AnchorAt(point).isEmpty()
            || grid_.IsFixed(index.column(), index.row())) {
            mousePressEvent(event);
            return;
        }
    }
    QTableView::mouseDoubleClickEvent(event);
}

void TGridView::keyPressEvent(QKeyEvent* event)
{
    const std::uint16_t code = KeyCode(event->key());
    // While an editor is open the keys belong to it, and the grid's key event is not raised.
    if (code != 0 && state() != QAbstractItemView::EditingState) {
        TShiftState shift = 0;
        if (event->modifiers() & Qt::ShiftModifier) shift |= ssShift;
        if (event->modifiers() & Qt::AltModifier) shift |= ssAlt;
        if (event->modifiers() & Qt::ControlModifier) shift |= ssCtrl;
        bool used = false;
        // A key whose handling failed counts as used, so Qt does not also act on it behind the
        // error message.
        if (!Guarded([&] { used = driver_.PressKey(code, shift); }) || used) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// Qt sends move events only after the enter was accepted, so both ask the same question.
void TGridView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TGridView::dragMoveEvent(QDragMoveEvent* event)
{
    // The cast finds the grid's own kind of drag data; other drags, from another program for one,
    // give null, which the event code is told of.
    const auto* mime = dynamic_cast<const TGridDragMime*>(event->mimeData());
    bool accept = false;
    // If the step fails, accept stays false and the drag is refused.
    Guarded([&] { accept = driver_.DragOver(mime ? mime->Object() : nullptr); });
    if (accept)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TGridView::dropEvent(QDropEvent* event)
{
    const auto* mime = dynamic_cast<const TGridDragMime*>(event->mimeData());
    Guarded([&] { driver_.DragDrop(mime ? mime->Object() : nullptr); });
    event->acceptProposedAction();
}

void TGridView::paintEvent(QPaintEvent* event)
{
    // With no picture, as when the view was hidden at the time, the cells are painted although
    // painting is suspended.
    if (suspended_ && !snapshot_.isNull()) {
        QPainter painter(viewport());
        painter.drawPixmap(0, 0, snapshot_);
        return;
    }
    // Marks that painting is under way: event code called from a cell may suspend the grid, and
    // grabbing the viewport then would start a paint inside this one.
    painting_ = true;
    QTableView::paintEvent(event);
    painting_ = false;
}

