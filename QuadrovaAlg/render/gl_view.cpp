/*
 * Turns a packing result, or a lone vehicle, into calls on the painter and the thread's GL layer.
 * element_ and step_ hold what is shown, and an element_ equal to the element count stands for all
 * of them side by side. The presets set the camera frame, which Tilt and Turn then rotate.
 * RenderFrame sets projection and state and calls Paint, which places a single element, the row or
 * the lone vehicle; for elements, DrawElement then picks the painter call. The projected box one
 * frame leaves in the painter is what a following frame with zoom 0 fits to.
 */
#include "render/gl_view.h"

#include <cmath>
#include <cstdint>
#include <iterator>

namespace KESL::Q6D {

namespace {

using Vec = tPointNd<double, 3>;

// Between two vehicles standing side by side.
constexpr double kElementGap = 1000.0;
// Bounds of a fitted frame closer than this are no extent.
constexpr double kFlatExtent = 0.0001;

const double kSqrt2 = std::sqrt(2.0);
const double kSqrt3 = std::sqrt(3.0);
const double kSqrt6 = std::sqrt(6.0);
const double kSqrt7 = std::sqrt(7.0);

Vec Combine(const Vec& a, double ka, const Vec& b, double kb)
{
    return Vec(a[0] * ka + b[0] * kb, a[1] * ka + b[1] * kb, a[2] * ka + b[2] * kb);
}

// Half a size, halved as an unsigned integer, taken negative.
double MinusHalf(ULong size) { return -static_cast<double>(size / 2); }

}  // namespace

namespace {

// A size s makes the scale 1 / s when it is larger than every size before.
void TakeExtent(double& base, ULong s)
{
    if (s == 0) return;
    // A base of 0 means no size was taken yet. Sizes 2000, 13600 and 2400 in turn give 1/2000,
    // then 1/13600, which the last one leaves alone.
    if (base == 0 || 1.0 / base < static_cast<double>(s)) base = 1.0 / static_cast<double>(s);
}

}  // namespace

GLView::GLView(const Ptr<PackResult>& result) : painter_(new GLDraw), result_(result)
{
    if (result_)
        for (const Ptr<PackResultElement>& e : result_->GetElements())
            if (e)
                for (UShort axis = 0; axis < 3; ++axis) TakeExtent(base_scale_, e->Size(axis));
    Init();
}

GLView::GLView(const Ptr<PackResult>& result, const Ptr<IVehicle>& vehicle)
    : painter_(new GLDraw), result_(result), vehicle_(vehicle)
{
    if (vehicle_)
        for (UShort axis = 0; axis < 3; ++axis) TakeExtent(base_scale_, vehicle_->Size(axis));
    Init();
}

void GLView::Init()
{
    // Still 0 when there was nothing to measure or each size was 0; as a scale it would shrink the
    // picture to a point.
    if (base_scale_ == 0) base_scale_ = 1.0;
    scale = base_scale_;
    ViewIso1();
    SelectElement(Ptr<PackResultElement>(), -1);
}

// --- settings ------------------------------------------------------------

void GLView::Reset(const std::string& text)
{
    scale = base_scale_;
    ViewIso1();
    // Cleared first, so that requests from an earlier text cannot carry over into this one.
    requested_element_ = requested_step_ = -1;
    FromText(text);
    // Applied only once the whole text is read: element, step and level may come in any order, and
    // a step can be checked only against its element and level.
    if (requested_element_ != -1) SelectElementByIndex(requested_element_, requested_step_);
    painter_->ApplySettings(text);
}

bool GLView::SetValue(const std::string& name, const std::string& value)
{
    if (name == "view" || name == "proj") {
        SetViewByName(value);
        return true;
    }
    if (name == "step") {
        requested_step_ = TextToLong(value);
        return true;
    }
    if (name == "scale") {
        const double factor = TextToReal(value);
        // Relative to the base scale, so 1 shows the default size whatever the vehicle measures. A
        // factor of 0 is passed over and the scale kept.
        if (factor != 0) scale = factor * base_scale_;
        return true;
    }
    if (name == "elem" || name == "element" || name == "vehicle" || name == "pack_element") {
        requested_element_ = TextToLong(value);
        return true;
    }
    if (name == "level" || name == "ss_level") {
        // Only the low 8 bits are kept: -1 becomes 255, which a signed 8-bit Char holds as -1
        // again, the level that StepCount and DrawElement treat as planes.
        style_.level = static_cast<Char>(static_cast<std::uint8_t>(static_cast<ULong>(TextToLong(value))));
        return true;
    }
    if (name == "coord" || name == "dir" || name == "direction" || name == "ss_dir" || name == "ss_direction") {
        style_.direction = static_cast<UShort>(static_cast<ULong>(TextToLong(value)));
        return true;
    }
    return false;
}

// --- camera --------------------------------------------------------------

void GLView::SetFrame(const Vec& right, const Vec& up, const Vec& direction)
{
    right_ = right;
    up_ = up;
    eye_ = Combine(centre_, 1.0, direction, eye_distance_);
}

// Rotates the eye and up_ in the plane they span, leaving right_ as it is. The vector back has
// length eye_distance_ while up_ has length 1, hence the factor on one line and the divisor on the
// other. The eye must be moved before up_ changes, since it needs the old up_, and back is taken
// beforehand so that up_ still sees the old eye.
void GLView::Tilt(double k)
{
    const double a = k * tilt_step_;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const Vec back = Combine(eye_, 1.0, centre_, -1.0);
    eye_ = Combine(centre_, 1.0, Combine(back, c, up_, eye_distance_ * s), 1.0);
    up_ = Combine(up_, c, back, -s / eye_distance_);
}

// The same rotation with right_ in place of up_. It goes about the current up_, not the vertical
// of the scene, so tilting before turning gives another view than turning before tilting.
void GLView::Turn(double k)
{
    const double a = k * turn_step_;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const Vec back = Combine(eye_, 1.0, centre_, -1.0);
    eye_ = Combine(centre_, 1.0, Combine(back, c, right_, eye_distance_ * s), 1.0);
    right_ = Combine(right_, c, back, -s / eye_distance_);
}

void GLView::ViewX() { SetFrame(Vec(0, 1, 0), Vec(0, 0, 1), Vec(1, 0, 0)); }
void GLView::ViewY() { SetFrame(Vec(1, 0, 0), Vec(0, 0, 1), Vec(0, -1, 0)); }
void GLView::ViewZ() { SetFrame(Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)); }
void GLView::ViewZ90() { SetFrame(Vec(0, 1, 0), Vec(-1, 0, 0), Vec(0, 0, 1)); }

