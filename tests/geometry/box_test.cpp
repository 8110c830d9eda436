/*
 * Checks box geometry and ownership: which points a box contains, its corners, extents and sizes,
 * and what happens to its vehicle when it is copied, assigned or cloned. Box3 builds spatial
 * boxes, and flat ones are filled in by hand to show that z plays no part in them. Many numbers
 * lie near the limits of 32 bits, where a sum or product in the coordinate type would go wrong.
 * Plain copies share the vehicle, while clones copy it, and a common CopyMap makes several clones
 * share one copy.
 */
#include <gtest/gtest.h>

#include <array>

#include "model/vehicle.h"
#include "placement/box_impl.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

using P3 = tPointNd<Long, 3>;

// The position is the corner with the smallest coordinates, and the sizes extend from it in the
// positive direction.
tBoxImpl<3> Box3(Long x, Long y, Long z, ULong sx, ULong sy, ULong sz)
{
    tBoxImpl<3> b;
    b.pos_value = P3(x, y, z);
    b.size_value = {sx, sy, sz};
    return b;
}

// A vehicle is its own frame: default position and direction.
struct TestVehicle : public Vehicle {
    // Shared by all instances and never reset by the class, so a test that reads it has to set it
    // to 0 first.
    static inline int clones = 0;
    TestVehicle()
    {
        SetSize(0, 12000);
        SetSize(1, 2400);
        SetSize(2, 2500);
    }
    Root* Clone(CopyMap* map, Root* target) const override
    {
        ++clones;
        return KESL::CloneSelf(*this, map, target);
    }
};

TEST(BoxTest, DefaultStates)
{
    tBoxImpl<3> b3;
    EXPECT_EQ(b3.Dim(), 3);
    EXPECT_EQ(b3.GetPos(), P3());
    for (UShort a = 0; a < 3; ++a) EXPECT_EQ(b3.Size(a), 0u);
    EXPECT_EQ(b3.GetDir(), 0);
    EXPECT_FALSE(b3.GetVehicle());
    EXPECT_EQ(b3.ClassName(), "BoxImpl3d");
    // Asked through the base class, the name must still be that of the actual box.
    EXPECT_EQ(static_cast<const Root&>(b3).ClassName(), "BoxImpl3d");

    tBoxImpl<2> b2;
    EXPECT_EQ(b2.Dim(), 2);
    EXPECT_EQ(b2.pos_value, (tPointNd<Long, 2>()));
    EXPECT_EQ(b2.Size(0), 0u);
    EXPECT_EQ(b2.Size(1), 0u);
    EXPECT_FALSE(b2.GetVehicle());
    EXPECT_EQ(b2.ClassName(), "BoxImpl2d");

    // A vehicle keeps the interface's defaults.
    TestVehicle v;
    EXPECT_EQ(v.GetPos(), P3());
    EXPECT_EQ(v.GetDir(), 0);
    EXPECT_EQ(IBox::MaxCoord(v, kAxisY), 2400);
    // Its vehicle is itself.
    Ptr<IVehicle> held(new TestVehicle);
    EXPECT_EQ(held->GetVehicle(), held);
}

