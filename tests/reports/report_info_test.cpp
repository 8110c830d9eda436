/*
 * Checks the tags and rendered text of the summary section and of the recommendation table nested
 * in it. Most summary tests build a small solution whose volumes, masses and quantities are easy
 * to add up, then ask for single tags with GetValue or for the whole text with Render. The
 * recommendation table is tested both through the summary, which hands it status, score and
 * records, and alone with values set directly. The last tests cover escaping, tag lists, help
 * texts and stored fields.
 */
#include "reports/report_info.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "job/solution.h"
#include "job/task.h"
#include "model/item_impl.h"
#include "model/vehicle.h"
#include "result/result_fakes.h"
#include "support/xmllint.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

Ptr<ITask> Task(const std::string& name, std::vector<Ptr<IItem>> items)
{
    Ptr<ITask> task(new TaskSimple);
    task->SetName(name);
    // 86400 * 365 seconds after the epoch is the start of 1971, which the year format is checked
    // against.
    task->SetCreateTime(86400 * 365);
    for (const Ptr<IItem>& i : items) task->GetItems()->push_back(i);
    return task;
}

Ptr<IItem> Box(const std::string& name, ULong quantity, double mass = 2.0)
{
    // One box has a volume of 100 * 100 * 100 = 1000000, so volumes in the tests simply count
    // boxes in millions.
    return Ptr<IItem>(new Item3dImpl(name, 100, 100, 100, quantity, 0, mass));
}

// A load of 999 x 1000 x 1000 weighing 500 in one vehicle of the element.
Ptr<PackResultElement> Loaded(const Ptr<IVehicle>& vehicle, ULong index)
{
    const Ptr<PackResultElement> e = restest::Packed(vehicle, restest::Holding({restest::OneBox(0, 999, 500.0)}));
    // The index tells two loads of one truck apart: index 0 is listed as Truck and index 1 as
    // Truck:01.
    e->index_value = index;
    return e;
}

Ptr<IVehicle> Truck(const std::string& name = "Truck", double tonnage = 1000.0)
{
    // The volume is 1000000000 and the tonnage 1000, so a load from Loaded fills 99.9% by volume
    // and 50% by mass.
    return Ptr<IVehicle>(new Vehicle(name, 1000, 1000, 1000, 1, tonnage));
}

// 10 items in the task, 3 left over; two elements of one truck, each with
// its own load.
Ptr<Solution> Calculated(const Ptr<IVehicle>& truck = Truck())
{
    Ptr<Solution> sol(new Solution);
    sol->task = Task("Week <12>", {Box("a", 6), Box("b", 4)});
    // The rest weighs 1 * 2.0 + 2 * 0.5 = 3.0 and has a volume of 3 * 1000000 = 3000000.
    sol->rest = Task("rest", {Box("a", 1), Box("b", 2, 0.5)});
    sol->Append(Loaded(truck, 0));
    sol->Append(Loaded(truck, 1));
    // The working time is set through its stored field, and the cast picks PackResult's GetField.
    // The fraction shows that the duration is cut and not rounded: 12.9 gives 12.
    EXPECT_TRUE(static_cast<PackResult&>(*sol).GetField("work_time")->SetReal(12.9));
    sol->user_value = "ivan";
    sol->host_value = "depot-3";
    sol->status_value = Solution::kPacked;
    return sol;
}

// The type is optional; without one a record has no volume to count.
Solution::Recom Record(const std::string& id, const std::string& name, Long quantity, const Ptr<IItemType>& type = {})
{
    Solution::Recom r;
    r.id = id;
    r.name = name;
    r.quantity = quantity;
    r.type = type;
    return r;
}

TEST(SummarySection, WithoutASolutionTheLabelsStay)
{
    ReportInfo info;
    // Tags without a value vanish, while the literal text around them, such as " sec" and " %",
    // stays.
    const std::string empty =
        "<table width='100%'>"
        "\n\t<tr>\n\t\t<td>Time:</td>\n\t\t<td><b></b></td>\n\t</tr>"
        "\n\t<tr>\n\t\t<td>Date:</td>\n\t\t<td><b></b></td>\n\t</tr>"
        "\n\t<tr>\n\t\t<td>Duration:</td>\n\t\t<td><b> sec</b></td>\n\t</tr>"
        "\n\t<tr>\n\t\t<td>Volume quality:</td>\n\t\t<td><b> %</b></td>\n\t</tr>"
        "\n\t<tr>\n\t\t<td>Mass quality:</td>\n\t\t<td><b> %</b></td>\n\t</tr>"
        "\n</table>\n";
    EXPECT_EQ(info.Render(), empty);
    // A solution without its rest task has nothing to show either.
    info.solution = Calculated();
    // The rest task is required for any value, even for the name, which belongs to the main task.
    info.solution->rest = Ptr<ITask>();
    EXPECT_EQ(info.Render(), empty);
    EXPECT_EQ(info.GetValue("name"), "");
}

