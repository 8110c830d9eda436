#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/mergesort.h"
#include "model/freight_car.h"
#include "model/vehicle.h"
#include "placement/box_pos_cmp.h"
#include "placement/box_pos_relation.h"
#include "support/vehicle_doubles.h"

namespace {

using namespace vehtest;

Ptr<IBoxPos> At(Long x, Long y, Long z, ULong dx = 100, ULong dy = 100, ULong dz = 100)
{
    return Ptr<IBoxPos>(Box(x, y, z, dx, dy, dz));
}

Ptr<Vehicle> Lorry() { return Ptr<Vehicle>(new Vehicle("lorry", 10000, 2400, 2600, 1, -1.0)); }

std::vector<IBoxPos*> Order(const BoxPosList& l)
{
    std::vector<IBoxPos*> out;
    for (const Ptr<IBoxPos>& p : l) out.push_back(p.get());
    return out;
}

BoxPosList Sorted(IVehicle& v, BoxPosList l, UShort dir, bool relation = true)
{
    BuildBoxPosRelation(&v, l, dir, relation);
    return l;
}

// What the comparator and the merge alone make of a list.
BoxPosList MergedOnly(IVehicle& v, BoxPosList l, UShort dir)
{
    const BoxPosComparator cmp(Ptr<IVehicle>(&v), dir, l.size() <= kBoxPosRelationLimit ? l : BoxPosList());
    ListMergeSort(l, cmp);
    return l;
}

// Pairs (support, box) of the list in the wrong order.
int Misplaced(const BoxPosList& l)
{
    const std::vector<IBoxPos*> v = Order(l);
    int wrong = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        for (std::size_t j = i + 1; j < v.size(); ++j)
            if (BoxRestsOn(*v[i], *v[j])) ++wrong;
    return wrong;
}

TEST(BoxPosRelationTest, ShortListsStayAsTheyAre)
{
    const Ptr<Vehicle> v = Lorry();
    EXPECT_TRUE(Sorted(*v, BoxPosList(), 0).empty());
    const Ptr<IBoxPos> one = At(0, 0, 0);
    EXPECT_EQ(Order(Sorted(*v, BoxPosList{one}, 0)), Order(BoxPosList{one}));
}

TEST(BoxPosRelationTest, StacksComeOutBottomUp)
{
    const Ptr<Vehicle> v = Lorry();
    // c on b on a, c's footprint missing a's; by far ends first the vehicle
    // alone would take c first.
    const Ptr<IBoxPos> a = At(0, 0, 0), b = At(60, 0, 100), c = At(120, 0, 200);
    EXPECT_EQ(Order(Sorted(*v, BoxPosList{c, b, a}, kLoadReverse | 0)), Order(BoxPosList{a, b, c}));
    EXPECT_EQ(Order(Sorted(*v, BoxPosList{b, c, a}, kLoadReverse | 0)), Order(BoxPosList{a, b, c}));

    // On two boxes at once: last, whatever the vehicle says of the two.
    const Ptr<IBoxPos> left = At(0, 0, 0), right = At(100, 0, 0), top = At(50, 0, 100);
    for (const UShort dir : {UShort(0), UShort(kLoadReverse | 0)}) {
        const BoxPosList out = Sorted(*v, BoxPosList{top, left, right}, dir);
        EXPECT_TRUE(out.back() == top) << dir;
    }

    // Touching along an edge only: unrelated, the vehicle decides.
    const Ptr<IBoxPos> low = At(0, 0, 0), high = At(100, 0, 100);
    EXPECT_EQ(Order(Sorted(*v, BoxPosList{high, low}, 0)), Order(BoxPosList{low, high}));
    EXPECT_EQ(Order(Sorted(*v, BoxPosList{low, high}, kLoadReverse | 0)), Order(BoxPosList{high, low}));
}

TEST(BoxPosRelationTest, FiftyBoxesAreMergedWithoutTheRelation)
{
    const Ptr<Vehicle> v = Lorry();
    // h hovers over g, so only the relation ties them; the vehicle takes h
    // first (smaller x).
    const Ptr<IBoxPos> g = At(50, 0, 0), h = At(0, 0, 500);
    auto withFillers = [&](std::size_t total, const Ptr<IBoxPos>& upper) {
        BoxPosList l{upper, g};
        for (Long i = 0; l.size() < total; ++i) l.push_back(At(5000 + 20 * i, 2000, 0, 10, 10, 10));
        return l;
    };
    const auto before = [](const BoxPosList& l, const Ptr<IBoxPos>& x, const Ptr<IBoxPos>& y) {
        const std::vector<IBoxPos*> o = Order(l);
        return std::find(o.begin(), o.end(), x.get()) < std::find(o.begin(), o.end(), y.get());
    };
    EXPECT_TRUE(before(Sorted(*v, withFillers(49, h), 0), g, h));
    EXPECT_TRUE(before(Sorted(*v, withFillers(50, h), 0), h, g));
    EXPECT_TRUE(before(Sorted(*v, withFillers(49, h), 0, false), h, g));

    // Standing on it, the box still comes after its support.
    const Ptr<IBoxPos> standing = At(0, 0, 100);
    EXPECT_TRUE(before(Sorted(*v, withFillers(50, standing), 0), g, standing));
    EXPECT_TRUE(before(Sorted(*v, withFillers(500, standing), 0), g, standing));
}

TEST(BoxPosRelationTest, MergeCanMisplaceASupportAndIsMended)
{
    const Ptr<Vehicle> v = Lorry();
    // a stands on c; x is unrelated; along x the vehicle takes a, x, c.
    const Ptr<IBoxPos> a = At(0, 0, 100), x = At(10, 500, 0), c = At(20, 0, 0);
    // The run x, c merged with a: a goes ahead of x and so of c.
    EXPECT_EQ(Order(MergedOnly(*v, BoxPosList{c, x, a}, 0)), Order(BoxPosList{a, x, c}));
    EXPECT_EQ(Order(Sorted(*v, BoxPosList{c, x, a}, 0)), Order(BoxPosList{x, c, a}));
}

TEST(BoxPosRelationTest, SupportsFirstKeepsWhatItCan)
{
    // Boxes of no height on one level rest on each other; they keep their
    // order, and what stands on them still follows.
    const Ptr<IBoxPos> f1 = At(0, 0, 0, 100, 100, 0), f2 = At(50, 0, 0, 100, 100, 0);
    const Ptr<IBoxPos> onTop = At(0, 0, 0, 10, 10, 10);
    const Ptr<IBoxPos> flat(new BoxPos2dImpl(Ptr<IItem2d>(), 0, tPointNd<Long, 2>()));
    BoxPosList l{onTop, Ptr<IBoxPos>(), f2, flat, f1};
    const auto* firstNode = &l.front();
    PutSupportsFirst(l);
    EXPECT_EQ(Order(l), Order(BoxPosList{Ptr<IBoxPos>(), f2, flat, f1, onTop}));
    EXPECT_EQ(&l.back(), firstNode);

    // A vehicle nobody holds survives the call.
    auto* loose = new Vehicle("loose", 1000, 1000, 1000, 1, -1.0);
    BoxPosList two{At(0, 0, 100), At(0, 0, 0)};
    BuildBoxPosRelation(loose, two, 0, true);
    EXPECT_EQ(loose->RefCount(), 0);
    EXPECT_EQ(two.front()->MinCoord(2), 0);
    const Ptr<Vehicle> cleanup(loose);
}

// Boxes dropped one by one onto a grid of 50: each lands on the highest top
// under its footprint, so boxes stand on one, several or no boxes, and many
// touch only at edges.
BoxPosList RandomStack(std::size_t count)
{
    std::vector<Ptr<IBoxPos>> boxes;
    while (boxes.size() < count) {
        const ULong dx = 50 * (1 + KESL::Rand() % 6), dy = 50 * (1 + KESL::Rand() % 6);
        const ULong dz = 50 * (1 + KESL::Rand() % 4);
        const Long x = 50 * (KESL::Rand() % 12), y = 50 * (KESL::Rand() % 8);
        Long z = 0;
        for (const Ptr<IBoxPos>& b : boxes) {
            const bool under = b->MinCoord(0) < Long(x + dx) && x < b->MaxCoord(0) && b->MinCoord(1) < Long(y + dy) &&
                               y < b->MaxCoord(1);
            if (under) z = std::max(z, b->MaxCoord(2));
        }
        boxes.push_back(At(x, y, z, dx, dy, dz));
    }
    for (std::size_t i = boxes.size(); i > 1; --i) std::swap(boxes[i - 1], boxes[KESL::Rand() % i]);
    return BoxPosList(boxes.begin(), boxes.end());
}

// Every trial: no box ahead of its support; the merged order kept whenever
// it already obeys. Answers in how many trials the merge alone misplaced.
int CheckRandomStacks(std::size_t count, int trials)
{
    const Ptr<Vehicle> lorry = Lorry();
    const Ptr<FreightCar> car(new FreightCar);
    for (UShort a = 0; a < 3; ++a) car->SetSize(a, lorry->Size(a));
    car->SetDoorWidth(200);
    const UShort dirs[] = {0, 1, 2, kLoadReverse | 0, kLoadReverse | 1, kLoadReverse | 2};
    int misplacedByMerge = 0;
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE("trial " + std::to_string(t));
        IVehicle& v = t % 3 == 2 ? static_cast<IVehicle&>(*car) : *lorry;
        const UShort dir = dirs[t % 6];
        const BoxPosList stack = RandomStack(count);
        const BoxPosList merged = MergedOnly(v, stack, dir);
        const BoxPosList out = Sorted(v, stack, dir);

        std::vector<IBoxPos*> in = Order(stack), got = Order(out);
        EXPECT_EQ(Misplaced(out), 0);
        if (Misplaced(merged) == 0)
            EXPECT_EQ(got, Order(merged));
        else
            ++misplacedByMerge;
        std::sort(in.begin(), in.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, in);
    }
    return misplacedByMerge;
}

TEST(BoxPosRelationTest, RandomStacksOfTenNeverPutABoxBeforeItsSupport)
{
    KESL::SRand(2024);
    CheckRandomStacks(10, 300);
}

TEST(BoxPosRelationTest, RandomStacksOfTwoHundredNeverPutABoxBeforeItsSupport)
{
    KESL::SRand(4711);
    // Without the relation the vehicle's order alone misplaces boxes.
    EXPECT_GT(CheckRandomStacks(200, 30), 0);
}

}  // namespace
