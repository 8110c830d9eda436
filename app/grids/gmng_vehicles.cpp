#include "app/grids/gmng_vehicles.h"

#include <cmath>
#include <cstddef>
#include <exception>
#include <iterator>
#include <limits>

#include "app/grids/grid_texts.h"
#include "core/format.h"
#include "model/axles.h"
#include "model/freight_car.h"

using KESL::Q6D::IVehAxles;
using KESL::Q6D::IVehicle;

namespace {

constexpr const char* kDefaultNewName = "vehicle%02d";

// The model keeps axle loads as floats; the grid shows them whole, cut
// toward zero, and out-of-range values stop at the ends.
std::int32_t CutToWhole(double value)
{
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

ObjGridColDescr* Descr(int col) { return VehColumnDescriptors::Find(static_cast<VehGridColumns>(col)); }

}  // namespace

GridMngVehicles::GridMngVehicles(IGridHost& host, Ptr<KESL::Q6D::Objective> job_, TGrid& grid_, IGridPanel* panel)
    : GridMng(host, std::move(job_), grid_, panel, "Vehicles")
{
    VehColumnDescriptors::Build();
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
    LoadFromTask();
    BuildGroupHeader(kBasicCols);
    newCounter = 0;
}

TAction* GridMngVehicles::GetAction(std::uint8_t kind)
{
    static constexpr const char* kActions[] = {"actAdvVehicle",    "actNewVehicle", "actDelVehicle",
                                               "actClearVehicles", "actDefVehicles", "actCloneVehicle"};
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

void GridMngVehicles::CreateRowObject(int row)
{
    if (row < 0 || row >= grid.AllRowCount() || grid.Object(0, row)) return;
    grid.SetObject(0, row, new VehObject(job ? job->NewVehicle(KESL::Q6D::kKindContainer, NewRowName(), nullptr)
                                             : Ptr<IVehicle>()));
}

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
    UpdateRowHeader();
    UpdateCaption();
}

void GridMngVehicles::StoreToTask()
{
    if (!job) return;
    const Ptr<KESL::Q6D::VehicleList> vehicles = job->GetVehicles();
    if (!vehicles) return;
    StoreHeaderChecks();
    vehicles->clear();
    for (int row = grid.FixedRows(); row < grid.AllRowCount() - 1; ++row) {
        StoreRow(row);
        if (Ptr<IVehicle> vehicle = RowVehicle(row)) vehicles->push_back(vehicle);
    }
}

void GridMngVehicles::ImportRows(const MngDataTab& rows)
{
    if (!ResetRows()) return;
    LoadHeaderChecks();
    const int first = grid.FixedRows();
    if (!rows.empty()) grid.InsertRows(first, static_cast<int>(rows.size()));
    int row = first;
    for (const MngDataRow& cells : rows) {
        InitRowCells(row);
        grid.SetObject(0, row, new VehObject(job->NewVehicle(KESL::Q6D::kKindContainer, NewRowName(), nullptr)));
        for (const auto& [col, text] : cells) {
            if (col < grid.FixedCols() || col >= grid.AllColCount()) continue;
            std::int32_t number = 0;
            // A sheet carries the kind as its number; a kind's name is
            // taken as it stands.
            if (col == vcKind && !ParseGridInt(text, number) && !text.empty() &&
                ParseVehicleKindText(text) != KESL::Q6D::kKindUnknown)
                grid.SetText(col, row, text);
            else if (col == vcKind)
                SetCellValue(row, col, text, 0);
            else
                GridMng::SetCellValue(row, col, text, 0);
        }
        StoreRow(row);
        ++row;
    }
    UpdateRowHeader();
    UpdateCaption();
    StoreToTask();
}

bool GridMngVehicles::GetDataRange(int& firstRow, int& endRow, int& firstCol, int& endCol, int& groupWidth)
{
    firstRow = grid.FixedRows();
    endRow = grid.AllRowCount() - 1;
    firstCol = vcName;
    endCol = kColCount;
    groupWidth = kBasicCols;
    return true;
}

std::string GridMngVehicles::GetCellValue(int realRow, int col)
{
    const std::string text = GridMng::GetCellValue(realRow, col);
    if (col != vcKind || realRow < grid.FixedRows() || realRow > grid.AllRowCount() - 2) return text;
    return std::to_string(ParseVehicleKindText(text));
}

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
    if (row < grid.FixedRows() || row > grid.AllRowCount() - 1) return 0;
    grid.InsertRows(row, 1);
    CreateRowObject(row);
    ShowRow(row, true);
    return row;
}

