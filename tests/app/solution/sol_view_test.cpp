// The 3-D view of a solution page, driven headless on its plain panel: the
// keys, the wheel, drags, the context menu, the panel set-up, the clipboard
// copy's failure and the coupling with the box list tree.
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/platform/html_tree.h"
#include "app/platform/html_view.h"
#include "app/platform/action.h"
#include "app/platform/menu.h"
#include "app/platform/timer.h"
#include "app/solution/sol_frame.h"
#include "app/view3d/gl_panel.h"
#include "job/task.h"
#include "render/gl_layer.h"
#include "render/jpeg.h"
#include "result/result_fakes.h"
#include "support/recording_gl.h"
#include "support/small_solution.h"
#include "page_host.h"

namespace {

using namespace KESL::Q6D;

// Paints the view into a recorder of its own and hands back the arguments of the last LookAt. The
// tests read the camera this way, as what reaches GL, instead of from the view's fields.
std::vector<double> Camera(GLView& view)
{
    testsupport::RecordingGl gl;
    const GLInstall install(gl);
    view.Paint();
    return gl.Last("LookAt");
}

void ExpectSameCamera(const std::vector<double>& got, const std::vector<double>& want)
{
    // An ASSERT leaves only this helper, not the calling test. Both sizes are checked first
    // because the loop indexes want by got's length.
    ASSERT_EQ(got.size(), 9u);
    ASSERT_EQ(want.size(), 9u);
    // An absolute tolerance, so that two routes to the same camera may differ by rounding.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "argument " << i;
}

void CtrlKey(QWidget* target, Qt::Key key) { QTest::keyClick(target, key, Qt::ControlModifier); }

// Whether the panel took the turn.
bool Wheel(QWidget* panel, int delta, Qt::KeyboardModifiers shift = Qt::NoModifier)
{
    // The pixel delta stays empty and the turn goes into the vertical angle delta, where Qt counts
    // 120 for one notch of an ordinary wheel.
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, shift,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(panel, &event);
    // Qt creates events as accepted, so false means that the turn was refused on its way.
    return event.isAccepted();
}

void Mouse(QWidget* panel, QEvent::Type type, Qt::MouseButton button, QPoint at,
           Qt::KeyboardModifiers shift = Qt::NoModifier)
{
    // A press reports its own button as held, but the moves below are sent with NoButton and so
    // report none. The frame therefore has to remember a left-button drag from its press; it
    // cannot read it off the move.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(at), button, held, shift);
    QCoreApplication::sendEvent(panel, &event);
}

class SolViewTest : public ::testing::Test {
protected:
    // The solution is calculated once for the suite and shared, while each test builds its own
    // frame on it. It sits behind a plain pointer so that it is released in TearDownTestSuite and
    // not among the static destructors.
    static void SetUpTestSuite() { calculated = new Ptr<Solution>(testsupport::CalculatedSmallSolution()); }
    static void TearDownTestSuite()
    {
        delete calculated;
        calculated = nullptr;
    }

    static std::unique_ptr<TFrameSol> Loaded(const Ptr<Solution>& solution)
    {
        auto frame = std::make_unique<TFrameSol>(nullptr, solution, 1);
        // Loading is a step apart from construction. The tests for a page without a result build a
        // TFrameSol and leave this call out.
        frame->LoadResult();
        return frame;
    }
    static std::unique_ptr<TFrameSol> Loaded() { return Loaded(*calculated); }

