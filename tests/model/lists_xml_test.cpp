/*
 * Saves a list of model objects as XML text in memory, reads the text into a new list and checks
 * that order, null entries and shared objects survive. Written makes the text and ReadInto fills
 * the target from it, so each test is one pass through both.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/creator.h"
#include "io/xml.h"
#include "model/item_type_list.h"
#include "model/veh_catalog.h"
#include "model/vehicle_list.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

std::string Written(const IStorage& object)
{
    std::ostringstream out;
    {
        // The inner scope destroys the document before the stream is read, so anything it writes
        // on closing is part of the returned text.
        XML doc(out, "data", "1.4", "UTF-8");
        doc.Write(&object);
    }
    return out.str();
}

void ReadInto(const std::string& text, IStorage& object)
{
    // Stays in force until the function returns, since the objects listed in the text are made
    // while Read runs.
    const RootFactory::Scoped models(&CreateModelObject);
    std::istringstream in(text);
    XML doc(in, "");
    doc.Read(&object);
}

TEST(ListsXmlTest, VehicleListWithCatalogueRecordsRoundTrips)
{
    Ptr<IVehicle> box(new VehContainer);
    box->SetName("box");
    box->SetSize(0, 12000);
    box->SetQuantity(2);
    Ptr<VehicleCategory> category(new VehicleCategory);
    category->name_value = "vans";
    category->kind_value = 3;
    Ptr<VehicleInfo> record(new VehicleInfo);
    record->SetVehicle(box);
    record->SetCategory(category);
    record->SetInfo("descr");
    record->param_list = {"a", "", "c"};
    Ptr<VehicleList> list(new VehicleList);
    // The record is listed twice and box is both an entry and the record's vehicle, so a reader
    // that copied instead of linking would fail the identity checks.
    list->assign({Ptr<IVehicle>(record.get()), nullptr, box, Ptr<IVehicle>(record.get())});

    Ptr<VehicleList> back(new VehicleList);
    ReadInto(Written(*list), *back);
    ASSERT_EQ(back->size(), 4u);
    auto it = back->begin();
    auto r = DynamicCast<VehicleInfo>(*it++);
    ASSERT_TRUE(r);
    EXPECT_FALSE(*it++);
    const Ptr<IVehicle> v = *it++;
    EXPECT_TRUE(*it == Ptr<IVehicle>(r.get()));
    EXPECT_TRUE(r->GetVehicle() == v);
    // The names of a vehicle with information are not stored fields.
    EXPECT_EQ(r->Size(0), 12000u);
    EXPECT_EQ(r->GetInfo(), "descr");
    EXPECT_EQ(r->param_list, (std::list<std::string>{"a", "", "c"}));
    ASSERT_TRUE(r->GetCategory());
    EXPECT_EQ(r->GetCategory()->name_value, "vans");
    EXPECT_EQ(r->GetCategory()->kind_value, 3u);
    // Quantity is counted per entry: both record entries forward to box for 2 each, box adds its
    // own 2 and the null adds nothing, giving 6.
    EXPECT_EQ(back->GetTotalQuantity(), 6u);
}

TEST(ListsXmlTest, ItemTypeListRoundTripsSharedTypes)
{
    Ptr<ItemType> t(new ItemType("crate", 100, 200, 300, 4.5));
    Ptr<ItemTypeList> list(new ItemTypeList);
    list->assign({t, nullptr, t});
    Ptr<ItemTypeList> back(new ItemTypeList);
    ReadInto(Written(*list), *back);
    ASSERT_EQ(back->size(), 3u);
    ASSERT_TRUE(back->front());
    EXPECT_TRUE(back->front() == back->back());
    EXPECT_FALSE(*std::next(back->begin()));
    EXPECT_EQ(back->front()->GetName(), "crate");
    EXPECT_EQ(back->front()->GetSize(2), 300u);
    EXPECT_EQ(back->front()->GetMass(), 4.5);
}

}  // namespace