TEST(BoxTest, Containment)
{
    struct Case {
        P3 p;
        bool inside;
    };
    // Both faces belong to the box: with size 10 from 0, x = 0 and x = 10 are inside and 11 is
    // outside.
    const tBoxImpl<3> box = Box3(0, 0, 0, 10, 20, 30);
    const Case cases[] = {
        {P3(0, 0, 0), true},   {P3(10, 20, 30), true}, {P3(10, 0, 30), true},  {P3(5, 5, 5), true},
        {P3(11, 0, 0), false}, {P3(0, -1, 0), false},  {P3(0, 0, 31), false}, {P3(0, 21, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.Contains(c.p), c.inside) << c.p[0] << "," << c.p[1] << "," << c.p[2];

    // A box of size zero still contains its own position, since both faces coincide there.
    const tBoxImpl<3> dot = Box3(4, -5, 6, 0, 0, 0);
    EXPECT_TRUE(dot.Contains(P3(4, -5, 6)));
    EXPECT_FALSE(dot.Contains(P3(5, -5, 6)));
    EXPECT_FALSE(dot.Contains(P3(4, -4, 6)));
    EXPECT_FALSE(dot.Contains(P3(4, -5, 5)));

    // A flat box does not look at z.
    tBoxImpl<2> flat;
    flat.pos_value = tPointNd<Long, 2>(5, 5);
    flat.size_value = {10, 10};
    EXPECT_TRUE(flat.Contains(P3(5, 15, 999)));
    EXPECT_TRUE(flat.Contains(P3(15, 5, -999)));
    EXPECT_FALSE(flat.Contains(P3(16, 5, 0)));
    EXPECT_FALSE(flat.Contains(P3(5, 4, 0)));
}

TEST(BoxTest, FarSideBeyondThirtyTwoBits)
{
    // Position plus size does not fit in 32 bits: the test must not wrap.
    const tBoxImpl<3> big = Box3(2000000000, -2000000000, 0, 4000000000u, 4000000000u, 1);
    // The far x is 2000000000 + 4000000000 = 6000000000. Wrapped to 32 bits it would be
    // 1705032704, and this point would seem to lie outside. In y the point is exactly on the far
    // face.
    EXPECT_TRUE(big.Contains(P3(2147483647, 2000000000, 1)));
    // The x offset is -4147483648, which wraps to 147483648 as an unsigned 32-bit number. That is
    // less than the size, so a wrapped test would accept the point.
    EXPECT_FALSE(big.Contains(P3(-2147483647 - 1, 0, 0)));

    const tBoxImpl<3> huge = Box3(-100, 0, 0, 0xFFFFFFFFu, 1, 1);
    EXPECT_TRUE(huge.Contains(P3(2147483647, 0, 0)));
    EXPECT_TRUE(huge.Contains(P3(-100, 1, 1)));
    // One step before the near face: an offset of -1 would wrap to 4294967295, exactly the size,
    // and pass as inside.
    EXPECT_FALSE(huge.Contains(P3(-101, 0, 0)));
}

TEST(BoxTest, CornersAndExtents)
{
    const tBoxImpl<3> box = Box3(1, 2, 3, 10, 20, 30);
    const P3 expected[8] = {P3(1, 2, 3),   P3(11, 2, 3),  P3(1, 22, 3),  P3(11, 22, 3),
                            P3(1, 2, 33),  P3(11, 2, 33), P3(1, 22, 33), P3(11, 22, 33)};
    // Each bit of the mask picks the far side of one axis: bit 0 for x, bit 1 for y, bit 2 for z.
    // Mask 5 takes x and z, giving (1 + 10, 2, 3 + 30) = (11, 2, 33).
    for (Byte mask = 0; mask < 8; ++mask) EXPECT_EQ(IBox::Corner(box, mask), expected[mask]) << int(mask);
    EXPECT_EQ(IBox::MinCoord(box, kAxisZ), 3);
    EXPECT_EQ(IBox::MaxCoord(box, kAxisZ), 33);
    EXPECT_EQ(IBox::MaxCoord(box, kAxisX), 11);

    tBoxImpl<2> flat;
    flat.pos_value = tPointNd<Long, 2>(3, 4);
    flat.size_value = {5, 6};
    EXPECT_EQ(flat.GetPos(), P3(3, 4, 0));
    // The z bit is set too but has no effect on a flat box: (3 + 5, 4 + 6, 0).
    EXPECT_EQ(IBox::Corner(flat, 7), P3(8, 10, 0));
    EXPECT_EQ(IBox::MaxCoord(flat, kAxisZ), 0);

    struct SizeCase {
        std::array<ULong, 3> size;
        ULong min;
    };
    // The last case has sizes above 2147483647, which would turn negative if compared as signed
    // numbers.
    const SizeCase sizes[] = {{{5, 0, 7}, 0}, {{5, 9, 7}, 5}, {{9, 9, 3}, 3}, {{0xFFFFFFFFu, 4000000000u, 0xFFFFFFFFu}, 4000000000u}};
    for (const SizeCase& c : sizes) EXPECT_EQ(IBox::MinSize(Box3(0, 0, 0, c.size[0], c.size[1], c.size[2])), c.min);
    flat.size_value = {8, 2};
    EXPECT_EQ(IBox::MinSize(flat), 2u);  // z is not an axis of a flat box
}

TEST(BoxTest, AreaAndVolumeInFloatingPoint)
{
    const tBoxImpl<3> box = Box3(0, 0, 0, 100000, 100000, 5);
    // The area is x times y, without z. 100000 * 100000 does not fit in 32 bits, so the factors
    // must be widened before they are multiplied.
    EXPECT_EQ(box.Area(), 1e10);
    EXPECT_EQ(box.Volume(), 5e10);
    const tBoxImpl<3> top = Box3(0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    // The exact square needs 64 bits, more than a double can hold, so the sides agree by rounding
    // in the same way.
    EXPECT_EQ(top.Area(), 4294967295.0 * 4294967295.0);
    EXPECT_EQ(top.Volume(), 4294967295.0 * 4294967295.0 * 4294967295.0);
}

TEST(BoxTest, CopyAndAssignment)
{
    Ptr<IVehicle> v(new TestVehicle);
    tBoxImpl<3> a = Box3(1, 2, 3, 4, 5, 6);
    a.dir_value = 0x8001;
    a.vehicle_value = v;
    tBoxImpl<3> b(a);
    EXPECT_EQ(b.GetPos(), P3(1, 2, 3));
    EXPECT_EQ(b.Size(2), 6u);
    EXPECT_EQ(b.GetDir(), 0x8001);
    EXPECT_EQ(b.GetVehicle(), v);
    // The holders are v, a and b: copying a box shares its vehicle and does not clone it.
    EXPECT_EQ(v->RefCount(), 3);

    // Assigning a box to itself keeps a vehicle that nothing else holds.
    Ptr<tBoxImpl<3>> only(new tBoxImpl<3>);
    // The box is the sole owner, so an assignment that let go of the old vehicle before taking the
    // new one would destroy it.
    only->vehicle_value = new TestVehicle;
    const tBoxImpl<3>& alias = *only;
    *only = alias;
    ASSERT_TRUE(only->vehicle_value);
    EXPECT_EQ(only->vehicle_value->RefCount(), 1);
}

TEST(BoxTest, CloneSharesOneCopiedVehicle)
{
    TestVehicle::clones = 0;
    Ptr<IVehicle> v(new TestVehicle);
    Ptr<tBoxImpl<3>> a(new tBoxImpl<3>(Box3(0, 0, 0, 10, 10, 10)));
    Ptr<tBoxImpl<3>> b(new tBoxImpl<3>(Box3(10, 0, 0, 5, 5, 5)));
    a->vehicle_value = v;
    b->vehicle_value = v;
    b->dir_value = 0x8000;

    CopyMap map;
    // The first clone copies the vehicle and leaves it in the map; the second finds it there, so
    // the counter stops at 1.
    Ptr<IBox> ca = KESL::CopyAs<IBox>(a, &map);
    Ptr<IBox> cb = KESL::CopyAs<IBox>(b, &map);
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(TestVehicle::clones, 1);
    ASSERT_TRUE(ca->GetVehicle());
    EXPECT_EQ(ca->GetVehicle(), cb->GetVehicle());
    EXPECT_FALSE(ca->GetVehicle() == v);
    EXPECT_EQ(cb->GetPos(), P3(10, 0, 0));
    EXPECT_EQ(cb->GetDir(), 0x8000);
    EXPECT_EQ(ca->ClassName(), "BoxImpl3d");

    // Without a map every clone copies the vehicle of its own.
    Ptr<IBox> lone = KESL::CopyAs<IBox>(a);
    EXPECT_EQ(TestVehicle::clones, 2);
    EXPECT_FALSE(lone->GetVehicle() == ca->GetVehicle());

    // Into an existing box: assigned, keeps its count; no vehicle stays none.
    Ptr<tBoxImpl<3>> target(new tBoxImpl<3>);
    // A second holder raises the count to 2. The bare box has 1, so the check at the end shows
    // that assignment copies the contents but not the count.
    Ptr<tBoxImpl<3>> extra(target);
    Ptr<tBoxImpl<3>> bare(new tBoxImpl<3>(Box3(7, 7, 7, 1, 1, 1)));
    EXPECT_EQ(bare->Clone(nullptr, target.get()), static_cast<Root*>(target.get()));
    EXPECT_EQ(target->GetPos(), P3(7, 7, 7));
    EXPECT_FALSE(target->GetVehicle());
    EXPECT_EQ(target->RefCount(), 2);

    // A flat box is no target for a spatial one.
    Ptr<tBoxImpl<2>> flat(new tBoxImpl<2>);
    // The target has the wrong type, so a new spatial box is returned and the flat one stays
    // untouched.
    Ptr<IBox> other = KESL::CopyAs<IBox>(bare, nullptr, flat.get());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Dim(), 3);
    EXPECT_EQ(flat->GetPos(), P3());
}

}  // namespace
