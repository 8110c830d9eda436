/*
 * Keeps a job's items in an editable grid, one row each, with the item held by an ItmObject in
 * column 0 and its values shown as cell texts. LoadFromTask and ImportRows build the rows,
 * LoadCell and StoreCell carry single values between cell and item, and StoreToTask refills the
 * job's list from the rows in their order. CheckCell records unreadable values in the row object,
 * CheckFit adds warnings measured against the vehicles, and the row headers and the caption show
 * the alarms. The last row is where a new item is typed and is not stored. Bulk rewrites run
 * inside BulkUpdate, which opens groups and hidden columns meanwhile.
 */
#include "app/grids/gmng_items.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include "app/grids/grid_texts.h"
#include "app/platform/action.h"
#include "core/format.h"
#include "core/numtext.h"
#include "model/item_elem.h"
#include "model/item_fit.h"
#include "model/item_impl.h"

namespace {

using KESL::Q6D::IItem3d;
using KESL::Q6D::Item3dElem;
using KESL::Q6D::Item3dImpl;

// Also serves as the mask for the 24 colour bits in NewRowItem.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Stored values, as no algorithm switches them off.
const KESL::Q6D::PackAlgPtr kStored;

// "#RRGGBB" as "%c%06X" reads it: one character, then up to six hex digits;
// white when there is none.
std::uint32_t ParseColour(const std::string& text)
{
    // Needed before the substr below, which throws when its start lies past the end of the text. A
    // text of one character passes, yields no digits and gives white.
    if (text.empty()) return kWhite;
    std::size_t digits = 0;
    // The first character is skipped whatever it is: "#0000BF" reads as 0x0000BF, but "FF0000"
    // without its sign reads as 0x0F0000.
    const std::uint32_t value = KESL::LeadingHex(text.substr(1, 6).c_str(), &digits);
    return digits > 0 ? value : kWhite;
}

// The grid paints 0x00BBGGRR.
TGridColour SwapRedBlue(std::uint32_t colour)
{
    // 0x123456 becomes 0x563412. Applied twice it gives the 24-bit colour back, so the same
    // function converts in both directions.
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

ItmGridColDescr* Descr(int col) { return ItmColumnDescriptors::Find(static_cast<ItmGridColumns>(col)); }

// The items actions by their code in GetAction.
constexpr const char* kActionNames[] = {"actAdvItem", "actNewItem", "actDelItem",
                                        "actClearItems", "actDefItems", "actCloneItem"};

bool Named(const TAction* action, const char* actionName)
{
    return action && action->Name() == QLatin1String(actionName);
}

}  // namespace

// Brackets a rewrite of the rows: painting suspended, nodes expanded and the
// advanced columns shown, all put back on every way out.
class GridMngItems::BulkUpdate {
public:
    explicit BulkUpdate(GridMngItems& mng) : mng_(mng)
    {
        // Painting stops first, so that opening the groups and the columns is not seen. Whether
        // the advanced columns were hidden is noted before they are shown, because only then may
        // the destructor hide them again.
        state_.suspended = mng_.Host().BeginGridsUpdate(mng_.GetGridMask());
        state_.nodes = mng_.SaveNodeStates();
        state_.advancedHidden = mng_.grid.IsColumnHidden(kFirstAdvanced);
        if (state_.advancedHidden) mng_.grid.UnhideColumns(kFirstAdvanced, mng_.grid.AllColCount() - 1);
    }
    ~BulkUpdate()
    {
        // Undone in reverse order, with painting resumed last, when columns and groups are back as
        // they were.
        if (state_.advancedHidden) mng_.grid.HideColumns(kFirstAdvanced, mng_.grid.AllColCount() - 1);
        mng_.RestoreNodeStates(state_.nodes);
        mng_.Host().EndGridsUpdate(state_.suspended, true);
    }
    BulkUpdate(const BulkUpdate&) = delete;
    BulkUpdate& operator=(const BulkUpdate&) = delete;

private:
    GridMngItems& mng_;
    GridState state_;
};

// Sets up the columns, the header and the new-item row, then reads the job as its last step, since
// LoadFromTask inserts its rows above a new-item row that must already have its cells. Virtual
// calls made from here run this class's versions, not those of a class derived from it.
GridMngItems::GridMngItems(IGridHost& host, Ptr<KESL::Q6D::Objective> job_, TGrid& grid_, IGridPanel* panel)
    : GridMng(host, std::move(job_), grid_, panel, "Items")
{
    ItmColumnDescriptors::Build();
    // The component's settings, so the grid is right whoever made it.
    grid.SetDefaultColWidth(100);
    grid.SetDefaultRowHeight(21);
    grid.SetDefaultEditor(edPositiveNumeric);
    grid.SetFloatFormat("%.3f");

    grid.SetColCount(kColumns);
    grid.SetFixedCols(3);
    // Two header rows and the new-item row: the table without items has 3 rows.
    grid.SetRowCount(3);
    grid.SetFixedRows(2);
    GridTextLanguage().ApplyTable(*this).CollectTable(*this);
    grid.SetColWidth(0, 20);
    grid.SetColWidth(1, 60);
    grid.SetColWidth(2, 50);
    for (int row = 0; row < grid.FixedRows(); ++row) grid.MergeCells(0, row, 3, 1);
    InitRowCells(grid.AllRowCount() - 1);
    grid.HideColumns(kFirstAdvanced, kColumns - 1);
    // Insert and Ctrl+Delete ask the row operations, which do the work.
    grid.SetAllowInsertRow(true);
    grid.SetAllowDeleteRow(true);
    // The same span as the groupWidth that GetDataRange reports; change both together.
    BuildGroupHeader(6);
    LoadFromTask();
}

std::string GridMngItems::GetTitle() const { return GetHintText(4); }

ObjGridColDescr* GridMngItems::GetColDescr(std::uint8_t key)
{
    return key < kColumns ? Descr(key) : nullptr;
}

std::string GridMngItems::GetColName(std::uint8_t key)
{
    const ObjGridColDescr* descr = GetColDescr(key);
    return descr ? descr->name : std::string();
}

bool GridMngItems::GetDataRange(int& firstRow, int& endRow, int& firstCol, int& endCol, int& groupWidth)
{
    firstRow = grid.FixedRows();
    // Both ends are exclusive. With 2 header rows and 3 items there are 6 rows, so the data is
    // rows 2 to 4 and endRow is 5, the new-item row.
    endRow = grid.AllRowCount() - 1;
    firstCol = icName;
    endCol = kColumns;
    groupWidth = 6;
    return true;
}

// Is also true for the new-item row, so callers that need an item test for the last row
// themselves, as DoAction does before cloning.
bool GridMngItems::IsDataRow(int realRow) { return !grid.IsNode(realRow); }

void GridMngItems::InitRowCells(int row)
{
    for (int col : {icHFixed, icLFixed}) {
        // A row that already has its boxes keeps their state, so the method may be called again on
        // the same row.
        if (grid.HasCheckBox(col, row)) continue;
        grid.AddCheckBox(col, row, false);
        grid.SetAlignment(col, row, TCellAlign::Centre);
        grid.SetObjectNumber(col, row, 0);
    }
}

int GridMngItems::InsertRow(int row, bool refreshHeader)
{
    grid.InsertRows(row, 1);
    // The object goes in before LoadRow, which takes the values from it and does nothing on a row
    // without one.
    grid.SetObject(0, row, new ItmObject(NewRowItem(row)));
    InitRowCells(row);
    LoadRow(row, refreshHeader);
    return row;
}

void GridMngItems::BuildGroupHeader(int span)
{
    GridMng::BuildGroupHeader(span);
    if (grid.FixedRows() < 2) return;
    // One box covers both fixing columns and another the three press columns. They are the
    // algorithm's feature switches, checked until LoadFeatures sets them.
    grid.MergeCells(icHFixed, 1, 2, 1);
    grid.AddCheckBox(icHFixed, 1, true);
    grid.MergeCells(icLPress, 1, 3, 1);
    grid.AddCheckBox(icLPress, 1, true);
}

// Gives null for a row without an object and for an object of another kind; callers take that as a
// row that is no item.
ItmObject* GridMngItems::RowObject(int row) const { return dynamic_cast<ItmObject*>(grid.Object(0, row)); }

bool GridMngItems::CheckState(int col, int row) const
{
    // While a cell has no box, its object number holds the state: 1 is checked. OnGetCellColor
    // saves it there when it takes the box away.
    return grid.HasCheckBox(col, row) ? grid.CheckBoxState(col, row) : grid.ObjectNumber(col, row) == 1;
}

void GridMngItems::SetCheckState(int col, int row, bool checked)
{
    grid.SetCheckBoxState(col, row, checked);
    grid.SetObjectNumber(col, row, checked ? 1 : 0);
}

void GridMngItems::ShowColour(int row, std::uint32_t colour)
{
    // The text keeps red first and the paint has blue first: 0x0000BF shows as "#0000BF" and is
    // painted with 0xBF0000.
    grid.SetText(icColor, row, KESL::FormatC(16, "#%06X", static_cast<unsigned>(colour)));
    grid.SetCellColour(icColor, row, SwapRedBlue(colour));
}

std::set<std::uint32_t> GridMngItems::UsedColours(int exceptRow) const
{
    std::set<std::uint32_t> used;
    for (int row = grid.FixedRows(); row < grid.AllRowCount() - 1; ++row) {
        const ItmObject* object = RowObject(row);
        // Taken from the cells, so colours edited since the last store count too. A cell without a
        // readable colour counts as white.
        if (row != exceptRow && object && object->item) used.insert(ParseColour(grid.Text(icColor, row)));
    }
    return used;
}

Ptr<IItem3d> GridMngItems::NewRowItem(int row)
{
    // Without a job the result is null, and the row then gets an object without an item, which
    // loading and storing skip.
    Ptr<IItem3d> item = job ? job->NewItem() : Ptr<IItem3d>();
    if (!item) return item;
    // The job knows the items of its last store only; the table's rows are
    // what the user sees.
    const std::set<std::uint32_t> used = UsedColours(row);
    // Masked to 24 bits because the set holds values read from "#RRGGBB" texts; higher bits would
    // hide a match.
    if (used.count(item->GetColor() & kWhite) != 0) item->SetColor(KESL::Q6D::UnusedItemColor(used));
    return item;
}

void GridMngItems::ShowInFormat(int col, int row)
{
    ItmGridColDescr* descr = Descr(col);
    if (!descr) return;
    if (IsPressColumn(col))
        descr->ShowFacesInFormat(grid, row, col);
    else
        descr->ShowInFormat(grid, row, col);
}

std::string GridMngItems::LoadedFloatText(const ObjGridColDescr& descr, double value) const
{
    // An empty value of zero or less stands for a blank cell. StoreCell compares this text with
    // the cell, so it has to follow the way LoadCell fills the cell.
    if (descr.empty_value <= 0 && value == static_cast<double>(descr.empty_value)) return std::string();
    return KESL::FormatC(512, KESL::CheckedPrintfFormat(grid.FloatFormat().c_str(), "%g"), value);
}

void GridMngItems::LoadCell(int col, int row, bool refreshHeader)
{
    ItmObject* object = RowObject(row);
    if (!object || !object->item) return;
    const IItem3d& item = *object->item;
    // Set only when the item owns its type; the size then comes straight from its fields,
    // otherwise through GetSize.
    const auto* own = dynamic_cast<const Item3dImpl*>(&item);
    ItmGridColDescr* descr = Descr(col);
    switch (col) {
    case icName:
        grid.SetText(col, row, item.GetName());
        break;
    case icQuantity:
        // An unlimited quantity shows as -1, which the check flags.
        if (descr) descr->SetIntValue(grid, row, static_cast<std::int32_t>(item.GetQuantity()), col);
        break;
    case icColor:
        ShowColour(row, item.GetColor());
        break;
    case icLength:
    case icWidth:
    case icHeight: {
        const auto axis = static_cast<KESL::UShort>(col - icLength);
        const KESL::ULong size = own ? own->size_value[axis] : item.GetSize(axis);
        if (descr) descr->SetIntValue(grid, row, static_cast<std::int32_t>(size), col);
        break;
    }
    case icMass:
        if (descr) descr->SetFloatValue(grid, row, item.GetMass(), col);
        break;
    case icHFixed:
        // A direction counts as fixed when the axis is restricted to itself: value 2 on axis 2
        // here, value 0 on axis 0 below. Any other restriction shows as unchecked.
        SetCheckState(col, row, item.GetDirRestrict(2, kStored) == 2);
        break;
    case icLFixed:
        SetCheckState(col, row, item.GetDirRestrict(0, kStored) == 0);
        break;
    case icLPress:
    case icWPress:
    case icHPress:
        if (descr) {
            // Each press column shows two opposite sides: 0 and 1 for icLPress, 2 and 3 for
            // icWPress, 4 and 5 for icHPress.
            const auto side = static_cast<KESL::UShort>(2 * (col - icLPress));
            grid.SetText(col, row, descr->FacesText(grid, item.GetPress(side, kStored),
                                                    item.GetPress(static_cast<KESL::UShort>(side + 1), kStored)));
        }
        break;
    default:
        break;
    }
    // A load clears the flag without judging the value, so a caller that may load bad values runs
    // CheckRow afterwards.
    object->SetIncorrect(col, false);
    if (refreshHeader) UpdateRowHeader();
}

// Writes one cell to the row's item. Name, quantity and colour go to any item, the other columns
// only to an item that owns its type. An unreadable number throws in the Checked calls before
// anything is assigned, so the item keeps its former value.
void GridMngItems::StoreCell(int col, int row)
{
    ItmObject* object = RowObject(row);
    if (!object || !object->item) return;
    IItem3d& item = *object->item;
    ItmGridColDescr* descr = Descr(col);
    try {
        switch (col) {
        case icName:
            item.SetName(grid.Text(col, row));
            return;
        case icQuantity: {
            if (!descr) return;
            const auto quantity = static_cast<KESL::ULong>(descr->CheckedIntValue(grid, row, col));
            item.SetQuantity(quantity);
            // An element keeps its starting quantity apart, and an edit of the quantity has to
            // move both.
            if (auto* elem = dynamic_cast<Item3dElem*>(&item)) elem->initial_quantity = quantity;
            return;
        }
        case icColor: {
            const std::uint32_t colour = ParseColour(grid.Text(col, row));
            item.SetColor(colour);
            // Painted again from the parsed value, so a text that is no colour is stored as white
            // and also looks white.
            grid.SetCellColour(col, row, SwapRedBlue(colour));
            return;
        }
        default:
            break;
        }
        // The rest belongs to the item's type, which only a self-typed item
        // owns. A cell that still shows what was loaded keeps the stored
        // fields: the grid cannot show every stored value (one restriction
        // value of four, three decimals, a negative press other than -1).
        auto* own = dynamic_cast<Item3dImpl*>(&item);
        if (!own) return;
        switch (col) {
        case icLength:
        case icWidth:
        case icHeight:
            if (descr) own->size_value[col - icLength] = static_cast<KESL::ULong>(descr->CheckedIntValue(grid, row, col));
            break;
        case icMass:
            // A mass of 1.23456 shows as "1.235" with "%.3f". While the cell still says "1.235"
            // nothing is written; otherwise each store would round the mass.
            if (descr && grid.Text(col, row) != LoadedFloatText(*descr, own->GetMass()))
                own->mass_value = descr->CheckedFloatValue(grid, row, col);
            break;
        case icHFixed:
        case icLFixed: {
            const bool checked = CheckState(col, row);
            const KESL::UShort axis = col == icHFixed ? 2 : 0;
            // A box that agrees with the stored value writes nothing, so a restriction the box
            // cannot show survives the store.
            if (checked == (own->GetDirRestrict(axis, kStored) == axis)) break;
            own->dir_restrict_value[axis] = checked ? axis : KESL::Q6D::kDirAny;
            // Axis 1 has no box, so changing either box releases it; otherwise a restriction the
            // grid does not show could remain.
            own->dir_restrict_value[1] = KESL::Q6D::kDirAny;
            break;
        }
        case icLPress:
        case icWPress:
        case icHPress: {
            const auto side = static_cast<KESL::UShort>(2 * (col - icLPress));
            const auto other = static_cast<KESL::UShort>(side + 1);
            if (!descr) break;
            const double low = own->GetPress(side, kStored);
            const double high = own->GetPress(other, kStored);
            if (grid.Text(col, row) == descr->FacesText(grid, low, high)) break;
            // Both values are read before either is assigned, so a text that fails to read leaves
            // the pair unchanged.
            const ItmGridColDescr::Faces faces = descr->CheckedFaces(grid, row, col);
            own->press_value[side] = faces.low;
            own->press_value[other] = faces.high;
            break;
        }
        default:
            break;
        }
    } catch (const std::exception&) {
        // The cell's value cannot be read; the rest of the row still goes.
    }
}

void GridMngItems::LoadRow(int row, bool refreshHeader)
{
    // The header is refreshed once after the loop, not per cell, as UpdateRowHeader goes through
    // all data rows.
    for (int col = icName; col < grid.AllColCount(); ++col) LoadCell(col, row, false);
    if (refreshHeader) UpdateRowHeader();
}

void GridMngItems::StoreRow(int row)
{
    for (int col = icName; col < grid.AllColCount(); ++col) StoreCell(col, row);
}

// Returns whether the row has an item object, not whether the value is good; the verdict goes into
// the object's bit for the column. Only icLength to icMass affect the fit.
bool GridMngItems::CheckCell(int col, int row)
{
    ItmObject* object = RowObject(row);
    if (!object) return false;
    bool failed = false;
    ItmGridColDescr* descr = Descr(col);
    switch (col) {
    case icQuantity:
    case icLength:
    case icWidth:
    case icHeight:
    case icHFixed:
    case icLFixed:
        if (descr) descr->CheckIntValue(grid, row, failed, col);
        break;
    case icMass:
        if (descr) descr->CheckFloatValue(grid, row, failed, col);
        break;
    case icLPress:
    case icWPress:
    case icHPress:
        if (descr) descr->CheckFaces(grid, row, failed, col);
        break;
    case icColor:
        grid.SetCellColour(col, row, SwapRedBlue(ParseColour(grid.Text(col, row))));
        break;
    default:
        break;
    }
    object->SetIncorrect(col, failed);
    // Has to follow SetIncorrect, because CheckFit skips an item whose size or mass is flagged.
    if (col >= icLength && col <= icMass) CheckFit(row);
    return true;
}

void GridMngItems::CheckRow(int row)
{
    for (int col = icName; col < grid.AllColCount(); ++col) {
        // False means that the row has no item object, so the remaining columns need no look.
        if (!CheckCell(col, row)) return;
    }
}

Ptr<KESL::Q6D::VehicleList> GridMngItems::FitVehicles() const
{
    // The list the host shows takes precedence over the job's own, which serves when the host
    // gives none.
    if (Ptr<KESL::Q6D::VehicleList> shown = Host().ShownVehicles()) return shown;
    return job ? job->GetVehicles() : Ptr<KESL::Q6D::VehicleList>();
}

void GridMngItems::CheckFits()
{
    // Fetched once for the whole table instead of once per row.
    const Ptr<KESL::Q6D::VehicleList> vehicles = FitVehicles();
    for (int row = grid.FixedRows(); row < grid.AllRowCount(); ++row) CheckFit(row, vehicles);
    UpdateRowHeader();
}

void GridMngItems::CheckFit(int row) { CheckFit(row, FitVehicles()); }

// Warns on the length cell when no vehicle can hold the item, and on the mass cell when vehicles
// can hold it but none of those can carry it. If it fits two vehicles and is too heavy for only
// one, there is no warning; if it fits none, only the size is reported.
void GridMngItems::CheckFit(int row, const Ptr<KESL::Q6D::VehicleList>& vehicles)
{
    ItmObject* object = RowObject(row);
    if (!object || !object->item) return;
    const auto bit = [](int col) { return std::uint32_t{1} << col; };
    const std::uint32_t read = bit(icLength) | bit(icWidth) | bit(icHeight) | bit(icMass);
    // Both stay false when nothing can be judged: no vehicles, a flagged size or mass, or a cell
    // that does not read. The marks below then take back earlier warnings.
    bool tooBig = false;
    bool tooHeavy = false;
    if (vehicles && !vehicles->empty() && (object->incorrect & read) == 0) {
        try {
            // A separate item filled from the cells, so the check follows what is typed while the
            // stored item stays untouched. An empty size or mass counts as 0.
            KESL::Q6D::Item3dImpl unit(*object->item);
            for (int axis = 0; axis < 3; ++axis) {
                const int col = icLength + axis;
                unit.size_value[axis] =
                    grid.Text(col, row).empty() ? 0 : static_cast<KESL::ULong>(grid.IntValue(col, row));
            }
            unit.mass_value = grid.Text(icMass, row).empty() ? 0.0 : grid.FloatValue(icMass, row);
            const Ptr<KESL::Q6D::IQuadrova>& quadrova = job->GetAlg();
            const KESL::Q6D::PackAlgPtr alg(dynamic_cast<const KESL::Q6D::IPackAlg*>(quadrova.get()));
            bool fits = false;
            bool carried = false;
            for (const Ptr<KESL::Q6D::IVehicle>& v : *vehicles) {
                if (!v || !KESL::Q6D::FitsVehicle(unit, *v, alg)) continue;
                fits = true;
                if (!KESL::Q6D::TooHeavyFor(unit, *v, alg)) carried = true;
            }
            tooBig = !fits;
            tooHeavy = fits && !carried;
        } catch (const std::exception&) {
            // A cell that does not read has its own alarm.
        }
    }
    const auto mark = [&](int col, bool on, int hint) {
        // An unreadable value outranks a warning, as both use the cell's alarm. The alarm is
        // cleared only if an earlier warning set it and the cell is not flagged, so the message of
        // a failed check is not wiped.
        if ((object->incorrect & bit(col)) != 0) on = false;
        ItmGridColDescr* descr = Descr(col);
        if (on && descr)
            descr->SetAlarm(grid, row, col, GetHintText(hint));
        else if (descr && (object->warned & bit(col)) != 0 && (object->incorrect & bit(col)) == 0)
            descr->SetAlarm(grid, row, col, std::string());
        // Remembered so that the next call knows whether the cell's alarm is its own to clear.
        object->SetWarned(col, on);
    };
    mark(icLength, tooBig, 50);
    mark(icMass, tooHeavy, 51);
}

void GridMngItems::UpdateCell(int col, int row, bool /*refreshHeader*/)
{
    // Formatted before it is checked, so the check sees the text that stays in the cell.
    if (RowObject(row)) ShowInFormat(col, row);
    if (CheckCell(col, row)) UpdateRowHeader();
}

void GridMngItems::UpdateRow(int realRow)
{
    if (!RowObject(realRow)) return;
    CheckRow(realRow);
    UpdateRowHeader();
}

void GridMngItems::StoreToTask()
{
    const Ptr<KESL::Q6D::ItemList> items = job ? job->GetItems() : Ptr<KESL::Q6D::ItemList>();
    if (!items) return;
    StoreFeatures();
    BulkUpdate bulk(*this);
    // The list is rebuilt from the rows instead of being patched: deleted rows drop out and moved
    // rows take their new place. Rows without an item add nothing.
    items->clear();
    for (int row = grid.FixedRows(); row < grid.AllRowCount() - 1; ++row) {
        StoreRow(row);
        const ItmObject* object = RowObject(row);
        if (object && object->item) items->push_back(Ptr<KESL::Q6D::IItem>(object->item));
    }
}

void GridMngItems::LoadFromTask()
{
    // The old rows go first, so a job without an item list leaves an empty table.
    grid.ExpandAll();
    ClearRows();
    const Ptr<KESL::Q6D::ItemList> items = job ? job->GetItems() : Ptr<KESL::Q6D::ItemList>();
    if (!items) return;
    LoadFeatures();
    BulkUpdate bulk(*this);
    const int first = grid.FixedRows();
    // The rows go in before the new-item row, which keeps its cells.
    if (!items->empty()) grid.InsertRows(first, static_cast<int>(items->size()));
    int row = first;
    for (const Ptr<KESL::Q6D::IItem>& entry : *items) {
        InitRowCells(row);
        grid.SetObject(0, row, new ItmObject(DynamicCast<IItem3d>(entry)));
        LoadRow(row, false);
        ++row;
    }
    // A file may hold values the grid does not accept: they show flagged.
    for (int r = first; r < row; ++r) CheckRow(r);
    UpdateRowHeader();
    UpdateCaption();
}

// Builds the rows from texts in place of the job's items. Each row gets a new item, the cells are
// filled and then stored into it, and only at the end are all rows checked and the job's list
// refilled. A job without an item list is left alone, and the table is then empty.
void GridMngItems::ImportRows(const MngDataTab& rows)
{
    grid.ExpandAll();
    ClearRows();
    const Ptr<KESL::Q6D::ItemList> items = job ? job->GetItems() : Ptr<KESL::Q6D::ItemList>();
    if (!items) return;
    LoadFeatures();
    {
        BulkUpdate bulk(*this);
        const int first = grid.FixedRows();
        if (!rows.empty()) grid.InsertRows(first, static_cast<int>(rows.size()));
        // Rows without a colour take one that neither the table's colours
        // nor an earlier row's repeat.
        std::set<std::uint32_t> used;
        // All given colours are gathered before one is handed out; otherwise a first row without a
        // colour could take the one that the fifth row brings.
        for (const MngDataRow& cells : rows) {
            if (const auto it = cells.find(icColor); it != cells.end()) used.insert(ParseColour(it->second));
        }
        int row = first;
        for (const MngDataRow& cells : rows) {
            InitRowCells(row);
            grid.SetObject(0, row, new ItmObject(job->NewItem()));
            if (cells.find(icColor) == cells.end()) {
                const std::uint32_t colour = KESL::Q6D::UnusedItemColor(used);
                used.insert(colour);
                ShowColour(row, colour);
            }
            for (const auto& [col, text] : cells) {
                // Only the data columns take a table's cells.
                if (col < grid.FixedCols() || col >= grid.AllColCount()) continue;
                if (grid.HasCheckBox(col, row)) {
                    const bool checked = KESL::LeadingInteger(text.c_str()) > 0;
                    SetCheckState(col, row, checked);
                    // A box can hold only two states, so other texts are reported with what they
                    // became: "2" checks the box and is noted as "1", "-1" leaves it clear and is
                    // noted as "0".
                    if (text != "0" && text != "1") NoteImportRepair(row, col, text, checked ? "1" : "0");
                } else {
                    grid.SetText(col, row, text);
                    // Shown at once as a typed number shows ("18.000").
                    ShowInFormat(col, row);
                }
            }
            // Takes the cells into the new item; a cell that cannot be read leaves the item's own
            // value, and CheckRow flags the cell afterwards.
            StoreRow(row);
            ++row;
        }
        for (int r = first; r < row; ++r) CheckRow(r);
        UpdateRowHeader();
        UpdateCaption();
    }
    // Called after the block, so that the first BulkUpdate has ended before StoreToTask begins its
    // own.
    StoreToTask();
}

void GridMngItems::StoreFeatures()
{
    // The switches are in the second header row, so a grid with a single header row has none to
    // read.
    if (!job || !job->GetAlg() || grid.FixedRows() < 2) return;
    KESL::Q6D::IQuadrova& alg = *job->GetAlg();
    alg.SetParam(KESL::Q6D::kParamItemPress, grid.CheckBoxState(icLPress, 1), 0);
    alg.SetParam(KESL::Q6D::kParamDirRestrict, grid.CheckBoxState(icHFixed, 1), 0);
}

void GridMngItems::LoadFeatures()
{
    if (!job || !job->GetAlg() || grid.FixedRows() < 2) return;
    const KESL::Q6D::IQuadrova& alg = *job->GetAlg();
    // Only the on or off state is wanted, hence no place for a value.
    grid.SetCheckBoxState(icLPress, 1, alg.GetParam(KESL::Q6D::kParamItemPress, nullptr));
    grid.SetCheckBoxState(icHFixed, 1, alg.GetParam(KESL::Q6D::kParamDirRestrict, nullptr));
}

void GridMngItems::OnOtherGridCheck(std::uint8_t& feature, bool state, std::int32_t /*value*/)
{
    if (grid.FixedRows() < 2) return;
    int col = 0;
    // Each feature leads to the first column of its merged header cell, where the box is. Other
    // features have no box here and are ignored.
    if (feature == KESL::Q6D::kParamItemPress)
        col = icLPress;
    else if (feature == KESL::Q6D::kParamDirRestrict)
        col = icHFixed;
    else
        return;
    grid.SetCheckBoxState(col, 1, state);
    grid.Repaint();
}

void GridMngItems::CreateRowObject(int row)
{
    // An object already there is kept, whatever its kind; replacing it would lose the row's item.
    if (grid.Object(0, row)) return;
    grid.SetObject(0, row, new ItmObject(NewRowItem(row)));
}

void GridMngItems::CopyRow(int sourceRow, int targetRow)
{
    GridMng::CopyRow(sourceRow, targetRow);
    // The base copies only boxes both rows show; a switched-off column keeps
    // its state in the stored copy alone.
    for (int col : {icHFixed, icLFixed}) {
        const bool checked = CheckState(col, sourceRow);
        if (grid.HasCheckBox(col, targetRow)) grid.SetCheckBoxState(col, targetRow, checked);
        grid.SetObjectNumber(col, targetRow, checked ? 1 : 0);
    }
    // The copied cells are stored into the target's own item, so the two rows do not share one.
    // The target needs its row object before this call, as StoreRow does nothing without it.
    StoreRow(targetRow);
    const ItmObject* object = RowObject(targetRow);
    if (object && object->item) grid.SetCellColour(icColor, targetRow, SwapRedBlue(object->item->GetColor()));
}

bool GridMngItems::IsCellActive(int col, int row)
{
    if (row == 0 || col < grid.FixedCols()) return true;
    if (row == grid.AllRowCount() - 1) return true;
    if (grid.IsNode(row)) return col >= icName && col <= icColor;
    // A merged header cell has one box, at its first column, so the other columns of the span ask
    // about that one: icWPress and icHPress follow icLPress.
    int header = col;
    if (col == icLFixed) header = icHFixed;
    if (col == icWPress || col == icHPress) header = icLPress;
    if (!GridMng::IsCellActive(header, row)) return false;
    const ItmObject* object = RowObject(row);
    if (!object || !object->item || !dynamic_cast<const Item3dElem*>(object->item.get())) return true;
    // An element's other values belong to its shared type.
    return col >= icName && col <= icColor;
}

void GridMngItems::OnGetEditorType(int col, int row, TEditorType& type)
{
    GridMng::OnGetEditorType(col, row, type);
    const int real = grid.RealRowIndex(row);
    if (!IsCellActive(col, real)) {
        type = edNone;
        return;
    }
    if (grid.IsNode(real)) {
        // A group row takes a name and a quantity only, even though its colour cell counts as
        // active.
        type = col == icName ? edNormal : col == icQuantity ? edPositiveNumeric : edNone;
        return;
    }
    if (col == icColor) {
        type = edCustom;
        grid.SetEditLink(Host().ColourEditLink());
        // The cell's text has red first, while the selector is given the grid's order with blue
        // first.
        Host().SetSelectorColour(SwapRedBlue(ParseColour(grid.Text(col, real))));
        return;
    }
    const ItmGridColDescr* descr = Descr(col);
    type = descr ? static_cast<TEditorType>(descr->editor) : edNone;
}

void GridMngItems::OnGetCellColor(int col, int row, TGridDrawState state, TGridBrush& brush, TGridFont& font)
{
    const int real = grid.RealRowIndex(row);
    if (real < grid.FixedRows()) return;
    GridMng::OnGetCellColor(col, row, state, brush, font);
    // The colour's own text ("#0000BF") reads on it.
    if (col == icColor) font.colour = SwapRedBlue(KESL::Q6D::ReadableTextColor(SwapRedBlue(brush.colour)));
    if (col != icHFixed && col != icLFixed) return;
    // The boxes come and go with the cell's activity; the stored copy keeps
    // the state meanwhile.
    const bool active = IsCellActive(col, real);
    if (active && !grid.HasCheckBox(col, real)) {
        grid.AddCheckBox(col, real, grid.ObjectNumber(col, real) == 1);
        grid.SetAlignment(col, real, TCellAlign::Centre);
    } else if (!active && grid.HasCheckBox(col, real)) {
        // Saved before the box is removed. From then on this number is the only record of the
        // state, and the box is made from it when the cell becomes active again.
        grid.SetObjectNumber(col, real, grid.CheckBoxState(col, real) ? 1 : 0);
        grid.RemoveCheckBox(col, real);
    }
}

void GridMngItems::OnEditingDone(int col, int row)
{
    // Writing cells below may call this method again. The return stands before the guard, so the
    // inner call leaves the outer call's flag set.
    if (inEditingDone) return;
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    } guard(inEditingDone);

