/*
 * Exercises the base Vehicle: its default values, the end door derived from its sizes, quantity
 * arithmetic, loading order, the limits it passes to a combiner, copying and its stored fields.
 * Most tests start from MakeLorrySized and compare getters with literal numbers. Size axes are 0
 * for length, 1 for width and 2 for height. A tonnage of -1.0 means no mass limit, and the largest
 * 32-bit quantity means unlimited.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/vehicle.h"
#include "support/vehicle_doubles.h"

namespace {

using namespace vehtest;

// The quantity is fixed at 3; tests that count on it read it back through GetQuantity.
Ptr<Vehicle> MakeLorrySized(ULong l = 12000, ULong w = 2400, ULong h = 2600, double ton = 20000.0)
{
    return Ptr<Vehicle>(new Vehicle("truck", l, w, h, 3, ton));
}

TEST(Vehicle, DefaultState)
{
    Ptr<Vehicle> v(new Vehicle);
    EXPECT_EQ(v->Size(0), 0u);
    EXPECT_EQ(v->Size(1), 0u);
    EXPECT_EQ(v->Size(2), 0u);
    // Without a tonnage the vehicle is unlimited in mass, while its quantity and volume start at
    // zero.
    EXPECT_EQ(v->GetTonnage(), -1.0);
    EXPECT_EQ(v->GetCapacityMass(), -1.0);
    EXPECT_EQ(v->GetQuantity(), 0u);
    EXPECT_EQ(v->GetName(), "");
    EXPECT_EQ(v->GetDbId(), 0u);
    EXPECT_EQ(v->GetCapacityVolume(), 0.0L);
    EXPECT_EQ(v->Volume(), 0.0);
    EXPECT_EQ(v->Dim(), 3);
    EXPECT_EQ(v->ClassName(), "Vehicle");
    EXPECT_EQ(static_cast<int>(v->GetKind()), 0);
}

TEST(Vehicle, ValuesEndDoorAndCentres)
{
    Ptr<Vehicle> v = MakeLorrySized();
    EXPECT_EQ(v->GetName(), "truck");
    EXPECT_EQ(v->GetQuantity(), 3u);
    EXPECT_EQ(v->GetAmount(), 3u);
    // The end door is not stored but follows the sizes: width 2400 from axis 1, height 2600 from
    // axis 2, position 0. The setters below therefore return false and change nothing.
    EXPECT_EQ(v->GetDoorType(), kEndDoor);
    EXPECT_EQ(v->GetDoorWidth(), 2400u);
    EXPECT_EQ(v->GetDoorHeight(), 2600u);
    EXPECT_EQ(v->GetDoorPos(), 0u);
    EXPECT_FALSE(v->SetDoorWidth(1000));
    EXPECT_FALSE(v->SetDoorHeight(1000));
    EXPECT_FALSE(v->SetDoorPos(10));
    EXPECT_EQ(v->GetDoorWidth(), 2400u);
    EXPECT_EQ(v->GetDoorPos(), 0u);

    // Half the length and half the width at floor level: 12000 / 2 = 6000, 2400 / 2 = 1200, height
    // 0.
    const tPointNd<double, 3> floor(6000.0, 1200.0, 0.0);
    EXPECT_TRUE(v->GetMassCenter() == floor);
    EXPECT_TRUE(v->GetFloorCenter() == floor);
    EXPECT_EQ(v->GetOwnMass(), 0.0);
    EXPECT_EQ(v->GetLoadHeight(), 2600u);
    EXPECT_FALSE(v->IsOpen());
    // Capacity is that of a single vehicle; the quantity of 3 does not multiply it.
    EXPECT_EQ(v->GetCapacityVolume(), 12000.0L * 2400.0L * 2600.0L);
    EXPECT_EQ(v->GetCapacityMass(), 20000.0);

    // Amount and quantity are the same value under two names.
    v->SetAmount(8);
    EXPECT_EQ(v->GetQuantity(), 8u);
    Ptr<IVehicle> self = v->GetVehicle();
    EXPECT_TRUE(self == v);
}

TEST(Vehicle, DecQuantityNeverWrapsAndKeepsUnlimited)
{
    struct Case {
        ULong start, n, left;
    };
    // 1 - 2 must stop at 0: a wrap would give 4294967295, the mark for unlimited. That mark in
    // turn stays as it is whatever is taken away, even when the amount is the mark itself.
    const std::vector<Case> cases = {{5, 2, 3}, {1, 2, 0}, {2, 2, 0}, {0, 1, 0}, {kULongMax, 2, 4294967295u},
                                     {kULongMax, kULongMax, 4294967295u}};
    for (const Case& c : cases) {
        Ptr<Vehicle> v(new Vehicle);
        v->SetQuantity(c.start);
        v->DecQuantity(c.n);
        EXPECT_EQ(v->GetQuantity(), c.left) << c.start << " - " << c.n;
    }
}

TEST(Vehicle, LoadsBeforeAlongAxisThenTies)
{
    Ptr<Vehicle> v = MakeLorrySized();
    struct Case {
        Ptr<IBoxPos3d> a, b;
        // The axis number 0 to 2, optionally combined with kLoadReverse by a bitwise or.
        UShort dir;
        bool expected;
        const char* what;
    };
    // Box takes the position first and then the sizes. Ties along x fall to z and then y, along y
    // to z and then x, along z to x and then y. Equal points answer true in both directions, so
    // LoadsBefore is not the strict order that std::sort asks of a comparison.
    const std::vector<Case> cases = {
        {Box(0, 0, 0), Box(1200, 0, 0), 0, true, "lower x first"},
        {Box(1200, 0, 0), Box(0, 0, 0), 0, false, "higher x later"},
        {Box(0, 900, 500), Box(0, 0, 600), 0, true, "x tie: lower z first, before y"},
        {Box(0, 900, 600), Box(0, 0, 500), 0, false, "x tie: higher z later"},
        {Box(0, 100, 500), Box(0, 900, 500), 0, true, "x, z tie: lower y"},
        {Box(0, 900, 500), Box(0, 100, 500), 0, false, "x, z tie: higher y"},
        {Box(300, 300, 300), Box(300, 300, 300), 0, true, "equal points"},
        // Reversed: far corners, from the far end back.
        {Box(10800, 0, 0, 1200), Box(4800, 0, 0, 1200), kLoadReverse, true, "reaching 12000 before 6000"},
        {Box(4800, 0, 0, 1200), Box(10800, 0, 0, 1200), kLoadReverse, false, "reaching 6000 after 12000"},
        // Same far x but different near x: the far corner decides, and then z.
        {Box(0, 0, 0, 6000, 100, 100), Box(5000, 0, 50, 1000, 100, 100), kLoadReverse, true, "far x tie, lower far z"},
        // Along z, ties go to x then y.
        {Box(500, 0, 0), Box(0, 0, 100), 2, true, "lower z first whatever x"},
        {Box(0, 900, 100), Box(500, 0, 100), 2, true, "z tie: lower x"},
        {Box(0, 100, 100), Box(0, 900, 100), 2, true, "z, x tie: lower y"},
        {Box(0, 900, 100), Box(0, 100, 100), 2, false, "z, x tie: higher y"},
        // Along y, ties go to z then x.
        {Box(900, 0, 0), Box(0, 0, 100), 1, true, "y tie: lower z"},
        {Box(0, 0, 100), Box(900, 0, 0), 1, false, "y tie: higher z"},
        {Box(0, 500, 0, 100, 800), Box(0, 900, 0, 100, 200), kLoadReverse | 1, true, "reversed y: far y 1300 before 1100"},
    };
    for (const Case& c : cases) EXPECT_EQ(v->LoadsBefore(c.a, c.b, c.dir), c.expected) << c.what;
}

TEST(Vehicle, ConstrainWidensToTheFleet)
{
    Ptr<FakeCombiner> combiner(new FakeCombiner);
    // Both vehicles below write to this same combiner, so its limits build up from call to call.
    Ptr<IBlockCombiner> asCombiner(combiner);
    MakeLorrySized(12000, 2400, 2600, 20000.0)->Constrain(asCombiner);
    MakeLorrySized(6000, 2500, 2500, -1.0)->Constrain(asCombiner);
    EXPECT_EQ(combiner->max_size, 12000u);
    // The first vehicle, 12000 x 2400 x 2600, has 2600 as its middle size; the second has 2500,
    // which does not lower it.
    EXPECT_EQ(combiner->max_middle, 2600u);
    EXPECT_EQ(combiner->max_mass, 20000.0);

    // A larger limit stays; a vehicle without a mass limit leaves the mass.
    MakeLorrySized(3000, 2000, 2000, -1.0)->Constrain(asCombiner);
    // 5000 is a real mass limit but below the 20000 already held, so it has no effect.
    MakeLorrySized(3000, 2000, 2000, 5000.0)->Constrain(asCombiner);
    EXPECT_EQ(combiner->max_size, 12000u);
    EXPECT_EQ(combiner->max_middle, 2600u);
    EXPECT_EQ(combiner->max_mass, 20000.0);

    Ptr<IVehicle>(new Vehicle)->Constrain(Ptr<IBlockCombiner>());  // no combiner: nothing to do
}

TEST(Vehicle, ConstrainPicksLargestAndMiddleAxes)
{
    struct Case {
        ULong l, w, h, largest, middle;
    };
    // A cube keeps axis 0 as the largest and axis 1 as the middle one.
    const std::vector<Case> cases = {{2000, 2000, 2000, 2000, 2000}, {1000, 3000, 2000, 3000, 2000},
                                     {1000, 2000, 3000, 3000, 2000}, {2500, 1000, 2500, 2500, 2500},
                                     {900, 3000, 1200, 3000, 1200}};
    for (const Case& c : cases) {
        // A fresh combiner for each case: limits only grow, so a larger value from an earlier case
        // would hide a smaller one. For 900 x 3000 x 1200 the largest is 3000 and the middle 1200.
        Ptr<FakeCombiner> combiner(new FakeCombiner);
        MakeLorrySized(c.l, c.w, c.h, 100.0)->Constrain(Ptr<IBlockCombiner>(combiner));
        EXPECT_EQ(combiner->max_size, c.largest) << c.l << "x" << c.w << "x" << c.h;
        EXPECT_EQ(combiner->max_middle, c.middle) << c.l << "x" << c.w << "x" << c.h;
    }
}

TEST(Vehicle, AssignCopiesBaseDataOnlyAndCloneReusesVehicles)
{
    // Lives on the stack and is passed by reference, so no Ptr may take hold of it.
    ForeignVehicle foreign;
    Ptr<Vehicle> v(new Vehicle);
    v->Assign(static_cast<const IVehicle&>(foreign));
    EXPECT_EQ(v->GetDbId(), 17u);
    EXPECT_EQ(v->GetName(), "foreign");
    EXPECT_EQ(v->Size(0), 7000u);
    EXPECT_EQ(v->Size(1), 2300u);
    EXPECT_EQ(v->Size(2), 2400u);
    EXPECT_EQ(v->GetTonnage(), 9000.0);
    EXPECT_EQ(v->GetQuantity(), 6u);
    // The end door follows the sizes, not the source's door.
    EXPECT_EQ(v->GetDoorWidth(), 2300u);

    Ptr<Vehicle> source = MakeLorrySized();
    source->SetDbId(42);
    CopyMap map;
    // The Ptr takes over the raw pointer that Clone returns, and the map records the source
    // together with its copy.
    Ptr<Root> copy(source->Clone(&map));
    auto* cv = dynamic_cast<Vehicle*>(copy.get());
    ASSERT_NE(cv, nullptr);
    EXPECT_NE(copy.get(), static_cast<Root*>(source.get()));
    EXPECT_EQ(cv->GetDbId(), 42u);
    EXPECT_EQ(cv->GetName(), "truck");
    EXPECT_EQ(cv->Size(0), 12000u);
    EXPECT_EQ(cv->GetQuantity(), 3u);
    EXPECT_EQ(map.at(source.get()), copy.get());

    Ptr<Vehicle> target(new Vehicle);
    // With a target given, Clone fills it and returns that same object. The count stays at 1, so
    // no further reference is left on it.
    Root* into = source->Clone(nullptr, target.get());
    EXPECT_EQ(into, static_cast<Root*>(target.get()));
    EXPECT_EQ(target->RefCount(), 1);
    EXPECT_EQ(target->Size(2), 2600u);
}

TEST(Vehicle, StoredFieldChain)
{
    Ptr<Vehicle> v = MakeLorrySized();
    std::vector<std::string> names;
    std::vector<int> codes;
    for (Ptr<StorageData> f = v->GetStorageData(); f; f = f->Next()) {
        names.push_back(f->Name());
        codes.push_back(f->Type());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"db_id", "name_value", "tonnage_value", "quantity_value", "size_value"}));
    // The codes line up with the names above by position. A field added, removed or moved in the
    // chain must be matched in both lists.
    EXPECT_EQ(codes, (std::vector<int>{7, 10, 8, 7, 13}));

    // Read as they stand: an unlimited quantity and three sizes.
    Ptr<StorageData> q = v->GetField("quantity_value");
    ASSERT_TRUE(q);
    // Writing through the field reaches the vehicle itself, and the mark for unlimited is stored
    // unchanged.
    EXPECT_TRUE(q->SetULong(kULongMax));
    EXPECT_EQ(v->GetQuantity(), kULongMax);
    Ptr<StorageData> sizes = v->GetField("size_value");
    ASSERT_TRUE(sizes);
    EXPECT_EQ(sizes->ULongValue(), 3u);
    // The number of sizes is fixed at three, so a request for a fourth is refused.
    EXPECT_FALSE(sizes->SetULongValue(4));
}

}  // namespace
