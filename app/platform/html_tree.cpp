/*
 * Shows a tree whose rows are drawn as HTML, with optional switches, anchors and drags. The view
 * has one document, which Document refills for whichever node is being painted, measured or hit
 * tested, so a reference it returns shows that node only until the next call. TextRect and
 * TextOrigin place the text for the delegate and for AnchorAt alike, which keeps clicks in line
 * with the drawing. The mouse and key handlers combine QTreeWidget's own handling with the
 * callbacks, and the order of the two differs from handler to handler.
 */
#include "app/platform/html_tree.h"

#include "app/platform/grid/grid_view.h"
#include "app/platform/image_list.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Free space on each side of the text: width sums count it twice, while TextOrigin applies the
// left one.
constexpr int kTextPadding = 2;
// The most of a node's text that is laid out: far more than a row shows, and
// little enough that a node named with megabytes costs no more than another.
constexpr int kShownChars = 4096;
// The square a switch is drawn in, before the text.
constexpr int kSwitchSize = 16;

// Adds an item before its children, which gives the depth-first order. An item of another class is
// left out, but its children are still visited.
void Collect(QTreeWidgetItem* item, std::vector<THtmlTreeNode*>& nodes)
{
    if (auto* node = dynamic_cast<THtmlTreeNode*>(item)) nodes.push_back(node);
    for (int i = 0; i < item->childCount(); ++i) Collect(item->child(i), nodes);
}
}  // namespace

THtmlTreeNode::THtmlTreeNode(const QString& html, std::int32_t category) : category_(category)
{
    setText(0, html);
}

// The category keeps its default of -1, outside the range that IsCategory accepts.
THtmlTreeNode::THtmlTreeNode(const QString& html, Ptr<Root> object) : object_(std::move(object))
{
    setText(0, html);
}

// Paints a node's text as HTML over the style's own item background.
class THtmlTreeDelegate : public QStyledItemDelegate {
public:
    explicit THtmlTreeDelegate(THtmlTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    // Works in layers: the style draws the row without text, then comes the switch, then the HTML,
    // clipped to what the switch leaves of the row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // Takes the text out of the option, or the style would draw the markup itself as plain
        // text beneath the HTML.
        const QString html = std::exchange(item.text, QString());
        QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

        const auto* node = dynamic_cast<const THtmlTreeNode*>(tree_->itemFromIndex(index));
        if (node && node->SwitchKind() != THtmlTreeNode::Switch::None) {
            QStyleOptionButton box;
            // The same square as SwitchRect computes, so that a click lands on what is drawn;
            // change both together.
            box.rect = QRect(item.rect.left(), item.rect.top() + (item.rect.height() - kSwitchSize) / 2, kSwitchSize,
                             kSwitchSize);
            box.state = QStyle::State_Enabled | (node->SwitchOn() ? QStyle::State_On : QStyle::State_Off);
            style->drawPrimitive(node->SwitchKind() == THtmlTreeNode::Switch::CheckBox
                                     ? QStyle::PE_IndicatorItemViewItemCheck
                                     : QStyle::PE_IndicatorRadioButton,
                                 &box, painter, item.widget);
        }
        item.rect = THtmlTreeView::TextRect(item.rect, node);
        TImageDocument& document = tree_->Document(html, item.font);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = item.palette;
        const bool selected = item.state.testFlag(QStyle::State_Selected);
        // The document draws with the Text colour, so a selected row needs the highlighted colour
        // put in its place.
        context.palette.setColor(QPalette::Text,
                                 item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QPointF origin = THtmlTreeView::TextOrigin(item.rect, document);
        painter->save();
        // Text longer or taller than the row is cut here instead of running into its neighbours.
        painter->setClipRect(item.rect);
        painter->translate(origin);
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const TImageDocument& document = tree_->Document(item.text, item.font);
        const auto* node = dynamic_cast<const THtmlTreeNode*>(tree_->itemFromIndex(index));
        const bool withSwitch = node && node->SwitchKind() != THtmlTreeNode::Switch::None;
        // For an ideal width of 50.3 this gives 51 plus 4 for padding, and 16 more with a switch:
        // 71.
        const int width = static_cast<int>(std::ceil(document.idealWidth())) + 2 * kTextPadding +
                          (withSwitch ? kSwitchSize : 0);
        const int height = static_cast<int>(std::ceil(document.size().height()));
        // The font's height keeps a row with empty text from collapsing, and the switch's size
        // keeps its square inside the row.
        return {width, std::max({height, item.fontMetrics.height(), withSwitch ? kSwitchSize : 0})};
    }

private:
    THtmlTreeView* tree_;
};

THtmlTreeView::THtmlTreeView(QWidget* parent, const QString& name, const TImageList* images)
    : QTreeWidget(parent), document_(new TImageDocument(images, this))
{
    setObjectName(name);
    setHeaderHidden(true);
    setColumnCount(1);
    // The view does not take ownership of a delegate; this one is deleted as a child of the tree.
    setItemDelegate(new THtmlTreeDelegate(this));
    // A drag starts from any node the pointer pulls; nothing drops here.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setMouseTracking(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
        // The cast gives null when no node is current, and the handler is called with that null
        // too.
        if (current != previous && OnChange) OnChange(this, dynamic_cast<THtmlTreeNode*>(current));
    });
}

