// The main window on a display with the GL views of a result page: the
// native window stays the one it was made with, and the 3-D view opens
// showing the whole vehicle.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/calc/q6d_thread.h"
#include "app/platform/application.h"
#include "app/platform/pager.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/solution/sol_frame.h"
#include "app/view3d/gl_panel.h"
#include "support/clean_settings.h"
#include "support/scripted_modal.h"
#include "support/event_wait.h"

#include <QImage>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <iostream>

namespace {

using testsupport::ClearSettings;
const char* const kExamples = QUADROVA_PROGRAM_DIR "/examp/en/";

class MainFormGlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GLPanelsAvailable()) << "no GL context on this display";
        ClearSettings();
        form.timerInit->SetEnabled(false);
        form.resize(1600, 1000);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, testsupport::kEventBoundMs));
    }
    void TearDown() override
    {
        form.CloseResultPages();
        TQ6DThread::StopAll();
        ClearSettings();
    }
    // The example's result page in front, its panel's context made: the
    // drums example holds a result, the boxes one is calculated here.
    TFrameSol* OpenExample(const char* name, bool view)
    {
        form.OpenExample(std::string(kExamples) + name + ".q6d");
        TFrameSol* sol = form.FindFrameSol();
        if (!sol) {
            if (!form.actRun->Execute()) return nullptr;
            sol = form.FindFrameSol();
            if (!sol || !ProcessEventsUntil([sol] { return sol->GetState() == q6dStateFinished; }, testsupport::kWorkBoundMs))
                return nullptr;
        }
        if (view) sol->pagerSol->SetActivePageIndex(sol->pageSol3dView->PageIndex());
        const auto valid = [](QWidget* panel) { return AsGLPanel(panel) && AsGLPanel(panel)->isValid(); };
        // The page shows one of its two GL panels, whichever is in front.
        const bool made = ProcessEventsUntil(
            [&] { return view ? valid(sol->pnlOpenGL) : valid(sol->pnlOpenGL) || valid(sol->pnlOpenGLMain); },
            testsupport::kEventBoundMs);
        QTest::qWait(200);
        return made ? sol : nullptr;
    }

    ScriptedModal modal;
    TMainForm form;
    TAlertForm alerts{form.langs, &form.ilistMain};
};

TEST_F(MainFormGlTest, TheFirstGLViewKeepsTheWindowsNativeWindow)
{
    const WId before = form.winId();
    const QWindow* handle = form.windowHandle();
    ASSERT_TRUE(OpenExample("drums", false));
    EXPECT_EQ(form.winId(), before);
    EXPECT_EQ(form.windowHandle(), handle);
}

// The box of the pixels that are not the white background.
QRect Drawn(const QImage& image)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST_F(MainFormGlTest, TheDefaultViewShowsTheWholeVehicleWithAMargin)
{
    TFrameSol* sol = OpenExample("boxes", true);
    ASSERT_TRUE(sol);
    const QImage frame = AsGLPanel(sol->pnlOpenGL)->grabFramebuffer();
    ASSERT_FALSE(frame.isNull());
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/default-3d-view-boxes.png");
    frame.save(path);
    std::cout << "default 3-D view: " << path.toStdString() << std::endl;
    const QRect drawn = Drawn(frame);
    ASSERT_FALSE(drawn.isNull());
    // A margin on all four sides: nothing of the vehicle is cut.
    const int margin = std::min(frame.width(), frame.height()) / 50;
    EXPECT_GE(drawn.left(), margin) << drawn.left();
    EXPECT_GE(drawn.top(), margin) << drawn.top();
    EXPECT_LE(drawn.right(), frame.width() - 1 - margin) << drawn.right();
    EXPECT_LE(drawn.bottom(), frame.height() - 1 - margin) << drawn.bottom();
    // And it fills the view, not a corner of it.
    EXPECT_GT(std::max(drawn.width() * 100 / frame.width(), drawn.height() * 100 / frame.height()), 60);
}

}  // namespace
