#pragma once
// The small task that the headless calculation opens, for the page tests:
// its job, a fresh calculation of it, or one already calculated here on the
// test's thread, without a worker. Needs QUADROVA_ENGINE_TEST_DATA.
#include <gtest/gtest.h>

#include "core/method.h"
#include "job/objective.h"
#include "job/solution.h"
#include "model/item_list.h"

namespace testsupport {

inline Ptr<KESL::Q6D::Objective> SmallTaskJob()
{
    const Ptr<KESL::Q6D::Objective> job(new KESL::Q6D::Objective);
    EXPECT_EQ(job->Load(QUADROVA_ENGINE_TEST_DATA "/small_task.q6d", KESL::Q6D::kPartData), KESL::Q6D::kStreamOk);
    return job;
}

// Not calculated yet, with a deadline that a hang would pass.
inline Ptr<KESL::Q6D::Solution> NewSmallCalculation(const Ptr<KESL::Q6D::Objective>& job)
{
    const Ptr<KESL::Q6D::Solution> calc = job->NewSolution("page");
    calc->SetDeadline(KESL::CurrentTime() + 600);
    return calc;
}

inline Ptr<KESL::Q6D::Solution> CalculatedSmallSolution()
{
    const Ptr<KESL::Q6D::Solution> calc = NewSmallCalculation(SmallTaskJob());
    calc->Calculate();
    EXPECT_EQ(calc->GetStatus(), KESL::Q6D::Solution::kPacked);
    return calc;
}

// The same with every box in one colour (0xRRGGBB), so pictures of it can
// be told from the page around them.
inline Ptr<KESL::Q6D::Solution> CalculatedSmallSolutionIn(KESL::ULong colour)
{
    const Ptr<KESL::Q6D::Objective> job = SmallTaskJob();
    for (const Ptr<KESL::Q6D::IItem>& item : *job->GetItems()) item->SetColor(colour);
    const Ptr<KESL::Q6D::Solution> calc = NewSmallCalculation(job);
    calc->Calculate();
    EXPECT_EQ(calc->GetStatus(), KESL::Q6D::Solution::kPacked);
    return calc;
}

}  // namespace testsupport