THtmlTreeView::~THtmlTreeView() = default;

THtmlTreeNode* THtmlTreeView::AddNode(THtmlTreeNode* parent, THtmlTreeNode* node)
{
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

THtmlTreeNode* THtmlTreeView::AddFirstChild(THtmlTreeNode* parent, THtmlTreeNode* node)
{
    // Unlike in AddNode, the parent must not be null here.
    parent->insertChild(0, node);
    return node;
}

void THtmlTreeView::SetSwitch(THtmlTreeNode* node, bool on)
{
    if (!node || node->switch_ == THtmlTreeNode::Switch::None) return;
    // Only turning a radio button on touches the others; turning one off leaves its group with
    // none on. Top nodes have no parent item, so the invisible root stands in and they form one
    // group.
    if (node->switch_ == THtmlTreeNode::Switch::Radio && on) {
        QTreeWidgetItem* parent = node->parent() ? node->parent() : invisibleRootItem();
        for (int i = 0; i < parent->childCount(); ++i) {
            auto* other = dynamic_cast<THtmlTreeNode*>(parent->child(i));
            if (other && other != node && other->switch_ == THtmlTreeNode::Switch::Radio) other->on_ = false;
        }
    }
    node->on_ = on;
    // The state lives in the node and not in the item's data, so Qt does not notice the change and
    // the repaint must be asked for.
    viewport()->update();
}

void THtmlTreeView::ClickSwitch(THtmlTreeNode* node)
{
    if (!node) return;
    if (node->switch_ == THtmlTreeNode::Switch::CheckBox) {
        // The state changes before the callback, so the handler gets the new value. A radio button
        // that is already on does nothing and raises no event.
        SetSwitch(node, !node->on_);
        if (OnCheckBoxClick) OnCheckBoxClick(this, node, node->on_);
    } else if (node->switch_ == THtmlTreeNode::Switch::Radio && !node->on_) {
        SetSwitch(node, true);
        if (OnRadioClick) OnRadioClick(this, node);
    }
}

QRect THtmlTreeView::SwitchRect(const THtmlTreeNode* node) const
{
    if (!node || node->switch_ == THtmlTreeNode::Switch::None) return {};
    const QRect rect = visualItemRect(node);
    // In a row 20 high at y 40 the square starts at y 42, centred in height.
    return {rect.left(), rect.top() + (rect.height() - kSwitchSize) / 2, kSwitchSize, kSwitchSize};
}

std::vector<THtmlTreeNode*> THtmlTreeView::Nodes() const
{
    std::vector<THtmlTreeNode*> nodes;
    for (int i = 0; i < topLevelItemCount(); ++i) Collect(topLevelItem(i), nodes);
    return nodes;
}

QRect THtmlTreeView::TextRect(const QRect& rect, const THtmlTreeNode* node)
{
    if (!node || node->SwitchKind() == THtmlTreeNode::Switch::None) return rect;
    return rect.adjusted(kSwitchSize, 0, 0, 0);
}

void THtmlTreeView::CollapseAll(QTreeWidgetItem* node)
{
    node->setExpanded(false);
    for (int i = 0; i < node->childCount(); ++i) CollapseAll(node->child(i));
}

void THtmlTreeView::SelectNode(THtmlTreeNode* node)
{
    // For a null node the loop and the scrolling are skipped and only the current node is cleared.
    // Setting the current node raises OnChange if it differs from the one before.
    for (QTreeWidgetItem* up = node ? node->parent() : nullptr; up; up = up->parent()) up->setExpanded(true);
    if (node) scrollToItem(node);
    setCurrentItem(node);
}

std::uint32_t THtmlTreeView::BackgroundColor() const
{
    const QColor base = palette().color(QPalette::Base);
    // Red goes into the lowest byte: red 0x11, green 0x22 and blue 0x33 give 0x00332211.
    return static_cast<std::uint32_t>(base.red()) | static_cast<std::uint32_t>(base.green()) << 8 |
           static_cast<std::uint32_t>(base.blue()) << 16;
}

THtmlTreeNode* THtmlTreeView::Selected() const { return dynamic_cast<THtmlTreeNode*>(currentItem()); }

TImageDocument& THtmlTreeView::Document(const QString& html, const QFont& font) const
{
    document_->setDefaultFont(font);
    document_->setDocumentMargin(0);
    // The limit counts markup as well as visible text, so a node with many tags shows fewer than
    // 4096 characters.
    document_->setHtml(html.size() > kShownChars ? html.left(kShownChars) : html);
    return *document_;
}

QPointF THtmlTreeView::TextOrigin(const QRect& rect, const TImageDocument& document)
{
    // With a row 20 high at y 100 and a document 14 high, the text starts at y 103. A document
    // taller than the row starts above it and loses as much at the top as at the bottom.
    const double top = rect.top() + (rect.height() - document.size().height()) / 2;
    return {rect.left() + static_cast<double>(kTextPadding), top};
}

QString THtmlTreeView::AnchorAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) return {};
    const TImageDocument& document = Document(index.data().toString(), font());
    const auto* node = dynamic_cast<const THtmlTreeNode*>(itemFromIndex(index));
    const QPointF origin = TextOrigin(TextRect(visualRect(index), node), document);
    // The layout wants document coordinates, so the origin the text is drawn at is taken off the
    // point.
    return document.documentLayout()->anchorAt(QPointF(point) - origin);
}

