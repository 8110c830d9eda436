// The report-tree node catalogue: its English entries, captions and hints
// taken afresh from the current language, formats from a language that are
// only used when they take the caller's arguments, and the report frame's
// texts stored into and copied back from the language.
#include "app/report_pages/report_nodes.h"

#include <gtest/gtest.h>

#include <string>

#include "app/grids/grid_texts.h"
#include "app/lang/lang.h"

namespace {

// Checks how report-tree entries get their texts and how those texts travel to and from a
// language. The entries live in one table outside the fixture, so SetUp registers the fixture's
// languages first and then rebuilds the table in English. Asking for a caption or hint looks the
// entry's key up in the current language's FrameRep container and carries what is found there into
// the entry. CollectTexts moves texts from the entries to a container and ApplyTexts moves them
// the other way, so a text changed in one step stays visible to later ones until the next Build.
class ReportNodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
        ReportNodeDescriptors::Build();
    }
    void TearDown() override
    {
        // The registered pointer refers to the langs member, which is destroyed with the fixture,
        // so it has to be withdrawn first.
        SetGridTextLanguages(nullptr);
        // Translations stay in the entries; the next test starts in English.
        ReportNodeDescriptors::Build();
    }

    TextContainer& FrameRep(std::size_t lang = 0) { return langs[lang].forms["FrameRep"]; }

    LangMulti langs;
};

// Compares field by field with EXPECT, so one failing entry reports each field that differs. The
// code is compared too, which means copied entries must share it.
void ExpectSame(const ObjGridColDescr& a, const ObjGridColDescr& b)
{
    EXPECT_EQ(a.defined, b.defined);
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.image, b.image);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.hint, b.hint);
    EXPECT_EQ(a.min_alarm, b.min_alarm);
    EXPECT_EQ(a.max_alarm, b.max_alarm);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.min, b.min);
    EXPECT_EQ(a.max, b.max);
    EXPECT_EQ(a.editor, b.editor);
    EXPECT_EQ(a.empty_value, b.empty_value);
}

// Builds the expected markup: image 74 with "Info" gives <img src="idx:74"> <b>Info</b>.
std::string Caption(int image, const std::string& name)
{
    return "<img src=\"idx:" + std::to_string(image) + "\"> <b>" + name + "</b>";
}

}  // namespace

TEST_F(ReportNodesTest, BuildMakesEveryEntryAndCopiesTheTablePartsForTheSteps)
{
    const ReportNodeDescriptors::Map& entries = ReportNodeDescriptors::Entries();
    ASSERT_EQ(entries.size(), 36u);
    int expected = 0;
    for (const auto& [id, entry] : entries) {
        SCOPED_TRACE(static_cast<int>(id));
        // Holds only if the ids run from 0 to 35 in ascending order without a gap.
        EXPECT_EQ(static_cast<int>(id), expected++);
        EXPECT_TRUE(entry.defined);
        EXPECT_GT(entry.image, 0);
        // In English the key equals the name. The key is what finds the translation, so it must
        // stay put when the name changes.
        EXPECT_EQ(entry.key, entry.name);
        const int n = static_cast<int>(id);
        // Ids 27 to 31 repeat the codes of 21 to 25: 27 - 6 = 21 and 31 - 6 = 25. Elsewhere the
        // code is the id itself.
        EXPECT_EQ(entry.code, n >= 27 && n <= 31 ? n - 6 : n);
    }
    for (int n = 21; n <= 25; ++n) {
        SCOPED_TRACE(n);
        ExpectSame(entries.at(static_cast<TreeNodeID>(n + 6)), entries.at(static_cast<TreeNodeID>(n)));
    }

    // A second build puts back the English entries over translated ones.
    const ReportNodeDescriptors::Map first = entries;
    // entries refers to the live table while first is a copy, so these edits change only the
    // former and the rebuild can be compared with the latter.
    ReportNodeDescriptors::Get(tnInfo).name = "Auskunft";
    ReportNodeDescriptors::Get(tnTableVehicles).hint.clear();
    ReportNodeDescriptors::Build();
    ASSERT_EQ(entries.size(), first.size());
    for (const auto& [id, entry] : first) {
        SCOPED_TRACE(static_cast<int>(id));
        ExpectSame(entries.at(id), entry);
    }
}

