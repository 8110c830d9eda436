/*
 * Lays out one HTML document in a widget, paints it and reports clicks and hovering on its
 * anchors. Painting and hit testing share the document and the shift from Origin, so an anchor is
 * found where it is drawn. The mouse handlers keep the pressed and the hovered anchor between
 * events and call the two callbacks from them.
 */
#include "app/platform/html_label.h"

#include "app/platform/image_list.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

THtmlLabel::THtmlLabel(QWidget* parent, const TImageList* images)
    : QWidget(parent), doc_(new TImageDocument(images, this))
{
    // Without tracking, Qt sends moves only while a button is held, and hovering would raise no
    // hint.
    setMouseTracking(true);
    doc_->setDocumentMargin(2);
}

void THtmlLabel::SetHtml(const QString& html)
{
    html_ = html;
    doc_->setDefaultFont(font());
    doc_->setHtml(html);
    doc_->setTextWidth(width());
    updateGeometry();
    update();
}

QPointF THtmlLabel::Origin() const
{
    // Centred in height, as a caption bar shows its text.
    return QPointF(0, (height() - doc_->size().height()) / 2);
}

QString THtmlLabel::AnchorAt(const QPoint& point) const
{
    // Undoes the shift of paintEvent: with a height of 30 and a document 20 high, a point at y 12
    // is y 7 in the document.
    return doc_->documentLayout()->anchorAt(QPointF(point) - Origin());
}

QSize THtmlLabel::sizeHint() const
{
    return doc_->size().toSize();
}

QSize THtmlLabel::TextSize() const
{
    const qreal width = doc_->textWidth();
    // A width of -1 turns wrapping off for the measurement; the old width goes back afterwards,
    // since painting uses the same layout.
    doc_->setTextWidth(-1);
    const QSizeF size = doc_->size();
    doc_->setTextWidth(width);
    return QSize(qCeil(size.width()), qCeil(size.height()));
}

void THtmlLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.translate(Origin());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    doc_->documentLayout()->draw(&painter, context);
}

void THtmlLabel::resizeEvent(QResizeEvent*)
{
    doc_->setTextWidth(width());
}

void THtmlLabel::SetHovered(const QString& anchor)
{
    // Moves within one anchor end here, so a hint comes once per change.
    if (anchor == hovered_) return;
    hovered_ = anchor;
    setCursor(anchor.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (OnAnchorHint) OnAnchorHint(anchor);
}

void THtmlLabel::mouseMoveEvent(QMouseEvent* event)
{
    SetHovered(AnchorAt(event->position().toPoint()));
}

void THtmlLabel::mousePressEvent(QMouseEvent* event)
{
    // A press of another button empties the stored anchor, so no earlier press can complete a
    // click.
    pressed_ = event->button() == Qt::LeftButton ? AnchorAt(event->position().toPoint()) : QString();
}

void THtmlLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and a release on the same anchor.
    const QString anchor = AnchorAt(event->position().toPoint());
    const bool clicked = event->button() == Qt::LeftButton && !anchor.isEmpty() && anchor == pressed_;
    pressed_.clear();
    if (clicked && OnAnchorClick) OnAnchorClick(anchor);
}

void THtmlLabel::leaveEvent(QEvent*)
{
    SetHovered(QString());
}
