/*
 * Builds the HTML for one loading step, or for a vehicle as a whole, by filling text templates
 * whose tags are answered from the packed element. SetStep has to run first: it stores the element
 * and looks up the box or plane that later tag queries read. Render then picks a template and
 * passes it to Substitute, which asks GetValue for the tags. GetValue tries the vehicle, the
 * step's items, the box and the plane in that order, and the helpers tell it through a flag
 * whether they took the tag. Description tags run Substitute again on a template of their own.
 */
#include "reports/report_res_step.h"

#include <cmath>
#include <cstddef>
#include <iterator>

#include "core/format.h"
#include "geometry/crank.h"
#include "model/item_impl.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"
#include "placement/plane_if.h"
#include "reports/section_text.h"
#include "reports/template.h"

namespace KESL::Q6D {

namespace {

// Feeds only the listing returned by Tags(). The answers come from string comparisons in GetValue
// and its helpers, so a new tag needs an edit in both places.
const TagInfo kTags[] = {
    {"step", "Step of packing od current vehicle."},
    {"i_descr", "Description of position of simple item."},
    {"u_descr", "Description of position of block of unified items."},
    {"m_descr", "Description of position of block of non-unified items."},
    {"name", "Name of placed item or block of items."},
    {"color", "Color of placed item or block of items."},
    {"size_x", "Size of placed item or block of items along X."},
    {"size_y", "Size of placed item or block of items along Y."},
    {"size_z", "Size of placed item or block of items along Z."},
    {"min_x", "Minimal position of placed item or block of items along X."},
    {"min_y", "Minimal position of placed item or block of items along Y."},
    {"min_z", "Minimal position of placed item or block of items along Z."},
    {"max_x", "Maximal position of placed item or block of items along X."},
    {"max_y", "Maximal position of placed item or block of items along Y."},
    {"max_z", "Maximal position of placed item or block of items along Z."},
    {"num_x", "Number of items along direction X in block of unified items."},
    {"num_y", "Number of items along direction Y in block of unified items."},
    {"num_z", "Number of items along direction Z in block of unified items."},
    {"pack_element", "Index of packed vehicle in current result."},
    {"veh_name", "Name of current packed vehicle."},
    {"veh_size_x", "Size of current packed vehicle along X."},
    {"veh_size_y", "Size of current packed vehicle along Y."},
    {"veh_size_z", "Size of current packed vehicle along Z."},
    {"v_quality", "Quality of packing current element of result by volume."},
    {"m_quality", "Quality of packing current element of result by mass."},
    {"f_descr", "Description of current packed vehicle of type Freight Car."},
    {"l_descr", "Description of current packed vehicle of type Lorry."},
    {"c_descr", "Description of current packed vehicle of type Container."},
    {"p_descr", "Description of current packed pallet."},
    {"rmeter", "Running meter of packed items in vechicle."},
    {"r_quality", "Quality of packing current element of result by volume without roof of vehicle."},
};

// Integers print as 32-bit signed numbers, as the stored templates expect.
std::string Decimal(Long value) { return std::to_string(value); }
// The largest unsigned value prints as -1.
std::string Decimal(ULong value) { return Decimal(static_cast<Long>(value)); }

// Axis letters at the end of x, y, z tags; kNoAxis for anything else.
constexpr UShort kNoAxis = 3;

// The tag must be the stem plus exactly one letter. With the stem "size_", "size_x" gives kAxisX,
// while "size_xy" has 7 characters instead of 6 and is refused, as is "veh_size_x", which starts
// differently.
UShort AxisOf(const std::string& tag, const char* stem)
{
    const std::string s(stem);
    if (tag.size() != s.size() + 1 || tag.compare(0, s.size(), s) != 0) return kNoAxis;
    switch (tag.back()) {
    case 'x':
        return kAxisX;
    case 'y':
        return kAxisY;
    case 'z':
        return kAxisZ;
    default:
        return kNoAxis;
    }
}

// Joins the entries as name-count pairs: 3 of A and 2 of B give {A-3, B-2}, and an empty list
// gives {}. With staff set, names turn italic, counts bold, and a name is tinted with its item's
// colour unless that is white.
std::string Braced(const ItemCountList& list, bool staff)
{
    std::string text = "{";
    bool first = true;
    for (const ItemCountList::Entry& e : list) {
        if (!first) text += ", ";
        first = false;
        // Item names go straight into HTML, so they are escaped here. A null item keeps its count
        // but has an empty name.
        const std::string name = e.first ? EscapeHtml(e.first->GetName()) : std::string();
        const std::string count = Decimal(e.second);
        const ULong color = e.first ? e.first->GetColor() : kWhite;
        if (!staff)
            text += name + "-" + count;
        else if (color == kWhite)
            text += "<i>" + name + "</i>-<b>" + count + "</b>";
        else
            text += FormatC(32, "<font color='#%06X'>", static_cast<unsigned>(color)) + "<i>" + name +
                    "</i></font>-<b>" + count + "</b>";
    }
    return text + "}";
}

// Clears the guard also when a deadline unwinds the filling.
class DescribingScope {
public:
    // The destructor writes false instead of restoring the former value. That is enough because
    // the callers of Describe test the flag first, so a scope is never opened inside another.
    explicit DescribingScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~DescribingScope() { flag_ = false; }
    DescribingScope(const DescribingScope&) = delete;
    DescribingScope& operator=(const DescribingScope&) = delete;

private:
    bool& flag_;
};

// A picture row of the step: caption and view name.
std::string PictureRow(const char* caption, const char* view)
{
    // Step, vehicle index and name stay behind as tags, so the row is built once and still yields
    // a different link for each step.
    return std::string("\t\t\t\t<tr><td align='center'><i>") + caption +
           "</i><br/><img src='q6d: step=<%step%> vehicle=<%pack_element%> view=" + view +
           " option.cursor_type=5 option.border_type=0' alt='<%name%>' width='500' height='500'/></td></tr>\n";
}

// Readers see the step counted from one, while the picture links carry the zero-based number. The
// three description tags stand side by side because each answers only for its own class of item
// and is otherwise empty.
std::string StepTemplate()
{
    std::string text = "<table width='100%' bgcolor='#F2F2F2' CellPadding='0' CellSpacing='5'>\n"
                       "\t<tr>\n"
                       "\t\t<td><%step+1%></td>\n"
                       "\t\t<td>\n"
                       "\t\t\t<table width='100%' CellPadding='5' CellSpacing='0' border>\n"
                       "\t\t\t\t<tr><td align='left'><b>Step <%step+1%></b>: <%i_descr%><%u_descr%><%m_descr%>"
                       "</td></tr>\n";
    const char* const views[][2] = {
        {"Left View", "dia1"}, {"Right View", "dia2"}, {"X View", "x"}, {"Y View", "y"}, {"Z View", "z"}};
    for (const auto& v : views) text += PictureRow(v[0], v[1]);
    return text + "\t\t\t</table>\n"
                  "\t\t</td>\n"
                  "\t</tr>\n"
                  "</table>\n";
}

// The heading adds one to the vehicle index but the picture link does not: index 0 is shown as
// Element 1 and linked as vehicle 0.
const char* const kHeader =
    "<table width='100%' bgcolor='#F2F2F2' CellPadding='0' CellSpacing='5'>\n"
    "\t<tr><td align='left'><b>Element: <%pack_element+1%></b>: <%l_descr%><%f_descr%><%p_descr%></td></tr>\n"
    "\t<tr><td align='center'><img src='q6d: vehicle=<%pack_element%> view=iso1 color.veh_border=#00FFFFFF' "
    "alt='<%veh_name%>' width='500' height='500'/></td></tr>\n"
    "</table>\n";

const char* const kPlacement =
    " is oriented so that its dimension <%size_x%>x<%size_y%>x<%size_z%> mm corresponds axes X, Y, Z.";
const char* const kPosition = " [<%min_x%>:<%min_y%>:<%min_z%>] - [<%max_x%>:<%max_y%>:<%max_z%>] mm "
                              "(endpoints coordinates) along axes X, Y, Z.";
// Starts with the quote that closes the vehicle name opened in the constructor, so it makes sense
// only when appended there.
const char* const kVehicle = "\" with size <%veh_size_x%>x<%veh_size_y%>x<%veh_size_z%> is packed with "
                             "<%v_quality%> quality by volume and <%m_quality%> quality by mass.";

}  // namespace

// NaN needs its own test because it compares false with 0 and would otherwise be printed as a
// number. 0.8567 gives 85.67%, 0 gives 0.00%, and nothing caps values above 1.
std::string FillText(double fill)
{
    if (std::isnan(fill) || fill < 0) return "non";
    return FormatC(512, "%.2f%%", fill * 100.0);
}

// The sentences share the size and position pieces, so a change to kPlacement or kPosition alters
// the wording for single items and both sorts of block alike.
ReportResStep::ReportResStep()
{
    report = StepTemplate();
    i_descr = std::string("Item \"<%name%>\"") + kPlacement + " That item is placed at position" + kPosition;
    u_descr = std::string("Block of unified items \"<%name%>\"") + kPlacement +
              " That block contain <%num_x%>x<%num_y%>x<%num_z%> items along X, Y, Z axes and placed at position" +
              kPosition;
    m_descr =
        std::string("Block of non-unified items \"<%name%>\"") + kPlacement + " That block is placed at position" + kPosition;
    l_descr = std::string("Container or lorry \"<%veh_name%>") + kVehicle;
    f_descr = std::string("Freight Car \"<%veh_name%>") + kVehicle;
    h_report = kHeader;
    pl_descr = std::string("Plane of items \"<%name%>\" at position") + kPosition;
}

void ReportResStep::SetStep(const Ptr<PackResult>& r, const Ptr<PackResultElement>& e, Long n, const StepStyle& style)
{
    result = r;
    element = e;
    step = n;
    step_style = style;
    // Both are dropped before the lookup, so a section reused for another step or style can't
    // answer from the previous one.
    box = nullptr;
    plane = nullptr;
    // The index falls back to 0 when there is no element or no result to search.
    element_index = !element ? 0 : result ? static_cast<Long>(result->IndexOf(element)) : 0;
    // A negative step skips the lookup and leaves box and plane null, so the size and position
    // tags come out empty while the vehicle tags still work.
    if (element && step >= 0) {
        if (IsPlaneStyle(step_style))
            plane = element->GetPlane(static_cast<ULong>(step));
        else
            box = element->GetStepBox(static_cast<ULong>(step), step_style);
    }
    describing = false;
}

std::string ReportResStep::Render()
{
    if (!show || !result) return std::string();
    // The sign is tested first, so the cast to an unsigned size never sees a negative step. With 4
    // steps, step 3 uses the step template and step 4 the vehicle header. Without an element a
    // non-negative step still gets the step template, mostly with empty tags.
    if (step < 0 || (element && element->GetStep(step_style).size() <= static_cast<std::size_t>(step)))
        return Substitute(*this, h_report);
    return Substitute(*this, report);
}

// Substitute calls back into GetValue for the tags in the text. While the flag is up, description
// tags there answer with nothing, so a template that mentions itself ends instead of recursing.
std::string ReportResStep::Describe(const std::string& text)
{
    DescribingScope scope(describing);
    return Substitute(*this, text);
}

// Needs a non-null element, which GetValue has checked before calling. The plane goes first
// because in the plane style the items come from the packed set and not from a step list. The sign
// test protects the cast below it.
ItemCountList ReportResStep::StepItems() const
{
    if (plane) return element->GetStepItems(plane);
    if (step < 0) return ItemCountList();
    return element->GetStepItemList(static_cast<ULong>(step), step_style);
}

// The flag is raised at the start and lowered only at the end, so every early return claims the
// tag, even with an empty value. The caller must have made sure that the element has a vehicle.
std::string ReportResStep::VehicleValue(const std::string& tag, bool& taken)
{
    taken = true;
    const Ptr<IVehicle> vehicle = element->GetVehicle();
    const VehicleKind kind = element->GetKind();
    if (tag == "c_descr" && !describing && kind == kKindContainer) return Describe(c_descr);
    if (tag == "f_descr" && !describing && kind == kKindFreightCar) return Describe(f_descr);
    if (tag == "l_descr" && !describing && kind == kKindLorry) return Describe(l_descr);
    if (tag == "veh_name") return EscapeHtml(vehicle->GetName());
    if (const UShort axis = AxisOf(tag, "veh_size_"); axis != kNoAxis) return Decimal(vehicle->Size(axis));
    if (tag == "v_quality") return FillText(element->GetVolumeFill());
    if (tag == "m_quality") return FillText(element->GetMassFill());
    // Matched by prefix, unlike its neighbours, so that whatever follows the name in the tag
    // reaches FormatInt.
    if (TagStartsWith(tag, "rmeter")) return FormatInt(tag, "rmeter", element->GetLoadLength());
    taken = false;
    return std::string();
}

// The box may hold no item: the casts then give null, the colour is empty and the sizes are 0,
// while the minimum and maximum still come from the box.
std::string ReportResStep::BoxValue(const std::string& tag, bool& taken)
{
    taken = true;
    const Ptr<IItem> item = box->GetItem();
    const bool uni = dynamic_cast<const Block3dUni*>(item.get()) != nullptr;
    if (tag == "i_descr" && !describing && dynamic_cast<const Item3dImpl*>(item.get())) return Describe(i_descr);
    if (tag == "u_descr" && !describing && uni) return Describe(u_descr);
    if (tag == "m_descr" && !describing && dynamic_cast<const Block3dMulti*>(item.get())) return Describe(m_descr);
    if (tag == "color")
        return item ? FormatC(32, "#%06X", static_cast<unsigned>(item->GetColor())) : std::string();
    // The crank code tells which of the item's own axes lies along a vehicle axis. If the item's Y
    // lies along X, size_x prints the item's Y size; the block counts below are turned the same
    // way.
    const UShort code = box->GetCrank();
    if (const UShort axis = AxisOf(tag, "size_"); axis != kNoAxis)
        return Decimal(item ? item->GetSize(ItemAxisAlong(axis, code)) : ULong(0));
    if (const UShort axis = AxisOf(tag, "min_"); axis != kNoAxis) return Decimal(box->MinCoord(axis));
    if (const UShort axis = AxisOf(tag, "max_"); axis != kNoAxis) return Decimal(box->MaxCoord(axis));
    // The reference cast would throw on any other class, so it is reached only after the pointer
    // cast above has succeeded. For other items the num tags stay unclaimed and end up empty.
    if (uni)
        if (const UShort axis = AxisOf(tag, "num_"); axis != kNoAxis)
            return Decimal(dynamic_cast<const Block3dUni&>(*item).GetAmount(ItemAxisAlong(axis, code)));
    taken = false;
    return std::string();
}

std::string ReportResStep::PlaneValue(const std::string& tag, bool& taken)
{
    taken = true;
    if (tag == "pl_descr" && !describing && dynamic_cast<const IPlane*>(plane.get())) return Describe(pl_descr);
    // Subtracting as unsigned avoids signed overflow and still gives the right length across zero:
    // from -5 to 10 the wrapped difference is 15.
    if (const UShort axis = AxisOf(tag, "size_"); axis != kNoAxis)
        return Decimal(static_cast<Long>(static_cast<ULong>(plane->MaxCoord(axis)) - static_cast<ULong>(plane->MinCoord(axis))));
    if (const UShort axis = AxisOf(tag, "min_"); axis != kNoAxis) return Decimal(plane->MinCoord(axis));
    if (const UShort axis = AxisOf(tag, "max_"); axis != kNoAxis) return Decimal(plane->MaxCoord(axis));
    taken = false;
    return std::string();
}

std::string ReportResStep::GetValue(const std::string& tag)
{
    // Step and vehicle index come before the element test, so they answer even without one. The
    // prefix match is what lets the templates write step+1.
    if (TagStartsWith(tag, "step")) return FormatInt(tag, "step", step);
    if (TagStartsWith(tag, "pack_element")) return FormatInt(tag, "pack_element", element_index);
    if (!element) return std::string();
    bool taken = false;
    if (element->GetVehicle()) {
        std::string value = VehicleValue(tag, taken);
        if (taken) return value;
    }
    // A step with several kinds of item lists them all in braces. A box with a single kind shows
    // the bare name without a count, whereas a plane keeps braces and count even for one kind,
    // such as {A-12}.
    if (tag == "name") {
        const ItemCountList items = StepItems();
        if (items.size() > 1) return Braced(items, false);
        if (box) {
            const Ptr<IItem> item = box->GetItem();
            return item ? EscapeHtml(item->GetName()) : std::string();
        }
        if (plane) {
            ItemCountList counts;
            for (const auto& [item, n] : GetPackedSetItemCounts(*plane)) counts.emplace_back(item, n);
            return Braced(counts, false);
        }
    }
    if (tag == "staff") return Braced(StepItems(), true);
    if (box) {
        std::string value = BoxValue(tag, taken);
        if (taken) return value;
    }
    if (plane) {
        std::string value = PlaneValue(tag, taken);
        if (taken) return value;
    }
    return std::string();
}

std::vector<TagInfo> ReportResStep::Tags() const { return {std::begin(kTags), std::end(kTags)}; }

// The names listed here win; any other field is left to the base class.
std::string ReportResStep::DescribeField(const std::string& field) const
{
    const TagInfo help[] = {
        {"header", "Header of steps."},
        {"footer", "Footer of steps."},
        {"i_descr", "Template of description of packed single item."},
        {"u_descr", "Template of description of packed unified block."},
        {"m_descr", "Template of description of packed multi-combined block."},
        {"c_descr", "Template of description of filled container."},
        {"l_descr", "Template of description of filled lorry."},
        {"f_descr", "Template of description of filled freigth car."},
        {"h_report", "Template of header of vehicle report."},
        {"pl_descr", "Template of description of plane of boxes."},
    };
    for (const TagInfo& h : help)
        if (field == h.name) return h.description;
    return ReportBase::DescribeField(field);
}

}  // namespace KESL::Q6D
