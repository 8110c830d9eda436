// The pieces a level's trials of the faster levels stand on: the order of
// plans, the quantities a run lowers, and the log that holds a trial's lines.
#include <gtest/gtest.h>

#include "algorithm/level_trials.h"
#include "model/item_impl.h"
#include "model/axles.h"
#include "model/vehicle_list.h"
#include "support/recording_logger.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

TEST(LevelTrials, PlansAreOrderedByVolumeThenMassThenBoxesThenFewerVehicles)
{
    const PlanFigures base{10.0e9, 5000.0, 40, 2};
    struct Case {
        PlanFigures other;
        bool more;
    };
    const Case cases[] = {
        {{10.1e9, 100.0, 1, 9}, true},          // more volume wins whatever else
        {{10.0e9, 5001.0, 1, 9}, true},         // then more mass
        {{10.0e9, 5000.0, 41, 9}, true},        // then more boxes
        {{10.0e9, 5000.0, 40, 1}, true},        // then fewer vehicles
        {{10.0e9 * (1 + 1e-12), 5000.0, 40, 2}, false},  // sums in another order tie
        {base, false},
        {{9.9e9, 9000.0, 90, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadsMore(c.other, base), c.more) << c.other.volume << " " << c.other.mass;
        if (c.more) {
            EXPECT_FALSE(LoadsMore(base, c.other));
        }
    }
}

TEST(LevelTrials, QuantitiesOfItemsAndVehiclesGoBackAsTheyWere)
{
    const Ptr<ItemList> items(new ItemList);
    const Ptr<Item3dImpl> a(new Item3dImpl("A", 100, 100, 100, 7, 0, 1.0));
    items->push_back(Ptr<IItem>(a.get()));
    const Ptr<VehicleList> fleet(new VehicleList);
    const Ptr<VehLorry> lorry(new VehLorry);
    lorry->SetQuantity(3);
    fleet->push_back(Ptr<IVehicle>(lorry.get()));
    const TaskQuantities before(items, Ptr<IListVehicle>(fleet.get()));
    a->SetQuantity(2);
    lorry->SetQuantity(1);
    before.PutBack();
    EXPECT_EQ(a->GetQuantity(), 7u);
    EXPECT_EQ(lorry->GetQuantity(), 3u);
}

// Progress reaches the bar at once; the lines wait for Replay, or go once
// the log is released, so an object that kept it loses nothing.
TEST(LevelTrials, AHeldLogPassesProgressOnAndHoldsItsLines)
{
    const Ptr<RecordingLogger> to(new RecordingLogger);
    const Ptr<HeldLog> held(new HeldLog(Ptr<ILogger>(to.get())));
    held->ProcStart("PCK", 0.5);
    held->Message("first", "k1");
    held->Warning("second", "k2");
    held->Progress(0.25);
    EXPECT_EQ(to->calls, (std::vector<std::string>{"S:PCK", "P:" + std::to_string(0.25)}));
    held->Release();
    held->Error("late", "k3");
    held->Replay();
    EXPECT_EQ(to->calls, (std::vector<std::string>{"S:PCK", "P:" + std::to_string(0.25), "E:k3:late", "M:k1:first",
                                                   "W:k2:second"}));
    held->Replay();
    EXPECT_EQ(to->calls.size(), 5u);
}

}  // namespace
