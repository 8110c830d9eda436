// The 3-D view of the solution page: the panels' set-up and painting, the
// mouse, wheel and key commands on the view, its context menu and clipboard
// copy, and the coupling with the box list tree.
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <iterator>

#include "app/platform/action.h"
#include "app/platform/html_tree.h"
#include "app/platform/html_view.h"
#include "app/platform/menu.h"
#include "app/platform/pager.h"
#include "app/platform/timer.h"
#include "app/solution/sol_frame.h"
#include "app/view3d/gl_panel.h"
#include "render/gl_layer.h"

using KESL::Q6D::GLView;
using KESL::Q6D::PackResultElement;

namespace {

// Milliseconds from a panel's GL set-up to the one extra repaint of pnlOpenGLMain that
// timerInitTimer asks for.
constexpr int kInitRepaintMs = 500;
constexpr double kDragStepsPerPixel = 0.2;
// Ctrl+Home multiplies the scale by 1.2 and Ctrl+End by 1 / 1.2, so one of each brings it back to
// where it was, up to rounding.
constexpr double kScaleStep = 1.2;
constexpr int kClipboardQuality = 100;
// The dynamic property in which a menu command carries its key code to mitm3dCmdClick.
const char* const kKeyProperty = "viewKey";

// The keys the view acts on, with Ctrl.
constexpr int kViewKeys[] = {Qt::Key_Left,   Qt::Key_Up,     Qt::Key_Right,    Qt::Key_Down, Qt::Key_Space,
                             Qt::Key_Home,   Qt::Key_End,    Qt::Key_PageUp,   Qt::Key_PageDown,
                             Qt::Key_Insert, Qt::Key_Delete, Qt::Key_F1,       Qt::Key_F2,   Qt::Key_F3,
                             Qt::Key_F4,     Qt::Key_F5,     Qt::Key_F6,       Qt::Key_F7,   Qt::Key_F8,
                             Qt::Key_F9,     Qt::Key_F10};

// The key list has to match the cases in pnlOpenGLKeyDown. A key handled there but absent here
// could be taken by a window shortcut before the view sees it. Other modifiers may be held along
// with Ctrl.
bool IsViewKey(int key, Qt::KeyboardModifiers shift)
{
    return (shift & Qt::ControlModifier) && std::find(std::begin(kViewKeys), std::end(kViewKeys), key) != std::end(kViewKeys);
}

// The loading steps of an element as the tree shows them: its planes under
// the plane style, else its steps of the style.
int LoadingStepCount(const PackResultElement& element, const KESL::Q6D::StepStyle& style)
{
    if (style.level == -1) {
        // An element without planes counts as zero steps, which makes SyncTreeToView select the
        // element's own node.
        const Ptr<KESL::Q6D::IPackManager> planes = element.GetPackManager();
        return planes ? static_cast<int>(planes->Size()) : 0;
    }
    return static_cast<int>(element.GetStep(style).size());
}

// Gives null for a null node, a node without an object and a node whose object is of another type,
// so callers test only the result.
Ptr<PackResultElement> ElementOf(const THtmlTreeNode* node)
{
    return Ptr<PackResultElement>(node ? dynamic_cast<PackResultElement*>(node->Object().get()) : nullptr);
}

}  // namespace

// The hooks pass the widget on, so the same handlers can serve several panels and pnlOpenGLPaint
// can choose the view by sender. They hold a bare pointer to this frame, which must therefore
// outlive their last call.
QWidget* TFrameSol::MakeGLPanel(QWidget* parent, const char* name)
{
    TGLPanelHooks hooks;
    hooks.init = [this](QWidget* sender) { pnlOpenGLInit(sender); };
    hooks.resize = [this](QWidget* sender) { pnlOpenGLResize(sender); };
    hooks.paint = [this](QWidget* sender) { pnlOpenGLPaint(sender); };
    return NewGLPanel(parent, QString::fromLatin1(name), std::move(hooks));
}

