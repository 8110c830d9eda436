/*
 * Draws a combo box's items as HTML, in the list and in the closed box. Both paint paths take the
 * markup out of the style option, let the style draw everything else, then lay the markup on top
 * through DrawHtml. Each call builds its own document, so nothing is kept between paints.
 */
#include "app/platform/html_combo.h"

#include "app/platform/image_list.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <cmath>
#include <utility>

namespace {

constexpr int kTextPadding = 2;

// Lines are not wrapped: no text width is set, and the clip cuts what is too wide. The text is
// centred vertically, so a 14 high document in a 20 high rect starts 3 below its top.
void DrawHtml(QPainter* painter, const QString& html, const QRect& rect, const QFont& font, const QColor& colour)
{
    TImageDocument document(nullptr);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setHtml(html);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, colour);
    painter->save();
    // Set before the translate, since rect is in the painter's untranslated coordinates.
    painter->setClipRect(rect);
    painter->translate(rect.left() + kTextPadding, rect.top() + (rect.height() - document.size().height()) / 2);
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

class HtmlItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // Leaves the option's text empty, or the style would draw the raw markup under the HTML.
        const QString html = std::exchange(item.text, QString());
        QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        const bool selected = item.state.testFlag(QStyle::State_Selected);
        DrawHtml(painter, html, item.rect, item.font,
                 item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TImageDocument document(nullptr);
        document.setDefaultFont(option.font);
        document.setDocumentMargin(0);
        document.setHtml(index.data().toString());
        // Padding counts on both sides: an ideal width of 50.2 gives 51 + 4 = 55. An item is at
        // least one font line high.
        return {static_cast<int>(std::ceil(document.idealWidth())) + 2 * kTextPadding,
                std::max(static_cast<int>(std::ceil(document.size().height())), option.fontMetrics.height())};
    }
};

}  // namespace

THtmlComboBox::THtmlComboBox(QWidget* parent, const QString& name) : QComboBox(parent)
{
    setObjectName(name);
    setItemDelegate(new HtmlItemDelegate(this));
}

QString THtmlComboBox::PlainText(int index) const
{
    // An index out of range gives an empty string.
    TImageDocument document(nullptr);
    document.setHtml(itemText(index));
    return document.toPlainText();
}

void THtmlComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString html = std::exchange(option.currentText, QString());
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    // The edit field's rect keeps the text off the arrow.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    DrawHtml(&painter, html, field, font(), palette().color(QPalette::ButtonText));
}
