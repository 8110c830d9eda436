// The Rest page of a solution page: the vehicles and items a calculation
// left over, under the column texts of the task grids.
#include <string>

#include "app/grids/grid_texts.h"
#include "app/grids/itm_columns.h"
#include "app/grids/veh_columns.h"
#include "app/platform/grid/grid_view.h"
#include "app/solution/sol_frame.h"
#include "app/solution/sol_images.h"
#include "core/format.h"
#include "job/objective.h"
#include "job/task.h"

using KESL::ULong;
using KESL::Q6D::IItem;
using KESL::Q6D::IVehicle;

namespace {

constexpr int kVehColumns = 8;
constexpr int kItmColumns = 10;
constexpr int kReasonCol = 9;
constexpr TGridColour kHeaderCommentColour = 0x008000;
constexpr ULong kUnlimitedQuantity = 0xFFFFFFFFu;
constexpr double kUnlimitedTonnage = -1.0;

// The title of a column from a task grid's descriptor, its hint as the
// header's comment; withHint false leaves the hint out.
void WriteCaption(TGrid& grid, int col, const ObjGridColDescr& descr, bool withHint = true)
{
    grid.SetHtml(col, 0,
                 descr.image != 0 ? KESL::FormatC(64, "<img src=\"idx:%d\"/> ", descr.image) + "<b>" + descr.name + "</b>"
                                  : "<b>" + descr.name + "</b>");
    if (descr.width > 0) grid.SetColWidth(col, descr.width);
    if (withHint && !descr.hint.empty()) grid.SetComment(col, 0, descr.hint, kHeaderCommentColour);
}

std::string Numbered(int image, int number)
{
    return KESL::FormatC(64, "<img src=\"idx:%d\"/> <b>%d</b>", image, number);
}

// A fresh grid of that many data rows, one empty row when there are none.
void SetDataRows(TGrid& grid, int count)
{
    grid.SetRowCount(1);
    grid.SetRowCount(count == 0 ? 2 : count + 1);
}

bool ShownVehicle(const Ptr<IVehicle>& vehicle) { return vehicle && !vehicle->IsOpen() && vehicle->GetQuantity() != 0; }
bool ShownItem(const Ptr<IItem>& item) { return item && item->GetQuantity() != 0; }

}  // namespace

void TFrameSol::ShowRestCaptions()
{
    TGrid& veh = gridRestVeh->Grid();
    for (int col = 1; col < kVehColumns && col < veh.AllColCount(); ++col)
        WriteCaption(veh, col, GetVehColDescr(static_cast<VehGridColumns>(col + 2)));
    if (gridRestItm->Grid().AllColCount() < kItmColumns) return;
    TGrid& itm = gridRestItm->Grid();
    for (int col = 1; col <= 3; ++col) WriteCaption(itm, col, GetItmColDescr(static_cast<ItmGridColumns>(col + 2)));
    WriteCaption(itm, 4, GetVehColDescr(vcKind), false);
    for (int col = 5; col < kReasonCol; ++col)
        WriteCaption(itm, col, GetItmColDescr(static_cast<ItmGridColumns>(col + 1)));
    itm.SetHtml(kReasonCol, 0, "<b>" + restReasonTexts[0] + "</b>");
}

void TFrameSol::WriteRestReasons()
{
    TGrid& itm = gridRestItm->Grid();
    if (itm.AllColCount() <= kReasonCol) return;
    itm.SetHtml(kReasonCol, 0, "<b>" + restReasonTexts[0] + "</b>");
    for (std::size_t i = 0; i < restReasons.size() && static_cast<int>(i) + 1 < itm.AllRowCount(); ++i) {
        const KESL::Q6D::LeftReason& why = restReasons[i];
        std::string text;
        switch (why.kind) {
        case KESL::Q6D::kLeftTooBig: text = restReasonTexts[1]; break;
        case KESL::Q6D::kLeftTooHeavy: text = restReasonTexts[2]; break;
        case KESL::Q6D::kLeftNoRoom: text = restReasonTexts[3]; break;
        case KESL::Q6D::kLeftAxleLimit:
            text = restReasonTexts[4];
            for (std::size_t k = 0; k < why.axles.size(); ++k) {
                const KESL::Q6D::AxleOverload& a = why.axles[k];
                const int format = a.axle == 1 ? 5 : 6;
                text += k > 0 ? "; " : " ";
                text += KESL::FormatC(512, KESL::CheckedPrintfFormat(restReasonTexts[format].c_str(),
                                                                     kRestReasonDefaults[format]),
                                      a.vehicle.c_str(), a.load, a.limit);
            }
            break;
        default: break;
        }
        // Names come from documents: plain, as written.
        itm.SetText(kReasonCol, static_cast<int>(i) + 1, text);
    }
}