// The eye direction has equal shares of x, y and z, so all three axes are shortened alike.
void GLView::ViewIso1()
{
    SetFrame(Vec(1 / kSqrt2, 1 / kSqrt2, 0), Vec(-1 / kSqrt6, 1 / kSqrt6, std::sqrt(2.0 / 3.0)),
             Vec(1 / kSqrt3, -1 / kSqrt3, 1 / kSqrt3));
}

void GLView::ViewIso2()
{
    SetFrame(Vec(-1 / kSqrt2, 1 / kSqrt2, 0), Vec(-1 / kSqrt6, -1 / kSqrt6, std::sqrt(2.0 / 3.0)),
             Vec(1 / kSqrt3, 1 / kSqrt3, 1 / kSqrt3));
}

// Two steps of about 0.196 raise the eye by 0.393 radians, or 22.5 degrees, from the side view;
// the turn then moves it one step toward -x.
void GLView::ViewDia1()
{
    ViewY();
    Tilt(+1);
    Tilt(+1);
    Turn(-1);
}

void GLView::ViewDia2()
{
    // Starts from the side opposite ViewY, where right is -x. Turn(+1) therefore moves the eye
    // toward the same x end as Turn(-1) does in ViewDia1.
    SetFrame(Vec(-1, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0));
    Tilt(+1);
    Tilt(+1);
    Turn(+1);
}

// An axis with share d in the eye direction appears at sqrt(1 - d * d) of its length: x and z at
// sqrt(8/9) = 0.943, y at sqrt(2/9) = 0.471, half as long.
void GLView::ViewDia3()
{
    SetFrame(Vec(kSqrt7 / (2 * kSqrt2), 1 / (2 * kSqrt2), 0),
             Vec(-1 / (6 * kSqrt2), kSqrt7 / (6 * kSqrt2), 4 / (3 * kSqrt2)), Vec(1.0 / 3, -kSqrt7 / 3, 1.0 / 3));
}

void GLView::ViewDia4()
{
    SetFrame(Vec(-kSqrt7 / (2 * kSqrt2), 1 / (2 * kSqrt2), 0),
             Vec(-1 / (6 * kSqrt2), -kSqrt7 / (6 * kSqrt2), 4 / (3 * kSqrt2)), Vec(1.0 / 3, kSqrt7 / 3, 1.0 / 3));
}

