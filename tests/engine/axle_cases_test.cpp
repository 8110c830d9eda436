// One lorry loaded as a user tried it: the drums example behind the back
// axle, the drums alone when the pallets were too heavy for the lorry, and
// one heavy pallet that fits between the axles or fits nowhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/method.h"
#include "engine/init.h"
#include "job/objective.h"
#include "job/left_reasons.h"
#include "job/solution.h"
#include "model/axles.h"
#include "result/pack_result_element.h"
#include "support/recording_logger.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

Ptr<Objective> Open(const char* name)
{
    initKESL();
    const Ptr<Objective> job(new Objective);
    EXPECT_EQ(job->Load((std::string(QUADROVA_ENGINE_TEST_DATA "/") + name).c_str(), kPartData), kStreamOk);
    return job;
}

struct Calculation {
    Ptr<Solution> calc;
    Ptr<RecordingLogger> log{new RecordingLogger};
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& c : log->calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
};

Calculation Calculate(const Ptr<Objective>& job)
{
    Calculation run;
    run.calc = job->NewSolution("axles");
    run.calc->SetLogger(Ptr<ILogger>(run.log.get()));
    run.calc->SetDeadline(CurrentTime() + 600);
    run.calc->Calculate();
    return run;
}

// The lorry of both: 13600 long, axles at x 1500 and 10600, limits 8000 and
// 13000, empty loads 4000 and 3000.
void ExpectTheLorry(const PackResultElement& e)
{
    const auto* axles = dynamic_cast<const IVehAxles*>(e.GetVehicle().get());
    ASSERT_TRUE(axles);
    EXPECT_EQ(axles->GetFrontAxlePos(), 1500);
    EXPECT_EQ(axles->GetBackAxlePos(), 3000);
    EXPECT_EQ(axles->GetFrontAxleTon(), 8000.0);
    EXPECT_EQ(axles->GetBackAxleTon(), 13000.0);
}

// The result the user was shown, kept in the document: all 9920 kg between
// x 9600 and 13600, centred 1.4 m behind the back axle. The back axle carries
// more than the whole load and is over its limit; the front one is lifted.
TEST(AxleCases, DrumsBehindTheBackAxleOverloadIt)
{
    const Ptr<Objective> job = Open("lorry_drums.q6d");
    ASSERT_EQ(job->GetEntries().size(), 1u);
    const Ptr<Solution> shown = DynamicCast<Solution>(job->GetEntries().front());
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->GetElements().size(), 1u);
    const PackResultElement& e = *shown->GetElements().front();
    ExpectTheLorry(e);
    EXPECT_DOUBLE_EQ(e.GetLoadMass(), 9920.0);
    EXPECT_NEAR(e.GetMassCenter()[0], 11983.87, 0.01);
    // Centre 11983: 9920 x 10483 / 9100 on the back axle.
    EXPECT_NEAR(e.GetAxleLoad2(), 3000.0 + 9920.0 * 10483.0 / 9100.0, 1e-6);
    EXPECT_GT(e.GetAxleLoad2(), 13000.0);
    EXPECT_EQ(e.GetAxleStatus2(), 0);
    EXPECT_LT(e.GetAxleLoad1(), 4000.0);
    EXPECT_EQ(e.GetAxleStatus1(), 2);
    EXPECT_EQ(e.GetAxleStatus(), 0);

    // Calculated again, the axle pass loads all of it within both limits,
    // centred between the axles.
    const Calculation run = Calculate(job);
    ASSERT_EQ(run.calc->GetStatus(), Solution::kPacked);
    ASSERT_EQ(run.calc->GetElements().size(), 1u);
    const PackResultElement& packed = *run.calc->GetElements().front();
    EXPECT_DOUBLE_EQ(packed.GetLoadMass(), 9920.0);
    EXPECT_EQ(packed.GetAxleStatus1(), 2) << packed.GetAxleLoad1();
    EXPECT_EQ(packed.GetAxleStatus2(), 2) << packed.GetAxleLoad2();
    EXPECT_GT(packed.GetMassCenter()[0], 1500.0);
    EXPECT_LT(packed.GetMassCenter()[0], 10600.0);
    EXPECT_FALSE(run.Lines("M:QuadrovaAxle_iter:PACK-AXLE: iteration 1: ton1=7619, ton2=12380, x=6050.").empty());
    EXPECT_TRUE(run.Lines("W:").empty());
}