void TFrameSol::FillRestGrids()
{
    TGrid& veh = gridRestVeh->Grid();
    veh.SetColCount(kVehColumns);
    TGrid& itm = gridRestItm->Grid();
    itm.SetColCount(kItmColumns);
    ShowRestCaptions();
    if (!solution || !solution->rest) return;

    // The items table's own keys c + 2 would put "Length" over the kind and
    // "H-Fixed" over the mass: column 4 takes the vehicles table's "Kind"
    // title (its hint speaks of vehicles, so it is left out), and columns 5
    // to 8 the items' "Length", "Width", "Height" and "Mass", so that each
    // title names its cells.

    if (const Ptr<KESL::Q6D::VehicleList> vehicles = solution->rest->GetVehicles()) {
        int count = 0;
        for (const Ptr<IVehicle>& v : *vehicles) count += ShownVehicle(v) ? 1 : 0;
        SetDataRows(veh, count);
        int row = 0;
        for (const Ptr<IVehicle>& v : *vehicles) {
            if (!ShownVehicle(v)) continue;
            ++row;
            veh.SetHtml(0, row, Numbered(VehicleImage(v.get()), row));
            // Names come from documents: plain, so they show as written.
            veh.SetText(1, row, v->GetName());
            const ULong quantity = v->GetQuantity();
            veh.SetText(2, row, quantity == kUnlimitedQuantity ? std::string() : std::to_string(quantity));
            for (KESL::UShort axis = 0; axis < 3; ++axis) veh.SetText(4 + axis, row, std::to_string(v->Size(axis)));
            const double tonnage = v->GetTonnage();
            if (tonnage == kUnlimitedTonnage) {
                veh.SetText(7, row, "");
            } else {
                veh.SetFloatValue(7, row, tonnage);
            }
        }
    }

    restReasons.clear();
    const Ptr<KESL::Q6D::VehicleList> fleet =
        solution->task ? solution->task->GetVehicles() : Ptr<KESL::Q6D::VehicleList>();
    const KESL::Q6D::PackAlgPtr alg(dynamic_cast<const KESL::Q6D::IPackAlg*>(solution->alg.get()));
    if (const Ptr<KESL::Q6D::ItemList> items = solution->rest->GetItems()) {
        int count = 0;
        for (const Ptr<IItem>& i : *items) count += ShownItem(i) ? 1 : 0;
        SetDataRows(itm, count);
        int row = 0;
        for (const Ptr<IItem>& i : *items) {
            if (!ShownItem(i)) continue;
            ++row;
            itm.SetHtml(0, row, Numbered(ItemImage(i.get()), row));
            itm.SetText(1, row, i->GetName());
            itm.SetText(2, row, std::to_string(i->GetQuantity()));
            const ULong colour = i->GetColor();
            itm.SetText(3, row, KESL::FormatC(16, "#%06X", static_cast<unsigned>(colour)));
            itm.SetCellColour(3, row, ColorToRgb(colour));
            for (KESL::UShort axis = 0; axis < 3; ++axis) itm.SetText(5 + axis, row, std::to_string(i->GetSize(axis)));
            itm.SetFloatValue(8, row, i->GetMass());
            restReasons.push_back(fleet && !fleet->empty() ? KESL::Q6D::WhyLeft(*i, *fleet, solution.get(), alg)
                                                           : KESL::Q6D::LeftReason{});
        }
    }
    ShowRestKinds();
    WriteRestReasons();
}

void TFrameSol::ShowRestKinds()
{
    if (!solution || !solution->rest) return;
    // The rows stand in the rest's order, as the fill wrote them.
    TGrid& veh = gridRestVeh->Grid();
    if (const Ptr<KESL::Q6D::VehicleList> vehicles = solution->rest->GetVehicles()) {
        int row = 0;
        for (const Ptr<IVehicle>& v : *vehicles) {
            if (!ShownVehicle(v) || ++row >= veh.AllRowCount()) continue;
            // As the main window names the kinds.
            veh.SetText(3, row, GetVehicleKindText(v->GetKind()));
        }
    }
    TGrid& itm = gridRestItm->Grid();
    if (const Ptr<KESL::Q6D::ItemList> items = solution->rest->GetItems()) {
        int row = 0;
        for (const Ptr<IItem>& i : *items) {
            if (!ShownItem(i) || ++row >= itm.AllRowCount()) continue;
            itm.SetText(4, row, GetItemText(i->GetKind()));
        }
    }
}

void TFrameSol::GridEvents::GetCellColor(TGrid& sender, int col, int row, TGridDrawState state, TGridBrush& brush,
                                         TGridFont& font)
{
    if (state.fixed || !sender.CellColour(col, sender.RealRowIndex(row))) return;
    // The grid's colours are 0x00BBGGRR, the engine's 0xRRGGBB.
    const auto swap = [](std::uint32_t c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); };
    font.colour = swap(KESL::Q6D::ReadableTextColor(swap(brush.colour)));
}
