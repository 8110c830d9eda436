/*
 * Exercises VehicleInfo, a record that is itself a vehicle and passes vehicle calls on to the one
 * it holds, while description, brand, pictures, category and param_list are its own. The tests
 * follow that split through direct calls, a record holding nothing, cloning and writes to the
 * stored reference fields. A record can hold another record, so the chain of holders must end:
 * SetVehicle and the vehicle_value field refuse a link that leads back, and cloning must not
 * create one.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/veh_catalog.h"
#include "model/vehicle_kind.h"
#include "support/vehicle_doubles.h"

namespace {

using namespace vehtest;

// The three sizes differ, so reading the wrong axis shows: door width answers 2400 from axis 1 and
// load height 2600 from axis 2.
Ptr<IVehicle> Container(const std::string& name)
{
    Ptr<IVehicle> v(new VehContainer);
    v->SetName(name);
    v->SetSize(0, 12000);
    v->SetSize(1, 2400);
    v->SetSize(2, 2600);
    v->SetQuantity(3);
    v->SetTonnage(20000.0);
    v->SetDbId(41);
    return v;
}

// The record shares the given vehicle rather than copying it, so a change made through either is
// seen by both. A refused vehicle is reported as a failure, but the helper goes on.
Ptr<VehicleInfo> Record(const Ptr<IVehicle>& vehicle)
{
    Ptr<VehicleInfo> r(new VehicleInfo);
    EXPECT_TRUE(r->SetVehicle(vehicle));
    r->SetInfo("description");
    r->SetBrand("brand");
    r->SetPict("small.png");
    r->SetImage("big.png");
    r->param_list = {"p1", "p2"};
    return r;
}

Ptr<StorageData> Field(IStorage& object, const std::string& name)
{
    Ptr<StorageData> f = object.GetField(name);
    EXPECT_TRUE(f) << name;
    return f;
}

TEST(VehicleInfoTest, ForwardsToItsVehicle)
{
    Ptr<IVehicle> vehicle = Container("box");
    Ptr<VehicleInfo> record = Record(vehicle);
    EXPECT_EQ(record->GetTarget(), vehicle.get());
    EXPECT_TRUE(record->GetVehicle() == vehicle);
    EXPECT_EQ(record->GetName(), "box");
    EXPECT_EQ(record->Size(0), 12000u);
    EXPECT_EQ(record->GetQuantity(), 3u);
    EXPECT_EQ(record->GetTonnage(), 20000.0);
    EXPECT_EQ(record->GetDbId(), 41u);
    EXPECT_EQ(record->GetKind(), kKindContainer);
    EXPECT_EQ(record->Volume(), vehicle->Volume());
    EXPECT_EQ(record->GetLoadHeight(), 2600u);
    EXPECT_EQ(record->GetDoorWidth(), 2400u);
    EXPECT_EQ(record->GetCapacityVolume(), vehicle->GetCapacityVolume());

    record->SetName("renamed");
    record->DecQuantity(1);
    EXPECT_EQ(vehicle->GetName(), "renamed");
    EXPECT_EQ(vehicle->GetQuantity(), 2u);
    // A vehicle with information answers in its current language.
    DynamicCast<IVehInfo>(vehicle)->SetLang("de");
    vehicle->SetName("Kasten");
    EXPECT_EQ(record->GetName(), "Kasten");

    // The record's own answers, whatever its vehicle.
    Ptr<VehFreightCar> car(new VehFreightCar);
    car->SetSize(0, 14000);
    car->SetDoorWidth(1500);
    Ptr<VehicleInfo> carRecord = Record(Ptr<IVehicle>(car.get()));
    EXPECT_FALSE(carRecord->IsOpen());
    EXPECT_EQ(carRecord->GetOwnMass(), 0.0);
    EXPECT_EQ(carRecord->GetDoorType(), kSideDoor);
    EXPECT_TRUE(carRecord->SetDoorPos(300));
    EXPECT_EQ(car->GetDoorPos(), 300u);
    EXPECT_EQ(carRecord->GetKind(), kKindFreightCar);

    Ptr<FakeCombiner> combiner(new FakeCombiner);
    record->Constrain(Ptr<IBlockCombiner>(combiner.get()));
    // The limits come from the held vehicle: 12000 is the largest of its three sizes and 20000 its
    // tonnage.
    EXPECT_EQ(combiner->max_size, 12000u);
    EXPECT_EQ(combiner->max_mass, 20000.0);
}

TEST(VehicleInfoTest, InformationOfTheRecord)
{
    Ptr<VehicleInfo> record = Record(Container("box"));
    EXPECT_EQ(record->GetPict(), "small.png");
    EXPECT_EQ(record->GetImage(), "big.png");
    // A record has one text of each kind, so choosing a language has no effect and the maps hold a
    // single entry under the empty key.
    record->SetLang("fr");
    EXPECT_EQ(record->GetLang(), "");
    EXPECT_EQ(record->GetNameMap(), (LangTextMap{{"", "box"}}));
    EXPECT_EQ(record->GetInfoMap(), (LangTextMap{{"", "description"}}));
    EXPECT_EQ(record->GetBrandMap(), (LangTextMap{{"", "brand"}}));

    // A freight car made from the record takes its data and its texts.
    Ptr<IVehicle> car = MakeVehicle(kKindFreightCar, Ptr<IVehicle>(record.get()));
    ASSERT_TRUE(car);
    EXPECT_EQ(car->ClassName(), "FreightCarWithInfo");
    EXPECT_EQ(car->Size(0), 12000u);
    EXPECT_EQ(car->GetQuantity(), 3u);
    auto info = DynamicCast<IVehInfo>(car);
    EXPECT_EQ(info->GetLang(), "");
    EXPECT_EQ(info->GetNameMap(), (LangTextMap{{"", "box"}}));
    EXPECT_EQ(info->GetInfoMap(), (LangTextMap{{"", "description"}}));
    EXPECT_EQ(info->GetBrandMap(), (LangTextMap{{"", "brand"}}));
    EXPECT_EQ(info->GetPict(), "small.png");
    EXPECT_EQ(info->GetImage(), "big.png");
}

// Holding no vehicle is a valid state. Getters then give fixed values, such as -1.0 for tonnage
// and 0 for quantity, and SetDoorWidth answers false because there is nothing to pass the call to.
TEST(VehicleInfoTest, WithoutVehicleAnswersNeutrally)
{
    Ptr<VehicleInfo> record(new VehicleInfo);
    EXPECT_FALSE(record->GetTarget());
    EXPECT_FALSE(record->GetVehicle());
    EXPECT_FALSE(record->GetCategory());
    EXPECT_TRUE(record->param_list.empty());
    EXPECT_EQ(record->Dim(), 3u);
    EXPECT_EQ(record->Size(0), 0u);
    EXPECT_EQ(record->Volume(), 0.0);
    EXPECT_EQ(record->GetName(), "");
    EXPECT_EQ(record->GetQuantity(), 0u);
    EXPECT_EQ(record->GetTonnage(), -1.0);
    EXPECT_EQ(record->GetKind(), kKindUnknown);
    EXPECT_EQ(record->GetDoorType(), kEndDoor);
    EXPECT_FALSE(record->SetDoorWidth(10));
    EXPECT_TRUE(record->GetNameMap().empty());
    // These calls have no vehicle to reach. The quantity is still 0 after being set to 5, so the
    // record does not keep the value for itself.
    record->SetName("x");
    record->SetQuantity(5);
    record->DecQuantity(1);
    record->SetSize(0, 7);
    EXPECT_EQ(record->GetQuantity(), 0u);
    EXPECT_FALSE(record->LoadsBefore(Box(0, 0, 0), Box(500, 0, 0), 0));
    Ptr<FakeCombiner> combiner(new FakeCombiner);
    record->Constrain(Ptr<IBlockCombiner>(combiner.get()));
    EXPECT_EQ(combiner->max_size, 0u);

    // Its clone has no vehicle either.
    Ptr<Root> copy(record->Clone());
    auto* cloned = dynamic_cast<VehicleInfo*>(copy.get());
    ASSERT_TRUE(cloned);
    EXPECT_FALSE(cloned->GetVehicle());
}

// Setters on a record change the vehicle it holds, so a clone sharing that vehicle would alter the
// original. The category is shared by pointer, and later changes to it show in both records.
TEST(VehicleInfoTest, CloneOwnsANewVehicleAndSharesTheCategory)
{
    Ptr<IVehicle> vehicle = Container("box");
    Ptr<VehicleCategory> category(new VehicleCategory);
    category->name_value = "vans";
    Ptr<VehicleInfo> record = Record(vehicle);
    record->SetCategory(category);

    CopyMap map;
    Ptr<Root> copy(record->Clone(&map));
    auto* cloned = dynamic_cast<VehicleInfo*>(copy.get());
    ASSERT_TRUE(cloned);
    EXPECT_EQ(map[record.get()], copy.get());
    ASSERT_TRUE(cloned->GetVehicle());
    EXPECT_FALSE(cloned->GetVehicle() == vehicle);
    EXPECT_EQ(cloned->GetVehicle()->ClassName(), "VehicleWithInfo");
    EXPECT_EQ(cloned->GetName(), "box");
    EXPECT_EQ(cloned->Size(2), 2600u);
    EXPECT_TRUE(cloned->GetCategory() == category);
    EXPECT_EQ(cloned->GetInfo(), "description");
    EXPECT_EQ(cloned->GetImage(), "big.png");
    EXPECT_EQ(cloned->param_list, (std::list<std::string>{"p1", "p2"}));

    // Two records of one vehicle, one map: two vehicles of their own.
    Ptr<VehicleInfo> twin = Record(vehicle);
    // The map from the first clone is passed again, and must not lead the second clone to the
    // first one's vehicle.
    Ptr<Root> twinCopy(twin->Clone(&map));
    EXPECT_FALSE(dynamic_cast<VehicleInfo*>(twinCopy.get())->GetVehicle() == cloned->GetVehicle());

    // A record target is overwritten in place.
    Ptr<VehicleInfo> target(new VehicleInfo);
    target->SetInfo("old");
    // The given target is returned without an added reference, as its count of 1 below shows.
    EXPECT_EQ(record->Clone(nullptr, target.get()), static_cast<Root*>(target.get()));
    EXPECT_EQ(target->GetInfo(), "description");
    EXPECT_EQ(target->GetName(), "box");
    EXPECT_FALSE(target->GetVehicle() == vehicle);
    EXPECT_EQ(target->RefCount(), 1);

    // A category clone: a new category of the same fields.
    category->kind_value = 7;
    Ptr<Root> catCopy(category->Clone());
    auto* c = dynamic_cast<VehicleCategory*>(catCopy.get());
    ASSERT_TRUE(c);
    EXPECT_NE(c, category.get());
    EXPECT_EQ(c->name_value, "vans");
    EXPECT_EQ(c->kind_value, 7u);
}

// Both cases write into a record that belongs to the same chain as the source, so the data being
// copied can change or vanish during the copy.
TEST(VehicleInfoTest, CloneIntoTheRecordItHolds)
{
    // outer -> inner -> box; outer cloned into inner must not make inner hold
    // itself, nor recurse.
    Ptr<VehicleInfo> inner = Record(Container("box"));
    Ptr<VehicleInfo> outer = Record(Ptr<IVehicle>(inner.get()));
    // Inner is to receive a copy of outer's vehicle, which is inner itself. Linking it directly
    // would close a loop; the name still reads box because the copied chain ends at a box.
    outer->Clone(nullptr, inner.get());
    ASSERT_TRUE(inner->GetVehicle());
    EXPECT_NE(inner->GetTarget(), static_cast<IVehicle*>(inner.get()));
    EXPECT_EQ(inner->GetName(), "box");

    // The only holder of a record is overwritten by the record's clone.
    Ptr<VehicleInfo> holder = Record(Ptr<IVehicle>(new VehicleInfo));
    auto* held = dynamic_cast<VehicleInfo*>(holder->GetTarget());
    ASSERT_TRUE(held);
    held->SetInfo("held");
    // Replacing holder's vehicle drops the last reference to held during held's own Clone, so
    // whatever the copy needs must be taken from it first. The raw pointer must not be used after
    // this line.
    held->Clone(nullptr, holder.get());
    EXPECT_EQ(holder->GetInfo(), "held");
    EXPECT_FALSE(holder->GetVehicle());
}

// Forwarded calls follow the chain until a vehicle answers, so a loop would recurse without end. A
// refused link leaves the old one in place, which is why the names still read box.
TEST(VehicleInfoTest, ChainsLeadingBackAreRefused)
{
    Ptr<VehicleInfo> a = Record(Container("box"));
    EXPECT_FALSE(a->SetVehicle(Ptr<IVehicle>(a.get())));
    Ptr<VehicleInfo> b = Record(Ptr<IVehicle>(a.get()));
    Ptr<VehicleInfo> c = Record(Ptr<IVehicle>(b.get()));
    // c holds b and b holds a, so this would close the ring a, c, b, a. The check has to look
    // further than the vehicle c holds directly.
    EXPECT_FALSE(a->SetVehicle(Ptr<IVehicle>(c.get())));
    EXPECT_EQ(a->GetName(), "box");
    EXPECT_EQ(c->GetName(), "box");

    // Through the stored field, as a document would set it.
    Ptr<StorageData> field = Field(*a, "vehicle_value");
    EXPECT_FALSE(field->SetRootRef(Ptr<Root>(c.get())));
    EXPECT_FALSE(field->SetRootRef(Ptr<Root>(new VehicleCategory)));
    EXPECT_EQ(a->GetName(), "box");
    // Null is accepted and empties the record. The same descriptor then takes a lorry, since it
    // acts on the live record and not on the value it had when fetched.
    EXPECT_TRUE(field->SetRootRef(Ptr<Root>()));
    EXPECT_FALSE(a->GetVehicle());
    EXPECT_TRUE(field->SetRootRef(Ptr<Root>(static_cast<Root*>(new VehLorry))));
    EXPECT_EQ(a->GetKind(), kKindLorry);

    Ptr<StorageData> category = Field(*a, "category_value");
    EXPECT_FALSE(category->SetRootRef(Ptr<Root>(static_cast<Root*>(new VehContainer))));
    EXPECT_FALSE(a->GetCategory());
    Ptr<VehicleCategory> kind(new VehicleCategory);
    EXPECT_TRUE(category->SetRootRef(Ptr<Root>(kind.get())));
    EXPECT_TRUE(a->GetCategory() == kind);
}

}  // namespace