    static Ptr<Solution>* calculated;
    // Made anew for each test and, as a fixture member, outlives the frames that the test bodies
    // hold.
    FakePageHost host;
};
Ptr<Solution>* SolViewTest::calculated = nullptr;

TEST_F(SolViewTest, KeysWithoutCtrlAndCtrlAloneChangeNothing)
{
    const auto frame = Loaded();
    GLView& view = *frame->view;
    const std::vector<double> camera = Camera(view);
    const double scale = view.scale;
    // With Ctrl held, Left turns the view, Home zooms and Insert steps. Without it the same keys
    // must leave the view alone.
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_F3, Qt::Key_Insert}) QTest::keyClick(frame->pnlOpenGL, key);
    QTest::keyClick(frame->pnlOpenGL, Qt::Key_Control, Qt::ControlModifier);
    ExpectSameCamera(Camera(view), camera);
    EXPECT_EQ(view.scale, scale);
    // Loading alone puts no element in the view, so one found here would have come from a key.
    EXPECT_FALSE(view.GetElement());
}

TEST_F(SolViewTest, ScaleKeysZoomByAFifthAndEveryResetRestoresTheBase)
{
    const auto frame = Loaded();
    GLView& view = *frame->view;
    QWidget* panel = frame->pnlOpenGL;
    const double base = view.scale;
    CtrlKey(panel, Qt::Key_Home);
    // Home multiplies the scale by 1.2 and End divides by it, so the two cancel. The two Ends
    // below go from base * 1.2 over base to base / 1.2.
    EXPECT_DOUBLE_EQ(view.scale, base * 1.2);
    CtrlKey(panel, Qt::Key_End);
    CtrlKey(panel, Qt::Key_End);
    EXPECT_DOUBLE_EQ(view.scale, base / 1.2);

    const struct {
        const char* name;
        std::function<void()> reset;
    } resets[] = {
        {"Ctrl+F10", [&] { CtrlKey(panel, Qt::Key_F10); }},
        {"middle button", [&] { Mouse(panel, QEvent::MouseButtonPress, Qt::MiddleButton, {5, 5}); }},
        {"Ctrl+Space", [&] { CtrlKey(panel, Qt::Key_Space); }},
    };
    for (const auto& r : resets) {
        SCOPED_TRACE(r.name);
        // Two zooms, because the first round starts at base / 1.2: a single Home would land back
        // on the base and the check below would stop the test. That round reaches base * 1.2, the
        // later ones base * 1.44.
        CtrlKey(panel, Qt::Key_Home);
        CtrlKey(panel, Qt::Key_Home);
        ASSERT_NE(view.scale, base);
        r.reset();
        EXPECT_DOUBLE_EQ(view.scale, base);
    }
}

TEST_F(SolViewTest, ArrowKeysRotateByOneStepAndStayOutOfTheTree)
{
    // Pairs each key with the view method it must equal. The key goes to one frame, the method is
    // called on a second frame in the same state, and the two cameras are compared.
    const struct {
        Qt::Key key;
        void (GLView::*same)();
    } cases[] = {{Qt::Key_Left, &GLView::TurnPlus},
                 {Qt::Key_Right, &GLView::TurnMinus},
                 {Qt::Key_Up, &GLView::TiltPlus},
                 {Qt::Key_Down, &GLView::TiltMinus}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // New frames for each key, so that turns do not add up from case to case.
        const auto frame = Loaded();
        const auto fresh = Loaded();
        const std::vector<double> before = Camera(*frame->view);
        CtrlKey(frame->pnlOpenGL, c.key);
        (fresh->view.get()->*c.same)();
        const std::vector<double> after = Camera(*frame->view);
        ExpectSameCamera(after, Camera(*fresh->view));
        // Without this the case would also pass if key and method both did nothing.
        EXPECT_NE(after, before);
    }

    // Through the tree: the view turns and the tree's selection stays.
    const auto frame = Loaded();
    const auto fresh = Loaded();
    THtmlTreeView& tree = *frame->treeSolBoxList;
    ASSERT_GT(tree.topLevelItemCount(), 0);
    ASSERT_GT(tree.topLevelItem(0)->childCount(), 0);
    auto* step = static_cast<THtmlTreeNode*>(tree.topLevelItem(0)->child(0));
    tree.SelectNode(step);
    // The twin selects the matching node too, so that both views show the same element and step
    // when their cameras are compared.
    fresh->treeSolBoxList->SelectNode(static_cast<THtmlTreeNode*>(fresh->treeSolBoxList->topLevelItem(0)->child(0)));
    // The key goes to the tree itself. A tree widget uses the arrow keys to move about its items,
    // so an unchanged selection shows that the frame took the key first.
    CtrlKey(&tree, Qt::Key_Left);
    fresh->view->TurnPlus();
    EXPECT_EQ(tree.Selected(), step);
    ExpectSameCamera(Camera(*frame->view), Camera(*fresh->view));
}