// Needs pnlOpenGL and treeSolBoxList to exist already, as both are used without a null test.
void TFrameSol::MakeView3d()
{
    // The panel has to be able to take the keyboard focus, or its key presses would not reach
    // eventFilter.
    pnlOpenGL->setFocusPolicy(Qt::StrongFocus);
    // Moves without a button rotate with Ctrl held.
    pnlOpenGL->setMouseTracking(true);
    pnlOpenGL->installEventFilter(this);

    // pnlOpenGLInit switches this timer on, so it must be made before the panel's GL set-up first
    // runs.
    timerInit = new TTimer(this, QStringLiteral("timerInit"), kInitRepaintMs, false);
    timerInit->OnTimer = [this](TTimer* sender) { timerInitTimer(sender); };

    treeSolBoxList->OnChange = [this](THtmlTreeView* sender, THtmlTreeNode* node) { treeSolBoxListChange(sender, node); };
    // Ctrl keys work the view while the tree has the focus too. The key goes by reference, so the
    // 0 that marks a used key gets back to the tree.
    treeSolBoxList->OnKeyDown = [this](THtmlTreeView* sender, int& key, Qt::KeyboardModifiers shift) {
        pnlOpenGLKeyDown(sender, key, shift);
    };

    pmenu3dView = new TMenuItem(this, QStringLiteral("pmenu3dView"));
    const auto item = [this](TMenuItem* menu, const char* name, const char* caption) {
        auto* made = new TMenuItem(this, QString::fromLatin1(name));
        made->SetCaption(QString::fromLatin1(caption));
        menu->Add(made);
        return made;
    };
    struct Command {
        const char* name;
        const char* caption;
        int key;
    };
    // A command holds nothing but a key code, and clicking it acts as Ctrl with that key. A new
    // entry therefore needs a case in pnlOpenGLKeyDown, otherwise its click does nothing.
    const auto commands = [&](TMenuItem* menu, std::initializer_list<Command> list) {
        for (const Command& c : list) {
            TMenuItem* made = item(menu, c.name, c.caption);
            made->setProperty(kKeyProperty, c.key);
            made->OnClick = [this](TMenuItem* sender) { mitm3dCmdClick(sender); };
        }
    };
    // The item made by the inner call becomes the submenu that receives the listed commands.
    commands(item(pmenu3dView, "mitm3dStdView", "Standart &View"),
             {{"mitm3dIso1", "Isometric 1", Qt::Key_F1},
              {"mitm3dIso2", "Isometric 2", Qt::Key_F2},
              {"mitm3dProjX", "Proj. X", Qt::Key_F3},
              {"mitm3dProjY", "Proj. Y", Qt::Key_F4},
              {"mitm3dProjZ", "Proj. Z", Qt::Key_F5},
              {"mitm3dDia1", "Diametric 1", Qt::Key_F6},
              {"mitm3dDia2", "Diametric 2", Qt::Key_F7},
              {"mitm3dDia3", "Diametric 3", Qt::Key_F8},
              {"mitm3dDia4", "Diametric 4", Qt::Key_F9}});
    commands(item(pmenu3dView, "mitm3dRotate", "&Rotate"), {{"mitm3dRU", "Up", Qt::Key_Up},
                                                           {"mitm3dRD", "Down", Qt::Key_Down},
                                                           {"mitm3dRL", "Left", Qt::Key_Left},
                                                           {"mitm3dRR", "Right", Qt::Key_Right}});
    commands(item(pmenu3dView, "mitm3dScale", "&Scale"), {{"mitm3dSI", "Increase", Qt::Key_Home},
                                                         {"mitm3dSD", "Decrease", Qt::Key_End},
                                                         {"mitm3dSR", "Reset", Qt::Key_F10}});
    commands(item(pmenu3dView, "mitm3dStep", "S&tep"), {{"mitm3dNextStep", "Next Step", Qt::Key_Insert},
                                                       {"mitm3dPrevStep", "Prev Step", Qt::Key_Delete},
                                                       {"mitm3dNextVeh", "Next Vehicle", Qt::Key_PageDown},
                                                       {"mitm3dPrevVeh", "Prev Vehicle", Qt::Key_PageUp}});
    // Titles and the clipboard have no key in pnlOpenGLKeyDown, so these two items get handlers of
    // their own instead of a key code.
    Showtitle1 = item(pmenu3dView, "Showtitle1", "Show &title");
    Showtitle1->OnClick = [this](TMenuItem* sender) { mitm3dCmdShowTitles(sender); };
    commands(pmenu3dView, {{"mitm3dDefault", "&Default State", Qt::Key_Space}});
    mitm3dClipboard = item(pmenu3dView, "mitm3dClipboard", "&Copy to clipboard");
    mitm3dClipboard->OnClick = [this](TMenuItem* sender) { mitm3dClipboardClick(sender); };
}