    if (col < grid.FixedCols()) return;
    const int last = grid.AllRowCount() - 1;
    if (row == last) {
        const bool box = grid.HasCheckBox(col, row);
        // Kept aside because LoadRow fills the whole row with the new item's defaults, the typed
        // cell included.
        const std::string typed = grid.Text(col, row);
        // Leaving the new-item row blank makes no item, and neither does a colour cell left at
        // white. A box always goes on, since a click on it is an entry in itself.
        if ((typed.empty() && !box) || (col == icColor && typed == "#FFFFFF")) return;
        const bool checked = box && grid.CheckBoxState(col, row);
        grid.SetObject(0, row, new ItmObject(NewRowItem(row)));
        LoadRow(row, true);
        DoInsertRow(row, row);
        TGridEditRecord& record = Host().EditRecord();
        record.editGrid = &grid;
        record.editCol = col;
        record.editRow = row;
        // Taken after LoadRow and before the typed value returns, so the record holds the item's
        // default as the text before the edit.
        record.editText = grid.Text(col, row);
        if (box) {
            SetCheckState(col, row, checked);
        } else {
            grid.SetText(col, row, typed);
        }
        // The former last row is now an item, so a fresh new-item row with its own boxes follows
        // it.
        grid.AddRow();
        InitRowCells(grid.AllRowCount() - 1);
        UpdateRowHeader();
        UpdateCell(col, row, true);
        NotifyChanged();
        return;
    }
    GridMng::OnEditingDone(col, row);
    if (row < grid.FixedRows()) return;
    UpdateEditedCell(col, row);
    // The stored copy follows the box after every edit; without this, a box that is removed and
    // added again could come back in an old state.
    if (grid.HasCheckBox(col, row)) grid.SetObjectNumber(col, row, grid.CheckBoxState(col, row) ? 1 : 0);
    NotifyChanged();
}

