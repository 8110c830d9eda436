/*
 * Checks what the pack managers share: the free box worked out from vehicle, fill and modifiers,
 * the tonnage left, the plane list with its null and empty entries, and attaching, cloning and
 * detaching. Most tests go through BaseOnly, which adds no planes of its own, so the list holds
 * just what a test or Attach puts there. The clone test uses PackManagerLorry instead, because it
 * needs planes that the manager creates and stacks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "managers/manager_fakes.h"
#include "managers/pack_manager.h"

namespace {

using namespace mngtest;

// The shared base alone: no plane of its own, no choice of the next one.
class BaseOnly : public PackManagerImpl {
public:
    Ptr<IPackArea3d> CurrentArea() override { return Ptr<IPackArea3d>(); }
    void NextPlane() override {}
};

// The expectation does not stop the test: a failed Attach is reported and the manager is still
// returned.
Ptr<BaseOnly> Attached(const Ptr<IVehicle>& source, double fill = 1.0, UShort axis = 0)
{
    const Ptr<BaseOnly> m(new BaseOnly);
    EXPECT_TRUE(m->Attach(source, fill, axis));
    return m;
}

// The load is far smaller than the 10000 x 2000 x 2000 free box, so a plane's extents must come
// from what was laid and not from the box.
Ptr<PlaneImpl> WithBox(ULong l, double mass = 1.0, Long x = 0)
{
    const Ptr<PlaneImpl> p = FloorPlane(Ptr<IBox>(FreeBox(10000, 2000, 2000)));
    Lay(*p, l, 100, 100, mass, x);
    return p;
}

TEST(PackManagerTest, FreeBoxFromFillModifiersAndDirection)
{
    struct Case {
        // How the rows come out: 0.5 of 10001 is cut down to 5000 at the near end. Fill 1.5 also
        // gives 5000 but centres it, at 100 + (10000 - 5000) / 2 = 2600. A modifier of -0.4 takes
        // 4000 from the far end, so the box starts at 100 + 10000 - 4000 = 6100 and its direction
        // has the top bit set.
        const char* name;
        double fill;
        UShort axis;
        double modX;
        ULong length;
        bool open;
        Long x;
        ULong size;
        UShort dir;
    };
    // The vehicle's box starts at x 100.
    const Case cases[] = {
        {"near half", 0.5, 0, 1.0, 10001, false, 100, 5000, 0},
        {"centred half", 1.5, 0, 1.0, 10000, false, 2600, 5000, 0},
        {"far end", 1.0, 0, -0.4, 10000, false, 6100, 4000, 0x8000},
        {"open vehicle loads along y", 1.0, 0, 1.0, 10000, true, 100, 10000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ptr<Vehicle> v = Truck(c.length, 2400, 2600, -1.0, P3(100, 20, 30), c.open);
        const Ptr<BaseOnly> m = Attached(v, c.fill, c.axis);
        // Set after Attach, which is enough because FreeArea works with the modifiers as they
        // stand when it is called.
        m->mod[0] = c.modX;
        const Ptr<IBox> box = m->FreeArea();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->GetPos(), P3(c.x, 20, 30));
        EXPECT_EQ(box->Size(0), c.size);
        EXPECT_EQ(box->Size(1), 2400u);
        EXPECT_EQ(box->Size(2), 2600u);
        EXPECT_EQ(box->GetDir(), c.dir);
        EXPECT_TRUE(box->GetVehicle() == v);
    }

    // Fill 0 on axis 2 leaves no height, and the answer is then no box at all instead of a flat
    // one.
    const Ptr<BaseOnly> flat = Attached(Truck(10000, 2400, 2600), 0.0, 2);
    EXPECT_FALSE(flat->FreeArea());
    const Ptr<BaseOnly> closed = Attached(Truck(10000, 2400, 2600));
    ASSERT_TRUE(closed->FreeArea());
    closed->Close();
    EXPECT_EQ(closed->closed, 1);
    EXPECT_FALSE(closed->FreeArea());
    // Without a vehicle there is nothing to measure, so the result is null here too.
    EXPECT_FALSE(Ptr<BaseOnly>(new BaseOnly)->FreeArea());
}

TEST(PackManagerTest, RemainingTonnageStopsAtNothingLeft)
{
    struct Case {
        double tonnage;
        std::vector<double> masses;
        double left;
    };
    // A tonnage of -1 comes back unchanged whatever is loaded. Otherwise the masses are subtracted
    // and the result is held at 0: 1000 - 1100 gives 0, 1000 - 900 gives 100.
    for (const Case& c : {Case{-1.0, {600.0, 500.0}, -1.0}, Case{1000.0, {600.0, 500.0}, 0.0},
                          Case{1000.0, {600.0, 300.0}, 100.0}, Case{1000.0, {}, 1000.0}}) {
        const Ptr<BaseOnly> m = Attached(Truck(10000, 2400, 2600, c.tonnage));
        for (double mass : c.masses) {
            m->AddPackedSet(Set(WithBox(100, mass)));
            // A null entry after each plane shows that the sum passes over nulls.
            m->AddPackedSet(Ptr<IPackedSet>());
        }
        EXPECT_EQ(m->RemainingTonnage(), c.left) << c.tonnage << " with " << c.masses.size();
    }
    EXPECT_EQ(Ptr<BaseOnly>(new BaseOnly)->RemainingTonnage(), 0.0);
}

TEST(PackManagerTest, PlaneListPruningAndExtents)
{
    const Ptr<BaseOnly> m(new BaseOnly);
    EXPECT_EQ(m->GetMaxCoord(0), 0);
    EXPECT_EQ(m->GetMinCoord(0), 0);
    EXPECT_EQ(m->GetLength(), 0);

    // The loads cover x 100..400 and 250..900. They overlap, so the length is 900 - 100 = 800 and
    // not the sum 300 + 650.
    const Ptr<PlaneImpl> first = WithBox(300, 1.0, 100), last = WithBox(650, 1.0, 250);
    const Ptr<PlaneImpl> empty = FloorPlane(Ptr<IBox>(FreeBox(10, 10, 10)));
    // A list whose one plane is empty answers 0, just like a list without entries.
    m->AddPackedSet(Set(empty));
    EXPECT_EQ(m->GetMaxCoord(0), 0);
    EXPECT_EQ(m->GetMinCoord(0), 0);
    m->Clear();
    // The order is loaded, null, empty, loaded, which puts both kinds of gap between two real
    // planes. The tiny truck just completes the result element.
    m->AddPackedSets(Ptr<tIPtrListConst<IPackedSet>>(Stored(Truck(1, 1, 1), {Set(first), Ptr<IPackedSet>(),
                                                                              Set(empty), Set(last)})
                                                          ->pset_value.get()));
    ASSERT_EQ(m->Size(), 4u);
    EXPECT_EQ(m->GetMinCoord(0), 100);
    EXPECT_EQ(m->GetMaxCoord(0), 900);
    EXPECT_EQ(m->GetLength(), 800);

    const Ptr<BaseOnly> skip(new BaseOnly);
    skip->AddPackedSets(Ptr<tIPtrListConst<IPackedSet>>(m.get()));
    tIter<Ptr<IPackedSet>> second = skip->Begin();
    ++second;
    // SkipEmpty erases the null and the empty plane as it goes and returns the iterator of the
    // next loaded plane. The list m still has its four entries afterwards, since skip has its own
    // list of the same planes.
    const tIter<Ptr<IPackedSet>> kept = skip->SkipEmpty(second);
    EXPECT_TRUE(*kept == last);
    EXPECT_EQ(skip->Size(), 2u);

    EXPECT_EQ(m->RemoveEmpty(), 2u);
    ASSERT_EQ(m->Size(), 2u);
    EXPECT_TRUE(m->Front() == first);
    EXPECT_TRUE(m->Back() == last);

    // A list added to itself is added once.
    m->AddPackedSets(Ptr<tIPtrListConst<IPackedSet>>(m.get()));
    EXPECT_EQ(m->Size(), 4u);
}

TEST(PackManagerTest, Describe)
{
    const Ptr<BaseOnly> m = Attached(Truck(13600, 2450, 2700));
    EXPECT_EQ(m->Describe(), "mng: 0|1, mod:[1:1:1], veh: [13600:2450:2700]");
    m->mod[0] = -0.25;
    m->mod[2] = 0.5;
    EXPECT_EQ(m->Describe(), "mng: 0|1, mod:[-0.25:1:0.5], veh: [13600:2450:2700]");
    const Ptr<BaseOnly> fresh(new BaseOnly);
    // Without a vehicle the sizes print as 0. The first number is 3 here and 0 after Attach with
    // axis 0.
    EXPECT_EQ(fresh->Describe(), "mng: 3|1, mod:[1:1:1], veh: [0:0:0]");
}

TEST(PackManagerTest, AttachAdoptsTheStoredPlanesAgainstItsFreeBox)
{
    const Ptr<Vehicle> v = Truck(10000, 2400, 2600);
    // WithBox gives a its own box of length 10000, while b rests on a and has none.
    const Ptr<PlaneImpl> a = WithBox(1000), b = PlaneOn(Ptr<IPlane>(a));
    Lay(*b, 500, 100, 100);
    // A packed set that is no plane; Attach leaves it out, so two of the three stored sets remain.
    const Ptr<OneBoxPackedSet> other(new OneBoxPackedSet);
    other->SetElement(Place(Box(10, 10, 10), 0));
    const Ptr<PackResultElement> stored = Stored(v, {Set(a), Ptr<IPackedSet>(other.get()), Set(b)});

    const Ptr<BaseOnly> m = Attached(Ptr<IVehicle>(stored), 0.5, 0);
    // The manager takes the vehicle inside the result, not the result element itself.
    EXPECT_TRUE(m->GetVehicle() == v);
    ASSERT_EQ(m->Size(), 2u);
    EXPECT_TRUE(m->Front() == a);
    EXPECT_TRUE(m->Back() == b);
    // Only a plane with a box of its own takes the free box.
    ASSERT_TRUE(a->vehicle);
    // Half of the vehicle's length of 10000 replaces the plane's earlier box.
    EXPECT_EQ(a->vehicle->Size(0), 5000u);
    EXPECT_FALSE(b->vehicle);
}

TEST(PackManagerTest, ResultEmptiness)
{
    const Ptr<Vehicle> v = Truck(10000, 2400, 2600);
    const Ptr<PackResultElement> bare(new PackResultElement);
    EXPECT_TRUE(IsResultEmpty(*bare));
    bare->vehicle_value = v;
    EXPECT_TRUE(IsResultEmpty(*bare));
    const Ptr<PlaneImpl> empty = FloorPlane(Ptr<IBox>(FreeBox(10, 10, 10)));
    EXPECT_TRUE(IsResultEmpty(*Stored(v, {Ptr<IPackedSet>(), Set(empty)})));
    EXPECT_FALSE(IsResultEmpty(*Stored(v, {Ptr<IPackedSet>(), Set(empty), Set(WithBox(10))})));
    // A result without a vehicle counts as empty even though a box was packed.
    EXPECT_TRUE(IsResultEmpty(*Stored(Ptr<IVehicle>(), {Set(WithBox(10))})));
}

TEST(PackManagerTest, CloneCopiesPlanesOnceAndDetachLetsGo)
{
    const Ptr<Vehicle> v = Truck(10000, 2400, 2600, 900.0);
    const Ptr<PackManagerLorry> m(new PackManagerLorry);
    ASSERT_TRUE(m->Attach(v, 0.5, 1));
    PlaneImpl& a = AsPlaneImpl(m->CurrentArea());
    Lay(a, 100, 100, 100);
    m->NextPlane();
    Lay(AsPlaneImpl(m->CurrentArea()), 100, 100, 50);
    // The first plane is now listed twice, as a, b, a. A copy must keep that sharing, so its
    // entries 0 and 2 are one new plane, and the copied b must rest on that new plane.
    m->AddPackedSet(m->Front());
    m->SetPackPrinciple(0x0203);
    m->Close();

    CopyMap map;
    const Ptr<Root> made(m->Clone(&map, nullptr));
    const auto* copy = dynamic_cast<PackManagerLorry*>(made.get());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->Size(), 3u);
    const std::vector<Ptr<IPackedSet>> sets(copy->begin(), copy->end());
    EXPECT_FALSE(sets[0] == m->Front());
    EXPECT_TRUE(sets[2] == sets[0]);
    EXPECT_TRUE(dynamic_cast<PlaneImpl&>(*sets[1]).GetBottom() == sets[0]);
    EXPECT_TRUE(map[static_cast<Root*>(m.get())] == made.get());
    ASSERT_TRUE(copy->vehicle);
    // The vehicle is copied as well, so the copy does not share it with the source.
    EXPECT_FALSE(copy->vehicle == v);
    EXPECT_EQ(copy->vehicle->Size(0), 10000u);
    EXPECT_EQ(copy->fill, 0.5);
    EXPECT_EQ(copy->fill_axis, 1);
    EXPECT_EQ(copy->closed, 1);
    EXPECT_EQ(copy->pack_principle, 0x0203);

    // A manager target is emptied first; a target of another class is left.
    const Ptr<PackManagerLorry> target(new PackManagerLorry);
    target->AddPackedSet(Set(WithBox(10)));
    EXPECT_EQ(m->Clone(nullptr, target.get()), target.get());
    // Three and not four: the plane the target held before is gone.
    EXPECT_EQ(target->Size(), 3u);
    const Ptr<PlaneImpl> stranger = WithBox(10);
    // The qualified name calls the base version directly, past the override in the derived class.
    EXPECT_EQ(static_cast<const PackManagerImpl&>(*m).PackManagerImpl::Clone(nullptr, stranger.get()),
              stranger.get());

    m->Detach();
    EXPECT_FALSE(m->GetVehicle());
    EXPECT_EQ(m->Size(), 0u);
    EXPECT_FALSE(m->CurrentArea());
}

}  // namespace
