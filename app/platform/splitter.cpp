/*
 * Turns mouse drags on a thin bar into a fixed width or height for the control beside it. A press
 * notes the pointer's position, the control's size and the side it lies on; each move works out a
 * size from those start values and passes it to SizeControl, so a size the handler altered or
 * refused does not shift later ones. Release only ends the drag.
 */
#include "app/platform/splitter.h"

#include "app/platform/caption_panel.h"

#include <QMouseEvent>
#include <algorithm>

TSplitter::TSplitter(QWidget* parent, const QString& name, QWidget* control, Qt::Orientation orientation)
    : QWidget(parent), control_(control), orientation_(orientation)
{
    setObjectName(name);
    if (orientation_ == Qt::Vertical) {
        setFixedHeight(kThickness);
        setCursor(Qt::SplitVCursor);
    } else {
        setFixedWidth(kThickness);
        setCursor(Qt::SplitHCursor);
    }
}

QWidget* TSplitter::Control() const
{
    // isHidden tells of a control hidden itself, not of one whose parent is hidden.
    if (control_ && control_->isHidden() && standIn_) return standIn_;
    return control_;
}

bool TSplitter::SizeControl(int size)
{
    QWidget* control = Control();
    if (!control) return false;
    int newSize = std::max(size, 0);
    bool accept = true;
    if (OnCanResize) OnCanResize(this, newSize, accept);
    if (!accept) return false;
    // Clamped again, since the handler may have written a negative size.
    newSize = std::max(newSize, 0);
    if (orientation_ == Qt::Vertical) {
        // A caption panel keeps the height it is given as its expanded one.
        if (auto* panel = dynamic_cast<TCaptionPanel*>(control)) return panel->SetHeight(newSize);
        control->setFixedHeight(newSize);
    } else {
        control->setFixedWidth(newSize);
    }
    return true;
}

bool TSplitter::ControlAfter() const
{
    const QWidget* control = Control();
    if (!control) return false;
    const QWidget* top = window();
    // Both corners are mapped to the window, so they compare even when the bar and the control
    // have different parents.
    const QPoint bar = mapTo(top, QPoint(0, 0));
    const QPoint at = control->mapTo(top, QPoint(0, 0));
    return orientation_ == Qt::Vertical ? at.y() >= bar.y() + height() : at.x() >= bar.x() + width();
}

void TSplitter::mousePressEvent(QMouseEvent* event)
{
    QWidget* control = Control();
    if (event->button() != Qt::LeftButton || !control) return;
    // Global coordinates, because the bar itself moves during the drag and local ones would shift
    // with it.
    const QPoint at = event->globalPosition().toPoint();
    dragging_ = true;
    pressAt_ = orientation_ == Qt::Vertical ? at.y() : at.x();
    startSize_ = orientation_ == Qt::Vertical ? control->height() : control->width();
    after_ = ControlAfter();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) return;
    const QPoint at = event->globalPosition().toPoint();
    const int moved = (orientation_ == Qt::Vertical ? at.y() : at.x()) - pressAt_;
    // From a start size of 100, a move of 20 down or right gives 80 to a control after the bar and
    // 120 to one before it.
    SizeControl(after_ ? startSize_ - moved : startSize_ + moved);
}

void TSplitter::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }
