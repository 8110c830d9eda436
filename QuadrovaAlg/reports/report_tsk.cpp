/*
 * Renders the input side of a report: a table of the task's items and one of its vehicles, as HTML
 * rows or as vehicle cards. The task's section walks each list, writes the current entry and its
 * number into a single row section, and joins the rendered rows between that section's header and
 * footer. The row sections answer tags from whatever entry they were last given, so the entry must
 * be set before each Render. Cards extend the vehicle row with catalogue details and fall back on
 * it for the ordinary tags.
 */
#include "reports/report_tsk.h"

#include <iterator>

#include "core/format.h"
#include "job/objective.h"
#include "reports/section_text.h"
#include "reports/template.h"

namespace KESL::Q6D {

namespace {

const TagInfo kItemTags[] = {
    {"index", "Index of item in table."},
    {"name", "Name of item."},
    {"color", "Color of item."},
    {"quantity", "Quantity of item avalible for packing."},
    {"length", "Length of item."},
    {"width", "Width of item."},
    {"height", "Height of item."},
    {"mass", "Mass of item."},
    {"pack_quantity", "Quantity of packed item of this type."},
    {"rest_quantity", "Quantity of not packed item of this type."},
    {"text_color", "Color of text that reads well on the item's color."},
};

const TagInfo kVehicleTags[] = {
    {"index", "Index of vehicle in table."},
    {"name", "Name of vehicle."},
    {"kind", "Kind of vehicle."},
    {"quantity", "Quantity of vehicle avalible for packing."},
    {"length", "Length of vehicle."},
    {"width", "Width of vehicle."},
    {"height", "Height of vehicle."},
    {"tonnage", "Tonnage of vehicle."},
};

const TagInfo kVehInfTags[] = {
    {"descr", "Description of vehicle."},
    {"img", "Vehicle's image."},
};

const TagInfo kTaskTags[] = {
    {"vehicles", "List of vehicles."},
    {"items", "List of items."},
};

// The defaults merely open and close the table; column titles would have to come from a stored
// header.
constexpr char kTableHeader[] = "<table width='100%'>\n";
constexpr char kTableFooter[] = "</table>\n";

// The row is tinted through the colour tag, and the zero-based index is shown plus one.
constexpr char kItemRow[] =
    "\t<tr bgcolor='<%color%>'>\n\t\t<td><%index+1%></td>\n\t\t<td><%name%></td>\n\t\t<td><%quantity%></td>\n"
    "\t\t<td><%length%></td>\n\t\t<td><%width%></td>\n\t\t<td><%height%></td>\n\t\t<td><%mass%></td>\n\t</tr>\n";

// The last cell uses the mass tag, which for a vehicle reads the tonnage.
constexpr char kVehicleRow[] =
    "\t<tr>\n\t\t<td><%index+1%></td>\n\t\t<td><%name%></td>\n\t\t<td><%kind%></td>\n\t\t<td><%quantity%></td>\n"
    "\t\t<td><%length%></td>\n\t\t<td><%width%></td>\n\t\t<td><%height%></td>\n\t\t<td><%mass%></td>\n\t</tr>\n";

constexpr char kVehicleCard[] =
    "<table border=\"0\">\n"
    "\t<tr>\n"
    "\t\t<td><img src=\"<%img%>\" width=\"200\"/></td>\n"
    "\t\t<td>\n"
    "\t\t\t<table border=\"1\">\n"
    "\t\t\t\t<th colspan=\"2\" bgcolor=\"#006982\">main parameters:</th>\n"
    "\t\t\t\t<tr><td>name</td><td><%name%></td></tr>\n"
    "\t\t\t\t<tr><td>kind</td><td><%kind%></td></tr>\n"
    "\t\t\t\t<tr><td>lenght</td><td><%length%></td></tr>\n"
    "\t\t\t\t<tr><td>width</td><td><%width%></td></tr>\n"
    "\t\t\t\t<tr><td>height</td><td><%height%></td></tr>\n"
    "\t\t\t\t<tr><td>mass</td><td><%mass%></td></tr>\n"
    "\t\t\t</table>\n"
    "\t\t</td>\n"
    "\t</tr>\n"
    "</table>\n";

// A tonnage equal to this marks a vehicle without a limit. -1 is exact in floating point, so
// comparing with == is reliable.
constexpr double kUnlimited = -1.0;

// Quantities are unsigned; the tags show them as signed 32-bit values, and
// differences wrap as they always did.
Long AsLong(ULong value) { return static_cast<Long>(value); }

}  // namespace

// --- items -------------------------------------------------------------------

ReportTskItm::ReportTskItm() : header(kTableHeader), footer(kTableFooter) { report = kItemRow; }

// Without an item every tag is empty, the index included, so such a row shows blank cells.
std::string ReportTskItm::GetValue(const std::string& tag)
{
    if (!item) return std::string();
    if (TagStartsWith(tag, "index")) return FormatInt(tag, "index", index);
    if (tag == "name") return EscapeHtml(item->GetName());
    // Padded to six digits: colour 255 gives #0000FF.
    if (tag == "color") return FormatC(16, "#%06X", static_cast<unsigned>(item->GetColor()));
    // A quantity of -1 means none was set, and the item's own is shown. Any other value wins, 0
    // included: with 20 in the item, -1 shows 20 and 7 shows 7.
    if (TagStartsWith(tag, "quantity"))
        return FormatInt(tag, "quantity", quantity != -1 ? quantity : AsLong(item->GetQuantity()));
    // Length, width and height are the item's own axes 0, 1 and 2, whatever way it is turned when
    // packed.
    if (TagStartsWith(tag, "length")) return FormatInt(tag, "length", AsLong(item->GetSize(0)));
    if (TagStartsWith(tag, "width")) return FormatInt(tag, "width", AsLong(item->GetSize(1)));
    if (TagStartsWith(tag, "height")) return FormatInt(tag, "height", AsLong(item->GetSize(2)));
    if (TagStartsWith(tag, "mass")) return FormatDouble(tag, "mass", item->GetMass());
    if (TagStartsWith(tag, "pack_quantity")) {
        // Without a matching rest item the packed number is unknown, so the cell is left empty
        // instead of showing 0.
        if (!rest) return std::string();
        // Packed is what was available less what is left: 20 and 6 give 14. A rest larger than the
        // quantity wraps and shows as negative, so 5 and 8 give -3.
        return FormatInt(tag, "pack_quantity", AsLong(item->GetQuantity() - rest->GetQuantity()));
    }
    if (TagStartsWith(tag, "rest_quantity")) {
        if (!rest) return std::string();
        return FormatInt(tag, "rest_quantity", AsLong(rest->GetQuantity()));
    }
    if (tag == "text_color") return FormatC(16, "#%06X", static_cast<unsigned>(ReadableTextColor(item->GetColor())));
    return std::string();
}

std::vector<TagInfo> ReportTskItm::Tags() const { return {std::begin(kItemTags), std::end(kItemTags)}; }

std::string ReportTskItm::DescribeField(const std::string& field) const
{
    if (field == "header") return "Header of items table.";
    if (field == "footer") return "Footer of items table.";
    return ReportBase::DescribeField(field);
}

// --- vehicles ----------------------------------------------------------------

ReportTskVeh::ReportTskVeh()
    : unlim("unlim."),
      header(kTableHeader),
      footer(kTableFooter),
      kind_freightcar("Freight Car"),
      kind_lorry("Lorry"),
      kind_container("Container"),
      quantity_inf("no limit")
{
    // Assigned in the body because the template belongs to the base class, which an initializer
    // list here can't set.
    report = kVehicleRow;
}

std::string ReportTskVeh::GetValue(const std::string& tag)
{
    if (!vehicle) return std::string();
    if (TagStartsWith(tag, "index")) return FormatInt(tag, "index", index);
    if (tag == "name") return EscapeHtml(vehicle->GetName());
    // The wording comes from fields, so a stored report can carry its own names for the kinds. A
    // kind outside these three gives an empty cell.
    if (tag == "kind") {
        switch (vehicle->GetKind()) {
        case kKindContainer: return kind_container;
        case kKindLorry: return kind_lorry;
        case kKindFreightCar: return kind_freightcar;
        default: return std::string();
        }
    }
    if (TagStartsWith(tag, "quantity")) {
        const ULong n = vehicle->GetQuantity();
        // The largest unsigned value stands for no limit and is shown as words; any formatting in
        // the tag is then ignored.
        return n == kULongMax ? quantity_inf : FormatInt(tag, "quantity", AsLong(n));
    }
    if (TagStartsWith(tag, "length")) return FormatInt(tag, "length", AsLong(vehicle->Size(0)));
    if (TagStartsWith(tag, "width")) return FormatInt(tag, "width", AsLong(vehicle->Size(1)));
    if (TagStartsWith(tag, "height")) return FormatInt(tag, "height", AsLong(vehicle->Size(2)));
    // Mass and tonnage read the same figure. Mass keeps its decimals while tonnage is cut to a
    // whole number, so 24.9 shows as 24 under tonnage; both show the unlimited text when there is
    // no limit.
    if (TagStartsWith(tag, "mass")) {
        const double t = vehicle->GetTonnage();
        return t == kUnlimited ? unlim : FormatDouble(tag, "mass", t);
    }
    if (TagStartsWith(tag, "tonnage")) {
        const double t = vehicle->GetTonnage();
        return t == kUnlimited ? unlim : FormatInt(tag, "tonnage", TruncToLong(t));
    }
    return std::string();
}

std::vector<TagInfo> ReportTskVeh::Tags() const { return {std::begin(kVehicleTags), std::end(kVehicleTags)}; }

std::string ReportTskVeh::DescribeField(const std::string& field) const
{
    if (field == "header") return "Header of vehicles table.";
    if (field == "footer") return "Footer of vehicles table.";
    if (field == "kind_freightcar") return "Name of kind freightcar.";
    if (field == "kind_lorry") return "Name of kind lorry.";
    if (field == "kind_container") return "Name of kind container.";
    if (field == "quantity_inf") return "String, which means infinity values of quantity.";
    if (field == "unlim") return "String for unlimited values.";
    return ReportBase::DescribeField(field);
}

// --- vehicle cards -------------------------------------------------------------

ReportVehInf::ReportVehInf()
{
    header = kTableHeader;
    footer = kTableFooter;
    // Replaces the row template that the base constructor has already set.
    report = kVehicleCard;
}

std::string ReportVehInf::GetValue(const std::string& tag)
{
    // A vehicle without catalogue details leaves the whole card blank, even the name and sizes
    // that the base class could answer.
    if (!info) return std::string();
    if (tag == "descr") return EscapeHtml(info->GetInfo());
    // Both spellings give the same picture address, escaped because it lands inside an attribute.
    if (tag == "img" || tag == "image") return EscapeHtml(image);
    // The base class reads its own vehicle field, so the owner has to set that as well as the
    // catalogue details.
    return ReportTskVeh::GetValue(tag);
}

// The vehicle's tags, then the catalogue's.
std::vector<TagInfo> ReportVehInf::Tags() const
{
    std::vector<TagInfo> tags = ReportTskVeh::Tags();
    tags.insert(tags.end(), std::begin(kVehInfTags), std::end(kVehInfTags));
    return tags;
}

// --- the task --------------------------------------------------------------------

ReportTsk::ReportTsk() : veh(new ReportTskVeh), itm(new ReportTskItm) { report = "<hr/><%vehicles%>\n<hr/><%items%>\n"; }

// The two table builders use the task unchecked and rely on this test.
std::string ReportTsk::GetValue(const std::string& tag)
{
    if (!task) return std::string();
    if (tag == "vehicles") return VehiclesTable();
    if (tag == "items") return ItemsTable();
    return std::string();
}

std::string ReportTsk::VehiclesTable()
{
    const Ptr<VehicleList> vehicles = task->GetVehicles();
    // A missing or hidden section drops the whole table, header and footer included, while an
    // empty list still gives the frame.
    if (!veh || !veh->show || !vehicles) return std::string();
    // A card table shows what the vehicle's catalogue part offers; the task
    // has no pictures for it.
    auto* cards = dynamic_cast<ReportVehInf*>(veh.get());
    std::string text = veh->header;
    Long i = 0;
    for (const Ptr<IVehicle>& vehicle : *vehicles) {
        // Null entries are not skipped: they take a number and give a row of blank cells, unlike
        // in the items table.
        veh->vehicle = vehicle;
        veh->index = i++;
        if (cards) {
            // Null when the vehicle offers no catalogue part. It is set on every pass so that the
            // details of the vehicle before can't show on this card.
            cards->info = Ptr<IVehInfo>(dynamic_cast<IVehInfo*>(vehicle.get()));
            // Removes a picture that some earlier use of the section may have left behind.
            cards->image.clear();
        }
        text += veh->Render();
    }
    text += veh->footer;
    return text;
}

std::string ReportTsk::ItemsTable()
{
    const Ptr<ItemList> items = task->GetItems();
    if (!itm || !itm->show || !items) return std::string();
    // The rest task is optional; without it the packed and rest quantity cells stay empty.
    const Ptr<ItemList> restItems = rest ? rest->GetItems() : Ptr<ItemList>();
    std::string text = itm->header;
    Long counter = 0;
    for (const Ptr<IItem>& item : *items) {
        // Entries that are skipped use up no number: quantities 5, 0 and 3 give two rows, with
        // index 0 and 1.
        if (!item || item->GetQuantity() == 0) continue;
        itm->index = counter++;
        // An item of another kind keeps its row and number, with empty cells.
        itm->item = Ptr<IItem3d>(dynamic_cast<IItem3d*>(item.get()));
        // Cleared first because the row section is shared; otherwise an item without a counterpart
        // would show the rest of the item before it.
        itm->rest = Ptr<IItem3d>();
        // The counterpart is found by type in the rest list, not by position, so the two lists
        // need not line up. If the search or the cast gives null, the rest stays unset.
        if (restItems && itm->item)
            itm->rest = Ptr<IItem3d>(dynamic_cast<IItem3d*>(restItems->FindByType(item).get()));
        // Makes the row show the item's own quantity; the table of a packed vehicle puts the
        // loaded count here instead.
        itm->quantity = -1;
        text += itm->Render();
    }
    text += itm->footer;
    return text;
}

std::vector<TagInfo> ReportTsk::Tags() const { return {std::begin(kTaskTags), std::end(kTaskTags)}; }

}  // namespace KESL::Q6D
