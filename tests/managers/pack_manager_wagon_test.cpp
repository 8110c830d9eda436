/*
 * Checks the manager that packs a side-door car in four zones: the low end, the high end, the door
 * zone and the door area, numbered 0 to 3, with 4 for done. The number of the current zone sits in
 * closed, and FreeArea answers with that zone's box. Sets go both into the manager's plane list
 * and into a list per zone, where a null at the end marks a closed zone. The tests first check the
 * boxes and lengths by themselves, then drive NextPlane by hand, attach, clone and store, and
 * finally run a real packing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managers/manager_fakes.h"
#include "managers/pack_manager_wagon.h"
#include "model/freight_car.h"
#include "pack3d/pack_alg3d.h"

namespace {

using namespace mngtest;

// A side-door car whose door data are taken as given, never fitted to the
// car, so that doors of any width and place can be tried.
class DoorCar : public Vehicle {
public:
    // The base gets the sizes, while the door values stay in members of this class that the
    // overrides return unchanged. This is how a door may be 0 wide, as wide as the car, or reach
    // past its end.
    DoorCar(ULong l, ULong w, ULong h, ULong doorW, ULong doorP, const P3& at, bool open, Byte kind)
        : Vehicle("car", l, w, h, 1, -1.0), door_w(doorW), door_p(doorP), at_(at), open_(open), kind_(kind)
    {
    }
    Byte GetDoorType() const override { return kind_; }
    ULong GetDoorWidth() const override { return door_w; }
    // The door is as high as the car, so the height of a zone box is not limited by the door here.
    ULong GetDoorHeight() const override { return Size(2); }
    ULong GetDoorPos() const override { return door_p; }
    P3 GetPos() const override { return at_; }
    bool IsOpen() const override { return open_; }

private:
    ULong door_w, door_p;
    P3 at_;
    bool open_;
    Byte kind_;
};

Ptr<IVehicle> Car(ULong l, ULong w, ULong h, ULong doorW, ULong doorP = 0, const P3& at = P3(), bool open = false,
                  Byte kind = kSideDoor)
{
    return Ptr<IVehicle>(new DoorCar(l, w, h, doorW, doorP, at, open, kind));
}

// The car the zones are told with: 12000 × 2800 × 2600, door 2000 wide in the middle.
Ptr<IVehicle> MainCar(ULong h = 2600, const P3& at = P3()) { return Car(12000, 2800, h, 2000, 0, at); }

// Turns a box into text such as "7000,0,0 5000x2800x2600 32768": position, sizes, direction. A
// mismatch then shows the whole box at once, and a null box reads "none".
std::string Text(const Ptr<IBox>& box)
{
    if (!box) return "none";
    const P3 p = box->GetPos();
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + " " +
           std::to_string(box->Size(0)) + "x" + std::to_string(box->Size(1)) + "x" + std::to_string(box->Size(2)) +
           " " + std::to_string(box->GetDir());
}

// Asks for the box of a zone that need not be the current one. FreeArea goes by closed, so the
// number is swapped in for the call and put back afterwards; otherwise the manager would go on in
// the wrong zone.
std::string ZoneBox(PackManagerWagon& m, UShort zone)
{
    const UShort keep = m.closed;
    m.closed = zone;
    const std::string text = Text(m.FreeArea());
    m.closed = keep;
    return text;
}

// A floor plane holding one box over x0..x1 and y0..y1, 100 high, that
// fills the plane's own box.
Ptr<IPackedSet> Load(Long x0, Long x1, Long y0, Long y1)
{
    // x1 must lie above x0 and y1 above y0, because a negative difference would wrap to a huge
    // unsigned size.
    const Ptr<PlaneImpl> plane = FloorPlane(
        Ptr<IBox>(FreeBox(static_cast<ULong>(x1 - x0), static_cast<ULong>(y1 - y0), 100, P3(x0, y0, 0))));
    Lay(*plane, static_cast<ULong>(x1 - x0), static_cast<ULong>(y1 - y0), 100, 1.0, x0, y0);
    return Set(plane);
}

// Null in gives null out, so a caller can test the result after the packing has ended.
Ptr<IPlane> AsPlane(const Ptr<IPackArea3d>& area) { return Ptr<IPlane>(dynamic_cast<IPlane*>(area.get())); }

// Compares identity through the common Root base. Pointers to different interfaces of one object
// may hold different addresses, and the two types need not be comparable directly.
template <class A, class B>
bool Same(const Ptr<A>& a, const Ptr<B>& b)
{
    return static_cast<const Root*>(a.get()) == static_cast<const Root*>(b.get());
}

Ptr<FreightCar> Freight()
{
    Ptr<FreightCar> car(new FreightCar);
    car->SetSize(0, 12000);
    car->SetSize(1, 2800);
    car->SetSize(2, 2600);
    car->SetDoorWidth(2000);
    return car;
}

// Copies the list so that it can be compared in one go with an expected vector, closing nulls
// included.
std::vector<Ptr<IPackedSet>> Entries(const ZoneList& list) { return {list.begin(), list.end()}; }

TEST(WagonDoorTest, DoorBoundsOfEachDoorKind)
{
    struct Case {
        const char* name;
        Ptr<IVehicle> car;
        Long low, high;
    };
    // A side door is centred on the car and shifted by its position: 12000 / 2 ± 2000 / 2 gives
    // 5000 and 7000. Each half is rounded down by itself, so 12001 and 2001 give 6000 and 1000,
    // and with start 100 and shift 3 the bounds are 5103 and 7103. For an end door the same
    // functions answer along y instead, 300 to 300 + 2400.
    const Case cases[] = {
        {"freight car", Ptr<IVehicle>(Freight().get()), 5000, 7000},
        {"door of width 0 at its centre", Car(12000, 2800, 2600, 0, 500), 6500, 6500},
        {"odd sizes round down", Car(12001, 2800, 2600, 2001, 3, P3(100, 0, 0)), 100 + 6000 + 3 - 1000,
         100 + 6000 + 3 + 1000},
        {"end door spans the width", Car(10000, 2400, 2600, 0, 0, P3(0, 300, 0), false, kEndDoor), 300, 2700},
        {"no door kind", Car(10000, 2400, 2600, 2000, 0, P3(), false, 0), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DoorMinX(*c.car), c.low);
        EXPECT_EQ(DoorMaxX(*c.car), c.high);
    }

    PackManagerWagon m;
    EXPECT_EQ(m.GetDoorArea(), 500u);
    m.SetVehicle(MainCar());
    EXPECT_EQ(m.GetDoorArea(), 500u);
    m.SetDoorArea(3000);
    // The limit to the car's width of 2800 is applied on reading; the stored value stays 3000.
    EXPECT_EQ(m.GetDoorArea(), 2800u);
    EXPECT_EQ(m.door_area, 3000u);
}

// The box each zone offers, and the zone of a set over x 5500..6500 at the
// door wall.
TEST(WagonDoorTest, ZoneBoxes)
{
    struct Loaded {
        // AddPackedSet sorts a set by its position. Pushing into a list skips that, which allows
        // loads that reach into the door or a zone closed without load.
        int into;  // -1 through AddPackedSet, else pushed into that zone's list
        Long x0, x1, y0, y1;  // x0 == x1 pushes a closing null
    };
    struct Case {
        const char* name;
        Ptr<IVehicle> car;
        ULong doorArea;
        // Half the length shrinks both ends towards the walls: with a door over 5000..7400 the low
        // end keeps 2500 of 5000, and the high end 2300 of 4600, starting at 12000 - 2300 = 9700.
        // No door boxes are offered then.
        double fill;
        UShort axis;
        std::vector<Loaded> loads;
        // Expected boxes by zone number. Direction 32768 is the top bit, which the high end and
        // both door zones carry; the door zones add 1 to it.
        const char* zone[4];
        // The probed set covers y 0..300, within a door area of 500, so it belongs to zone 3 while
        // that area exists. With door_area 0 it falls to zone 2, and where the low end reaches
        // past x 6500 it falls to zone 0.
        Long probe;
    };
    // Low end up to 4950, high end from 7080, and a door zone load that starts at y 1200. The door
    // boxes reach from load to load, 7080 - 4950 = 2130 long. Zone 2 starts behind the 500 of the
    // door area, and zone 3 is 1200 wide, up to the load of zone 2.
    const std::vector<Loaded> told = {{-1, 0, 4950, 0, 2800}, {-1, 7080, 12000, 0, 2800}, {-1, 5000, 7000, 1200, 2800}};
    // The door boxes start at the lower of the low load's end and the door's low edge, and end at
    // the higher of the high load's start and the door's high edge. Loads up to 6500 and from 6000
    // therefore still leave the door's own 5000..7000. An end without load lets the boxes run to
    // the car's wall. Where the height is not filled in part, zone 3 is one lower than the car,
    // 2599 of 2600, and a car of height 0 has no zone 3 box.
    const Case cases[] = {
        {"the car told",
         MainCar(),
         500,
         1.0,
         0,
         told,
         {"0,0,0 5000x2800x2600 0", "7000,0,0 5000x2800x2600 32768", "4950,500,0 2130x2300x2600 32769",
          "4950,0,0 2130x1200x2599 32769"},
         3},
        {"empty ends leave the whole length",
         MainCar(2600, P3(1000, 100, 10)),
         500,
         1.0,
         0,
         {},
         {"1000,100,10 5000x2800x2600 0", "8000,100,10 5000x2800x2600 32768", "1000,600,10 12000x2300x2600 32769",
          "1000,100,10 12000x2800x2599 32769"},
         3},
        {"door of width 0",
         Car(12000, 2800, 2600, 0, 500),
         500,
         1.0,
         0,
         {},
         {"0,0,0 6500x2800x2600 0", "6500,0,0 5500x2800x2600 32768", "none", "none"},
         0},
        {"door as wide as the car",
         Car(12000, 2800, 2600, 12000),
         500,
         1.0,
         0,
         {},
         {"0,0,0 0x2800x2600 0", "12000,0,0 0x2800x2600 32768", "0,500,0 12000x2300x2600 32769",
          "0,0,0 12000x2800x2599 32769"},
         3},
        {"door_area 0",
         MainCar(),
         0,
         1.0,
         0,
         told,
         {"0,0,0 5000x2800x2600 0", "7000,0,0 5000x2800x2600 32768", "4950,0,0 2130x2800x2600 32769", "none"},
         2},
        {"door_area beyond the width",
         MainCar(),
         3000,
         1.0,
         0,
         {},
         {"0,0,0 5000x2800x2600 0", "7000,0,0 5000x2800x2600 32768", "none", "0,0,0 12000x2800x2599 32769"},
         3},
        {"two heights",
         MainCar(2000),
         500,
         1500.25,
         2,
         {},
         {"0,0,0 5000x2800x1000 0", "7000,0,0 5000x2800x1000 32768", "0,500,0 12000x2300x500 32769",
          "0,0,0 12000x2800x500 32769"},
         3},
        {"half the length, ends shrunk",
         Car(12000, 2800, 2600, 2400, 200),
         500,
         0.5,
         0,
         {},
         {"0,0,0 2500x2800x2600 0", "9700,0,0 2300x2800x2600 32768", "none", "none"},
         3},
        {"ends overlapping the door",
         MainCar(),
         500,
         1.0,
         0,
         {{0, 0, 6500, 0, 2800}, {1, 6000, 12000, 0, 2800}},
         {"0,0,0 5000x2800x2600 0", "7000,0,0 5000x2800x2600 32768", "5000,500,0 2000x2300x2600 32769",
          "5000,0,0 2000x2800x2599 32769"},
         3},
        {"low end closed without load",
         MainCar(),
         500,
         1.0,
         0,
         {{0, 0, 0, 0, 0}, {-1, 7080, 12000, 0, 2800}},
         {"0,0,0 5000x2800x2600 0", "7000,0,0 5000x2800x2600 32768", "0,500,0 7080x2300x2600 32769",
          "0,0,0 7080x2800x2599 32769"},
         3},
        {"car of height 0",
         MainCar(0),
         500,
         1.0,
         0,
         {},
         {"0,0,0 5000x2800x0 0", "7000,0,0 5000x2800x0 32768", "0,500,0 12000x2300x0 32769", "none"},
         3},
        {"door past the upper end held to the car",
         Car(12000, 2800, 2600, 4000, 5000),
         500,
         1.0,
         0,
         {},
         {"0,0,0 9000x2800x2600 0", "12000,0,0 0x2800x2600 32768", "0,500,0 12000x2300x2600 32769",
          "0,0,0 12000x2800x2599 32769"},
         0},
        {"car of length 0", Car(0, 2800, 2600, 0), 500, 1.0, 0, {}, {"none", "none", "none", "none"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackManagerWagon m;
        // Vehicle and door area come before the loads, since the zone a set is sorted into depends
        // on them.
        m.SetVehicle(c.car);
        m.SetDoorArea(c.doorArea);
        m.fill = c.fill;
        m.fill_axis = c.axis;
        for (const Loaded& l : c.loads) {
            const Ptr<IPackedSet> set = l.x0 == l.x1 ? Ptr<IPackedSet>() : Load(l.x0, l.x1, l.y0, l.y1);
            if (l.into < 0)
                m.AddPackedSet(set);
            else
                (l.into == 0 ? m.low_end_list : m.high_end_list).push_back(set);
        }
        for (UShort zone = 0; zone < 4; ++zone) EXPECT_EQ(ZoneBox(m, zone), c.zone[zone]) << "zone " << zone;
        // After the last zone there is no box, whatever the car.
        EXPECT_EQ(ZoneBox(m, 4), "none");
        EXPECT_EQ(m.GetZone(Load(5500, 6500, 0, 300)), c.probe);
    }
}

TEST(WagonDoorTest, LengthAndExtentsOfTheZones)
{
    PackManagerWagon m;
    m.SetVehicle(MainCar());
    EXPECT_EQ(m.GetLength(), 0);
    // One set for each zone in zone order, then a null. The null counts in Size but enters no zone
    // list, so the door area list stays at one entry.
    for (const Ptr<IPackedSet>& set : {Load(100, 4950, 0, 2800), Load(7080, 11000, 0, 2800),
                                       Load(5000, 7000, 1200, 2600), Load(5200, 6000, 0, 400), Ptr<IPackedSet>()})
        m.AddPackedSet(set);
    // A null and an empty plane in the low end's list must not disturb its extents, nor change
    // Size, which counts the plane list.
    m.low_end_list.push_back(Ptr<IPackedSet>());
    m.low_end_list.push_back(Set(FloorPlane(Ptr<IBox>(FreeBox(10, 10, 10)))));
    ASSERT_EQ(m.door_area_list.size(), 1u);
    EXPECT_EQ(m.Size(), 5u);
    EXPECT_EQ(ListMaxCoord(m.low_end_list, 0), 4950);
    EXPECT_EQ(ListMinCoord(m.low_end_list, 0), 100);
    EXPECT_EQ(ListMinCoord(m.door_zone_list, 1), 1200);
    EXPECT_EQ(ListMinCoord(ZoneList{Ptr<IPackedSet>()}, 0), 0);
    // The ends count along x, 4950 - 100 and 11000 - 7080. The two door zones count along y, 2600
    // - 1200 and 400 - 0.
    EXPECT_EQ(m.GetLength(), 4850 + 3920 + 1400 + 400);
    // A door area that starts with its closing marker is not counted.
    m.door_area_list.push_front(Ptr<IPackedSet>());
    EXPECT_EQ(m.GetLength(), 4850 + 3920 + 1400);
}

// The manager driven by hand: each step either lays a box on the current
// plane or leaves it empty, and the zone after the step is noted.
struct WagonFixture : public ::testing::Test {
    Ptr<PackManagerWagon> m{new PackManagerWagon};

    Ptr<IPlane> Current() { return AsPlane(m->CurrentArea()); }
    // Takes one character per step: F lays a box, any other leaves the plane empty. The first
    // entry of the result is the zone before the steps, so n steps give n + 1 entries.
    std::vector<int> Step(const std::string& steps)
    {
        std::vector<int> stages{m->GetStage()};
        for (char s : steps) {
            // The box has to be laid before NextPlane, which decides by whether the current plane
            // is loaded.
            if (s == 'F') Lay(AsPlaneImpl(m->CurrentArea()), 100, 100, 100);
            m->NextPlane();
            stages.push_back(m->GetStage());
        }
        return stages;
    }
};

TEST_F(WagonFixture, ZonesInOrderAndTheEndMarker)
{
    struct Case {
        ULong doorArea;
        bool open;
        const char* steps;
        // Traced for the first row: F moves on to a plane on top of the box. Left empty, it leads
        // to a plane beside the box on the floor, and when that stays empty too, zone 1 opens.
        // There the first plane is empty with nothing below it, so one step leads to zone 2. With
        // door_area 0 the last step goes from 2 straight to 4.
        std::vector<int> stages;
        const char* doorZone;
    };
    // The low end keeps one box at x 0..100; the high end's only plane stays empty.
    const Case cases[] = {
        {0, false, "FEEEFEE", {0, 0, 0, 1, 2, 2, 2, 4}, "100,0,0 11900x2800x2600 32769"},
        {500, false, "FEEEFEEE", {0, 0, 0, 1, 2, 2, 2, 3, 4}, "100,500,0 11900x2300x2600 32769"},
        {500, true, "FEEEFEEE", {0, 0, 0, 1, 2, 2, 2, 3, 4}, "100,500,0 11900x2300x2600 32769"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.doorArea << (c.open ? " open" : ""));
        m = Ptr<PackManagerWagon>(new PackManagerWagon);
        // Set before Attach, so the first plane is already created under the right door area.
        m->SetDoorArea(c.doorArea);
        ASSERT_TRUE(m->Attach(Car(12000, 2800, 2600, 2000, 0, P3(), c.open), 1.0, 0));
        EXPECT_EQ(Step(c.steps), c.stages);
        ASSERT_FALSE(m->door_zone_list.empty());
        // The low end's box ends at 100 and the high end is empty, so the door zone runs from 100
        // to 12000, a length of 11900.
        EXPECT_EQ(Text(dynamic_cast<PlaneImpl&>(*m->door_zone_list.front()).vehicle), c.doorZone);

        // The packing ends with a null in the plane list, which also makes CurrentArea null.
        EXPECT_FALSE(m->Back());
        EXPECT_FALSE(m->CurrentArea());
        EXPECT_FALSE(m->FreeArea());
        EXPECT_EQ(m->door_area_list.empty(), c.doorArea == 0);
        const std::size_t size = m->Size();
        // Once done, a further call changes nothing: no second marker is added and the stage stays
        // 4.
        m->NextPlane();
        EXPECT_EQ(m->Size(), size);
        EXPECT_EQ(m->GetStage(), 4);
        EXPECT_FALSE(m->CurrentArea());
    }
}

TEST_F(WagonFixture, DoorAsWideAsTheCarOpensTheDoorZoneInOneCall)
{
    ASSERT_TRUE(m->Attach(Car(12000, 2800, 2600, 12000), 1.0, 0));
    // Both ends are 0 long here, yet Attach still opens a first plane in the low end.
    const Ptr<IPlane> first = Current();
    ASSERT_TRUE(first);
    m->NextPlane();
    EXPECT_EQ(m->GetStage(), 2);
    // The unused first plane left the zone list, and just the closing null remains. The plane list
    // below still has it at the front.
    EXPECT_EQ(Entries(m->low_end_list), (std::vector<Ptr<IPackedSet>>{Ptr<IPackedSet>()}));
    EXPECT_EQ(Entries(m->high_end_list), (std::vector<Ptr<IPackedSet>>{Ptr<IPackedSet>()}));
    ASSERT_EQ(m->door_zone_list.size(), 1u);
    ASSERT_EQ(m->Size(), 2u);
    EXPECT_TRUE(Same(m->Front(), first));
    EXPECT_TRUE(m->Back() == m->door_zone_list.back());
    EXPECT_TRUE(Same(Current(), m->Back()));
}

TEST_F(WagonFixture, EmptyPlaneGoesBackToThePlaneBelow)
{
    ASSERT_TRUE(m->Attach(MainCar(), 1.0, 0));
    const Ptr<IPlane> a = Current();
    // A and B each get a box, so B rests on A and C on B.
    EXPECT_EQ(Step("FF"), (std::vector<int>{0, 0, 0}));
    const Ptr<IPlane> c = Current();
    const Ptr<IPlane> b = c->GetBottom();
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->GetBottom() == a);

    // C on B stays empty: on A beside B.
    m->NextPlane();
    const Ptr<IPlane> d = Current();
    EXPECT_TRUE(d->GetBottom() == a);
    EXPECT_TRUE(d->GetBorderPlane() == b);
    // D on A stays empty: on the zone's box beside A.
    m->NextPlane();
    const Ptr<IPlane> e = Current();
    EXPECT_FALSE(e->GetBottom());
    EXPECT_TRUE(e->GetBorderPlane() == a);
    EXPECT_EQ(Text(dynamic_cast<PlaneImpl&>(*e).vehicle), "0,0,0 5000x2800x2600 0");

    const Ptr<IPackedSet> sa(a.get()), sb(b.get()), sc(c.get()), sd(d.get()), se(e.get());
    // The empty C and D are dropped from the zone's list once they are given up, while the plane
    // list keeps them until someone prunes it. E stays in both, being the current plane.
    EXPECT_EQ(Entries(m->low_end_list), (std::vector<Ptr<IPackedSet>>{sa, sb, se}));
    EXPECT_EQ(std::vector<Ptr<IPackedSet>>(m->begin(), m->end()), (std::vector<Ptr<IPackedSet>>{sa, sb, sc, sd, se}));
    EXPECT_EQ(m->GetStage(), 0);
}

TEST_F(WagonFixture, ASetThatIsNoPlaneClosesItsZone)
{
    ASSERT_TRUE(m->Attach(MainCar(), 1.0, 0));
    // Without a plane there is nothing to stack on or to put a neighbour beside, so the next step
    // closes the zone and opens the following one.
    const Ptr<OneBoxPackedSet> one(new OneBoxPackedSet);
    one->SetElement(Ptr<IBoxPos3d>(Place(Box(100, 100, 100), 0, P3(0, 0, 0)).get()));
    m->AddPackedSet(Ptr<IPackedSet>(one.get()));
    ASSERT_EQ(m->low_end_list.size(), 2u);
    m->NextPlane();
    EXPECT_EQ(m->GetStage(), 1);
    // The first plane from Attach, the foreign set and the closing null.
    ASSERT_EQ(m->low_end_list.size(), 3u);
    EXPECT_FALSE(m->low_end_list.back());
    EXPECT_EQ(m->high_end_list.size(), 1u);

    // A null handed over goes into the plane list only, and ends the packing.
    m->AddPackedSet(Ptr<IPackedSet>());
    // The first plane, the foreign set, the high end's plane and this null.
    EXPECT_EQ(m->Size(), 4u);
    EXPECT_EQ(m->high_end_list.size(), 1u);
    EXPECT_FALSE(m->CurrentArea());
}

TEST_F(WagonFixture, GoesOnFromAStoredResultInItsLastZone)
{
    const Ptr<IVehicle> car = MainCar();
    // The same ends and door load as in the first zone box case, plus a set over y 0..400 that
    // belongs to the door area.
    const Ptr<IPackedSet> low = Load(0, 4950, 0, 2800), high = Load(7080, 12000, 0, 2800),
                          door = Load(5000, 7000, 1200, 2800), area = Load(5000, 7000, 0, 400);
    ASSERT_TRUE(m->Attach(Ptr<IVehicle>(Stored(car, {low, high, door, area})), 1.0, 0));
    EXPECT_TRUE(m->GetVehicle() == car);
    const Ptr<IPackedSet> none;
    EXPECT_EQ(Entries(m->low_end_list), (std::vector<Ptr<IPackedSet>>{low, none}));
    EXPECT_EQ(Entries(m->high_end_list), (std::vector<Ptr<IPackedSet>>{high, none}));
    EXPECT_EQ(Entries(m->door_zone_list), (std::vector<Ptr<IPackedSet>>{door, none}));
    // The stored set and a new plane on top of it. The three earlier zones were closed with a null
    // because a later zone is in use.
    ASSERT_EQ(m->door_area_list.size(), 2u);
    EXPECT_EQ(m->GetStage(), 3);
    EXPECT_TRUE(Same(Current()->GetBottom(), area));
    EXPECT_TRUE(m->Back() == m->door_area_list.back());
    // Each stored plane now lies in its zone's box.
    EXPECT_EQ(Text(dynamic_cast<PlaneImpl&>(*low).vehicle), "0,0,0 5000x2800x2600 0");
    EXPECT_EQ(Text(dynamic_cast<PlaneImpl&>(*door).vehicle), "4950,500,0 2130x2300x2600 32769");
    EXPECT_EQ(Text(dynamic_cast<PlaneImpl&>(*area).vehicle), "4950,0,0 2130x1200x2599 32769");

    // Only the low end used: nothing closed, on top of its last plane.
    const Ptr<PlaneImpl> l1 = FloorPlane(Ptr<IBox>(FreeBox(5000, 2800, 2600)));
    Lay(*l1, 2000, 2800, 500);
    const Ptr<PlaneImpl> l2 = PlaneOn(Ptr<IPlane>(l1));
    Lay(*l2, 1000, 2800, 500);
    const Ptr<PackManagerWagon> lowOnly(new PackManagerWagon);
    ASSERT_TRUE(lowOnly->Attach(Ptr<IVehicle>(Stored(car, {Set(l1), Set(l2)})), 1.0, 0));
    EXPECT_EQ(lowOnly->GetStage(), 0);
    ASSERT_EQ(lowOnly->low_end_list.size(), 3u);
    EXPECT_TRUE(lowOnly->low_end_list.back());
    EXPECT_TRUE(Same(AsPlane(lowOnly->CurrentArea())->GetBottom(), l2));
    EXPECT_TRUE(lowOnly->high_end_list.empty() && lowOnly->door_zone_list.empty() && lowOnly->door_area_list.empty());
}

TEST_F(WagonFixture, CloneKeepsDoorAreaAndTheBaseButNoZones)
{
    m->SetDoorArea(700);
    m->SetPackPrinciple(0x0201);
    ASSERT_TRUE(m->Attach(Ptr<IVehicle>(Freight().get()), 1.0, 0));
    Step("FF");
    const Ptr<PackManagerWagon> copy(dynamic_cast<PackManagerWagon*>(m->Clone()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->door_area, 700u);
    EXPECT_EQ(copy->GetPackPrinciple(), 0x0201);
    EXPECT_EQ(copy->Size(), m->Size());
    EXPECT_FALSE(copy->Front() == m->Front());
    ASSERT_TRUE(copy->GetVehicle());
    // The zone lists are not copied. They are rebuilt from the copied plane list by AfterRead,
    // which here puts all three planes into the low end.
    EXPECT_TRUE(copy->low_end_list.empty());
    EXPECT_TRUE(copy->AfterRead());
    EXPECT_EQ(copy->low_end_list.size(), 3u);

    // A target of another manager class gets a new wagon manager.
    const Ptr<PackManagerLorry> lorry(new PackManagerLorry);
    const Ptr<Root> other(m->Clone(nullptr, lorry.get()));
    EXPECT_TRUE(dynamic_cast<PackManagerWagon*>(other.get()));
    EXPECT_TRUE(lorry->empty());

    m->Detach();
    EXPECT_TRUE(m->empty() && m->low_end_list.empty() && !m->GetVehicle());
}

TEST_F(WagonFixture, StoredWithDoorAreaAndReadBackIntoZones)
{
    // Created by its stored name, as a reader has to do it, and with the default door area.
    const Ptr<Root> made = CreateModelObject("PackManagerWagon");
    const auto* fresh = dynamic_cast<PackManagerWagon*>(made.get());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->GetDoorArea(), 500u);
    EXPECT_TRUE(fresh->empty() && fresh->low_end_list.empty());

    const Ptr<IVehicle> car = MainCar();
    for (const Ptr<IPackedSet>& set : {Load(0, 4950, 0, 2800), Load(5000, 7000, 1200, 2800)}) m->AddPackedSet(set);
    m->SetDoorArea(800);
    m->SetPackPrinciple(0x0102);
    // The vehicle and the zone lists are not among the stored fields.
    EXPECT_EQ(Chain(*m), (std::vector<std::string>{"door_area:7", "plane_list:13", "pack_principle:6"}));
    const std::string text = Written(*m);
    EXPECT_NE(text.find("storage=\"PackManagerWagon\""), std::string::npos) << text;
    EXPECT_NE(text.find("<element type=\"ULong\" name=\"door_area\">800</element>"), std::string::npos) << text;

    const Ptr<PackManagerWagon> back(new PackManagerWagon);
    // Given before reading, since sorting into zones needs the car and the text does not bring it
    // along.
    back->SetVehicle(car);
    const Ptr<RecordingLogger> log = ReadInto(text, *back);
    EXPECT_TRUE(log->calls.empty()) << ::testing::PrintToString(log->calls);
    EXPECT_EQ(back->door_area, 800u);
    EXPECT_EQ(back->GetPackPrinciple(), 0x0102);
    ASSERT_EQ(back->Size(), 2u);
    // The reader's after-read step sorted the planes and closed the ends.
    EXPECT_EQ(back->low_end_list.size(), 2u);
    EXPECT_FALSE(back->low_end_list.back());
    EXPECT_EQ(back->high_end_list.size(), 1u);
    ASSERT_EQ(back->door_zone_list.size(), 1u);
    // Unlike Attach, the after-read step opens no new plane, so the stored set is still the last
    // one.
    EXPECT_TRUE(back->door_zone_list.front() == back->Back());
}

// Touching the zone's wall counts as inside, which matters because full zones are packed right up
// to it.
bool Inside(const IBoxPos3d& b, const IBox& zone)
{
    for (UShort a = 0; a < 3; ++a)
        if (b.MinCoord(a) < IBox::MinCoord(zone, a) || b.MaxCoord(a) > IBox::MaxCoord(zone, a)) return false;
    return true;
}

// Packed by the layer algorithm: the zones are filled in order, each box
// lies inside the box of its set's zone, and an open car comes out the same.
TEST(WagonPackTest, PacksEveryZoneInsideItsBox)
{
    std::vector<std::vector<std::size_t>> shapes;
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        // 60 cubes are more than the 34 that fit, so the space sets the limit and not the supply.
        const Ptr<Item3dImpl> cube = Box(2, 2, 2, 1.0, 60);
        const Ptr<ItemList> items(new ItemList);
        items->push_back(Ptr<IItem>(cube.get()));
        const Ptr<PackManagerWagon> m(new PackManagerWagon);
        // The door covers x 4..8, so each end is 4 x 6 x 4 and takes 12 cubes of edge 2. The door
        // zone keeps 6 - 2 = 4 of the width and takes 8. The door area is 4 x 2 and one lower than
        // the car, so its height of 3 holds a single layer of 2 cubes.
        m->SetDoorArea(2);
        ASSERT_TRUE(m->Attach(Car(12, 6, 4, 4, 0, P3(), open), 1.0, 0));
        const Ptr<PackAlg3d> alg(new PackAlg3d);
        EXPECT_EQ(alg->Pack(items, Ptr<IPackManager>(m.get()), Ptr<Root>()), 12 + 12 + 8 + 2);
        EXPECT_EQ(m->GetStage(), 4);

        std::vector<std::size_t> shape;
        for (UShort zone = 0; zone < 4; ++zone) {
            SCOPED_TRACE(zone);
            // Selects the zone whose box FreeArea gives; the value for done is put back after the
            // loop.
            m->closed = zone;
            const Ptr<IBox> box = m->FreeArea();
            ASSERT_TRUE(box);
            const ZoneList& list = m->Zone(zone);
            std::size_t boxes = 0;
            for (const Ptr<IPackedSet>& set : list) {
                // The closing null of the zone.
                if (!set) continue;
                EXPECT_EQ(m->GetZone(set), zone);
                for (tIter<Ptr<IBoxPos3d>> b = set->Begin(); !b.AtEnd(); ++b, ++boxes)
                    EXPECT_TRUE(Inside(**b, *box)) << Text(box);
            }
            shape.push_back(boxes);
        }
        m->closed = 4;
        shapes.push_back(shape);
        EXPECT_EQ(shape, (std::vector<std::size_t>{12, 12, 8, 2}));
    }
    EXPECT_EQ(shapes[0], shapes[1]);
}

}  // namespace
