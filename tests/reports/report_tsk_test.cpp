/*
 * Checks the HTML that a task's vehicle and item tables are rendered to. Small helpers build
 * vehicles, items and tasks in memory; a test hands them to a section, often with a short row
 * template, and compares a tag or the whole text. ReportTsk passes its lists to the tables it
 * holds as veh and itm, which answer tags for one row from their current object and index. Later
 * tests cover escaping, tag and field descriptions, and the order of stored fields.
 */
#include "reports/report_tsk.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "job/task.h"
#include "model/item_impl.h"
#include "model/vehicle.h"
#include "model/vehicle_kind.h"
#include "pack2d/item2d.h"
#include "support/xmllint.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// The fraction in the default tonnage tells a real print from a cut one: the mass tag gives
// 2500.900000, the tonnage tag 2500. The three sizes differ, so swapped length, width or height
// cells would show.
Ptr<IVehicle> Veh(VehicleKind kind, const std::string& name, ULong quantity = 2, double tonnage = 2500.9)
{
    Ptr<IVehicle> v = MakeVehicle(kind, Ptr<IVehicle>());
    v->SetName(name);
    v->SetSize(0, 6000);
    v->SetSize(1, 2400);
    v->SetSize(2, 2500);
    v->SetQuantity(quantity);
    v->SetTonnage(tonnage);
    return v;
}

Ptr<IItem> Box(const std::string& name, ULong quantity, ULong length = 400)
{
    return Ptr<IItem>(new Item3dImpl(name, length, 300, 200, quantity, 0x112233, 2.5));
}

Ptr<ITask> Task(std::vector<Ptr<IVehicle>> vehicles, std::vector<Ptr<IItem>> items)
{
    Ptr<ITask> task(new TaskSimple);
    for (const Ptr<IVehicle>& v : vehicles) task->GetVehicles()->push_back(v);
    for (const Ptr<IItem>& i : items) task->GetItems()->push_back(i);
    return task;
}

std::string VehicleTag(const Ptr<IVehicle>& vehicle, const std::string& tag)
{
    ReportTskVeh table;
    table.vehicle = vehicle;
    table.index = 4;
    return table.GetValue(tag);
}

