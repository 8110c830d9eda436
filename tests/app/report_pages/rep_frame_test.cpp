#include "app/report_pages/rep_frame.h"

#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

#include "app/calc/q6d_thread.h"
#include "app/calc/thr_frame.h"
#include "app/platform/pager.h"
#include "app/solution/sol_frame.h"
#include "support/event_wait.h"
#include "support/small_solution.h"

namespace {

using namespace KESL::Q6D;

bool WaitUntil(const std::function<bool()>& done) { return ProcessEventsUntil(done, 180000); }

class RepFrameTest : public ::testing::Test {
protected:
    ~RepFrameTest() override { TQ6DThread::StopAll(); }

    TPager pager{nullptr, QStringLiteral("pagerMain"), nullptr};
    TPagerPage task{&pager, &pager, QStringLiteral("pageTask")};
    TPagerPage solPage{&pager, &pager, QStringLiteral("pageSol")};
    TPagerPage repPage{&pager, &pager, QStringLiteral("pageRep")};
    TFrameSol* source = new TFrameSol(&solPage, testsupport::CalculatedSmallSolution(), 1);
};

TEST_F(RepFrameTest, BuildsItsReportFromTheFinishedSourceThroughItsProgressFrame)
{
    auto* frame = new TFrameRep(&repPage, source, "default", Ptr<Report>(new Report));
    EXPECT_TRUE(frame->isHidden());
    EXPECT_TRUE(frame->frameThr->isHidden());
    EXPECT_EQ(frame->GetState(), q6dStateNew);

    // Nothing is built from an unfinished page.
    frame->Start(nullptr, nullptr);
    EXPECT_FALSE(frame->frameThr->thread);
    EXPECT_FALSE(GetFinishedSolution(frame));
    ASSERT_TRUE(frame->GetReport());

    source->SetState(q6dStateFinished);
    EXPECT_EQ(GetFinishedSolution(frame).get(), source->GetSolution().get());
    frame->Start(nullptr, nullptr);
    EXPECT_FALSE(frame->frameThr->isHidden());
    EXPECT_FALSE(frame->GetReport());
    ASSERT_TRUE(WaitUntil([&] { return frame->GetState() == q6dStateFinished; }));
    ASSERT_TRUE(frame->GetReport());
    // The report speaks of the page's own solution, not the worker's copy.
    EXPECT_EQ(frame->GetReport()->sol.get(), source->GetSolution().get());
    EXPECT_FALSE(frame->isHidden());
    EXPECT_TRUE(frame->frameThr->isHidden());
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));

    // Closed, a built page hides its tab and shows the task page.
    pager.SetActivePageIndex(repPage.PageIndex());
    frame->Cancel();
    EXPECT_FALSE(repPage.TabVisible());
    EXPECT_EQ(pager.ActivePageIndex(), 0);

    // Its source gone, it has no finished solution.
    delete source;
    EXPECT_FALSE(GetFinishedSolution(frame));
}

}  // namespace
