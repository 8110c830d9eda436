/*
 * Checks the lists of boxes that an element builds for a step style, which is a level and a
 * direction. A list is built on the first request and kept under its style, so repeated calls
 * return the same object. The tests cover the order of the styles, the order of the boxes within a
 * list, where a box must follow the one it rests on, and the way blocks are split at some levels.
 * They also cover the items a step reports and the answers without a manager or a vehicle.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "model/vehicle.h"
#include "placement/block_uni.h"
#include "placement/box_pos_cmp.h"
#include "result/pack_result_element.h"
#include "result/result_fakes.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using namespace restest;

Ptr<IVehicle> Lorry() { return Ptr<IVehicle>(new Vehicle("lorry", 13600, 2400, 2600, 1, -1.0)); }

Ptr<IItem3d> Cube(double mass = 1.0) { return Ptr<IItem3d>(Box(1000, 1000, 1000, mass).get()); }

// The lowest x of each box serves as its label, so one vector shows both which boxes are listed
// and in what order.
std::vector<Long> MinX(const BoxPosList& list)
{
    std::vector<Long> xs;
    for (const Ptr<IBoxPos>& b : list) xs.push_back(b->MinCoord(0));
    return xs;
}

// No box comes before one it rests on.
bool SupportsFirst(const BoxPosList& list)
{
    const std::vector<Ptr<IBoxPos>> v(list.begin(), list.end());
    // Looks at every pair once, the earlier box against the later one, and fails as soon as the
    // earlier rests on the later. For 60 boxes that is 1770 pairs.
    for (std::size_t i = 0; i < v.size(); ++i)
        for (std::size_t j = i + 1; j < v.size(); ++j)
            if (BoxRestsOn(*v[i], *v[j])) return false;
    return true;
}

TEST(StepStyleTest, OrdersByLevelThenUnsignedDirection)
{
    // Level -1 must sort before 0, so levels compare as signed. Direction 0x8000 must sort after
    // 1; read as a signed 16-bit number it would be negative and come first.
    const StepStyle ordered[] = {StepStyle(-1, 0), StepStyle(0, 0), StepStyle(0, 1), StepStyle(0, 0x8000),
                                 StepStyle(1, 0)};
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(ordered[i] < ordered[i + 1]);
        EXPECT_FALSE(ordered[i + 1] < ordered[i]);
    }
    // Neither is less than the other, so a default style and (0, 0) are the same key in the stored
    // lists.
    EXPECT_FALSE(StepStyle() < StepStyle(0, 0));
    EXPECT_FALSE(StepStyle(0, 0) < StepStyle());
    EXPECT_EQ(StepStyle(3).level, 3);
    EXPECT_EQ(StepStyle(3).direction, 0);
}

TEST(LoadingStepsTest, PlanesAreOneUnsortedListAndOddLevelsStayEmpty)
{
    // Placed far end first, so that a sorted list would differ.
    const Ptr<IPackedSet> far = SetOf({At(Cube(), 1000)}), near = SetOf({At(Cube(), 0)});
    const Ptr<PackResultElement> e = Packed(Lorry(), Holding({far, near}));

    const BoxPosList& planes = e->GetStep(-1, 2);
    // The direction has no meaning for planes: 2 and 0 lead to one list, stored under direction 0
    // alone.
    EXPECT_EQ(&e->GetStep(-1, 0), &planes);
    EXPECT_EQ(MinX(planes), (std::vector<Long>{1000, 0}));
    EXPECT_EQ(e->step_lists.count(StepStyle(-1, 0)), 1u);
    EXPECT_EQ(e->step_lists.count(StepStyle(-1, 2)), 0u);
    EXPECT_EQ(MinX(e->GetStep(0, 0)), (std::vector<Long>{0, 1000}));

    // Below -1 and above 5: empty, and kept.
    for (const Char level : {Char(-2), Char(6), Char(100)}) {
        SCOPED_TRACE(static_cast<int>(level));
        const BoxPosList& list = e->GetStep(StepStyle(level));
        EXPECT_TRUE(list.empty());
        // The empty list is stored too, so the second call finds it and gives back the same
        // address.
        EXPECT_EQ(&e->GetStep(StepStyle(level)), &list);
        EXPECT_EQ(e->step_lists.count(StepStyle(level)), 1u);
        BoxPosList out;
        EXPECT_EQ(e->CollectBoxes(out, level), 0u);
        EXPECT_TRUE(out.empty());
    }

    EXPECT_TRUE(e->GetStepBox(1, StepStyle(0)));
    EXPECT_EQ(e->GetStepBox(1, StepStyle(0))->GetPos()[0], 1000);
    // There are two boxes, so index 2 is one past the end and gives a null pointer, not an error.
    EXPECT_FALSE(e->GetStepBox(2, StepStyle(0)));
    // Planes keep the order of the sets, far one first, while the boxes at level 0 were sorted by
    // x.
    EXPECT_TRUE(e->GetPlane(0) == far);
    EXPECT_TRUE(e->GetPlane(1) == near);
    EXPECT_FALSE(e->GetPlane(2));
    EXPECT_TRUE(e->GetStepItemList(2, StepStyle(-1)).empty());
    EXPECT_TRUE(e->GetStepItemList(2, StepStyle(0)).empty());
    EXPECT_TRUE(e->GetStepItems(Ptr<IPackedSet>()).empty());
}

TEST(LoadingStepsTest, WithoutManagerOrVehicle)
{
    const Ptr<PackResultElement> bare = Packed(Lorry(), Ptr<IPackManager>());
    for (const Char level : {Char(-1), Char(0), Char(2), Char(5)}) {
        SCOPED_TRACE(static_cast<int>(level));
        EXPECT_TRUE(bare->GetStep(level, 0).empty());
        EXPECT_FALSE(bare->GetStepBox(0, StepStyle(level)));
        EXPECT_TRUE(bare->GetStepItemList(0, StepStyle(level)).empty());
    }
    EXPECT_FALSE(bare->GetPlane(0));
    EXPECT_TRUE(bare->GetItemUnits().empty());
    EXPECT_TRUE(bare->GetItemParts().empty());
    ItemCountMap packed;
    // With no manager there are no boxes to bind, so the call must do nothing and leave the map
    // empty.
    bare->RebindItems(Ptr<ItemList>(new ItemList), packed);
    EXPECT_TRUE(bare->position_map.empty());

    // No vehicle, no order: the boxes as collected.
    const Ptr<PackResultElement> loose = Packed(Ptr<IVehicle>(), Holding({SetOf({At(Cube(), 1000), At(Cube(), 0)})}));
    EXPECT_EQ(MinX(loose->GetStep(0, 0)), (std::vector<Long>{1000, 0}));
}

TEST(LoadingStepsTest, ABoxComesAfterTheBoxItRestsOn)
{
    // The upper box overhangs towards the near or the far corner, so that
    // the vehicle's order alone puts it first for some direction either way.
    struct Case {
        const char* what;
        Long upper_xy;
    };
    for (const Case c : {Case{"near overhang", 0}, Case{"far overhang", 1000}}) {
        for (const UShort dir : {0, 1, 2, 0x8000, 0x8001, 0x8002}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(dir);
            // The lower box covers 500 to 1500 in x and y. The upper one covers 0 to 1000 or 1000
            // to 2000, so they share a 500 by 500 patch and the upper rests on the lower in both
            // cases.
            const Ptr<BoxPos3dImpl> lower = At(Cube(), 500, 500, 0), upper = At(Cube(), c.upper_xy, c.upper_xy, 1000);
            // The upper box is in the first set, so the order of collection is wrong as well and
            // cannot pass by chance.
            const Ptr<PackResultElement> e = Packed(Lorry(), Holding({SetOf({upper}), SetOf({lower})}));
            const BoxPosList& steps = e->GetStep(0, dir);
            ASSERT_EQ(steps.size(), 2u);
            EXPECT_TRUE(steps.front() == lower);
        }
    }
}

TEST(LoadingStepsTest, SideBySideFollowTheDirection)
{
    const Ptr<BoxPos3dImpl> a = At(Cube(), 0, 1000), b = At(Cube(), 1000, 0);
    const Ptr<PackResultElement> e = Packed(Lorry(), Holding({SetOf({b, a})}));
    // Neither box rests on the other, so the direction alone decides: 0 starts with the lower x, 1
    // with the lower y.
    EXPECT_EQ(MinX(e->GetStep(0, 0)), (std::vector<Long>{0, 1000}));
    EXPECT_EQ(MinX(e->GetStep(0, 1)), (std::vector<Long>{1000, 0}));
}

TEST(LoadingStepsTest, LongListsStillPutSupportsFirst)
{
    // Thirty stacks whose upper box starts before its lower one along x: the
    // vehicle's order puts every upper box first, and 60 boxes get no
    // relation.
    const Ptr<ManyBoxSet> set(new ManyBoxSet);
    // Stack i has its upper box at 2000i to 2000i + 1000 and its lower one at 2000i + 500 to 2000i
    // + 1500. They overlap by 500, and the gap to the next stack keeps each upper box on its own
    // lower one.
    for (Long i = 0; i < 30; ++i) set->push_back(At(Cube(), 2000 * i, 0, 1000));
    for (Long i = 0; i < 30; ++i) set->push_back(At(Cube(), 2000 * i + 500, 0, 0));
    const Ptr<PackResultElement> e = Packed(Lorry(), Holding({Ptr<IPackedSet>(set.get())}));
    const BoxPosList& steps = e->GetSingleItemSteps();
    ASSERT_EQ(steps.size(), 60u);
    EXPECT_TRUE(SupportsFirst(steps));
    EXPECT_EQ(steps.front()->MinCoord(2), 0);
}

TEST(LoadingStepsTest, LevelsSplitBlocksAndStepsListTheirItems)
{
    const Ptr<IItem3d> cube = Cube(2.0);
    // Two cubes along x, so the block covers 0 to 2000 and the single box starts right behind it.
    const Ptr<IItem3d> block(new Block3dU(cube, 2, 1, 1));
    const Ptr<IItem3d> single = Cube();
    const Ptr<IPackedSet> first = SetOf({At(block, 0)}), second = SetOf({At(single, 2000)});
    const Ptr<PackResultElement> e = Packed(Lorry(), Holding({first, second}));

    EXPECT_EQ(e->GetStep(0, 0).size(), 2u);
    // Levels 2 and 3 split the block into its cubes at 0 and 1000, which makes three boxes; levels
    // 0 and 4 leave it whole and list two.
    EXPECT_EQ(MinX(e->GetStep(2, 0)), (std::vector<Long>{0, 1000, 2000}));
    EXPECT_EQ(MinX(e->GetStep(3, 0)), (std::vector<Long>{0, 1000, 2000}));
    EXPECT_EQ(e->GetStep(4, 0).size(), 2u);
    BoxPosList collected;
    EXPECT_EQ(e->CollectBoxes(collected, 2), 3u);

    const ItemCountList blockItems = e->GetStepItemList(0, StepStyle(0));
    ASSERT_EQ(blockItems.size(), 1u);
    // The step names the very item the block was built from, once and with its count, not one
    // entry per cube.
    EXPECT_TRUE(blockItems.front().first == cube);
    EXPECT_EQ(blockItems.front().second, 2u);
    const ItemCountList planeItems = e->GetStepItemList(1, StepStyle(-1));
    ASSERT_EQ(planeItems.size(), 1u);
    EXPECT_TRUE(planeItems.front().first == single);
    EXPECT_EQ(e->GetStepItems(first).front().second, 2u);
}

}  // namespace
