#include "app/grids/gmng_items.h"

#include <exception>
#include <string>
#include <utility>

#include "app/grids/grid_texts.h"
#include "core/format.h"
#include "core/numtext.h"
#include "model/item_elem.h"
#include "model/item_impl.h"

namespace {

using KESL::Q6D::IItem3d;
using KESL::Q6D::Item3dElem;
using KESL::Q6D::Item3dImpl;

constexpr std::uint32_t kWhite = 0xFFFFFF;

// Stored values, as no algorithm switches them off.
const KESL::Q6D::PackAlgPtr kStored;

// "#RRGGBB" as "%c%06X" reads it: one character, then up to six hex digits;
// white when there is none.
std::uint32_t ParseColour(const std::string& text)
{
    if (text.empty()) return kWhite;
    std::size_t digits = 0;
    const std::uint32_t value = KESL::LeadingHex(text.substr(1, 6).c_str(), &digits);
    return digits > 0 ? value : kWhite;
}

// The grid paints 0x00BBGGRR.
TGridColour SwapRedBlue(std::uint32_t colour)
{
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

ItmGridColDescr* Descr(int col) { return ItmColumnDescriptors::Find(static_cast<ItmGridColumns>(col)); }

}  // namespace

// Brackets a rewrite of the rows: painting suspended, nodes expanded and the
// advanced columns shown, all put back on every way out.
class GridMngItems::BulkUpdate {
public:
    explicit BulkUpdate(GridMngItems& mng) : mng_(mng)
    {
        state_.suspended = mng_.Host().BeginGridsUpdate(mng_.GetGridMask());
        state_.nodes = mng_.SaveNodeStates();
        state_.advancedHidden = mng_.grid.IsColumnHidden(kFirstAdvanced);
        if (state_.advancedHidden) mng_.grid.UnhideColumns(kFirstAdvanced, mng_.grid.AllColCount() - 1);
    }
    ~BulkUpdate()
    {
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
    grid.SetRowCount(3);
    grid.SetFixedRows(2);
    GridTextLanguage().ApplyTable(*this).CollectTable(*this);
    grid.SetColWidth(0, 20);
    grid.SetColWidth(1, 60);
    grid.SetColWidth(2, 50);
    for (int row = 0; row < grid.FixedRows(); ++row) grid.MergeCells(0, row, 3, 1);
    InitRowCells(grid.AllRowCount() - 1);
    grid.HideColumns(kFirstAdvanced, kColumns - 1);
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
    endRow = grid.AllRowCount() - 1;
    firstCol = icName;
    endCol = kColumns;
    groupWidth = 6;
    return true;
}

bool GridMngItems::IsDataRow(int realRow) { return !grid.IsNode(realRow); }

void GridMngItems::InitRowCells(int row)
{
    for (int col : {icHFixed, icLFixed}) {
        if (grid.HasCheckBox(col, row)) continue;
        grid.AddCheckBox(col, row, false);
        grid.SetAlignment(col, row, TCellAlign::Centre);
        grid.SetObjectNumber(col, row, 0);
    }
}

int GridMngItems::InsertRow(int row, bool refreshHeader)
{
    grid.InsertRows(row, 1);
    grid.SetObject(0, row, new ItmObject(job ? job->NewItem() : Ptr<IItem3d>()));
    InitRowCells(row);
    LoadRow(row, refreshHeader);
    return row;
}

void GridMngItems::BuildGroupHeader(int span)
{
    GridMng::BuildGroupHeader(span);
    if (grid.FixedRows() < 2) return;
    grid.MergeCells(icHFixed, 1, 2, 1);
    grid.AddCheckBox(icHFixed, 1, true);
    grid.MergeCells(icLPress, 1, 3, 1);
    grid.AddCheckBox(icLPress, 1, true);
}

ItmObject* GridMngItems::RowObject(int row) const { return dynamic_cast<ItmObject*>(grid.Object(0, row)); }

bool GridMngItems::CheckState(int col, int row) const
{
    return grid.HasCheckBox(col, row) ? grid.CheckBoxState(col, row) : grid.ObjectNumber(col, row) == 1;
}

void GridMngItems::SetCheckState(int col, int row, bool checked)
{
    grid.SetCheckBoxState(col, row, checked);
    grid.SetObjectNumber(col, row, checked ? 1 : 0);
}

void GridMngItems::ShowColour(int row, std::uint32_t colour)
{
    grid.SetText(icColor, row, KESL::FormatC(16, "#%06X", static_cast<unsigned>(colour)));
    grid.SetCellColour(icColor, row, SwapRedBlue(colour));
}

std::string GridMngItems::LoadedFloatText(const ObjGridColDescr& descr, double value) const
{
    if (descr.empty_value <= 0 && value == static_cast<double>(descr.empty_value)) return std::string();
    return KESL::FormatC(512, KESL::CheckedPrintfFormat(grid.FloatFormat().c_str(), "%g"), value);
}

void GridMngItems::LoadCell(int col, int row, bool refreshHeader)
{
    ItmObject* object = RowObject(row);
    if (!object || !object->item) return;
    const IItem3d& item = *object->item;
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
        SetCheckState(col, row, item.GetDirRestrict(2, kStored) == 2);
        break;
    case icLFixed:
        SetCheckState(col, row, item.GetDirRestrict(0, kStored) == 0);
        break;
    case icLPress:
    case icWPress:
    case icHPress:
        if (descr)
            descr->SetFloatValue(grid, row, item.GetPress(static_cast<KESL::UShort>(2 * (col - icLPress)), kStored),
                                 col);
        break;
    default:
        break;
    }
    object->SetIncorrect(col, false);
    if (refreshHeader) UpdateRowHeader();
}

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
            const auto quantity = static_cast<KESL::ULong>(descr->GetIntValue(grid, row, col));
            item.SetQuantity(quantity);
            if (auto* elem = dynamic_cast<Item3dElem*>(&item)) elem->initial_quantity = quantity;
            return;
        }
        case icColor: {
            const std::uint32_t colour = ParseColour(grid.Text(col, row));
            item.SetColor(colour);
            grid.SetCellColour(col, row, SwapRedBlue(colour));
            return;
        }
        default:
            break;
        }
        // The rest belongs to the item's type, which only a self-typed item
        // owns. A cell that still shows what was loaded keeps the stored
        // fields: the grid cannot show every stored value (one press of two
        // faces, one restriction value of four, three decimals).
        auto* own = dynamic_cast<Item3dImpl*>(&item);
        if (!own) return;
        switch (col) {
        case icLength:
        case icWidth:
        case icHeight:
            if (descr) own->size_value[col - icLength] = static_cast<KESL::ULong>(descr->GetIntValue(grid, row, col));
            break;
        case icMass:
            if (descr && grid.Text(col, row) != LoadedFloatText(*descr, own->GetMass()))
                own->mass_value = descr->GetFloatValue(grid, row, col);
            break;
        case icHFixed:
        case icLFixed: {
            const bool checked = CheckState(col, row);
            const KESL::UShort axis = col == icHFixed ? 2 : 0;
            if (checked == (own->GetDirRestrict(axis, kStored) == axis)) break;
            own->dir_restrict_value[axis] = checked ? axis : KESL::Q6D::kDirAny;
            own->dir_restrict_value[1] = KESL::Q6D::kDirAny;
            break;
        }
        case icLPress:
        case icWPress:
        case icHPress: {
            const auto side = static_cast<KESL::UShort>(2 * (col - icLPress));
            if (!descr || grid.Text(col, row) == LoadedFloatText(*descr, own->GetPress(side, kStored))) break;
            const double press = descr->GetFloatValue(grid, row, col);
            own->press_value[side] = press;
            own->press_value[side + 1] = press;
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
    for (int col = icName; col < grid.AllColCount(); ++col) LoadCell(col, row, false);
    if (refreshHeader) UpdateRowHeader();
}

void GridMngItems::StoreRow(int row)
{
    for (int col = icName; col < grid.AllColCount(); ++col) StoreCell(col, row);
}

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
    case icLPress:
    case icWPress:
    case icHPress:
        if (descr) descr->CheckFloatValue(grid, row, failed, col);
        break;
    case icColor:
        grid.SetCellColour(col, row, SwapRedBlue(ParseColour(grid.Text(col, row))));
        break;
    default:
        break;
    }
    object->SetIncorrect(col, failed);
    return true;
}