void GLView::SetViewByName(const std::string& name)
{
    struct Named {
        const char* names[5];
        void (GLView::*view)();
    };
    static const Named kViews[] = {
        {{"X", "x", "x-proj", "xProj", "XProj"}, &GLView::ViewX},
        {{"Y", "y", "y-proj", "yProj", "YProj"}, &GLView::ViewY},
        {{"Z", "z", "z-proj", "zProj", "ZProj"}, &GLView::ViewZ},
        {{"Z90", "z90", "z-proj-90", "zProj90", "ZProj90"}, &GLView::ViewZ90},
        {{"iso1", "ISO1"}, &GLView::ViewIso1},
        {{"iso2", "ISO2"}, &GLView::ViewIso2},
        {{"dia1", "DIA1"}, &GLView::ViewDia1},
        {{"dia2", "DIA2"}, &GLView::ViewDia2},
        {{"dia3", "DIA3"}, &GLView::ViewDia3},
        {{"dia4", "DIA4"}, &GLView::ViewDia4},
    };
    // Names match exactly, case included. Rows with fewer than five names are filled up with null
    // pointers, which must be skipped before the comparison.
    for (const Named& v : kViews)
        for (const char* n : v.names)
            if (n && name == n) {
                (this->*v.view)();
                return;
            }
}

// GL applies the last matrix call to a point first, so points pass through the camera and then the
// scale. The eye and centre thus stay in the units of the model, whatever the zoom.
void GLView::ApplyView()
{
    GL().Scaled(scale, scale, scale);
    GL().LookAt(eye_[0], eye_[1], eye_[2], centre_[0], centre_[1], centre_[2], up_[0], up_[1], up_[2]);
}

// --- selection -------------------------------------------------------------

Ptr<PackResultElement> GLView::ElementAt(ULong index) const
{
    // An index at the count, the mark for all elements, ends here too, which is why GetElement is
    // empty in that state.
    if (!result_ || index >= result_->Size()) return Ptr<PackResultElement>();
    return *std::next(result_->GetElements().begin(), static_cast<std::ptrdiff_t>(index));
}

Ptr<PackResultElement> GLView::GetElement() const { return ElementAt(static_cast<ULong>(element_)); }

int GLView::StepCount() const
{
    const Ptr<PackResultElement> e = GetElement();
    if (!e) return 0;
    if (style_.level == -1) {
        const Ptr<IPackManager> planes = e->GetPackManager();
        return planes ? static_cast<int>(planes->Size()) : 0;
    }
    return static_cast<int>(e->GetStep(style_).size());
}

void GLView::SetStepOrLast(int step)
{
    const int count = StepCount();
    // A step equal to the count is valid and means the complete scheme. With 5 steps, 5 is kept,
    // while 6 and -1 both become 5.
    step_ = step >= 0 && step <= count ? step : count;
}

void GLView::SelectElement(const Ptr<PackResultElement>& element, int step)
{
    const ULong count = ElementCount();
    if (count == 0) return;
    if (!element) {
        element_ = static_cast<Long>(count);
        step_ = 0;
        return;
    }
    element_ = 0;
    Long i = 0;
    for (const Ptr<PackResultElement>& e : result_->GetElements()) {
        if (e.get() == element.get()) {
            element_ = i;
            break;
        }
        ++i;
    }
    // Comes after element_ is set, because the steps are counted for the element it points to.
    SetStepOrLast(step);
}

void GLView::SelectElementByIndex(int index, int step)
{
    const ULong count = ElementCount();
    if (count == 0 || index < 0) return;
    element_ = static_cast<ULong>(index) < count ? index : static_cast<Long>(count);
    SetStepOrLast(step);
}

void GLView::FirstElement()
{
    element_ = 0;
    SetStepOrLast(-1);
}

void GLView::NextElement()
{
    const ULong count = ElementCount();
    if (count == 0) return;
    // With 3 elements, index 2 wraps to 0, and so does 3, the state that shows them all.
    element_ = static_cast<ULong>(element_) + 1 >= count ? 0 : element_ + 1;
    SetStepOrLast(-1);
}

void GLView::PrevElement()
{
    const ULong count = ElementCount();
    if (count == 0) return;
    // With 3 elements, 0 goes to 2, and the state that shows all, 3, also goes to 2.
    element_ = element_ == 0 ? static_cast<Long>(count - 1) : element_ - 1;
    SetStepOrLast(-1);
}

bool GLView::NextStep()
{
    // Lets step_ rise as far as the count itself, where DrawElement shows the complete scheme.
    if (step_ >= StepCount()) return false;
    ++step_;
    return true;
}

bool GLView::PrevStep()
{
    if (step_ <= 0) return false;
    --step_;
    return true;
}