// --- panels ----------------------------------------------------------------

void TFrameSol::pnlOpenGLInit(QWidget* sender)
{
    // GL state belongs to a context, so the projection and the settings below have to be made for
    // each panel separately.
    pnlOpenGLResize(sender);
    KESL::Q6D::IGLLayer& gl = KESL::Q6D::GL();
    gl.Enable(KESL::Q6D::GLCap::DepthTest);
    gl.Enable(KESL::Q6D::GLCap::CullFace);
    // This only sets the factors for mixing by alpha; blending itself is not switched on here.
    gl.BlendFunc(KESL::Q6D::GLBlendFactor::SrcAlpha, KESL::Q6D::GLBlendFactor::OneMinusSrcAlpha);
    gl.ClearColor(1, 1, 1, 1);
    timerInit->SetEnabled(true);
}

void TFrameSol::pnlOpenGLResize(QWidget* sender)
{
    const TOpenGLPanel* panel = AsGLPanel(sender);
    // The viewport is measured in device pixels, while a widget's size is in logical ones: 400 x
    // 300 at a ratio of 2 gives 800 x 600.
    const QSize size = panel ? panel->PixelSize() : sender->size() * sender->devicePixelRatio();
    KESL::Q6D::IGLLayer& gl = KESL::Q6D::GL();
    // A collapsed panel can have a zero side, which would make the divisions for the projection
    // below divide by zero.
    const int width = std::max(size.width(), 1);
    const int height = std::max(size.height(), 1);
    gl.Viewport(0, 0, width, height);
    gl.MatrixMode(KESL::Q6D::GLMatrixMode::Projection);
    gl.LoadIdentity();
    // The unit square fits the shorter side and the longer one shows more
    // around it: the default view (the scene at 1.7 of its largest extent)
    // then shows whole, with a margin, in a panel of any shape. A square as
    // large as the longer side cut the scene off on a wide or tall panel.
    const double side = std::min(width, height);
    // At 800 x 400 the side is 400, so x runs from -2 to 2 and y from -1 to 1. Depths 1 to 12 in
    // front of the eye are kept, and pnlOpenGLPaint moves the scene to depth 3 to fall between
    // them.
    gl.Ortho(-width / side, width / side, -height / side, height / side, 1, 12);
    // The model-view matrix must be left current and at identity, because pnlOpenGLPaint pushes
    // and changes whichever matrix is current.
    gl.MatrixMode(KESL::Q6D::GLMatrixMode::ModelView);
    gl.LoadIdentity();
}

void TFrameSol::pnlOpenGLPaint(QWidget* sender)
{
    KESL::Q6D::IGLLayer& gl = KESL::Q6D::GL();
    // Clearing comes before the view test, so a panel without a view turns blank instead of
    // keeping its last picture.
    gl.Clear(KESL::Q6D::kGLColorBuffer | KESL::Q6D::kGLDepthBuffer);
    const Ptr<GLView>& shown = sender == pnlOpenGLMain ? mainView : view;
    if (!shown) return;
    TOpenGLPanel* panel = AsGLPanel(sender);
    // The text is made once for a panel and textMade remembers it. A sender that is no GL panel
    // has nowhere to keep the mark, so its text is made at each paint.
    if (!panel || !panel->textMade) {
        shown->InitText(gl);
        if (panel) panel->textMade = true;
    }
    // The scaling acts on the scene first and the shift second, so the distance of 3 is not itself
    // multiplied by 1.7. Without the push and pop, both would pile up from one paint to the next.
    gl.PushMatrix();
    gl.Translated(0, 0, -3);
    gl.Scaled(1.7, 1.7, 1.7);
    shown->Paint();
    gl.PopMatrix();
}