void GridMngItems::OnCheckBoxClick(int col, int row, bool state)
{
    GridMng::OnCheckBoxClick(col, row, state);
    // Only the press switch in the second header row is passed on to the other grids; the row is
    // converted first because it comes as displayed.
    if (grid.FixedRows() >= 2 && col == icLPress && grid.RealRowIndex(row) == 1) {
        std::uint8_t feature = KESL::Q6D::kParamItemPress;
        Host().NotifyOtherGrids(this, feature, state, 0);
    }
}

void GridMngItems::OnCanInsertRow(int row, bool& allow, int flag) { InsertRecorded(row, allow, flag); }

void GridMngItems::OnCanDeleteRow(int row, bool& allow, int /*flag*/) { DeleteRecorded(row, allow); }

int GridMngItems::DoMoveRow(int row, bool up, int /*target*/)
{
    const int first = grid.FixedRows();
    const int lastData = grid.AllRowCount() - 2;
    // With 2 header rows and 3 items, rows 2 to 4 can move: row 2 not upwards, and row 5, the
    // new-item row, not at all.
    if (row < first || row > lastData || (up && row == first)) return row;
    const int kind = RowNodeKind(row);
    if (kind != 0 && kind != 3) return row;
    // Below the last data row is the new-item row, with which an item must not change places.
    if (!up && kind == 0 && row == lastData) return row;
    const int target = up ? row - 1 : row + 1;
    // A row hidden in a contracted group reads as plain: it is no neighbour.
    if (!grid.IsRowHidden(target) && RowNodeKind(target) == kind) SwapWithNeighbour(row, up, kFirstAdvanced);
    return target;
}

