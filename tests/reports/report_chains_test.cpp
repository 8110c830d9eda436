// The stored chain of every report class, walked on an object made by its
// type id: names, type codes, member or getter/setter kind, defaults and help
// texts, in file order. Template files hold exactly these chains.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/creator.h"
#include "reports/report.h"
#include "reports/report_info.h"
#include "reports/report_res_step.h"
#include "reports/report_result.h"
#include "reports/report_tsk.h"
#include "reports/report_tsk_alg.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// 'A' for a member reached through its address, 'F' for a getter and setter.
template <class X>
char KindIn(const StorageData& d)
{
    // The descriptor's template arguments tell how it reaches its field and which class X it was
    // declared for. A section reference is looked for as a getter and setter, and a string, bool
    // or short as an address.
    if (dynamic_cast<const StorageDataImplFunc<Ptr<Root>, X>*>(&d)) return 'F';
    if (dynamic_cast<const StorageDataImplAttr<std::string, X>*>(&d) ||
        dynamic_cast<const StorageDataImplAttr<bool, X>*>(&d) || dynamic_cast<const StorageDataImplAttr<Short, X>*>(&d))
        return 'A';
    // Zero means no match for this X, which lets KindOf go on to the next class.
    return 0;
}

template <class... X>
char KindOf(const StorageData& d)
{
    // The fold below runs from left to right and keeps the first letter found. Several classes
    // must be tried because one chain mixes descriptors declared for a derived section with those
    // of its base. If none fits, the 0 differs from both 'A' and 'F' and the row fails.
    char kind = 0;
    ((kind = kind ? kind : KindIn<X>(d)), ...);
    return kind;
}

// The value as the descriptor gets it; a section by its type id.
std::string ValueOf(const StorageData& d)
{
    std::string s;
    bool b = false;
    Short n = 0;
    Ptr<Root> r;
    // A getter that answers false gives "<refused>", so a failed read can't be mistaken for a
    // field that is really empty.
    switch (d.Type()) {
    case stString: return d.GetString(s) ? s : "<refused>";
    case stBool: return d.GetBool(b) ? (b ? "true" : "false") : "<refused>";
    case stShort: return d.GetShort(n) ? std::to_string(n) : "<refused>";
    // A null section gives an empty string, as the row for "sol" expects.
    case stRootRef: return d.GetRootRef(r) ? (r ? r->ClassName() : "") : "<refused>";
    // A field of another storage type gets a text that no row expects, so it can't slip through.
    default: return "<type>";
    }
}

// One link of a chain, expected or observed. The rows fill it by position, so the order of the
// members matters to each braced list below.
struct Field {
    std::string name;
    int type;
    char kind;
    std::string value;
    std::string help;

