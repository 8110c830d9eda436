/*
 * Draws the vehicle around the load: floor, edges, walls, door leaves, axles with wheels, and the
 * three coordinate axes. DrawVehicle draws the solid floor and the edge lines first, then has
 * DrawVehicleBody add the blended walls and leaves for the door type, and last DrawWheels;
 * DrawAxes is called on its own. Round parts need the shared quadric and are left out without it.
 * Wheels and arrowheads are placed by moving the GL matrix, so each group sits between PushMatrix
 * and PopMatrix.
 */
#include "model/axles.h"
#include "render/gl_draw.h"
#include "render/gl_draw_prims.h"

namespace KESL::Q6D {

namespace {

using Point = tPointNd<Long, 3>;
using detail::Primitive;
using detail::Segment;

// Wall faces stand this far outside the load space, so that boxes against
// a wall do not fight with it in depth.
constexpr Long kWallOffset = 3;
// The floor's underside, this far below it.
constexpr Long kUndersideDrop = 3;
// Open leaves stand 30 degrees out of the wall.
constexpr double kOpenSin = 0.5;
constexpr double kOpenCos = 0.8660254037844;
// A closed leaf has no shift out of the wall and its full width along it.
constexpr double kClosedSin = 0.0;
constexpr double kClosedCos = 1.0;
// Each of the two leaves covers half of the opening.
constexpr double kLeafShare = 0.5;
// Used for the divisions round a part and along it alike, so wheels and arrowheads have ten sides.
constexpr Long kRoundSlices = 10;
// Radius of an arrowhead's base as a share of its length.
constexpr double kArrowRadius = 0.2;

Long SizeOf(const IVehicle& v, UShort axis) { return static_cast<Long>(v.Size(axis)); }

// Up to 1 a share of the height, above it an absolute height within the
// vehicle's; not above 0 (or NaN) the walls lie flat.
Long WallHeight(const IVehicle& v, double setting)
{
    const double height = static_cast<double>(v.Size(kAxisZ));
    if (!(setting > 0)) return 0;
    // For a height of 2500, a setting of 0.2 gives 500, 800 gives 800 and 9000 gives 2500. Exactly
    // 1 counts as a share and gives the full height.
    if (setting <= 1) return detail::TruncToLong(height * setting);
    return detail::TruncToLong(height < setting ? height : setting);
}

}  // namespace

// Walls across x are drawn for any door type. Walls along the vehicle's sides are drawn whole with
// an end door and in two pieces with a side door; for other door types they are left out.
void GLDraw::DrawVehicleWall(const Ptr<IVehicle>& vehicle, UShort axis, bool at_origin)
{
    if (!vehicle || axis > 1) return;
    const IVehicle& v = *vehicle;
    const Byte door = v.GetDoorType();
    const bool pieces = axis == kAxisY && door == kSideDoor;
    if (!pieces && axis != kAxisX && door != kEndDoor) return;

    const Long h = WallHeight(v, Options().veh_border);
    // Outward is towards negative coordinates at the origin and towards positive ones at the far
    // wall.
    const Long s = at_origin ? -kWallOffset : kWallOffset;
    ULong face_color = Colors().veh_border;
    // Border type 1 forces full alpha; otherwise the alpha of the colour setting stands.
    if (Options().border_type == 1) face_color |= 0xFF000000u;
    const ULong line_color = Colors().veh_line;

    // The face from first to second and up by h, in both windings, then its
    // top edge where the wall really is.
    auto wall = [&](const Point& first, const Point& second) {
        const Point top1 = ShiftPoint(first, kAxisZ, h);
        const Point top2 = ShiftPoint(second, kAxisZ, h);
        const Point f0 = ShiftPoint(first, axis, s), f1 = ShiftPoint(second, axis, s);
        const Point f2 = ShiftPoint(top2, axis, s), f3 = ShiftPoint(top1, axis, s);
        SetGLColor(face_color, 1.0);
        // Two windings let the wall show from inside and outside even where back faces are culled.
        Primitive(GLPrimitive::Polygon, {f0, f1, f2, f3});
        Primitive(GLPrimitive::Polygon, {f3, f2, f1, f0});
        SetGLColor(line_color, 1.0);
        Segment(top2, top1);
    };

    Point p0 = IBox::Corner(v, 0);
    if (!at_origin) p0 = ShiftPoint(p0, axis, SizeOf(v, axis));
    if (!pieces) {
        // Swaps x and y, the only axes that get this far.
        const auto along = static_cast<UShort>(1 - axis);
        wall(p0, ShiftPoint(p0, along, SizeOf(v, along)));
        return;
    }
    // The gap between the pieces is the door. With a length of 6000 and a door from 2000 to 3000,
    // they run from 0 to 2000 and from 6000 back to 3000.
    wall(p0, ShiftPoint(p0, kAxisX, DoorMinX(v)));
    wall(ShiftPoint(p0, kAxisX, SizeOf(v, kAxisX)), ShiftPoint(p0, kAxisX, DoorMaxX(v)));
}

// The corners must come in order round the leaf, as both the quads and the outline follow them.
// Unlike a wall, a leaf is outlined on all four sides and passes its corners to ProjectPoint,
// since an open leaf reaches beyond the vehicle's own corners.
void GLDraw::DrawDoorLeaf(const tPointNd<Long, 3>& a, const tPointNd<Long, 3>& b, const tPointNd<Long, 3>& c,
                          const tPointNd<Long, 3>& d)
{
    if (Options().border_type == 0) return;
    ULong face_color = Colors().veh_border;
    if (Options().border_type == 1) face_color |= 0xFF000000u;
    SetGLColor(face_color, 1.0);
    Primitive(GLPrimitive::Quads, {a, b, c, d});
    Primitive(GLPrimitive::Quads, {d, c, b, a});
    SetGLColor(Colors().veh_line, 1.0);
    Primitive(GLPrimitive::LineLoop, {a, b, c, d});
    for (const Point* p : {&a, &b, &c, &d}) ProjectPoint(*p);
}

void GLDraw::DrawVehicleBody(const Ptr<IVehicle>& vehicle)
{
    if (Options().border_type == 0 || !vehicle) return;
    const IVehicle& v = *vehicle;
    // From here on the method must run to its end, where both states are switched off again; a
    // return inside the switch would leave blending on for later drawing.
    GL().Enable(GLCap::AlphaTest);
    GL().Enable(GLCap::Blend);

    // A leaf from its hinge edge (bottom, top), swung by the two shifts.
    auto leaf = [&](const Point& bottom, const Point& top, UShort axisA, UShort axisB, double deltaA,
                    double deltaB) {
        // The hinge edge stays in place and the shifted copy of it forms the free edge.
        DrawDoorLeaf(bottom, top, ShiftPoint2(top, axisA, axisB, deltaA, deltaB),
                     ShiftPoint2(bottom, axisA, axisB, deltaA, deltaB));
    };

    switch (v.GetDoorType()) {
    case kEndDoor: {
        DrawVehicleWall(vehicle, kAxisX, true);
        DrawVehicleWall(vehicle, kAxisY, true);
        DrawVehicleWall(vehicle, kAxisY, false);
        // With a width of 2400 each leaf is 1200 wide: its free edge stands 600 behind the vehicle
        // and about 1039 in from its hinge, which leaves a gap between the two. One leaf hinges at
        // y = 0 and the other at the far side, hence the opposite signs in y.
        const double half = static_cast<double>(v.Size(kAxisY)) * kLeafShare;
        leaf(IBox::Corner(v, 1), IBox::Corner(v, 5), kAxisX, kAxisY, half * kOpenSin, half * kOpenCos);
        leaf(IBox::Corner(v, 3), IBox::Corner(v, 7), kAxisX, kAxisY, half * kOpenSin, -(half * kOpenCos));
        break;
    }
    case kSideDoor: {
        DrawVehicleWall(vehicle, kAxisX, true);
        DrawVehicleWall(vehicle, kAxisX, false);
        DrawVehicleWall(vehicle, kAxisY, true);
        DrawVehicleWall(vehicle, kAxisY, false);
        // The opening halves the width as an integer, the leaves do not.
        const double half = static_cast<double>(v.GetDoorWidth()) * kLeafShare;
        const auto door_h = static_cast<Long>(v.GetDoorHeight());
        const Long x1 = DoorMinX(v);
        const Long x2 = DoorMaxX(v);
        const Long w = SizeOf(v, kAxisY);
        const Point near1(x1, 0, 0), near2(x2, 0, 0), far1(x1, w, 0), far2(x2, w, 0);
        // The leaves at y = 0 swing out towards negative y. For a door 1000 wide, each free edge
        // lies 250 outside the wall and about 433 along it. The pair on the far side is drawn
        // closed and meets in the middle.
        leaf(near1, ShiftPoint(near1, kAxisZ, door_h), kAxisY, kAxisX, -(half * kOpenSin), half * kOpenCos);
        leaf(near2, ShiftPoint(near2, kAxisZ, door_h), kAxisY, kAxisX, -(half * kOpenSin), -(half * kOpenCos));
        leaf(far1, ShiftPoint(far1, kAxisZ, door_h), kAxisY, kAxisX, half * kClosedSin, half * kClosedCos);
        leaf(far2, ShiftPoint(far2, kAxisZ, door_h), kAxisY, kAxisX, half * kClosedSin, -(half * kClosedCos));
        SetGLColor(Colors().veh_line, 1.0);
        // The open leaves leave the top of their doorway without a line, so it is drawn here; the
        // closed leaves bring theirs with their outline.
        Segment(ShiftPoint(near1, kAxisZ, door_h), ShiftPoint(near2, kAxisZ, door_h));
        break;
    }
    default:
        break;
    }

    GL().Disable(GLCap::AlphaTest);
    GL().Disable(GLCap::Blend);
}

void GLDraw::DrawVehicle(const Ptr<IVehicle>& vehicle)
{
    if (!vehicle) return;
    const IVehicle& v = *vehicle;
    auto corner = [&](Byte mask) { return IBox::Corner(v, mask); };
    auto lowered = [&](Byte mask) { return ShiftPoint(corner(mask), kAxisZ, -kUndersideDrop); };

    SetGLColor(Colors().veh_bottom, 1.0);
    // Masks 0, 1, 3, 2 go round the floor, while 0, 1, 2, 3 would cross over. The first polygon
    // faces up, and the lowered one runs the other way round so that it faces down.
    Primitive(GLPrimitive::Polygon, {corner(0), corner(1), corner(3), corner(2)});
    Primitive(GLPrimitive::Polygon, {lowered(2), lowered(3), lowered(1), lowered(0)});

    SetGLColor(Colors().veh_line, 1.0);
    GL().LineWidth(2.0f);
    Primitive(GLPrimitive::LineLoop, {corner(0), corner(1), corner(3), corner(2)});
    GL().LineWidth(1.0f);
    Primitive(GLPrimitive::LineLoop, {corner(0), corner(1), corner(5), corner(4)});
    Primitive(GLPrimitive::LineLoop, {corner(0), corner(2), corner(6), corner(4)});
    Primitive(GLPrimitive::LineLoop, {corner(2), corner(3), corner(7), corner(6)});
    Primitive(GLPrimitive::LineLoop, {corner(1), corner(3), corner(7), corner(5)});
    for (Byte mask = 0; mask < 8; ++mask) ProjectPoint(corner(mask));

    // The blended walls follow the floor and the edges so that these show through them.
    DrawVehicleBody(vehicle);
    // The cast gives null for a vehicle without axle data, and DrawWheels then draws nothing.
    DrawWheels(DynamicCast<IVehAxles>(v.GetVehicle()));
}

void GLDraw::DrawWheels(const Ptr<IVehAxles>& axles)
{
    // An axle size of 0 turns off the wheels along with the axles.
    if (!axles || Options().axle_size == 0) return;
    const Ptr<IVehicle> vehicle = axles->GetVehicle();
    if (!vehicle) return;
    const IVehicle& v = *vehicle;
    const double axle_r = Options().axle_size;
    const ULong wheel_r = Options().wheel_size;
    const ULong wheel_w = Options().wheel_width;
    const double shade = Options().shadow_range;
    const ULong color = Colors().veh_axle;
    IGLLayer& gl = GL();
    // Without a quadric the round parts are left out.
    auto cylinder = [&](double base, double top, double height) {
        if (quadric) gl.Cylinder(quadric, base, top, height, kRoundSlices, kRoundSlices);
    };
    auto disk = [&](double outer) {
        if (quadric) gl.Disk(quadric, 0, outer, kRoundSlices, kRoundSlices);
    };
    const auto r = static_cast<double>(wheel_r);
    const auto w = static_cast<double>(wheel_w);
    // A face, the tread one width further on, and the face beyond it.
    auto wheel = [&] {
        SetGLColor(color, shade);
        disk(r);
        SetGLColor(color, 1.0);
        gl.Translated(0, 0, -w);
        cylinder(r, r, w);
        gl.Rotated(180, 1, 0, 0);
        SetGLColor(color, shade);
        disk(r);
    };

    const struct {
        Point at;
        Long offset;
    } pairs[] = {
        {IBox::Corner(v, 0), axles->GetFrontAxlePos()},
        {IBox::Corner(v, 1), detail::WrapSub(Long(0), axles->GetBackAxlePos())},
    };
    for (const auto& pair : pairs) {
        gl.PushMatrix();
        // The centre lies one radius below the floor, so the wheels touch the floor's level from
        // below. With a radius of 400 it is at -400, and the lowest point, passed to ProjectPoint,
        // at -800.
        const Point centre = ShiftPoint(ShiftPoint(pair.at, kAxisX, pair.offset), kAxisZ,
                                        detail::WrapSub(Long(0), static_cast<Long>(wheel_r)));
        ProjectPoint(ShiftPoint(centre, kAxisZ, detail::WrapSub(Long(0), static_cast<Long>(wheel_r))));
        gl.Translated(centre[0], centre[1], centre[2]);
        // The local z axis now runs across the vehicle, along +y.
        gl.Rotated(-90, 1, 0, 0);
        SetGLColor(color, 1.0);
        cylinder(axle_r, axle_r, static_cast<double>(v.Size(kAxisY)));
        // The wheel outside y = 0: inner face, tread, outer face.
        wheel();
        // The first wheel left the origin at y = -w with z reversed; this turn makes z run along
        // +y again. With a width of 2400 and wheels 200 wide, the move by 2800 leads from -200 to
        // 2600, the outer face of the second wheel, whose tread then fills 2400 to 2600.
        gl.Rotated(180, 1, 0, 0);
        // The wheel outside y = W: outer face, tread, inner face.
        gl.Translated(0, 0, static_cast<double>(v.Size(kAxisY)) + 2 * w);
        wheel();
        gl.PopMatrix();
    }
}

void GLDraw::DrawAxes(const Ptr<IVehicle>& vehicle)
{
    if (!vehicle) return;
    const IVehicle& v = *vehicle;
    IGLLayer& gl = GL();
    gl.LineWidth(2.0f);
    // The sizes are summed in 32 bits first.
    const ULong sum = v.Size(kAxisX) + v.Size(kAxisY) + v.Size(kAxisZ);
    // The arrow length is a share of the mean size: 6000, 2400 and 2400 have a mean of 3600, and a
    // share of 0.1 gives 360.
    const double len = static_cast<double>(sum) / 3 * Options().dline_arrow_size;
    const double shade = Options().shadow_range;

    const struct {
        UShort axis;
        // Corner mask of the vehicle's far end on this axis: one bit for each axis.
        Byte end;
        ULong color;
    } axes[] = {{kAxisX, 1, Colors().crd_x}, {kAxisY, 2, Colors().crd_y}, {kAxisZ, 4, Colors().crd_z}};
    const Point origin = IBox::Corner(v, 0);
    for (const auto& a : axes) {
        const Point end = IBox::Corner(v, a.end);
        // With len 360 and a size of 6000, the line runs from -360 to 6360 and the arrowhead from
        // there to 6720, the point that goes to ProjectPoint.
        const Point tail = ShiftPointReal(origin, a.axis, -len);
        const Point head = ShiftPointReal(end, a.axis, len);
        SetGLColor(a.color, 1.0);
        Segment(tail, head);
        ProjectPoint(tail);
        ProjectPoint(ShiftPointReal(end, a.axis, 2 * len));

        gl.PushMatrix();
        gl.Translated(head[0], head[1], head[2]);
        // The local z axis onto the axis; the disk then faces back.
        if (a.axis == kAxisX) gl.Rotated(90, 0, 1, 0);
        if (a.axis == kAxisY) gl.Rotated(-90, 1, 0, 0);
        // A cylinder with a top radius of 0 is a cone, with its tip away from the vehicle.
        if (quadric) gl.Cylinder(quadric, kArrowRadius * len, 0, len, kRoundSlices, kRoundSlices);
        SetGLColor(a.color, shade);
        // Either turn reverses the local z axis, so the disk that closes the cone's base faces the
        // line.
        if (a.axis == kAxisY)
            gl.Rotated(180, 1, 0, 0);
        else
            gl.Rotated(180, 0, 1, 0);
        if (quadric) gl.Disk(quadric, 0, kArrowRadius * len, kRoundSlices, kRoundSlices);
        gl.PopMatrix();
    }
}

}  // namespace KESL::Q6D