TAction* GridMngItems::GetAction(std::uint8_t kind)
{
    // The code is the index into kActionNames, so the order there is fixed: ShowAdvanced asks for
    // 0 to get the advanced columns' action. A code past the end gives null.
    return static_cast<std::size_t>(kind) < std::size(kActionNames) ? FindAction(kActionNames[kind]) : nullptr;
}

void GridMngItems::ToggleAdvanced(TAction* action)
{
    const int lastCol = grid.AllColCount() - 1;
    // The new state is derived from the grid, not from the action, so the action ends up matching
    // the columns even if the two differed before. Without an action the columns still change.
    const bool show = grid.IsColumnHidden(kFirstAdvanced);
    if (show)
        grid.UnhideColumns(kFirstAdvanced, lastCol);
    else
        grid.HideColumns(kFirstAdvanced, lastCol);
    if (!action) return;
    // The tool button follows the action's checked state.
    action->SetChecked(show);
    if (action->isVisible()) DoShowAdvanced();
}

void GridMngItems::DoAction(TAction* action)
{
    if (!action) return;
    const int current = FirstSelectedRow();
    const int last = grid.AllRowCount() - 1;
    bool allow = false;
    if (Named(action, "actAdvItem")) {
        ToggleAdvanced(action);
    } else if (Named(action, "actNewItem")) {
        // The selected row is a real row, while the row events take a displayed one, hence the
        // conversion.
        OnCanInsertRow(ShownRow(current), allow, 1);
    } else if (Named(action, "actCloneItem")) {
        if (current < last && IsDataRow(current)) {
            CloneRow(current);
            NotifyChanged();
        }
    } else if (Named(action, "actDelItem")) {
        OnCanDeleteRow(ShownRow(current), allow, 1);
    } else if (Named(action, "actClearItems")) {
        grid.ExpandAll();
        // Runs while the rows are still there; ClearRows removes them only afterwards.
        DoClear();
        ClearRows();
        // Like every other row change, so the clearing is saved.
        NotifyChanged();
    }
}

