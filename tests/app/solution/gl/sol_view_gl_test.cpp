// The 3-D panels of a solution page on a display: what their GL contexts
// draw, read back from the widgets, and the clipboard picture beside them.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLWidget>
#include <QTest>
#include <iostream>
#include <memory>

#include <gtest/gtest.h>

#include "app/platform/action.h"
#include "app/platform/menu.h"
#include "app/platform/html_view.h"
#include "app/platform/pager.h"
#include "app/solution/sol_frame.h"
#include "app/view3d/gl_panel.h"
#include "job/objective.h"
#include "model/item_list.h"
#include "support/event_wait.h"
#include "support/pixels.h"
#include "support/small_solution.h"
#include "../page_host.h"

namespace {

using namespace KESL::Q6D;

// Every box gets this one strong colour so that counting red pixels tells how much of a picture
// the boxes cover.
constexpr KESL::ULong kPureRed = 0xFF0000;

// The small task with every box pure red, calculated here.
Ptr<Solution> RedCalculation()
{
    const Ptr<Objective> job = testsupport::SmallTaskJob();
    // The items are coloured before the calculation is built from the job, so the solution has the
    // colour whether it shares the items or copies them.
    for (const Ptr<IItem>& item : *job->GetItems()) item->SetColor(kPureRed);
    const Ptr<Solution> calc = testsupport::NewSmallCalculation(job);
    calc->Calculate();
    // This has to be EXPECT: the ASSERT macros return without a value and do not compile in a
    // function that returns a Ptr.
    EXPECT_EQ(calc->GetStatus(), Solution::kPacked);
    return calc;
}

int DifferentPixels(const QImage& a, const QImage& b)
{
    // Pictures of different sizes count as wholly different, which fails the "nearly the same"
    // checks, and pixel() is never asked for a point outside b.
    if (a.size() != b.size()) return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++count;
    return count;
}

bool AllWhite(const QImage& image)
{
    // The mask drops the alpha byte, so 0xFFFFFFFF and 0x00FFFFFF both count as white. A picture
    // without pixels also gives true, so the caller first asserts that the image is not null.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) return false;
    return true;
}

class SolViewGlTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test touches a panel without
    // a GL context.
    void SetUp() override { ASSERT_TRUE(GLPanelsAvailable()) << "no GL context on this display"; }

    // The page shown on its View page.
    static void Show(TFrameSol& frame)
    {
        // Size and page are set before the window is shown, so the panel is first exposed at the
        // size it is read at. The ASSERT below leaves only this helper: the test is marked failed,
        // but its body goes on.
        frame.resize(700, 450);
        frame.pagerSol->SetActivePageIndex(frame.pageSol3dView->PageIndex());
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame, testsupport::kEventBoundMs));
    }
    // grabFramebuffer renders the widget before reading it, so each call shows the state of that
    // moment and needs no repaint first.
    static QImage Frame(TFrameSol& frame) { return Panel(frame)->grabFramebuffer(); }
    static QOpenGLWidget* Panel(TFrameSol& frame) { return dynamic_cast<QOpenGLWidget*>(frame.pnlOpenGL); }

    // Built before the test body makes its frames and destroyed after they are gone, so the pages
    // have a host for their whole life.
    FakePageHost host;
};