TEST(TaskSections, VehicleTagsByKindQuantityAndTonnage)
{
    struct Case {
        Ptr<IVehicle> vehicle;
        const char* tag;
        const char* gives;
    };
    // Number tags take arithmetic after the name, so quantity+1 turns 2 into 3, while name+1
    // matches no tag and is empty. kULongMax as quantity and -1.0 as tonnage mean no bound and
    // print as words. A table without a vehicle answers with empty text.
    const Case cases[] = {
        {Veh(kKindContainer, "c"), "index+1", "5"},
        {Veh(kKindContainer, "c"), "name", "c"},
        {Veh(kKindContainer, "c"), "name+1", ""},
        {Veh(kKindContainer, "c"), "kind", "Container"},
        {Veh(kKindLorry, "l"), "kind", "Lorry"},
        {Veh(kKindFreightCar, "f"), "kind", "Freight Car"},
        {Veh(kKindTrailer, "t"), "kind", ""},
        {Veh(kKindSemiTrailer, "s"), "kind", ""},
        {Veh(kKindContainer, "c"), "quantity", "2"},
        {Veh(kKindContainer, "c"), "quantity+1", "3"},
        {Veh(kKindContainer, "c", kULongMax), "quantity", "no limit"},
        {Veh(kKindContainer, "c"), "length", "6000"},
        {Veh(kKindContainer, "c"), "width", "2400"},
        {Veh(kKindContainer, "c"), "height", "2500"},
        {Veh(kKindContainer, "c"), "mass", "2500.900000"},
        {Veh(kKindContainer, "c"), "mass:.1f", "2500.9"},
        {Veh(kKindContainer, "c"), "tonnage", "2500"},
        {Veh(kKindContainer, "c", 1, -1.0), "mass", "unlim."},
        {Veh(kKindContainer, "c", 1, -1.0), "tonnage", "unlim."},
        // A tonnage from a document far past the 32-bit range.
        {Veh(kKindContainer, "c", 1, 1e12), "tonnage", "2147483647"},
        {Veh(kKindContainer, "c"), "descr", ""},
        {Ptr<IVehicle>(), "name", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(VehicleTag(c.vehicle, c.tag), c.gives);
    }
}

TEST(TaskSections, VehiclesTableNumbersEveryVehicleBetweenHeaderAndFooter)
{
    ReportTsk section;
    // Vehicle a has quantity 0 and still gets row 1; items of quantity 0 are left out of their
    // table instead.
    section.task = Task({Veh(kKindContainer, "a", 0), Veh(kKindLorry, "b"), Veh(kKindFreightCar, "c")}, {});
    section.veh->report = "<%index+1%>:<%name%>;";
    EXPECT_EQ(section.GetValue("vehicles"), "<table width='100%'>\n1:a;2:b;3:c;</table>\n");

    section.veh->report = ReportTskVeh().report;
    section.task = Task({Veh(kKindLorry, "Truck", kULongMax, -1.0)}, {});
    EXPECT_EQ(section.GetValue("vehicles"),
              "<table width='100%'>\n\t<tr>\n\t\t<td>1</td>\n\t\t<td>Truck</td>\n\t\t<td>Lorry</td>\n"
              "\t\t<td>no limit</td>\n\t\t<td>6000</td>\n\t\t<td>2400</td>\n\t\t<td>2500</td>\n"
              "\t\t<td>unlim.</td>\n\t</tr>\n</table>\n");

    // A hidden table gives no text at all, not even header and footer. The item list is empty but
    // present, so its header and footer still stand in the render below.
    section.veh->show = false;
    EXPECT_EQ(section.GetValue("vehicles"), "");
    EXPECT_EQ(section.Render(), "<hr/>\n<hr/><table width='100%'>\n</table>\n\n");
}

TEST(TaskSections, MissingTaskListsOrTablesGiveEmptyTags)
{
    ReportTsk section;
    EXPECT_EQ(section.Render(), "<hr/>\n<hr/>\n");
    section.task = Task({Veh(kKindContainer, "a")}, {Box("x", 1)});
    // A null list is not the same as an empty one: it drops the header and footer too, leaving the
    // two rulers of the main template.
    section.task->SetVehicles(Ptr<VehicleList>());
    section.task->SetItems(Ptr<ItemList>());
    EXPECT_EQ(section.Render(), "<hr/>\n<hr/>\n");
    section.task = Task({Veh(kKindContainer, "a")}, {Box("x", 1)});
    section.veh = Ptr<ReportTskVeh>();
    section.itm->show = false;
    EXPECT_EQ(section.Render(), "<hr/>\n<hr/>\n");
    EXPECT_EQ(section.GetValue("items "), "");
}

TEST(TaskSections, ItemsTableSkipsEmptyItemsAndComparesWithTheRest)
{
    const Ptr<IItem> a = Box("a", 10), none = Box("none", 0), b = Box("b", 5, 900);
    const Ptr<IItem> flat(new Item2dImpl("flat", 400, 300, 3, 0xFF, 1.0));
    ReportTsk section;
    // A flat item keeps its row and number, with every cell empty.
    section.task = Task({}, {a, none, Ptr<IItem>(), flat, b});
    // 4 of a are left; no b.
    section.rest = Task({}, {Box("left of a", 4)});
    // The leftover item pairs with a although the names differ, so a has 10 - 4 = 6 packed and 4
    // left. b finds no partner and leaves both cells empty. The item of quantity 0 and the empty
    // handle take no row number but the flat one does, so b is row 3.
    section.itm->report = "<%index+1%>|<%name%>|<%quantity%>|<%pack_quantity%>|<%rest_quantity%>;";
    EXPECT_EQ(section.GetValue("items"), "<table width='100%'>\n1|a|10|6|4;||||;3|b|5||;</table>\n");

    // The rest section lists the rest task alone.
    section.task = section.rest;
    section.rest = Ptr<ITask>();
    EXPECT_EQ(section.GetValue("items"), "<table width='100%'>\n1|left of a|4||;</table>\n");

    section.task = Task({}, {a});
    section.itm->report = ReportTskItm().report;
    EXPECT_EQ(section.GetValue("items"),
              "<table width='100%'>\n\t<tr bgcolor='#112233'>\n\t\t<td>1</td>\n\t\t<td>a</td>\n\t\t<td>10</td>\n"
              "\t\t<td>400</td>\n\t\t<td>300</td>\n\t\t<td>200</td>\n\t\t<td>2.500000</td>\n\t</tr>\n</table>\n");
}

TEST(TaskSections, ItemTagsOfARow)
{
    ReportTskItm table;
    table.item = Ptr<IItem3d>(new Item3dImpl("a", 400, 300, 200, 10, 0x0000AB, 2.5));
    table.index = 2;
    struct Case {
        const char* tag;
        const char* gives;
    };
    // Colour 0x0000AB needs its leading zeros to fill six digits. mass*2:.1f computes 2.5 * 2
    // before formatting, giving 5.0. With no rest item set, pack_quantity and rest_quantity are
    // empty, not zero.
    for (const Case& c : {Case{"index", "2"}, Case{"name", "a"}, Case{"name+1", ""}, Case{"color", "#0000AB"},
                          Case{"quantity", "10"}, Case{"quantity+1", "11"}, Case{"length", "400"},
                          Case{"width", "300"}, Case{"height", "200"}, Case{"mass*2:.1f", "5.0"},
                          Case{"pack_quantity", ""}, Case{"rest_quantity", ""}, Case{"tonnage", ""}}) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(table.GetValue(c.tag), c.gives);
    }
    // A quantity given by the owner wins; the packed count still starts
    // from the item's own.
    table.quantity = 7;
    // The item's 10 less the 3 left gives 7 packed; starting from the owner's 7 would give 4.
    table.rest = Ptr<IItem3d>(new Item3dImpl("a", 400, 300, 200, 3, 0, 2.5));
    EXPECT_EQ(table.GetValue("quantity"), "7");
    EXPECT_EQ(table.GetValue("pack_quantity"), "7");
    EXPECT_EQ(table.GetValue("rest_quantity+1"), "4");
}

