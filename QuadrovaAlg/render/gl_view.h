#pragma once
// The scheme view of one packing result: it owns the painter, keeps which
// element and loading step are shown and how steps are grouped, and the
// camera (a right-handed frame of right, up and eye around a centre) and
// zoom. A settings text ("view=dia1 step=3 vehicle=0 option.cursor_type=5")
// sets both the view and its painter. It draws only by setting transforms
// and asking the painter, through the GL layer of the thread.
#include <string>

#include "core/logger.h"
#include "core/types.h"
#include "geometry/point.h"
#include "io/settings_text.h"
#include "model/vehicle_if.h"
#include "render/gl_draw.h"
#include "render/gl_layer.h"
#include "result/pack_result.h"

namespace KESL::Q6D {

// The square viewport of a frame: its side the longer of width and height,
// centred, so the shorter side shows the middle of the scene; a frame of no
// height or no width keeps a line of one pixel.
GLViewport SquareViewport(Long width, Long height);

class GLView : public virtual KESL::ISettings, public virtual Logger {
public:
    // All elements shown at step 0, seen from iso1, at the base scale:
    // 1 / the largest extent of the result's elements, or of the vehicle
    // alone in the second form; 1.0 when there is none.
    explicit GLView(const Ptr<PackResult>& result);
    GLView(const Ptr<PackResult>& result, const Ptr<IVehicle>& vehicle);
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;
    ~GLView() override = default;

    KESL_CLASS_HEAD(GLView, "GLView")

    // Scale and view back to their defaults, then the text applied to the
    // view and, from fresh default sets, to the painter. A text that names
    // no element keeps element and step; the step style is kept unless the
    // text sets it.
    void Reset(const std::string& text);
    // The logger's own reset stays reachable beside it.
    using Logger::Reset;
    // One token of a settings text; false for a name the view does not know
    // (the painter's dotted names among them).
    bool SetValue(const std::string& name, const std::string& value) override;

    // Clears, then draws the current state with the caller's transforms.
    void Paint();
    // The off-screen frame: projection, viewport, state and clear colour
    // (0x00RRGGBB) set, painted, and the painter's projected box left in
    // normalised device coordinates of the frame. Zoom 0 fits the frame to
    // the box of the previous one. Answers the aspect of what was drawn,
    // 1.0 when nothing was.
    long double RenderFrame(int width, int height, double zoom, ULong clear_color);
    void InitText(IGLLayer& context);

    // Rotations by k angle steps about the right vector (eye toward up for
    // positive k) and about the up vector (eye toward the right).
    void Tilt(double k);
    void Turn(double k);
    void TiltPlus() { Tilt(+1); }
    void TiltMinus() { Tilt(-1); }
    void TurnPlus() { Turn(+1); }
    void TurnMinus() { Turn(-1); }
    void ViewX();
    void ViewY();
    void ViewZ();
    void ViewZ90();
    void ViewIso1();
    void ViewIso2();
    void ViewDia1();
    void ViewDia2();
    void ViewDia3();
    void ViewDia4();
    // Names as the settings texts write them; any other leaves the view.
    void SetViewByName(const std::string& name);
    void ResetScale() { scale = base_scale_; }

    // The element by identity (index 0 when it is not in the result; all
    // elements for an empty one). A step outside 0 .. StepCount is the last.
    void SelectElement(const Ptr<PackResultElement>& element, int step);
    // An index at or beyond the count shows all elements; a negative one
    // changes nothing.
    void SelectElementByIndex(int index, int step);
    void FirstElement();
    // Wrapping round, each at its element's last step.
    void NextElement();
    void PrevElement();
    bool NextStep();
    bool PrevStep();
    // Empty while all elements are shown.
    Ptr<PackResultElement> GetElement() const;
    int GetStep() const { return step_; }
    // 0 while all elements are shown; the planes under level -1.
    int StepCount() const;
    const StepStyle& GetStepStyle() const { return style_; }
    // The steps of the shown element are counted anew by the next
    // selection; the step itself is kept.
    void SetStepStyle(const StepStyle& style) { style_ = style; }
    const Ptr<GLDraw>& GetPainter() const { return painter_; }

    // The frames zoom by multiplying it.
    double scale = 1.0;

private:
    using Vec = tPointNd<double, 3>;

    void Init();
    void ApplyView();
    // The element at the current index with the current step and style.
    void DrawElement();
    void SetFrame(const Vec& right, const Vec& up, const Vec& direction);
    Ptr<PackResultElement> ElementAt(ULong index) const;
    ULong ElementCount() const { return result_ ? result_->Size() : 0; }
    // The step asked for when it lies in 0 .. StepCount, else the last.
    void SetStepOrLast(int step);

    Ptr<GLDraw> painter_;
    Ptr<PackResult> result_;
    Ptr<IVehicle> vehicle_;
    Long element_ = 0;
    Long step_ = 0;
    StepStyle style_;
    Vec eye_;
    Vec up_;
    Vec right_;
    Vec centre_;
    double turn_step_ = 0.1963495409079375;
    double tilt_step_ = 0.1963495409079375;
    double eye_distance_ = 1.0;
    double base_scale_ = 0.0;
    Long requested_element_ = -1;
    Long requested_step_ = -1;
};

}  // namespace KESL::Q6D
