// Fuzz target of the spreadsheet import into the items and vehicles grids:
// any bytes as a workbook. An import that fails leaves the grid's rows as
// they were.
#include "app/grids/excel_imp_ex.h"
#include "app/grids/gmng_items.h"
#include "app/grids/gmng_vehicles.h"
#include "app/grids/grid_texts.h"
#include "engine/init.h"
#include "fuzz_scratch.h"
#include "job/objective.h"
#include "support/grid_fakes.h"

#include <QApplication>

#include <memory>
#include <vector>

namespace {

constexpr const char* kTarget = "grid_import_fuzz";

// Every cell of the grid's data range, row by row.
std::vector<std::string> Table(GridMng& mng)
{
    std::vector<std::string> cells;
    int firstRow = 0, endRow = 0, firstCol = 0, endCol = 0, group = 0;
    if (!mng.GetDataRange(firstRow, endRow, firstCol, endCol, group)) return cells;
    for (int row = firstRow; row < endRow; ++row)
        for (int col = firstCol; col < endCol; ++col) cells.push_back(mng.GetCellValue(row, col));
    return cells;
}

struct Grids {
    Grids()
    {
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
        items = std::make_unique<GridMngItems>(host, itemJob, itemGrid);
        vehicles = std::make_unique<GridMngVehicles>(host, vehJob, vehGrid);
    }
    LangMulti langs;
    FakeGridHost host;
    TGrid itemGrid, vehGrid;
    Ptr<KESL::Q6D::Objective> itemJob{new KESL::Q6D::Objective};
    Ptr<KESL::Q6D::Objective> vehJob{new KESL::Q6D::Objective};
    std::unique_ptr<GridMngItems> items;
    std::unique_ptr<GridMngVehicles> vehicles;
    ExcelImpEx excel;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    initKESL();
    // Never destroyed: Qt's teardown after the run is no finding of ours.
    [[maybe_unused]] static QApplication* app = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Grids& grids = *new Grids;
    const std::string input = fuzzing::Scratch(kTarget, "input.xlsx");
    fuzzing::WriteInput(input, data, size);
    const std::pair<GridMng*, KESL::Char> targets[] = {{grids.items.get(), 4}, {grids.vehicles.get(), 2}};
    for (const auto& [mng, kind] : targets) {
        const std::vector<std::string> before = Table(*mng);
        const KESL::Char code = grids.excel.ImportExcel(input, mng, kind);
        if (code > 0 && Table(*mng) != before) fuzzing::Fail(kTarget, "a failed import changed the grid");
        if (code <= 0 && code != -kind) fuzzing::Fail(kTarget, "an import answered another kind");
    }
    std::remove(input.c_str());
    return 0;
}
