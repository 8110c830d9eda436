#include "app/platform/tool_tips.h"

#include "app/platform/grid/grid_view.h"
#include "app/platform/html_tree.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace {

// A document that answers nothing and counts what it was asked.
class AskingDocument : public QTextDocument {
public:
    int asked = 0;

protected:
    QVariant loadResource(int type, const QUrl&) override
    {
        ++asked;
        if (type != QTextDocument::ImageResource) return QByteArray();
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
};

// The viewport's item view, null for any other widget.
QAbstractItemView* ViewOfViewport(QWidget* widget)
{
    auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
    return view && view->viewport() == widget ? view : nullptr;
}

TToolTipText ItemTip(QAbstractItemView* view, const QPoint& pos)
{
    if (auto* grid = dynamic_cast<TGridView*>(view)) return {grid->ToolTipAt(pos), TTipFormat::Plain, {}};
    if (auto* tree = dynamic_cast<THtmlTreeView*>(view)) {
        const auto* node = dynamic_cast<const THtmlTreeNode*>(tree->itemAt(pos));
        if (!node) return {};
        const QRect rect = tree->visualItemRect(node);
        // A node's own hint is the program's; its cut text is a name.
        if (const QString own = node->toolTip(0); !own.isEmpty()) return {own, TTipFormat::Html, rect};
        return {tree->CutTextTip(node), TTipFormat::Plain, rect};
    }
    if (auto* header = qobject_cast<QHeaderView*>(view)) {
        const int section = header->logicalIndexAt(pos);
        if (section < 0 || !header->model()) return {};
        return {header->model()->headerData(section, header->orientation(), Qt::ToolTipRole).toString(),
                TTipFormat::Html,
                {}};
    }
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid()) return {};
    return {index.data(Qt::ToolTipRole).toString(), TTipFormat::Html, view->visualRect(index)};
}

class ToolTipGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        auto* help = static_cast<QHelpEvent*>(event);
        const TToolTipText tip = ToolTipOf(widget, help->pos());
        if (tip.text.isEmpty()) {
            // Without a tip of its own the widget passes the event on to its
            // parent, as Qt does; no widget shows a tip of its own.
            if (ViewOfViewport(widget)) QToolTip::hideText();
            event->ignore();
            return true;
        }
        ShowToolTip(help->globalPos(), tip.text, widget, tip.format, tip.rect);
        event->accept();
        return true;
    }
};

}  // namespace

QString SafeToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text)) return text;
    AskingDocument document;
    document.setHtml(text);
    // Drawn, so that every picture and background is asked for, sized or not.
    QImage canvas(1, 1, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    document.drawContents(&painter);
    painter.end();
    if (document.asked == 0) return text;
    return Qt::convertFromPlainText(document.toPlainText(), Qt::WhiteSpaceNormal);
}

QString GuardedToolTip(const QString& text, TTipFormat format)
{
    QString cut = text.size() > kToolTipChars ? text.left(kToolTipChars) : text;
    if (cut.size() < text.size()) {
        if (cut.back().isHighSurrogate()) cut.chop(1);
        cut += QChar(0x2026);
    }
    if (format == TTipFormat::Html) return SafeToolTip(cut);
    // The tip label reads text as HTML when it looks like HTML.
    return Qt::mightBeRichText(cut) ? Qt::convertFromPlainText(cut, Qt::WhiteSpaceNormal) : cut;
}

void ShowToolTip(const QPoint& globalPos, const QString& text, QWidget* widget, TTipFormat format, const QRect& rect)
{
    const QString shown = GuardedToolTip(text, format);
    if (shown.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(globalPos, shown, widget, rect, widget ? widget->toolTipDuration() : -1);
}

TToolTipText ToolTipOf(QWidget* widget, const QPoint& pos)
{
    if (!widget) return {};
    if (QAbstractItemView* view = ViewOfViewport(widget)) return ItemTip(view, pos);
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        const int index = tabs->tabAt(pos);
        if (const QString tab = index >= 0 ? tabs->tabToolTip(index) : QString(); !tab.isEmpty())
            return {tab, TTipFormat::Html, tabs->tabRect(index)};
    }
    if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->toolTipsVisible()) {
        if (QAction* action = menu->actionAt(pos); action && !action->isSeparator()) {
            // An action without a tip of its own answers its text, which the
            // menu shows already.
            QString text = action->text();
            text.remove(QLatin1Char('&'));
            if (action->toolTip() != text) return {action->toolTip(), TTipFormat::Html, menu->actionGeometry(action)};
            return {};
        }
    }
    return {widget->toolTip(), TTipFormat::Html, {}};
}

void GuardToolTips()
{
    static ToolTipGuard* guard = nullptr;
    if (guard || !qApp) return;
    guard = new ToolTipGuard(qApp);
    qApp->installEventFilter(guard);
}