void GridMngItems::CheckRow(int row)
{
    for (int col = icName; col < grid.AllColCount(); ++col) {
        if (!CheckCell(col, row)) return;
    }
}

void GridMngItems::UpdateCell(int col, int row, bool /*refreshHeader*/)
{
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
    items->clear();
    for (int row = grid.FixedRows(); row < grid.AllRowCount() - 1; ++row) {
        StoreRow(row);
        const ItmObject* object = RowObject(row);
        if (object && object->item) items->push_back(Ptr<KESL::Q6D::IItem>(object->item));
    }
}

void GridMngItems::LoadFromTask()
{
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
        int row = first;
        for (const MngDataRow& cells : rows) {
            InitRowCells(row);
            grid.SetObject(0, row, new ItmObject(job->NewItem()));
            ShowColour(row, KESL::Q6D::DefaultItemColor(row - first));
            for (const auto& [col, text] : cells) {
                // Only the data columns take a table's cells.
                if (col < grid.FixedCols() || col >= grid.AllColCount()) continue;
                if (grid.HasCheckBox(col, row))
                    SetCheckState(col, row, KESL::LeadingInteger(text.c_str()) > 0);
                else
                    grid.SetText(col, row, text);
            }
            StoreRow(row);
            ++row;
        }
        for (int r = first; r < row; ++r) CheckRow(r);
        UpdateRowHeader();
        UpdateCaption();
    }
    StoreToTask();
}

void GridMngItems::StoreFeatures()
{
    if (!job || !job->GetAlg() || grid.FixedRows() < 2) return;
    KESL::Q6D::IQuadrova& alg = *job->GetAlg();
    alg.SetParam(KESL::Q6D::kParamItemPress, grid.CheckBoxState(icLPress, 1), 0);
    alg.SetParam(KESL::Q6D::kParamDirRestrict, grid.CheckBoxState(icHFixed, 1), 0);
}

void GridMngItems::LoadFeatures()
{
    if (!job || !job->GetAlg() || grid.FixedRows() < 2) return;
    const KESL::Q6D::IQuadrova& alg = *job->GetAlg();
    grid.SetCheckBoxState(icLPress, 1, alg.GetParam(KESL::Q6D::kParamItemPress, nullptr));
    grid.SetCheckBoxState(icHFixed, 1, alg.GetParam(KESL::Q6D::kParamDirRestrict, nullptr));
}

void GridMngItems::OnOtherGridCheck(std::uint8_t& feature, bool state, std::int32_t /*value*/)
{
    if (grid.FixedRows() < 2) return;
    int col = 0;
    if (feature == KESL::Q6D::kParamItemPress)
        col = icLPress;
    else if (feature == KESL::Q6D::kParamDirRestrict)
        col = icHFixed;
    else
        return;
    grid.SetCheckBoxState(col, 1, state);
    grid.Repaint();
}
