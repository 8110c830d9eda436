/*
 * Puts a whole scene together: the boxes of a loading scheme with marks for overlaps and for boxes
 * outside the vehicle, then the vehicle and its axes, and separately the point lists of a plane.
 * The marks go through DrawBoxMarker, which reads its style and colour from the settings in
 * effect, so DrawScheme changes those for a moment and puts them back. InitText supplies the text
 * object that box labels need.
 */
#include <iterator>
#include <memory>

#include "placement/box_pos_cmp.h"
#include "placement/plane_if.h"
#include "render/gl_draw.h"
#include "render/gl_text.h"

namespace KESL::Q6D {

namespace {

constexpr ULong kOverlapOwn = 0x00FF0000u;
constexpr ULong kOverlapOther = 0x0000FF00u;
constexpr ULong kOutsideVehicle = 0x000000FFu;

// The point lists of a plane, bottom to top.
struct PlaneLine {
    // Multiple of the load height at which the list is drawn. The factors differ and exceed 1, so
    // the lists lie one above another over the load space.
    double factor;
    ULong color;
};
constexpr PlaneLine kOutline{1.1, 0x000000FFu};
constexpr PlaneLine kAttach{1.2, 0x00000088u};
constexpr PlaneLine kFarBoundary{1.3, 0x0000FFFFu};
constexpr PlaneLine kInitialOutline{1.4, 0x00FF00FFu};

}  // namespace

// Draws the first count entries solid, or the whole list if count is negative, then marks up to
// next entries after them. With count 3 and next 2, entries 0 to 2 are solid and 3 and 4 marked.
// An entry that is no IBoxPos3d still uses up its place.
void GLDraw::DrawScheme(const Ptr<IVehicle>& vehicle, const BoxPosList& boxes, Long count, Long next)
{
    auto it = boxes.begin();
    for (Long i = 0; it != boxes.end() && (count < 0 || i < count); ++it, ++i) {
        const Ptr<IBoxPos3d> box = DynamicCast<IBoxPos3d>(*it);
        if (!box) continue;
        DrawBox(box, 1.0);
        if (!show_overlaps) continue;

        // The marks are cross-hairs in colours of their own; the sets in
        // effect get their values back before the next box.
        GLDrawOptions& options = option ? *option : *def_option;
        GLDrawColors& colors = color ? *color : *def_color;
        const ULong saved_type = options.cursor_type;
        const ULong saved_cursor = colors.cursor;
        options.cursor_type = 1;
        // The whole list is searched, including entries beyond count. If two drawn boxes overlap,
        // each has its turn as the own box, so both are marked twice with the colours exchanged.
        for (const Ptr<IBoxPos>& entry : boxes) {
            const Ptr<IBoxPos3d> other = DynamicCast<IBoxPos3d>(entry);
            if (!other || other.get() == box.get() || !BoxesOverlap(*box, other)) continue;
            colors.cursor = kOverlapOwn;
            DrawBoxMarker(vehicle, box);
            colors.cursor = kOverlapOther;
            DrawBoxMarker(vehicle, other);
        }
        colors.cursor = kOutsideVehicle;
        const Ptr<IVehicle> own = vehicle ? vehicle->GetVehicle() : Ptr<IVehicle>();
        if (own && !own->ContainsBox(box)) DrawBoxMarker(vehicle, box);
        options.cursor_type = saved_type;
        colors.cursor = saved_cursor;
    }
    if (count >= 0) {
        // The iterator goes on from where the solid boxes ended.
        for (Long i = 0; it != boxes.end() && i < next; ++it, ++i)
            if (const Ptr<IBoxPos3d> box = DynamicCast<IBoxPos3d>(*it)) DrawBoxMarker(vehicle, box);
    }
    // The vehicle comes after the boxes because its walls are blended over what is already drawn.
    DrawVehicle(vehicle);
    DrawAxes(vehicle);
}

void GLDraw::DrawVehicleOnly(const Ptr<IVehicle>& vehicle)
{
    DrawVehicle(vehicle);
    DrawAxes(vehicle);
}

void GLDraw::DrawPlanes(const Ptr<IVehicle>& vehicle, const Ptr<KESL::tIPtrList<IPackedSet>>& sets, Long index)
{
    if (!show_overlaps || !sets || index < 0 || static_cast<ULong>(index) >= sets->Size()) return;
    tIter<Ptr<IPackedSet>> it = sets->Begin();
    for (Long i = 0; i < index && !it.AtEnd(); ++i) ++it;
    if (it.AtEnd()) return;
    const Ptr<IPlane> plane = DynamicCast<IPlane>(*it);
    if (!plane) return;
    // Without a vehicle the lists lie at the floor, as under one of no height.
    const Ptr<IVehicle> own = vehicle ? vehicle->GetVehicle() : Ptr<IVehicle>();
    // A load height of 2000 puts the four lists at 2200, 2400, 2600 and 2800.
    const double height = own ? static_cast<double>(own->GetLoadHeight()) : 0.0;
    auto draw = [&](const Polyline2d* points, const PlaneLine& line) {
        if (points) DrawPolyline(*points, detail::TruncToLong(height * line.factor), line.color);
    };
    draw(plane->GetPointList1(), kOutline);
    draw(plane->GetPointList3(), kAttach);
    draw(plane->GetPointList2(), kFarBoundary);
    draw(plane->GetBaseOutline(), kInitialOutline);
}

// The line stays open: n points give n - 1 segments, and fewer than two points draw nothing.
void GLDraw::DrawPolyline(const Polyline2d& points, Long z, ULong line_color)
{
    GL().LineWidth(2.0f);
    SetGLColor(line_color, 1.0);
    const double height = static_cast<double>(z);
    for (auto p = points.begin(); p != points.end(); ++p) {
        const auto q = std::next(p);
        if (q == points.end()) break;
        GL().Begin(GLPrimitive::Lines);
        GL().Vertex3d(static_cast<double>(p->x), static_cast<double>(p->y), height);
        GL().Vertex3d(static_cast<double>(q->x), static_cast<double>(q->y), height);
        GL().End();
    }
}

void GLDraw::InitText(IGLLayer& context)
{
    // Frees the old text object before the new one is built; the assignment alone would build the
    // new one first.
    text.reset();
    text = std::make_unique<GLText>(context);
}

}  // namespace KESL::Q6D