// Fires once for each time it is enabled, since it switches itself off.
void TFrameSol::timerInitTimer(TTimer*)
{
    pnlOpenGLMain->update();
    timerInit->SetEnabled(false);
}

// Clears the marks only and frees no text; the next paint of a panel that has a view calls
// InitText again.
void TFrameSol::ForgetPanelText()
{
    for (QWidget* panel : {pnlOpenGL, pnlOpenGLMain})
        if (TOpenGLPanel* gl = AsGLPanel(panel)) gl->textMade = false;
}

// Each view is let go in its own panel's context, because GL objects freed with it can only be
// deleted where they were made. The marks are cleared afterwards so that a new view gets its text
// made.
void TFrameSol::ReleaseViews()
{
    InPanelContext(pnlOpenGL, [this] { view = nullptr; });
    InPanelContext(pnlOpenGLMain, [this] { mainView = nullptr; });
    ForgetPanelText();
}

std::string TFrameSol::RenderViewPicture(const Ptr<GLView>& of, int width, int height, KESL::Q6D::Q6DPict& picture,
                                         int quality)
{
    const std::pair<QWidget*, const Ptr<GLView>*> painted[] = {{pnlOpenGL, &view}, {pnlOpenGLMain, &mainView}};
    for (const auto& [panel, shown] : painted) {
        TOpenGLPanel* gl = AsGLPanel(panel);
        // A view that neither panel shows skips this step, and so does a null one; both go
        // straight on to the rendering.
        if (!gl || !of || of.get() != shown->get()) continue;
        // The picture makes the view's text in its own context: the panel's
        // goes first, in the panel's context, and comes back at its next paint.
        if (gl->textMade) InPanelContext(gl, [&of] { of->GetPainter()->text.reset(); });
        gl->textMade = false;
    }
    return RenderOffscreenPicture(of, width, height, picture, quality);
}

// --- input -----------------------------------------------------------------

bool TFrameSol::eventFilter(QObject* watched, QEvent* event)
{
    // Other watched objects keep the base class's handling.
    if (watched != pnlOpenGL) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        if (event->type() == QEvent::MouseMove)
            pnlOpenGLMouseMove(pnlOpenGL, mouse->modifiers(), at.x(), at.y());
        else if (event->type() == QEvent::MouseButtonPress)
            pnlOpenGLMouseDown(pnlOpenGL, mouse->button(), mouse->modifiers(), at.x(), at.y());
        else
            pnlOpenGLMouseUp(pnlOpenGL, mouse->button(), mouse->modifiers(), at.x(), at.y());
        // Mouse events end here, so the panel's own handlers do not see them.
        return true;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        bool handled = false;
        pnlOpenGLMouseWheel(pnlOpenGL, wheel->modifiers(), wheel->angleDelta().y(), wheel->position().toPoint(),
                            handled);
        // A wheel event left unused, as with no view or a purely horizontal turn, goes on to the
        // panel and its parents.
        if (!handled) return false;
        wheel->accept();
        return true;
    }
    case QEvent::ShortcutOverride: {
        // The window's shortcuts leave the view its keys.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress, handled below,
        // instead of firing a shortcut. Without a view the shortcuts keep their keys.
        if (view && IsViewKey(key->key(), key->modifiers())) key->accept();
        return false;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The handler reports through this copy: 0 means the key was used, and any other value
        // lets the event travel on.
        int code = key->key();
        pnlOpenGLKeyDown(pnlOpenGL, code, key->modifiers());
        if (code != 0) return false;
        key->accept();
        return true;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}