TEST_F(ReportNodesTest, EnglishCaptionsAndHints)
{
    EXPECT_EQ(GetRepNodeCaption(tnTemplate, "Tpl"), Caption(103, "Tpl"));
    // The template's name is the format "%s", so a missing argument leaves the bold part empty.
    EXPECT_EQ(GetRepNodeCaption(tnTemplate), Caption(103, ""));
    EXPECT_EQ(GetRepNodeCaption(tnInfo), Caption(74, "Info"));
    // What the callers pass to nodes without a conversion is not read.
    EXPECT_EQ(GetRepNodeCaption(tnInfo, "%d"), Caption(74, "Info"));
    EXPECT_EQ(GetRepNodeCaption(tnXLayers), Caption(107, "X-Layers"));
    EXPECT_EQ(GetRepNodeCaption(tnRestItems), Caption(1, "Item's Rest"));
    EXPECT_EQ(GetRepNodeHint(tnXDirection), "Pack steps along X direction.");
    EXPECT_EQ(GetRepNodeHint(tnTemplate, "Tpl"), "Main template.");
    EXPECT_EQ(GetRepNodeHint(tnStepsPalletItems), "Information about one packed item in pallete.");
}

TEST_F(ReportNodesTest, TranslatedFormatsAreUsedOnlyWhenTheirConversionsFit)
{
    // 1000 + 2 + 998 = 2000 characters, long enough to run past the caption's limit of 1023.
    const std::string longName = std::string(1000, 'a') + "%s" + std::string(998, 'b');
    // The markup before the name takes 23 characters, and 23 + 1000 = 1023, so the cut falls right
    // after the last "a": the argument, the "b" run and the closing tag are all lost.
    const std::string longCaption = (Caption(103, std::string(1000, 'a') + "Tpl" + std::string(998, 'b'))).substr(0, 1023);
    struct Case {
        TreeNodeID id;
        std::string name;
        std::string caption;
    };
    // The template takes exactly one plain %s: a second conversion, a positional one or none at
    // all brings back the English format. Info takes no argument, so only the escaped "%%" is
    // accepted there and comes out as a single percent sign.
    const Case cases[] = {
        {tnTemplate, "%s!", Caption(103, "Tpl!")},
        {tnTemplate, "%s%d", Caption(103, "Tpl")},
        {tnTemplate, "%1$s", Caption(103, "Tpl")},
        {tnTemplate, "Template", Caption(103, "Tpl")},
        {tnInfo, "50%%", Caption(74, "50%")},
        {tnInfo, "%n", Caption(74, "Info")},
        {tnInfo, "%d", Caption(74, "Info")},
        {tnInfo, "%s", Caption(74, "Info")},
        {tnTemplate, longName, longCaption},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        // Showing a caption can leave a translation in the entry, so each case starts again from
        // the English texts.
        ReportNodeDescriptors::Build();
        const std::string key = ReportNodeDescriptors::Get(c.id).key;
        FrameRep()[key].name = c.name;
        EXPECT_EQ(GetRepNodeCaption(c.id, c.id == tnTemplate ? "Tpl" : ""), c.caption);
    }
    EXPECT_EQ(longCaption.size(), 1023u);

    // Hints likewise.
    FrameRep()["X-Direction"].desc = "%s along X";
    // A hint is given no argument, so a %s in its translation is refused and the English hint
    // stays.
    EXPECT_EQ(GetRepNodeHint(tnXDirection), "Pack steps along X direction.");
    FrameRep()["X-Direction"].desc = "100%% along X";
    EXPECT_EQ(GetRepNodeHint(tnXDirection), "100% along X");
}

TEST_F(ReportNodesTest, CollectingStoresEveryKeyAndTheHighestIdWins)
{
    TextContainer& container = FrameRep();
    // The entries have no counterpart for check and help, so collecting must leave them as they
    // were.
    container["Items"].check = true;
    container["Items"].help = "own help";
    ReportNodeDescriptors::CollectTexts(container);

    EXPECT_EQ(container.name, "Report");
    // The 36 entries share 29 keys, and entries with the same key end up in one element.
    EXPECT_EQ(container.size(), 29u);
    const TextElement& root = container["%s"];
    EXPECT_EQ(root.name, "%s");
    EXPECT_EQ(root.desc, "Main template.");
    EXPECT_EQ(root.img, 103);
    EXPECT_EQ(container["Vehicles"].img, 2);
    // Several entries have the key "Items", among them one with image 31; the last one written,
    // with the highest id, leaves its image 1 and its hint.
    EXPECT_EQ(container["Items"].img, 1);
    EXPECT_EQ(container["Items"].desc, "Information about one packed item in pallete.");
    EXPECT_TRUE(container["Items"].check);
    EXPECT_EQ(container["Items"].help, "own help");
    EXPECT_EQ(container["Steps"].img, 1);
    EXPECT_EQ(container["Steps"].desc, "Information about one packed step in vehicle.");
    EXPECT_EQ(container["Pallets"].img, 3);

    // The shared element now translates every entry of its key.
    EXPECT_EQ(GetRepNodeHint(tnTableVehicleItems), "Information about one packed item in pallete.");
    EXPECT_EQ(ReportNodeDescriptors::Get(tnTableVehicleItems).hint, "Information about one packed item in pallete.");
    // Only texts come back from the shared element: its image is 1, yet this entry keeps 31.
    EXPECT_EQ(ReportNodeDescriptors::Get(tnTableVehicleItems).image, 31);
}

