#include <gtest/gtest.h>

#include <vector>

#include "model/item_impl.h"
#include "model/veh_info.h"
#include "support/vehicle_doubles.h"

namespace {

using namespace vehtest;

Ptr<IItem> Item(ULong l, ULong w, ULong h) { return Ptr<IItem>(new Item3dImpl("i", l, w, h, 1, kWhite, 1.0)); }

// A flat item: only its two sizes count as a box.
struct FlatItem : public Item3dImpl {
    // The item type is a virtual base: this class sets its sizes itself.
    FlatItem(ULong l, ULong w) : ItemType("f", l, w, 9000, 1.0) {}
    UShort GetDims() const override { return 2; }
};

TEST(DoorPassage, EndDoorOfPlainVehicle)
{
    // Door 2400 x 2600: the longest item side goes through lengthwise.
    Ptr<IVehicle> v(new Vehicle("v", 12000, 2400, 2600, 1, -1.0));
    struct Case {
        ULong l, w, h;
        bool passes;
    };
    const std::vector<Case> cases = {
        {3000, 2500, 2400, true},   // middle 2500 <= 2600, smallest 2400 <= 2400
        {3000, 2700, 2700, false},  // middle 2700 > 2600
        {2400, 3000, 2500, true},   // any axis order
        {2600, 2400, 9000, true},   // sizes equal to the door pass
        {3000, 2500, 2500, false},  // smallest 2500 > 2400
        {2601, 2601, 100, false},   // middle 2601 > 2600
        {2500, 2500, 2500, false},  // a cube: smallest 2500 > 2400
        {100, 100, 100000, true},
    };
    for (const Case& c : cases) EXPECT_EQ(v->CanPassDoor(Item(c.l, c.w, c.h)), c.passes) << c.l << "x" << c.w << "x" << c.h;
    EXPECT_TRUE(v->CanPassDoor(Ptr<IItem>()));
    EXPECT_TRUE(v->CanPassDoor(Ptr<IItem>(new FlatItem(9000, 9000))));
}

TEST(DoorPassage, SideDoorAndMissingDoor)
{
    Ptr<VehFreightCar> car(new VehFreightCar);
    car->SetSize(0, 13800);
    car->SetSize(1, 2760);
    car->SetSize(2, 2800);
    car->SetDoorWidth(2000);
    car->SetDoorHeight(1800);
    EXPECT_TRUE(car->CanPassDoor(Item(5000, 1900, 1800)));
    EXPECT_FALSE(car->CanPassDoor(Item(5000, 2100, 1700)));  // middle 2100 > 2000
    EXPECT_FALSE(car->CanPassDoor(Item(5000, 1900, 1900)));  // smallest 1900 > 1800

    // A vehicle without a door size lets every item pass.
    Ptr<IVehicle> empty(new Vehicle);
    EXPECT_TRUE(empty->CanPassDoor(Item(3000, 3000, 3000)));
    Ptr<IVehicle> flat(new Vehicle("v", 100, 2400, 0, 1, -1.0));
    EXPECT_TRUE(flat->CanPassDoor(Item(3000, 3000, 3000)));
}

TEST(DoorPassage, MiddleSize)
{
    struct Case {
        ULong l, w, h, middle;
    };
    const std::vector<Case> cases = {{1, 2, 3, 2}, {3, 2, 1, 2}, {2, 3, 1, 2}, {5, 5, 1, 5},
                                     {1, 5, 5, 5}, {5, 1, 5, 5}, {4, 4, 4, 4}, {0, 4294967295u, 7, 7}};
    for (const Case& c : cases) EXPECT_EQ(MiddleSize(*Item(c.l, c.w, c.h)), c.middle) << c.l << "," << c.w << "," << c.h;
    // Fewer axes: the largest size.
    Ptr<IItem> flat(new FlatItem(300, 700));
    EXPECT_EQ(MiddleSize(*flat), 700u);
}

}  // namespace