TEST(SummarySection, TagsOfACalculation)
{
    ReportInfo info;
    info.solution = Calculated();
    struct Case {
        const char* tag;
        const char* gives;
    };
    // Names work with a hyphen or an underscore. A sign and number after the name calculate with
    // the result (12 + 1 = 13, 50 * 2 = 100), and text after a colon is a format. For vehicles
    // that text is the separator: no colon gives a comma, and a bare colon gives nothing between
    // the names. Volume quality is 1998000000 / 2000000000 = 99.9%, cut to 99. Packed quantity is
    // 10 - 3 = 7, which is 70% of 10.
    const Case cases[] = {
        {"create_time:%Y", "1971"},
        {"create-time:%Y", "1971"},
        {"confirm_time", ""},
        {"duration", "12"},
        {"duration+1", "13"},
        {"v_quality", "99"},
        {"v-quality", "99"},
        {"p_quality", "99"},
        {"m_quality", "50"},
        {"m-quality*2", "100"},
        {"itm_mas", "1000.000000"},
        {"itm_vol:.0f", "1998000000"},
        {"pck_vol:.0f", "1998000000"},
        {"veh_vol:.0f", "2000000000"},
        {"veh_ton:.0f", "2000"},
        {"rst_mas:.1f", "3.0"},
        {"rst_vol:.0f", "3000000"},
        {"status", "done"},
        {"vehicles", "Truck,Truck:01"},
        {"vehicles:", "TruckTruck:01"},
        {"vehicles:<br/>", "Truck<br/>Truck:01"},
        {"name", "Week &lt;12&gt;"},
        {"name_x", "Week &lt;12&gt;"},
        {"user", "ivan"},
        {"host", "depot-3"},
        {"rmeter", "1998"},
        {"r_quality", ""},
        {"tsk_quantity", "10"},
        {"tsk_quantity-1", "9"},
        {"rst_quantity", "3"},
        {"pck_quantity", "7"},
        {"q_quality", "70"},
        {"q-quality", "70"},
        {"unknown", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(info.GetValue(c.tag), c.gives);
    }
}

TEST(SummarySection, StatusNamesUnlimitedSumsAndMissingLists)
{
    ReportInfo info;
    // A tonnage of -1 stands for no limit and makes the whole sum unlimited, whatever number
    // format is asked for. The volume is not affected.
    info.solution = Calculated(Truck("Truck", -1.0));
    EXPECT_EQ(info.GetValue("veh_ton"), "unlim");
    EXPECT_EQ(info.GetValue("veh_vol:.0f"), "2000000000");
    // The text for unlimited values goes out as written, so an entity in it is not escaped again.
    info.unlim = "&infin;";
    EXPECT_EQ(info.GetValue("veh_ton:.1f"), "&infin;");

    // The status is an index from 0 into the list split at |. The default list ends at 8 with
    // canceled, so 9 and 10 give an empty text.
    for (const std::pair<Long, const char*>& s : {std::pair<Long, const char*>{3, "done"}, {6, "underload"}, {8, "canceled"},
                                                 {9, ""}, {10, ""}}) {
        info.solution->status_value = s.first;
        EXPECT_EQ(info.GetValue("status"), s.second) << s.first;
    }
    info.statuses = "single";
    info.solution->status_value = 0;
    // A status of 0 turns ready when the calculation could run; this one
    // has no algorithm.
    EXPECT_EQ(info.GetValue("status"), "single");

    // Nothing to pack: no share packed. Missing lists leave their tags empty.
    info.solution->task = Task("empty", {});
    // With no items in the task the share would be a division by zero, so the tag stays empty. The
    // packed quantity is still a plain difference: 0 - 3 = -3.
    EXPECT_EQ(info.GetValue("q_quality"), "");
    EXPECT_EQ(info.GetValue("pck_quantity"), "-3");
    // Every tag that needs the rest's list is now empty. The task's own list still exists, so its
    // quantity is 0 and not an empty text.
    info.solution->rest->SetItems(Ptr<ItemList>());
    for (const char* tag : {"rst_quantity", "pck_quantity", "q_quality", "rst_vol", "rst_mas"}) EXPECT_EQ(info.GetValue(tag), "") << tag;
    EXPECT_EQ(info.GetValue("tsk_quantity"), "0");
}

TEST(SummarySection, RealsFromDocumentsStayWithinTheIntegerRange)
{
    ReportInfo info;
    info.solution = Calculated();
    // Converting a real outside the integer's range is undefined in C++, so the value has to be
    // limited first; the text is then the largest 32-bit integer, or the smallest for -1e30 below.
    ASSERT_TRUE(static_cast<PackResult&>(*info.solution).GetField("work_time")->SetReal(1e30));
    EXPECT_EQ(info.GetValue("duration"), "2147483647");
    ASSERT_TRUE(static_cast<PackResult&>(*info.solution).GetField("work_time")->SetReal(-1e30));
    EXPECT_EQ(info.GetValue("duration"), "-2147483648");
}

// A vehicle that is loaded without a door: the twins over open elements
// take the sums, and the list of packed vehicles leaves it out.
class OpenVehicle : public Vehicle {
public:
    OpenVehicle() : Vehicle("open", 1000, 1000, 1000, 1, 1000.0) {}
    // This is the one difference from an ordinary vehicle of the same size and tonnage.
    bool IsOpen() const override { return true; }
};

TEST(SummarySection, AResultOfOpenVehiclesShowsTheirSums)
{
    ReportInfo info;
    info.solution = Calculated();
    // Drops both closed trucks, so the sums below come from the single open load: mass 500, volume
    // 999000000 and tonnage 1000.
    info.solution->Clear();
    info.solution->Append(Loaded(Ptr<IVehicle>(new OpenVehicle), 0));
    EXPECT_EQ(info.GetValue("itm_mas:.0f"), "500");
    EXPECT_EQ(info.GetValue("itm_vol:.0f"), "999000000");
    EXPECT_EQ(info.GetValue("pck_vol:.0f"), "999000000");
    EXPECT_EQ(info.GetValue("veh_ton:.0f"), "1000");
    EXPECT_EQ(info.GetValue("vehicles"), "");
}

TEST(RecommendSection, TheSummaryRendersHeaderRowsAndFooter)
{
    ReportInfo info;
    info.solution = Calculated();
    info.solution->status_value = Solution::kRecommendedBelow;
    // The quantities are negative because these items should leave the task. Their sum, -2 + -1 =
    // -3, is the score used further down.
    info.solution->recommendations.push_back(Record("0001", "a", -2));
    info.solution->recommendations.push_back(Record("0002", "b", -1));
    // The header comes once, then one row for each record in list order, then the footer.
    EXPECT_EQ(info.GetValue("recommend"),
              "<center><h3>overload, recommend exclude items from task</h3><center><br/><table border='1'><tr><th "
              "width='50%'><b>item</b></th><th>quantity</th></tr>"
              "\t<tr>\n\t\t<td>a</td>\n\t\t<td>-2</td>\n\t</tr>\n"
              "\t<tr>\n\t\t<td>b</td>\n\t\t<td>-1</td>\n\t</tr>\n"
              "</table>");

    // Status and score in header and footer, 0 in the rows.
    const Ptr<ReportRecommend> table = info.recommend;
    // Short templates that show which values are set at each stage of rendering.
    table->header = "[<%status_val%>/<%summ%>]";
    table->report = "(<%status_val%>/<%summ%>/<%id%>/<%status%>)";
    table->footer = "[<%summ%>/<%item%>]";
    // The header sees status 5 and score -3. In the rows both read 0 and the status text is empty,
    // while the record's own id is filled in. The footer has the score again but no item, because
    // no record is current any more.
    EXPECT_EQ(info.GetValue("recommend"), "[5/-3](0/0/0001/)(0/0/0002/)[-3/]");
    // The table keeps the status after rendering, but its current record has been cleared.
    EXPECT_EQ(table->status, 5);
    EXPECT_EQ(table->current.quantity, 0);

    // Without records the header and footer are still rendered and the score is 0. The header is
    // back to its default, taken from a new section, while the short footer remains, hence the
    // [0/] at the end.
    info.solution->recommendations.clear();
    info.solution->status_value = Solution::kRecommended;
    table->header = ReportRecommend().header;
    EXPECT_EQ(info.GetValue("recommend"), "<center><h3>success, no recommendations</h3><center><br/><table border='1'>"
                                          "<tr><th width='50%'><b>item</b></th><th>quantity</th></tr>[0/]");
    // A hidden table and, below, a missing one both leave the tag empty.
    table->show = false;
    EXPECT_EQ(info.GetValue("recommend"), "");
    info.recommend = Ptr<ReportRecommend>();
    EXPECT_EQ(info.GetValue("recommend"), "");
}

TEST(RecommendSection, RowTags)
{
    ReportRecommend table;
    // One piece measures 1000 * 500 * 400 = 200000000 cubic millimetres, or 0.2 cubic metres, so
    // two pieces give 0.4000.
    const Ptr<IItemType> type(new ItemType("box", 1000, 500, 400, 3.0));
    struct Case {
        Long quantity;
        const char* tag;
        const char* gives;
    };
    // A positive quantity or volume gets an explicit plus sign, and zero gets none. Adding 1 to
    // quant has no effect: 3 still gives +3. The name is escaped, and status and score are 0
    // because no summary has been set.
    const Case cases[] = {
        {3, "quant", "+3"},          {0, "quant", "0"},         {-2, "quant", "-2"},     {3, "quant+1", "+3"},
        {2, "volume", "+0.4000"},    {-2, "volume", "-0.4000"}, {0, "volume", "0.0000"}, {2, "id", "0007"},
        {2, "item", "box &amp; co"}, {2, "status_val", "0"},    {2, "summ", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        table.current = Record("0007", "box & co", c.quantity, type);
        EXPECT_EQ(table.GetValue(c.tag), c.gives) << c.quantity;
    }
    // Without a type the volume is zero, yet the sign still follows the quantity, which gives
    // +0.0000.
    table.current = Record("1", "x", 2);
    EXPECT_EQ(table.GetValue("volume"), "+0.0000");
}

TEST(RecommendSection, StatusNames)
{
    ReportRecommend table;
    // Takes the status first and the score second, as the header and footer of a rendered table
    // would see them.
    table.SetSummary(4, 7);
    EXPECT_EQ(table.GetValue("status"), "success, no recommendations");
    EXPECT_EQ(table.GetValue("status_val"), "4");
    EXPECT_EQ(table.GetValue("summ*2"), "14");
    // A number straight after the name picks that entry of the list instead of the current status.
    EXPECT_EQ(table.GetValue("status5"), "overload, recommend exclude items from task");
    EXPECT_EQ(table.GetValue("status6"), "underload, recommend add items to task");
    // Outside the list the current status names itself.
    EXPECT_EQ(table.GetValue("status9"), "success, no recommendations");
    // Number 0 also falls back to the current status, although the list has an entry at that
    // position.
    EXPECT_EQ(table.GetValue("status0"), "success, no recommendations");
    table.SetSummary(6, 0);
    EXPECT_EQ(table.GetValue("status"), "underload, recommend add items to task");
    // When the current status itself is outside the list, past the end or negative, there is
    // nothing to fall back on and the text is empty.
    table.SetSummary(9, 0);
    EXPECT_EQ(table.GetValue("status"), "");
    table.SetSummary(-1, 0);
    EXPECT_EQ(table.GetValue("status"), "");
    // Stored texts stay as they were written.
    table.statuses = "a|b|overload, recommend add items to task";
    // Index 2 is the third entry of the replaced list.
    table.SetSummary(2, 0);
    EXPECT_EQ(table.GetValue("status"), "overload, recommend add items to task");
}

TEST(SummarySection, NamesFromFilesAreEscaped)
{
    // Holds the four characters that could end a text or an attribute value, and is used for every
    // name the section prints here.
    const std::string bad = "A<&'\"b";
    const std::string escaped = "A&lt;&amp;&#39;&quot;b";
    ReportInfo info;
    info.solution = Calculated(Truck(bad));
    info.solution->user_value = bad;
    info.solution->host_value = bad;
    info.solution->recommendations.push_back(Record(bad, bad, 1));
    // The separator and the index suffix are added around the escaped name.
    EXPECT_EQ(info.GetValue("vehicles"), escaped + "," + escaped + ":01");
    EXPECT_EQ(info.GetValue("user"), escaped);
    EXPECT_EQ(info.GetValue("host"), escaped);
    // The vehicles go into a single-quoted attribute, and the row template uses both kinds of
    // quotes, so both must be escaped. The default recommendation header opens two center elements
    // that its footer doesn't close; the two closing tags here balance them for the XML check.
    info.report += "<p title='<%vehicles%>'><%user%><%host%></p><%recommend%></center></center>";
    info.recommend->report = "<tr><td><img alt='<%item%>' title=\"<%id%>\"/></td><td><%quant%></td></tr>";
    const std::string html = info.Render();
    EXPECT_EQ(html.find(bad), std::string::npos) << html;
    // XML needs a single root element, so the fragment is wrapped in a div.
    EXPECT_TRUE(XmllintAccepts("<div>" + html + "</div>")) << html;
}

TEST(SummarySection, ListedTagsAndFieldHelp)
{
    ReportInfo info;
    ReportRecommend table;
    // Valid indexes run from 0 to 23; index 24 below gives an empty name instead of failing.
    EXPECT_EQ(info.TagCount(), 24);
    EXPECT_EQ(info.TagName(0), "create_time");
    EXPECT_EQ(info.TagName(17), "r_quality");
    EXPECT_EQ(info.TagDescription(18), "Persent of packed items (by quantity).");
    EXPECT_EQ(info.TagName(23), "p_quality");
    EXPECT_EQ(info.TagName(24), "");
    // The table has its own list of six tags, so index 6 is the first one outside it.
    EXPECT_EQ(table.TagCount(), 6);
    EXPECT_EQ(table.TagName(0), "item");
    EXPECT_EQ(table.TagName(5), "summ");
    EXPECT_EQ(table.TagName(6), "");
    EXPECT_EQ(info.DescribeField("unlim"), "String for unlimited values.");
    EXPECT_EQ(info.DescribeField("statuses"), "String with descriptions of statuses.");
    EXPECT_EQ(info.DescribeField("recommend"), "");
    EXPECT_EQ(table.DescribeField("header"), "Header of table with recommandations.");
    // This help text comes with the field inherited from the base, while a name the section
    // doesn't have, like unlim below, gives an empty text.
    EXPECT_EQ(table.DescribeField("report"), "Main template of this report.");
    EXPECT_EQ(table.DescribeField("unlim"), "");
}

std::vector<std::pair<std::string, StorageType>> Chain(const IStorage& s)
{
    std::vector<std::pair<std::string, StorageType>> fields;
    // Follows the links until a null descriptor, so the result keeps the stored order, which is
    // what the test compares.
    for (Ptr<const StorageData> d = s.GetStorageDataConst(); d; d = d->NextConst()) fields.emplace_back(d->Name(), d->Type());
    return fields;
}

TEST(SummarySection, StoredFieldsInFileOrder)
{
    const Ptr<ReportInfo> info(new ReportInfo);
    EXPECT_EQ(Chain(*info), (std::vector<std::pair<std::string, StorageType>>{{"unlim", stString},
                                                                               {"statuses", stString},
                                                                               {"recommend", stRootRef},
                                                                               {"show", stBool},
                                                                               {"report", stString}}));
    // Has to come before the field is set to null below, because it dereferences the nested
    // section.
    EXPECT_EQ(Chain(*info->recommend), (std::vector<std::pair<std::string, StorageType>>{{"statuses", stString},
                                                                                         {"header", stString},
                                                                                         {"footer", stString},
                                                                                         {"show", stBool},
                                                                                         {"report", stString}}));
    // A section of another class is refused and the table already there is kept.
    EXPECT_FALSE(info->GetField("recommend")->SetRootRef(Ptr<Root>(new ReportInfo)));
    EXPECT_TRUE(info->recommend);
    // Null is accepted and removes the table, so code that uses this field must be ready for an
    // empty pointer.
    EXPECT_TRUE(info->GetField("recommend")->SetRootRef(Ptr<Root>()));
    EXPECT_FALSE(info->recommend);
}

}  // namespace