    // Compares the members one by one, which lets whole vectors of fields be compared with a
    // single EXPECT_EQ.
    bool operator==(const Field&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a mismatch as readable
// text; without it a failure would show raw bytes.
void PrintTo(const Field& f, std::ostream* os)
{
    *os << f.name << " " << f.type << f.kind << " [" << f.value << "] [" << f.help << "]";
}

const char kMain[] = "Main template of this report.";

// Type codes are written as numbers here and below (1 bool, 4 short, 10 string, 11 section), so
// renumbering the StorageType enum fails the test even when all code still compiles.
Field Show() { return {"show", 1, 'A', "true", ""}; }
// An empty help means that DescribeField has no text for the name.
Field Text(const std::string& name, const std::string& value, const std::string& help = "")
{
    return {name, 10, 'A', value, help};
}
// The value is the type id of the section held by default, or an empty string when the field
// starts out null.
Field Section(const std::string& name, const std::string& value) { return {name, 11, 'F', value, ""}; }

// Builds one picture row of the step template; the caption and the view name are what vary.
// PictureRow("Z View", "z") asks for view=z under the caption Z View. The leading tabs and the
// final newline belong to the expected text.
std::string PictureRow(const std::string& caption, const std::string& view)
{
    return "\t\t\t\t<tr><td align='center'><i>" + caption +
           "</i><br/><img src='q6d: step=<%step%> vehicle=<%pack_element%> view=" + view +
           " option.cursor_type=5 option.border_type=0' alt='<%name%>' width='500' height='500'/></td></tr>\n";
}

// Adjacent literals join before + is applied, so each + has a std::string on one side. The five
// picture rows stand in the order dia1, dia2, x, y, z, and the result is compared character by
// character.
const std::string kStepTemplate =
    "<table width='100%' bgcolor='#F2F2F2' CellPadding='0' CellSpacing='5'>\n"
    "\t<tr>\n"
    "\t\t<td><%step+1%></td>\n"
    "\t\t<td>\n"
    "\t\t\t<table width='100%' CellPadding='5' CellSpacing='0' border>\n"
    "\t\t\t\t<tr><td align='left'><b>Step <%step+1%></b>: <%i_descr%><%u_descr%><%m_descr%></td></tr>\n" +
    PictureRow("Left View", "dia1") + PictureRow("Right View", "dia2") + PictureRow("X View", "x") +
    PictureRow("Y View", "y") + PictureRow("Z View", "z") +
    "\t\t\t</table>\n"
    "\t\t</td>\n"
    "\t</tr>\n"
    "</table>\n";

// The heading adds 1 to the element index while the picture address uses it as it is: element 0
// reads "Element: 1" and asks for vehicle=0.
const char kElementHeader[] =
    "<table width='100%' bgcolor='#F2F2F2' CellPadding='0' CellSpacing='5'>\n"
    "\t<tr><td align='left'><b>Element: <%pack_element+1%></b>: <%l_descr%><%f_descr%><%p_descr%></td></tr>\n"
    "\t<tr><td align='center'><img src='q6d: vehicle=<%pack_element%> view=iso1 color.veh_border=#00FFFFFF' "
    "alt='<%veh_name%>' width='500' height='500'/></td></tr>\n"
    "</table>\n";

// Shared ending of several step descriptions. It starts without a space, so the text before it has
// to supply one, as " That item is " does.
const char kPosition[] =
    "placed at position [<%min_x%>:<%min_y%>:<%min_z%>] - [<%max_x%>:<%max_y%>:<%max_z%>] mm (endpoints "
    "coordinates) along axes X, Y, Z.";
// Starts with a space because it follows the closing quote of a name directly.
const char kOriented[] = " is oriented so that its dimension <%size_x%>x<%size_y%>x<%size_z%> mm corresponds axes X, Y, Z.";
// Begins with the quote that closes the vehicle's name, so the texts placed before it leave that
// quote open.
const char kPacked[] =
    "\" with size <%veh_size_x%>x<%veh_size_y%>x<%veh_size_z%> is packed with <%v_quality%> quality by volume and "
    "<%m_quality%> quality by mass.";

// The newline comes before the row and not after it. Joined rows can thus follow the opening table
// tag directly, and the closing tag needs a newline of its own.
std::string SummaryRow(const std::string& label, const std::string& value)
{
    return "\n\t<tr>\n\t\t<td>" + label + "</td>\n\t\t<td><b>" + value + "</b></td>\n\t</tr>";
}

// Rows show <%index+1%>, so a list whose index starts at 0 is numbered from 1.
const char kItemRow[] =
    "\t<tr bgcolor='<%color%>'>\n\t\t<td><%index+1%></td>\n\t\t<td><%name%></td>\n\t\t<td><%quantity%></td>\n"
    "\t\t<td><%length%></td>\n\t\t<td><%width%></td>\n\t\t<td><%height%></td>\n\t\t<td><%mass%></td>\n\t</tr>\n";
const char kVehicleRow[] =
    "\t<tr>\n\t\t<td><%index+1%></td>\n\t\t<td><%name%></td>\n\t\t<td><%kind%></td>\n\t\t<td><%quantity%></td>\n"
    "\t\t<td><%length%></td>\n\t\t<td><%width%></td>\n\t\t<td><%height%></td>\n\t\t<td><%mass%></td>\n\t</tr>\n";
// Labels, spelling, quotes and tabs all count, since the text must equal the stored default
// exactly.
const char kVehicleCard[] =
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

// ReportTskVeh and ReportVehInf store the same nine fields with the same defaults and differ just
// in the report template, which the caller passes in.
std::vector<Field> VehicleFields(const std::string& report)
{
    return {Text("unlim", "unlim.", "String for unlimited values."),
            Text("header", "<table width='100%'>\n", "Header of vehicles table."),
            Text("footer", "</table>\n", "Footer of vehicles table."),
            Text("kind_freightcar", "Freight Car", "Name of kind freightcar."),
            Text("kind_lorry", "Lorry", "Name of kind lorry."),
            Text("kind_container", "Container", "Name of kind container."),
            Text("quantity_inf", "no limit", "String, which means infinity values of quantity."),
            Show(),
            Text("report", report, kMain)};
}

TEST(ReportChains, EveryClassInFileOrder)
{
    // A type id as CreateModelObject takes it, with the chain expected from a new object of that
    // type.
    struct Row {
        const char* id;
        std::vector<Field> fields;
    };
    // The order inside a row is significant, since the vectors are compared in sequence; the order
    // of the rows is not. In each row a section's own fields come first and the base's show and
    // report close the chain. A field added, moved or given another default therefore has to be
    // changed here as well.
    const std::vector<Row> rows = {
        {"Report",
         {Text("name", "Report", "Name of report."), Section("tsk", "ReportTsk"), Section("inf", "ReportInfo"),
          Section("tab", "ReportResult"), Section("stp", "ReportResult"), Section("rst", "ReportTsk"),
          {"steps_level", 4, 'A', "0", ""}, {"steps_dir", 4, 'A', "0", ""}, Section("sol", ""), Show(),
          Text("report", "<center><h1><%name%></h1></center>\n<%info%>\n<%task%>\n<%table%>\n<%steps%>\n<%rest%>\n",
               kMain)}},
        {"ReportTsk",
         {Section("veh", "ReportTskVeh"), Section("itm", "ReportTskItm"), Show(),
          Text("report", "<hr/><%vehicles%>\n<hr/><%items%>\n", kMain)}},
        {"ReportTskVeh", VehicleFields(kVehicleRow)},
        {"ReportVehInf", VehicleFields(kVehicleCard)},
        {"ReportTskItm",
         {Text("header", "<table width='100%'>\n", "Header of items table."),
          Text("footer", "</table>\n", "Footer of items table."), Show(), Text("report", kItemRow, kMain)}},
        {"ReportTskAlg", {Show(), Text("report", "", kMain)}},
        {"ReportResult", {Section("veh", "ReportResElem"), Show(), Text("report", "<%vehicles%>\n", kMain)}},
        {"ReportResElem",
         {Section("step", "ReportResStep"), Section("item", "ReportTskItm"), Show(),
          Text("report", "<%steps_inc%>\n<hr/>\n", kMain)}},
        {"ReportResStep",
         {Text("header", "", "Header of steps."), Text("footer", "", "Footer of steps."),
          Text("i_descr", std::string("Item \"<%name%>\"") + kOriented + " That item is " + kPosition,
               "Template of description of packed single item."),
          Text("u_descr",
               std::string("Block of unified items \"<%name%>\"") + kOriented +
                   " That block contain <%num_x%>x<%num_y%>x<%num_z%> items along X, Y, Z axes and " + kPosition,
               "Template of description of packed unified block."),
          Text("m_descr", std::string("Block of non-unified items \"<%name%>\"") + kOriented + " That block is " + kPosition,
               "Template of description of packed multi-combined block."),
          Text("c_descr", "", "Template of description of filled container."),
          Text("l_descr", std::string("Container or lorry \"<%veh_name%>") + kPacked,
               "Template of description of filled lorry."),
          Text("f_descr", std::string("Freight Car \"<%veh_name%>") + kPacked,
               "Template of description of filled freigth car."),
          Text("h_report", kElementHeader, "Template of header of vehicle report."),
          Text("pl_descr",
               "Plane of items \"<%name%>\" at position [<%min_x%>:<%min_y%>:<%min_z%>] - "
               "[<%max_x%>:<%max_y%>:<%max_z%>] mm (endpoints coordinates) along axes X, Y, Z.",
               "Template of description of plane of boxes."),
          Show(), Text("report", kStepTemplate, kMain)}},
        {"ReportInfo",
         {Text("unlim", "unlim", "String for unlimited values."),
          Text("statuses", "null|ready to calculation|in progress|done|success|overload|underload|error|canceled",
               "String with descriptions of statuses."),
          Section("recommend", "ReportRecommend"), Show(),
          Text("report",
               "<table width='100%'>" + SummaryRow("Time:", "<%create_time:%H:%M:%S%>") +
                   SummaryRow("Date:", "<%create_time:%d/%m/%Y%>") + SummaryRow("Duration:", "<%duration%> sec") +
                   SummaryRow("Volume quality:", "<%v-quality%> %") + SummaryRow("Mass quality:", "<%m-quality%> %") +
                   "\n</table>\n",
               kMain)}},
        // Status 6 asks for items to be added: its default name says underload.
        {"ReportRecommend",
         {Text("statuses",
               "||||success, no recommendations|overload, recommend exclude items from task|"
               "underload, recommend add items to task||",
               "String with descriptions of statuses."),
          Text("header",
               "<center><h3><%status%></h3><center><br/><table border='1'><tr><th width='50%'><b>item</b></th>"
               "<th>quantity</th></tr>",
               "Header of table with recommandations."),
          Text("footer", "</table>", "Footer of table with recommandations."), Show(),
          Text("report", "\t<tr>\n\t\t<td><%item%></td>\n\t\t<td><%quant%></td>\n\t</tr>\n", kMain)}},
    };

    for (const Row& row : rows) {
        // The comparison below is one line for all rows, so the id is needed to tell which class
        // failed.
        SCOPED_TRACE(row.id);
        // The object has just its defaults at this point. A null result must stop the test before
        // it is dereferenced.
        const Ptr<Root> made = CreateModelObject(row.id);
        ASSERT_TRUE(made);
        // Creating by id and asking for the class name must agree in both directions.
        EXPECT_EQ(made->ClassName(), row.id);
        // A cast to a reference throws std::bad_cast if the id makes something that is not a
        // report section, so there is no null to check.
        const auto& section = dynamic_cast<const ReportBase&>(*made);
        std::vector<Field> fields;
        // Walks the chain until the next descriptor is null. Name, type, kind and value come from
        // the descriptor, but the help text is asked of the section by field name.
        for (Ptr<const StorageData> d = section.GetStorageDataConst(); d; d = d->NextConst())
            fields.push_back({d->Name(), static_cast<int>(d->Type()),
                              KindOf<ReportBase, Report, ReportTsk, ReportTskVeh, ReportVehInf, ReportTskItm,
                                     ReportTskAlg, ReportResult, ReportResElem, ReportResStep, ReportInfo,
                                     ReportRecommend>(*d),
                              ValueOf(*d), section.DescribeField(d->Name())});
        // One comparison covers the number of fields, their order and their contents.
        EXPECT_EQ(fields, row.fields);
    }
}

}  // namespace
