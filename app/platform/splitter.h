#pragma once
// A splitter bar between two controls of a column (or of a row): dragging it
// sizes the control it was given, on either side of the bar, after asking
// the can-resize handler, which may alter the new size or refuse it. The
// control grows as the bar moves away from it.
#include <QPointer>
#include <QWidget>
#include <functional>

class TSplitter : public QWidget {
public:
    static constexpr int kThickness = 3;

    // control is the one the bar sizes; it may be set later. Vertical: the
    // controls stand one above the other and the bar sizes a height.
    TSplitter(QWidget* parent, const QString& name, QWidget* control = nullptr,
              Qt::Orientation orientation = Qt::Vertical);

    // The control the bar sizes now: the stand-in while the control is
    // hidden, as the bar then lies against the stand-in.
    QWidget* Control() const;
    void SetControl(QWidget* control) { control_ = control; }
    void SetStandIn(QWidget* standIn) { standIn_ = standIn; }

    Qt::Orientation Orientation() const { return orientation_; }
    // Offers the size to the handler and gives the control what it allows;
    // true when the control took a size.
    bool SizeControl(int size);
    // True when the control lies after the bar (below it, or right of it).
    bool ControlAfter() const;

    std::function<void(TSplitter* sender, int& newSize, bool& accept)> OnCanResize;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> control_;
    QPointer<QWidget> standIn_;
    Qt::Orientation orientation_;
    int pressAt_ = 0;
    int startSize_ = 0;
    bool dragging_ = false;
    bool after_ = false;
};
