// The summary page of a solution page: its grid of totals, fill rates and
// axle loads, and its information view.
#include <string>

#include "app/platform/grid/grid_view.h"
#include "app/platform/html_view.h"
#include "app/solution/html_escape.h"
#include "app/solution/sol_frame.h"
#include "app/solution/sol_summary.h"
#include "app/solution/sol_images.h"
#include "app/solution/sol_table.h"
#include "core/count.h"
#include "core/format.h"
#include "job/task.h"
#include "model/axles.h"
#include "model/item_list.h"

using KESL::ULong;
using KESL::Q6D::ItemCountMap;
using KESL::Q6D::PackResultElement;

namespace {

// Column 0 holds the row captions and has no header, which is why its entry in kHeaders is null
// and the header loop starts at 1.
constexpr int kColumns = 10;
constexpr int kAllItemsRow = 1;
constexpr int kAllVehiclesRow = 2;
// Row 0 is the header and rows 1 and 2 are the totals, so the element at index i stands in row i +
// 3.
constexpr int kFirstElementRow = 3;
constexpr TGridColour kHeaderCommentColour = 0x008000;
// 0x00BBGGRR.
constexpr TGridColour kAxleOverColour = 0x9999FF;
constexpr TGridColour kAxleWithinColour = 0x99FF99;
constexpr TGridColour kAxleOverCommentColour = 0x0000FF;
constexpr int kFrontAxleCol = 7;
constexpr int kBackAxleCol = 8;
constexpr std::uint32_t kInfoBackground = 0xFBDFCB;

struct Header {
    const char* caption;
    const char* comment;
};
constexpr Header kHeaders[kColumns] = {
    {nullptr, nullptr},
    {"<b>Quantity</b>", "Quantity of vehicle packing by this scheme"},
    {"<img src=\"idx:78\"> <b>Filled</b>", "Filled part of volume of vehicles or items in percent"},
    {"<img src=\"idx:79\"> <b>Empty</b>", "Rest part of volume of vehicles or items in percent"},
    {"<img src=\"idx:80\"> <b>Items</b>", "Number of packed items"},
    {"<img src=\"idx:81\"> <b>Types</b>", "Number of types of packed items"},
    {"<img src=\"idx:32\"> <b>Mass</b>", "Summ mass of packed items in kilograms"},
    {"<img src=\"idx:140\"> <b>FA-Press</b>", "Pressure on front axle of vehicle"},
    {"<img src=\"idx:141\"> <b>BA-Press</b>", "Pressure on back axle of vehicle"},
    {"<img src=\"idx:165\"> <b>R-Meter</b>", "Running meters of packed items"},
};

}  // namespace

// Status -1 is no axle data: the cell stays empty, its colour as it was.
void WriteAxleCell(TGrid& grid, int col, int row, KESL::Char status, double load)
{
    if (status == -1) {
        grid.SetText(col, row, "");
        return;
    }
    grid.SetFloatValue(col, row, load);
    if (status == 0) grid.SetCellColour(col, row, kAxleOverColour);
    if (status == 2) grid.SetCellColour(col, row, kAxleWithinColour);
}

// With the built-in front axle format and a limit of 11.5 the comment reads "Front axle over its
// limit of 11.500".
void WriteAxleComment(TGrid& grid, int col, int row, const std::string& format, const char* builtin, double limit)
{
    grid.SetComment(col, row, KESL::FormatC(256, KESL::CheckedPrintfFormat(format.c_str(), builtin), limit),
                    kAxleOverCommentColour);
}

// Finds each row's element again through the object FillSummary put in column 0, so it needs no
// refill of the grid. ApplyTexts relies on this to rewrite the comments after it has changed
// axleOverTexts.
void TFrameSol::WriteAxleComments()
{
    TGrid& grid = gridSolResume->Grid();
    for (int row = kFirstElementRow; row < grid.AllRowCount(); ++row) {
        const auto* object = dynamic_cast<PREObject*>(grid.Object(0, row));
        const PackResultElement* e = object ? object->element.get() : nullptr;
        // A vehicle that doesn't offer the axle interface has no limits to quote, and its row is
        // skipped.
        const auto* axles = e ? dynamic_cast<const KESL::Q6D::IVehAxles*>(e->GetVehicle().get()) : nullptr;
        if (!axles) continue;
        if (e->GetAxleStatus1() == 0)
            WriteAxleComment(grid, kFrontAxleCol, row, axleOverTexts[0], kAxleOverFormats[0], axles->GetFrontAxleTon());
        if (e->GetAxleStatus2() == 0)
            WriteAxleComment(grid, kBackAxleCol, row, axleOverTexts[1], kAxleOverFormats[1], axles->GetBackAxleTon());
    }
}

