/*
 * Checks the door of a freight car and the loading order that follows from it. Sizes and door
 * values are stored as given, and the getters work out the door that fits; StoredULong shows the
 * raw value beside the reported one. The door's span divides the car's length into three zones,
 * which DoorSide tells apart and LoadsBefore turns into an order. The last tests cover assigning,
 * cloning and the stored field chain, where reported values become stored ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/freight_car.h"
#include "support/vehicle_doubles.h"

namespace {

using namespace vehtest;

// The arguments are length, width and height for axes 0, 1 and 2. The default length of 13800 puts
// the middle of the car at 6900, from which the door positions are counted.
Ptr<FreightCar> Car(ULong l = 13800, ULong w = 2760, ULong h = 2800)
{
    Ptr<FreightCar> car(new FreightCar);
    car->SetSize(0, l);
    car->SetSize(1, w);
    car->SetSize(2, h);
    return car;
}

// Bypasses the limits in the getters: after SetDoorWidth(20000) this still gives 20000, while
// GetDoorWidth gives 13800. A missing field fails the test and yields 0.
ULong StoredULong(const Ptr<FreightCar>& car, const char* field)
{
    ULong v = 0;
    Ptr<StorageData> f = car->GetField(field);
    EXPECT_TRUE(f && f->GetULong(v)) << field;
    return v;
}

// Without a door of its own the car reports its width and height as door sizes. A door width is
// limited by the length, because the door is in the side wall.
TEST(FreightCar, DoorDefaultsAndCaps)
{
    Ptr<FreightCar> car = Car();
    EXPECT_EQ(car->ClassName(), "FreightCar");
    EXPECT_EQ(static_cast<int>(car->GetKind()), 2);
    EXPECT_EQ(car->GetDoorType(), kSideDoor);
    EXPECT_EQ(car->GetDoorWidth(), 2760u);  // the width, not the length
    EXPECT_EQ(car->GetDoorHeight(), 2800u);
    EXPECT_EQ(car->GetDoorPos(), 0u);

    // Stored as given, cut only when read.
    EXPECT_TRUE(car->SetDoorWidth(20000));
    EXPECT_TRUE(car->SetDoorHeight(3000));
    EXPECT_EQ(car->GetDoorWidth(), 13800u);
    EXPECT_EQ(car->GetDoorHeight(), 2800u);
    EXPECT_EQ(StoredULong(car, "door_w"), 20000u);
    EXPECT_EQ(StoredULong(car, "door_h"), 3000u);

    EXPECT_TRUE(car->SetDoorWidth(2000));
    EXPECT_TRUE(car->SetDoorHeight(2500));
    EXPECT_EQ(car->GetDoorWidth(), 2000u);
    EXPECT_EQ(car->GetDoorHeight(), 2500u);

    // Sizes changed later change the effective door.
    car->SetSize(0, 1500);
    car->SetSize(2, 2000);
    EXPECT_EQ(car->GetDoorWidth(), 1500u);
    EXPECT_EQ(car->GetDoorHeight(), 2000u);
}

TEST(FreightCar, DoorPositionKeepsTheDoorInsideTheCar)
{
    struct Case {
        ULong width, pos, expected;
    };
    // Half of 13800 is 6900: 6000 + 1500 passes it, 1000 + 1500 does not.
    const std::vector<Case> cases = {{3000, 6000, 5400}, {3000, 1000, 1000}, {3000, 5400, 5400},
                                     {3000, 5401, 5400}, {0, 4294967295u, 5520}, {20000, 1, 0}};
    for (const Case& c : cases) {
        Ptr<FreightCar> car = Car();
        car->SetDoorWidth(c.width);
        car->SetDoorPos(c.pos);
        EXPECT_EQ(car->GetDoorPos(), c.expected) << c.width << " at " << c.pos;
        EXPECT_EQ(StoredULong(car, "door_p"), c.pos);
    }
}

TEST(FreightCar, WiderThanLongCarDoesNotWrap)
{
    // No door width set: the width 3000 exceeds the length 2000.
    Ptr<FreightCar> car = Car(2000, 3000, 2500);
    // The width is cut to the length before the free space is worked out. Otherwise 2000 - 3000 in
    // unsigned numbers would give a huge value, and position 700 would be accepted.
    EXPECT_EQ(car->GetDoorWidth(), 2000u);
    EXPECT_EQ(car->GetDoorPos(), 0u);
    car->SetDoorPos(700);
    EXPECT_EQ(car->GetDoorPos(), 0u);
    // The span is the whole car.
    EXPECT_EQ(car->DoorSide(SpanX(0, 100)), 0);
    EXPECT_EQ(car->DoorSide(SpanX(1900, 2000)), 0);
}

TEST(FreightCar, DoorSide)
{
    Ptr<FreightCar> car = Car();
    car->SetDoorWidth(3000);
    car->SetDoorPos(0);  // span 5400 .. 8400
    struct Case {
        Long x0, x1;
        int side;
    };
    // Touching the span from outside is not inside: a box ending at 5400 gives -1 and one starting
    // at 8400 gives 1. An overlap of one unit, as with 8399, already gives 0, and so does a box
    // that covers the whole span.
    const std::vector<Case> cases = {{0, 1200, -1},    {8400, 9600, 1},  {5000, 6200, 0}, {4200, 5400, -1},
                                     {5400, 6600, 0},  {7200, 8400, 0},  {8399, 9000, 0}, {4000, 9000, 0},
                                     {5401, 5401, 0},  {12600, 13800, 1}};
    for (const Case& c : cases) EXPECT_EQ(car->DoorSide(SpanX(c.x0, c.x1)), c.side) << c.x0 << ".." << c.x1;

    // The span follows the door position.
    car->SetDoorPos(1000);  // 6400 .. 9400
    EXPECT_EQ(car->DoorSide(SpanX(5200, 6400)), -1);
    EXPECT_EQ(car->DoorSide(SpanX(9000, 9400)), 0);
    EXPECT_EQ(car->DoorSide(SpanX(9400, 9500)), 1);
}

TEST(FreightCar, LoadOrderFillsBothEndsThenTheDoor)
{
    Ptr<FreightCar> car = Car();
    car->SetDoorWidth(3000);
    const Ptr<IBoxPos3d> a = SpanX(0, 1200);       // before the door
    const Ptr<IBoxPos3d> b = SpanX(12600, 13800);  // after it
    const Ptr<IBoxPos3d> c = SpanX(6000, 7200);    // in the span
    struct Case {
        Ptr<IBoxPos3d> first, second;
        UShort dir;
        bool expected;
        const char* what;
    };
    // The door is at position 0 with width 3000, so the span is 5400 to 8400. The zone decides
    // first: before the door, after it, then the span. The place within the zone counts when both
    // boxes share one. The first five pairs are given both ways round, so an answer of true for
    // either order would be noticed.
    const std::vector<Case> cases = {
        {a, b, 0, true, "before the door, then after it"},
        {b, a, 0, false, "after the door is not before"},
        {a, c, 0, true, "the span comes last"},
        {c, a, 0, false, "the span comes last (reverse)"},
        {b, c, 0, true, "after the door, then the span"},
        {c, b, 0, false, "after the door, then the span (reverse)"},
        // After the door and dir 0: from the far end back.
        {SpanX(12600, 13800), SpanX(8800, 10000), 0, true, "reaching 13800 before 10000"},
        {SpanX(8800, 10000), SpanX(12600, 13800), 0, false, "reaching 10000 after 13800"},
        // Before the door: from the low end.
        {SpanX(0, 1200), SpanX(1200, 2400), 0, true, "starting at 0 before 1200"},
        {SpanX(1200, 2400), SpanX(0, 1200), 0, false, "starting at 1200 after 0"},
        // After the door with another direction: that direction as given.
        {SpanX(8800, 10000), SpanX(12600, 13800), 2, true, "dir 2 kept: z tie, lower x"},
        // In the span: by far y, from the largest y down, whatever dir.
        {Box(6000, 1500, 0, 500, 1000), Box(6000, 0, 0, 500, 1000), 0, true, "span: far y 2500 before 1000"},
        {Box(6000, 0, 0, 500, 1000), Box(6000, 1500, 0, 500, 1000), 2, false, "span: far y 1000 after 2500"},
    };
    for (const Case& k : cases) EXPECT_EQ(car->LoadsBefore(k.first, k.second, k.dir), k.expected) << k.what;
}

TEST(FreightCar, AssignTakesTheDoorTheSourceReports)
{
    Ptr<FreightCar> wide = Car();
    // Both values are out of range on purpose. The width is reported as 13800, which leaves
    // position 0, and the copy stores these numbers instead of 20000 and 9000.
    wide->SetDoorWidth(20000);
    wide->SetDoorPos(9000);
    Ptr<FreightCar> copy(new FreightCar);
    copy->Assign(Ptr<IVehicle>(wide));
    EXPECT_EQ(StoredULong(copy, "door_w"), 13800u);
    EXPECT_EQ(StoredULong(copy, "door_h"), 2800u);
    EXPECT_EQ(StoredULong(copy, "door_p"), 0u);
    EXPECT_EQ(copy->Size(0), 13800u);

    Ptr<IVehicle> plain(new Vehicle("plain", 12000, 2400, 2600, 1, -1.0));
    Ptr<FreightCar> fromPlain(new FreightCar);
    // Position 300 would fit the new car, so it has to be reset by Assign itself; the limit in the
    // getter would not hide a leftover.
    fromPlain->SetDoorPos(300);
    fromPlain->Assign(plain);
    EXPECT_EQ(fromPlain->GetDoorWidth(), 2400u);
    EXPECT_EQ(fromPlain->GetDoorHeight(), 2600u);
    EXPECT_EQ(fromPlain->GetDoorPos(), 0u);
    EXPECT_EQ(fromPlain->GetName(), "plain");
}

TEST(FreightCar, CloneAndStoredChain)
{
    // The door width is left unset here. The clone stores the reported 2760, so later changes to
    // its car width no longer move the door width.
    Ptr<FreightCar> car = Car();
    car->SetName("car");
    car->SetDoorHeight(2100);
    CopyMap map;
    Ptr<Root> copy(car->Clone(&map));
    auto* cc = dynamic_cast<FreightCar*>(copy.get());
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->GetName(), "car");
    EXPECT_EQ(cc->GetDoorHeight(), 2100u);
    // The effective width became explicit.
    EXPECT_EQ(cc->GetField("door_w")->ULongValue(), 2760u);
    EXPECT_EQ(map.at(car.get()), copy.get());

    // A plain vehicle as target is not a freight car: a new car is made.
    Ptr<Vehicle> plain(new Vehicle);
    Ptr<Root> other(car->Clone(nullptr, plain.get()));
    EXPECT_NE(other.get(), static_cast<Root*>(plain.get()));
    EXPECT_NE(dynamic_cast<FreightCar*>(other.get()), nullptr);

    // The door fields come before the basic vehicle fields. Stored data depends on these names and
    // their order.
    std::vector<std::string> names;
    for (Ptr<StorageData> f = car->GetStorageData(); f; f = f->Next()) names.push_back(f->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"door_w", "door_h", "door_p", "db_id", "name_value", "tonnage_value",
                                               "quantity_value", "size_value"}));
}

}  // namespace
