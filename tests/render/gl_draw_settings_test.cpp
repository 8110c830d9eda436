/*
 * Pins down the text form, the parsing and the copying of the two settings records the painter
 * draws with. Fresh objects are written out with ToText to fix their defaults and field order,
 * then single fields are fed through FromText to fix how colour words, digit switches and plain
 * numbers are read. The last test gives the fields values unlike their defaults and compares the
 * text of the copies with that of the sources, so it relies on ToText naming the fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/gl_draw_settings.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Follows the chain by Next() until it is empty, so the names come out in chain order and a
// changed order fails a comparison just as a missing field does.
std::vector<std::string> ChainNames(IStorage& s)
{
    std::vector<std::string> names;
    for (Ptr<StorageData> d = s.GetStorageData(); d; d = d->Next()) names.push_back(d->Name());
    return names;
}

TEST(GLDrawColorsTest, DefaultsInTheirTextForm)
{
    GLDrawColors colors;
    EXPECT_EQ(colors.ClassName(), "GLDrawColors");
    EXPECT_EQ(colors.ToText(""),
              " veh_bottom=#FFC8C8C8 veh_border=#FFD8D8D8 veh_line=#FFB45A5A veh_axle=#FF665544"
              " itm_line=#FFA0A0A0 blk_line=#FF000000 crd_x=#00FF0000 crd_y=#000000FF crd_z=#0000FF00"
              " cursor=#00000000 darrow=#00000000");
}

TEST(GLDrawColorsTest, ReadingSkipsOneCharacterThenUpToEightDigits)
{
    struct Case {
        const char* text;
        ULong value;
    };
    // The first character is dropped whatever it is: "88D8D8D8" loses its leading 8 and reads
    // 8D8D8D8, while "#112233445" stops after eight digits. Text without a hex digit after that
    // gives 0, which differs from the crd_x default of 0x00FF0000 and so proves that the field was
    // written.
    const Case cases[] = {
        {"#88D8D8D8", 0x88D8D8D8u}, {"x", 0},           {"#1", 0x00000001u}, {"#112233445", 0x11223344u},
        {"88D8D8D8", 0x08D8D8D8u},  {"#ffc8c8c8", 0xFFC8C8C8u}, {"#zz", 0},
    };
    for (const Case& c : cases) {
        GLDrawColors colors;
        colors.FromText(std::string("crd_x=") + c.text);
        EXPECT_EQ(colors.crd_x, c.value) << c.text;
    }
}

TEST(GLDrawOptionsTest, DefaultsInChainOrder)
{
    GLDrawOptions options;
    EXPECT_EQ(options.ClassName(), "GLDrawOptions");
    EXPECT_EQ(ChainNames(options),
              (std::vector<std::string>{"shadow_range", "veh_border", "dline_arrow_size", "axle_size", "wheel_size",
                                        "wheel_width", "border_type", "cursor_type", "show_box_title",
                                        "show_box_arrow"}));
    EXPECT_EQ(options.ToText(""),
              " shadow_range=0.8 veh_border=0.2 dline_arrow_size=0.1 axle_size=50 wheel_size=400 wheel_width=200"
              " border_type=2 cursor_type=1 show_box_title=0 show_box_arrow=1");
    EXPECT_EQ(options.GetField("show_box_title")->Type(), stByte);
    EXPECT_EQ(options.GetField("cursor_type")->Type(), stULong);
}

// "0" must switch a title off: a digit reads as its number, any other text
// keeps the character's code.
TEST(GLDrawOptionsTest, SwitchesReadDigitsAsNumbers)
{
    struct Case {
        const char* text;
        Byte value;
    };
    // 256 does not fit a Byte and wraps to 0; "-1" starts with no digit, so the code of its first
    // character is kept.
    for (const Case& c : {Case{"0", 0}, Case{"1", 1}, Case{"12", 12}, Case{"255", 255}, Case{"256", 0},
                          Case{"Y", 'Y'}, Case{"-1", '-'}}) {
        GLDrawOptions options;
        options.FromText(std::string("show_box_title=") + c.text + " show_box_arrow=" + c.text);
        EXPECT_EQ(options.show_box_title, c.value) << c.text;
        EXPECT_EQ(options.show_box_arrow, c.value) << c.text;
    }
    GLDrawOptions options;
    options.show_box_title = 'Y';
    options.FromText(options.ToText(""));
    EXPECT_EQ(options.show_box_title, 'Y');
}

TEST(GLDrawOptionsTest, NumbersKeepTheCoreConversion)
{
    GLDrawOptions options;
    // For a plain number the '#' is not skipped, so wheel_size becomes 0 and does not keep its
    // default of 400.
    options.FromText("veh_border=1.5 cursor_type=5 wheel_size=#12");
    EXPECT_EQ(options.veh_border, 1.5);
    EXPECT_EQ(options.cursor_type, 5u);
    EXPECT_EQ(options.wheel_size, 0u);
}

TEST(GLDrawSettingsTest, CloneCopiesEveryFieldAndEntersTheMap)
{
    GLDrawColors colors;
    ULong* words[] = {&colors.veh_bottom, &colors.veh_border, &colors.veh_line, &colors.veh_axle,
                      &colors.itm_line,   &colors.blk_line,   &colors.crd_x,    &colors.crd_y,
                      &colors.crd_z,      &colors.cursor,     &colors.darrow};
    // Gives the words 0x01010101 to 0x0B0B0B0B, so two fields swapped in the copy would show in
    // the text.
    for (ULong i = 0; i < 11; ++i) *words[i] = 0x01010101u * (i + 1);
    const std::string colorText = colors.ToText("");

    GLDrawOptions options;
    options.shadow_range = 0.5;
    options.veh_border = 3;
    options.dline_arrow_size = 0.25;
    options.axle_size = 7;
    options.wheel_size = 8;
    options.wheel_width = 9;
    options.border_type = 0;
    options.show_box_title = 1;
    options.show_box_arrow = 0;
    options.cursor_type = 6;
    const std::string optionText = options.ToText("");

    CopyMap map;
    const Ptr<GLDrawColors> colorCopy = CopyAs<GLDrawColors>(&colors, &map);
    const Ptr<GLDrawOptions> optionCopy = CopyAs<GLDrawOptions>(&options, &map);
    ASSERT_TRUE(colorCopy && optionCopy);
    EXPECT_NE(colorCopy.get(), &colors);
    EXPECT_EQ(colorCopy->ToText(""), colorText);
    EXPECT_EQ(optionCopy->ToText(""), optionText);
    EXPECT_EQ(map.at(&colors), colorCopy.get());
    EXPECT_EQ(map.at(&options), optionCopy.get());

    // Into a target of the class: the target itself is filled.
    GLDrawOptions target;
    // No map is passed here, and the returned pointer must be the target itself, not a new object.
    EXPECT_EQ(options.Clone(nullptr, &target), &target);
    EXPECT_EQ(target.ToText(""), optionText);
}

}  // namespace