// --- painting --------------------------------------------------------------

GLViewport SquareViewport(Long width, Long height)
{
    const std::int64_t w = width;
    const std::int64_t h = height;
    if (h == 0) return {0, 0, width, 1};
    if (w == 0) return {0, 0, 1, height};
    if (h > w) return {static_cast<Long>((w - h) / 2), 0, height, height};
    // A frame of 800 by 600 gives y = -100 and a side of 800, so 100 rows are cut off at the
    // bottom and at the top.
    return {0, static_cast<Long>((h - w) / 2), width, width};
}

void GLView::InitText(IGLLayer& context) { painter_->InitText(context); }

void GLView::DrawElement()
{
    const Ptr<PackResultElement> e = GetElement();
    if (!e) return;
    const Ptr<IVehicle> as_vehicle(e.get());
    // Tested before the level, so the complete scheme is drawn from the fixed style (0, 0) however
    // the steps are grouped.
    if (step_ == StepCount()) {
        painter_->DrawScheme(as_vehicle, e->GetStep(StepStyle(0, 0)), -1, 1);
        return;
    }
    if (style_.level == -1) {
        const Ptr<IPackManager> planes = e->GetPackManager();
        // Turns a plane number into a range of boxes: count sums the boxes of the planes before
        // step_, next is the number in that plane. Planes of 4, 6 and 5 boxes at step 1 give count
        // 4 and next 6. A null plane counts as 0 but still takes up a number.
        Long count = 0;
        Long next = 0;
        if (planes) {
            Long i = 0;
            for (tIter<Ptr<IPackedSet>> it = planes->Begin(); !it.AtEnd(); ++it, ++i) {
                const Long boxes = *it ? static_cast<Long>((*it)->Size()) : 0;
                if (i == step_) {
                    next = boxes;
                    break;
                }
                count += boxes;
            }
        }
        painter_->DrawScheme(as_vehicle, e->GetStep(style_), count, next);
        painter_->DrawPlanes(as_vehicle, Ptr<KESL::tIPtrList<IPackedSet>>(planes), step_);
        return;
    }
    painter_->DrawScheme(as_vehicle, e->GetStep(style_), step_, 1);
}

void GLView::Paint()
{
    IGLLayer& gl = GL();
    gl.Clear(kGLColorBuffer | kGLDepthBuffer);
    const ULong count = ElementCount();
    if (count == 0) {
        if (!vehicle_) return;
        gl.PushMatrix();
        ApplyView();
        // Shifts by half of each size to bring the middle to the origin; a length of 13600 moves
        // by -6800.
        gl.Translated(MinusHalf(vehicle_->Size(0)), MinusHalf(vehicle_->Size(1)), MinusHalf(vehicle_->Size(2)));
        painter_->DrawVehicleOnly(vehicle_);
        gl.PopMatrix();
        return;
    }
    if (static_cast<ULong>(element_) < count) {
        const Ptr<PackResultElement> e = GetElement();
        if (!e) return;
        gl.PushMatrix();
        ApplyView();
        gl.Translated(MinusHalf(e->Size(0)), MinusHalf(e->Size(1)), MinusHalf(e->Size(2)));
        DrawElement();
        gl.PopMatrix();
        return;
    }

    // All elements side by side along y, their front ends and floors in line.
    bool all_open = true;
    // One closed element with a vehicle is enough to leave the open ones out of the row; only when
    // all are open are they drawn.
    for (const Ptr<PackResultElement>& e : result_->GetElements())
        if (e && e->GetVehicle() && !e->IsOpen()) all_open = false;
    // Shared by the measuring loop and the drawing loop, which must pick the same elements or the
    // row would not be centred.
    auto drawn = [&](const Ptr<PackResultElement>& e) {
        return e && e->GetVehicle() && (all_open || !e->IsOpen());
    };
    ULong shown = 0;
    double width = 0;
    double length = 0;
    double height = 0;
    for (const Ptr<PackResultElement>& e : result_->GetElements()) {
        if (!drawn(e)) continue;
        ++shown;
        width += static_cast<double>(e->Size(1));
        length = std::fmax(length, static_cast<double>(e->Size(0)));
        height = std::fmax(height, static_cast<double>(e->Size(2)));
    }
    if (shown == 0) return;
    // Apart by the longest length and more, so that no two pictures overlap
    // in an isometric view, where a vehicle's length runs across as well.
    const double gap = length + kElementGap;
    // Two vehicles 13600 long and 2400 wide have a gap of 14600 and a row of 4800 + 14600 = 19400.
    const double row = width + gap * static_cast<double>(shown - 1);
    // The whole row in the picture at the scale that fits one vehicle.
    const double extent = std::fmax(row, std::fmax(length, height));
    // With a base scale of 1/13600 that row would come out 1.43 wide, so fit is 0.70. A row that
    // already fits is not enlarged.
    const double fit = base_scale_ * extent > 1.0 ? 1.0 / (base_scale_ * extent) : 1.0;
    double y = -row * 0.5;
    for (const Ptr<PackResultElement>& e : result_->GetElements()) {
        if (!drawn(e)) continue;
        // DrawElement reads element_ and step_, so each element is selected in turn, at its last
        // step.
        SelectElement(e, -1);
        gl.PushMatrix();
        if (fit != 1.0) gl.Scaled(fit, fit, fit);
        ApplyView();
        gl.Translated(-length * 0.5, y, -height * 0.5);
        DrawElement();
        gl.PopMatrix();
        y += static_cast<double>(e->Size(1)) + gap;
    }
    // Back to showing all; otherwise the next Paint would show the last drawn element alone.
    SelectElement(Ptr<PackResultElement>(), -1);
}