void TFrameSol::FillSummary()
{
    // The grid only borrows its row objects, so those of the last fill are deleted before the rows
    // are resized and new objects are set.
    DeleteRowObjects();
    TGrid& grid = gridSolResume->Grid();
    grid.SetColCount(kColumns);
    // Four elements give seven rows. Without a solution only the header and one further row
    // remain, so row 2 doesn't exist then and must not be written.
    grid.SetRowCount(solution ? static_cast<int>(solution->Size()) + kFirstElementRow : 2);
    for (int col = 1; col < kColumns; ++col) {
        grid.SetHtml(col, 0, kHeaders[col].caption);
        grid.SetComment(col, 0, kHeaders[col].comment, kHeaderCommentColour);
    }
    if (!solution || !solution->rest || !solution->rest->GetItems()) return;

    // Open elements are normally left out of the totals, but count when all elements are open. The
    // same flag steers the loop below, so that the item row and the vehicle row cover the same
    // elements.
    const bool allOpen = solution->AllElementsOpen();
    ItemCountMap packed;
    if (allOpen) {
        solution->CollectOpenUnits(packed, 1);
    } else {
        solution->CollectUnits(packed, 1);
    }
    ItemCountMap rest;
    solution->rest->GetItems()->AddUnitsToMap(rest, 1);
    // A copy, because packed is still needed alone for the filled share and for the number of
    // types. With 5 of A packed and 2 of A and 3 of B left, all holds 7 of A and 3 of B.
    ItemCountMap all = packed;
    for (const auto& [item, count] : rest) all[item] = KESL::AddCount(all[item], count);

    grid.SetHtml(0, kAllItemsRow, "<img src=\"idx:1\"/> <b>All Items</b>");
    const double volumeAll = KESL::Q6D::SumItemVolumes(all);
    // Guards the division: with no volume at all the two percent cells are not written. Otherwise
    // 60 packed out of 80 gives 75 filled and 25 empty.
    if (volumeAll != 0) {
        const double share = KESL::Q6D::SumItemVolumes(packed) / volumeAll;
        grid.SetFloatValue(2, kAllItemsRow, 100 * share);
        grid.SetFloatValue(3, kAllItemsRow, (1 - share) * 100);
    }
    grid.SetText(4, kAllItemsRow, std::to_string(KESL::Q6D::SumItemCounts(all)));
    grid.SetText(5, kAllItemsRow, std::to_string(all.size()));
    grid.SetFloatValue(6, kAllItemsRow, KESL::Q6D::SumItemMasses(all));
    for (int col = 7; col < kColumns; ++col) grid.SetText(col, kAllItemsRow, "");

    ULong vehicles = 0;
    ULong items = 0;
    double meanFill = 0;
    // The mass loaded: each counted element's load mass times its quantity,
    // under the same condition as the item total.
    double mass = 0;
    int row = kFirstElementRow;
    for (const Ptr<PackResultElement>& e : solution->GetElements()) {
        // The row advances before the null check, so a null element leaves its row unfilled and
        // the later ones keep the positions that the row count was sized for.
        const int r = row++;
        if (!e) continue;
        // This cell is HTML, so the name is escaped; a name with an angle bracket would otherwise
        // be read as markup.
        grid.SetHtml(0, r,
                     KESL::FormatC(64, "<img src=\"idx:%d\"/> <b>-</b> ", VehicleImage(e->GetVehicle().get())) +
                         HtmlEscape(e->GetName()));
        grid.SetObject(0, r, new PREObject(e));
        const ULong quantity = e->GetQuantity();
        const double fill = e->GetVolumeFill();
        grid.SetText(1, r, std::to_string(quantity));
        grid.SetFloatValue(2, r, 100 * fill);
        grid.SetFloatValue(3, r, (1 - fill) * 100);
        // These counts are for one vehicle of the scheme; the quantity is applied only when the
        // totals are summed.
        const ItemCountMap counts = KESL::Q6D::CountItems(*e, 0);
        const ULong count = KESL::Q6D::SumItemCounts(counts);
        grid.SetText(4, r, std::to_string(count));
        grid.SetText(5, r, std::to_string(counts.size()));
        const double loadMass = e->GetLoadMass();
        grid.SetFloatValue(6, r, loadMass);
        WriteAxleCell(grid, kFrontAxleCol, r, e->GetAxleStatus1(), e->GetAxleLoad1());
        WriteAxleCell(grid, kBackAxleCol, r, e->GetAxleStatus2(), e->GetAxleLoad2());
        grid.SetText(9, r, std::to_string(e->GetLoadLength()));
        // The quantity test also protects the mean: with no vehicles counted yet, a quantity of
        // zero would divide zero by zero.
        if ((allOpen || !e->IsOpen()) && quantity != 0) {
            // A running mean weighted by quantity: 2 vehicles filled to 0.9 and then 1 filled to
            // 0.6 give (2 * 0.9 + 1 * 0.6) / 3 = 0.8. It uses the vehicle count from before this
            // element, so it must come ahead of the addition below.
            meanFill = (static_cast<double>(vehicles) * meanFill + static_cast<double>(quantity) * fill) /
                       (static_cast<double>(vehicles) + static_cast<double>(quantity));
            vehicles = KESL::AddCount(vehicles, quantity);
            items = KESL::AddCount(items, KESL::ScaleCount(count, quantity));
            mass += loadMass * static_cast<double>(quantity);
        }
    }

    grid.SetHtml(0, kAllVehiclesRow, "<img src=\"idx:2\"/> <b>All Vehicles</b>");
    grid.SetText(1, kAllVehiclesRow, std::to_string(vehicles));
    // If no element was counted, the mean is still 0 and the row shows 0 filled and 100 empty.
    grid.SetFloatValue(2, kAllVehiclesRow, 100 * meanFill);
    grid.SetFloatValue(3, kAllVehiclesRow, (1 - meanFill) * 100);
    grid.SetText(4, kAllVehiclesRow, std::to_string(items));
    // Types are taken from the merged map and not summed over the rows, so an item packed in two
    // vehicles counts once.
    grid.SetText(5, kAllVehiclesRow, std::to_string(packed.size()));
    if (mass >= 0) grid.SetFloatValue(6, kAllVehiclesRow, mass);
    grid.SetText(9, kAllVehiclesRow, std::to_string(solution->GetRunningMeters()));
    // Comes last, since it reads the row objects set in the loop.
    WriteAxleComments();
}

// The report keeps the solution it is given here, so ApplyTexts can render it again in another
// language without setting it anew. The solution must be set before Render.
void TFrameSol::ShowSolutionInfo()
{
    repInfo->solution = solution;
    htmlSolInfo->LoadFromString(repInfo->Render());
    htmlSolInfo->SetBackground(kInfoBackground);
}
