#pragma once
// What a grid tells the outside: the user's events go to one sink (the main
// window's routing, or a test's recorder); changes that need painting go to
// the grid's observers (the view's adapter).
#include <cstdint>
#include <string>

#include "app/platform/grid/grid_types.h"

class TGrid;

// The events of a task grid. Rows are displayed rows, as the user sees them
// (node events also give the real row); columns are always real columns.
// Values passed by reference start as the grid's own answer; a sink that
// leaves them keeps it. Every default does nothing.
class TGridEvents {
public:
    virtual ~TGridEvents() = default;

    // An editor is about to open; edNone opens none.
    virtual void GetEditorType(TGrid& /*sender*/, int /*col*/, int /*row*/, TEditorType& /*type*/) {}
    // The edit ended; the cell already holds its new text.
    virtual void EditingDone(TGrid& /*sender*/, int /*col*/, int /*row*/) {}
    virtual void CanSort(TGrid& /*sender*/, int /*col*/, bool& /*allow*/) {}
    // After the rows were sorted by a column title click.
    virtual void ClickSort(TGrid& /*sender*/, int /*col*/) {}
    // Left true, a web link is opened by the grid itself.
    virtual void AnchorClick(TGrid& /*sender*/, int /*row*/, int /*col*/, const std::string& /*anchor*/,
                             bool& /*autoHandle*/)
    {
    }
    // The anchor's text comes in and its hint goes out; empty shows none.
    virtual void AnchorHint(TGrid& /*sender*/, int /*row*/, int /*col*/, std::string& /*anchor*/) {}
    // Before the hint of a cell away from any anchor shows: the grid's own
    // hint (the cell's comment, else empty) comes in, what shows goes out;
    // empty shows none.
    virtual void GridHint(TGrid& /*sender*/, int /*row*/, int /*col*/, std::string& /*hint*/) {}
    virtual void CanDeleteRow(TGrid& /*sender*/, int /*row*/, bool& /*allow*/) {}
    virtual void CanInsertRow(TGrid& /*sender*/, int /*row*/, bool& /*allow*/) {}
    // A key set to 0 is consumed.
    virtual void KeyDown(TGrid& /*sender*/, std::uint16_t& /*key*/, TShiftState /*shift*/) {}
    // After the box was switched; state is the new one.
    virtual void CheckBoxClick(TGrid& /*sender*/, int /*col*/, int /*row*/, bool /*state*/) {}
    virtual void RadioClick(TGrid& /*sender*/, int /*col*/, int /*row*/, int /*index*/) {}
    virtual void BeforeExpandNode(TGrid& /*sender*/, int /*row*/, int /*realRow*/, bool& /*allow*/) {}
    virtual void ExpandNode(TGrid& /*sender*/, int /*row*/, int /*realRow*/) {}
    virtual void BeforeContractNode(TGrid& /*sender*/, int /*row*/, int /*realRow*/, bool& /*allow*/) {}
    virtual void ContractNode(TGrid& /*sender*/, int /*row*/, int /*realRow*/) {}
    virtual void CanClickCell(TGrid& /*sender*/, int /*row*/, int /*col*/, bool& /*allow*/) {}
    // Asked each time a cell is painted.
    virtual void GetCellColor(TGrid& /*sender*/, int /*col*/, int /*row*/, TGridDrawState /*state*/,
                              TGridBrush& /*brush*/, TGridFont& /*font*/)
    {
    }
    // The source is null for a drag that carries no grid drag object.
    virtual void DragOver(TGrid& /*sender*/, TGridDragObject* /*source*/, bool& /*accept*/) {}
    virtual void DragDrop(TGrid& /*sender*/, TGridDragObject* /*source*/) {}
};

// The host's own editor of edCustom cells (the colour selector of the items
// grid). The view shows its widget when it has one (TGridWidgetLink).
class TGridEditLink {
public:
    virtual ~TGridEditLink() = default;
    // The edit ends: the cell takes what the link leaves in value, which
    // comes in as the cell's text.
    virtual void GetEditorValue(TGrid& grid, std::string& value) = 0;
};

// What a view needs to follow the grid. Rows are real rows. While painting is
// suspended nothing arrives; on resuming, the layout, shape and selection
// changes made meanwhile arrive once.
class TGridObserver {
public:
    virtual ~TGridObserver() = default;
    // One cell must be painted again.
    virtual void GridCellChanged(int /*col*/, int /*row*/) {}
    // Rows or columns were added, removed or reordered.
    virtual void GridLayoutChanged() {}
    // Widths, hidden columns or rows, spans or nodes changed.
    virtual void GridShapeChanged() {}
    // Everything must be painted again.
    virtual void GridRepaint() {}
    virtual void GridSelectionChanged() {}
    virtual void GridScrollInView(int /*col*/, int /*row*/) {}
    virtual void GridPaintSuspended(bool /*suspended*/) {}
};
