/*
 * Renders a packing result as nested sections: the result's section loops over its packed
 * vehicles, and each vehicle's section loops over loading steps or item rows. Every level owns one
 * child section and reuses it, writing the current object into the child's fields and then calling
 * Render, so those fields must be set again before each rendering. Single figures are answered
 * straight from the result or the element, with fills shown as percentages and volumes converted
 * to cubic metres. Missing objects lead to empty text.
 */
#include "reports/report_result.h"

#include <iterator>

#include "reports/section_text.h"
#include "reports/template.h"

namespace KESL::Q6D {

namespace {

const TagInfo kElementTags[] = {
    {"steps", "List of increasing steps of packing."},
    {"steps_inc", "List of increasing steps of packing (same as <%steps%>)."},
    {"steps_dec", "List of decreasing steps of packing."},
    {"element", "Description of completely packed current vehicle."},
    {"index", "Index of packed vehicle in current result."},
    {"pack_element", "Index of packed vehicle in current result (same as <%index%>)."},
    {"rmeter", "Running meter of packed items in vechicle."},
    {"items", "List of packed items."},
    {"scheme_quantity", "Quantity of packed vehicles by such scheme."},
    {"items_quantity", "Quantity of items packed in this vehicle."},
    {"types_quantity", "Quantity of types of items packed in this vehicle."},
    {"items_mass", "Mass of items packed in this vehicle."},
    {"items_volume", "Volume of items packed in this vehicle."},
    {"veh_name", "Name of vehicle."},
    {"veh_quantity", "Quantity of avalible vehicles of this type."},
    {"veh_size_x", "Length of vehicle."},
    {"veh_size_y", "Width of vehicle."},
    {"veh_size_z", "Height of vehicle."},
    {"veh_tonnage", "Tonnage of vehicle."},
    {"volume_quality", "Quality of packing by volume."},
    {"roof_quality", "Quality of roof packing by volume."},
    {"mass_quality", "Quality of packing by mass."},
    {"packed_volume", "Packed volume."},
    {"packed_quality", "Quality of packing."},
};

const TagInfo kResultTags[] = {
    {"vehicles", "List of packed vehicles."},
    {"pallets", "List of packed pallets."},
    {"rmeter", "Running meter of packed items in all vechicles."},
    {"items_quantity", "Quantity of items packed in this vehicle."},
    {"types_quantity", "Quantity of types of items packed in this vehicle."},
    {"items_mass", "Mass of items packed in this vehicle."},
    {"items_volume", "Volume of items packed in this vehicle."},
    {"volume_quality", "Quality of packing by volume."},
    {"roof_quality", "Quality of roof packing by volume."},
    {"mass_quality", "Quality of packing by mass."},
};

// Volumes are summed in cubic millimetres and shown in cubic metres.
constexpr double kCubicMetres = 1e-9;

// Counts and sizes print as the 32-bit signed numbers the templates expect:
// the unlimited count shows -1.
Long Signed(ULong value) { return static_cast<Long>(value); }

}  // namespace

// --- ReportResElem ------------------------------------------------------------

ReportResElem::ReportResElem() : step(new ReportResStep), item(new ReportTskItm)
{
    // By default a vehicle shows just its steps and a rule; the items table and the figures appear
    // only if a stored template asks for them.
    report = "<%steps_inc%>\n<hr/>\n";
}

ULong ReportResElem::StepCount() const
{
    // Reads the element unchecked, so it may run only after GetValue has found one.
    if (IsPlaneStyle(step_style)) {
        const Ptr<IPackManager> manager = element->GetPackManager();
        return manager ? manager->Size() : 0;
    }
    return static_cast<ULong>(element->GetStep(step_style).size());
}

std::string ReportResElem::Steps(bool increasing)
{
    // Header and footer are joined on as plain text, without passing through Substitute, and they
    // appear even when there are no steps.
    std::string text = step->header;
    const ULong count = StepCount();
    for (ULong i = 0; i < count; ++i) {
        // Counting down maps i to count - 1 - i, so three steps run 2, 1, 0. With a count of 0 the
        // loop body never runs and the unsigned subtraction can't wrap. SetStep must come before
        // Render because it fetches the box or plane that Render's tags read.
        step->SetStep(result, element, static_cast<Long>(increasing ? i : count - 1 - i), step_style);
        text += step->Render();
    }
    return text + step->footer;
}

// Fills one shared row section per kind of item in this vehicle. The header and footer frame the
// table even if it has no rows.
std::string ReportResElem::ItemsTable()
{
    std::string text = item->header;
    Long row = 0;
    for (const ItemCountList::Entry& e : element->GetItemParts()) {
        item->index = row++;
        // If the cast gives null, the row still appears and uses up its number, but its cells are
        // empty.
        item->item = DynamicCast<IItem3d>(e.first);
        // No rest list belongs to a single vehicle, so the packed and rest quantity tags of the
        // row stay empty.
        item->rest = nullptr;
        // Overrides the item's own quantity with the number loaded here: of 20 available with 7 in
        // this vehicle, the row shows 7.
        item->quantity = Signed(e.second);
        text += item->Render();
    }
    return text + item->footer;
}

std::string ReportResElem::GetValue(const std::string& tag)
{
    // Only the stored index can be answered without an element; the later branches use the element
    // without testing it.
    if (!element) {
        if (TagStartsWith(tag, "pack_element")) return FormatInt(tag, "pack_element", element_index);
        if (TagStartsWith(tag, "index")) return FormatInt(tag, "index", element_index);
        return std::string();
    }
    // If the step section is missing, these tags match nothing further down and come out empty.
    if (step) {
        if (tag == "steps" || tag == "steps_inc") return Steps(true);
        if (tag == "steps_dec") return Steps(false);
        if (tag == "element") {
            // Step -1 makes the step section render its vehicle header instead of a step. The
            // shared section is left pointing there, which does no harm because Steps sets it
            // again for each step.
            step->SetStep(result, element, -1, StepStyle());
            return step->Render();
        }
    }
    // Two names for the same number; the matched one is passed on so that FormatInt knows where
    // the name ends.
    for (const char* name : {"pack_element", "index"})
        if (TagStartsWith(tag, name)) return FormatInt(tag, name, element_index);
    if (TagStartsWith(tag, "rmeter")) return FormatInt(tag, "rmeter", element->GetLoadLength());
    // Compared as a whole: a prefix match here would also swallow items_quantity, items_mass and
    // items_volume.
    if (item && tag == "items") return ItemsTable();
    if (TagStartsWith(tag, "scheme_quantity"))
        return FormatInt(tag, "scheme_quantity", Signed(element->GetQuantity()));
    if (TagStartsWith(tag, "items_quantity")) return FormatInt(tag, "items_quantity", Signed(element->GetItemCount()));
    if (TagStartsWith(tag, "types_quantity"))
        return FormatInt(tag, "types_quantity", static_cast<Long>(element->GetItemParts().size()));
    if (TagStartsWith(tag, "items_mass")) return FormatDouble(tag, "items_mass", element->GetLoadMass());
    // 2,500,000,000 cubic millimetres become 2.5.
    if (TagStartsWith(tag, "items_volume")) return FormatDouble(tag, "items_volume", element->Volume() * kCubicMetres);
    if (TagStartsWith(tag, "packed_volume"))
        return FormatDouble(tag, "packed_volume", element->GetPackVolume() * kCubicMetres);
    const Ptr<IVehicle> vehicle = element->GetVehicle();
    // An element may come without a vehicle; its veh tags are then empty while the load figures
    // still answer.
    if (vehicle) {
        if (tag == "veh_name") return EscapeHtml(vehicle->GetName());
        if (TagStartsWith(tag, "veh_tonnage")) return FormatDouble(tag, "veh_tonnage", vehicle->GetTonnage());
        // An unlimited quantity shows as -1 here, unlike the vehicle table of the task, which
        // prints words for it.
        if (TagStartsWith(tag, "veh_quantity")) return FormatInt(tag, "veh_quantity", Signed(vehicle->GetQuantity()));
        // The position in this array is the axis number handed to Size, so the order x, y, z
        // matters.
        const char* const sizes[] = {"veh_size_x", "veh_size_y", "veh_size_z"};
        for (UShort axis = 0; axis < 3; ++axis)
            if (tag == sizes[axis]) return std::to_string(Signed(vehicle->Size(axis)));
    }
    // These go through FillText, so a negative fill prints as "non" and not as a percentage.
    if (tag == "volume_quality") return FillText(element->GetVolumeFill());
    if (tag == "packed_quality") return FillText(element->GetPackFill());
    if (tag == "mass_quality") return FillText(element->GetMassFill());
    return std::string();
}

std::vector<TagInfo> ReportResElem::Tags() const { return {std::begin(kElementTags), std::end(kElementTags)}; }

// --- ReportResult -------------------------------------------------------------

ReportResult::ReportResult() : veh(new ReportResElem) { report = "<%vehicles%>\n"; }

// Needs a result, which GetValue has checked. Null elements are skipped, and without a vehicle
// section the text stays empty.
std::string ReportResult::Vehicles()
{
    std::string text;
    for (const Ptr<PackResultElement>& element : result->GetElements()) {
        if (!element || !veh) continue;
        // All four fields are written on each pass because the same section serves every element;
        // one left out would keep the value of the vehicle before.
        veh->result = result;
        veh->element = element;
        veh->step_style = step_style;
        // Asked of the result instead of counted in the loop, so skipped entries don't shift the
        // numbers used in the picture links.
        veh->element_index = static_cast<Long>(result->IndexOf(element));
        text += veh->Render();
    }
    return text;
}

// The totals come ready from the result; nothing is added up here, and only the volume is
// rescaled.
std::string ReportResult::GetValue(const std::string& tag)
{
    if (!result) return std::string();
    const PackResult& r = *result;
    if (tag == "vehicles") return Vehicles();
    if (TagStartsWith(tag, "rmeter")) return FormatInt(tag, "rmeter", r.GetRunningMeters());
    if (TagStartsWith(tag, "items_quantity")) return FormatInt(tag, "items_quantity", Signed(r.GetItemCount()));
    if (TagStartsWith(tag, "types_quantity"))
        return FormatInt(tag, "types_quantity", static_cast<Long>(r.GetPartList().size()));
    if (TagStartsWith(tag, "items_mass")) return FormatDouble(tag, "items_mass", r.GetPackedMass());
    if (TagStartsWith(tag, "items_volume")) return FormatDouble(tag, "items_volume", r.GetItemVolume() * kCubicMetres);
    if (tag == "volume_quality") return FillText(r.GetMeanVolumeFill());
    if (tag == "mass_quality") return FillText(r.GetMeanMassFill());
    return std::string();
}

std::vector<TagInfo> ReportResult::Tags() const { return {std::begin(kResultTags), std::end(kResultTags)}; }

}  // namespace KESL::Q6D
