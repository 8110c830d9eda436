// No loaded vehicle leaves an axle over its limit, at any level: the axle
// loads are worked out from the task's axle figures and the placed boxes,
// by the lever rule, not taken from the engine.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "job/left_reasons.h"
#include "support/axle_tasks.h"
#include "support/scratch_dir.h"

namespace {

using namespace presstest;

// Each loaded vehicle with axles: the front and back loads by the lever rule
// from the boxes' centres, within the task's limits.
void ExpectAxlesHold(const Solution& calc, const Objective& job)
{
    for (const AxleLoad& l : AxleLoads(calc, job)) {
        EXPECT_FALSE(FrontOver(l)) << l.vehicle << ": front axle " << l.front << " of " << l.frontTon;
        EXPECT_FALSE(BackOver(l)) << l.vehicle << ": back axle " << l.back << " of " << l.backTon;
    }
}

// One level a case, so that the levels run side by side.
class MixedShipment : public testing::TestWithParam<int> {};

TEST_P(MixedShipment, LeavesNoAxleOverItsLimit)
{
    const Char level = static_cast<Char>(GetParam());
    const Ptr<Objective> job = MixedShipmentJob(level);
    const Ptr<Solution> calc = Calculate(job, "axles");
    ASSERT_EQ(calc->status_value, Solution::kPacked);
    // Every unit placed or left, and the check passing.
    EXPECT_TRUE(calc->CheckResult());
    ExpectAxlesHold(*calc, *job);
    // The lorry carries load, and what it could not is on the car.
    bool lorryLoaded = false;
    for (const Ptr<PackResultElement>& e : calc->GetElements())
        if (e && e->GetVehicle() && e->GetVehicle()->GetName() == KindName(kKindLorry) && e->GetLoadMass() > 5000.0)
            lorryLoaded = true;
    EXPECT_TRUE(lorryLoaded);
    // A load boxes came off opens again as it was saved.
    const testsupport::ScratchDir dir("axle-limits");
    ASSERT_EQ(job->Save(dir.File("plan.q6s").c_str(), kPartSolution, calc, 1), kStreamOk);
    const Ptr<Objective> read(new Objective);
    ASSERT_EQ(read->Load(dir.File("plan.q6s").c_str(), kPartSolution), -kPartSolution);
    ASSERT_FALSE(read->GetEntries().empty());
    const Ptr<Solution> again = DynamicCast<Solution>(read->GetEntries().front());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->CheckResult());
    ASSERT_EQ(again->GetElements().size(), calc->GetElements().size());
    for (auto a = again->GetElements().begin(), c = calc->GetElements().begin(); c != calc->GetElements().end();
         ++a, ++c)
        EXPECT_DOUBLE_EQ((*a)->GetLoadMass(), (*c)->GetLoadMass());
    // Whatever stays over is there for the axles' sake, or for want of room.
    for (const Ptr<IItem>& left : *calc->rest->GetItems()) {
        if (!left || left->GetQuantity() == 0) continue;
        const LeftReason why = WhyLeft(*left, *calc->task->GetVehicles(), calc.get(),
                                       PackAlgPtr(dynamic_cast<IPackAlg*>(calc->alg.get())));
        EXPECT_TRUE(why.kind == kLeftAxleLimit || why.kind == kLeftNoRoom) << left->GetName();
    }
}

INSTANTIATE_TEST_SUITE_P(AxleLimits, MixedShipment, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "Fast" : info.param == 1 ? "Norm" : "Slow");
                         });

// Random shipments of 0.5 to 1.3 times what the axles carry, some kinds
// upright with a height press, on lorries, trailers and semi-trailers,
// alone or with a freight car behind.
TEST(AxleLimits, RandomShipmentsLeaveNoAxleOverItsLimit)
{
    struct Level {
        Char level;
        int tasks;
    };
    const VehicleKind kinds[] = {kKindLorry, kKindTrailer, kKindSemiTrailer};
    std::mt19937 rnd(20261218);
    int loaded = 0;
    for (const Level& l : {Level{0, 8}, Level{1, 1}, Level{2, 1}})
        for (const VehicleKind kind : kinds)
            for (int t = 0; t < l.tasks; ++t) {
                const std::uint32_t seed = rnd();
                const bool car = seed % 2 == 0;
                SCOPED_TRACE(std::string(KindName(kind)) + (car ? " and a freight car" : "") + ", level " +
                             std::to_string(l.level) + ", seed " + std::to_string(seed));
                const Ptr<Objective> job = AxleJob(kind, l.level, car);
                std::mt19937 draw(seed);
                AddShipment(*job, draw, FiguresOf(kind));
                const Ptr<Solution> calc = Calculate(job, "axles");
                ASSERT_EQ(calc->status_value, Solution::kPacked);
                EXPECT_TRUE(calc->CheckResult());
                ExpectAxlesHold(*calc, *job);
                for (const Ptr<PackResultElement>& e : calc->GetElements())
                    if (e && e->GetLoadMass() > 0.0) ++loaded;
            }
    EXPECT_GT(loaded, 20);
}

}  // namespace
