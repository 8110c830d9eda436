// The grids' numbered texts: read from the current language, English by
// default, and safe against language texts whose conversions do not fit.
#include "app/grids/grid_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "support/comma_locale.h"

namespace {

// Each test reads its own language manager, with the defaults registered.
class GridTextsTest : public ::testing::Test {
protected:
    // The manager needs a language before the texts are registered, as the defaults go into its
    // current language.
    void SetUp() override
    {
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
    }
    // The texts are read through a pointer to this fixture's langs, which dies with the fixture,
    // so the pointer is taken back first.
    void TearDown() override { SetGridTextLanguages(nullptr); }

    TextContainer& Others(const char* container) { return langs[0].others[container]; }

    LangMulti langs;
};

struct MetricCase {
    int code;
    double value;
    const char* text;
};

// The magnitude picks the unit: at code 1, 999 stays in mm while 1000 becomes 1 m, and -5000 gives
// -5 m, so the sign plays no part. Zero is written in mm^3 or g, and the codes 21 and -1 give an
// empty text.
const MetricCase kMetricCases[] = {
    {0, 0.256, "25.60 %"}, {1, 999, "999 mm"},   {1, 1000, "1 m"},       {1, -5000, "-5 m"},
    {16, 0.5, "500 g"},    {16, 2000, "2 t"},    {11, 3000000000, "3 m^3"}, {11, 0, "0 mm^3"},
    {16, 0, "0 g"},        {6, 20000, "200 cm^2"}, {21, 1, ""},            {-1, 1, ""},
};

void ExpectMetrics()
{
    for (const MetricCase& c : kMetricCases)
        EXPECT_EQ(FormatMetric(c.code, c.value), c.text) << "code " << c.code << " value " << c.value;
}

TEST_F(GridTextsTest, MetricsChooseTheirUnit) { ExpectMetrics(); }

TEST_F(GridTextsTest, MetricsIgnoreADecimalCommaLocale)
{
    CommaLocale comma;
    ASSERT_COMMA_LOCALE(comma);
    ExpectMetrics();
}

TEST_F(GridTextsTest, TranslatedMetricThatTakesNoDoubleFallsBackToEnglish)
{
    // Entry 004 is the text that code 1 picks for 5000, so the key is not the code. A %s cannot
    // take the double, and the English format is used instead.
    Others("metrics")["004"].name = "%s metres";
    EXPECT_EQ(FormatMetric(1, 5000), "5 m");
    Others("metrics")["004"].name = "%.1f Meter";
    EXPECT_EQ(FormatMetric(1, 5000), "5.0 Meter");
    // A unit text without conversion stays as it is.
    Others("metrics")["002"].name = "short";
    EXPECT_EQ(FormatMetric(2, 5), "short");
}

TEST_F(GridTextsTest, HintTexts)
{
    for (int n : {53, -1, 1000}) EXPECT_EQ(GetHintText(n), "") << n;
    EXPECT_EQ(GetHintText(22), "no");
    EXPECT_EQ(GetHintText(0, "abc", "Cell does not contain integer value"),
              "Cant set value 'abc' for this cell by reason:\nCell does not contain integer value");
    EXPECT_EQ(GetHintText(25, std::string("r1")), "Restore tab with solution \"r1\"");
    // Arguments that the English text does not take never reach printf.
    EXPECT_EQ(GetHintText(0, 5, "x"), "");
    EXPECT_EQ(GetHintText(22, 5), "");
}

TEST_F(GridTextsTest, TranslatedHintsAreFilledOnlyWhenTheirConversionsFit)
{
    TextContainer& hints = Others("hints");
    // The hint takes two ints and two texts. A %s in the place of the first int makes the whole
    // translation unusable, not just that one value.
    hints["006"].name = "<b>Posten</b> (Posten: %s, Typen: %d, Volumen: %s, Masse: %s)";
    EXPECT_EQ(GetHintText(6, 3, 2, "1 m^3", "5 kg"), "<b>Items</b> (items: 3, types: 2, volume: 1 m^3, mass: 5 kg)");
    // A fifth conversion would read an argument that was not passed, so this text is refused too.
    // Fewer conversions than arguments, as in the plain "Posten" below, are accepted.
    hints["006"].name = "<b>Posten</b> (%d, %d, %s, %s, %d)";
    EXPECT_EQ(GetHintText(6, 3, 2, "1 m^3", "5 kg"), "<b>Items</b> (items: 3, types: 2, volume: 1 m^3, mass: 5 kg)");
    hints["006"].name = "%d Posten, %d Typen, %s, %s";
    EXPECT_EQ(GetHintText(6, 3, 2, "1 m^3", "5 kg"), "3 Posten, 2 Typen, 1 m^3, 5 kg");
    hints["006"].name = "Posten";
    EXPECT_EQ(GetHintText(6, 3, 2, "1 m^3", "5 kg"), "Posten");
    // Even without arguments the text goes through formatting, which turns %% into a single %.
    hints["022"].name = "100%% nein";
    EXPECT_EQ(GetHintText(22), "100% nein");
    // Longer than the first room: never cut.
    const std::string longText(3000, 'x');
    hints["031"].name = longText;
    EXPECT_EQ(GetHintText(31), longText);
}

TEST_F(GridTextsTest, VehicleKinds)
{
    using namespace KESL::Q6D;
    // Parsing is case-sensitive, and an empty text counts as a container while an unfamiliar one
    // gives kKindUnknown. Going back, kKindUnknown reads as "Container", so the two directions are
    // not exact inverses.
    const std::pair<const char*, VehicleKind> parsed[] = {
        {"Container", kKindContainer}, {"Lorry", kKindLorry}, {"SemiTrailer", kKindSemiTrailer},
        {"lorry", kKindUnknown},       {"", kKindContainer},  {"Truck", kKindUnknown},
    };
    for (const auto& [text, kind] : parsed) EXPECT_EQ(ParseVehicleKindText(text), kind) << text;

    EXPECT_EQ(GetVehicleKindText(kKindUnknown), "Container");
    EXPECT_EQ(GetVehicleKindText(kKindFreightCar), "FreightCar");
    Others("vehicles")["003"].desc = "Trailer behind a lorry";
    EXPECT_EQ(GetVehicleKindText(kKindTrailer, true), "Trailer behind a lorry");
    EXPECT_EQ(GetVehicleKindText(kKindTrailer, false), "Trailer");
    EXPECT_EQ(GetVehicleKindText(kKindLorry, true), "Lorry");
}

TEST_F(GridTextsTest, ItemKindNameIsStoredWhenMissing)
{
    // Registered, every language names the kind from the start; one that
    // lacks it (an older file) has it when it is first asked.
    ASSERT_NE(Others("items").Find("000"), nullptr);
    EXPECT_EQ(Others("items")["000"].name, "box");
    // An emptied container stands for the older file: the first GetItemText puts entry 000 back,
    // and number 3 reads as the box too.
    Others("items") = TextContainer();
    EXPECT_EQ(GetItemText(0), "box");
    EXPECT_EQ(Others("items")["000"].name, "box");
    EXPECT_EQ(GetItemText(3), "box");
    Others("items")["000"].desc = "a box of cargo";
    EXPECT_EQ(GetItemText(0, true), "a box of cargo");
}

TEST(GridTextsRegister, KeepsTranslationsAddsTheRestAndFollowsTheCurrentLanguage)
{
    LangMulti langs;
    langs.emplace_back("fr").others["hints"]["022"].name = "non";
    // Taken after the last language is added, so the reference stays good for the whole test.
    LangText& de = langs.emplace_back("de");
    de.others["hints"]["021"].name = "ja";
    de.others["vehicles"]["new"] = TextElement("Fahrzeug%d", "alt", 4);
    de.others["items"]["new"].name = "Posten";
    langs.current = 1;
    SetGridTextLanguages(&langs);
    RegisterGridTexts();

    // The translated 021 counts among the 53, so registering filled in the other 52 and left that
    // one as it was.
    EXPECT_EQ(de.others["hints"].size(), 53u);
    EXPECT_EQ(de.others["metrics"].size(), 21u);
    // Six kind names and "new".
    EXPECT_EQ(de.others["vehicles"].size(), 7u);
    EXPECT_EQ(de.others["hints"]["021"].name, "ja");
    EXPECT_EQ(de.others["hints"]["049"].name, "Incorrect size of vehicle roof.");
    EXPECT_EQ(de.others["hints"]["052"].name, "The limit is below the empty vehicle's load on this axle, %.0f.");
    EXPECT_EQ(de.others["metrics"]["020"].name, "%.0f kt");
    EXPECT_EQ(de.others["vehicles"]["005"].name, "Truck");
    // The "new" entries are the exception to keeping translations: they are overwritten, here with
    // the description and image reset to empty and 0.
    const TextElement& vehicleNew = de.others["vehicles"]["new"];
    EXPECT_EQ(vehicleNew.name, "vehicle%02d");
    EXPECT_EQ(vehicleNew.desc, "");
    EXPECT_EQ(vehicleNew.img, 0);
    EXPECT_EQ(de.others["items"]["new"].name, "item%02d");
    EXPECT_EQ(GetHintText(21), "ja");

    // Only the language current at start gets the defaults.
    langs.current = 0;
    EXPECT_EQ(GetHintText(22), "non");
    // French has no entry 021, and the English default does not stand in for it, so the text is
    // empty.
    EXPECT_EQ(GetHintText(21), "");
    SetGridTextLanguages(nullptr);
}

TEST(GridTextsRegister, BeforeAManagerIsHandedTheBuiltInEnglishIsRead)
{
    SetGridTextLanguages(nullptr);
    const LangText* builtIn = &GridTextLanguage();
    EXPECT_EQ(builtIn->code, "en");
    // A manager without languages reads the built-in one as well.
    LangMulti none;
    SetGridTextLanguages(&none);
    EXPECT_EQ(&GridTextLanguage(), builtIn);
    SetGridTextLanguages(nullptr);
}

}  // namespace