void GridMngItems::OnKeyDown(std::uint16_t& key, TShiftState shift)
{
    // Left and Right open and close the group of the current row first.
    if ((shift & ssShift) != 0 && (key == kKeyLeft || key == kKeyRight)) {
        const int current = FirstSelectedRow();
        // Left acts only on an open group and Right only on a closed one. In the other cases the
        // key goes on to ShiftArrowKey unchanged.
        if (grid.IsNode(current) && grid.NodeExpanded(current) == (key == kKeyLeft)) {
            grid.SetNodeExpanded(current, key == kKeyRight);
            key = 0;
            return;
        }
    }
    ShiftArrowKey(key, shift);
}

void GridMngItems::OnAnchorClick(int row, int col, const std::string& link) { RowLinkClick(row, col, link); }

void GridMngItems::OnAnchorHint(int row, int col, std::string& link)
{
    if (link == "alarm") {
        // The parameter works both ways: it comes in as the link's name and leaves as the hint to
        // show. Column 1 explains the row's alarm, the colour column has a fixed text, and other
        // columns show none.
        link = col == 1 ? RowAlarmHint(row) : col == icColor ? GetHintText(11) : std::string();
        return;
    }
    if (col == 2) {
        if (link == "up")
            link = GetHintText(13);
        else if (link == "down")
            link = GetHintText(14);
        else if (link == "add_in_group")
            link = GetHintText(15);
        else if (link == "clear_group")
            link = GetHintText(16);
        return;
    }
    GridMng::OnAnchorHint(row, col, link);
}

