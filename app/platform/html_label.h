#pragma once
// A line of HTML whose anchors raise click and hint events and whose
// "idx:N" images come from the image list.
#include <QWidget>
#include <functional>

class TImageDocument;
class TImageList;

class THtmlLabel : public QWidget {
public:
    THtmlLabel(QWidget* parent, const TImageList* images);

    QString Html() const { return html_; }
    void SetHtml(const QString& html);
    // The anchor (its href) under a point of the label, empty when none.
    QString AnchorAt(const QPoint& point) const;

    std::function<void(const QString& anchor)> OnAnchorClick;
    // The pointer moved onto another anchor; empty when it left them.
    std::function<void(const QString& anchor)> OnAnchorHint;

    // The size of the text laid out without wrapping, as a label that sizes
    // itself to its text measures it.
    QSize TextSize() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPointF Origin() const;
    void SetHovered(const QString& anchor);

    TImageDocument* doc_;
    QString html_;
    QString pressed_;
    QString hovered_;
};
