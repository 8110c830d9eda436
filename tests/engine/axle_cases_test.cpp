// Two lorries loaded as a user tried them: the drums example behind the back
// axle, and the drums alone when the pallets were too heavy for the lorry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/method.h"
#include "engine/init.h"
#include "job/objective.h"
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

    // Calculated again, the axle pass keeps both axles.
    const Calculation run = Calculate(job);
    ASSERT_EQ(run.calc->GetStatus(), Solution::kPacked);
    ASSERT_FALSE(run.calc->GetElements().empty());
    for (const Ptr<PackResultElement>& packed : run.calc->GetElements()) {
        EXPECT_NE(packed->GetAxleStatus1(), 0) << packed->GetAxleLoad1();
        EXPECT_NE(packed->GetAxleStatus2(), 0) << packed->GetAxleLoad2();
    }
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

}  // namespace