void GridMngItems::OnPanelAnchorHint(std::string& link)
{
    if (link == "alarm")
        link = GetHintText(12);
    else
        GridMng::OnPanelAnchorHint(link);
}

void GridMngItems::OnPanelAnchorClick(std::string& link) { FirstIncorrectRowClick(link); }

// Numbers the data rows from 1 and rewrites their first three cells, so it has to run after rows
// are added, removed or moved and after an alarm changes.
void GridMngItems::UpdateRowHeader()
{
    static const std::string kMoves =
        "<a href=\"down\"><img src=\"idx:50\"/></a> <a href=\"up\"><img src=\"idx:51\"/></a>";
    const int last = grid.AllRowCount() - 1;
    int number = 0;
    for (int row = grid.FixedRows(); row < last; ++row) {
        // Columns 1 and 2 get their own contents below, so a first cell still merged across them
        // is split.
        if (grid.SpanCols(0, row) > 1) grid.SplitCells(0, row);
        std::string head = KESL::FormatC(64, "<img src=\"idx:%d\"/> <b>%d</b>", 0, ++number);
        const auto* object = dynamic_cast<const GrdObject*>(grid.Object(0, row));
        if (object && object->Alarmed()) head += "<a href=\"alarm\"><img src=\"idx:53\"/></a>";
        grid.SetText(0, row, "");
        // Written only when the text differs or is not yet HTML, which spares unchanged rows at
        // each refresh of the table.
        if (grid.Text(1, row) != head || !grid.IsHtml(1, row)) grid.SetHtml(1, row, head);
        if (grid.Text(2, row) != kMoves || !grid.IsHtml(2, row)) grid.SetHtml(2, row, kMoves);
    }
    WriteNewRowLabel();
}

