/*
 * Runs PackAlg3d through four pack managers in turn and checks the result by geometry. Each
 * manager is attached to a vehicle and passed to the algorithm; the placed boxes are then read
 * back from its sets and compared with the vehicle's bounds and with one another. The cases hold
 * function pointers, so each one starts with a new manager.
 */
#include <gtest/gtest.h>

#include <vector>

#include "managers/manager_fakes.h"
#include "managers/pack_manager_criteria.h"
#include "managers/pack_manager_stub.h"
#include "pack3d/pack_alg3d.h"

namespace {

using namespace mngtest;

template <class M>
Ptr<IPackManager> Make()
{
    return Ptr<IPackManager>(new M);
}

bool Overlap(const IBoxPos3d& a, const IBoxPos3d& b)
{
    // One axis on which the boxes are apart is enough. Equal bounds count as apart, so cubes
    // spanning 0 to 2 and 2 to 4 share a face without overlapping.
    for (UShort axis = 0; axis < 3; ++axis)
        if (a.MaxCoord(axis) <= b.MinCoord(axis) || b.MaxCoord(axis) <= a.MinCoord(axis)) return false;
    return true;
}

// The packing in layers driven by each manager: every cube that fits is
// placed, within the vehicle and clear of the others.
TEST(PackIntoManagersTest, EachManagerFillsTheVehicle)
{
    struct Case {
        const char* name;
        Ptr<IPackManager> (*make)();
        int placed;
    };
    // Cubes of edge 2 fill 10 x 6 x 4 as 5 x 3 x 2 = 30, half of the 60 on offer; the stub takes
    // none.
    const Case cases[] = {{"PackManagerLorry", &Make<PackManagerLorry>, 30},
                          {"PackManagerLorryMinZ", &Make<PackManagerLorryMinZ>, 30},
                          {"PackManagerLorryMaxSq", &Make<PackManagerLorryMaxSq>, 30},
                          {"PackManagerStub", &Make<PackManagerStub>, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ptr<Item3dImpl> cube = Box(2, 2, 2, 1.0, 60);
        const Ptr<ItemList> items(new ItemList);
        items->push_back(Ptr<IItem>(cube.get()));
        const Ptr<IPackManager> m = c.make();
        ASSERT_TRUE(m->Attach(Truck(10, 6, 4), 1.0, 0));
        const Ptr<PackAlg3d> alg(new PackAlg3d);
        EXPECT_EQ(alg->Pack(items, m, Ptr<Root>()), c.placed);
        EXPECT_EQ(cube->GetQuantity(), static_cast<ULong>(60 - c.placed));
        // A manager may still hold a null or empty set after packing, and the loops below
        // dereference each set.
        m->RemoveEmpty();

        std::vector<Ptr<IBoxPos3d>> boxes;
        for (tIter<Ptr<IPackedSet>> it = m->Begin(); !it.AtEnd(); ++it)
            for (tIter<Ptr<IBoxPos3d>> b = (*it)->Begin(); !b.AtEnd(); ++b) boxes.push_back(*b);
        ASSERT_EQ(boxes.size(), static_cast<std::size_t>(c.placed));
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (UShort a = 0; a < 3; ++a) {
                EXPECT_GE(boxes[i]->MinCoord(a), 0);
                EXPECT_LE(boxes[i]->MaxCoord(a), static_cast<Long>(a == 0 ? 10 : a == 1 ? 6 : 4));
            }
            for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(*boxes[i], *boxes[j])) << i << " " << j;
        }
    }
}

}  // namespace