TEST(TaskSections, VehicleCardsShowTheCatalogueText)
{
    ReportVehInf card;
    card.vehicle = Veh(kKindLorry, "Truck");
    // Setting vehicle by hand is not enough for a card: name and kind stay empty here, though a
    // like lorry prints its name below when ReportTsk renders the card as a row.
    EXPECT_EQ(card.GetValue("name"), "");
    EXPECT_EQ(card.GetValue("kind"), "");
    EXPECT_EQ(card.Render().find("Truck"), std::string::npos);

    ReportTsk section;
    const Ptr<IVehicle> truck = Veh(kKindLorry, "Truck");
    dynamic_cast<IVehInfo&>(*truck).SetInfo("Euro <6>");
    // A bare Vehicle gives a row with the template's own characters and no values, not even the
    // index.
    Ptr<IVehicle> plain(new Vehicle);
    plain->SetName("plain");
    section.task = Task({truck, plain}, {});
    const Ptr<ReportVehInf> cards(new ReportVehInf);
    section.veh = cards;
    cards->report = "<%index%>:<%name%>:<%descr%>:<%img%>:<%image%>;";
    EXPECT_EQ(section.GetValue("vehicles"), "<table width='100%'>\n0:Truck:Euro &lt;6&gt;::;::::;</table>\n");
    EXPECT_EQ(cards->TagName(8), "descr");
    EXPECT_EQ(cards->TagDescription(9), "Vehicle's image.");
    EXPECT_EQ(cards->TagName(10), "");
}

TEST(TaskSections, NamesFromFilesAreEscapedAndKeepTheMarkupWellFormed)
{
    const std::string bad = "A<&'\"b";
    const std::string escaped = "A&lt;&amp;&#39;&quot;b";
    ReportTsk section;
    const Ptr<IVehicle> truck = Veh(kKindLorry, bad);
    dynamic_cast<IVehInfo&>(*truck).SetInfo(bad);
    section.task = Task({truck}, {Box(bad, 2)});
    // The kind names are settings of the report and go in as markup, whereas names read from a
    // vehicle or item are escaped.
    section.veh->kind_lorry = "<i>Lorry</i>";
    const std::string html = section.Render();
    EXPECT_NE(html.find("<td>" + escaped + "</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td><i>Lorry</i></td>"), std::string::npos) << html;
    EXPECT_EQ(html.find(bad), std::string::npos);
    // XML allows one root element and the section has several, so a div is put round it before the
    // check.
    EXPECT_TRUE(XmllintAccepts("<div>" + html + "</div>")) << html;

    // In a condition the escaped text is compared.
    section.itm->report = "<img alt='<%name%>'/><%if:[name]=" + escaped + "%>same<%fi%>";
    section.veh = Ptr<ReportTskVeh>(new ReportVehInf);
    const std::string cards = section.Render();
    EXPECT_NE(cards.find("<img alt='" + escaped + "'/>same"), std::string::npos) << cards;
    EXPECT_TRUE(XmllintAccepts("<div>" + cards + "</div>")) << cards;
}