TEST_F(ReportNodesTest, ApplyingCopiesTheStoredTextsIntoTheEntries)
{
    TextContainer& container = FrameRep();
    container["Info"].name = "Auskunft";
    container["Info"].desc = "Allgemeines.";
    // Stored to show that applying ignores the element's image; the entry still has 74 below.
    container["Info"].img = 5;
    container["Task"].name = "";
    container["Steps"].desc = "Schritte.";
    ReportNodeDescriptors::ApplyTexts(container);

    EXPECT_EQ(container.name, "Report");
    const ObjGridColDescr& info = ReportNodeDescriptors::Get(tnInfo);
    EXPECT_EQ(info.name, "Auskunft");
    EXPECT_EQ(info.hint, "Allgemeines.");
    EXPECT_EQ(info.key, "Info");
    EXPECT_EQ(info.image, 74);
    EXPECT_EQ(info.code, 14);
    // An element with an empty name empties the entry's, and its empty hint too.
    EXPECT_EQ(ReportNodeDescriptors::Get(tnTask).name, "");
    EXPECT_EQ(GetRepNodeCaption(tnTask), Caption(114, ""));
    EXPECT_EQ(GetRepNodeHint(tnTask), "");
    // These three entries share the key "Steps", so a single element changes the hint of each.
    for (TreeNodeID steps : {tnTableVehicleSteps, tnSteps, tnStepsVehicleSteps})
        EXPECT_EQ(ReportNodeDescriptors::Get(steps).hint, "Schritte.") << static_cast<int>(steps);
    // The container has no "Table" element, so that entry keeps its English name.
    EXPECT_EQ(ReportNodeDescriptors::Get(tnTable).name, "Table");

    // A named container keeps its name.
    container.name = "Bericht";
    ReportNodeDescriptors::ApplyTexts(container);
    ReportNodeDescriptors::CollectTexts(container);
    EXPECT_EQ(container.name, "Bericht");
}

TEST_F(ReportNodesTest, AKeyTheNewLanguageLacksKeepsTheTextLastShownAndIsCollectedIntoIt)
{
    langs.emplace_back("de");
    FrameRep(1)["Info"].name = "Auskunft";
    FrameRep(1)["Info"].desc = "Allgemeines.";
    langs.current = 1;
    // This call brings over the hint along with the name, though only the caption is asked for;
    // the hint check after the switch back relies on it.
    EXPECT_EQ(GetRepNodeCaption(tnInfo), Caption(74, "Auskunft"));

    langs.current = 0;
    // English has no "Info" element at this point, so nothing replaces the German text in the
    // entry.
    EXPECT_EQ(GetRepNodeCaption(tnInfo), Caption(74, "Auskunft"));
    EXPECT_EQ(GetRepNodeHint(tnInfo), "Allgemeines.");
    // Collecting writes what the entries hold now, so the German text becomes the English
    // language's own "Info" element.
    ReportNodeDescriptors::CollectTexts(FrameRep(0));
    EXPECT_EQ(FrameRep(0)["Info"].name, "Auskunft");
    EXPECT_EQ(FrameRep(0)["Info"].desc, "Allgemeines.");
    EXPECT_EQ(FrameRep(0)["Table"].name, "Table");
}

TEST_F(ReportNodesTest, AnIdWithoutAnEntryAddsADefaultOne)
{
    const TreeNodeID missing = static_cast<TreeNodeID>(200);
    // The default entry has no image, and its caption comes without an img tag.
    EXPECT_EQ(GetRepNodeCaption(missing, "Tpl"), "<b></b>");
    EXPECT_EQ(GetRepNodeHint(missing), "");
    // 36 + 1: the first request added the entry and the second one found it.
    EXPECT_EQ(ReportNodeDescriptors::Entries().size(), 37u);
    const ObjGridColDescr& added = ReportNodeDescriptors::Get(missing);
    EXPECT_FALSE(added.defined);
    EXPECT_EQ(added.image, 0);
    EXPECT_EQ(added.key, "");
    // A translation of the empty key takes no argument either.
    FrameRep()[""].name = "%s";
    EXPECT_EQ(GetRepNodeCaption(missing, "Tpl"), "<b></b>");
    // The table outlives this test, and another test expects exactly 36 entries. The reference
    // added is dangling from here on.
    ReportNodeDescriptors::Entries().erase(missing);
}
