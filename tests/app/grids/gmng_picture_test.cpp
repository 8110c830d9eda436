// The test table on screen: its grid in a caption panel with the speed
// buttons beside it, as a picture for the reviewer.
#include "app/grids/gmng.h"
#include "app/grids/gmng_items.h"

#include "app/grids/grid_texts.h"
#include "app/platform/action.h"
#include "app/platform/image_list.h"
#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/item_type.h"
#include "support/grid_fakes.h"
#include "support/grid_routing.h"
#include "test_grid_mng.h"
#include "widget_grid_panel.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Draws the test table for real and checks what a fake panel cannot show: the geometry after
// layout, buttons that are visible, and grey pixels in the switched-off column.
TEST(GridMngPicture, TheTableInItsPanelWithASwitchedOffColumnAndItsButtons)
{
    LangMulti langs;
    langs.emplace_back("en");
    SetGridTextLanguages(&langs);
    RegisterGridTexts();
    TImageList images;
    FakeGridHost host;
    const int icons[] = {25, 26, 27, 28, 40};
    // The actions have to exist before the manager, which makes its buttons from the actions of
    // its category while it is constructed.
    for (int i = 0; i < 5; ++i) {
        auto* action = new TAction(&host.actions, QString("actTest%1").arg(i), "Test");
        action->setIcon(images.Icon(icons[i]));
    }

    WidgetGridPanel panel(&images);
    {
        // The inner scope ends the manager's life before that of the panel whose grid it works on.
        TestGridMng mng(host, panel.view->Grid(), &panel);
        GridMngRouting routing(mng, host);
        TGrid& grid = panel.view->Grid();
        mng.AddRows({"Box", "Crate (2)", "Bag", "Drum"});
        grid.SetCheckBoxState(TestGridMng::kOn, 3, true);
        // Numbers the data rows 1 to 4 in the row header; the data starts at row 2.
        for (int row = 2; row < 6; ++row) grid.SetText(0, row, std::to_string(row - 1));
        // Unchecking the header box is what greys the column, and the pixel count below relies on
        // it.
        grid.SetCheckBoxState(TestGridMng::kWeight, 1, false);
        grid.SetColWidth(0, 30);
        grid.SetColWidth(TestGridMng::kName, 110);
        grid.SetColWidth(TestGridMng::kQuantity, 80);
        mng.UpdateCaption();
        panel.panel.OnResize = [&](TCaptionPanel*) { mng.OnPanelResize(); };
        panel.panel.SetSize(460, 190);
        panel.panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.panel));
        // Lays out once more after the window is exposed, so the geometry does not depend on when
        // resize events arrive.
        mng.OnPanelResize();
        QCoreApplication::processEvents();

        // The grid leaves 22 pixels at the right for the buttons and starts below the caption.
        EXPECT_EQ(panel.view->geometry(), QRect(0, panel.panel.CaptionHeight(), 460 - 22, 190 - 20));
        ASSERT_EQ(mng.buttons.size(), 5u);
        EXPECT_TRUE(dynamic_cast<QWidget*>(mng.buttons[0])->isVisible());

        const QImage picture = SavePanelPicture(panel, "grid-manager.png", "grid manager");
        ASSERT_FALSE(picture.isNull());

        // The switched-off column shows its grey.
        EXPECT_GT(GreyCellPixels(picture), 100);
        // The handler refers to the manager, which ends with this scope while the panel lives on.
        panel.panel.OnResize = nullptr;
    }
    SetGridTextLanguages(nullptr);
}

// Paints three kinds of row together: a valid item, one over the quantity limit and an element
// over a shared type.
TEST(GridMngPicture, TheItemsGridWithAFlaggedRowAndAnElementRow)
{
    using namespace KESL;
    using namespace KESL::Q6D;
    LangMulti langs;
    langs.emplace_back("en");
    SetGridTextLanguages(&langs);
    RegisterGridTexts();
    TImageList images;
    FakeGridHost host;
    const char* actions[] = {"actAdvItem", "actNewItem", "actDelItem", "actClearItems", "actCloneItem"};
    const int icons[] = {25, 26, 27, 28, 40};
    for (int i = 0; i < 5; ++i) {
        auto* action = new TAction(&host.actions, actions[i], "Items");
        action->setIcon(images.Icon(icons[i]));
    }
    Ptr<Objective> job(new Objective);
    job->GetItems()->push_back(Ptr<IItem>(MakePtr<Item3dImpl>("Box", 1200, 800, 600, 5, 0xC04040, 2.5)));
    // Over the largest quantity: flagged when loaded.
    job->GetItems()->push_back(Ptr<IItem>(MakePtr<Item3dImpl>("Bag", 400, 300, 200, 2000000, 0x40A040, 1.0)));
    auto type = MakePtr<ItemType>("Shared", 500, 400, 300, 7.0);
    job->GetItems()->push_back(Ptr<IItem>(MakePtr<Item3dElem>("Crate", Ptr<IItemType>(type), 3, 0x4060C0, 0.0)));

    WidgetGridPanel panel(&images);
    {
        TGrid& grid = panel.view->Grid();
        GridMngItems mng(host, job, grid, &panel);
        GridMngRouting routing(mng, host);
        // The advanced columns start hidden, and the checks on columns 10 and up need them
        // painted.
        mng.ShowAdvanced(true);
        grid.SetColWidth(3, 80);
        for (int col = 4; col < 15; ++col) grid.SetColWidth(col, 62);
        panel.panel.OnResize = [&](TCaptionPanel*) { mng.OnPanelResize(); };
        panel.panel.SetSize(1000, 200);
        panel.panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.panel));
        mng.OnPanelResize();
        QCoreApplication::processEvents();

        // A search that may only match at position 0 tests that the caption begins with the alarm
        // link.
        EXPECT_EQ(panel.Caption().rfind("<a href=\"alarm\">", 0), 0u) << panel.Caption();
        // Row 3 is the bag with its 2000000 pieces, and its row header carries the link too.
        EXPECT_NE(grid.Text(1, 3).find("href=\"alarm\""), std::string::npos);
        const QImage picture = SavePanelPicture(panel, "items-grid.png", "items grid");
        ASSERT_FALSE(picture.isNull());

        // The element row's inactive cells show their grey, and lost their
        // boxes in the painting.
        EXPECT_GT(GreyCellPixels(picture), 100);
        // Valid only after the picture was taken, since painting is what removes the element row's
        // boxes. The header's box stays.
        EXPECT_FALSE(grid.HasCheckBox(10, 4));
        EXPECT_TRUE(grid.HasCheckBox(10, 1));
        panel.panel.OnResize = nullptr;
    }
    SetGridTextLanguages(nullptr);
}

}  // namespace