QString THtmlTreeView::CutTextTip(const THtmlTreeNode* node) const
{
    if (!node) return {};
    const QRect rect = visualItemRect(node);
    // A node that is not laid out, such as one under a folded parent, has an empty rectangle and
    // gets no tip.
    if (rect.isEmpty()) return {};
    const QRect text = TextRect(rect, node);
    const TImageDocument& document = Document(node->Html(), font());
    const int needed = static_cast<int>(std::ceil(document.idealWidth())) + 2 * kTextPadding;
    // A row may reach past the viewport, so the nearer of the two edges counts. With the text's
    // left at 20, a need of 104 and a viewport 120 wide, the text would end at 124 and is cut.
    const int shownRight = std::min(text.left() + text.width(), viewport()->width());
    if (text.left() + needed <= shownRight) return {};
    // Pictures are no text.
    QString plain = document.toPlainText();
    plain.remove(QChar::ObjectReplacementCharacter);
    return plain.simplified();
}

QMimeData* THtmlTreeView::DragData()
{
    TGridDragObject* object = nullptr;
    if (OnStartDrag) OnStartDrag(this, object);
    // The handler fills the pointer through the reference; if it leaves null, the drag carries the
    // selected node's text, or nothing when no node is selected.
    if (object) return new TGridDragMime(object);
    auto* data = new QMimeData;
    if (const THtmlTreeNode* node = Selected()) {
        // A document of its own takes the whole text, without the limit of Document, and leaves
        // the shared one as it is.
        TImageDocument plain(nullptr);
        plain.setHtml(node->Html());
        data->setText(plain.toPlainText());
    }
    return data;
}

void THtmlTreeView::startDrag(Qt::DropActions /*supportedActions*/)
{
    // The drag manager deletes the drag when it is over.
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data that DragData hands over.
    drag->setMimeData(DragData());
    drag->exec(Qt::CopyAction);
}

void THtmlTreeView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Read before the base class handles the press, which can change the current node and so run
    // the OnChange handler.
    pressedAnchor_ = event->button() == Qt::LeftButton ? AnchorAt(at) : QString();
    QTreeWidget::mousePressEvent(event);
    // Looked up only after the base class has run, as an OnChange handler may have altered the
    // tree and left an earlier pointer stale.
    auto* node = dynamic_cast<THtmlTreeNode*>(itemAt(at));
    if (event->button() == Qt::LeftButton && node && SwitchRect(node).contains(at)) ClickSwitch(node);
}

void THtmlTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // Emptied at once, so one press serves for one release at most, whatever the handlers below
    // do.
    const QString anchor = std::exchange(pressedAnchor_, QString());
    QTreeWidget::mouseReleaseEvent(event);
    // The anchor under the release must equal the pressed one; pulling away from an anchor before
    // letting go cancels the click.
    if (event->button() == Qt::LeftButton && !anchor.isEmpty() && anchor == AnchorAt(event->position().toPoint()) &&
        OnAnchorClick)
        OnAnchorClick(this, anchor);
}

void THtmlTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    // Comes after the base class, so the handler sees the node as the double click has left it,
    // folded or unfolded.
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick(this);
}

void THtmlTreeView::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown) {
        // The handler gets a copy of the code: 0 stops the key here, while any other new value
        // changes nothing in the event passed on.
        int code = event->key();
        OnKeyDown(this, code, event->modifiers());
        if (code == 0) return;
    }
    // Stays null for keys without text, such as the arrows; these skip OnKeyPress and go straight
    // to the tree's own handling.
    QChar key;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        key = QChar(13);
    else if (!event->text().isEmpty())
        key = event->text().at(0);
    if (!key.isNull() && OnKeyPress) {
        OnKeyPress(this, key);
        if (key.isNull()) return;
    }
    QTreeWidget::keyPressEvent(event);
}