std::string GridMngVehicles::NewRowName()
{
    std::string text;
    if (const TextContainer* texts = GridTextLanguage().others.Find("vehicles"))
        if (const TextElement* element = texts->Find("new")) text = element->name;
    ++newCounter;
    const char* format = text.empty() ? kDefaultNewName : FittingFormat(text, kDefaultNewName);
    return KESL::FormatC(128, format, static_cast<int>(newCounter));
}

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

void GridMngVehicles::ShowRow(int row, bool refresh)
{
    for (int col = vcName; col < grid.AllColCount(); ++col) ShowCell(col, row, refresh);
}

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
        descr->SetIntValue(grid, row,
                           static_cast<std::int32_t>(vehicle->Size(static_cast<KESL::UShort>(col - vcLength))));
        break;
    case vcTonnage:
        descr->SetFloatValue(grid, row, vehicle->GetTonnage());
        break;
    case vcDoorWidth:
    case vcDoorHeight:
    case vcDoorPos:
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
        vehicle->SetQuantity(static_cast<KESL::ULong>(descr->GetIntValue(grid, row)));
        return;
    case vcKind: {
        // Every store makes a new vehicle, a copy of the row's own; what
        // the kinds do not share takes the model's defaults.
        KESL::Q6D::VehicleKind kind = ParseVehicleKindText(grid.Text(col, row));
        if (kind == KESL::Q6D::kKindUnknown) kind = KESL::Q6D::kKindContainer;
        if (!job) return;
        if (Ptr<IVehicle> rebuilt = job->NewVehicle(kind, grid.Text(vcName, row), object.vehicle))
            object.vehicle = rebuilt;
        return;
    }
    case vcLength:
    case vcWidth:
    case vcHeight:
        vehicle->SetSize(static_cast<KESL::UShort>(col - vcLength),
                        static_cast<KESL::ULong>(descr->GetIntValue(grid, row)));
        return;
    case vcTonnage:
        vehicle->SetTonnage(descr->GetFloatValue(grid, row));
        return;
    case vcDoorWidth:
        vehicle->SetDoorWidth(static_cast<KESL::ULong>(descr->GetIntValue(grid, row)));
        return;
    case vcDoorHeight:
        vehicle->SetDoorHeight(static_cast<KESL::ULong>(descr->GetIntValue(grid, row)));
        return;
    case vcDoorPos:
        vehicle->SetDoorPos(static_cast<KESL::ULong>(descr->GetIntValue(grid, row)));
        return;
    default:
        break;
    }
    const Ptr<IVehAxles> axles = DynamicCast<IVehAxles>(object.vehicle);
    if (!axles) return;
    const bool empty = grid.Text(col, row).empty();
    switch (col) {
    case vcFrontAxleTonnage:
        axles->SetFrontAxleTon(empty ? -1.0 : static_cast<double>(descr->GetIntValue(grid, row)));
        break;
    case vcBackAxleTonnage:
        axles->SetBackAxleTon(empty ? -1.0 : static_cast<double>(descr->GetIntValue(grid, row)));
        break;
    case vcFrontAxlePos:
    case vcBackAxlePos: {
        KESL::Long pos = 0;
        if (!empty) {
            // Axles that cross (front beyond the length less the back) are
            // stored as 0 both.
            const std::int64_t length = Descr(vcLength)->GetIntValue(grid, row);
            const std::int64_t front = Descr(vcFrontAxlePos)->GetIntValue(grid, row);
            const std::int64_t back = Descr(vcBackAxlePos)->GetIntValue(grid, row);
            if (length - back >= front) pos = static_cast<KESL::Long>(col == vcFrontAxlePos ? front : back);
        }
        if (col == vcFrontAxlePos)
            axles->SetFrontAxlePos(pos);
        else
            axles->SetBackAxlePos(pos);
        break;
    }
    case vcFrontAxleMass:
        axles->SetFrontAxleMas(empty ? 0.0 : static_cast<double>(descr->GetIntValue(grid, row)));
        break;
    case vcBackAxleMass:
        axles->SetBackAxleMas(empty ? 0.0 : static_cast<double>(descr->GetIntValue(grid, row)));
        break;
    default:
        break;
    }
}

void GridMngVehicles::LoadHeaderChecks() {}
void GridMngVehicles::StoreHeaderChecks() {}
