// The vehicles grid's texts: the summary caption, the hints and clicks of
// its links, and the column texts through a language switch.
#include "veh_grid_fixture.h"

#include "app/undo/undo_redo.h"

#include <algorithm>
#include <limits>
#include <vector>
#include <tuple>

namespace {

using VehTextsTest = VehGridFixture;

// Stands before the caption whenever a row is incorrect; the link leads to the first wrong cell.
const std::string kCaptionAlarm = "<a href=\"alarm\"><img src=\"idx:53\"/></a>";

// Two correct rows of quantities 2 and 3, 10000 x 2000 x 2000 with tonnage
// 20000 each.
void TwoEqualRows(TGrid& grid)
{
    // Writes the cells without checking them, so it also undoes what an earlier case changed, but
    // a flag set by that case stays until UpdateRow runs.
    for (int row : {2, 3}) {
        grid.SetText(vcQuantity, row, row == 2 ? "2" : "3");
        grid.SetText(vcLength, row, "10000");
        grid.SetText(vcWidth, row, "2000");
        grid.SetText(vcHeight, row, "2000");
        grid.SetText(vcTonnage, row, "20000.000");
    }
}

TEST_F(VehTextsTest, TheCaptionSumsTheCorrectRows)
{
    // Keeps the first two vehicles of the fixture's job, in rows 2 and 3, to match the helper
    // above.
    job->GetVehicles()->resize(2);
    Make();
    // One vehicle has 10 x 2 x 2 m = 40 m^3 and 20 t, so the quantities 2 + 3 give 5 vehicles, 200
    // m^3 and 100 t.
    const std::string sums = "<img src=\"idx:2\"> <b>Vehicles</b> (vehicles 5, types: 2, volume: 200 m^3, mass: 100 t)";
    struct Case {
        const char* what;
        int col;
        const char* text;
        bool check;  // validated, as an edit would
        std::string caption;
        std::uint32_t total;
    };
    // One row without a quantity limit makes the count, the volume and the mass unlimited. A
    // missing tonnage does so for the mass only.
    const std::string noLimit = "(vehicles no limit, types: 2, volume: no limit, mass: no limit)";
    const Case cases[] = {
        {"both counted", vcName, "A", false, sums, 5},
        {"one unlimited quantity", vcQuantity, "", false, "<img src=\"idx:2\"> <b>Vehicles</b> " + noLimit,
         0xFFFFFFFFu},
        {"one without tonnage", vcTonnage, "", false,
         "<img src=\"idx:2\"> <b>Vehicles</b> (vehicles 5, types: 2, volume: 200 m^3, mass: no limit)", 5},
        {"an alarm", vcLength, "0", true,
         kCaptionAlarm + "<img src=\"idx:2\"> <b>Vehicles</b> (vehicles 2, types: 1, volume: 80 m^3, mass: 40 t)", 2},
        // Unchecked and no number: the row's quantity is not counted either.
        {"an unreadable length", vcLength, "ten", false,
         kCaptionAlarm + "<img src=\"idx:2\"> <b>Vehicles</b> (vehicles 2, types: 1, volume: 80 m^3, mass: 40 t)", 2},
        {"an unreadable tonnage", vcTonnage, "x", false,
         kCaptionAlarm + "<img src=\"idx:2\"> <b>Vehicles</b> (vehicles 2, types: 1, volume: 80 m^3, mass: 40 t)", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoEqualRows(grid);
        // Row 3 is the one the cases change, so checking it again clears what the last case left.
        mng->UpdateRow(3);
        grid.SetText(c.col, 3, c.text);
        if (c.check) {
            // Flags the cell first, so the caption then leaves the row out: row 2 alone gives 2
            // vehicles, 80 m^3 and 40 t. Without this check the caption must itself notice a text
            // that is no number, and must not throw.
            mng->UpdateCell(c.col, 3, true);
            mng->UpdateCaption();
        } else {
            EXPECT_NO_THROW(mng->UpdateCaption());
        }
        EXPECT_EQ(panel.caption, c.caption);
        EXPECT_EQ(mng->GetTotalQuantity(), c.total);
    }

    // Wide sums: the total stops at the largest signed count.
    TwoEqualRows(grid);
    mng->UpdateRow(3);
    // The sum, 4000000000, would still fit an unsigned 32-bit number, but the total stops at
    // 2147483647. The rows were not checked after this edit, so both still count as types.
    grid.SetText(vcQuantity, 2, "2000000000");
    grid.SetText(vcQuantity, 3, "2000000000");
    mng->UpdateCaption();
    EXPECT_EQ(mng->GetTotalQuantity(), 2147483647u);
    EXPECT_NE(panel.caption.find("(vehicles 2147483647, types: 2,"), std::string::npos) << panel.caption;

    // The alarm link of the caption and its hint.
    std::string link = "alarm";
    // The string is both input and output: the link's name goes in and the hint comes back in its
    // place, or an empty text for an unknown link.
    mng->OnPanelAnchorHint(link);
    EXPECT_EQ(link, "Some vehicles are incorrect");
    link = "other";
    mng->OnPanelAnchorHint(link);
    EXPECT_EQ(link, "");
}

TEST_F(VehTextsTest, WithoutAPanelTheCaptionAndTotalStay)
{
    Make(nullptr);
    EXPECT_EQ(mng->GetTotalQuantity(), 0u);
    // With a panel, an empty quantity would make the total unlimited. Without one no total is
    // worked out, and it stays 0 although the job has vehicles.
    grid.SetText(vcQuantity, 2, "");
    mng->UpdateCaption();
    EXPECT_EQ(mng->GetTotalQuantity(), 0u);
    EXPECT_EQ(panel.caption, "");
}

TEST_F(VehTextsTest, LinksHintAndLeadToTheFirstIncorrectCell)
{
    Make();
    // The alarm link has a hint in column 1 and the two move links in column 2. In the name column
    // the same links give an empty hint, while an unknown link in column 2 comes back as it was.
    const std::vector<std::tuple<int, std::string, std::string>> hints = {
        {1, "alarm", "Some parameters of this object are incorrect"},
        {vcName, "alarm", ""},
        {2, "up", "Move row up"},
        {2, "down", "Move row down"},
        {2, "other", "other"},
        {vcName, "up", ""},
    };
    for (const auto& [col, anchor, hint] : hints) EXPECT_EQ(driver.HoverAnchor(col, 3, anchor), hint) << col << anchor;

    // The freight car's door width is no number: hidden, and flagged.
    grid.SetText(vcDoorWidth, 3, "wide");
    mng->UpdateCell(vcDoorWidth, 3, true);
    ASSERT_EQ(Mask(3), 1u << vcDoorWidth);
    ASSERT_FALSE(mng->IsAdvanced());
    // Puts the current cell elsewhere, so that the jump can be seen.
    grid.SetCurrentCell(vcName, 2);
    std::string link = "alarm";
    // The wrong cell is in a hidden column, so the click has to show the advanced columns as well
    // as select the cell.
    mng->OnPanelAnchorClick(link);
    EXPECT_TRUE(mng->IsAdvanced());
    EXPECT_EQ(std::make_pair(grid.CurrentCol(), grid.CurrentRow()), std::make_pair(int(vcDoorWidth), 3));

    // The row's own link does the same; a correct row's does nothing.
    mng->ShowAdvanced(false);
    grid.SetCurrentCell(vcName, 2);
    // ClickAnchor returns false whether or not the link led anywhere, so the grid's current cell
    // has to tell the two apart.
    EXPECT_FALSE(driver.ClickAnchor(1, 2, "alarm"));
    EXPECT_EQ(grid.CurrentRow(), 2);
    EXPECT_FALSE(driver.ClickAnchor(1, 3, "alarm"));
    EXPECT_TRUE(mng->IsAdvanced());
    EXPECT_EQ(std::make_pair(grid.CurrentCol(), grid.CurrentRow()), std::make_pair(int(vcDoorWidth), 3));
}

TEST_F(VehTextsTest, ALanguageSwitchRetitlesTheGridAndKeepsTheKeys)
{
    Make();
    EXPECT_EQ(grid.Text(vcLength, 0), "<img src=\"idx:8\"> <b>Length</b>");
    EXPECT_EQ(grid.Comment(vcLength, 0), "Length of vehicle in millimeters.");
    EXPECT_EQ(grid.CommentColour(vcLength, 0), 0x008000u);
    EXPECT_EQ(grid.Text(vcName, 0), "<b>Name</b>");
    for (int col = GridMngVehicles::kFirstAdvanced; col < GridMngVehicles::kColCount; ++col)
        EXPECT_EQ(grid.ColWidth(col), 90) << col;
    EXPECT_EQ(panel.caption.rfind("<img src=\"idx:2\"> <b>Vehicles</b> (vehicles 6,", 0), 0u) << panel.caption;

    TextContainer collected;
    mng->CollectTexts(collected);
    // One text for each of the 16 data columns, sorted by key. The limit texts keep their %d, as
    // they are collected as formats and not as filled-in messages.
    ASSERT_EQ(collected.size(), 16u);
    EXPECT_EQ(collected.begin()->first, "BA-Mas.");
    EXPECT_EQ(collected["Tonn."].amax, "Max tonnage of vehicle is %d.");
    EXPECT_EQ(collected["Kind"].img, 2);

    // The kind of each row, as its kind cell reads in English.
    std::vector<KESL::Q6D::VehicleKind> kinds;
    // The kinds are read before the switch, because parsing goes by the current language and the
    // cells will change with it.
    for (int row = grid.FixedRows(); row < NewRow(); ++row) kinds.push_back(ParseVehicleKindText(grid.Text(vcKind, row)));
    ASSERT_NE(std::find(kinds.begin(), kinds.end(), KESL::Q6D::kKindContainer), kinds.end());

    langs.emplace_back("de");
    langs.current = 1;
    RegisterGridTexts();
    LangText& de = langs[1];
    de.others["vehicles"][NumberedKey(KESL::Q6D::kKindContainer)].name = "Behaelter";
    de.others["table"]["basic"].name = "noetig";
    de.tables["veh"]["Length"] = TextElement("Laenge", "Innenlaenge in mm.", 0);
    de.tables["veh"]["D-Pos"] = TextElement("T-Pos", "Lage der Tuer.", 0);
    de.others["hints"]["032"].name = "neu";
    // The vehicle count is %s and not %d, because it can also read "no limit"; the volume and mass
    // are texts for the same reason.
    de.others["hints"]["005"].name = "<b>Fahrzeuge</b> (%s Fahrzeuge, %d Typen, %s, %s)";
    const int steps = host.undoRedo.Count();
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        mng->ShowAdvanced(shown);
        // Applying comes first, so the titles collected into the language's table are the German
        // ones just put up. The loop does this with the advanced columns hidden and shown, as
        // hidden titles must change too.
        GridTextLanguage().ApplyTable(*mng).CollectTable(*mng);
        EXPECT_EQ(mng->IsAdvanced(), shown);
        EXPECT_EQ(grid.Text(vcLength, 0), "<img src=\"idx:8\"> <b>Laenge</b>");
        EXPECT_EQ(grid.Comment(vcLength, 0), "Innenlaenge in mm.");
        EXPECT_EQ(grid.CommentColour(vcLength, 0), 0x008000u);
        EXPECT_EQ(grid.Text(vcDoorPos, 0), "<img src=\"idx:170\"> <b>T-Pos</b>");
        EXPECT_EQ(grid.Text(0, NewRow()), "<i><b>neu</b></i>");
        EXPECT_EQ(panel.caption, "<img src=\"idx:2\"> <b>Fahrzeuge</b> (6 Fahrzeuge, 3 Typen, 192 m^3, no limit)");
        // The kind cells and the group caption speak the new language; each
        // row keeps its kind.
        for (int row = grid.FixedRows(); row < NewRow(); ++row) {
            const auto kind = kinds[static_cast<std::size_t>(row - grid.FixedRows())];
            // Read in the new language, each cell must still give the kind noted before, so the
            // switch may not leave an old name behind that no longer parses.
            EXPECT_EQ(ParseVehicleKindText(grid.Text(vcKind, row)), kind) << row;
            if (kind == KESL::Q6D::kKindContainer) {
                EXPECT_EQ(grid.Text(vcKind, row), "Behaelter") << row;
            }
        }
        EXPECT_NE(grid.Text(grid.FixedCols(), 1).find("<i>noetig</i>"), std::string::npos);
    }
    // Showing the advanced columns recorded a step; the texts none.
    EXPECT_EQ(host.undoRedo.Count(), steps + 1);
    // The key stays the same in every language; only the name changes, so the texts can still be
    // found after a switch.
    EXPECT_EQ(mng->GetColDescr(vcLength)->key, "Length");
    EXPECT_EQ(mng->GetColName(vcLength), "Laenge");
    const TextContainer& section = de.tables["veh"];
    EXPECT_EQ(section.size(), 16u);
    ASSERT_NE(section.Find("Length"), nullptr);
    EXPECT_EQ(section.Find("Length")->name, "Laenge");
    // Height got no German text, so collecting adds it under the name the grid shows.
    EXPECT_EQ(section.Find("Height")->name, "Height");

    // A caption format that does not take the values falls back to the
    // built-in one.
    de.others["hints"]["005"].name = "%d %d";
    mng->UpdateCaption();
    EXPECT_EQ(panel.caption.rfind("<img src=\"idx:2\"> <b>Vehicles</b> (vehicles 6,", 0), 0u) << panel.caption;
}

}  // namespace
