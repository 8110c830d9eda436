/*
 * Checks the text that a ReportResStep section gives for one packing step: vehicle header, block,
 * item and plane sentences, item lists and single tags. Small builders make items and results, and
 * a fixture owns an element, the result around it and the section. SetStep points the section at a
 * result, an element, a step number and a style; Render and GetValue then answer for that position
 * until the next SetStep. Expected texts are compared to the character, so a changed default
 * template shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/item_elem.h"
#include "model/item_type.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"
#include "reports/report_res_step.h"
#include "result/result_fakes.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using namespace restest;

Ptr<Item3dImpl> Named(const std::string& name, ULong color = kWhite, ULong l = 100, ULong w = 200, ULong h = 300)
{
    return Ptr<Item3dImpl>(new Item3dImpl(name, l, w, h, 10, color, 1.0));
}

Ptr<PackResult> ResultOf(std::initializer_list<Ptr<PackResultElement>> elements)
{
    const Ptr<PackResult> r(new PackResult);
    for (const Ptr<PackResultElement>& e : elements) r->Append(e);
    return r;
}

Ptr<IVehicle> LorryL1() { return OfKind(kKindLorry, "L1", 13600, 2400, 2600, 20000.0); }

// A section pointed at step n of a lone element holding the sets.
struct StepFixture {
    StepFixture(const Ptr<IVehicle>& vehicle, std::initializer_list<Ptr<IPackedSet>> sets)
        : element(Packed(vehicle, Holding(sets))), result(ResultOf({element}))
    {
    }
    // Moves the section and reads one tag. The section stays on that step, so further tags can be
    // read through s.GetValue without another At.
    std::string At(Long n, const std::string& tag, const StepStyle& style = StepStyle())
    {
        s.SetStep(result, element, n, style);
        return s.GetValue(tag);
    }

    // Members are initialised in the order they are declared, and result is filled from element.
    // With the two declarations swapped, element would be read before it is constructed.
    Ptr<PackResultElement> element;
    Ptr<PackResult> result;
    ReportResStep s;
};

std::string HeaderOf(const std::string& description, const std::string& name)
{
    return "<table width='100%' bgcolor='#F2F2F2' CellPadding='0' CellSpacing='5'>\n"
           "\t<tr><td align='left'><b>Element: 1</b>: " +
           description +
           "</td></tr>\n"
           "\t<tr><td align='center'><img src='q6d: vehicle=0 view=iso1 color.veh_border=#00FFFFFF' alt='" +
           name + "' width='500' height='500'/></td></tr>\n</table>\n";
}

// With one box, step 0 is the one real step; -1 asks for the header, and the section falls back to
// it for 1 and 7.
TEST(ReportResStepTest, HeaderDescribesLorriesAndFreightCarsOnly)
{
    StepFixture f(LorryL1(), {SetOf({At(Named("A"), 0)})});
    f.s.SetStep(f.result, f.element, -1, StepStyle());
    const std::string lorry = "Container or lorry \"L1\" with size 13600x2400x2600 is packed with " +
                              FillText(f.element->GetVolumeFill()) + " quality by volume and " +
                              FillText(f.element->GetMassFill()) + " quality by mass.";
    EXPECT_EQ(f.s.Render(), HeaderOf(lorry, "L1"));
    // Steps at and past the count render the header as well.
    f.s.SetStep(f.result, f.element, 1, StepStyle());
    EXPECT_EQ(f.s.Render(), HeaderOf(lorry, "L1"));
    f.s.SetStep(f.result, f.element, 7, StepStyle());
    EXPECT_EQ(f.s.Render(), HeaderOf(lorry, "L1"));

    struct Case {
        VehicleKind kind;
        const char* description;
    };
    // The container expects an empty description, as do both trailers. Of the five kinds tried in
    // this test, the lorry and the freight car get a sentence. The header table is still rendered
    // around the empty text.
    const Case cases[] = {
        {kKindContainer, ""},
        {kKindFreightCar, "Freight Car \"V\" with size 1000x1000x1000 is packed with 100.00% quality by volume and "
                          "100.00% quality by mass."},
        {kKindTrailer, ""},
        {kKindSemiTrailer, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        StepFixture g(OfKind(c.kind, "V", 1000, 1000, 1000), {SetOf({At(Box(1000, 1000, 1000), 0)})});
        g.s.SetStep(g.result, g.element, -1, StepStyle());
        EXPECT_EQ(g.s.Render(), HeaderOf(c.description, "V"));
    }
    // A trailer stays undescribed whatever the templates say.
    StepFixture t(OfKind(kKindTrailer, "T", 1000, 1000, 1000), {SetOf({At(Box(10, 10, 10), 0)})});
    t.s.c_descr = t.s.l_descr = t.s.f_descr = "described";
    t.s.h_report = "<%c_descr%><%l_descr%><%f_descr%>|";
    t.s.SetStep(t.result, t.element, -1, StepStyle());
    EXPECT_EQ(t.s.Render(), "|");
}

TEST(ReportResStepTest, HiddenOrWithoutResultRendersNothing)
{
    StepFixture f(LorryL1(), {SetOf({At(Named("A"), 0)})});
    for (const Long step : {-1, 0, 5}) {
        SCOPED_TRACE(step);
        f.s.show = false;
        f.s.SetStep(f.result, f.element, step, StepStyle());
        EXPECT_EQ(f.s.Render(), "");
        f.s.show = true;
        f.s.SetStep(Ptr<PackResult>(), f.element, step, StepStyle());
        EXPECT_EQ(f.s.Render(), "");
    }
    // A new section has no result yet.
    EXPECT_EQ(ReportResStep().Render(), "");
}

TEST(ReportResStepTest, WithoutElementTheStepTemplateShowsOnlyNumberAndLinks)
{
    ReportResStep s;
    s.SetStep(ResultOf({}), Ptr<PackResultElement>(), 0, StepStyle());
    const std::string text = s.Render();
    EXPECT_EQ(text.rfind("<table width='100%' bgcolor='#F2F2F2' CellPadding='0' CellSpacing='5'>\n\t<tr>\n\t\t<td>1</td>\n", 0), 0u);
    EXPECT_NE(text.find("\t\t\t\t<tr><td align='left'><b>Step 1</b>: </td></tr>\n"), std::string::npos);
    // Each search starts at the last match, so the five views must stand in this order. ASSERT
    // stops at a miss, because a search starting from npos would fail as well.
    std::size_t at = 0;
    for (const char* row : {"Left View</i><br/><img src='q6d: step=0 vehicle=0 view=dia1 ",
                            "Right View</i><br/><img src='q6d: step=0 vehicle=0 view=dia2 ",
                            "X View</i><br/><img src='q6d: step=0 vehicle=0 view=x ",
                            "Y View</i><br/><img src='q6d: step=0 vehicle=0 view=y ",
                            "Z View</i><br/><img src='q6d: step=0 vehicle=0 view=z "}) {
        SCOPED_TRACE(row);
        at = text.find(row, at);
        ASSERT_NE(at, std::string::npos);
    }
    EXPECT_NE(text.find("view=z option.cursor_type=5 option.border_type=0' alt='' width='500' height='500'/></td></tr>\n"
                        "\t\t\t</table>\n\t\t</td>\n\t</tr>\n</table>\n"),
              std::string::npos);
}

// Block axes 0, 1, 2 hold 1, 2, 3 items of 10 x 20 x 30: the block is 10 x 40 x 90.
TEST(ReportResStepTest, UnifiedBlockCountsAndSizesFollowTheOrientation)
{
    struct Case {
        UShort code;
        const char* num;
        const char* size;
    };
    // Code 4 swaps the last two axes: the counts 1x2x3 become 1x3x2, and 2 x 20 = 40 and 3 x 30 =
    // 90 change places with them. Code 8 puts block axes 1, 2, 0 on X, Y, Z, and code 20 puts 2,
    // 1, 0 there. Counts and sizes must turn together.
    const Case cases[] = {
        {0, "1x2x3", "10x40x90"},
        {4, "1x3x2", "10x90x40"},
        {8, "2x3x1", "40x90x10"},
        {20, "3x2x1", "90x40x10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const Ptr<Block3dUni> block(new Block3dUni(Named("base", kWhite, 10, 20, 30), 1, 2, 3));
        StepFixture f(LorryL1(), {SetOf({Place(block, c.code, P3(5, 6, 7))})});
        // num_x is read in its own statement because At moves the section, and the operands of +
        // have no fixed order of evaluation. In one expression, num_y could be read before the
        // move.
        const std::string x = f.At(0, "num_x");
        EXPECT_EQ(x + "x" + f.s.GetValue("num_y") + "x" + f.s.GetValue("num_z"), c.num);
        EXPECT_EQ(f.s.GetValue("size_x") + "x" + f.s.GetValue("size_y") + "x" + f.s.GetValue("size_z"), c.size);
        EXPECT_EQ(f.s.GetValue("i_descr") + f.s.GetValue("m_descr"), "");
        EXPECT_EQ(f.s.GetValue("u_descr").rfind("Block of unified items \"", 0), 0u);
        EXPECT_NE(f.s.GetValue("u_descr").find("contain " + std::string(c.num) + " items"), std::string::npos);
    }
}

TEST(ReportResStepTest, BoxSentencesByItemKind)
{
    // Code 4 turns width and height: 100 x 300 x 200 from (5, 6, 7).
    StepFixture f(LorryL1(), {SetOf({Place(Named("A", 0x00FF00), 4, P3(5, 6, 7))})});
    // The end point is the position plus the turned size: 5 + 100 = 105, 6 + 300 = 306, 7 + 200 =
    // 207.
    EXPECT_EQ(f.At(0, "i_descr"),
              "Item \"A\" is oriented so that its dimension 100x300x200 mm corresponds axes X, Y, Z. That item is "
              "placed at position [5:6:7] - [105:306:207] mm (endpoints coordinates) along axes X, Y, Z.");
    EXPECT_EQ(f.s.GetValue("color"), "#00FF00");
    EXPECT_EQ(f.s.GetValue("u_descr") + f.s.GetValue("m_descr") + f.s.GetValue("num_x"), "");

    const Ptr<IItem3d> a = Named("A"), b = Named("B");
    // A block made of two different items counts as non-unified, even though A and B have the same
    // dimensions.
    StepFixture m(LorryL1(), {SetOf({At(Ptr<IItem3d>(new Block3dMulti(a, 0, b, 0)), 0)})});
    EXPECT_EQ(m.At(0, "m_descr").rfind("Block of non-unified items \"", 0), 0u);
    EXPECT_EQ(m.s.GetValue("i_descr") + m.s.GetValue("u_descr"), "");

    // A single item of another class than the self-typed one: no sentence.
    const Ptr<IItemType> type(new ItemType("T", 10, 20, 30, 1.0));
    const Ptr<Item3dElem> elem(new Item3dElem("E", type, 1, kWhite, 0.0));
    StepFixture e(LorryL1(), {SetOf({At(elem, 0)})});
    EXPECT_EQ(e.At(0, "name"), "E");
    EXPECT_EQ(e.s.GetValue("i_descr") + e.s.GetValue("u_descr") + e.s.GetValue("m_descr"), "");

    // A box without an item: sizes 0, empty name, colour and sentences.
    f.At(0, "name");
    // The box is replaced by hand after At, and the tags are then read with GetValue alone, since
    // another At would run SetStep again.
    f.s.box = Ptr<IBoxPos3d>(new BoxPos3dImpl);
    for (const char* tag : {"size_x", "size_y", "size_z"}) EXPECT_EQ(f.s.GetValue(tag), "0") << tag;
    for (const char* tag : {"name", "color", "i_descr", "u_descr", "m_descr"}) EXPECT_EQ(f.s.GetValue(tag), "") << tag;
}

TEST(ReportResStepTest, ItemListsOfStepsAndPlanes)
{
    const Ptr<Item3dImpl> a = Named("A"), b = Named("B", 0xFF0000);
    // Boxes are numbered across the sets: 0 to 4 in the first, 5 and 6 in the second. With the
    // plane style, step 0 is the first set and step 1 the second, so one number selects different
    // things under the two styles.
    StepFixture f(LorryL1(), {SetOf({At(a, 0), At(a, 100), At(a, 200), At(b, 300), At(b, 400)}), SetOf({At(a, 500), At(a, 600)})});
    const StepStyle planes(-1, 0);
    EXPECT_EQ(f.At(0, "name", planes), "{A-3, B-2}");
    EXPECT_EQ(f.s.GetValue("staff"),
              "{<i>A</i>-<b>3</b>, <font color='#FF0000'><i>B</i></font>-<b>2</b>}");
    // One kind: the bare name for a box, the braced form for a plane.
    EXPECT_EQ(f.At(3, "name"), "B");
    // The count is 1 although the set holds two B boxes, because a box step lists its own box
    // alone.
    EXPECT_EQ(f.s.GetValue("staff"), "{<font color='#FF0000'><i>B</i></font>-<b>1</b>}");
    EXPECT_EQ(f.At(1, "name", planes), "{A-2}");
    EXPECT_EQ(f.s.GetValue("staff"), "{<i>A</i>-<b>2</b>}");
    // No box and no plane: nothing listed.
    EXPECT_EQ(f.At(9, "staff"), "{}");
    EXPECT_EQ(f.s.GetValue("name"), "");
    EXPECT_EQ(f.At(9, "staff", planes), "{}");
}

// Names come from files: escaped, also inside the markup of staff.
TEST(ReportResStepTest, NamesAreEscaped)
{
    const Ptr<Item3dImpl> a = Named("<A&'>"), b = Named("\"B\"", 0xFF0000);
    StepFixture f(OfKind(kKindLorry, "L<1>", 13600, 2400, 2600), {SetOf({At(a, 0), At(b, 100)})});
    // Brackets, ampersand and quotes in the names become entities, while the i, b and font tags
    // that staff adds stay as markup. Escaping the finished text instead would break those tags.
    EXPECT_EQ(f.At(0, "name", StepStyle(-1, 0)), "{&lt;A&amp;&#39;&gt;-1, &quot;B&quot;-1}");
    EXPECT_EQ(f.s.GetValue("staff"),
              "{<i>&lt;A&amp;&#39;&gt;</i>-<b>1</b>, <font color='#FF0000'><i>&quot;B&quot;</i></font>-<b>1</b>}");
    EXPECT_EQ(f.s.GetValue("veh_name"), "L&lt;1&gt;");
    EXPECT_EQ(f.At(0, "name"), "&lt;A&amp;&#39;&gt;");
}

TEST(ReportResStepTest, PlaneStepsTellTheirBounds)
{
    const Ptr<Item3dImpl> a = Named("A");
    const Ptr<PlaneImpl> floor = FloorPlane(FreeBox(13600, 2400, 2600));
    // Two boxes 100 long lie end to end, from 0 to 100 and from 100 to 200, so along X the plane
    // measures 200 with bounds 0 and 200. Width 200 and height 300 are those of a single box.
    Lay(*floor, 100, 200, 300, 1.0, 0, 0);
    Lay(*floor, 100, 200, 300, 1.0, 100, 0);
    StepFixture f(LorryL1(), {Set(floor)});
    const StepStyle planes(-1, 0);
    const std::string size = f.At(0, "size_x", planes);
    EXPECT_EQ(size + " " + f.s.GetValue("min_x") + " " + f.s.GetValue("max_x"), "200 0 200");
    EXPECT_EQ(f.s.GetValue("pl_descr").rfind("Plane of items \"{box-1, box-1}\" at position [0:0:0] - [200:200:300]", 0), 0u);
    // Box tags do not answer for planes.
    EXPECT_EQ(f.s.GetValue("color") + f.s.GetValue("i_descr") + f.s.GetValue("num_x"), "");
    // A set that is not a plane gets no sentence.
    StepFixture g(LorryL1(), {SetOf({At(a, 0)})});
    EXPECT_EQ(g.At(0, "pl_descr", planes), "");
}

TEST(ReportResStepTest, DescriptionsNeverNest)
{
    StepFixture f(LorryL1(), {SetOf({At(Named("A"), 0)})});
    // i_descr refers to itself, which would recurse without end if description tags were expanded
    // inside a description. They come back empty there, so nothing is left between x and y.
    f.s.i_descr = "x<%i_descr%><%l_descr%><%u_descr%>y";
    f.s.l_descr = "v<%i_descr%><%l_descr%>w";
    EXPECT_EQ(f.At(0, "i_descr"), "xy");
    EXPECT_EQ(f.s.GetValue("l_descr"), "vw");
    // The flag must be off again once a description is done; the l_descr check above also needs
    // the section to answer a second description.
    EXPECT_FALSE(f.s.describing);
}

TEST(ReportResStepTest, TagRules)
{
    StepFixture f(LorryL1(), {OneBox(0, 100, 1.0), OneBox(100, 100, 1.0)});
    // These four tags start with step and get the step number, so the match is on the beginning of
    // the tag and the other letters do not count.
    for (const char* tag : {"step", "stepwise", "steps", "step_name"}) EXPECT_EQ(f.At(1, tag), "1") << tag;
    EXPECT_EQ(f.s.GetValue("step+1"), "2");
    EXPECT_EQ(f.s.GetValue("rmeter"), "200");
    EXPECT_EQ(f.s.GetValue("veh_name"), "L1");
    EXPECT_EQ(f.s.GetValue("veh_size_y"), "2400");
    for (const char* tag : {"p_descr", "r_quality", "roof", "veh_size_w", "size_"}) EXPECT_EQ(f.s.GetValue(tag), "") << tag;

    // Without a vehicle the vehicle tags are empty; the box tags still answer.
    StepFixture none(Ptr<IVehicle>(), {SetOf({At(Named("A"), 0)})});
    EXPECT_EQ(none.At(0, "rmeter"), "");
    EXPECT_EQ(none.s.GetValue("veh_name"), "");
    EXPECT_EQ(none.s.GetValue("name"), "A");

    // An element of another result: the index is the element count.
    const Ptr<PackResult> other = ResultOf({f.element, f.element});
    StepFixture g(LorryL1(), {SetOf({At(Named("A"), 0)})});
    // g.element is not in other, so the index ends at 2, the number of entries there.
    f.s.SetStep(other, g.element, 0, StepStyle());
    EXPECT_EQ(f.s.GetValue("pack_element"), "2");
    EXPECT_EQ(f.s.GetValue("pack_element+1"), "3");

    ReportResStep s;
    EXPECT_EQ(s.TagCount(), 31);
    EXPECT_EQ(s.TagName(0), "step");
    EXPECT_EQ(s.TagName(30), "r_quality");
    EXPECT_EQ(s.TagDescription(29), "Running meter of packed items in vechicle.");
    EXPECT_EQ(s.TagName(31), "");
    EXPECT_EQ(s.TagDescription(-1), "");
    EXPECT_EQ(s.DescribeField("h_report"), "Template of header of vehicle report.");
    EXPECT_EQ(s.DescribeField("report"), "Main template of this report.");
}

TEST(ReportResStepTest, FillText)
{
    // The share is multiplied by 100 and printed with two decimals: 0.8534 gives 85.34%. Zero is a
    // real figure, while a negative number or NaN gives the word non.
    EXPECT_EQ(FillText(0.8534), "85.34%");
    EXPECT_EQ(FillText(0.0), "0.00%");
    EXPECT_EQ(FillText(-0.5), "non");
    EXPECT_EQ(FillText(std::nan("")), "non");
}

}  // namespace