TEST_F(SolViewTest, WheelZoomsOutForwardAndInBackwardEvenInFineSteps)
{
    // Above one notch the factor grows in proportion: 240 gives 1.2 * 240 / 120 = 2.4, not 1.2
    // twice over, which would be 1.44. Carried down to 15, the same rule would give 0.15 and zoom
    // the wrong way, so fine steps need only stay on the right side of 1 and within one notch.
    const struct {
        int delta;
        double minFactor;  // new scale = old / factor
        double maxFactor;
    } cases[] = {{120, 1.2, 1.2}, {-120, 1 / 1.2, 1 / 1.2}, {240, 2.4, 2.4}, {15, 1.0001, 1.2}, {-15, 1 / 1.2, 0.9999}};
    const auto frame = Loaded();
    GLView& view = *frame->view;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        // The scale carries over from case to case, so each factor is measured from the scale just
        // before its own turn.
        const double before = view.scale;
        EXPECT_TRUE(Wheel(frame->pnlOpenGL, c.delta));
        const double factor = before / view.scale;
        EXPECT_GE(factor, c.minFactor - 1e-12);
        EXPECT_LE(factor, c.maxFactor + 1e-12);
    }
    const double before = view.scale;
    // A turn of zero has no direction: it is refused and must not reach the division by a factor.
    EXPECT_FALSE(Wheel(frame->pnlOpenGL, 0));
    EXPECT_EQ(view.scale, before);
}

TEST_F(SolViewTest, CtrlWheelStepsAndTheTreeFollows)
{
    const auto frame = Loaded();
    THtmlTreeView& tree = *frame->treeSolBoxList;
    auto* vehicle = static_cast<THtmlTreeNode*>(tree.topLevelItem(0));
    // The test walks steps 0 to 2 by their own nodes, which takes at least three children.
    ASSERT_GE(vehicle->childCount(), 3);
    // Children run from the last step down to the first.
    const auto stepNode = [&](int step) {
        // With three children, step 0 is child 2 and step 2 is child 0.
        return static_cast<THtmlTreeNode*>(vehicle->child(vehicle->childCount() - 1 - step));
    };
    tree.SelectNode(stepNode(1));
    ASSERT_EQ(frame->view->GetStep(), 1);
    // With Ctrl, backward goes one step on and forward one step back. The selection in the tree
    // has to move along with the view.
    EXPECT_TRUE(Wheel(frame->pnlOpenGL, -120, Qt::ControlModifier));
    EXPECT_EQ(frame->view->GetStep(), 2);
    EXPECT_EQ(tree.Selected(), stepNode(2));
    // Taken before the two forward turns, to show that Ctrl makes the wheel step instead of zoom.
    const double scale = frame->view->scale;
    EXPECT_TRUE(Wheel(frame->pnlOpenGL, 120, Qt::ControlModifier));
    EXPECT_TRUE(Wheel(frame->pnlOpenGL, 120, Qt::ControlModifier));
    EXPECT_EQ(frame->view->GetStep(), 0);
    EXPECT_EQ(tree.Selected(), stepNode(0));
    EXPECT_EQ(frame->view->scale, scale);
}

