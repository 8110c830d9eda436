/*
 * Tests the answers that the pack area and plane interfaces work out themselves from a few basic
 * numbers. Small stubs supply those numbers, a base level with a free or used height, and answer
 * the remaining pure virtual operations with nothing. Each test builds a stub, calls the inherited
 * method on it and compares the result with a table or with what the stub recorded. The flat-area
 * stub is shared by the area and the plane, so both are tested over the same two-dimensional base.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "geo_fakes.h"
#include "placement/pack_area_if.h"
#include "placement/plane_if.h"

namespace {

using namespace geo_test;

// An algorithm that counts how often it is asked.
class CountingAlg : public virtual IPackAlg {
public:
    bool GetParam(const Byte&, Long*) const override
    {
        // Counted in a mutable field because the query is const. FitHeight is expected to leave
        // this at 0, so a single call here fails that test.
        ++asked;
        return true;
    }
    void SetParam(const Byte&, const bool&, const Long&) override {}
    mutable int asked = 0;
};

// Every flat-area operation answered with nothing, except CanPlace, which
// keeps the box it was asked about.
class Area2dStub : public virtual IPackArea2d {
public:
    UShort GetDirection() const override { return 0; }
    Polyline2d* GetPointList1() override { return nullptr; }
    Polyline2d* GetPointList2() override { return nullptr; }
    Polyline2d* GetPointList3() override { return nullptr; }
    double GetSquare() const override { return 0.0; }
    double GetMassLimit() const override { return -1.0; }
    bool CloseGaps(const Long&, const Long&) override { return false; }
    bool CanPlace(const Ptr<IBoxPos2d>& box) const override
    {
        // Kept before answering, so a refused or null box is recorded too and replaces the one
        // from the call before.
        asked = box;
        return place;
    }
    Ptr<IBoxPos2d> FindPlace(const ULong&, const Ptr<IItem2d>&, const UShort&, const UShort&) override { return {}; }
    Ptr<IPackArea2d> MakeCandidate(const ULong&, const Ptr<IItem2d>&, const UShort&, const UShort&) override
    {
        return {};
    }
    void Commit(IPackArea2d&) override {}
    ULong GetMaxX() const override { return 0; }
    ULong GetMaxY() const override { return 0; }
    ULong GetMaxPointDistance() const override { return 0; }
    bool AcceptsElement(const Ptr<IItem2d>&, const PackAlgPtr&) const override { return true; }
    double GetPressLimit(const PackAlgPtr&) const override { return -1.0; }
    void CopyTo(Ptr<IPackArea2d>&) const override {}
    bool IsEqual(const Ptr<IPackArea2d>&) const override { return false; }
    void Assign(const Ptr<IPackArea2d>&) override {}

    bool place = true;
    mutable Ptr<IBoxPos2d> asked;
};

// Supplies just the base level and the free height, and leaves FitHeight, TopLevel and IsOnFloor
// to the interface, since those are what the tests measure.
class TestArea : public Area2dStub, public virtual IPackArea3d {
public:
    TestArea(Long base, ULong free) : base_(base), free_(free) {}
    ULong FreeHeight() const override { return free_; }
    Long BaseLevel() const override { return base_; }

private:
    Long base_;
    ULong free_;
};

// A plane with fixed heights that is also a box list. Used and free height are independent inputs
// here, so a case may use more than it has free.
class TestPlane : public Area2dStub, public virtual IPlane, public BoxPos3dList {
public:
    TestPlane(Long level, ULong used, ULong free) : level_(level), used_(used), free_(free) {}
    ULong FreeHeight() const override { return free_; }
    Long GetLevel() const override { return level_; }
    ULong UsedHeight() const override { return used_; }
    // Compared before subtracting because both heights are unsigned: with 900 used and 800 free
    // the difference would wrap to a huge height instead of giving 0.
    ULong FreeHeightAbove() const override { return free_ > used_ ? free_ - used_ : 0; }
    Polyline2d* GetBaseOutline() override { return nullptr; }
    Polyline2d* GetOutline() override { return nullptr; }
    Polyline2d* GetFarBoundary() override { return nullptr; }
    double OccupiedArea() const override { return 0.0; }
    double GetSquareUpTo(const Ptr<IBox>&) override { return 0.0; }
    Ptr<IPlane> GetBottom() const override { return {}; }
    Ptr<IPlane> GetBorderPlane() const override { return {}; }
    double GetRemainingPress(const PackAlgPtr&) const override { return -1.0; }
    Ptr<IBox> GetVehicle() const override { return {}; }
    double GetMeanFill() const override { return 0.0; }
    Long MinCoord(const UShort&) const override { return 0; }
    Long MaxCoord(const UShort&) const override { return 0; }
    void SetVehicle(const Ptr<IBox>&) override {}

private:
    Long level_;
    ULong used_, free_;
};

TEST(PackAreaTest, FitHeightTakesEqualHeightsAndRefusesGreater)
{
    // Each boundary is tried from both sides: 500 free takes 499 and 500 but not 501. The cases at
    // kULongMax would go wrong if the comparison added to a height or passed through a signed
    // type.
    struct Case {
        ULong free, height;
        bool fits;
    } cases[] = {{0, 0, true}, {0, 1, false}, {500, 499, true}, {500, 500, true},
                 {500, 501, false}, {kULongMax, kULongMax, true}, {kULongMax - 1, kULongMax, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.free) + " for " + std::to_string(c.height));
        const Ptr<TestArea> area(new TestArea(0, c.free));
        const Ptr<CountingAlg> alg(new CountingAlg);
        const Ptr<IPackArea3d> fit = area->FitHeight(c.height, PackAlgPtr(alg));
        EXPECT_EQ(static_cast<bool>(fit), c.fits);
        if (c.fits) {
            // A fitting area returns itself, not a copy, so two references are now held: area and
            // fit. A count other than 2 would mean a reference lost or left over.
            EXPECT_TRUE(fit == area);
            EXPECT_EQ(area->RefCount(), 2);
        }
        // The height alone decides; the algorithm passed in must not be asked for a parameter,
        // whether the height fits or not.
        EXPECT_EQ(alg->asked, 0);
    }
}

TEST(PackAreaTest, TopLevelAndFloor)
{
    // The top is base plus free height, as in 500 + 1500 = 2000. Just a base of exactly 0 counts
    // as the floor: an area from -100 up to 0 is not on it, while one at 0 without any height is.
    struct Case {
        Long base;
        ULong free;
        Long top;
        bool floor;
    } cases[] = {
        {0, 2000, 2000, true},
        {0, 0, 0, true},
        {500, 1500, 2000, false},
        {-100, 100, 0, false},
        // Summed in 32 bits, as the levels are stored.
        {INT32_MAX, 1, INT32_MIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " + " + std::to_string(c.free));
        const Ptr<TestArea> area(new TestArea(c.base, c.free));
        EXPECT_EQ(area->TopLevel(), c.top);
        EXPECT_EQ(area->IsOnFloor(), c.floor);
    }
}

TEST(PackAreaTest, FlatAreaDefaultsForward)
{
    const Ptr<TestArea> area(new TestArea(0, 10));
    const Ptr<IBoxPos2d> box(new BoxPos2dImpl(Ptr<IItem2d>(new Flat(10, 20)), 0, P2(5, 5)));
    // Called through the flat interface, so the default CanPlaceBox runs and has to reach the
    // stub's CanPlace by virtual dispatch.
    const IPackArea2d& flat = *area;
    EXPECT_TRUE(flat.CanPlaceBox(box));
    EXPECT_TRUE(area->asked == box);
    area->place = false;
    // A null box is handed on as well, not stopped on the way: asked, which held the real box,
    // must now be empty, and the stub's false must come back unchanged.
    EXPECT_FALSE(flat.CanPlaceBox(Ptr<IBoxPos2d>()));
    EXPECT_FALSE(area->asked);

    EXPECT_FALSE(flat.GetPlacedBox());
    IPackArea2d* as2d = area.get();
    IPackArea3d* as3d = area.get();
    // Self is compared through both interface pointers, since converting to a base may shift the
    // address; each interface has to return the pointer of its own type.
    EXPECT_EQ(as2d->Self(), as2d);
    EXPECT_EQ(as3d->Self(), as3d);
}

TEST(PackAreaTest, PlaneStandsOnItsLevelAndTopsAtItsBoxes)
{
    // Here the top is level plus used height, not plus free height: 500 + 700 = 1200, although
    // 1500 is free. The last case uses more than is free and still tops at 1200 + 900 = 2100.
    struct Case {
        Long level;
        ULong used, free;
        Long top;
        bool floor;
    } cases[] = {
        // On the floor without space: only a height of 0 fits.
        {0, 0, 0, 0, true},
        {0, 500, 2000, 500, true},
        {500, 700, 1500, 1200, false},
        {1200, 900, 800, 2100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const Ptr<TestPlane> plane(new TestPlane(c.level, c.used, c.free));
        const IPackArea3d& area = *plane;
        EXPECT_EQ(area.BaseLevel(), c.level);
        EXPECT_EQ(area.TopLevel(), c.top);
        EXPECT_EQ(area.IsOnFloor(), c.floor);
        // The limit is the whole free height, without the used part taken off: the last case takes
        // 800 although FreeHeightAbove is 0 there. A null algorithm is accepted, as the height
        // decides alone.
        EXPECT_TRUE(plane->FitHeight(c.free, PackAlgPtr()) == plane);
        EXPECT_FALSE(plane->FitHeight(c.free + 1, PackAlgPtr()));
    }

    const Ptr<TestPlane> plane(new TestPlane(0, 0, 0));
    // TestPlane overrides none of these, so the class name and the missing storage data are the
    // inherited answers.
    EXPECT_EQ(plane->ClassName(), "IPlane");
    EXPECT_FALSE(plane->GetStorageData());
    EXPECT_FALSE(plane->GetStorageDataConst());
    IPlane* asPlane = plane.get();
    EXPECT_EQ(asPlane->Self(), asPlane);
    // One quality, whichever interface adds to it.
    static_cast<IPackArea2d&>(*plane).AddQuality(2.0);
    static_cast<IPlane&>(*plane).AddQuality(4.0);
    // Both calls land in one tally: two values with the mean (2 + 4) / 2 = 3. With a tally for
    // each interface, either would hold a single value.
    EXPECT_EQ(plane->QualityCount(), 2u);
    EXPECT_DOUBLE_EQ(plane->Quality(), 3.0);
}

}  // namespace