TEST_F(SolViewGlTest, TheViewDrawsTheBoxesTurnsAndCopiesThemToTheClipboard)
{
    // LoadResult is not called on this frame, so its panel must stay white. That proves the red
    // counted below comes from the loaded result.
    TFrameSol empty(nullptr, RedCalculation(), 1);
    Show(empty);
    ASSERT_TRUE(Panel(empty));
    const QImage white = Frame(empty);
    ASSERT_FALSE(white.isNull());
    EXPECT_TRUE(AllWhite(white));

    TFrameSol frame(nullptr, RedCalculation(), 1);
    frame.LoadResult();
    Show(frame);
    const QImage first = Frame(frame);
    const int total = first.width() * first.height();
    // The limits are shares of the panel. For 400 by 300 pixels, total is 120000, so more than
    // 1200 pixels must be red here.
    EXPECT_GT(RedPixels(first), total / 100);
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/solution-3d-view.png");
    first.save(path);
    std::cout << "3-D view picture: " << path.toStdString() << std::endl;

    // Ctrl+Left must change over 1% of the pixels, and Ctrl+Right must bring the first picture
    // back but for under 0.2%. The small allowance avoids asking for two renderings equal to the
    // pixel.
    QTest::keyClick(frame.pnlOpenGL, Qt::Key_Left, Qt::ControlModifier);
    const QImage turned = Frame(frame);
    EXPECT_GT(DifferentPixels(turned, first), total / 100);
    QTest::keyClick(frame.pnlOpenGL, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_LT(DifferentPixels(Frame(frame), first), total / 500);

    // Emptied first, so that an image found afterwards can only come from the menu click.
    QGuiApplication::clipboard()->clear();
    frame.mitm3dClipboard->OnClick(frame.mitm3dClipboard);
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_LE(copied.width(), frame.pnlOpenGL->width());
    EXPECT_LE(copied.height(), frame.pnlOpenGL->height());
    EXPECT_GT(RedPixels(copied), copied.width() * copied.height() / 100);
    // The panel's context draws again after the off-screen one.
    EXPECT_LT(DifferentPixels(Frame(frame), first), total / 500);
}

TEST_F(SolViewGlTest, BoxTitlesShowAndAreMadeAgainAfterAClipboardCopy)
{
    TFrameSol frame(nullptr, RedCalculation(), 1);
    frame.LoadResult();
    Show(frame);
    const QImage plain = Frame(frame);
    // The handler is called directly with the item as its own sender, so no menu has to be opened.
    frame.Showtitle1->OnClick(frame.Showtitle1);
    const QImage titled = Frame(frame);
    const int total = plain.width() * plain.height();
    // Titles cover far fewer pixels than boxes, hence the lower bar of 0.1%, or 120 pixels of
    // 120000.
    EXPECT_GT(DifferentPixels(titled, plain), total / 1000);
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/solution-3d-view-titles.png");
    titled.save(path);
    std::cout << "3-D view with titles: " << path.toStdString() << std::endl;

    // The copy must leave the titles on the panel: the view drawn after it has to match the titled
    // picture, not the plain one.
    frame.mitm3dClipboard->OnClick(frame.mitm3dClipboard);
    EXPECT_LT(DifferentPixels(Frame(frame), titled), total / 500);
}

}  // namespace

namespace {

TEST_F(SolViewGlTest, TheSummaryPanelStillPaintsItsBoxesAndTitlesAfterStepPictures)
{
    TFrameSol frame(nullptr, RedCalculation(), 1);
    frame.LoadResult();
    frame.resize(700, 450);
    // On the page it belongs to, so that the panel has the size it shows at.
    frame.pagerSol->SetActivePageIndex(frame.pageSolResume->PageIndex());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame, testsupport::kEventBoundMs));
    auto* panel = dynamic_cast<QOpenGLWidget*>(frame.pnlOpenGLMain);
    ASSERT_TRUE(panel);
    // The option is set straight on the painter, and the grab that follows draws with it.
    frame.mainView->GetPainter()->option->show_box_title = 1;
    const QImage titled = panel->grabFramebuffer();
    const int total = titled.width() * titled.height();
    ASSERT_GT(RedPixels(titled), total / 200);

    // Pictures of the steps page, rendered from the summary view.
    const std::string link = "q6d: vehicle=0 view=iso1";
    QByteArray stream;
    frame.htmlSolStepsImageRequest(frame.htmlSolSteps, link, stream);
    // FF D8 are the two bytes that open a JPEG, so the request must have filled the stream with a
    // picture.
    ASSERT_TRUE(stream.startsWith("\xFF\xD8"));
    // The panel shows what the last link left; the same state drawn again
    // without a picture in between is the reference.
    const QImage after = panel->grabFramebuffer();
    EXPECT_GT(RedPixels(after), total / 200);
    // substr(4) cuts off "q6d:" and leaves " vehicle=0 view=iso1", so the view gets the same state
    // as the link gave it. The title option is set after Reset, so it holds whatever Reset does to
    // the options.
    frame.mainView->Reset(link.substr(4));
    frame.mainView->GetPainter()->option->show_box_title = 1;
    const QImage withTitles = panel->grabFramebuffer();
    // Only the title option differs between the two grabs, so the pixels that change must belong
    // to the titles.
    frame.mainView->GetPainter()->option->show_box_title = 0;
    const QImage without = panel->grabFramebuffer();
    EXPECT_GT(RedPixels(withTitles), total / 200);
    EXPECT_GT(DifferentPixels(withTitles, without), total / 1000);
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/solution-summary-after-step-pictures.png");
    withTitles.save(path);
    std::cout << "summary view after step pictures: " << path.toStdString() << std::endl;
}

}  // namespace
