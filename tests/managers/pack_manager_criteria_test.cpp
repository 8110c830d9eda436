/*
 * Exercises the managers that choose the next plane by a criterion. Their state is plane_links,
 * which maps a base plane (null for the floor) to the last plane put on it (null while there is
 * none). NextPlane enters a filled current plane there or drops the base of an empty one, then
 * picks a link through IsBetter and makes the new current plane on that base, bordered by its last
 * plane. Some tests walk this cycle from Attach, others set the links by hand; the rest cover
 * reading, cloning and going on from a stored result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "managers/manager_fakes.h"
#include "managers/pack_manager_criteria.h"

namespace {

using namespace mngtest;

// Prefers nothing: the first entry in order stays the choice.
class NeverBetter : public PackManagerCriteriaImpl {
public:
    bool IsBetter(const Link&, const Link&) override { return false; }
};

// A plane whose top level and squares are set by the test.
class Shaped : public PlaneImpl {
public:
    // PackArea2dImpl is a virtual base, so the most derived class has to construct it; what
    // PlaneImpl passes to it does not count here.
    Shaped(Long top, double occupied, double free)
        : PackArea2dImpl(-1.0), PlaneImpl(Ptr<IBox>(FreeBox(20, 10, 100)), -1.0, Ptr<IPlane>()), top_(top),
          occupied_(occupied), free_(free)
    {
    }
    Long TopLevel() const override { return top_; }
    double OccupiedArea() const override { return occupied_; }
    // The box is ignored, so a test sets the free square without laying anything on the plane.
    double GetSquareUpTo(const Ptr<IBox>&) override { return free_; }

private:
    Long top_;
    double occupied_, free_;
};

Ptr<IPlane> ShapedPlane(Long top, double occupied = 0.0, double free = 0.0)
{
    return Ptr<IPlane>(new Shaped(top, occupied, free));
}

using LinkList = std::vector<std::pair<Ptr<IPlane>, Ptr<IPlane>>>;

// Keeps the map's own order, so comparing two lists checks the order as well: the null key first,
// then the bases as they were made.
LinkList Links(const PackManagerCriteriaImpl& m) { return LinkList(m.plane_links.begin(), m.plane_links.end()); }

// Needs a current plane, since the pointer is dereferenced; after the last base is dropped there
// is none.
PlaneImpl& Current(const PackManagerCriteriaImpl& m) { return dynamic_cast<PlaneImpl&>(*m.current); }

// The chosen base and border of the next plane after the links are set by
// hand; the current plane stays empty on a plane none of them names.
std::pair<Ptr<IPlane>, Ptr<IPlane>> Choice(PackManagerCriteriaImpl& m, const LinkList& links)
{
    m.plane_links.clear();
    for (const auto& [base, last] : links) m.plane_links[base] = last;
    // An empty plane costs its base the entry in plane_links. With a base that has no entry,
    // NextPlane drops none of the links under test and goes straight to choosing.
    m.current = PlaneOn(ShapedPlane(0));
    m.NextPlane();
    if (!m.current) return {};
    return {m.current->GetBottom(), m.current->GetBorderPlane()};
}

struct CriteriaFixture : public ::testing::Test {
    Ptr<Vehicle> truck = Truck(20, 10, 100);
};

TEST_F(CriteriaFixture, EmptyFirstFloorPlaneEndsThePacking)
{
    const Ptr<NeverBetter> m(new NeverBetter);
    ASSERT_TRUE(m->Attach(truck, 1.0, 0));
    ASSERT_TRUE(m->CurrentArea());
    EXPECT_FALSE(Current(*m).GetBottom());
    EXPECT_EQ(Links(*m), (LinkList{{nullptr, nullptr}}));
    // The floor was the only base, so dropping it leaves no link to choose from. The unused plane
    // was never added to the sets, hence size 0.
    m->NextPlane();
    EXPECT_TRUE(m->plane_links.empty());
    EXPECT_FALSE(m->current);
    EXPECT_FALSE(m->CurrentArea());
    EXPECT_EQ(m->Size(), 0u);

    // No free box: no plane to start with.
    const Ptr<NeverBetter> flat(new NeverBetter);
    // A share of 0.0 on axis 2 leaves no height. Attach still succeeds; only the missing current
    // area tells.
    EXPECT_TRUE(flat->Attach(truck, 0.0, 2));
    EXPECT_FALSE(flat->CurrentArea());
}

TEST_F(CriteriaFixture, FloorPlanesSideBySideUntilOneStaysEmpty)
{
    const Ptr<NeverBetter> m(new NeverBetter);
    ASSERT_TRUE(m->Attach(truck, 1.0, 0));
    // Held before NextPlane replaces the current plane, to be compared with the links later.
    const Ptr<IPlane> f1 = m->current;
    Lay(Current(*m), 5, 10, 30);
    m->NextPlane();
    // A filled plane is entered twice: as the last one on its base, here the floor, and as a new
    // base with nothing on it.
    EXPECT_EQ(Links(*m), (LinkList{{nullptr, f1}, {f1, nullptr}}));
    EXPECT_FALSE(Current(*m).GetBottom());
    EXPECT_TRUE(Current(*m).GetBorderPlane() == f1);

    const Ptr<IPlane> f2 = m->current;
    Lay(Current(*m), 5, 10, 40);
    m->NextPlane();
    // f2 takes over from f1 as the floor's last plane, while f1 stays available as a base.
    EXPECT_EQ(Links(*m), (LinkList{{nullptr, f2}, {f1, nullptr}, {f2, nullptr}}));
    EXPECT_TRUE(Current(*m).GetBorderPlane() == f2);

    // The floor is given up; the first base in order is next.
    m->NextPlane();
    EXPECT_EQ(Links(*m), (LinkList{{f1, nullptr}, {f2, nullptr}}));
    EXPECT_TRUE(Current(*m).GetBottom() == f1);
    EXPECT_FALSE(Current(*m).GetBorderPlane());
    // The box laid on f1 starts at level 0 and is 30 high, so the plane on top of it lies at 30.
    EXPECT_EQ(Current(*m).GetLevel(), 30);
    ASSERT_EQ(m->Size(), 2u);
    EXPECT_TRUE(m->Front() == f1);
    EXPECT_TRUE(m->Back() == f2);

    m->Detach();
    EXPECT_FALSE(m->CurrentArea());
    EXPECT_TRUE(m->plane_links.empty());
    EXPECT_FALSE(m->GetVehicle());
    EXPECT_EQ(m->Size(), 0u);
}

// Rebuilds the links from the planes' own bottoms and borders. f2 is the floor's last plane and g
// the last on f2; f1, passed over by f2, gets no entry of its own.
TEST_F(CriteriaFixture, AfterReadFollowsTheChainFromTheFloor)
{
    const Ptr<PlaneImpl> f1 = FloorPlane(Ptr<IBox>(FreeBox(20, 10, 100)));
    const Ptr<PlaneImpl> f2 = FloorPlane(Ptr<IBox>(FreeBox(20, 10, 100)), Ptr<IPlane>(f1));
    const Ptr<PlaneImpl> g = PlaneOn(Ptr<IPlane>(f2));
    const Ptr<NeverBetter> m(new NeverBetter);
    for (const Ptr<PlaneImpl>& p : {f1, f2, g}) m->AddPackedSet(Set(p));
    // A null set among the planes is skipped and does not make AfterRead fail.
    m->AddPackedSet(Ptr<IPackedSet>());
    EXPECT_TRUE(m->AfterRead());
    const Ptr<IPlane> F2(f2.get()), G(g.get());
    EXPECT_EQ(Links(*m), (LinkList{{nullptr, F2}, {F2, G}, {G, nullptr}}));
}

TEST_F(CriteriaFixture, CloneCopiesLinksAndCurrentThroughTheMap)
{
    const Ptr<PackManagerLorryMinZ> m(new PackManagerLorryMinZ);
    ASSERT_TRUE(m->Attach(truck, 1.0, 0));
    Lay(Current(*m), 5, 10, 30);
    m->NextPlane();
    m->SetPackPrinciple(0x0300);

    // Holds the clone for the rest of the test; copy is only a typed view of the same object.
    const Ptr<Root> made(m->Clone());
    const auto* copy = dynamic_cast<PackManagerLorryMinZ*>(made.get());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->Size(), 1u);
    const Ptr<IPlane> f(dynamic_cast<IPlane*>(copy->Front().get()));
    ASSERT_TRUE(f);
    // The plane must be a new one, and the links, the current plane and its border must all refer
    // to that same new plane. A reference left on the original would tie the copy to the manager
    // it came from.
    EXPECT_FALSE(f == m->Front());
    EXPECT_EQ(Links(*copy), (LinkList{{nullptr, f}, {f, nullptr}}));
    ASSERT_TRUE(copy->current);
    EXPECT_FALSE(copy->current == m->current);
    EXPECT_TRUE(copy->current->GetBorderPlane() == f);
    EXPECT_EQ(copy->GetPackPrinciple(), 0x0300);

    const Ptr<PlaneImpl> stranger = FloorPlane(Ptr<IBox>());
    // Without a map the plane itself comes back, not a copy. The qualified name calls this
    // overload directly, whatever the derived class declares.
    EXPECT_EQ(static_cast<const PackManagerCriteriaImpl&>(*m).PackManagerCriteriaImpl::Clone(nullptr, stranger.get()),
              stranger.get());
}

TEST_F(CriteriaFixture, LowestPlaneFirst)
{
    const Ptr<PackManagerLorryMinZ> m(new PackManagerLorryMinZ);
    ASSERT_TRUE(m->Attach(truck, 1.0, 0));
    const Ptr<IPlane> none;

    // The floor while it is a candidate, whatever lies beside it.
    for (Long top : {-10, 0, 800}) {
        // At -10 the plane's own top is below the floor, so comparing tops alone would pick f; the
        // floor still wins.
        const Ptr<IPlane> f = ShapedPlane(top, 50.0, 100.0);
        EXPECT_EQ(Choice(*m, {{none, f}, {f, none}}), std::make_pair(none, f)) << top;
    }

    // The lower top, whichever came first.
    const Ptr<IPlane> p = ShapedPlane(800), q = ShapedPlane(500);
    // Here the lower plane is the second entry and in the next check the first, so position alone
    // cannot explain both results.
    EXPECT_EQ(Choice(*m, {{p, none}, {q, none}}).first, q);
    const Ptr<IPlane> r = ShapedPlane(800);
    EXPECT_EQ(Choice(*m, {{q, none}, {r, none}}).first, q);

    // Equal tops: the larger square, the last plane's free one where there
    // is a last plane; on a full tie the later entry.
    const Ptr<IPlane> a = ShapedPlane(500, 300.0), b = ShapedPlane(500, 200.0);
    // 300 against 200 keeps a, although a full tie would go to the later b.
    EXPECT_EQ(Choice(*m, {{a, none}, {b, none}}).first, a);
    const Ptr<IPlane> onB = ShapedPlane(900, 0.0, 400.0);
    // b now counts with the 400 free on onB instead of its own 200, and so beats a's 300.
    EXPECT_EQ(Choice(*m, {{a, none}, {b, onB}}), std::make_pair(b, onB));
    const Ptr<IPlane> c = ShapedPlane(500, 300.0);
    EXPECT_EQ(Choice(*m, {{a, none}, {c, none}}).first, c);
}

TEST_F(CriteriaFixture, LargestAreaFirst)
{
    const Ptr<PackManagerLorryMaxSq> m(new PackManagerLorryMaxSq);
    ASSERT_TRUE(m->Attach(truck, 1.0, 0));
    const Ptr<IPlane> none;

    const Ptr<IPlane> besideFloor = ShapedPlane(0, 0.0, 300.0), p = ShapedPlane(100), onP = ShapedPlane(900, 0.0, 400.0);
    // The floor offers the 300 free on besideFloor, p the 400 free on onP; being lower does not
    // help the floor.
    EXPECT_EQ(Choice(*m, {{none, besideFloor}, {p, onP}}), std::make_pair(p, onP));
    const Ptr<IPlane> even = ShapedPlane(900, 0.0, 300.0);
    // At 300 each the lower base decides: the floor lies below p's top of 100.
    EXPECT_EQ(Choice(*m, {{none, besideFloor}, {p, even}}), std::make_pair(none, besideFloor));

    // The floor without a plane offers the vehicle's floor, 20 x 10.
    EXPECT_EQ(Choice(*m, {{none, none}, {ShapedPlane(100, 199.0), none}}).first, none);
    // With 199 and 201 on either side of the floor's 200, a difference of one square unit settles
    // the choice.
    const Ptr<IPlane> wide = ShapedPlane(100, 201.0);
    EXPECT_EQ(Choice(*m, {{none, none}, {wide, none}}).first, wide);

    // Equal squares: the lower top; on a full tie the earlier entry.
    const Ptr<IPlane> high = ShapedPlane(700, 150.0), low = ShapedPlane(300, 150.0), same = ShapedPlane(300, 150.0);
    EXPECT_EQ(Choice(*m, {{high, none}, {low, none}}).first, low);
    // A full tie goes to the earlier entry here, whereas the lowest-plane manager takes the later
    // one.
    EXPECT_EQ(Choice(*m, {{low, none}, {same, none}}).first, low);
}

template <class M>
Ptr<PackManagerCriteriaImpl> Make()
{
    // Makes a new manager on each call, so that no state passes from one check to the next.
    return Ptr<PackManagerCriteriaImpl>(new M);
}

struct Kind {
    const char* name;
    Ptr<PackManagerCriteriaImpl> (*make)();
};
const Kind kKinds[] = {{"MinZ", &Make<PackManagerLorryMinZ>}, {"MaxSq", &Make<PackManagerLorryMaxSq>}};

TEST_F(CriteriaFixture, GoesOnFromAStoredResult)
{
    const Ptr<Vehicle> v = Truck(10000, 2400, 2600);
    const Ptr<PlaneImpl> a = FloorPlane(Ptr<IBox>(FreeBox(10000, 2400, 2600)));
    Lay(*a, 6000, 1000, 500);
    const Ptr<PlaneImpl> b = PlaneOn(Ptr<IPlane>(a));
    Lay(*b, 3000, 1000, 500);
    // Used by every Attach below. The managers take over the stored planes themselves, which is
    // why the links can be compared with A and B.
    const Ptr<PackResultElement> stored = Stored(v, {Set(a), Set(b)});
    const Ptr<IPlane> A(a.get()), B(b.get());

    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const Ptr<PackManagerCriteriaImpl> m = k.make();
        ASSERT_TRUE(m->Attach(Ptr<IVehicle>(stored), 1.0, 0));
        EXPECT_TRUE(m->GetVehicle() == v);
        ASSERT_EQ(m->Size(), 2u);
        EXPECT_EQ(Links(*m), (LinkList{{nullptr, A}, {A, B}, {B, nullptr}}));
        // The first choice is made: the floor beside the stored floor plane
        // offers the most and lies lowest.
        ASSERT_TRUE(m->current);
        EXPECT_FALSE(m->current == A || m->current == B);
        EXPECT_FALSE(m->current->GetBottom());
        EXPECT_TRUE(m->current->GetBorderPlane() == A);

        // Half of the length is 5000, short of the 6000 the first box reaches. Half of the width
        // is 1200, enough for boxes 1000 wide.
        EXPECT_FALSE(k.make()->Attach(Ptr<IVehicle>(stored), 0.5, 0));
        EXPECT_TRUE(k.make()->Attach(Ptr<IVehicle>(stored), 0.5, 1));
    }
}

// Plane by plane: where each current plane stands, by the order planes were
// made in (-1 for none), and its level.
std::vector<std::string> Script(PackManagerCriteriaImpl& m, const std::vector<ULong>& heights)
{
    std::vector<std::string> out;
    // Keeps every plane alive until the end, so that a released address cannot return as a new
    // plane and be taken for an old one.
    std::vector<Ptr<IPlane>> made;
    const auto index = [&made](const Ptr<IPlane>& p) {
        for (std::size_t i = 0; i < made.size(); ++i)
            if (made[i] == p) return static_cast<int>(i);
        return -1;
    };
    EXPECT_TRUE(m.Attach(Truck(100, 40, 60), 1.0, 0));
    for (std::size_t step = 0; m.current && step < heights.size(); ++step) {
        made.push_back(m.current);
        // Written as base/border@level. The lowest-plane manager starts with -1/-1@0, -1/0@0 and
        // -1/1@0; the third plane stays empty, the floor is dropped, and 0/-1@20 follows on the
        // lower of the two filled planes.
        out.push_back(std::to_string(index(m.current->GetBottom())) + "/" +
                      std::to_string(index(m.current->GetBorderPlane())) + "@" +
                      std::to_string(m.current->GetLevel()));
        // Height 0 leaves the plane empty and so makes the manager drop its base. The lengths go
        // round 20, 25 and 30 to vary the squares.
        if (heights[step]) Lay(Current(m), 20 + 5 * (step % 3), 40, heights[step]);
        m.NextPlane();
    }
    return out;
}

TEST_F(CriteriaFixture, TheSameScriptGivesTheSamePlanes)
{
    const std::vector<ULong> heights = {20, 30, 0, 10, 25, 0, 15, 0, 0, 20, 10, 0, 0, 30, 0, 0, 0, 0};
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::vector<std::string> first = Script(*k.make(), heights);
        // Guards against a script that ends early, where equal results would say little.
        EXPECT_GT(first.size(), 8u);
        EXPECT_EQ(Script(*k.make(), heights), first);
        // Other planes made (and some let go) in between move where the
        // new ones lie, never what is chosen.
        std::vector<Ptr<PlaneImpl>> others;
        for (int i = 0; i < 40; ++i) others.push_back(FloorPlane(Ptr<IBox>(FreeBox(5, 5, 5))));
        // Frees every second plane, leaving gaps that new planes may fill. Links ordered by
        // address could then give another script.
        for (std::size_t i = 0; i < others.size(); i += 2) others[i] = nullptr;
        EXPECT_EQ(Script(*k.make(), heights), first);
    }
}

}  // namespace
