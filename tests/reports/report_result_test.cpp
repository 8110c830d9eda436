/*
 * Checks the two sections that report a finished packing: ReportResult for the whole result and
 * ReportResElem for one packed vehicle. Fakes build packed elements, which go into a PackResult.
 * The result section renders its veh section for the elements in turn, and the element section
 * uses its own step and item sections for rows. Templates are cut down to marks and single tags,
 * so the output shows directly which rows were made and in what order.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "model/vehicle.h"
#include "reports/report_result.h"
#include "result/result_fakes.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using namespace restest;

Ptr<IVehicle> Lorry(ULong quantity = 1, double tonnage = 20000.0)
{
    return Ptr<IVehicle>(new Vehicle("L", 13600, 2400, 2600, quantity, tonnage));
}

// Sets the quantity on the element passed in and returns the same pointer; no copy is made.
Ptr<PackResultElement> Times(const Ptr<PackResultElement>& e, ULong quantity)
{
    e->quantity_value = quantity;
    return e;
}

Ptr<PackResult> ResultOf(std::initializer_list<Ptr<PackResultElement>> elements)
{
    const Ptr<PackResult> r(new PackResult);
    for (const Ptr<PackResultElement>& e : elements) r->Append(e);
    return r;
}

// The element section set to a lone element as the result section sets it.
std::string ElementValue(const Ptr<PackResultElement>& e, const std::string& tag, const StepStyle& style = StepStyle())
{
    ReportResElem s;
    s.result = ResultOf({e});
    s.element = e;
    s.step_style = style;
    // The brackets mark where the step list begins and ends, and the comma closes each row, so two
    // rows read as [0,1,]. Item rows use angle brackets and a semicolon in the same way.
    s.step->header = "[";
    s.step->footer = "]";
    s.step->report = "<%step%>,";
    s.item->header = "<";
    s.item->footer = ">";
    s.item->report = "<%quantity%>;";
    return s.GetValue(tag);
}

TEST(ReportResultTest, EveryElementRendersWithItsIndex)
{
    ReportResult s;
    s.result = ResultOf({Packed(Lorry(), Holding({OneBox(0, 100, 1.0)})), Packed(Lorry(), Holding({})),
                         Packed(Lorry(), Holding({}))});
    s.veh->report = "<%index+1%>:<%pack_element%>;";
    EXPECT_EQ(s.Render(), "1:0;2:1;3:2;\n");
    // An empty entry is passed over but keeps its place.
    s.result->Insert(std::next(s.result->GetElements().begin()), Ptr<PackResultElement>());
    EXPECT_EQ(s.Render(), "1:0;3:2;4:3;\n");
    s.veh->show = false;
    EXPECT_EQ(s.Render(), "\n");
    s.result = nullptr;
    EXPECT_EQ(s.Render(), "\n");
}

TEST(ReportResultTest, TotalsCountQuantitiesAndLeaveOpenVehiclesOut)
{
    const Ptr<PackResultElement> three = Times(Packed(Lorry(), Holding({OneBox(0, 100, 5.0)})), 3);
    const Ptr<PackResultElement> other = Packed(Lorry(), Holding({OneBox(0, 200, 1.0), OneBox(200, 200, 1.0)}));
    // This is the open vehicle. Its length of 300, its one box and its mass of 7 are absent from
    // the totals, yet it still gets its own row.
    const Ptr<PackResultElement> open = Packed(Truck(1000, 1000, 1000, -1.0, P3(), true), Holding({OneBox(0, 300, 7.0)}));
    ReportResult s;
    s.result = ResultOf({three, open, other});
    s.report = "<%rmeter%>|<%items_quantity%>|<%items_mass%>|<%items_volume%>|<%types_quantity%>|<%vehicles%>";
    s.veh->report = "<%scheme_quantity%>,";
    // 3 x 100 + 400 long; 3 + 2 items of 5 and 1; 3 x 0.1 + 0.4 cubic metres; one box item each.
    EXPECT_EQ(s.Render(), "700|5|17.000000|0.700000|3|3,1,1,");
    EXPECT_EQ(ElementValue(three, "scheme_quantity"), "3");
    // The element section gives the volume and length of one load, not multiplied by the quantity:
    // 0.1 and 100, against 0.3 and 300 as its share of the totals.
    EXPECT_EQ(ElementValue(three, "items_volume"), "0.100000");
    EXPECT_EQ(ElementValue(three, "rmeter"), "100");
}

TEST(ReportResultTest, StepListsRunBetweenTheStepHeaderAndFooter)
{
    const Ptr<PackResultElement> five = Packed(
        Lorry(), Holding({OneBox(0, 100, 1.0), OneBox(100, 100, 1.0), OneBox(200, 100, 1.0), OneBox(300, 100, 1.0),
                          OneBox(400, 100, 1.0)}));
    EXPECT_EQ(ElementValue(five, "steps"), "[0,1,2,3,4,]");
    EXPECT_EQ(ElementValue(five, "steps_inc"), "[0,1,2,3,4,]");
    EXPECT_EQ(ElementValue(five, "steps_dec"), "[4,3,2,1,0,]");

    // One row per plane, whatever the boxes in them.
    const Ptr<PackResultElement> planes = Packed(
        Lorry(), Holding({SetOf({At(Box(10, 10, 10), 0), At(Box(10, 10, 10), 10)}), SetOf({At(Box(10, 10, 10), 20)})}));
    // The first set holds two boxes and the second holds one, so the plane style gives steps 0 and
    // 1 and the default style gives 0, 1 and 2.
    EXPECT_EQ(ElementValue(planes, "steps", StepStyle(-1, 0)), "[0,1,]");
    EXPECT_EQ(ElementValue(planes, "steps_dec", StepStyle(-1, 0)), "[1,0,]");
    EXPECT_EQ(ElementValue(planes, "steps", StepStyle()), "[0,1,2,]");
    // Without a manager there are no planes and no rows.
    EXPECT_EQ(ElementValue(Packed(Lorry(), Ptr<IPackManager>()), "steps", StepStyle(-1, 0)), "[]");

    // A hidden step section leaves its header and footer.
    ReportResElem s;
    s.result = ResultOf({five});
    s.element = five;
    s.step->header = "[";
    s.step->footer = "]";
    s.step->show = false;
    EXPECT_EQ(s.GetValue("steps"), "[]");
    // The whole element is the step section's header.
    s.step->show = true;
    // The element tag renders the step section at step -1, which selects h_report. The template
    // shows both numbers: element index 0 plus 1, and the step itself.
    s.step->h_report = "head <%pack_element+1%> <%step%>";
    EXPECT_EQ(s.GetValue("element"), "head 1 -1");
    s.step = nullptr;
    EXPECT_EQ(s.GetValue("steps") + s.GetValue("element"), "");
}

TEST(ReportResultTest, ElementFigures)
{
    struct Case {
        const char* tag;
        const char* value;
    };
    // 2400 x 1000 x 1000 of mass 10 in a 13600 x 2400 x 2600 lorry of 20 t.
    const Ptr<PackResultElement> e = Packed(Lorry(), Holding({OneBox(0, 2400, 10.0)}));
    // The volume is 2.4 cubic metres out of 13.6 x 2.4 x 2.6 = 84.864, which is 2.83%. The mass is
    // 10 out of 20000, which is 0.05%. packed_quality matches the volume figure here.
    const Case cases[] = {
        {"items_volume", "2.400000"},
        {"packed_volume", "2.400000"},
        {"items_quantity", "1"},
        {"items_mass", "10.000000"},
        {"veh_name", "L"},
        {"veh_size_x", "13600"},
        {"veh_size_z", "2600"},
        {"veh_quantity", "1"},
        {"veh_tonnage", "20000.000000"},
        {"mass_quality", "0.05%"},
        {"volume_quality", "2.83%"},
        {"packed_quality", "2.83%"},
        {"roof_quality", ""},
        {"veh_size_w", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ElementValue(e, c.tag), c.value) << c.tag;

    const Ptr<PackResultElement> named = Packed(Ptr<IVehicle>(new Vehicle("<L&>", 10, 10, 10, 1, -1.0)), Holding({}));
    EXPECT_EQ(ElementValue(named, "veh_name"), "&lt;L&amp;&gt;");

    // The quantity 0xFFFFFFFF is printed as -1, the signed 32-bit reading of the same bits, so +1
    // gives 0. A tonnage of -1 is printed as it is.
    const Ptr<PackResultElement> unlimited = Packed(Lorry(0xFFFFFFFF, -1.0), Holding({}));
    EXPECT_EQ(ElementValue(unlimited, "veh_quantity"), "-1");
    EXPECT_EQ(ElementValue(unlimited, "veh_quantity+1"), "0");
    EXPECT_EQ(ElementValue(unlimited, "veh_tonnage"), "-1.000000");
    EXPECT_EQ(ElementValue(unlimited, "volume_quality"), "0.00%");
}

TEST(ReportResultTest, ItemsTableHasARowPerItem)
{
    const Ptr<Item3dImpl> a = Box(10, 10, 10), b = Box(20, 20, 20);
    // Twelve positions share item a and four share item b. Positions of the same item are counted
    // together, which gives two rows with 12 and 4.
    const Ptr<IPackedSet> set = SetOf({At(a, 0), At(a, 10), At(a, 20), At(a, 30), At(a, 40), At(a, 50), At(a, 60),
                                       At(a, 70), At(a, 80), At(a, 90), At(a, 100), At(a, 110), At(b, 200),
                                       At(b, 220), At(b, 240), At(b, 260)});
    const Ptr<PackResultElement> e = Packed(Lorry(), Holding({set}));
    EXPECT_EQ(ElementValue(e, "items"), "<12;4;>");
    EXPECT_EQ(ElementValue(e, "types_quantity"), "2");

    ReportResElem s;
    s.element = e;
    s.item->report = "<%index%>;";
    s.item->header = s.item->footer = "";
    EXPECT_EQ(s.GetValue("items"), "0;1;");
    s.item = nullptr;
    EXPECT_EQ(s.GetValue("items"), "");
}

TEST(ReportResultTest, TagLists)
{
    ReportResult r;
    ReportResElem e;
    EXPECT_EQ(r.TagCount(), 10);
    EXPECT_EQ(r.TagName(8), "roof_quality");
    EXPECT_EQ(r.TagName(10), "");
    EXPECT_EQ(e.TagCount(), 24);
    EXPECT_EQ(e.TagName(23), "packed_quality");
    EXPECT_EQ(e.TagDescription(1), "List of increasing steps of packing (same as <%steps%>).");
    EXPECT_EQ(e.TagDescription(24), "");
    EXPECT_EQ(r.report, "<%vehicles%>\n");
    EXPECT_EQ(e.report, "<%steps_inc%>\n<hr/>\n");
    // Without a result, or an element, nothing answers but the index.
    for (const char* tag : {"vehicles", "rmeter", "pallets", "volume_quality"}) EXPECT_EQ(r.GetValue(tag), "") << tag;
    // index comes from element_index, so 4 + 1 gives 5 even without an element; the other two tags
    // add empty text.
    e.element_index = 4;
    EXPECT_EQ(e.GetValue("index+1") + e.GetValue("steps") + e.GetValue("veh_name"), "5");
}

}  // namespace