long double GLView::RenderFrame(int width, int height, double zoom, ULong clear_color)
{
    IGLLayer& gl = GL();
    gl.MatrixMode(GLMatrixMode::Projection);
    gl.LoadIdentity();
    if (zoom == 0) {
        // Bounds left by the previous frame, already in normalised coordinates, so they can serve
        // directly as Ortho limits.
        double x0 = painter_->proj_min_x, x1 = painter_->proj_max_x;
        double y0 = painter_->proj_min_y, y1 = painter_->proj_max_y;
        // Written so that an empty or unreadable box fits to the unit square.
        if (!(x1 - x0 >= kFlatExtent)) x0 = -1, x1 = 1;
        if (!(y1 - y0 >= kFlatExtent)) y0 = -1, y1 = 1;
        // Zoom is used again as a scale factor before Paint, where 0 would flatten the scene.
        zoom = 1.0;
        gl.Viewport(0, 0, width, height);
        gl.Ortho(x0, x1, y0, y1, 1, 12);
    } else {
        const GLViewport v = SquareViewport(width, height);
        gl.Viewport(v[0], v[1], v[2], v[3]);
        gl.Ortho(-1, 1, -1, 1, 1, 12);
    }
    // Must wait until the old box has been read above, and come before Paint, so that the box
    // covers this frame alone.
    painter_->ResetProjected();

    gl.MatrixMode(GLMatrixMode::ModelView);
    gl.LoadIdentity();
    gl.Enable(GLCap::DepthTest);
    gl.BlendFunc(GLBlendFactor::SrcAlpha, GLBlendFactor::OneMinusSrcAlpha);
    // Takes red, green and blue from the high byte down: 0xFF8000 gives 1.0, 0.502 and 0.
    gl.ClearColor(static_cast<float>((clear_color >> 16) & 255u) / 255.0f,
                  static_cast<float>((clear_color >> 8) & 255u) / 255.0f,
                  static_cast<float>(clear_color & 255u) / 255.0f, 1.0f);
    gl.Clear(kGLColorBuffer | kGLDepthBuffer);

    gl.PushMatrix();
    // Ortho shows depths from 1 to 12 in front of the eye, so the scene is moved 3 back to lie
    // between them. Being the outer transform, the move is not itself multiplied by zoom.
    gl.Translated(0, 0, -3);
    gl.Scaled(zoom, zoom, zoom);
    Paint();
    gl.PopMatrix();

    GLDraw& p = *painter_;
    const double w = static_cast<double>(width);
    const double h = static_cast<double>(height);
    // From pixels to the range -1 to 1: in a frame 800 wide, 0 becomes -1, 400 becomes 0 and 800
    // becomes 1.
    p.proj_min_x = 2 * p.proj_min_x / w - 1;
    p.proj_max_x = 2 * p.proj_max_x / w - 1;
    p.proj_min_y = 2 * p.proj_min_y / h - 1;
    p.proj_max_y = 2 * p.proj_max_y / h - 1;
    // Strict comparisons turn away an empty box and unreadable bounds alike, so the division never
    // meets a height of 0.
    if (p.proj_max_x > p.proj_min_x && p.proj_max_y > p.proj_min_y)
        return static_cast<long double>(p.proj_max_x - p.proj_min_x) / (p.proj_max_y - p.proj_min_y);
    return 1.0L;
}

}  // namespace KESL::Q6D
