// The vehicles grid on screen, door and axle columns shown: a container, a
// freight car and a lorry with their grey cells, an alarm link, both header
// boxes, the column titles and the summary caption, as a picture for the
// reviewer.
#include "app/grids/gmng_vehicles.h"

#include "app/grids/grid_texts.h"
#include "app/platform/action.h"
#include "app/platform/grid/grid_driver.h"
#include "app/platform/image_list.h"
#include "model/pack_alg_if.h"
#include "support/grid_fakes.h"
#include "support/grid_routing.h"
#include "widget_grid_panel.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

namespace {

TEST(VehGridPicture, KindsWithTheirGreyCellsAnAlarmAndBothHeaderBoxes)
{
    LangMulti langs;
    langs.emplace_back("en");
    SetGridTextLanguages(&langs);
    RegisterGridTexts();
    TImageList images;
    FakeGridHost host;
    auto* adv = new TAction(&host.actions, "actAdvVehicle", "Vehicles");
    adv->setIcon(images.Icon(25));

    Ptr<KESL::Q6D::Objective> job(new KESL::Q6D::Objective);
    job->GetAlg()->SetParam(KESL::Q6D::kParamTonnage, true, 0);
    job->GetAlg()->SetParam(KESL::Q6D::kParamAxles, true, 0);
    const KESL::Q6D::VehicleKind kinds[] = {0, 2, 1};
    const char* const names[] = {"box", "car", "lorry"};
    for (int i = 0; i < 3; ++i) job->GetVehicles()->push_back(job->NewVehicle(kinds[i], names[i], nullptr));

    WidgetGridPanel panel(&images);
    {
        TGrid& grid = panel.view->Grid();
        GridMngVehicles mng(host, job, grid, &panel);
        GridMngRouting routing(mng, host);
        TGridDriver driver(grid);
        mng.ShowAdvanced(true);
        driver.Edit(vcLength, 4, "");
        ASSERT_EQ(grid.Comment(vcLength, 4), "Min length of vehicle is 1.");
        panel.panel.OnResize = [&](TCaptionPanel*) { mng.OnPanelResize(); };
        panel.panel.SetSize(1100, 200);
        panel.panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.panel));
        mng.OnPanelResize();
        QCoreApplication::processEvents();

        const QImage picture = SavePanelPicture(panel, "vehicles-grid.png", "vehicles grid");
        ASSERT_FALSE(picture.isNull());

        EXPECT_GT(GreyCellPixels(picture), 1000);
        panel.panel.OnResize = nullptr;
    }
    SetGridTextLanguages(nullptr);
}

}  // namespace