TEST(TaskSections, ListedTagsAndFieldHelp)
{
    ReportTskItm items;
    ReportTskVeh vehicles;
    ReportTsk task;
    // Indexes run from 0 to TagCount() - 1; on either side of that range the name is empty text.
    EXPECT_EQ(items.TagCount(), 11);
    EXPECT_EQ(items.TagName(9), "rest_quantity");
    EXPECT_EQ(items.TagName(10), "text_color");
    EXPECT_EQ(items.TagDescription(3), "Quantity of item avalible for packing.");
    EXPECT_EQ(items.TagName(11), "");
    EXPECT_EQ(items.TagName(-1), "");
    EXPECT_EQ(vehicles.TagCount(), 8);
    EXPECT_EQ(vehicles.TagName(7), "tonnage");
    EXPECT_EQ(vehicles.TagName(8), "");
    EXPECT_EQ(ReportVehInf().TagCount(), 10);
    EXPECT_EQ(task.TagCount(), 2);
    EXPECT_EQ(task.TagDescription(1), "List of items.");

    EXPECT_EQ(items.DescribeField("header"), "Header of items table.");
    EXPECT_EQ(items.DescribeField("unlim"), "");
    EXPECT_EQ(ReportVehInf().DescribeField("footer"), "Footer of vehicles table.");
    EXPECT_EQ(vehicles.DescribeField("quantity_inf"), "String, which means infinity values of quantity.");
    EXPECT_EQ(vehicles.DescribeField("unlim"), "String for unlimited values.");
    EXPECT_EQ(task.DescribeField("report"), "Main template of this report.");
    EXPECT_EQ(task.DescribeField("veh"), "");
}

std::vector<std::pair<std::string, StorageType>> Chain(const IStorage& s)
{
    std::vector<std::pair<std::string, StorageType>> fields;
    for (Ptr<const StorageData> d = s.GetStorageDataConst(); d; d = d->NextConst()) fields.emplace_back(d->Name(), d->Type());
    return fields;
}

TEST(TaskSections, StoredFieldsInFileOrder)
{
    // The table's own fields come first, the shared show and report last. ReportVehInf has the
    // same list, so it stores nothing beyond ReportTskVeh.
    const std::vector<std::pair<std::string, StorageType>> vehicleFields = {
        {"unlim", stString},          {"header", stString},       {"footer", stString},
        {"kind_freightcar", stString}, {"kind_lorry", stString},  {"kind_container", stString},
        {"quantity_inf", stString},   {"show", stBool},           {"report", stString}};
    EXPECT_EQ(Chain(*Ptr<ReportTskVeh>(new ReportTskVeh)), vehicleFields);
    EXPECT_EQ(Chain(*Ptr<ReportVehInf>(new ReportVehInf)), vehicleFields);
    EXPECT_EQ(Chain(*Ptr<ReportTskItm>(new ReportTskItm)),
              (std::vector<std::pair<std::string, StorageType>>{
                  {"header", stString}, {"footer", stString}, {"show", stBool}, {"report", stString}}));

    const Ptr<ReportTsk> task(new ReportTsk);
    EXPECT_EQ(Chain(*task), (std::vector<std::pair<std::string, StorageType>>{
                                {"veh", stRootRef}, {"itm", stRootRef}, {"show", stBool}, {"report", stString}}));
    // Holding the old handle keeps that object alive, so the address comparison after the refused
    // call cannot match a new object at the same place.
    const Ptr<ReportTskVeh> before = task->veh;
    // The reference checks the type: an item table is refused and leaves the field as it was,
    // while a ReportVehInf is taken because it is a ReportTskVeh.
    EXPECT_FALSE(task->GetField("veh")->SetRootRef(Ptr<Root>(new ReportTskItm)));
    EXPECT_EQ(task->veh.get(), before.get());
    EXPECT_TRUE(task->GetField("veh")->SetRootRef(Ptr<Root>(new ReportVehInf)));
    EXPECT_EQ(task->veh->ClassName(), "ReportVehInf");
}

}  // namespace
