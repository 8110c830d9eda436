/*
 * Exercises PackManagerLorry, which builds stacks: a filled plane gets the next plane on top of
 * it. An empty plane is replaced in its place in the list by one a step lower, beside the plane it
 * stood on, and an empty first floor plane closes the vehicle. The current plane is already part
 * of the list, so sizes count it. Each new plane is given the tonnage still left. The later tests
 * go on from a stored result and pass the manager through XML.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managers/manager_fakes.h"
#include "managers/pack_manager_lorry.h"

namespace {

using namespace mngtest;

struct LorryFixture : public ::testing::Test {
    // 1000 of tonnage, so that every plane shows the tonnage it was given.
    Ptr<Vehicle> truck = Truck(10000, 2400, 2600, 1000.0);
    Ptr<PackManagerLorry> m{new PackManagerLorry};

    // Only for use while there is a current area: it is null before Attach and again once the
    // vehicle is closed.
    PlaneImpl& Current() { return AsPlaneImpl(m->CurrentArea()); }
    Ptr<IPlane> CurrentPlane() { return Ptr<IPlane>(dynamic_cast<IPlane*>(m->CurrentArea().get())); }
    // Fills the current plane with one box of the mass and moves on.
    Ptr<IPlane> FillAndNext(double mass)
    {
        // Taken first, because NextPlane makes another plane current.
        const Ptr<IPlane> filled = CurrentPlane();
        Lay(Current(), 1000, 2400, 500, mass);
        m->NextPlane();
        return filled;
    }
    // The limit on the plane and the manager's own remainder must agree, or a plane could accept
    // more than the vehicle has left.
    void ExpectTonnageGiven(double limit)
    {
        EXPECT_EQ(Current().GetMassLimit(), limit);
        EXPECT_EQ(m->RemainingTonnage(), limit);
    }
};

TEST_F(LorryFixture, EmptyFirstFloorPlaneClosesTheVehicle)
{
    EXPECT_FALSE(m->CurrentArea());
    ASSERT_TRUE(m->Attach(truck, 1.0, 0));
    ASSERT_EQ(m->Size(), 1u);
    EXPECT_TRUE(Current().vehicle);
    EXPECT_FALSE(Current().GetBottom());
    m->NextPlane();
    ASSERT_EQ(m->Size(), 1u);
    // The unused plane gives way to a null entry that keeps its place, so the size stays 1 until
    // RemoveEmpty drops it. A further NextPlane on the closed vehicle adds nothing.
    EXPECT_FALSE(m->Front());
    EXPECT_EQ(m->closed, 1);
    EXPECT_FALSE(m->CurrentArea());
    EXPECT_FALSE(m->FreeArea());
    m->NextPlane();
    EXPECT_EQ(m->Size(), 1u);
    EXPECT_EQ(m->RemoveEmpty(), 1u);
    EXPECT_EQ(m->Size(), 0u);
}

TEST_F(LorryFixture, EmptyPlaneOnAStackMovesBesideThePlaneBelow)
{
    ASSERT_TRUE(m->Attach(truck, 1.0, 0));
    ExpectTonnageGiven(1000.0);
    const Ptr<IPlane> a = FillAndNext(300.0);
    EXPECT_TRUE(Current().GetBottom() == a);
    ExpectTonnageGiven(700.0);
    const Ptr<IPlane> b = FillAndNext(200.0);
    // Holding d keeps its address in use, so the later check that the third set is another plane
    // means what it says.
    const Ptr<IPlane> d = CurrentPlane();
    EXPECT_TRUE(d->GetBottom() == b);
    ExpectTonnageGiven(500.0);

    // d stood on b, so its replacement stands on a, one step down, with b as its border. The size
    // stays 3, and the tonnage stays 1000 - 300 - 200 = 500 since d carried nothing.
    m->NextPlane();
    ASSERT_EQ(m->Size(), 3u);
    const std::vector<Ptr<IPackedSet>> sets(m->begin(), m->end());
    EXPECT_TRUE(sets[0] == a);
    EXPECT_TRUE(sets[1] == b);
    EXPECT_FALSE(sets[2] == d);
    EXPECT_TRUE(Current().GetBottom() == a);
    EXPECT_TRUE(Current().GetBorderPlane() == b);
    ExpectTonnageGiven(500.0);
}

TEST_F(LorryFixture, EmptyPlaneOnAFloorPlaneStartsANewFloorPlaneBesideIt)
{
    ASSERT_TRUE(m->Attach(truck, 1.0, 0));
    const Ptr<IPlane> a = FillAndNext(400.0);
    m->NextPlane();
    ASSERT_EQ(m->Size(), 2u);
    EXPECT_TRUE(m->Front() == a);
    EXPECT_FALSE(Current().GetBottom());
    EXPECT_TRUE(Current().GetBorderPlane() == a);
    ASSERT_TRUE(Current().vehicle);
    // The new floor plane still has the full length of the vehicle as its box; the border is what
    // tells it about a.
    EXPECT_EQ(Current().vehicle->Size(0), 10000u);
    ExpectTonnageGiven(600.0);
    EXPECT_EQ(m->closed, 0);
}

// Attach succeeds even so: with no height left the manager starts out closed, with the same null
// entry that an empty first floor plane leaves.
TEST_F(LorryFixture, NoFreeBoxClosesInsteadOfMakingAPlane)
{
    ASSERT_TRUE(m->Attach(truck, 0.0, 2));
    ASSERT_EQ(m->Size(), 1u);
    EXPECT_FALSE(m->Front());
    EXPECT_EQ(m->closed, 1);
    EXPECT_FALSE(m->CurrentArea());
}

TEST_F(LorryFixture, GoesOnFromAStoredResult)
{
    const Ptr<PlaneImpl> a = FloorPlane(Ptr<IBox>(FreeBox(10000, 2400, 2600)));
    Lay(*a, 6000, 1000, 500);
    const Ptr<PlaneImpl> b = PlaneOn(Ptr<IPlane>(a));
    Lay(*b, 3000, 1000, 500);
    const Ptr<PackResultElement> stored = Stored(truck, {Set(a), Set(b)});

    ASSERT_TRUE(m->Attach(Ptr<IVehicle>(stored), 1.0, 0));
    EXPECT_TRUE(m->GetVehicle() == truck);
    // The two stored planes and a new one on top of b, at 500 + 500 = 1000.
    ASSERT_EQ(m->Size(), 3u);
    EXPECT_TRUE(Current().GetBottom() == b);
    EXPECT_EQ(Current().GetLevel(), 1000);

    // Half the length is less than the first plane's box reaches.
    const Ptr<PackManagerLorry> half(new PackManagerLorry);
    EXPECT_FALSE(half->Attach(Ptr<IVehicle>(stored), 0.5, 0));
    const Ptr<PackManagerLorry> wider(new PackManagerLorry);
    // Half of the width is 1200, and the stored boxes are 1000 wide.
    EXPECT_TRUE(wider->Attach(Ptr<IVehicle>(stored), 0.5, 1));

    // A stored result without boxes is a fresh start.
    const Ptr<PlaneImpl> bare = FloorPlane(Ptr<IBox>(FreeBox(10000, 2400, 2600)));
    const Ptr<PackManagerLorry> fresh(new PackManagerLorry);
    ASSERT_TRUE(fresh->Attach(Ptr<IVehicle>(Stored(truck, {Set(bare)})), 1.0, 0));
    // The bare plane stays in front, but since it holds no boxes it serves neither as base nor as
    // border for the new floor plane.
    ASSERT_EQ(fresh->Size(), 2u);
    EXPECT_TRUE(fresh->Front() == bare);
    const auto& floor = AsPlaneImpl(fresh->CurrentArea());
    EXPECT_FALSE(floor.GetBottom());
    EXPECT_FALSE(floor.GetBorderPlane());
}

TEST_F(LorryFixture, StoredAsPlaneListAndPackPrinciple)
{
    ASSERT_TRUE(m->Attach(truck, 1.0, 0));
    const Ptr<IPlane> a = FillAndNext(100.0);
    Lay(Current(), 2000, 1000, 300, 50.0, 0, 0);
    m->NextPlane();
    // Drops the plane that the last NextPlane opened and nobody filled, so that two filled planes
    // are stored.
    EXPECT_EQ(m->RemoveEmpty(), 1u);
    // 0x0102 is 1 * 256 + 2 = 258, the decimal form looked for in the text below.
    m->SetPackPrinciple(0x0102);

    EXPECT_EQ(Chain(*m), (std::vector<std::string>{"plane_list:13", "pack_principle:6"}));
    const std::string text = Written(*m);
    EXPECT_NE(text.find("storage=\"PackManagerLorry\""), std::string::npos) << text;
    EXPECT_NE(text.find("<element type=\"Long\" name=\"pack_principle\">258</element>"), std::string::npos);

    const Ptr<PackManagerLorry> back(new PackManagerLorry);
    const Ptr<RecordingLogger> log = ReadInto(text, *back);
    EXPECT_TRUE(log->calls.empty()) << ::testing::PrintToString(log->calls);
    EXPECT_EQ(back->GetPackPrinciple(), 0x0102);
    ASSERT_EQ(back->Size(), 2u);
    const std::vector<Ptr<IPackedSet>> want(m->begin(), m->end()), got(back->begin(), back->end());
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& w = dynamic_cast<const PlaneImpl&>(*want[i]);
        const auto* g = dynamic_cast<const PlaneImpl*>(got[i].get());
        ASSERT_TRUE(g);
        ASSERT_EQ(g->size(), w.size());
        EXPECT_EQ(g->front()->GetPos(), w.front()->GetPos());
        EXPECT_EQ(g->GetLevel(), w.GetLevel());
    }
    // The bottom has to be the very plane read as the first set; a separate copy of it would break
    // the stack apart.
    EXPECT_TRUE(dynamic_cast<const PlaneImpl&>(*got[1]).GetBottom() == got[0]);
}

}  // namespace
