#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "geometry/crank.h"
#include "model/fakes.h"
#include "model/veh_info.h"
#include "pack2d/item2d.h"
#include "pack3d/plane.h"
#include "pack3d/plane_set_element.h"
#include "placement/block_multi.h"
#include "placement/box_impl.h"
#include "placement/box_pos.h"
#include "placement/geo_fakes.h"

namespace {

using namespace geo_test;
using model_test::Alg;

using Pts = std::vector<std::pair<Long, Long>>;

Pts Of(const Polyline2d* line)
{
    Pts out;
    for (const OutlinePoint& p : *line) out.emplace_back(p.x, p.y);
    return out;
}

void SetLine(Polyline2d& line, const Pts& pts)
{
    line.clear();
    for (const auto& [x, y] : pts) line.emplace_back(x, y);
}

Ptr<tBoxImpl<3>> FreeBox(ULong l, ULong w, ULong h, UShort dir = 0, const P3& at = P3())
{
    Ptr<tBoxImpl<3>> box(new tBoxImpl<3>);
    box->pos_value = at;
    box->size_value = {l, w, h};
    box->dir_value = dir;
    return box;
}

Ptr<PlaneImpl> OnBox(const Ptr<IBox>& box, double mass = -1.0, const Ptr<IPlane>& border = Ptr<IPlane>())
{
    return Ptr<PlaneImpl>(new PlaneImpl(box, mass, border));
}

Ptr<PlaneImpl> OnPlane(const Ptr<IPlane>& bottom, const Ptr<IPlane>& border = Ptr<IPlane>())
{
    return Ptr<PlaneImpl>(new PlaneImpl(bottom, -1.0, border));
}

// An item l × w × h standing on item axis z % 3.
Ptr<PlaneSet3dElement> Standing(const Ptr<IItem3d>& item, UShort z = 2)
{
    return Ptr<PlaneSet3dElement>(new PlaneSet3dElement(item, z));
}
Ptr<PlaneSet3dElement> Standing(ULong l, ULong w, ULong h, double mass = 1.0) { return Standing(Box(l, w, h, mass)); }

// Commits the item at a corner as the flat packing would; false when refused.
bool Put(PlaneImpl& plane, const Ptr<IItem2d>& item, ULong corner, UShort direction = 0, UShort orientation = 0)
{
    const Ptr<IPackArea2d> candidate = plane.MakeCandidate(corner, item, direction, orientation);
    if (!candidate) return false;
    plane.Commit(*candidate);
    return true;
}

// The 10 × 5 × 3 floor of the first cases, filled from x = 0 up to x = 4;
// the front keeps its ends on the walls.
Ptr<PlaneImpl> FilledToFour()
{
    const Ptr<PlaneImpl> plane = OnBox(FreeBox(10, 5, 3));
    EXPECT_TRUE(Put(*plane, Standing(4, 5, 3), 0));
    EXPECT_EQ(Of(plane->GetOutline()), (Pts{{0, 0}, {4, 0}, {4, 5}, {0, 5}}));
    return plane;
}

TEST(PlaneTest, OnABoxTheDirectionCodeNamesTheWalls)
{
    struct Case {
        UShort code;
        Pts front, closing;
        UShort direction;
        double square;
        ULong distance;
    };
    const Case cases[] = {
        {0, {{0, 0}, {0, 5}}, {{10, 5}, {10, 0}}, 0, 50, 11},
        {1, {{10, 0}, {0, 0}}, {{0, 5}, {10, 5}}, 1, 50, 11},
        {0x8000, {{10, 5}, {10, 0}}, {{0, 0}, {0, 5}}, 0, 50, 11},
        {0x8001, {{0, 5}, {10, 5}}, {{10, 0}, {0, 0}}, 1, 50, 11},
        {2, {}, {}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const Ptr<PlaneImpl> plane = OnBox(FreeBox(10, 5, 3, c.code), 250.0);
        EXPECT_EQ(Of(plane->GetPointList1()), c.front);
        EXPECT_EQ(Of(plane->GetFarBoundary()), c.closing);
        EXPECT_EQ(Of(plane->GetBaseOutline()), c.front);
        EXPECT_EQ(plane->GetDirection(), c.direction);
        EXPECT_EQ(plane->GetSquare(), c.square);
        EXPECT_EQ(plane->GetMaxPointDistance(), c.distance);
        EXPECT_EQ(plane->GetMassLimit(), 250.0);
    }

    // A manager without free area hands in no box.
    const Ptr<PlaneImpl> none = OnBox(Ptr<IBox>(), 7.0);
    EXPECT_EQ(none->GetDirection(), 0);
    EXPECT_TRUE(none->GetPointList1()->empty());
    EXPECT_TRUE(none->GetFarBoundary()->empty());
    EXPECT_EQ(none->GetSquare(), 0.0);
    EXPECT_FALSE(none->GetVehicle());

    const Ptr<PlaneImpl> plain(new PlaneImpl);
    EXPECT_EQ(plain->GetMassLimit(), -1.0);
    EXPECT_EQ(plain->ClassName(), "PlaneImpl");
}

TEST(PlaneTest, OnAPlaneTheOutlineEnclosesWhatTheLowerOneFilled)
{
    const Ptr<PlaneImpl> floor = FilledToFour();
    // The front as packed, and as closed to the wall: the out-and-back runs
    // along the walls are simplified away.
    for (const Pts& lowFront : {Pts{{0, 0}, {4, 0}, {4, 5}, {0, 5}}, Pts{{4, 0}, {4, 5}}}) {
        SetLine(floor->point_list1, lowFront);
        const Ptr<PlaneImpl> top = OnPlane(floor);
        EXPECT_EQ(Of(top->GetPointList1()), (Pts{{0, 0}, {0, 5}}));
        EXPECT_EQ(Of(top->GetFarBoundary()), (Pts{{10, 5}, {4, 5}, {4, 0}, {10, 0}}));
        EXPECT_EQ(top->GetDirection(), 0);
        EXPECT_EQ(top->GetSquare(), 20.0);
        EXPECT_TRUE(top->GetVehicle() == floor->GetVehicle());
    }

    // Beside a plane, the front continues that plane's front.
    const Ptr<PlaneImpl> beside = OnBox(FreeBox(8, 5, 3, 0, P3(2, 0, 0)));
    ASSERT_EQ(Of(beside->GetOutline()), (Pts{{2, 0}, {2, 5}}));
    const Ptr<PlaneImpl> bordered = OnPlane(floor, beside);
    EXPECT_EQ(Of(bordered->GetPointList1()), (Pts{{2, 0}, {2, 5}}));
    EXPECT_EQ(Of(bordered->GetBaseOutline()), (Pts{{2, 0}, {2, 5}}));
    EXPECT_EQ(Of(bordered->GetFarBoundary()), (Pts{{10, 5}, {4, 5}, {4, 0}, {10, 0}}));
    EXPECT_EQ(bordered->GetSquare(), 10.0);

    // A lower plane whose front or closing line is one point gives nothing.
    for (bool shortFront : {true, false}) {
        const Ptr<PlaneImpl> low(new PlaneImpl);
        SetLine(low->point_list1, shortFront ? Pts{{0, 0}} : Pts{{0, 0}, {0, 5}});
        SetLine(low->point_list2, shortFront ? Pts{{10, 5}, {10, 0}} : Pts{{10, 5}});
        const Ptr<PlaneImpl> on = OnPlane(low);
        EXPECT_TRUE(on->GetPointList1()->empty()) << shortFront;
        EXPECT_TRUE(on->GetFarBoundary()->empty()) << shortFront;
        EXPECT_EQ(on->GetSquare(), 0.0) << shortFront;
    }
}

TEST(PlaneTest, LevelsAndHeightsFollowThePlanesBeneath)
{
    const Ptr<PlaneImpl> floor = OnBox(FreeBox(10, 5, 200, 0, P3(0, 0, 100)));
    floor->push_back(Place(Box(2, 5, 30), 0, P3(1, 0, 100)));
    floor->push_back(Place(Box(3, 5, 45), 0, P3(3, 0, 100)));
    EXPECT_EQ(floor->GetLevel(), 100);
    EXPECT_EQ(floor->UsedHeight(), 45u);
    EXPECT_EQ(floor->TopLevel(), 145);
    EXPECT_EQ(floor->MinCoord(2), 100);
    EXPECT_EQ(floor->MaxCoord(2), 145);
    EXPECT_EQ(floor->MinCoord(0), 1);
    EXPECT_EQ(floor->MaxCoord(0), 6);
    EXPECT_EQ(floor->FreeHeightAbove(), 155u);

    const Ptr<PlaneImpl> top = OnPlane(floor);
    EXPECT_EQ(top->GetLevel(), 145);
    EXPECT_EQ(top->FreeHeight(), 155u);
    EXPECT_TRUE(top->FitHeight(155, nullptr) == top);
    EXPECT_FALSE(top->FitHeight(156, nullptr));
    EXPECT_EQ(top->MinCoord(0), 0);
    EXPECT_EQ(top->MaxCoord(1), 0);

    // Boxes taller than the free box leave nothing above.
    const Ptr<PlaneImpl> low = OnBox(FreeBox(10, 5, 40));
    low->push_back(Place(Box(2, 5, 45), 0));
    EXPECT_EQ(low->FreeHeightAbove(), 0u);
    const Ptr<PlaneImpl> over = OnPlane(low);
    EXPECT_EQ(over->FreeHeight(), 0u);
    EXPECT_FALSE(over->FitHeight(1, nullptr));
}

TEST(PlaneTest, CommitPlacesTheElementsItemTurnedAtTheLevel)
{
    const Ptr<PlaneImpl> plane = OnBox(FreeBox(10, 5, 200, 0, P3(0, 0, 100)));
    const Ptr<Item3dImpl> item = Box(5, 4, 3);
    // Upside down on its width: flat sizes 3 and 5, and the quarter turn
    // lays 5 along x, put against the corner (0, 5) downwards.
    ASSERT_TRUE(Put(*plane, Standing(item, 4), 1, 2, 1));
    ASSERT_EQ(plane->size(), 1u);
    const Ptr<BoxPos3dImpl> box = plane->front();
    EXPECT_TRUE(box->GetItem3d() == Ptr<IItem3d>(item));
    EXPECT_EQ(box->GetCrank(), ComposeCrank(4, 1));
    EXPECT_EQ(box->GetPos(), P3(0, 2, 100));
    EXPECT_EQ(IBoxPos3d::SizeAlong(*box, 0), 5u);
    EXPECT_EQ(IBoxPos3d::SizeAlong(*box, 1), 3u);
    EXPECT_EQ(IBoxPos3d::SizeAlong(*box, 2), 4u);
    EXPECT_EQ(plane->OccupiedArea(), 15.0);
    EXPECT_EQ(plane->GetSquare(), 35.0);

    // A placement of anything else leaves outline and boxes as they agree.
    const Pts front = Of(plane->GetOutline());
    ASSERT_TRUE(Put(*plane, Ptr<IItem2d>(new Item2dImpl("flat", 2, 2, 1, kWhite, 1.0)), 0));
    EXPECT_EQ(plane->size(), 1u);
    EXPECT_EQ(Of(plane->GetOutline()), front);
}

// A floor plane whose first box bears `press` per area on its top, and a
// plane of one 10 × 10 box of `mass` on it.
struct Stack {
    Stack(double press, double mass)
    {
        const Ptr<Item3dImpl> low = Box(10, 10, 10, 1.0);
        if (press >= 0.0) SetPressPerArea(*low, 5, press);
        EXPECT_TRUE(Put(*floor, Standing(low), 0));
        top = OnPlane(floor);
        EXPECT_TRUE(Put(*top, Standing(10, 10, 10, mass), 0));
    }
    Ptr<PlaneImpl> floor = OnBox(FreeBox(10, 10, 100));
    Ptr<PlaneImpl> top;
};

TEST(PlaneTest, RemainingPressFallsByThePressOfEveryPlaneAbove)
{
    const PackAlgPtr on = Alg(true, true);
    EXPECT_EQ(OnBox(FreeBox(10, 10, 100))->GetRemainingPress(on), -1.0);

    const Stack unlimited(-1.0, 600);
    EXPECT_EQ(unlimited.floor->GetRemainingPress(on), -1.0);
    EXPECT_EQ(unlimited.top->GetPressLimit(on), -1.0);

    struct Case {
        double mass, expected;
    };
    for (const Case& c : {Case{600, 4.0}, Case{1200, 0.0}}) {
        const Stack stack(10.0, c.mass);
        EXPECT_EQ(stack.floor->GetRemainingPress(on), 10.0);
        EXPECT_EQ(stack.top->GetPressLimit(on), 10.0);
        EXPECT_EQ(stack.top->GetRemainingPress(on), c.expected) << c.mass;
        EXPECT_EQ(stack.top->GetRemainingPress(Alg(false, true)), -1.0);
    }
}

// Each place is weighed part by part and in balance: a block whose heavy
// part stands on a weak box is refused though its mean load would pass, and
// a beam over a gap presses its short support by the balance, not by area.
TEST(PlaneTest, APlaceIsWeighedPartByPartAndInBalance)
{
    // A weak box bearing 1 a unit of area (100 over its top) beside a firm one.
    const Ptr<PlaneImpl> floor = OnBox(FreeBox(40, 10, 100));
    const Ptr<Item3dImpl> weak = Box(10, 10, 10, 1.0);
    SetPressPerArea(*weak, 5, 1.0);
    floor->push_back(Place(weak, 0, P3(0, 0, 0)));
    floor->push_back(Place(Box(10, 10, 10, 1.0), 0, P3(10, 0, 0)));
    const Ptr<PlaneImpl> upper = OnPlane(floor);
    const auto bears = [](const PlaneImpl& plane, const Ptr<IItem3d>& item, double limit) {
        const Ptr<BoxPos2dImpl> at(new BoxPos2dImpl(Ptr<IItem2d>(Standing(item).get()), 0, tPointNd<Long, 2>(0, 0)));
        return plane.BearsPlacedBox(*at, limit);
    };
    const Ptr<Item3dImpl> heavy = Box(10, 10, 5, 150.0);
    const Ptr<Item3dImpl> light = Box(10, 10, 5, 10.0);
    // The parts' code that lays them side by side, 20 long and 5 high.
    const auto joined = [](const Ptr<Item3dImpl>& first, const Ptr<Item3dImpl>& second, UShort code) {
        return Ptr<IItem3d>(new Block3dMulti(Ptr<IItem3d>(first.get()), code, Ptr<IItem3d>(second.get()), code));
    };
    UShort code = 0;
    while (code < kCrankCount && (joined(heavy, light, code)->GetSize(0) != 20u ||
                                  joined(heavy, light, code)->GetSize(2) != 5u))
        ++code;
    ASSERT_LT(code, kCrankCount);
    const auto block = [&](const Ptr<Item3dImpl>& first, const Ptr<Item3dImpl>& second) {
        return joined(first, second, code);
    };
    // 160 kg over 200: 0.8 a unit of area on the mean, 1.5 under the heavy half,
    // whichever end it is at.
    EXPECT_FALSE(bears(*upper, block(heavy, light), 1.0));
    EXPECT_FALSE(bears(*upper, block(light, heavy), 1.0));
    EXPECT_TRUE(bears(*upper, block(Box(10, 10, 5, 80.0), Box(10, 10, 5, 80.0)), 1.0));
    EXPECT_TRUE(bears(*upper, Ptr<IItem3d>(Box(20, 10, 5, 160.0).get()), 1.0));
    EXPECT_TRUE(bears(*upper, Ptr<IItem3d>(Box(10, 10, 5, 100.0).get()), 1.0));
    EXPECT_FALSE(bears(*upper, Ptr<IItem3d>(Box(10, 10, 5, 100.5).get()), 1.0));

    // A beam of 10 over supports [0, 5] and [9, 10] bearing 2.6 a unit of
    // area: by area 150 / 60 = 2.5 would pass; in balance the short one
    // takes about 48 of its 26.
    const Ptr<PlaneImpl> gap = OnBox(FreeBox(40, 10, 100));
    gap->push_back(Place(Box(5, 10, 10, 1.0), 0, P3(0, 0, 0)));
    gap->push_back(Place(Box(1, 10, 10, 1.0), 0, P3(9, 0, 0)));
    const Ptr<IItem3d> beam(Box(10, 10, 5, 150.0).get());
    EXPECT_FALSE(bears(*OnPlane(gap), beam, 2.6));
    // Where it bears 5 a unit, the short end's 48 of 50 pass.
    EXPECT_TRUE(bears(*OnPlane(gap), beam, 5.0));
}

// What a plane leaves to the planes above is weighed part by part: a
// block's heavy part beside a light one, and a box resting on part of its
// foot, leave less than the plane's mean load would.
TEST(PlaneTest, RemainingPressIsWeighedPartByPart)
{
    const PackAlgPtr on = Alg(true, true);
    // Floor boxes 10 x 10 x 10 bearing 1 a unit of area, from x 0.
    const auto floorOf = [](int boxes) {
        const Ptr<PlaneImpl> floor = OnBox(FreeBox(40, 10, 100));
        for (int k = 0; k < boxes; ++k) {
            const Ptr<Item3dImpl> low = Box(10, 10, 10, 1.0);
            SetPressPerArea(*low, 5, 1.0);
            floor->push_back(Place(low, 0, P3(10 * k, 0, 0)));
        }
        return floor;
    };
    const Ptr<Item3dImpl> heavy = Box(10, 10, 5, 90.0);
    const Ptr<Item3dImpl> light = Box(10, 10, 5, 10.0);
    const auto joined = [&](UShort code) {
        return Ptr<IItem3d>(new Block3dMulti(Ptr<IItem3d>(heavy.get()), code, Ptr<IItem3d>(light.get()), code));
    };
    UShort code = 0;
    while (code < kCrankCount && (joined(code)->GetSize(0) != 20u || joined(code)->GetSize(2) != 5u)) ++code;
    ASSERT_LT(code, kCrankCount);

    struct Case {
        const char* what;
        int floorBoxes;
        Ptr<IItem3d> above;
        double mean, expected;
    };
    const Case cases[] = {
        // 100 kg over 200: 0.5 a unit on the mean, 0.9 under the heavy part.
        {"a block with a heavy part", 2, joined(code), 0.5, 0.1},
        // 50 kg over 200 on the mean, all of it on the one box beneath.
        {"a box on half its foot", 1, Ptr<IItem3d>(Box(20, 10, 5, 50.0).get()), 0.75, 0.25},
        {"a box of even load", 2, Ptr<IItem3d>(Box(20, 10, 5, 100.0).get()), 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<PlaneImpl> floor = floorOf(c.floorBoxes);
        ASSERT_EQ(floor->GetRemainingPress(on), 1.0);
        const Ptr<PlaneImpl> upper = OnPlane(floor);
        upper->push_back(Place(c.above, 0, P3(0, 0, 10)));
        EXPECT_NEAR(1.0 - GetPackedSetMass(*upper) / upper->OccupiedArea(), c.mean, 1e-9);
        EXPECT_NEAR(upper->GetRemainingPress(on), c.expected, 1e-9);
    }
}

TEST(PlaneTest, AdmissionOfElements)
{
    const Stack stack(10.0, 0.0);
    // On the stack: 10 × 10 free, the farthest points 14 apart, press 10 left.
    const Ptr<PlaneImpl> upper = OnPlane(stack.top);
    ASSERT_EQ(upper->GetPressLimit(Alg(true, true)), 10.0);
    ASSERT_EQ(upper->GetSquare(), 100.0);
    ASSERT_EQ(upper->GetMaxPointDistance(), 14u);
    const Ptr<PlaneImpl> floor = OnBox(FreeBox(10, 10, 100));

    Ptr<VehFreightCar> car(new VehFreightCar);
    for (UShort axis = 0; axis < 3; ++axis) car->SetSize(axis, 3000);
    car->SetDoorWidth(100);
    car->SetDoorHeight(100);
    const Ptr<tBoxImpl<3>> inCar = FreeBox(1000, 1000, 1000);
    inCar->vehicle_value = Ptr<IVehicle>(car);
    const Ptr<PlaneImpl> carFloor = OnBox(inCar);

    struct Case {
        const char* what;
        Ptr<PlaneImpl> plane;
        Ptr<IItem2d> element;
        PackAlgPtr alg;
        bool admitted;
    };
    const PackAlgPtr on = Alg(true, true), pressOff = Alg(false, true);
    const Case cases[] = {
        {"press at the limit", upper, Standing(2, 2, 1, 40.0), on, true},
        {"press over the limit", upper, Standing(2, 2, 1, 40.4), on, false},
        {"press option off", upper, Standing(2, 2, 1, 400.0), pressOff, true},
        {"not an element", floor, Ptr<IItem2d>(new Item2dImpl("flat", 2, 2, 1, kWhite, 1.0)), on, false},
        {"floor: larger than the free square", floor, Standing(12, 9, 1), on, true},
        {"on a plane: larger than the free square", upper, Standing(12, 9, 1), on, false},
        {"on a plane: longer than the farthest points", upper, Standing(15, 1, 1), on, false},
        {"on a plane: fits", upper, Standing(14, 7, 1), on, true},
        {"no box in the chain", Ptr<PlaneImpl>(new PlaneImpl), Standing(2, 2, 1), on, false},
        {"through the door", carFloor, Standing(100, 90, 500), on, true},
        {"not through the door", carFloor, Standing(200, 200, 200), on, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.plane->AcceptsElement(c.element, c.alg), c.admitted) << c.what;
}

TEST(PlaneTest, SquareUpToAFarWallAndNewBoxes)
{
    const Ptr<tBoxImpl<3>> own = FreeBox(10, 5, 100, 1);
    const Ptr<PlaneImpl> plane = OnBox(own);
    EXPECT_EQ(plane->GetSquareUpTo(FreeBox(10, 3, 100, 1)), 30.0);
    EXPECT_EQ(plane->GetSquareUpTo(own), 50.0);
    EXPECT_EQ(plane->GetSquareUpTo(FreeBox(10, 5, 100, 1)), 50.0);
    EXPECT_EQ(plane->GetSquareUpTo(Ptr<IBox>()), 50.0);
    // The far wall lies at smaller x for a plane filled from the far end.
    EXPECT_EQ(OnBox(FreeBox(10, 5, 100, 0x8000))->GetSquareUpTo(FreeBox(4, 5, 100, 0x8000, P3(6, 0, 0))), 20.0);

    // A new box moves the closing line; the front stays.
    plane->SetVehicle(FreeBox(10, 4, 100, 1));
    EXPECT_EQ(Of(plane->GetOutline()), (Pts{{10, 0}, {0, 0}}));
    EXPECT_EQ(Of(plane->GetFarBoundary()), (Pts{{0, 4}, {10, 4}}));
    EXPECT_EQ(plane->GetSquare(), 40.0);

    const Ptr<PlaneImpl> floor = FilledToFour();
    const Ptr<PlaneImpl> top = OnPlane(floor);
    const Pts closing = Of(top->GetFarBoundary());
    top->SetVehicle(FreeBox(20, 20, 20));
    EXPECT_FALSE(top->vehicle);
    EXPECT_TRUE(top->GetVehicle() == floor->GetVehicle());
    EXPECT_EQ(Of(top->GetFarBoundary()), closing);
}

TEST(PlaneTest, StatesShareBoxesAndCopyLines)
{
    const Ptr<PlaneImpl> plane = FilledToFour();
    const Ptr<BoxPos3dImpl> first = plane->front();
    plane->AddQuality(1.0);
    Ptr<IPackArea2d> state;
    plane->CopyTo(state);
    auto* saved = dynamic_cast<PlaneImpl*>(state.get());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->front() == first);
    EXPECT_TRUE(saved->vehicle == plane->vehicle);
    EXPECT_TRUE(plane->IsEqual(state));

    const Pts front = Of(plane->GetOutline());
    ASSERT_TRUE(Put(*plane, Standing(3, 5, 3), 1));
    EXPECT_FALSE(plane->IsEqual(state));
    EXPECT_EQ(saved->size(), 1u);

    plane->Assign(state);
    ASSERT_EQ(plane->size(), 1u);
    EXPECT_TRUE(plane->front() == first);
    EXPECT_EQ(Of(plane->GetOutline()), front);

    // A state of another class: replaced when saving into, never restored from.
    Ptr<IPackArea2d> foreign(new PackArea2dImpl(-1.0));
    foreign->AddQuality(1.0);
    EXPECT_FALSE(plane->IsEqual(foreign));
    plane->Assign(foreign);
    EXPECT_EQ(plane->size(), 1u);
    EXPECT_EQ(Of(plane->GetOutline()), front);
    plane->CopyTo(foreign);
    EXPECT_TRUE(dynamic_cast<PlaneImpl*>(foreign.get()));
}

TEST(PlaneTest, MeanFillAndNullEntries)
{
    const Ptr<PlaneImpl> plane = OnBox(FreeBox(10, 5, 100));
    EXPECT_EQ(plane->GetMeanFill(), 0.0);
    plane->push_back(nullptr);
    EXPECT_EQ(plane->GetRemainingPress(Alg(true, true)), -1.0);
    plane->push_back(Place(Box(2, 5, 30), 0, P3(0, 0, 0)));
    plane->push_back(Place(Box(3, 5, 20), 0, P3(2, 0, 0)));
    plane->push_back(nullptr);
    EXPECT_EQ(plane->GetMeanFill(), 1.0);
    EXPECT_EQ(plane->OccupiedArea(), 25.0);
    EXPECT_EQ(plane->UsedHeight(), 30u);
    EXPECT_EQ(plane->MaxCoord(0), 5);
    EXPECT_TRUE(plane->Recalc());
    EXPECT_EQ(Of(plane->GetOutline()), (Pts{{0, 0}, {5, 0}, {5, 5}, {0, 5}}));
}

TEST(PlaneTest, RecalcRebuildsTheOutlineAndJoinsTheBoxes)
{
    struct Case {
        const char* what;
        std::vector<P3> at;  // 2 × 5 boxes
        bool result;
        Pts front;
        ULong gaps = 0;  // the stored chink and break limits
    };
    const Case cases[] = {
        {"empty", {}, true, {{0, 0}, {0, 5}}},
        {"in a row", {P3(0, 0, 0), P3(2, 0, 0)}, true, {{0, 0}, {4, 0}, {4, 5}, {0, 5}}},
        // Closing gaps refreshes the distance only, never this rebuild.
        {"with gap limits", {P3(0, 0, 0)}, true, {{0, 0}, {2, 0}, {2, 5}, {0, 5}}, 1},
        // The second does not touch the front: it and later ones stay out.
        {"a gap", {P3(0, 0, 0), P3(3, 0, 0), P3(5, 0, 0)}, false, {{0, 0}, {2, 0}, {2, 5}, {0, 5}}},
    };
    for (const Case& c : cases) {
        const Ptr<PlaneImpl> plane(new PlaneImpl);
        plane->vehicle = FreeBox(10, 5, 100);
        plane->max_chink = plane->max_break = c.gaps;
        for (const P3& at : c.at) plane->push_back(Place(Box(2, 5, 3), 0, at));
        EXPECT_EQ(plane->Recalc(), c.result) << c.what;
        EXPECT_EQ(Of(plane->GetOutline()), c.front) << c.what;
        EXPECT_EQ(Of(plane->GetBaseOutline()), (Pts{{0, 0}, {0, 5}})) << c.what;
        EXPECT_EQ(plane->GetMaxPointDistance(), MaxPointDistance(plane->point_list1, plane->point_list2)) << c.what;
    }

    // No box anywhere in the chain.
    const Ptr<PlaneImpl> lost(new PlaneImpl);
    SetLine(lost->point_list1, {{0, 0}, {0, 5}});
    SetLine(lost->point_list2, {{10, 5}, {10, 0}});
    EXPECT_FALSE(lost->Recalc());
    EXPECT_TRUE(lost->GetPointList1()->empty());
    EXPECT_TRUE(lost->GetFarBoundary()->empty());
}

TEST(PlaneTest, RecalcCutsAChainThatLeadsBack)
{
    const Ptr<tBoxImpl<3>> box = FreeBox(10, 5, 100);
    struct Case {
        const char* what;
        bool throughBorders;
        bool boxAtTheEnd;  // the planes of the cycle stand on one with a box
    };
    for (const Case& c : {Case{"bottoms", false, false}, Case{"borders", true, false}, Case{"above a box", false, true}}) {
        SCOPED_TRACE(c.what);
        const Ptr<PlaneImpl> a(new PlaneImpl), b(new PlaneImpl), d(new PlaneImpl);
        (c.throughBorders ? a->border_plane : a->bottom_plane) = b;
        (c.throughBorders ? b->border_plane : b->bottom_plane) = d;
        (c.throughBorders ? d->border_plane : d->bottom_plane) = b;
        if (c.boxAtTheEnd) d->vehicle = box;
        EXPECT_FALSE(a->Recalc());
        // The reference that closed the cycle is gone, so every walk ends.
        EXPECT_FALSE(c.throughBorders ? d->border_plane : d->bottom_plane);
        EXPECT_EQ(a->GetLevel(), 0);
        EXPECT_EQ(a->FreeHeight(), c.boxAtTheEnd ? 100u : 0u);
        EXPECT_EQ(a->GetPressLimit(Alg(true, true)), -1.0);
        EXPECT_EQ(static_cast<bool>(a->GetVehicle()), c.boxAtTheEnd);
        if (c.boxAtTheEnd) {
            // What is left is a plain stack.
            EXPECT_TRUE(d->Recalc());
            EXPECT_TRUE(b->Recalc());
            EXPECT_TRUE(a->Recalc());
        }
    }

    // A plane that lies on itself, held by nothing else.
    PlaneImpl self;
    self.bottom_plane = Ptr<IPlane>(&self);
    EXPECT_FALSE(self.Recalc());
    EXPECT_FALSE(self.bottom_plane);
    EXPECT_EQ(self.RefCount(), 0);
}

TEST(PlaneTest, ClonesKeepSharedPlanesShared)
{
    const Ptr<PlaneImpl> floor = FilledToFour();
    const Ptr<PlaneImpl> left = OnPlane(floor), right = OnPlane(floor, left);
    ASSERT_TRUE(Put(*left, Standing(2, 5, 3), 0));
    CopyMap map;
    const Ptr<PlaneImpl> left2 = KESL::CopyAs<PlaneImpl>(left, &map), right2 = KESL::CopyAs<PlaneImpl>(right, &map);
    ASSERT_TRUE(left2 && right2);
    EXPECT_TRUE(right2->GetBottom() == left2->GetBottom());
    EXPECT_TRUE(right2->GetBorderPlane() == left2);
    EXPECT_FALSE(left2->GetBottom() == floor);
    EXPECT_TRUE(left2->GetVehicle() && !(left2->GetVehicle() == floor->GetVehicle()));
    ASSERT_EQ(left2->size(), 1u);
    EXPECT_FALSE(left2->front() == left->front());
    EXPECT_EQ(left2->front()->GetPos(), left->front()->GetPos());
    EXPECT_EQ(Of(left2->GetOutline()), Of(left->GetOutline()));
    EXPECT_EQ(Of(left2->GetBaseOutline()), Of(left->GetBaseOutline()));
    EXPECT_EQ(left2->GetLevel(), 3);
}

TEST(PlaneTest, StoredFields)
{
    const Ptr<PlaneImpl> plane(new PlaneImpl);
    EXPECT_EQ(Chain(*plane), (std::vector<std::string>{"bottom_plane:11", "border_plane:11", "vehicle:11",
                                                        "element_list:13", "max_chink:7", "max_break:7"}));
    const Ptr<StorageData> bottom = plane->GetField("bottom_plane");
    ASSERT_TRUE(bottom);
    plane->bottom_plane = FilledToFour();
    EXPECT_FALSE(bottom->SetRootRef(Ptr<Root>(model_test::Type(1, 2, 3))));
    EXPECT_TRUE(plane->bottom_plane);
    EXPECT_TRUE(bottom->SetRootRef(Ptr<Root>()));
    EXPECT_FALSE(plane->bottom_plane);
    const Ptr<StorageData> box = plane->GetField("vehicle");
    EXPECT_FALSE(box->SetRootRef(Ptr<Root>(FilledToFour())));
    EXPECT_TRUE(box->SetRootRef(Ptr<Root>(FreeBox(1, 2, 3))));
    EXPECT_TRUE(plane->vehicle);
    const Ptr<StorageData> chink = plane->GetField("max_chink");
    EXPECT_TRUE(chink->SetULong(7));
    EXPECT_EQ(plane->GetMaxX(), 7u);
}

}  // namespace
