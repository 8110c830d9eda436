/*
 * Checks how settings turn into a line of name=value tokens and back. FromText splits the text and
 * hands each usable token to SetValue, which follows dotted paths into nested settings and lets
 * the object that owns the field convert the text; ToText walks the fields in their declared
 * order. The structs below supply fields of many types, a converter of their own and nested
 * objects. The last tests hold number text to the C form under a decimal-comma locale.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/numtext.h"
#include "io/settings_text.h"
#include "support/comma_locale.h"

namespace {

using KESL::ISettings;

// Colours in their own form, as #AARRGGBB.
struct Colors : public virtual ISettings {
    KESL::ULong veh_border = 0x88D8D8D8u;
    KESL::ULong background = 0;
    std::string ClassName() const override { return "Colors"; }
    // Text without the leading # gives 0, so a plain decimal is not taken for a colour.
    KESL::ULong TextToULong(const std::string& text) const override
    {
        unsigned v = 0;
        return std::sscanf(text.c_str(), "#%x", &v) == 1 ? v : 0;
    }
    std::string ULongToText(const KESL::ULong& value) const override
    {
        // The # and eight digits with the end mark need 10 bytes. Small values are padded: 0
        // becomes #00000000.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "#%08X", static_cast<unsigned>(value));
        return buffer;
    }
    KESL_STORAGE_BEGIN(Colors, ISettings)
    KESL_FIELD(veh_border)
    KESL_FIELD(background)
    KESL_STORAGE_END()
};

// One field for each converter, and two kinds that have no text form here: when and sizes are
// neither written by ToText nor accepted by SetValue.
struct Options : public virtual ISettings {
    bool flag = false;
    KESL::Byte letter = 'A';
    KESL::Short small = 0;
    KESL::UShort wide = 0;
    KESL::Long cursor_type = 0;
    KESL::ULong count = 0;
    double shadow_range = 0.8;
    long double fine = 0;
    std::string title = "old";
    KESL::DateTime when = 5;
    KESL::ULong sizes[2] = {1, 2};
    KESL_STORAGE_BEGIN(Options, ISettings)
    KESL_FIELD(flag)
    KESL_FIELD(letter)
    KESL_FIELD(small)
    KESL_FIELD(wide)
    KESL_FIELD(cursor_type)
    KESL_FIELD(count)
    KESL_FIELD(shadow_range)
    KESL_FIELD(fine)
    KESL_FIELD(title)
    KESL_FIELD(when)
    KESL_FIELD_ARRAY(sizes)
    KESL_STORAGE_END()
};

// Can be stored but is no settings object, so the walk and the paths must pass it by.
struct Plain : public virtual KESL::IStorage {
    KESL::Long x = 0;
    KESL_STORAGE_BEGIN(Plain, KESL::IStorage)
    KESL_FIELD(x)
    KESL_STORAGE_END()
};

// Holds its nested settings in reference fields; "plain" is no settings object.
struct Painter : public virtual ISettings {
    Ptr<Colors> color{new Colors};
    // Starts as null, so that the tests can try a path and a walk through an empty reference
    // before giving it an object.
    Ptr<Options> option;
    Ptr<Plain> plain{new Plain};
    KESL::ULong zoom = 3;
    KESL_STORAGE_BEGIN(Painter, ISettings)
    KESL_FIELD_REF(color)
    KESL_FIELD_REF(option)
    KESL_FIELD_REF(plain)
    KESL_FIELD(zoom)
    KESL_STORAGE_END()
};

// No fields of its own; answers one key itself and sees every token first.
struct View : public virtual ISettings {
    std::string seen;
    bool SetValue(const std::string& name, const std::string& text) override
    {
        // Noted before answering, so seen holds every token that got past the splitting, including
        // names this class does not know.
        seen += "[" + name + "|" + text + "]";
        return name == "view_angle";
    }
};

TEST(Settings, TokensOfATextAreSplitAndFiltered)
{
    struct Case {
        const char* text;
        const char* title;
        KESL::Long cursor;
    };
    // The last two values are the title and cursor_type after reading; "old" and 0 mean untouched.
    // Just the first = splits a token, so title=1=2 gives "1=2". A token without a name or without
    // a value is dropped, and "title =1" falls apart into two such tokens. For a repeated name the
    // later value stays.
    const Case cases[] = {
        {"title=1=2", "1=2", 0},
        {"=5", "old", 0},
        {"title=", "old", 0},
        {"title", "old", 0},
        {"title =1", "old", 0},
        {"", "old", 0},
        {" \t\r\n ", "old", 0},
        {"\r\n\tcursor_type=5\r\n  title=x\t", "x", 5},
        {"cursor_type=1 cursor_type=2", "old", 2},
        {"unknown=1 cursor_type=7", "old", 7},
        // No quoting: the rest of a value after a blank is a token of its own.
        {"title=a b cursor_type=4", "a", 4},
    };
    for (const Case& c : cases) {
        Ptr<Options> o(new Options);
        o->FromText(c.text);
        EXPECT_EQ(o->title, c.title) << c.text;
        EXPECT_EQ(o->cursor_type, c.cursor) << c.text;
    }
}

TEST(Settings, FromTextGoesThroughTheOverride)
{
    Ptr<View> v(new View);
    v->FromText(" a=1=2  =5 b= c view_angle=30\n");
    // Of the five tokens two arrive: "=5" has no name, "b=" no value and "c" no equals sign.
    EXPECT_EQ(v->seen, "[a|1=2][view_angle|30]");
    EXPECT_EQ(v->ClassName(), "ISettings");
    EXPECT_EQ(v->ToText(""), "");
    EXPECT_FALSE(v->GetStorageDataConst());
}

TEST(Settings, TextOfAllFieldsAndNestedObjects)
{
    Ptr<Options> o(new Options);
    o->flag = true;
    o->small = -3;
    o->wide = 65535;
    // Written as a difference because 2147483648 does not fit an int, so negating it would not
    // give an int constant.
    o->cursor_type = -2147483647 - 1;
    o->count = 4294967295u;
    o->fine = 1e-5L;
    EXPECT_EQ(o->ToText(""),
              " flag=1 letter=A small=-3 wide=65535 cursor_type=-2147483648 count=4294967295"
              " shadow_range=0.8 fine=1e-05 title=old");

    Ptr<Painter> p(new Painter);
    // A null reference and a reference to a non-settings object add nothing.
    EXPECT_EQ(p->ToText(""), " color.veh_border=#88D8D8D8 color.background=#00000000 zoom=3");
    // The given text goes in front of each path with a dot, for nested fields as well as for the
    // holder's own.
    EXPECT_EQ(p->ToText("x"), " x.color.veh_border=#88D8D8D8 x.color.background=#00000000 x.zoom=3");
}

TEST(Settings, PathsReachNestedFieldsWithTheirOwnConverters)
{
    Ptr<Painter> p(new Painter);
    p->option = new Options;
    EXPECT_TRUE(p->SetValue("color.veh_border", "#00FFFFFF"));
    // The hex form is read by the converter of Colors, not by that of the Painter through which
    // the path came.
    EXPECT_EQ(p->color->veh_border, 0x00FFFFFFu);
    // The holder keeps the decimal form for its own ULong.
    EXPECT_TRUE(p->SetValue("zoom", "12"));
    EXPECT_EQ(p->zoom, 12u);
    EXPECT_TRUE(p->SetValue("option.cursor_type", "5"));
    EXPECT_EQ(p->option->cursor_type, 5);

    // "color" and "option" name objects and not values, "plain.x" leads through a non-settings
    // object, "when" is a field of option and not of the painter, and "Zoom" differs in case.
    for (const char* name : {"color", "color.", "color.none", "plain.x", "option", "when", "Zoom", ""})
        EXPECT_FALSE(p->SetValue(name, "1")) << name;
    EXPECT_FALSE(p->option->SetValue("when", "1"));
    EXPECT_FALSE(p->option->SetValue("sizes", "1"));
    EXPECT_EQ(p->option->when, 5u);
    EXPECT_EQ(p->plain->x, 0);

    p->FromText("option.cursor_type=6 color.veh_border=#88D8D8D8 option.border_type=0");
    // option.border_type names no field; it is skipped and the two tokens before it still count.
    EXPECT_EQ(p->option->cursor_type, 6);
    EXPECT_EQ(p->color->veh_border, 0x88D8D8D8u);
    // Through a null reference nothing is reached.
    p->option = nullptr;
    EXPECT_FALSE(p->SetValue("option.cursor_type", "1"));
}

TEST(Settings, DefaultConvertersReadToZeroOnBadText)
{
    Ptr<Options> o(new Options);
    const ISettings& s = *o;
    struct BoolCase {
        const char* text;
        bool value;
    };
    // Apart from leading blanks only 1 means true; other numbers and words are false.
    for (auto [text, value] :
         {BoolCase{"1", true}, {" 1", true}, {"0", false}, {"2", false}, {"-1", false}, {"true", false}, {"", false}})
        EXPECT_EQ(s.TextToBool(text), value) << text;

    // A Byte is read as a character, so "1" gives its code 49 and not the number 1.
    EXPECT_EQ(s.TextToByte("1"), 49);
    EXPECT_EQ(s.TextToByte("0"), 48);
    EXPECT_EQ(s.TextToByte("  xy"), 'x');
    EXPECT_EQ(s.TextToByte(" "), 0);
    EXPECT_EQ(s.TextToChar("-"), '-');

    struct IntCase {
        const char* text;
        long long s16, u16, s32, u32;
    };
    // A number out of range gives 0; it is not cut to its low bits or held to the limit. The
    // unsigned readers wrap a negative number whose size fits: -1 becomes 65535 or 4294967295, and
    // -32768 as ULong is 4294967296 - 32768 = 4294934528.
    const IntCase ints[] = {
        {"12abc", 12, 12, 12, 12},
        {"  +7", 7, 7, 7, 7},
        {"abc", 0, 0, 0, 0},
        {"-1", -1, 65535, -1, 4294967295LL},
        {"70000", 0, 0, 70000, 70000},
        {"-32768", -32768, 32768, -32768, 4294934528LL},
        {"2147483648", 0, 0, 0, 2147483648LL},
        {"-2147483648", 0, 0, -2147483647LL - 1, 2147483648LL},
        {"4294967296", 0, 0, 0, 0},
        {"99999999999999999999999", 0, 0, 0, 0},
    };
    for (const IntCase& c : ints) {
        EXPECT_EQ(s.TextToShort(c.text), c.s16) << c.text;
        EXPECT_EQ(s.TextToUShort(c.text), c.u16) << c.text;
        EXPECT_EQ(s.TextToLong(c.text), c.s32) << c.text;
        EXPECT_EQ(s.TextToULong(c.text), c.u32) << c.text;
    }

    // The number is read as far as it goes and the x after it is ignored.
    EXPECT_DOUBLE_EQ(s.TextToReal(" 2.5e3x"), 2500.0);
    EXPECT_DOUBLE_EQ(s.TextToReal("-.5"), -0.5);
    EXPECT_EQ(s.TextToReal("x1"), 0.0);
    EXPECT_EQ(s.TextToLReal("1e99999"), 0.0L);

    // The old value never survives a bad text.
    o->small = 9;
    // True says that the field was found, not that its text was good; the value becomes 0.
    EXPECT_TRUE(o->SetValue("small", "70000"));
    EXPECT_EQ(o->small, 0);
}

TEST(Settings, ValuesRoundTripThroughTheirText)
{
    Ptr<Options> o(new Options);
    o->shadow_range = 0.123456789;
    o->fine = 1234567.0L;
    o->title = "a_b";
    Ptr<Options> back(new Options);
    back->title = "";
    back->FromText(o->ToText(""));
    // Text keeps six significant digits, so the trip is not exact: 0.123456789 comes back as
    // 0.123457, and 1234567 as 1.23457e+06, which is 1234570.
    EXPECT_EQ(back->shadow_range, 0.123457);
    EXPECT_EQ(back->fine, 1234570.0L);
    EXPECT_EQ(back->title, "a_b");

    // A blank Byte ends its token at "=", so it is skipped on reading.
    o->letter = ' ';
    const std::string text = o->ToText("");
    EXPECT_NE(text.find(" letter= "), std::string::npos);
    // Q is neither the blank nor the default A, so finding it afterwards shows that the token set
    // nothing.
    back->letter = 'Q';
    back->FromText(text);
    EXPECT_EQ(back->letter, 'Q');
}

TEST(NumberText, SixSignificantDigitsInTheCForm)
{
    struct Case {
        double value;
        const char* text;
    };
    // As with %g, the exponent form starts at 1e+06 and below 0.0001. The choice is made after
    // rounding, so 1000001 becomes 1e+06 while 100000 stays plain.
    const Case cases[] = {{0.8, "0.8"},         {100000, "100000"}, {1e6, "1e+06"},       {1234567, "1.23457e+06"},
                          {1e-5, "1e-05"},      {0.0001, "0.0001"}, {0.123456789, "0.123457"}, {12.5, "12.5"},
                          {-250, "-250"},       {0, "0"},           {1000001, "1e+06"}, {1e100, "1e+100"}};
    for (const Case& c : cases) {
        EXPECT_EQ(KESL::FormatReal(c.value), c.text);
        EXPECT_EQ(KESL::FormatLReal(c.value), c.text);
    }
}

TEST(NumberText, DecimalCommaLocaleChangesNothing)
{
    CommaLocale guard;
    ASSERT_COMMA_LOCALE(guard);
    EXPECT_EQ(KESL::FormatReal(1234.5), "1234.5");
    EXPECT_EQ(KESL::FormatLReal(0.25L), "0.25");
    EXPECT_EQ(KESL::ParseReal("2.5"), 2.5);
    EXPECT_EQ(KESL::ParseLReal("2.5"), 2.5L);

    Ptr<Options> o(new Options);
    o->shadow_range = 1234.5;
    o->count = 1234567;
    // Neither a comma for the decimal point nor separators between thousands may appear.
    EXPECT_NE(o->ToText("").find(" count=1234567 shadow_range=1234.5 "), std::string::npos);
    o->FromText("shadow_range=0.75 fine=1.5 count=2000000");
    EXPECT_EQ(o->shadow_range, 0.75);
    EXPECT_EQ(o->fine, 1.5L);
    EXPECT_EQ(o->count, 2000000u);
}

}  // namespace
