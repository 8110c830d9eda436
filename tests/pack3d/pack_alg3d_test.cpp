#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/cancel.h"
#include "core/fields.h"
#include "engine/init.h"
#include "io/xml.h"
#include "model/vehicle.h"
#include "pack3d/pack_alg3d.h"
#include "pack3d/qualificators.h"
#include "placement/geo_fakes.h"
#include "support/recording_logger.h"
#include "support/stacking_manager.h"

namespace {

using namespace geo_test;
using testsupport::StackingManager;

Ptr<IVehicle> Container(ULong l, ULong w, ULong h, double tonnage = -1.0)
{
    return Ptr<IVehicle>(new Vehicle("cont", l, w, h, 1, tonnage));
}

Ptr<ItemList> Items(const std::vector<Ptr<Item3dImpl>>& items)
{
    Ptr<ItemList> list(new ItemList);
    for (const auto& i : items) list->push_back(Ptr<IItem>(i.get()));
    return list;
}

// Every box of every plane, in the vehicle's frame.
std::vector<Ptr<IBoxPos3d>> Boxes(const StackingManager& m)
{
    std::vector<Ptr<IBoxPos3d>> out;
    for (const Ptr<IPackedSet>& set : m)
        for (auto it = set->Begin(); !it.AtEnd(); ++it) out.push_back(*it);
    return out;
}

bool Overlap(const IBoxPos3d& a, const IBoxPos3d& b)
{
    for (UShort axis = 0; axis < 3; ++axis)
        if (a.MaxCoord(axis) <= b.MinCoord(axis) || b.MaxCoord(axis) <= a.MinCoord(axis)) return false;
    return true;
}

struct Packing {
    Ptr<PackAlg3d> alg{new PackAlg3d};
    Ptr<RecordingLogger> log{new RecordingLogger};
    Packing() { alg->SetLogger(log); }

    std::vector<std::string> Lines(const char* prefix = "M:") const
    {
        std::vector<std::string> out;
        for (const std::string& c : log->calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
};

TEST(PackAlg3d, FillsAContainerPlaneByPlane)
{
    Packing r;
    const auto cube = Box(2, 2, 2, 1.0, 60);
    const auto items = Items({cube});
    const Ptr<Root> lops = r.alg->CreateLOPS(items);
    ASSERT_TRUE(lops);

    const Ptr<StackingManager> first(new StackingManager(Container(10, 6, 4)));
    EXPECT_EQ(r.alg->Pack(items, Ptr<IPackManager>(first.get()), lops), 30);
    EXPECT_EQ(cube->GetQuantity(), 30u);
    ASSERT_EQ(first->size(), 2u);
    std::vector<Long> levels;
    for (const Ptr<IPackedSet>& set : *first) {
        EXPECT_EQ(set->Size(), 15u);
        levels.push_back(dynamic_cast<IPlane&>(*set).GetLevel());
    }
    EXPECT_EQ(levels, (std::vector<Long>{0, 2}));
    const auto boxes = Boxes(*first);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (UShort a = 0; a < 3; ++a) {
            EXPECT_GE(boxes[i]->MinCoord(a), 0);
            EXPECT_LE(boxes[i]->MaxCoord(a), static_cast<Long>(a == 0 ? 10 : a == 1 ? 6 : 4));
        }
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(*boxes[i], *boxes[j])) << i << " " << j;
    }

    // The next vehicle starts from the snapshot with what is left.
    r.alg->RestoreLOPS(lops);
    const Ptr<StackingManager> second(new StackingManager(Container(10, 6, 4)));
    EXPECT_EQ(r.alg->Pack(items, Ptr<IPackManager>(second.get()), lops), 30);
    EXPECT_EQ(cube->GetQuantity(), 0u);
}

}  // namespace
