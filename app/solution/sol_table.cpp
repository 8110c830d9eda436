// The Table page of a solution page and the hint of its result grids.
#include "app/solution/sol_table.h"

#include <array>
#include <string>

#include "app/platform/grid/grid_view.h"
#include "app/solution/sol_frame.h"
#include "app/solution/sol_images.h"
#include "core/format.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"

using KESL::Q6D::Block3dMulti;
using KESL::Q6D::Block3dUni;
using KESL::Q6D::BoxPosList;
using KESL::Q6D::IBoxPos3d;
using KESL::Q6D::IItem;
using KESL::Q6D::IItem3d;
using KESL::Q6D::PackResultElement;

namespace {

constexpr int kColumns = 12;
constexpr int kNameCol = 2;
// Each group takes three neighbouring columns, reached by adding the axis 0 to 2: min in 3 to 5,
// max in 6 to 8, num in 9 to 11.
constexpr int kMinCol = 3;
constexpr int kMaxCol = 6;
constexpr int kNumCol = 9;
// 0x00BBGGRR, as the window system orders it.
constexpr TGridColour kVehicleRowColour = 0xECE9D8;

// The first two entries are placeholders that keep the index equal to the column; the header loop
// starts at kNameCol and doesn't write them.
constexpr const char* kHeaders[kColumns] = {
    "",
    "",
    "<b>Name</b>",
    "<img src=\"idx:82\"/> <b>min-x</b>",
    "<img src=\"idx:83\"/> <b>min-y</b>",
    "<img src=\"idx:84\"/> <b>min-z</b>",
    "<img src=\"idx:85\"/> <b>max-x</b>",
    "<img src=\"idx:86\"/> <b>max-y</b>",
    "<img src=\"idx:87\"/> <b>max-z</b>",
    "<img src=\"idx:88\"/> <b>num-x</b>",
    "<img src=\"idx:89\"/> <b>num-y</b>",
    "<img src=\"idx:90\"/> <b>num-z</b>",
};

std::string Numbered(int image, int number)
{
    return KESL::FormatC(64, "<img src=\"idx:%d\"/> <b>%d</b>", image, number);
}

// Units along the vehicle's x, y and z: a uniform block's counts turned with
// the box, 1 for a single item, none for a two-part block or no 3-D item.
std::array<std::string, 3> UnitCounts(const IBoxPos3d& box, const IItem* item)
{
    // A null item fails each of these casts and ends in the empty result, so callers may pass one.
    if (const auto* uni = dynamic_cast<const Block3dUni*>(item)) {
        const KESL::UShort code = box.GetCrank();
        std::array<std::string, 3> counts;
        // The box's crank code tells which axis of the item lies along each vehicle axis. For a
        // block of 4 by 2 by 1 units whose y lies along the vehicle's x, num-x shows 2.
        for (KESL::UShort axis = 0; axis < 3; ++axis)
            counts[axis] = std::to_string(uni->GetAmount(KESL::Q6D::Crank3d::ItemAxisAlong(code, axis)));
        return counts;
    }
    // Empty strings leave the three cells blank, where a 1 would pass a two-part block off as a
    // single unit.
    if (dynamic_cast<const Block3dMulti*>(item) || !dynamic_cast<const IItem3d*>(item)) return {};
    return {"1", "1", "1"};
}

}  // namespace

// Works in two passes, first counting the rows and then filling them. Both must skip null elements
// and ask for the steps with the same stepStyle, or the rows written would not match the rows
// made.
void TFrameSol::FillResultTable()
{
    TGrid& grid = gridSolTable->Grid();
    // Painting stays off until the last line, so a return added in between would have to switch it
    // on again.
    grid.SuspendPaint(true);
    // Every cell, merge and group of the last fill goes.
    grid.SetFixedRows(0);
    grid.SetRowCount(0);
    grid.SetColCount(kColumns);

    // Without a solution the table keeps the header and one blank row. With one, each vehicle
    // takes a row of its own plus one for each step: vehicles of 5 and 3 steps need 1 + 6 + 4 = 11
    // rows.
    int rows = 2;
    if (solution) {
        rows = 1;
        for (const Ptr<PackResultElement>& e : solution->GetElements()) {
            if (e) rows += static_cast<int>(e->GetStep(stepStyle).size()) + 1;
        }
    }
    grid.SetRowCount(rows);
    grid.SetFixedRows(1);
    grid.SetColWidth(0, 20);
    grid.SetColWidth(1, 40);
    grid.MergeCells(0, 0, 2, 1);
    // These are the built-in titles; callers that want the language's titles run ApplyTableTitles
    // afterwards.
    for (int col = kNameCol; col < kColumns; ++col) grid.SetHtml(col, 0, kHeaders[col]);

    if (solution) {
        int row = 1;
        int number = 0;
        for (const Ptr<PackResultElement>& e : solution->GetElements()) {
            if (!e) continue;
            const BoxPosList& steps = e->GetStep(stepStyle);
            grid.SetHtml(1, row, Numbered(VehicleImage(e->GetVehicle().get()), ++number));
            // The group spans the vehicle's row and its steps, hence the 1 added.
            grid.AddNode(row, static_cast<int>(steps.size()) + 1);
            // Names come from documents: plain, so they show as written.
            grid.SetText(kNameCol, row, e->GetName());
            // The vehicle is shown as a box from the origin to its size, on the same axes as the
            // steps below it. Its num cells get only the row colour.
            for (KESL::UShort axis = 0; axis < 3; ++axis) {
                grid.SetHtml(kMinCol + axis, row, "0");
                grid.SetHtml(kMaxCol + axis, row, std::to_string(e->Size(axis)));
            }
            for (int col = kNameCol; col < kColumns; ++col) grid.SetCellColour(col, row, kVehicleRowColour);
            ++row;

            // Step numbers start again at 1 in each vehicle, while the vehicle number runs on
            // through the table and leaves out null elements.
            int step = 0;
            for (const Ptr<KESL::Q6D::IBoxPos>& s : steps) {
                // A position that is not a 3-D box still gets its numbered picture but no name or
                // coordinates. Its row was counted above, so the row advances in either case.
                const auto* box = dynamic_cast<const IBoxPos3d*>(s.get());
                const Ptr<IItem> item = box ? box->GetItem() : Ptr<IItem>();
                grid.SetHtml(1, row, Numbered(ItemImage(item.get()), ++step));
                if (box) {
                    grid.SetText(kNameCol, row, item ? item->GetName() : std::string());
                    const auto pos = box->GetPos();
                    const auto far = IBoxPos3d::FarCorner(*box);
                    const std::array<std::string, 3> counts = UnitCounts(*box, item.get());
                    for (int axis = 0; axis < 3; ++axis) {
                        grid.SetHtml(kMinCol + axis, row, std::to_string(pos[axis]));
                        grid.SetHtml(kMaxCol + axis, row, std::to_string(far[axis]));
                        grid.SetHtml(kNumCol + axis, row, counts[static_cast<std::size_t>(axis)]);
                    }
                }
                ++row;
            }
        }
    }
    grid.SuspendPaint(false);
}

void TFrameSol::gridSolTableGridHint(TGrid& sender, int row, int col, std::string& hint)
{
    // The rest grids hold their names in column 1.
    const bool rest = &sender == &gridRestVeh->Grid() || &sender == &gridRestItm->Grid();
    // In other columns the hint is left as the caller passed it.
    if (col == (rest ? 1 : kNameCol)) hint = sender.ShownText(col, row);
}