// Rotates while the left button is down or Ctrl is held, by the distance from the point stored at
// the previous move.
void TFrameSol::pnlOpenGLMouseMove(QWidget*, Qt::KeyboardModifiers shift, int x, int y)
{
    if (!view) return;
    FocusView();
    if (!dragging && !(shift & Qt::ControlModifier)) {
        // -1 stands for no previous point. The next rotation then begins by storing its first
        // position, and the scene does not jump by the distance moved in between.
        dragX = dragY = -1;
        return;
    }
    if (dragX >= 0 && dragY >= 0) {
        // From (100, 100) to (110, 95) this gives Tilt(-1.0) and Turn(-2.0).
        view->Tilt((y - dragY) * kDragStepsPerPixel);
        view->Turn((dragX - x) * kDragStepsPerPixel);
        pnlOpenGL->update();
    }
    dragX = x;
    dragY = y;
}

void TFrameSol::pnlOpenGLMouseDown(QWidget*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int)
{
    if (!view) return;
    switch (button) {
    // No position is stored here; the first move with the button down does that.
    case Qt::LeftButton: dragging = true; break;
    case Qt::MiddleButton:
        view->ResetScale();
        pnlOpenGL->update();
        break;
    // popup returns at once, so the chosen command arrives later through the item's own click
    // handler.
    case Qt::RightButton: pmenu3dView->Menu()->popup(QCursor::pos()); break;
    default: break;
    }
}

void TFrameSol::pnlOpenGLMouseUp(QWidget*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int)
{
    // Qt sends the release to the widget that got the press, so a drag ending outside the panel is
    // finished here too.
    if (view && button == Qt::LeftButton) dragging = false;
}

void TFrameSol::pnlOpenGLMouseWheel(QWidget*, Qt::KeyboardModifiers shift, int delta, const QPoint&, bool& handled)
{
    if (delta == 0 || !view) return;
    // With Ctrl each event moves by one loading step, whatever the size of delta, and the tree has
    // to follow.
    if (shift & Qt::ControlModifier) {
        if (delta > 0)
            view->PrevStep();
        else
            view->NextStep();
        SyncTreeToView();
    } else if (delta > 0) {
        view->scale /= WheelZoomFactor(delta);
    } else {
        view->scale *= WheelZoomFactor(delta);
    }
    pnlOpenGL->update();
    handled = true;
}

// Serves key presses in the panel and in the tree as well as the menu commands. A used key is set
// to 0 and an unused one is left as it came, which is how callers tell them apart.
void TFrameSol::pnlOpenGLKeyDown(QObject*, int& key, Qt::KeyboardModifiers shift)
{
    if (!view || key == Qt::Key_Control || !(shift & Qt::ControlModifier)) return;
    GLView& v = *view;
    bool sync = false;
    switch (key) {
    case Qt::Key_Left: v.TurnPlus(); break;
    case Qt::Key_Up: v.TiltPlus(); break;
    case Qt::Key_Right: v.TurnMinus(); break;
    case Qt::Key_Down: v.TiltMinus(); break;
    case Qt::Key_Space:
        // The default state resets direction, scale and element together, and the element change
        // is why the tree must follow.
        v.ViewIso1();
        v.ResetScale();
        v.FirstElement();
        sync = true;
        break;
    case Qt::Key_Home: v.scale *= kScaleStep; break;
    case Qt::Key_End: v.scale *= 1 / kScaleStep; break;
    case Qt::Key_PageUp:
        v.PrevElement();
        sync = true;
        break;
    case Qt::Key_PageDown:
        v.NextElement();
        sync = true;
        break;
    case Qt::Key_Insert:
        v.NextStep();
        sync = true;
        break;
    case Qt::Key_Delete:
        v.PrevStep();
        sync = true;
        break;
    case Qt::Key_F1: v.ViewIso1(); break;
    case Qt::Key_F2: v.ViewIso2(); break;
    case Qt::Key_F3: v.ViewX(); break;
    case Qt::Key_F4: v.ViewY(); break;
    case Qt::Key_F5: v.ViewZ(); break;
    case Qt::Key_F6: v.ViewDia1(); break;
    case Qt::Key_F7: v.ViewDia2(); break;
    case Qt::Key_F8: v.ViewDia3(); break;
    case Qt::Key_F9: v.ViewDia4(); break;
    case Qt::Key_F10: v.ResetScale(); break;
    // Leaving before the key is cleared keeps an unknown key available to others and avoids a
    // needless repaint.
    default: return;
    }
    key = 0;
    // Only commands that change the element or step touch the tree; turning and scaling leave its
    // selection alone.
    if (sync) SyncTreeToView();
    pnlOpenGL->update();
}