// The pallets weigh more than the lorry may carry: only the 24 drums load.
// The axle pass splits at x 6050 with the budgets 7619 and 12380 (the limits
// brought down to the tonnage 20000) and keeps both axles within them.
TEST(AxleCases, DrumsAloneKeepBothAxlesWithinTheirLimits)
{
    const Calculation run = Calculate(Open("lorry_heavy_pallets.q6d"));
    ASSERT_EQ(run.calc->GetStatus(), Solution::kPacked);
    ASSERT_EQ(run.calc->GetElements().size(), 1u);
    const PackResultElement& e = *run.calc->GetElements().front();
    ExpectTheLorry(e);
    EXPECT_DOUBLE_EQ(e.GetLoadMass(), 4320.0);
    EXPECT_LE(e.GetAxleLoad1(), 8000.0);
    EXPECT_LE(e.GetAxleLoad2(), 13000.0);
    EXPECT_EQ(e.GetAxleStatus(), 2);
    EXPECT_NEAR(e.GetAxleLoad1() + e.GetAxleLoad2(), 4000.0 + 3000.0 + 4320.0, 1e-6);
    EXPECT_FALSE(run.Lines("M:QuadrovaAxle_iter:PACK-AXLE: iteration 1: ton1=7619, ton2=12380, x=6050.").empty());
    EXPECT_TRUE(run.Lines("W:").empty());
}

// One pallet of 12000 kg: a load at either end overloads the axle there, and
// both hold only with its centre between about x 7567 and 9083. The pass
// moves the load along the length into that window.
TEST(AxleCases, AHeavyPalletLoadsWhereBothAxlesHold)
{
    const Calculation run = Calculate(Open("lorry_pallet_12t.q6d"));
    ASSERT_EQ(run.calc->GetStatus(), Solution::kPacked);
    ASSERT_EQ(run.calc->GetElements().size(), 1u);
    const PackResultElement& e = *run.calc->GetElements().front();
    EXPECT_DOUBLE_EQ(e.GetLoadMass(), 12000.0);
    EXPECT_EQ(e.GetAxleStatus1(), 2) << e.GetAxleLoad1();
    EXPECT_EQ(e.GetAxleStatus2(), 2) << e.GetAxleLoad2();
    EXPECT_GE(e.GetMassCenter()[0], 7567.0);
    EXPECT_LE(e.GetMassCenter()[0], 9083.0);
    EXPECT_TRUE(run.calc->CheckResult());
    EXPECT_TRUE(run.Lines("W:").empty());
}

// 15000 kg overload one axle wherever they stand: the pallet is left, and
// the reason names both axles, each 500 over its limit at the best place.
TEST(AxleCases, APalletNoPlaceCanCarryIsLeftForTheAxles)
{
    const Ptr<Objective> job = Open("lorry_pallet_15t.q6d");
    const Calculation run = Calculate(job);
    EXPECT_TRUE(run.calc->GetElements().empty());
    ASSERT_TRUE(run.calc->rest);
    const Ptr<ItemList> left = run.calc->rest->GetItems();
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ(left->front()->GetQuantity(), 1u);
    const LeftReason why = WhyLeft(*left->front(), *run.calc->task->GetVehicles(), run.calc.get(),
                                   PackAlgPtr(dynamic_cast<IPackAlg*>(run.calc->alg.get())));
    EXPECT_EQ(why.kind, kLeftAxleLimit);
    ASSERT_EQ(why.axles.size(), 2u);
    EXPECT_EQ(why.axles[0].axle, 1);
    EXPECT_EQ(why.axles[0].limit, 8000.0);
    EXPECT_NEAR(why.axles[0].load, 8500.0, 2.0);
    EXPECT_EQ(why.axles[1].axle, 2);
    EXPECT_EQ(why.axles[1].limit, 13000.0);
    EXPECT_NEAR(why.axles[1].load, 13500.0, 2.0);
    EXPECT_EQ(why.axles[1].vehicle, "Lorry 13.6 m");
}

}  // namespace
