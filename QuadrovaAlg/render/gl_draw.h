#pragma once
// The scheme painter: the colours and options it draws with, its quadric and
// text drawer, the box in window coordinates of the bounding points it has
// projected, and the drawing of placed boxes, step markers, the vehicle and
// the coordinate axes. Its drawing goes through the GL layer of the thread.
#include <memory>
#include <string>

#include "core/fields.h"
#include "core/types.h"
#include "geometry/point.h"
#include "io/settings_text.h"
#include "core/ptrlist.h"
#include "model/vehicle_if.h"
#include "pack2d/polyline.h"
#include "placement/box_pos.h"
#include "placement/packed_set.h"
#include "render/gl_draw_settings.h"
#include "render/gl_layer.h"
#include "render/gl_text_if.h"

namespace KESL::Q6D {

class IVehAxles;

// Makes the colour word current: red, green and blue scaled by brightness,
// alpha as it is; nothing is clamped.
void SetGLColor(const ULong& color, double brightness);

// The position plus half the extents, each halved toward zero.
tPointNd<Long, 3> BoxCenter(const IBoxPos3d& box);
// A copy of p with one coordinate replaced.
tPointNd<Long, 3> SetPointCoord(const tPointNd<Long, 3>& p, const UShort& axis, Long value);

class GLDraw : public virtual KESL::ISettings {
public:
    // Makes the default sets and the quadric (with the layer of the thread).
    GLDraw();
    GLDraw(const GLDraw&) = delete;
    GLDraw& operator=(const GLDraw&) = delete;
    // Deletes the text drawer and the quadric.
    ~GLDraw() override;

    KESL_CLASS_HEAD(GLDraw, "GLDraw")

    // The working sets when present, else the defaults; asked at each use,
    // so a set installed between two calls counts from the next one.
    const GLDrawColors& Colors() const { return color ? *color : *def_color; }
    const GLDrawOptions& Options() const { return option ? *option : *def_option; }

    // Working sets anew from the defaults, then the text applied to them:
    // keys of earlier texts are forgotten.
    void ApplySettings(const std::string& text);

    // Lower bounds to 1e99, upper ones to -1e99: the next projected point
    // sets both.
    void ResetProjected();
    // Widens the projected box by the point's window coordinates under the
    // current transforms; a point that does not project leaves it. Never
    // between Begin and End: it queries state.
    void ProjectXYZ(double x, double y, double z);
    void ProjectPoint(const tPointNd<Long, 3>& p);

    // Boxes and blocks. A placed box is drawn through its elementary boxes:
    // faces (only those on the outside of the whole box) in each item's
    // colour and the length marks while the opacity is above 0, the lines
    // between the boxes of a block, the outline, and the name when the
    // drawer and the option are there. An empty pointer, and a box without
    // an item, draw nothing; elements without an item are skipped.
    void DrawBox(const Ptr<IBoxPos3d>& box, double opacity);
    // The marker of a box of the next step in the style of cursor_type
    // (0 and above 8 nothing). The vehicle bounds the cross-hairs; without
    // one they are not drawn.
    void DrawBoxMarker(const Ptr<IVehicle>& vehicle, const Ptr<IBoxPos3d>& box);
    // The four corners of one face, counter-clockwise from outside, moved by
    // inset along the axis; inside a primitive the caller opened.
    void DrawFace(const Ptr<IBoxPos3d>& box, UShort axis, bool at_min, Long inset);
    // The diagonals of one face, a primitive of their own.
    void DrawFaceCross(const Ptr<IBoxPos3d>& box, UShort axis, bool at_min, Long inset);
    // Along the item's length over its middle half, centred across its
    // width, on the faces perpendicular to the item's height except the
    // bottom one.
    void DrawBoxArrow(const Ptr<IBoxPos3d>& box, UShort axis, bool at_min, Long inset);
    // The diagonals of all six faces, 1 unit inside, in that colour.
    void DrawBoxCrosses(const Ptr<IBoxPos3d>& box, const ULong& color);
    // Three lines through p across the whole vehicle and half its smallest
    // size beyond; their ends widen the projected box.
    void DrawCrossHair(const Ptr<IVehicle>& vehicle, const tPointNd<Long, 3>& p);

    // The vehicle: floor, frame edges, body and, where it has axles, wheels.
    // An empty pointer draws nothing.
    void DrawVehicle(const Ptr<IVehicle>& vehicle);
    // The walls, cut to the height of option veh_border, and the door leaves
    // standing open (a freight car's far ones closed); alpha test and
    // blending are on only while it draws. Nothing at all under
    // border_type 0 or without a vehicle.
    void DrawVehicleBody(const Ptr<IVehicle>& vehicle);
    // Axis 0 an end wall, 1 a long wall; at_origin the one at coordinate 0.
    // The face stands 3 units outside, its top edge on the wall's own line;
    // a freight car's long walls leave the door open.
    void DrawVehicleWall(const Ptr<IVehicle>& vehicle, UShort axis, bool at_origin);
    // Corners hinge bottom, hinge top, free top, free bottom; they widen the
    // projected box.
    void DrawDoorLeaf(const tPointNd<Long, 3>& a, const tPointNd<Long, 3>& b, const tPointNd<Long, 3>& c,
                      const tPointNd<Long, 3>& d);
    // Two pairs of wheels, each on an axle across the vehicle, hanging below
    // the floor; none for an empty pointer or axle_size 0.
    void DrawWheels(const Ptr<IVehAxles>& axles);
    // Lines along the vehicle's edges from the origin, with cone heads,
    // sized by dline_arrow_size; the line width stays 2.
    void DrawAxes(const Ptr<IVehicle>& vehicle);

    // One packed vehicle as a loading sequence: the boxes of the list up to
    // count (all for a negative count), each followed by its overlap marks
    // under show_overlaps; with count 0 or above the markers of the next
    // boxes after them; then the vehicle and its axes. Entries that are no
    // box in space are skipped but counted.
    void DrawScheme(const Ptr<IVehicle>& vehicle, const BoxPosList& boxes, Long count, Long next);
    void DrawVehicleOnly(const Ptr<IVehicle>& vehicle);
    // Under show_overlaps only: the point lists of the plane at index,
    // stacked flat above the vehicle's load height. Nothing for an index
    // outside the list or a set that is no plane.
    void DrawPlanes(const Ptr<IVehicle>& vehicle, const Ptr<KESL::tIPtrList<IPackedSet>>& sets, Long index);
    // Open: no segment back to the first point. The line width stays 2.
    void DrawPolyline(const Polyline2d& points, Long z, ULong color);
    // A new text drawer with its lists in context, the previous one deleted.
    void InitText(IGLLayer& context);

    Ptr<GLDrawColors> def_color;
    Ptr<GLDrawOptions> def_option;
    Ptr<GLDrawColors> color;
    Ptr<GLDrawOptions> option;
    // 0 when the layer could not make one; cylinders and disks are then
    // skipped.
    GLQuadric quadric = 0;
    Byte show_overlaps = 0;
    // Reset by the constructor, so a first fitted picture never reads values
    // that were never set.
    double proj_min_x = 1e99;
    double proj_max_x = -1e99;
    double proj_min_y = 1e99;
    double proj_max_y = -1e99;
    // Empty until the view has one made for its device context.
    std::unique_ptr<IGLText> text;

    KESL_STORAGE_BEGIN(GLDraw, KESL::ISettings)
    KESL_FIELD_REF(color)
    KESL_FIELD_REF(option)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