void GridMngItems::UpdateCaption()
{
    IGridPanel* panel = Panel();
    if (!panel) return;
    std::int64_t quantity = 0;
    std::int32_t types = 0;
    bool incorrect = false;
    double volume = 0;
    double mass = 0;
    for (int row = grid.FixedRows(); row < grid.AllRowCount() - 1; ++row) {
        const ItmObject* object = RowObject(row);
        if (!object) continue;
        // A flagged row is left out of the totals, and the caption carries the alarm sign instead.
        if (object->incorrect != 0) {
            incorrect = true;
            continue;
        }
        std::int64_t q = 0;
        double size = 1;
        double m = 0;
        // Everything is read before anything is added, so a row counts in full or not at all. A
        // row of 10 pieces sized 100, 50 and 20 with mass 1.5 adds quantity 10, volume 1000000 and
        // mass 15.
        try {
            q = grid.IntValue(icQuantity, row);
            for (int col = icLength; col <= icHeight; ++col) size *= grid.IntValue(col, row);
            m = grid.FloatValue(icMass, row);
        } catch (const TGridConversionError&) {
            // Never checked, and no number: it cannot be summed.
            incorrect = true;
            continue;
        }
        ++types;
        quantity += q;
        volume += static_cast<double>(q) * size;
        mass += static_cast<double>(q) * m;
    }
    // Summed in 64 bits and then limited, so a very large total shows as the 32-bit maximum
    // instead of wrapping to a negative number.
    totalQuantity = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        quantity, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    const std::string prefix =
        incorrect ? "<a href=\"alarm\"><img src=\"idx:53\"/></a><img src=\"idx:1\"> " : "<img src=\"idx:1\"> ";
    panel->SetCaption(prefix + GetHintText(6, totalQuantity, types, FormatMetric(11, volume), FormatMetric(16, mass)));
}

bool GridMngItems::IsAdvanced() { return !grid.IsColumnHidden(kFirstAdvanced); }

void GridMngItems::ShowAdvanced(bool show)
{
    // The action only toggles, so it is used just when the shown state differs from the wanted
    // one.
    if (IsAdvanced() != show) ToggleAdvanced(GetAction(0));
}

void GridMngItems::CollectTexts(TextContainer& texts)
{
    GridMng::CollectTexts(texts);
    CollectColumnTexts(texts);
}

void GridMngItems::ApplyTexts(TextContainer& texts)
{
    // The texts are replaced before the titles and the group header are drawn from them.
    GridMng::ApplyTexts(texts);
    ApplyColumnTexts(texts);
    ShowColumnTitles(kFirstAdvanced, kGridCommentColour);
    ShowGroupHeaderText();
    // The columns' alarm texts are the new ones only now.
    CheckAlarmsAgain();
    UpdateCaption();
}

// The result is dropped because false only means that the row has no item to check.
void GridMngItems::CheckAlarmedCell(int col, int row) { CheckCell(col, row); }
