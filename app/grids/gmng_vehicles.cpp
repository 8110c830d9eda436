/*
 * Keeps an editable grid of vehicles in step with the vehicle list of a task. Loading wraps the
 * task's vehicles in row objects and writes their values into cells; editing changes cell text and
 * alarm flags, and a store reads the cells back into the row's vehicle and refills the list.
 * Between stores the cells, not the vehicles, hold the user's current values, so activity checks,
 * totals and axle tests read cell text. The last grid row is the empty "new row", which loops over
 * data rows must stop short of. Two check boxes in header row 1 mirror features of the algorithm
 * and travel with the same load and store.
 */
#include "app/grids/gmng_vehicles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <iterator>
#include <limits>

#include "app/grids/grid_texts.h"
#include "app/platform/action.h"
#include "core/format.h"
#include "model/axles.h"
#include "model/freight_car.h"
#include "model/veh_info.h"
#include "model/pack_alg_if.h"

using KESL::Q6D::IVehAxles;
using KESL::Q6D::IVehicle;

namespace {

// Must hold a single integer conversion, since NewRowName passes one int; a counter of 7 gives
// "vehicle07".
constexpr const char* kDefaultNewName = "vehicle%02d";

// The model keeps axle loads as floats; the grid shows them whole, cut
// toward zero, and out-of-range values stop at the ends.
std::int32_t CutToWhole(double value)
{
    // NaN fails both comparisons below and would reach the cast, where converting it to an integer
    // is undefined.
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    // The limits are tested before the cast because converting a double outside the int32 range is
    // undefined. Inside it the fraction is dropped: 11500.7 gives 11500 and -2.7 gives -2.
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

ObjGridColDescr* Descr(int col) { return VehColumnDescriptors::Find(static_cast<VehGridColumns>(col)); }

// Whether the cell reads as the grid reads numbers (empty and "-" as 0).
bool ReadsAsNumber(const TGrid& grid, int col, int row)
{
    // The value is thrown away, as the question is whether reading throws. Errors other than a
    // failed conversion pass on to the caller.
    try {
        if (col == vcTonnage)
            static_cast<void>(grid.FloatValue(col, row));
        else
            static_cast<void>(grid.IntValue(col, row));
        return true;
    } catch (const TGridConversionError&) {
        return false;
    }
}

// Relies on the enum order: the columns from vcLength to vcBackAxleMass must stay one unbroken run
// of numbers, with quantity standing outside it.
bool IsNumericColumn(int col) { return col == vcQuantity || (col >= vcLength && col <= vcBackAxleMass); }

constexpr int kAlarmImage = 53;

// The vehicles actions by their code in GetAction.
constexpr const char* kActions[] = {"actAdvVehicle",    "actNewVehicle",  "actDelVehicle",
                                    "actClearVehicles", "actDefVehicles", "actCloneVehicle"};
// These values index kActions, so both lists must keep the same order. ShowAdvanced also relies on
// the advanced action having code 0.
enum ActionCode { kActAdv, kActNew, kActDel, kActClear, kActDef, kActClone };

// Actions are matched by name rather than by pointer, and a null action matches no code.
bool IsAction(const TAction* action, ActionCode code)
{
    return action && action->Name() == QLatin1String(kActions[code]);
}

constexpr TGridColour kCommentGreen = 0x008000;

}  // namespace

GridMngVehicles::GridMngVehicles(IGridHost& host, Ptr<KESL::Q6D::Objective> job_, TGrid& grid_, IGridPanel* panel)
    : GridMng(host, std::move(job_), grid_, panel, "Vehicles")
{
    // The descriptors must exist before LoadFromTask, because showing and checking cells look them
    // up.
    VehColumnDescriptors::Build();
    // Three rows less two fixed ones leave one row, the new row, so AllRowCount() - 1 is its index
    // even when there are no vehicles.
    grid.SetRowCount(3);
    grid.SetFixedRows(2);
    grid.SetColCount(kColCount);
    grid.SetFixedCols(3);
    // The platform grid starts with "%g", which would cut tonnages short.
    grid.SetFloatFormat("%.3f");
    GridTextLanguage().ApplyTable(*this).CollectTable(*this);
    grid.SetColWidth(0, 20);
    grid.SetColWidth(1, 60);
    grid.SetColWidth(2, 50);
    for (int row = 0; row < grid.FixedRows(); ++row) grid.MergeCells(0, row, 3, 1);
    grid.HideColumns(kFirstAdvanced, grid.AllColCount() - 1);
    // Insert and Ctrl+Delete ask the row operations, which do the work.
    grid.SetAllowInsertRow(true);
    grid.SetAllowDeleteRow(true);
    // The boxes must be there before the load sets them from the algorithm,
    // or the next store would switch its features off.
    BuildGroupHeader(kBasicCols);
    LoadFromTask();
    // NewRowName raises the counter before using it, so the first vehicle added by hand is number
    // 1, whatever the load has done to the counter.
    newCounter = 0;
}

// The combo handler set in OnGetEditorType captures this object, so it must be taken off the grid
// before the object is gone.
GridMngVehicles::~GridMngVehicles() { grid.OnComboChange = nullptr; }

TAction* GridMngVehicles::GetAction(std::uint8_t kind)
{
    // The code is a plain index into kActions; one past the end yields null, which DoAction
    // accepts.
    return static_cast<std::size_t>(kind) < std::size(kActions) ? FindAction(kActions[kind]) : nullptr;
}

ObjGridColDescr* GridMngVehicles::GetColDescr(std::uint8_t key)
{
    return key >= vcName && key <= vcBackAxleMass ? Descr(key) : nullptr;
}

std::string GridMngVehicles::GetTitle() const { return GetHintText(2); }

std::string GridMngVehicles::GetColName(std::uint8_t key)
{
    const ObjGridColDescr* descr = GetColDescr(key);
    return descr ? descr->name : std::string();
}

// A row that already has an object keeps it, so the call can be repeated. Without a job the object
// holds a null vehicle, which ShowCell and StoreCell skip.
void GridMngVehicles::CreateRowObject(int row)
{
    if (row < 0 || row >= grid.AllRowCount() || grid.Object(0, row)) return;
    grid.SetObject(0, row, new VehObject(job ? job->NewVehicle(KESL::Q6D::kKindContainer, NewRowName(), nullptr)
                                             : Ptr<IVehicle>()));
}

// The rows are cleared even when there is no job. The result tells the caller whether a vehicle
// list exists, so after true both job and its list can be used without another test.
bool GridMngVehicles::ResetRows()
{
    ClearRows();
    return job && job->GetVehicles();
}

void GridMngVehicles::LoadFromTask()
{
    if (!ResetRows()) return;
    LoadHeaderChecks();
    const Ptr<KESL::Q6D::VehicleList> vehicles = job->GetVehicles();
    const int first = grid.FixedRows();
    // The rows go in before the new row, which keeps its cells.
    if (!vehicles->empty()) grid.InsertRows(first, static_cast<int>(vehicles->size()));
    int row = first;
    for (const Ptr<IVehicle>& vehicle : *vehicles) {
        grid.SetObject(0, row, new VehObject(vehicle));
        // The headers are rewritten once below.
        ShowRow(row, false);
        ++row;
    }
    // A file may hold values the grid would not take: they show flagged.
    for (int r = first; r < row; ++r) CheckRow(r);
    UpdateRowHeader();
    UpdateCaption();
}

void GridMngVehicles::StoreToTask()
{
    // A missing job or list ends the store before the header boxes are written, so the algorithm's
    // features stay as they were too.
    if (!job) return;
    const Ptr<KESL::Q6D::VehicleList> vehicles = job->GetVehicles();
    if (!vehicles) return;
    StoreHeaderChecks();
    // The list object itself is kept and refilled, so other holders of it see the new content. The
    // vehicles outlive the clearing because the row objects hold them as well.
    vehicles->clear();
    for (int row = grid.FixedRows(); row < grid.AllRowCount() - 1; ++row) {
        // Storing must come before the vehicle is fetched: the kind column replaces the row's
        // vehicle, and a pointer taken earlier would put the old one in the list.
        StoreRow(row);
        if (Ptr<IVehicle> vehicle = RowVehicle(row)) vehicles->push_back(vehicle);
    }
}

// Fills the grid from sheet rows in place of the task's vehicles. Cell texts go in first, StoreRow
// then moves them into a fresh vehicle, the checks flag bad values, and the final store hands the
// rows to the task.
void GridMngVehicles::ImportRows(const MngDataTab& rows)
{
    if (!ResetRows()) return;
    LoadHeaderChecks();
    const int first = grid.FixedRows();
    if (!rows.empty()) grid.InsertRows(first, static_cast<int>(rows.size()));
    int row = first;
    for (const MngDataRow& cells : rows) {
        InitRowCells(row);
        // Each row starts as a container with a generated name; StoreRow below replaces the
        // vehicle according to the kind cell.
        grid.SetObject(0, row, new VehObject(job->NewVehicle(KESL::Q6D::kKindContainer, NewRowName(), nullptr)));
        for (const auto& [col, text] : cells) {
            // Cells aimed at the fixed columns or beyond the grid are dropped, since the fixed
            // columns hold the row header.
            if (col < grid.FixedCols() || col >= grid.AllColCount()) continue;
            std::int32_t number = 0;
            // A sheet carries the kind as its number; a kind's name is
            // taken as it stands.
            if (col == vcKind && !ParseGridInt(text, number) && !text.empty() &&
                ParseVehicleKindText(text) != KESL::Q6D::kKindUnknown) {
                grid.SetText(col, row, text);
            } else if (col == vcKind) {
                SetCellValue(row, col, text, 0);
                // Reading the cell back gives the kind's number, so a difference means that the
                // text was replaced. For example "abc" is no number, becomes a container, reads
                // back as the container's number and is noted.
                if (GetCellValue(row, col) != text) NoteImportRepair(row, col, text, grid.Text(col, row));
            } else {
                GridMng::SetCellValue(row, col, text, 0);
                // A box can stand for two values, so any text but "0" or "1" is reported together
                // with the state the box ended in.
                if (grid.HasCheckBox(col, row) && text != "0" && text != "1")
                    NoteImportRepair(row, col, text, grid.CheckBoxState(col, row) ? "1" : "0");
                // Shown at once as a typed number shows ("21770.000").
                else if (ObjGridColDescr* descr = Descr(col))
                    descr->ShowInFormat(grid, row, col);
            }
        }
        StoreRow(row);
        ++row;
    }
    for (int r = first; r < row; ++r) CheckRow(r);
    UpdateRowHeader();
    UpdateCaption();
    StoreToTask();
}

// The end values lie one past the last: endRow is the index of the new row. With two fixed rows
// and no vehicles the grid has 3 rows, so firstRow and endRow are both 2 and the range is empty.
bool GridMngVehicles::GetDataRange(int& firstRow, int& endRow, int& firstCol, int& endCol, int& groupWidth)
{
    firstRow = grid.FixedRows();
    endRow = grid.AllRowCount() - 1;
    firstCol = vcName;
    endCol = kColCount;
    groupWidth = kBasicCols;
    return true;
}

// The kind cell shows a name in the current language, but it is handed out as the kind's number,
// which does not change with the language. Header rows and the new row give their text unchanged.
std::string GridMngVehicles::GetCellValue(int realRow, int col)
{
    const std::string text = GridMng::GetCellValue(realRow, col);
    if (col != vcKind || realRow < grid.FixedRows() || realRow > grid.AllRowCount() - 2) return text;
    return std::to_string(ParseVehicleKindText(text));
}

// The reverse of GetCellValue: a kind arrives as a number and is written as its name. Text that is
// no number, or a number outside kKindLorry to kKindSemiTrailer, ends as a container.
int GridMngVehicles::SetCellValue(int realRow, int col, const std::string& text, int flag)
{
    if (col != vcKind) return GridMng::SetCellValue(realRow, col, text, flag);
    std::int32_t number = 0;
    if (!ParseGridInt(text, number) || number < KESL::Q6D::kKindLorry || number > KESL::Q6D::kKindSemiTrailer)
        number = KESL::Q6D::kKindContainer;
    return GridMng::SetCellValue(realRow, col, GetVehicleKindText(static_cast<KESL::Q6D::VehicleKind>(number)),
                                 flag);
}

int GridMngVehicles::InsertRow(int row, bool /*flag*/)
{
    // The new row's own index is allowed and inserts just before it. Refusal returns 0, which is a
    // header row and so cannot be mistaken for an inserted one.
    if (row < grid.FixedRows() || row > grid.AllRowCount() - 1) return 0;
    grid.InsertRows(row, 1);
    // The object must be there before ShowRow, which writes nothing for a row without a vehicle.
    CreateRowObject(row);
    ShowRow(row, true);
    return row;
}

// Builds the name from the pattern in the language texts, with kDefaultNewName when there is none.
// The counter rises with each call, including the calls made for imported rows.
std::string GridMngVehicles::NewRowName()
{
    std::string text;
    if (const TextContainer* texts = GridTextLanguage().others.Find("vehicles"))
        if (const TextElement* element = texts->Find("new")) text = element->name;
    ++newCounter;
    // The pattern comes from translatable text, so it goes through FittingFormat with the built-in
    // pattern as its model before it is used with an int argument.
    const char* format = text.empty() ? kDefaultNewName : FittingFormat(text, kDefaultNewName);
    return KESL::FormatC(128, format, static_cast<int>(newCounter));
}

// Gives null for a row outside the grid, a row without an object and an object of another type, so
// callers need a single test.
VehObject* GridMngVehicles::RowObject(int row) const
{
    if (row < 0 || row >= grid.AllRowCount()) return nullptr;
    return dynamic_cast<VehObject*>(grid.Object(0, row));
}

Ptr<IVehicle> GridMngVehicles::RowVehicle(int row) const
{
    const VehObject* object = RowObject(row);
    return object ? object->vehicle : Ptr<IVehicle>();
}

// Returns the vehicles as the cells show them now, edits not yet stored included, without changing
// the task or the rows.
Ptr<KESL::Q6D::VehicleList> GridMngVehicles::ShownVehicles()
{
    Ptr<KESL::Q6D::VehicleList> shown(new KESL::Q6D::VehicleList);
    if (!job) return shown;
    for (int row = grid.FixedRows(); row < grid.AllRowCount() - 1; ++row) {
        const Ptr<IVehicle> own = RowVehicle(row);
        if (!own) continue;
        // The cells are stored into a temporary row object around a copy. The kind column then
        // replaces the vehicle of that temporary object and leaves the row's own alone.
        VehObject copy(job->NewVehicle(own->GetKind(), own->GetName(), own));
        if (!copy.vehicle) continue;
        // A cell that does not read leaves the vehicle's value, as a store does.
        for (int col = vcName; col < grid.AllColCount(); ++col) {
            // The guard surrounds a single cell, so one unreadable value does not stop the rest of
            // the row from being taken.
            try {
                StoreCellValue(col, row, copy);
            } catch (const std::exception&) {
            }
        }
        shown->push_back(copy.vehicle);
    }
    return shown;
}

void GridMngVehicles::ShowRow(int row, bool refresh)
{
    for (int col = vcName; col < grid.AllColCount(); ++col) ShowCell(col, row, refresh);
}

// Writes one value of the row's vehicle into its cell and clears the cell's incorrect flag.
// Nothing is checked here, so values that may be out of range need CheckCell afterwards, as
// LoadFromTask does.
void GridMngVehicles::ShowCell(int col, int row, bool refresh)
{
    VehObject* object = RowObject(row);
    if (!object || !object->vehicle) return;
    ObjGridColDescr* descr = Descr(col);
    if (!descr) return;
    const Ptr<IVehicle>& vehicle = object->vehicle;
    switch (col) {
    case vcName:
        grid.SetText(col, row, vehicle->GetName());
        break;
    case vcQuantity:
        // All bits set reads -1, which the column shows empty.
        descr->SetIntValue(grid, row, static_cast<std::int32_t>(vehicle->GetQuantity()));
        break;
    case vcKind:
        grid.SetText(col, row, GetVehicleKindText(vehicle->GetKind()));
        break;
    case vcLength:
    case vcWidth:
    case vcHeight:
        // The column's distance from vcLength is the model's size index, with length as 0, so the
        // three columns must stay adjacent and in the model's order. StoreCellValue uses the same
        // mapping.
        descr->SetIntValue(grid, row,
                           static_cast<std::int32_t>(vehicle->Size(static_cast<KESL::UShort>(col - vcLength))));
        break;
    case vcTonnage:
        descr->SetFloatValue(grid, row, vehicle->GetTonnage());
        break;
    case vcDoorWidth:
    case vcDoorHeight:
    case vcDoorPos:
        // Vehicles that are not freight cars leave the door cells untouched; IsCellActive closes
        // those cells for the other kinds.
        if (const Ptr<KESL::Q6D::FreightCar> car = DynamicCast<KESL::Q6D::FreightCar>(vehicle)) {
            const KESL::ULong value = col == vcDoorWidth    ? car->GetDoorWidth()
                                      : col == vcDoorHeight ? car->GetDoorHeight()
                                                            : car->GetDoorPos();
            descr->SetIntValue(grid, row, static_cast<std::int32_t>(value));
        }
        break;
    default:
        if (const Ptr<IVehAxles> axles = DynamicCast<IVehAxles>(vehicle)) {
            switch (col) {
            case vcFrontAxleTonnage:
            case vcBackAxleTonnage: {
                const double limit = col == vcFrontAxleTonnage ? axles->GetFrontAxleTon() : axles->GetBackAxleTon();
                // A limit of -1 means that there is none and shows as an empty cell.
                // StoreCellValue turns an empty cell back into -1, so the value survives a round
                // trip.
                if (limit == -1.0)
                    grid.SetText(col, row, std::string());
                else
                    descr->SetIntValue(grid, row, CutToWhole(limit));
                break;
            }
            case vcFrontAxlePos:
                descr->SetIntValue(grid, row, axles->GetFrontAxlePos());
                break;
            case vcBackAxlePos:
                descr->SetIntValue(grid, row, axles->GetBackAxlePos());
                break;
            case vcFrontAxleMass:
                descr->SetIntValue(grid, row, CutToWhole(axles->GetFrontAxleMas()));
                break;
            case vcBackAxleMass:
                descr->SetIntValue(grid, row, CutToWhole(axles->GetBackAxleMas()));
                break;
            default:
                break;
            }
        }
        break;
    }
    object->SetIncorrect(col, false);
    if (refresh) UpdateRowHeader();
}

void GridMngVehicles::StoreRow(int row)
{
    // The kind column swaps the object's vehicle in the middle of this pass; the columns after it
    // write into the new vehicle, since StoreCellValue fetches the pointer afresh on every call.
    for (int col = vcName; col < grid.AllColCount(); ++col) StoreCell(col, row);
}

void GridMngVehicles::StoreCell(int col, int row)
{
    VehObject* object = RowObject(row);
    if (!object || !object->vehicle) return;
    // A cell that does not read leaves the vehicle's value as it was.
    try {
        StoreCellValue(col, row, *object);
    } catch (const std::exception&) {
    }
}

// Reads one cell into the object's vehicle and lets conversion errors out; StoreCell and
// ShownVehicles catch them, so the vehicle keeps its former value for that cell.
void GridMngVehicles::StoreCellValue(int col, int row, VehObject& object)
{
    ObjGridColDescr* descr = Descr(col);
    if (!descr) return;
    IVehicle* vehicle = object.vehicle.get();
    switch (col) {
    case vcName:
        vehicle->SetName(grid.Text(col, row));
        return;
    case vcQuantity:
        // Empty reads -1: unlimited, all bits set.
        vehicle->SetQuantity(static_cast<KESL::ULong>(descr->CheckedIntValue(grid, row)));
        return;
    case vcKind: {
        // Every store makes a new vehicle, a copy of the row's own; what
        // the kinds do not share takes the model's defaults.
        KESL::Q6D::VehicleKind kind = ParseVehicleKindText(grid.Text(col, row));
        // A kind text that is not recognised is stored as a container, the same fallback that
        // SetCellValue uses.
        if (kind == KESL::Q6D::kKindUnknown) kind = KESL::Q6D::kKindContainer;
        if (!job) return;
        // If the model returns no vehicle, the row keeps the one it has instead of ending up
        // without any.
        if (Ptr<IVehicle> rebuilt = job->NewVehicle(kind, grid.Text(vcName, row), object.vehicle))
            object.vehicle = rebuilt;
        return;
    }
    case vcLength:
    case vcWidth:
    case vcHeight:
        vehicle->SetSize(static_cast<KESL::UShort>(col - vcLength),
                        static_cast<KESL::ULong>(descr->CheckedIntValue(grid, row)));
        return;
    case vcTonnage:
        vehicle->SetTonnage(descr->CheckedFloatValue(grid, row));
        return;
    case vcDoorWidth:
        vehicle->SetDoorWidth(static_cast<KESL::ULong>(descr->CheckedIntValue(grid, row)));
        return;
    case vcDoorHeight:
        vehicle->SetDoorHeight(static_cast<KESL::ULong>(descr->CheckedIntValue(grid, row)));
        return;
    case vcDoorPos:
        vehicle->SetDoorPos(static_cast<KESL::ULong>(descr->CheckedIntValue(grid, row)));
        return;
    default:
        break;
    }
    // The cast tests the vehicle as it is now, so axle cells are ignored for kinds that have no
    // axles.
    const Ptr<IVehAxles> axles = DynamicCast<IVehAxles>(object.vehicle);
    if (!axles) return;
    // An empty cell has a meaning of its own here and must be told apart before any number is
    // read: no limit (-1) for the tonnages, 0 for positions and masses.
    const bool empty = grid.Text(col, row).empty();
    switch (col) {
    case vcFrontAxleTonnage:
        axles->SetFrontAxleTon(empty ? -1.0 : static_cast<double>(descr->CheckedIntValue(grid, row)));
        break;
    case vcBackAxleTonnage:
        axles->SetBackAxleTon(empty ? -1.0 : static_cast<double>(descr->CheckedIntValue(grid, row)));
        break;
    case vcFrontAxlePos:
    case vcBackAxlePos: {
        KESL::Long pos = 0;
        if (!empty) {
            // Axles that cross (front beyond the length less the back) are
            // stored as 0 both.
            const std::int64_t length = Descr(vcLength)->CheckedIntValue(grid, row);
            const std::int64_t front = Descr(vcFrontAxlePos)->CheckedIntValue(grid, row);
            const std::int64_t back = Descr(vcBackAxlePos)->CheckedIntValue(grid, row);
            // With length 13600 and back 5000 the front may reach 8600: a front of 4000 is kept,
            // one of 9000 makes the position 0. Equality is allowed. Storing either column runs
            // the same test, and 64-bit values keep the subtraction from overflowing.
            if (length - back >= front) pos = static_cast<KESL::Long>(col == vcFrontAxlePos ? front : back);
        }
        if (col == vcFrontAxlePos)
            axles->SetFrontAxlePos(pos);
        else
            axles->SetBackAxlePos(pos);
        break;
    }
    case vcFrontAxleMass:
        axles->SetFrontAxleMas(empty ? 0.0 : static_cast<double>(descr->CheckedIntValue(grid, row)));
        break;
    case vcBackAxleMass:
        axles->SetBackAxleMas(empty ? 0.0 : static_cast<double>(descr->CheckedIntValue(grid, row)));
        break;
    default:
        break;
    }
}

void GridMngVehicles::LoadHeaderChecks()
{
    // The feature boxes sit in row 1, which is a header row only when there are at least two fixed
    // rows.
    if (!job || !job->GetAlg() || grid.FixedRows() < 2) return;
    const KESL::Q6D::IQuadrova& alg = *job->GetAlg();
    grid.SetCheckBoxState(vcTonnage, 1, alg.GetParam(KESL::Q6D::kParamTonnage, nullptr));
    grid.SetCheckBoxState(vcFrontAxleTonnage, 1, alg.GetParam(KESL::Q6D::kParamAxles, nullptr));
}

void GridMngVehicles::StoreHeaderChecks()
{
    if (!job || !job->GetAlg() || grid.FixedRows() < 2) return;
    KESL::Q6D::IQuadrova& alg = *job->GetAlg();
    alg.SetParam(KESL::Q6D::kParamTonnage, grid.CheckBoxState(vcTonnage, 1), 0);
    alg.SetParam(KESL::Q6D::kParamAxles, grid.CheckBoxState(vcFrontAxleTonnage, 1), 0);
}

// Decides whether a cell takes part for its row's kind and the header boxes. It expects a real row
// index, not a displayed one; header cells and the new row count as active so that they are not
// closed.
bool GridMngVehicles::IsCellActive(int col, int row)
{
    if (row < grid.FixedRows() || col < grid.FixedCols() || row == grid.AllRowCount() - 1) return true;
    // One box over the merged axle columns gates all six.
    if (!GridMng::IsCellActive(col > vcFrontAxleTonnage ? vcFrontAxleTonnage : col, row)) return false;
    // The kind is taken from the cell rather than from the vehicle, so a newly chosen kind opens
    // and closes cells before anything is stored.
    const KESL::Q6D::VehicleKind kind = ParseVehicleKindText(grid.Text(vcKind, row));
    if (kind != KESL::Q6D::kKindFreightCar && col >= vcDoorWidth && col <= vcDoorPos) return false;
    if (kind == KESL::Q6D::kKindLorry || kind == KESL::Q6D::kKindTrailer || kind == KESL::Q6D::kKindSemiTrailer)
        return true;
    // Kinds without axles keep the columns on either side of the axle run.
    return col < vcFrontAxleTonnage || col > vcBackAxleMass;
}

void GridMngVehicles::OnGetEditorType(int col, int row, TEditorType& type)
{
    GridMng::OnGetEditorType(col, row, type);
    // The event gives a displayed row, which differs from the real one when rows are hidden, while
    // IsCellActive and the vehicle rows use real indexes.
    const int real = grid.RealRowIndex(row);
    if (!IsCellActive(col, real)) {
        type = edNone;
        return;
    }
    if (col == vcKind) {
        type = edComboList;
        // The grid keeps its items between edits, so without clearing them the kinds would pile up
        // at each opening.
        grid.ClearComboItems();
        for (KESL::Q6D::VehicleKind kind = KESL::Q6D::kKindContainer; kind <= KESL::Q6D::kKindSemiTrailer; ++kind)
            grid.AddComboItem(GetVehicleKindText(kind));
        grid.OnComboChange = [this](TGrid& sender, int /*index*/) { Host().ComboChange(sender); };
        return;
    }
    const ObjGridColDescr* descr = Descr(col);
    type = descr ? static_cast<TEditorType>(descr->editor) : edNone;
}

void GridMngVehicles::OnEditingDone(int col, int row)
{
    // A call that arrives while an edit is still being handled returns at once, so the cell
    // changes made below cannot start a second round.
    if (inEditingDone) return;
    inEditingDone = true;
    // Resets the flag on every way out, early returns and exceptions included; otherwise one
    // failure would block all later edits.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{inEditingDone};
    if (col < grid.FixedCols() || row < grid.FixedRows() || col >= grid.AllColCount() || row >= grid.AllRowCount())
        return;
    if (row == grid.AllRowCount() - 1) {
        // The text is kept because ShowRow below fills the row from the new vehicle and overwrites
        // the cell the user has typed in. It is put back afterwards.
        const std::string typed = grid.Text(col, row);
        // A cancelled edit (or one that left the cell as it was) makes no
        // vehicle.
        const TGridEditRecord& record = Host().EditRecord();
        const bool same = record.editGrid == &grid && record.editCol == col && record.editRow == row &&
                          record.editText == typed;
        if (typed.empty() || same) return;
        CreateRowObject(row);
        ShowRow(row, true);
        DoInsertRow(row, row);
        TEditorType type = edNormal;
        GridMng::OnGetEditorType(col, grid.DisplayRowIndex(row), type);
        grid.SetText(col, row, typed);
        // This adds a fresh new row and so turns the edited one into a data row. It must come
        // before the header update and UpdateCell, which leave the last row out.
        grid.AddRow();
        UpdateRowHeader();
        // The typed value is checked and the task flagged at once, so that
        // a vehicle made here is never lost unasked.
        UpdateCell(col, row, true);
        NotifyChanged();
        return;
    }
    GridMng::OnEditingDone(col, row);
    UpdateEditedCell(col, row);
    NotifyChanged();
}

// Rechecks the edited cell and the cells whose verdict depends on it. Length and axle positions
// meet in the crossing test, and an axle's mass decides whether its tonnage limit earns a warning;
// without this the neighbours would keep outdated alarms.
void GridMngVehicles::UpdateEditedCell(int col, int row)
{
    UpdateCell(col, row, true);
    if (col == vcLength) {
        UpdateCell(vcFrontAxlePos, row, true);
        UpdateCell(vcBackAxlePos, row, true);
    } else if (col == vcBackAxlePos) {
        UpdateCell(vcFrontAxlePos, row, true);
    } else if (col == vcFrontAxlePos) {
        UpdateCell(vcBackAxlePos, row, true);
    } else if (col == vcFrontAxleMass) {
        UpdateCell(vcFrontAxleTonnage, row, true);
    } else if (col == vcBackAxleMass) {
        UpdateCell(vcBackAxleTonnage, row, true);
    }
}

// The counterpart of the test in StoreCellValue. With length 12000 and back 7000 a front of 5000
// just touches and passes, while 5001 crosses. Empty cells count as 0.
bool GridMngVehicles::AxlesCross(int row) const
{
    // If one of the three cells is unreadable there is no verdict on crossing, and CheckCell goes
    // on to the ordinary check of the cell itself.
    for (int col : {vcLength, vcFrontAxlePos, vcBackAxlePos})
        if (!ReadsAsNumber(grid, col, row)) return false;
    const std::int64_t length = grid.IntValue(vcLength, row);
    const std::int64_t front = grid.IntValue(vcFrontAxlePos, row);
    const std::int64_t back = grid.IntValue(vcBackAxlePos, row);
    return length - back < front;
}

// Sets or clears the alarm of one cell and records the outcome in the row object, as incorrect or
// as merely warned. It reads cell text and leaves the vehicle unchanged.
void GridMngVehicles::CheckCell(int col, int row)
{
    if (row < grid.FixedRows() || row >= grid.AllRowCount() || col < 0 || col >= grid.AllColCount()) return;
    ObjGridColDescr* descr = Descr(col);
    bool failed = false;
    if (descr) {
        switch (col) {
        case vcLength:
        case vcFrontAxlePos:
        case vcBackAxlePos:
            // Crossing is tested before the range, because values that are each within range can
            // still contradict one another.
            if (AxlesCross(row)) {
                descr->SetAlarm(grid, row, col, GetHintText(48));
                failed = true;
            } else {
                descr->CheckIntValue(grid, row, failed, col);
            }
            break;
        case vcWidth:
        case vcHeight:
            descr->CheckIntValue(grid, row, failed, col);
            break;
        case vcTonnage:
            descr->CheckFloatValue(grid, row, failed, col);
            break;
        default:
            // Quantity, doors and axles keep their ranges too, as every
            // other number does; a cell that takes no part has no alarm.
            if (!IsNumericColumn(col)) break;
            if (IsCellActive(col, row))
                descr->CheckIntValue(grid, row, failed, col);
            else
                descr->SetAlarm(grid, row, col, std::string());
            break;
        }
    }
    VehObject* object = RowObject(row);
    if (object) object->SetIncorrect(col, failed);
    if (descr && object && (col == vcFrontAxleTonnage || col == vcBackAxleTonnage)) {
        // A limit the empty vehicle already passes can never be kept: told,
        // though the row may still run and the result will name the axle.
        const int massCol = col == vcFrontAxleTonnage ? vcFrontAxleMass : vcBackAxleMass;
        bool below = false;
        double empty = 0.0;
        // The warning is considered only when the cell has passed its own check, so it cannot
        // replace the text of a real error. The activity and readability tests also keep IntValue
        // below from throwing.
        if (!failed && IsCellActive(col, row) && !grid.Text(col, row).empty() && ReadsAsNumber(grid, col, row) &&
            ReadsAsNumber(grid, massCol, row)) {
            empty = grid.Text(massCol, row).empty() ? 0.0 : static_cast<double>(grid.IntValue(massCol, row));
            // A limit of 3000 with an empty mass of 4000 warns and names 4000; a limit equal to
            // the mass does not. An empty mass cell counts as 0.
            below = static_cast<double>(grid.IntValue(col, row)) < empty;
        }
        if (below) descr->SetAlarm(grid, row, col, GetHintText(52, empty));
        // Kept apart from the incorrect flag, because UpdateCaption leaves incorrect rows out of
        // the totals and a warned row should still count.
        object->SetWarned(col, below);
    }
}

void GridMngVehicles::CheckRow(int row)
{
    for (int col = vcName; col < grid.AllColCount(); ++col) CheckCell(col, row);
}

void GridMngVehicles::UpdateCell(int col, int row, bool /*refreshHeader*/)
{
    // The new row is left out of the formatting, as it has no value to show yet. CheckCell tests
    // the bounds again for itself.
    if (row >= grid.FixedRows() && row < grid.AllRowCount() - 1 && col >= 0 && col < grid.AllColCount()) {
        if (ObjGridColDescr* descr = Descr(col)) descr->ShowInFormat(grid, row, col);
    }
    CheckCell(col, row);
    UpdateRowHeader();
}

void GridMngVehicles::UpdateRow(int realRow)
{
    CheckRow(realRow);
    UpdateRowHeader();
}

int GridMngVehicles::RowKindImage(int row) const
{
    return VehicleKindImage(ParseVehicleKindText(grid.Text(vcKind, row)));
}

// Rewrites the header cells of all data rows, since the numbers come from position: with two fixed
// rows, row 2 shows 1. Call it after rows are added, removed or moved and after alarm flags
// change.
void GridMngVehicles::UpdateRowHeader()
{
    const int last = grid.AllRowCount() - 1;
    for (int row = grid.FixedRows(); row < last; ++row) {
        // The header takes three separate cells, so a merged span left in the row must be split
        // before columns 1 and 2 are written.
        if (grid.SpanCols(0, row) > 1 || grid.SpanRows(0, row) > 1) grid.SplitCells(0, row);
        grid.SetText(0, row, std::string());
        std::string head = KESL::FormatC(128, "<img src=\"idx:%d\"/> <b>%d</b>", RowKindImage(row),
                                         row - grid.FixedRows() + 1);
        const VehObject* object = RowObject(row);
        // The link names written here, "alarm", "up" and "down", are the ones OnAnchorHint
        // compares with; change them together.
        if (object && object->Alarmed())
            head += KESL::FormatC(64, "<a href=\"alarm\"><img src=\"idx:%d\"/></a>", kAlarmImage);
        grid.SetHtml(1, row, head);
        grid.SetHtml(2, row, "<a href=\"down\"><img src=\"idx:50\"/></a> <a href=\"up\"><img src=\"idx:51\"/></a>");
    }
    WriteNewRowLabel();
}

// The merged widths match the three door columns and the six axle columns. The axle box belongs to
// the first column of its span, which is why IsCellActive asks that column for the whole group.
// The boxes start unchecked and need LoadHeaderChecks afterwards.
void GridMngVehicles::BuildGroupHeader(int span)
{
    GridMng::BuildGroupHeader(span);
    grid.AddCheckBox(vcTonnage, 1, false);
    grid.MergeCells(vcDoorWidth, 1, 3, 1);
    grid.MergeCells(vcFrontAxleTonnage, 1, 6, 1);
    grid.AddCheckBox(vcFrontAxleTonnage, 1, false);
}

void GridMngVehicles::OnCheckBoxClick(int col, int row, bool state)
{
    GridMng::OnCheckBoxClick(col, row, state);
    if (grid.FixedRows() < 2 || grid.RealRowIndex(row) != 1) return;
    // The box reaches the algorithm only at the next store: the task must
    // ask to be saved meanwhile.
    Host().NotifyModified(2);
    // Other grids are told about the tonnage box alone; a click on the axle box ends here.
    if (col != vcTonnage) return;
    std::uint8_t feature = KESL::Q6D::kParamTonnage;
    Host().NotifyOtherGrids(this, feature, state, 0);
}

// Takes over a feature switched in another grid. It sends no notice of its own, so the change is
// not passed back and forth between grids.
void GridMngVehicles::OnOtherGridCheck(std::uint8_t& feature, bool state, std::int32_t /*value*/)
{
    if (grid.FixedRows() < 2) return;
    int col = 0;
    if (feature == KESL::Q6D::kParamTonnage)
        col = vcTonnage;
    else if (feature == KESL::Q6D::kParamAxles)
        col = vcFrontAxleTonnage;
    else
        return;
    grid.SetCheckBoxState(col, 1, state);
    grid.Repaint();
}

// The hidden state of the first advanced column is the only record of the mode, so the advanced
// columns must be hidden and shown together.
bool GridMngVehicles::IsAdvanced() { return !grid.IsColumnHidden(kFirstAdvanced); }

void GridMngVehicles::ShowAdvanced(bool show)
{
    // The action toggles, so it may run only when the wanted state differs from the present one.
    if (IsAdvanced() != show) DoAction(GetAction(0));
}

void GridMngVehicles::DoAction(TAction* action)
{
    if (!action) return;
    if (IsAction(action, kActAdv)) {
        // The speed button follows the action's checked state.
        const bool show = grid.IsColumnHidden(kFirstAdvanced);
        if (show)
            grid.UnhideColumns(kFirstAdvanced, grid.AllColCount() - 1);
        else
            grid.HideColumns(kFirstAdvanced, grid.AllColCount() - 1);
        action->SetChecked(show);
        if (action->isVisible()) DoShowAdvanced();
        return;
    }
    const int current = FirstSelectedRow();
    // The insert and delete handlers require this argument, but its result is not needed here
    // because they do the work themselves.
    bool allow = false;
    if (IsAction(action, kActNew)) {
        OnCanInsertRow(ShownRow(current), allow, 1);
    } else if (IsAction(action, kActClone)) {
        // The last row is the new row, which has no vehicle to clone.
        if (current < grid.AllRowCount() - 1) {
            CloneRow(current);
            NotifyChanged();
        }
    } else if (IsAction(action, kActDel)) {
        OnCanDeleteRow(ShownRow(current), allow, 1);
    } else if (IsAction(action, kActClear)) {
        DoClear();
        ClearRows();
        // Like every other row change, so the clearing is saved.
        NotifyChanged();
    }
}

void GridMngVehicles::CopyRow(int sourceRow, int targetRow)
{
    GridMng::CopyRow(sourceRow, targetRow);
    // The base class copies the cells; storing them brings the target row's own vehicle into line,
    // which would otherwise keep its former values.
    StoreRow(targetRow);
}

void GridMngVehicles::OnCanInsertRow(int row, bool& allow, int flag) { InsertRecorded(row, allow, flag); }

void GridMngVehicles::OnCanDeleteRow(int row, bool& allow, int /*flag*/) { DeleteRecorded(row, allow); }

// Returns the row's index after the move, or the same index when it cannot move. With two fixed
// rows and 5 rows in all, the data rows are 2 and 3: moving 3 down returns 3, moving it up returns
// 2.
int GridMngVehicles::DoMoveRow(int row, bool up, int /*target*/)
{
    const int first = grid.FixedRows();
    const int lastData = grid.AllRowCount() - 2;
    if (row < first || row > lastData || (up && row == first) || (!up && row == lastData)) return row;
    SwapWithNeighbour(row, up, kFirstAdvanced);
    return up ? row - 1 : row + 1;
}

void GridMngVehicles::OnKeyDown(std::uint16_t& key, TShiftState shift) { ShiftArrowKey(key, shift); }

// Anything that is not a catalogue entry is refused, a null source included.
void GridMngVehicles::DragOver(TDragForGridObject* source, bool& accept)
{
    accept = source && dynamic_cast<const KESL::Q6D::IVehInfo*>(source->object.get()) != nullptr;
}

void GridMngVehicles::DragDrop(TDragForGridObject* source)
{
    if (source) DropObject(source->object);
}

void GridMngVehicles::DropObject(Ptr<Root>& object)
{
    if (!object) return;
    // A catalogue entry gives its vehicle; the catalogue keeps its own.
    const auto* info = dynamic_cast<const KESL::Q6D::IVehInfo*>(object.get());
    // The row gets a copy, so later edits in the grid do not reach the dropped object. A plain
    // vehicle is accepted here as well as a catalogue entry.
    const Ptr<IVehicle> copy = info ? KESL::CopyAs<IVehicle>(info->GetVehicle()) : KESL::CopyAs<IVehicle>(object);
    if (!copy) return;
    // Inserting at the new row's index pushes that row down, so the dropped vehicle becomes the
    // last data row.
    const int row = grid.AllRowCount() - 1;
    grid.InsertRows(row, 1);
    grid.SetObject(0, row, new VehObject(copy));
    ShowRow(row, true);
    DoDropRow(row, object);
    UpdateRowHeader();
    UpdateRow(row);
    NotifyChanged();
}

void GridMngVehicles::OnCanSort(int col, bool& allow)
{
    if (col == 1 || col == vcName || col == vcDoorWidth) {
        allow = false;
        return;
    }
    // The order is remembered while the rows still stand as they were. A sort counts as a change
    // because StoreToTask writes the vehicles in row order.
    RememberRowOrder();
    NotifyChanged();
}

void GridMngVehicles::CollectTexts(TextContainer& texts)
{
    GridMng::CollectTexts(texts);
    CollectColumnTexts(texts);
}

void GridMngVehicles::ApplyTexts(TextContainer& texts)
{
    GridMng::ApplyTexts(texts);
    ApplyColumnTexts(texts);
    ShowColumnTitles(kFirstAdvanced, kCommentGreen);
    ShowGroupHeaderText();
    // Kinds are recognised by their text, so the cells must carry the new language's names before
    // CheckAlarmsAgain, whose checks ask IsCellActive for the kind.
    TranslateKindCells();
    // The columns' alarm texts are the new ones only now.
    CheckAlarmsAgain();
    UpdateCaption();
}

void GridMngVehicles::CheckAlarmedCell(int col, int row) { CheckCell(col, row); }

// Replaces kind names of the former language by position: a cell equal to the old text at index 2
// gets the new text at index 2, so both lists must have the same order. The first call finds no
// former list and just remembers the current one.
void GridMngVehicles::TranslateKindCells()
{
    std::vector<std::string> now = VehicleKindTexts();
    if (!shownKindTexts.empty() && shownKindTexts != now) {
        for (int row = grid.FixedRows(); row < grid.AllRowCount() - 1; ++row) {
            const std::string text = grid.Text(vcKind, row);
            if (text.empty()) continue;
            const auto was = std::find(shownKindTexts.begin(), shownKindTexts.end(), text);
            // Text that was not a known kind name is left as it stands.
            if (was == shownKindTexts.end()) continue;
            const std::string& shown = now[static_cast<std::size_t>(was - shownKindTexts.begin())];
            if (!shown.empty()) grid.SetText(vcKind, row, shown);
        }
    }
    shownKindTexts = std::move(now);
}

void GridMngVehicles::UpdateCaption()
{
    IGridPanel* panel = Panel();
    if (!panel) return;
    // Wide sums; "unlimited" is a flag of its own, so that no sum reads as
    // the -1 that stands for it.
    std::int64_t quantity = 0;
    bool quantityUnlimited = false;
    double volume = 0;
    bool volumeUnlimited = false;
    double tonnage = 0;
    bool tonnageUnlimited = false;
    std::int32_t types = 0;
    std::int32_t incorrect = 0;
    for (int row = grid.FixedRows(); row < grid.AllRowCount() - 1; ++row) {
        const VehObject* object = RowObject(row);
        if (!object) continue;
        // Rows already flagged incorrect are counted for the alarm mark but add nothing to the
        // totals.
        if (object->incorrect != 0) {
            ++incorrect;
            continue;
        }
        // The row is read whole before it counts: a cell that is no number
        // leaves all of it out, and it counts as incorrect.
        std::int64_t q = -1;
        double size = 1;
        double t = -1.0;
        try {
            if (!grid.Text(vcQuantity, row).empty()) q = grid.IntValue(vcQuantity, row);
            // An unlimited quantity settles all three totals, so the sizes and tonnage of such a
            // row are not read and cannot make it incorrect here.
            if (q != -1) {
                // Multiplied as double because volumes soon outgrow 32 bits: 13600 x 2400 x 2700
                // is 88128000000, and a quantity of 3 adds 264384000000.
                for (int col = vcLength; col <= vcHeight; ++col) size *= grid.IntValue(col, row);
                if (!grid.Text(vcTonnage, row).empty()) t = grid.FloatValue(vcTonnage, row);
            }
        } catch (const TGridConversionError&) {
            ++incorrect;
            continue;
        }
        ++types;
        if (q == -1) {
            quantityUnlimited = volumeUnlimited = tonnageUnlimited = true;
            continue;
        }
        // The sum stops at the int32 maximum, since totalQuantity is a 32-bit value.
        quantity = std::min<std::int64_t>(quantity + q, std::numeric_limits<std::int32_t>::max());
        volume += static_cast<double>(q) * size;
        // An empty tonnage cell leaves t at -1, and one such row makes the whole tonnage total
        // unlimited while quantity and volume keep their sums.
        if (t < 0)
            tonnageUnlimited = true;
        else
            tonnage += static_cast<double>(q) * t;
    }
    totalQuantity = quantityUnlimited
                        ? -1
                        : static_cast<std::int32_t>(std::clamp<std::int64_t>(
                              quantity, 0, std::numeric_limits<std::int32_t>::max()));
    const std::string noLimit = GetHintText(18);
    const std::string quantityText = quantityUnlimited ? noLimit : std::to_string(totalQuantity);
    const std::string volumeText = volumeUnlimited ? noLimit : FormatMetric(11, volume);
    const std::string tonnageText = tonnageUnlimited ? noLimit : FormatMetric(16, tonnage);
    std::string prefix = "<img src=\"idx:2\"> ";
    if (incorrect > 0) prefix = KESL::FormatC(64, "<a href=\"alarm\"><img src=\"idx:%d\"/></a>", kAlarmImage) + prefix;
    panel->SetCaption(prefix + GetHintText(5, quantityText, types, volumeText, tonnageText));
}

// The link argument works both ways: it arrives as the link's name and leaves as the hint text.
void GridMngVehicles::OnAnchorHint(int row, int col, std::string& link)
{
    if (link == "alarm") {
        // The alarm link of a row is written in column 1, so elsewhere the hint is emptied rather
        // than showing the raw link name.
        link = col == 1 ? RowAlarmHint(row) : std::string();
        return;
    }
    if (col == 2) {
        if (link == "up")
            link = GetHintText(13);
        else if (link == "down")
            link = GetHintText(14);
        return;
    }
    GridMng::OnAnchorHint(row, col, link);
}

void GridMngVehicles::OnAnchorClick(int row, int col, const std::string& link) { RowLinkClick(row, col, link); }

// Handles the alarm link that UpdateCaption puts before the caption when rows are incorrect; other
// links go to the base class.
void GridMngVehicles::OnPanelAnchorHint(std::string& link)
{
    if (link == "alarm")
        link = GetHintText(17);
    else
        GridMng::OnPanelAnchorHint(link);
}

void GridMngVehicles::OnPanelAnchorClick(std::string& link) { FirstIncorrectRowClick(link); }
