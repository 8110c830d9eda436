#include "algorithm/limit_trim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algorithm/driver_doubles.h"
#include "job/left_reasons.h"
#include "model/fakes.h"
#include "model/trailer.h"
#include "placement/block_uni.h"

namespace {

using namespace algtest;

// A semi-trailer 13600 long: king pin at x 1000, back axle at x 12200,
// limits 11000 and 16000, empty loads 2500 and 4500.
Ptr<VehSemiTrailer> SemiTrailer()
{
    const Ptr<VehSemiTrailer> v(new VehSemiTrailer);
    v->SetName("semi");
    v->SetSize(0, 13600);
    v->SetSize(1, 2450);
    v->SetSize(2, 2700);
    v->SetQuantity(1);
    v->SetFrontAxlePos(1000);
    v->SetBackAxlePos(1400);
    v->SetFrontAxleTon(11000.0);
    v->SetBackAxleTon(16000.0);
    v->SetFrontAxleMas(2500.0);
    v->SetBackAxleMas(4500.0);
    return v;
}

Ptr<PackResultElement> ElementOn(const Ptr<IVehicle>& vehicle, const std::vector<Ptr<PlaneImpl>>& planes)
{
    const Ptr<PackManagerLorry> manager(new PackManagerLorry);
    manager->SetVehicle(vehicle);
    for (const Ptr<PlaneImpl>& p : planes) manager->AddPackedSet(Ptr<IPackedSet>(p.get()));
    const Ptr<PackResultElement> e(new PackResultElement);
    e->vehicle_value = vehicle;
    e->pset_value = manager;
    e->quantity_value = 1;
    return e;
}

Ptr<BoxPos3dImpl> At(const Ptr<IItem3d>& item, Long x, Long y, Long z)
{
    return Ptr<BoxPos3dImpl>(new BoxPos3dImpl(item, 0, P3(x, y, z)));
}

struct Single {
    std::string name;
    Long x, y, z;
};

std::vector<Single> Singles(const PackResultElement& e)
{
    std::vector<Single> out;
    BoxPosList boxes;
    e.CollectBoxes(boxes, static_cast<Long>(kStepElements));
    for (const Ptr<IBoxPos>& p : boxes)
        if (const auto* b = dynamic_cast<const IBoxPos3d*>(p.get()); b && b->GetItem())
            out.push_back({b->GetItem()->GetName(), b->MinCoord(0), b->MinCoord(1), b->MinCoord(2)});
    return out;
}

// Six pallets of 2200 kg between the axles and, at the rear end, one block
// of 2 x 2 crates of 1089 kg side by side: by the lever rule the back axle
// carries 4500 + 2200 x 37200 / 11200 + 1089 x 2 x 22800 / 11200, 16240.9
// kg, 240.9 over. One crate takes it within, and a crate of the rear pair
// takes most off the back axle; a pallet would as well, at twice the mass,
// and the whole block at four times.
TEST(LimitTrimAxles, OneCrateOfTheRearPairComesOffABlockBehindTheBackAxle)
{
    const Ptr<VehSemiTrailer> semi = SemiTrailer();
    const Ptr<Item3dImpl> pallet(new Item3dImpl("pallet", 1200, 2400, 1000, 6, 0, 2200.0));
    const Ptr<Item3dImpl> crate(new Item3dImpl("crate", 1200, 1200, 1000, 4, 0, 1089.0));
    const Ptr<PlaneImpl> floor(new PlaneImpl(Ptr<IBox>(semi.get()), -1.0, Ptr<IPlane>()));
    // The pallets first, so that the first free box is a pallet.
    for (Long k = 0; k < 6; ++k) floor->push_back(At(Ptr<IItem3d>(pallet.get()), 3600 + 1200 * k, 0, 0));
    const Ptr<Block3dUni> block(new Block3dUni(Ptr<IItem3d>(crate.get()), 2, 2, 1));
    floor->push_back(At(Ptr<IItem3d>(block.get()), 11200, 0, 0));
    const Ptr<PackResultElement> e = ElementOn(Ptr<IVehicle>(semi.get()), {floor});
    ASSERT_EQ(e->GetAxleStatus2(), 0);
    EXPECT_NEAR(e->GetAxleLoad2(), 4500.0 + 2200.0 * 37200.0 / 11200.0 + 1089.0 * 2.0 * 22800.0 / 11200.0, 1.0);

    const TrimCount count = TrimToLimits(*e, model_test::Alg(true, true), true);
    EXPECT_EQ(count.axles, 1u);
    EXPECT_EQ(count.press, 0u);
    EXPECT_DOUBLE_EQ(e->GetLoadMass(), 6 * 2200.0 + 3 * 1089.0);
    EXPECT_EQ(e->GetAxleStatus(), 2);
    int pallets = 0, rear = 0;
    for (const Single& s : Singles(*e)) {
        pallets += s.name == "pallet" ? 1 : 0;
        rear += s.name == "crate" && s.x == 12400 ? 1 : 0;
    }
    EXPECT_EQ(pallets, 6);
    EXPECT_EQ(rear, 1);
    // What came off and why, for the rest.
    EXPECT_EQ(e->axle_trim.units, (std::map<std::string, ULong>{{"crate", 1}}));
    EXPECT_EQ(e->axle_trim.load1, -1.0);
    EXPECT_NEAR(e->axle_trim.load2, 16240.9, 1.0);
    // Left over with no vehicle after it, the crate is left for the back
    // axle, though one more would hold between the axles.
    PackResult result;
    result.Append(e);
    VehicleList fleet;
    fleet.push_back(Ptr<IVehicle>(semi.get()));
    const LeftReason why = WhyLeft(*crate, fleet, &result, PackAlgPtr());
    EXPECT_EQ(why.kind, kLeftAxleLimit);
    ASSERT_EQ(why.axles.size(), 1u);
    EXPECT_EQ(why.axles[0].axle, 2);
    EXPECT_EQ(why.axles[0].vehicle, "semi");
    EXPECT_EQ(why.axles[0].limit, 16000.0);
    EXPECT_TRUE(AxleOverloads(*semi, e.get(), 1089.0, 1000).empty());
}

// A box of press 0 under another, on its own or as the lower part of a
// block: the box on top comes off, the block coming apart for it, and the
// glass stays.
TEST(LimitTrimPress, WhatABoxOfPressZeroCarriesComesOff)
{
    const auto glass = [] {
        const Ptr<Item3dImpl> g(new Item3dImpl("glass", 1000, 1000, 500, 2, 0, 50.0));
        g->dir_restrict_value[2] = kAxisZ;
        g->press_value[4] = g->press_value[5] = 0.0;
        return g;
    };
    const Ptr<Vehicle> box(new Vehicle("box", 3000, 2000, 2000, 1, -1.0));
    struct Case {
        const char* what;
        bool block;
    };
    for (const Case& c : {Case{"one on the other", false}, Case{"within a block", true}}) {
        SCOPED_TRACE(c.what);
        const Ptr<Item3dImpl> g = glass();
        const Ptr<PlaneImpl> floor(new PlaneImpl(Ptr<IBox>(box.get()), -1.0, Ptr<IPlane>()));
        std::vector<Ptr<PlaneImpl>> planes{floor};
        Ptr<Block3dUni> column;
        if (c.block) {
            column = Ptr<Block3dUni>(new Block3dUni(Ptr<IItem3d>(g.get()), 1, 1, 2));
            floor->push_back(At(Ptr<IItem3d>(column.get()), 0, 0, 0));
        } else {
            floor->push_back(At(Ptr<IItem3d>(g.get()), 0, 0, 0));
            const Ptr<PlaneImpl> upper(new PlaneImpl(Ptr<IPlane>(floor.get()), -1.0, Ptr<IPlane>()));
            upper->push_back(At(Ptr<IItem3d>(g.get()), 0, 0, 500));
            planes.push_back(upper);
        }
        const Ptr<PackResultElement> e = ElementOn(Ptr<IVehicle>(box.get()), planes);
        ASSERT_EQ(e->FindPressBreaks(model_test::Alg(true, true)).size(), 1u);

        const TrimCount count = TrimToLimits(*e, model_test::Alg(true, true), true);
        EXPECT_EQ(count.press, 1u);
        EXPECT_EQ(count.axles, 0u);
        EXPECT_TRUE(e->FindPressBreaks(model_test::Alg(true, true)).empty());
        const std::vector<Single> left = Singles(*e);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].z, 0);
        EXPECT_TRUE(e->axle_trim.units.empty());
    }

    // With the press option off nothing breaks and nothing comes off.
    const Ptr<Item3dImpl> g = glass();
    const Ptr<PlaneImpl> floor(new PlaneImpl(Ptr<IBox>(box.get()), -1.0, Ptr<IPlane>()));
    const Ptr<Block3dUni> column(new Block3dUni(Ptr<IItem3d>(g.get()), 1, 1, 2));
    floor->push_back(At(Ptr<IItem3d>(column.get()), 0, 0, 0));
    const Ptr<PackResultElement> e = ElementOn(Ptr<IVehicle>(box.get()), {floor});
    EXPECT_EQ(TrimToLimits(*e, model_test::Alg(false, true), true).Total(), 0u);
    EXPECT_EQ(Singles(*e).size(), 2u);
}

}  // namespace