// --- menu ------------------------------------------------------------------

void TFrameSol::mitm3dCmdClick(TMenuItem* sender)
{
    int key = sender->property(kKeyProperty).toInt();
    // Ctrl is supplied here because the handler ignores any key without it.
    pnlOpenGLKeyDown(pnlOpenGL, key, Qt::ControlModifier);
}

void TFrameSol::mitm3dCmdShowTitles(TMenuItem*)
{
    if (!view || !view->GetPainter()->option) return;
    // Taken by reference, so the switch below changes the painter's own option.
    KESL::Byte& shown = view->GetPainter()->option->show_box_title;
    shown = shown ? 0 : 1;
}

void TFrameSol::mitm3dClipboardClick(TMenuItem*)
{
    if (!view) return;
    KESL::Q6D::Q6DPict picture;
    RenderViewPicture(view, pnlOpenGL->width(), pnlOpenGL->height(), picture, kClipboardQuality);
    // A picture that could not be rendered leaves the clipboard as it was.
    PutPictureOnClipboard(picture, pnlOpenGL->size());
}

// --- the box list tree -----------------------------------------------------

void TFrameSol::treeSolBoxListChange(THtmlTreeView*, THtmlTreeNode* node)
{
    // After the climb below, the node is either an element at the top level or a step directly
    // under one.
    if (!view || !node) return;
    // An item node stands for its step.
    while (node->parent() && node->parent()->parent()) node = static_cast<THtmlTreeNode*>(node->parent());
    Ptr<PackResultElement> element;
    // -1 selects the element as a whole, with no single step.
    int step = -1;
    if (auto* parent = static_cast<THtmlTreeNode*>(node->parent())) {
        element = ElementOf(parent);
        // For an item under the node of step 2, the climb stops at that step's node: its parent
        // gives the element and its category gives 2.
        step = node->Category();
    } else {
        element = ElementOf(node);
    }
    // The view and the step report get the same element and step, which keeps the picture and the
    // text beside it in agreement.
    view->SelectElement(element, step);
    repStep->SetStep(Ptr<KESL::Q6D::PackResult>(solution), element, step, stepStyle);
    htmlSolSteps->LoadFromString(repStep->Render());
    if (pagerSol->ActivePage() == pageSol3dView) pnlOpenGL->update();
}

// The reverse of treeSolBoxListChange: finds the tree node for the view's current element and step
// and selects it.
void TFrameSol::SyncTreeToView()
{
    if (!view) return;
    const Ptr<PackResultElement> element = view->GetElement();
    if (!element) return;
    const int step = view->GetStep();
    for (int i = 0; i < treeSolBoxList->topLevelItemCount(); ++i) {
        auto* node = static_cast<THtmlTreeNode*>(treeSolBoxList->topLevelItem(i));
        // Both sides are compared as Root pointers, so the test is for the same object and not for
        // equal contents.
        if (node->Object().get() != static_cast<const Root*>(element.get())) continue;
        // With 3 steps, numbers 0 to 2 look for a child node, while -1 or 3 selects the element's
        // node itself.
        if (step < 0 || step >= LoadingStepCount(*element, stepStyle)) {
            treeSolBoxList->SelectNode(node);
            return;
        }
        for (int k = 0; k < node->childCount(); ++k) {
            auto* child = static_cast<THtmlTreeNode*>(node->child(k));
            // The step is matched by category, not by the child's position.
            if (child->Category() == step) {
                treeSolBoxList->SelectNode(child);
                return;
            }
        }
        // The element was found but has no node for this step, so the selection stays as it is.
        return;
    }
}
