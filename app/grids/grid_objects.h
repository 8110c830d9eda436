#pragma once
// What the grid managers keep in a cell's object slot and what a drag from
// the task-database tree carries onto a grid. Both are told from anything
// else in the same places by dynamic_cast.
#include "app/platform/grid/grid_types.h"
#include "core/root.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <utility>

// The row object in column 0 of a data row; subclasses hold the engine
// object the row shows.
class GrdObject : public TGridObject {
public:
    // Bit 1 << c while the cell of column c holds a value that failed its
    // check; 0 for a correct row.
    std::uint32_t incorrect = 0;

    // Columns outside 0..31 have no bit and are left alone.
    void SetIncorrect(int column, bool failed)
    {
        if (column < 0 || column > 31) return;
        const std::uint32_t bit = std::uint32_t{1} << column;
        incorrect = failed ? (incorrect | bit) : (incorrect & ~bit);
    }

    // Bit 1 << c while the cell of column c holds a value that passed its
    // check but that the task cannot use as it stands (an item no vehicle
    // takes, an axle limit below the empty load): alarmed, yet the row is
    // correct and a calculation may run.
    std::uint32_t warned = 0;
    void SetWarned(int column, bool on)
    {
        if (column < 0 || column > 31) return;
        const std::uint32_t bit = std::uint32_t{1} << column;
        warned = on ? (warned | bit) : (warned & ~bit);
    }
    bool Alarmed() const { return incorrect != 0 || warned != 0; }

    // The engine object the row shows, null for none; and another in its
    // place, refused (false) when it is not of the row's kind.
    virtual Ptr<Root> EngineObject() const { return Ptr<Root>(); }
    virtual bool SetEngineObject(const Ptr<Root>& /*object*/) { return false; }
};

// The drag of a tree entry: it holds the entry's engine object until it is
// destroyed. The tree shows the drag cursor over every target, also over one
// that refuses the drop: it gives its QDrag the cursor of GetDragCursor for
// Qt::IgnoreAction too, as both answers are the same.
class TDragForGridObject : public TGridDragObject {
public:
    explicit TDragForGridObject(QObject* control) : control_(control) {}
    TDragForGridObject(QObject* control, Ptr<Root> dragged) : object(std::move(dragged)), control_(control) {}
    TDragForGridObject(const TDragForGridObject&) = delete;
    TDragForGridObject& operator=(const TDragForGridObject&) = delete;

    // The control the drag started from (the tree); null once it is gone.
    QObject* Control() const { return control_; }
    Qt::CursorShape GetDragCursor(bool /*accepted*/, int /*x*/, int /*y*/) const { return Qt::DragMoveCursor; }

    Ptr<Root> object;

private:
    QPointer<QObject> control_;
};