TEST_F(SolViewTest, DragsRotateAFifthStepPerPixelAfterTheirFirstMove)
{
    // All drags start at (50, 50). Ten pixels at a fifth of a step each make two steps: rightward
    // is a negative turn, downward a positive tilt. With Ctrl held, the move counts as a drag
    // without any press.
    const struct {
        const char* name;
        QPoint to;
        Qt::KeyboardModifiers shift;
        bool pressed;
        void (*same)(GLView&);
    } cases[] = {
        {"10 right", {60, 50}, Qt::NoModifier, true, [](GLView& v) { v.Turn(-2); }},
        {"10 down", {50, 60}, Qt::NoModifier, true, [](GLView& v) { v.Tilt(2); }},
        {"Ctrl, no button", {60, 50}, Qt::ControlModifier, false, [](GLView& v) { v.Turn(-2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = Loaded();
        const auto fresh = Loaded();
        QWidget* panel = frame->pnlOpenGL;
        const std::vector<double> start = Camera(*frame->view);
        if (c.pressed) Mouse(panel, QEvent::MouseButtonPress, Qt::LeftButton, {50, 50});
        // Records the origin for the drag. The repeat at the same point adds a distance of zero,
        // so the camera must still be where it started.
        Mouse(panel, QEvent::MouseMove, Qt::NoButton, {50, 50}, c.shift);
        // The first move of a drag only records where it is.
        Mouse(panel, QEvent::MouseMove, Qt::NoButton, {50, 50}, c.shift);
        ExpectSameCamera(Camera(*frame->view), start);
        Mouse(panel, QEvent::MouseMove, Qt::NoButton, c.to, c.shift);
        c.same(*fresh->view);
        ExpectSameCamera(Camera(*frame->view), Camera(*fresh->view));
    }

    // Released, a plain move forgets the origin: the next drag starts anew.
    const auto frame = Loaded();
    QWidget* panel = frame->pnlOpenGL;
    Mouse(panel, QEvent::MouseButtonPress, Qt::LeftButton, {50, 50});
    Mouse(panel, QEvent::MouseMove, Qt::NoButton, {50, 50});
    Mouse(panel, QEvent::MouseButtonRelease, Qt::LeftButton, {50, 50});
    // No button was pressed again and Ctrl is not held, so this move ends the drag instead of
    // continuing it.
    Mouse(panel, QEvent::MouseMove, Qt::NoButton, {90, 90});
    EXPECT_FALSE(frame->dragging);
    const std::vector<double> still = Camera(*frame->view);
    // The first move of a new drag. Had the old origin of (50, 50) survived, 40 pixels would turn
    // the view by eight steps here.
    Mouse(panel, QEvent::MouseMove, Qt::NoButton, {10, 10}, Qt::ControlModifier);
    ExpectSameCamera(Camera(*frame->view), still);
}

TEST_F(SolViewTest, EveryMenuCommandDoesWhatItsKeyDoes)
{
    const auto byMenu = Loaded();
    const auto byKey = Loaded();
    // Both frames start from the same node, so that commands for steps and vehicles have something
    // to act on and the two stay comparable.
    byMenu->treeSolBoxList->SelectNode(static_cast<THtmlTreeNode*>(byMenu->treeSolBoxList->topLevelItem(0)->child(0)));
    byKey->treeSolBoxList->SelectNode(static_cast<THtmlTreeNode*>(byKey->treeSolBoxList->topLevelItem(0)->child(0)));
    int commands = 0;
    // The two frames change alike, command after command; Next Step among them.
    for (TMenuItem* item : byMenu->findChildren<TMenuItem*>()) {
        // A menu item that stands for a key carries its Qt key code in this dynamic property.
        // Items without it yield an invalid QVariant and are passed over.
        const QVariant key = item->property("viewKey");
        if (!key.isValid()) continue;
        SCOPED_TRACE(item->Name().toStdString());
        ++commands;
        ASSERT_TRUE(item->OnClick);
        item->OnClick(item);
        CtrlKey(byKey->pnlOpenGL, Qt::Key(key.toInt()));
        ExpectSameCamera(Camera(*byMenu->view), Camera(*byKey->view));
        EXPECT_EQ(byMenu->view->scale, byKey->view->scale);
        // The pointers can be compared because both frames were loaded from the same solution.
        EXPECT_EQ(byMenu->view->GetElement().get(), byKey->view->GetElement().get());
        EXPECT_EQ(byMenu->view->GetStep(), byKey->view->GetStep());
        const THtmlTreeNode* a = byMenu->treeSolBoxList->Selected();
        const THtmlTreeNode* b = byKey->treeSolBoxList->Selected();
        ASSERT_TRUE(a && b);
        // The nodes belong to two different trees, so their category and whether they have a
        // parent stand in for their identity.
        EXPECT_EQ(a->Category(), b->Category());
        EXPECT_EQ(a->parent() != nullptr, b->parent() != nullptr);
        EXPECT_EQ(byMenu->htmlSolSteps->Text(), byKey->htmlSolSteps->Text());
    }
    // Keeps the loop from passing with no items, or with some that lost their key. A new command
    // with a key has to raise this number.
    EXPECT_EQ(commands, 21);

    // Next Step from the first step, as a check that the commands did move.
    const auto frame = Loaded();
    THtmlTreeView& tree = *frame->treeSolBoxList;
    auto* vehicle = tree.topLevelItem(0);
    // The last child is step 0, so after one Next Step the selection should be the child before
    // it.
    tree.SelectNode(static_cast<THtmlTreeNode*>(vehicle->child(vehicle->childCount() - 1)));
    const std::string first = frame->htmlSolSteps->Text();
    TMenuItem* next = frame->findChild<TMenuItem*>(QStringLiteral("mitm3dNextStep"));
    ASSERT_TRUE(next);
    next->OnClick(next);
    EXPECT_EQ(frame->view->GetStep(), 1);
    EXPECT_EQ(tree.Selected(), vehicle->child(vehicle->childCount() - 2));
    EXPECT_NE(frame->htmlSolSteps->Text(), first);

    // Show title flips the option and nothing else.
    const KESL::Byte& titles = frame->view->GetPainter()->Options().show_box_title;
    EXPECT_EQ(titles, 0);
    frame->Showtitle1->OnClick(frame->Showtitle1);
    EXPECT_EQ(titles, 1);
    frame->Showtitle1->OnClick(frame->Showtitle1);
    EXPECT_EQ(titles, 0);
}

TEST_F(SolViewTest, TheRightButtonPopsTheMenuUpOnlyOverAView)
{
    // Built without LoadResult, so there is no view under the pointer.
    TFrameSol none(nullptr, *calculated, 1);
    Mouse(none.pnlOpenGL, QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    EXPECT_FALSE(none.pmenu3dView->Menu()->isVisible());
    const auto frame = Loaded();
    Mouse(frame->pnlOpenGL, QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    // The press returns with the menu still open, so popping it up must not wait for a choice. It
    // is closed by hand before the frame goes.
    EXPECT_TRUE(frame->pmenu3dView->Menu()->isVisible());
    frame->pmenu3dView->Menu()->close();
}

TEST_F(SolViewTest, WithoutAResultNothingActs)
{
    TFrameSol frame(nullptr, *calculated, 1);
    QWidget* panel = frame.pnlOpenGL;
    // The calls on this frame have no view to work on. Beyond the explicit checks, the test
    // requires that each handler returns without touching one.
    CtrlKey(panel, Qt::Key_Left);
    EXPECT_FALSE(Wheel(panel, 120));
    Mouse(panel, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    EXPECT_FALSE(frame.dragging);
    frame.mitm3dClipboard->OnClick(frame.mitm3dClipboard);
    frame.Showtitle1->OnClick(frame.Showtitle1);
    testsupport::RecordingGl gl;
    const GLInstall install(gl);
    // Called directly, with the panel as the sender. Even without a result the panel is cleared
    // once, but no camera is set.
    frame.pnlOpenGLPaint(panel);
    EXPECT_EQ(gl.Count("Clear"), 1u);
    EXPECT_EQ(gl.Count("LookAt"), 0u);
}

TEST_F(SolViewTest, PanelSetUpFitsTheUnitSquareToTheShorterSideAndSchedulesTheSummaryRepaint)
{
    const auto frame = Loaded();
    QWidget* panel = frame->pnlOpenGL;
    EXPECT_FALSE(AsGLPanel(panel)) << "the offscreen platform makes no GL context";
    // There is no GL panel to call the handlers, so the test calls them itself and reads their
    // effect from the recorder.
    panel->resize(200, 400);
    testsupport::RecordingGl gl;
    const GLInstall install(gl);
    frame->pnlOpenGLResize(panel);
    EXPECT_EQ(gl.Last("Viewport"), (std::vector<double>{0, 0, 200, 400}));
    // The shorter side spans -1 to 1 and the longer one grows in proportion: at 200 x 400 the
    // height runs over 400 / 200 = 2 in each direction. The last two numbers are the near and far
    // planes.
    EXPECT_EQ(gl.Last("Ortho"), (std::vector<double>{-1, 1, -2, 2, 1, 12}));
    // Emptied so that the counts below cover the set-up call alone.
    gl.calls.clear();

    panel->resize(400, 200);
    EXPECT_FALSE(frame->timerInit->Enabled());
    frame->pnlOpenGLInit(panel);
    const std::vector<testsupport::GlCall> viewports = gl.Named("Viewport");
    // The set-up fits the viewport itself, and does so once. The projection now widens instead of
    // heightening, as the width is the longer side.
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(viewports[0].args, (std::vector<double>{0, 0, 400, 200}));
    EXPECT_EQ(gl.Last("Ortho"), (std::vector<double>{-2, 2, -1, 1, 1, 12}));
    // The set-up has to end in model-view mode, or the matrix calls of a later paint would change
    // the projection.
    EXPECT_EQ(gl.Last("MatrixMode"), std::vector<double>{double(int(GLMatrixMode::ModelView))});
    EXPECT_EQ(gl.Named("Enable").size(), 2u);
    EXPECT_EQ(gl.Last("ClearColor"), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_TRUE(frame->timerInit->Enabled());
    EXPECT_EQ(frame->timerInit->Interval(), 500);
    // The tick is called by hand instead of being waited for. It switches the timer off, so the
    // repaint happens once per set-up.
    frame->timerInitTimer(frame->timerInit);
    EXPECT_FALSE(frame->timerInit->Enabled());

    // A paint: the summary panel draws the summary view, moved back and enlarged.
    gl.calls.clear();
    // The same paint handler serves both panels and picks the view by its sender; here it is the
    // summary panel.
    frame->pnlOpenGLPaint(frame->pnlOpenGLMain);
    EXPECT_EQ(gl.Named("Translated").front().args, (std::vector<double>{0, 0, -3}));
    EXPECT_EQ(gl.Named("Scaled").front().args, (std::vector<double>{1.7, 1.7, 1.7}));
    // Camera installs its own recorder, so painting mainView there adds nothing to the calls
    // recorded in gl.
    ExpectSameCamera(gl.Last("LookAt"), Camera(*frame->mainView));
}

TEST(SolViewClipboard, APictureThatIsNoJpegLeavesTheClipboardAsItWas)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A marker text: if either failing call cleared the clipboard before decoding, it would be
    // gone at the end.
    clipboard->setText(QStringLiteral("kept"));
    Q6DPict none;
    EXPECT_FALSE(PutPictureOnClipboard(none, QSize(100, 100)));
    Q6DPict garbage;
    // JPEG data opens with the bytes FF D8, so these cannot be decoded, although the picture has a
    // size and is not empty.
    const unsigned char bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    garbage.Assign(10, 10, bytes, sizeof bytes);
    EXPECT_FALSE(PutPictureOnClipboard(garbage, QSize(100, 100)));
    EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));
}

TEST(SolViewClipboard, APictureLargerThanThePanelIsScaledDownToIt)
{
    // 64 x 32 of grey, as JPEG.
    std::vector<unsigned char> rgb(64 * 32 * 3, 128);
    std::vector<unsigned char> jpeg(64 * 1024);
    const std::size_t n = CompressJpeg(rgb.data(), jpeg.data(), jpeg.size(), 64, 32, 90, kJpegRgb);
    // The compressor returns the number of bytes written; zero would leave no picture to test.
    ASSERT_GT(n, 0u);
    Q6DPict picture;
    picture.Assign(64, 32, jpeg.data(), static_cast<KESL::Long>(n));
    // The picture keeps its proportions and is not enlarged. A bound of 40 x 40 scales by 40 / 64
    // = 0.625, giving 40 x 20; in 64 x 16 the height decides, 16 / 32 = 0.5, giving 32 x 16.
    const struct {
        QSize bound;
        QSize shown;
    } cases[] = {{{100, 100}, {64, 32}}, {{40, 40}, {40, 20}}, {{64, 16}, {32, 16}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(PutPictureOnClipboard(picture, c.bound));
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), c.shown) << c.bound.width() << " x " << c.bound.height();
    }
}

// Two lorries of three one-box steps each.
Ptr<Solution> TwoLorries()
{
    // Built by hand instead of calculated, so that vehicles, steps and box positions are known.
    // Each SetOf becomes one step, with its box 100 further along than the last.
    const Ptr<Solution> s(new Solution);
    for (const char* name : {"Lorry A", "Lorry B"}) {
        const Ptr<Item3dImpl> box = restest::Box(100, 100, 100, 1.0, 3, "crate");
        s->Append(restest::Packed(restest::OfKind(VehicleKind(1), name, 6000, 2400, 2500),
                                  restest::Holding({restest::SetOf({restest::At(box, 0)}),
                                                    restest::SetOf({restest::At(box, 100)}),
                                                    restest::SetOf({restest::At(box, 200)})})));
    }
    s->rest = Ptr<ITask>(new TaskSimple);
    return s;
}

TEST_F(SolViewTest, TreeAndViewFollowEachOther)
{
    const auto frame = Loaded(TwoLorries());
    THtmlTreeView& tree = *frame->treeSolBoxList;
    GLView& view = *frame->view;
    QWidget* panel = frame->pnlOpenGL;
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    auto* first = static_cast<THtmlTreeNode*>(tree.topLevelItem(0));
    auto* second = static_cast<THtmlTreeNode*>(tree.topLevelItem(1));
    ASSERT_EQ(first->childCount(), 3);
    const auto stepNode = [](QTreeWidgetItem* vehicle, int step) {
        return static_cast<THtmlTreeNode*>(vehicle->child(vehicle->childCount() - 1 - step));
    };

    // A vehicle node: that vehicle fully loaded, and its steps page.
    tree.SelectNode(second);
    EXPECT_EQ(view.GetElement().get(), dynamic_cast<PackResultElement*>(second->Object().get()));
    // Steps count from 0, so a step equal to the step count means everything is loaded. With three
    // steps, 0 to 2 have nodes of their own and 3 belongs to the vehicle node.
    EXPECT_EQ(view.GetStep(), view.StepCount());
    EXPECT_EQ(view.StepCount(), 3);
    EXPECT_FALSE(frame->htmlSolSteps->Text().empty());

    // An item node acts as its step node.
    THtmlTreeNode* step1 = stepNode(first, 1);
    ASSERT_GT(step1->childCount(), 0);
    tree.SelectNode(static_cast<THtmlTreeNode*>(step1->child(0)));
    EXPECT_EQ(view.GetElement().get(), dynamic_cast<PackResultElement*>(first->Object().get()));
    EXPECT_EQ(view.GetStep(), 1);
    const std::string byItem = frame->htmlSolSteps->Text();
    tree.SelectNode(step1);
    EXPECT_EQ(frame->htmlSolSteps->Text(), byItem);

    // Back past the first step: it stays, on the step node of step 0.
    CtrlKey(panel, Qt::Key_Delete);
    // From step 1 the first Delete reaches step 0 and the second has nowhere to go.
    CtrlKey(panel, Qt::Key_Delete);
    EXPECT_EQ(view.GetStep(), 0);
    EXPECT_EQ(tree.Selected(), stepNode(first, 0));

    // On up to the step count: the vehicle node, and no further.
    for (int step = 1; step <= 2; ++step) {
        CtrlKey(panel, Qt::Key_Insert);
        EXPECT_EQ(tree.Selected(), stepNode(first, step));
    }
    CtrlKey(panel, Qt::Key_Insert);
    EXPECT_EQ(view.GetStep(), 3);
    EXPECT_EQ(tree.Selected(), first);
    CtrlKey(panel, Qt::Key_Insert);
    EXPECT_EQ(view.GetStep(), 3);
    EXPECT_EQ(tree.Selected(), first);

    // Next vehicle from the last wraps to the first, fully loaded.
    tree.SelectNode(stepNode(second, 0));
    CtrlKey(panel, Qt::Key_PageDown);
    EXPECT_EQ(view.GetElement().get(), dynamic_cast<PackResultElement*>(first->Object().get()));
    EXPECT_EQ(view.GetStep(), 3);
    EXPECT_EQ(tree.Selected(), first);
}

TEST_F(SolViewTest, UnderThePlaneStyleTheTreeFollowsPlaneByPlane)
{
    // Three planes of two boxes each: more boxes than planes.
    const Ptr<Solution> s(new Solution);
    const Ptr<Item3dImpl> box = restest::Box(100, 100, 100, 1.0, 6, "crate");
    s->Append(restest::Packed(
        restest::OfKind(VehicleKind(1), "Lorry", 6000, 2400, 2500),
        restest::Holding({restest::SetOf({restest::At(box, 0), restest::At(box, 0, 100)}),
                          restest::SetOf({restest::At(box, 100), restest::At(box, 100, 100)}),
                          restest::SetOf({restest::At(box, 200), restest::At(box, 200, 100)})})));
    s->rest = Ptr<ITask>(new TaskSimple);
    const auto frame = Loaded(s);
    // The frame's style shapes the tree and the view's level shapes its steps. Both are set to -1
    // and the tree is refilled, because its nodes must count the same steps as the view.
    frame->stepStyle = StepStyle(-1);
    frame->FillBoxListTree();
    GLView& view = *frame->view;
    ASSERT_TRUE(view.SetValue("level", "-1"));
    THtmlTreeView& tree = *frame->treeSolBoxList;
    QTreeWidgetItem* vehicle = tree.topLevelItem(0);
    ASSERT_EQ(vehicle->childCount(), 3);
    tree.SelectNode(static_cast<THtmlTreeNode*>(vehicle->child(1)));
    ASSERT_EQ(view.GetStep(), 1);
    CtrlKey(frame->pnlOpenGL, Qt::Key_Insert);
    EXPECT_EQ(view.GetStep(), 2);
    EXPECT_EQ(tree.Selected(), vehicle->child(0));
    // Past the last plane the vehicle is fully loaded: its node.
    CtrlKey(frame->pnlOpenGL, Qt::Key_Insert);
    // The full load comes after three planes, not after six boxes.
    EXPECT_EQ(view.GetStep(), 3);
    EXPECT_EQ(tree.Selected(), vehicle);
}

}  // namespace
