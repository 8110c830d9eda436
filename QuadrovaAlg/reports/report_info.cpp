/*
 * Turns the tags of the summary section, and of the recommendation table inside it, into text.
 * ReportInfo::GetValue runs the tag through a chain of prefix tests and reads the figures from the
 * solution, its task and its rest; what follows the prefix can carry a format or a separator. For
 * the recommend tag it drives one ReportRecommend object through header, rows and footer. That
 * object answers from its status, summ and current fields, so these must be set before each
 * substitution.
 */
#include "reports/report_info.h"

#include <iterator>
#include <vector>

#include "core/format.h"
#include "core/strings.h"
#include "io/xml.h"
#include "model/item_list_counts.h"
#include "reports/section_text.h"
#include "reports/template.h"

namespace KESL::Q6D {

namespace {

// These are the names offered to the template editor. GetValue also takes hyphenated spellings
// such as v-quality, which the default summary below uses, so both forms have to keep working.
const TagInfo kInfoTags[] = {
    {"create_time", "Time of task creation."},
    {"confirm_time", "Time of task confirmation."},
    {"duration", "Duration of calculation."},
    {"v_quality", "Avarage quality of vechile packing by volume."},
    {"m_quality", "Avarage quality of vechile packing by mass."},
    {"itm_vol", "Summ volume of all packed items."},
    {"itm_mas", "Summ mass of all packed items."},
    {"veh_vol", "Summ volume of all vehicles in task."},
    {"veh_ton", "Summ tonnage of all vehicles in task."},
    {"rst_vol", "Summ volume of not packed items."},
    {"rst_mas", "Summ mass of not packed items."},
    {"recommend", "Reccomendations for overloading or underloading."},
    {"vehicles", "List of packed vehicles names."},
    {"name", "Name of solution."},
    {"user", "User of solution."},
    {"host", "Host of solution."},
    {"rmeter", "Running meter of packed items in all vechicles."},
    {"r_quality", "Avarage quality of vechile packing by volume without roof."},
    {"q_quality", "Persent of packed items (by quantity)."},
    {"tsk_quantity", "Quantity of items in task."},
    {"pck_quantity", "Quantity of packed items."},
    {"rst_quantity", "Quantity of not packed items."},
    {"pck_vol", "Summ of packed volume of all vehicles."},
    {"p_quality", "Avarage quality of packing."},
};

const TagInfo kRecommendTags[] = {
    {"item", "Name of current item in recommendation list."},
    {"quant", "Quantity of recommendation."},
    {"status", "Status of recommendation."},
    {"id", "Id of current item in recommendation list."},
    {"status_val", "Integer value of status of recommendation."},
    {"summ", "Integer value of summ of recommendation."},
};

// The text after the colon in create_time is a time format, which lets one tag fill both the time
// row and the date row.
constexpr char kSummary[] =
    "<table width='100%'>"
    "\n\t<tr>\n\t\t<td>Time:</td>\n\t\t<td><b><%create_time:%H:%M:%S%></b></td>\n\t</tr>"
    "\n\t<tr>\n\t\t<td>Date:</td>\n\t\t<td><b><%create_time:%d/%m/%Y%></b></td>\n\t</tr>"
    "\n\t<tr>\n\t\t<td>Duration:</td>\n\t\t<td><b><%duration%> sec</b></td>\n\t</tr>"
    "\n\t<tr>\n\t\t<td>Volume quality:</td>\n\t\t<td><b><%v-quality%> %</b></td>\n\t</tr>"
    "\n\t<tr>\n\t\t<td>Mass quality:</td>\n\t\t<td><b><%m-quality%> %</b></td>\n\t</tr>"
    "\n</table>\n";

// A name's place between the bars, counted from 0, is its status number: done is 3, overload 5,
// underload 6. The recommendation list below follows the same numbering, so its empty places must
// stay; dropping a bar would shift the names after it.
constexpr char kSolutionStatuses[] = "null|ready to calculation|in progress|done|success|overload|underload|error|canceled";
// Status 6 asks for more items: an underload, as the summary's list says.
constexpr char kRecommendStatuses[] =
    "||||success, no recommendations|overload, recommend exclude items from task|"
    "underload, recommend add items to task||";

// Marks a sum without a limit. Real compares it exactly, which works because -1.0 has an exact
// binary form.
constexpr double kUnlimited = -1.0;

// A fill of 1.0 shows 100: whole percent, truncated.
Long Percent(double fill) { return TruncToLong(fill * 100.0); }

}  // namespace

// --- recommendations -----------------------------------------------------------

ReportRecommend::ReportRecommend()
    : statuses(kRecommendStatuses),
      header("<center><h3><%status%></h3><center><br/><table border='1'><tr><th width='50%'><b>item</b></th>"
             "<th>quantity</th></tr>"),
      footer("</table>")
{
    // This is the row of one record. The header opens the table and the footer closes it, so a
    // change of columns here has to be made in the header too.
    report = "\t<tr>\n\t\t<td><%item%></td>\n\t\t<td><%quant%></td>\n\t</tr>\n";
}

void ReportRecommend::SetSummary(Long s, Long score)
{
    status = s;
    summ = score;
    // A blank record keeps item, id and quantity tags in the header or footer from showing the row
    // rendered last.
    current = Solution::Recom();
}

std::string ReportRecommend::GetValue(const std::string& tag)
{
    if (TagStartsWith(tag, "id")) return EscapeHtml(current.id);
    if (TagStartsWith(tag, "item")) return EscapeHtml(current.name);
    if (TagStartsWith(tag, "quant"))
        return FormatC(16, current.quantity >= 1 ? "+%d" : "%d", static_cast<int>(current.quantity));
    // The sign follows the quantity, not the volume: quantity 2 with a volume of 1.5e9 gives
    // +1.5000, while quantity 0 gets no plus.
    if (TagStartsWith(tag, "volume"))
        // In cubic metres; room for any double in fixed notation.
        return FormatC(400, current.quantity >= 1 ? "+%.4f" : "%.4f", current.GetVolume() * 1e-9);
    // Has to be tested before status, which is a prefix of it and would otherwise take the tag.
    if (TagStartsWith(tag, "status_val")) return FormatInt(tag, "status_val", status);
    if (TagStartsWith(tag, "status")) {
        // status<N> names status N whatever the current one is.
        if (tag.size() >= 7) {
            const std::vector<std::string> names = SplitString(statuses, "|");
            // The number starts after the six letters of status, so status5 picks the name at
            // place 5. A number below 1 or past the list falls through to the current status, and
            // so does status0.
            const Long n = static_cast<Long>(DecimalInteger(tag.c_str() + 6));
            if (n >= 1 && static_cast<std::size_t>(n) < names.size()) return names[static_cast<std::size_t>(n)];
        }
        return PickName(statuses, status);
    }
    if (TagStartsWith(tag, "summ")) return FormatInt(tag, "summ", summ);
    return std::string();
}

std::vector<TagInfo> ReportRecommend::Tags() const { return {std::begin(kRecommendTags), std::end(kRecommendTags)}; }

std::string ReportRecommend::DescribeField(const std::string& field) const
{
    if (field == "statuses") return "String with descriptions of statuses.";
    if (field == "header") return "Header of table with recommandations.";
    if (field == "footer") return "Footer of table with recommandations.";
    return ReportBase::DescribeField(field);
}

// --- the summary ---------------------------------------------------------------

ReportInfo::ReportInfo() : unlim("unlim"), statuses(kSolutionStatuses), recommend(new ReportRecommend)
{
    report = kSummary;
}

std::string ReportInfo::Real(const std::string& tag, const char* name, double value) const
{
    // The unlimited text replaces the number whole, so a format given in the tag has no effect on
    // it. The volume, mass and tonnage tags of the summary come through here.
    return value == kUnlimited ? unlim : FormatDouble(tag, name, value);
}

std::string ReportInfo::GetValue(const std::string& tag)
{
    if (!solution) return std::string();
    Solution& sol = *solution;
    const Ptr<ITask> task = sol.task;
    const Ptr<ITask> rest = sol.rest;
    // Both task and rest are needed before a tag is answered, even for name or user, which read
    // neither. A missing item list is milder: it blanks just the tags that count or sum items.
    if (!task || !rest) return std::string();
    const Ptr<ItemList> taskItems = task->GetItems();
    const Ptr<ItemList> restItems = rest->GetItems();
    // The volume, mass and tonnage sums of a result of open vehicles only
    // are those of the open elements.
    const bool open = sol.AllElementsOpen();

    // The spelling that matched is handed on as well, since the formatter gets the whole tag and
    // needs to know which name it begins with.
    for (const char* name : {"create_time", "create-time"})
        if (TagStartsWith(tag, name)) return FormatTime(tag, name, task->GetCreateTime());
    for (const char* name : {"confirm_time", "confirm-time"})
        if (TagStartsWith(tag, name)) return FormatTime(tag, name, task->GetConfirmTime());
    // work_time comes from documents: any real.
    if (TagStartsWith(tag, "duration")) return FormatInt(tag, "duration", TruncToLong(sol.GetWorkTime()));
    // A mean fill of 0.876 shows as 87.
    for (const char* name : {"v-quality", "v_quality"})
        if (TagStartsWith(tag, name)) return FormatInt(tag, name, Percent(sol.GetMeanVolumeFill()));
    for (const char* name : {"p-quality", "p_quality"})
        if (TagStartsWith(tag, name)) return FormatInt(tag, name, Percent(sol.GetMeanPackFill()));
    for (const char* name : {"m-quality", "m_quality"})
        if (TagStartsWith(tag, name)) return FormatInt(tag, name, Percent(sol.GetMeanMassFill()));
    if (TagStartsWith(tag, "itm_mas"))
        return Real(tag, "itm_mas", open ? sol.GetOpenPackedMass() : sol.GetPackedMass());
    if (TagStartsWith(tag, "itm_vol"))
        return Real(tag, "itm_vol", open ? sol.GetOpenItemVolume() : sol.GetItemVolume());
    if (TagStartsWith(tag, "pck_vol"))
        return Real(tag, "pck_vol", open ? sol.GetOpenItemVolume() : sol.GetPackVolume());
    if (TagStartsWith(tag, "veh_ton"))
        return Real(tag, "veh_ton", open ? sol.GetOpenVehicleTonnage() : sol.GetVehicleTonnage());
    if (TagStartsWith(tag, "veh_vol"))
        return Real(tag, "veh_vol", open ? sol.GetOpenVehicleVolume() : sol.GetVehicleVolume());
    if (TagStartsWith(tag, "rst_mas")) return restItems ? Real(tag, "rst_mas", GetItemsMass(*restItems)) : std::string();
    if (TagStartsWith(tag, "rst_vol")) return restItems ? Real(tag, "rst_vol", GetItemsVolume(*restItems)) : std::string();
    if (TagStartsWith(tag, "status")) return PickName(statuses, sol.GetStatus());
    if (TagStartsWith(tag, "recommend")) return Recommendations();
    if (TagStartsWith(tag, "vehicles")) return Vehicles(tag);
    if (TagStartsWith(tag, "name")) return EscapeHtml(sol.GetName());
    if (TagStartsWith(tag, "user")) return EscapeHtml(sol.GetUser());
    if (TagStartsWith(tag, "host")) return EscapeHtml(sol.GetHost());
    if (TagStartsWith(tag, "rmeter")) return FormatInt(tag, "rmeter", sol.GetRunningMeters());
    if (TagStartsWith(tag, "tsk_quantity"))
        return taskItems ? FormatInt(tag, "tsk_quantity", static_cast<Long>(CountItems(*taskItems))) : std::string();
    if (TagStartsWith(tag, "rst_quantity"))
        return restItems ? FormatInt(tag, "rst_quantity", static_cast<Long>(CountItems(*restItems))) : std::string();
    // The tags from here on compare the two lists, so both must exist.
    if (!taskItems || !restItems) return std::string();
    // Ten items in the task and three in the rest make 7 packed; 3 and 5 make -2.
    const ULong inTask = CountItems(*taskItems);
    // Negative when the rest holds more; wraps as 32-bit counts always did.
    const Long packed = static_cast<Long>(inTask - CountItems(*restItems));
    if (TagStartsWith(tag, "pck_quantity")) return FormatInt(tag, "pck_quantity", packed);
    for (const char* name : {"q_quality", "q-quality"}) {
        if (!TagStartsWith(tag, name)) continue;
        // Nothing to pack has no share packed.
        if (inTask == 0) return std::string();
        // Working in double keeps the product with 100 from overflowing a 32-bit count. The share
        // is truncated: 2 packed of 3 gives 66.
        return FormatInt(tag, name, TruncToLong(static_cast<double>(packed) * 100.0 / static_cast<double>(inTask)));
    }
    return std::string();
}

std::string ReportInfo::Vehicles(const std::string& tag) const
{
    constexpr std::size_t kName = sizeof("vehicles") - 1;
    // Everything after the colon is the separator, spaces included: "vehicles: / " joins A and B
    // as "A / B". Without a colon right after the name a comma is used. The separator goes in
    // unescaped, unlike the names, so a template can put markup there.
    const std::string separator = tag.size() > kName && tag[kName] == ':' ? tag.substr(kName + 1) : std::string(",");
    std::string text;
    for (const Ptr<PackResultElement>& element : solution->GetElements()) {
        // Open elements are left out of the list, as are empty pointers.
        if (!element || element->IsOpen()) continue;
        if (!text.empty()) text += separator;
        text += EscapeHtml(element->GetName());
    }
    return text;
}

std::string ReportInfo::Recommendations()
{
    // The header and footer are substituted directly, past the show test in Render, so the switch
    // is checked here for the whole block. The solution is dereferenced unchecked below; GetValue
    // has tested it before calling.
    if (!recommend || !recommend->show) return std::string();
    Solution& sol = *solution;
    recommend->SetSummary(sol.GetStatus(), sol.GetRecommendScore());
    std::string text = Substitute(*recommend, recommend->header);
    for (const Solution::Recom& record : sol.recommendations) {
        // Rows see status 0 and sum 0, as these belong to the whole solution and not to one
        // record. With the default names a plain status tag in a row is therefore blank, while
        // status5 still gives its name.
        recommend->status = 0;
        recommend->summ = 0;
        recommend->current = record;
        text += recommend->Render();
    }
    // The rows have overwritten the summary, so it is set again for the footer to show the same
    // values as the header. Without records the two still come out, as a table with no rows.
    recommend->SetSummary(sol.GetStatus(), sol.GetRecommendScore());
    text += Substitute(*recommend, recommend->footer);
    return text;
}

std::vector<TagInfo> ReportInfo::Tags() const { return {std::begin(kInfoTags), std::end(kInfoTags)}; }

std::string ReportInfo::DescribeField(const std::string& field) const
{
    if (field == "unlim") return "String for unlimited values.";
    if (field == "statuses") return "String with descriptions of statuses.";
    return ReportBase::DescribeField(field);
}

}  // namespace KESL::Q6D
