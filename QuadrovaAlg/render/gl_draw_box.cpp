/*
 * Draws placed boxes and blocks of boxes as filled faces, direction lines and edges, and marks
 * single ones with cross-hairs or crossed faces. DrawBoxMarker picks the style from the options
 * and ends in DrawCrossHair or DrawBox; DrawBox splits a block into its elements and closes with
 * the outline of the whole. Fills, crosses and the outline loops take their corners from one
 * routine and so agree. Colour and line width stay set in the GL layer, so they must be set again
 * after a step that changes them.
 */
#include <array>
#include <utility>

#include "render/gl_draw.h"
#include "render/gl_draw_prims.h"

namespace KESL::Q6D {

namespace {

using Point = tPointNd<Long, 3>;

constexpr float kBoxLineWidth = 2.0f;
constexpr float kMarkLineWidth = 3.0f;
// Faces sit this far inside the box, and the outline's bottom this far up,
// so that neither fights with the floor or a neighbour's face in depth.
constexpr Long kFaceInset = 1;
constexpr Long kBottomRaise = 1;
constexpr double kMarkerOpacity = 0.3;

// The face's corners in the order DrawFace sends them: D, C, B, A on the
// position's side, A, B, C, D on the far side (A the moved base corner).
std::array<Point, 4> FaceCorners(const IBoxPos3d& b, UShort axis, bool at_min, Long inset)
{
    // The other two axes follow in cyclic order, so both corner lists run counterclockwise as seen
    // from outside the box. For the top of a box from (0,0,0) to (10,20,30) without inset, A to D
    // are (10,20,30), (0,20,30), (0,0,30) and (10,0,30).
    const auto a1 = static_cast<UShort>((axis + 1) % 3);
    const auto a2 = static_cast<UShort>((axis + 2) % 3);
    if (at_min) {
        const Point a = ShiftPoint(b.GetPos(), axis, inset);
        const Point bb = SetPointCoord(a, a1, b.MaxCoord(a1));
        const Point c = SetPointCoord(bb, a2, b.MaxCoord(a2));
        const Point d = SetPointCoord(a, a2, b.MaxCoord(a2));
        return {d, c, bb, a};
    }
    const Point a = ShiftPoint(IBoxPos3d::FarCorner(b), axis, inset);
    const Point bb = SetPointCoord(a, a1, b.MinCoord(a1));
    const Point c = SetPointCoord(bb, a2, b.MinCoord(a2));
    const Point d = SetPointCoord(a, a2, b.MinCoord(a2));
    return {a, bb, c, d};
}

using detail::Segment;
using detail::Vertex;

// Whether e reaches the side of box that at_min names on that axis, so that
// its face there is on the outside.
bool SharesSide(const IBoxPos3d& e, const IBoxPos3d& box, UShort axis, bool at_min)
{
    return at_min ? e.MinCoord(axis) == box.MinCoord(axis) : e.MaxCoord(axis) == box.MaxCoord(axis);
}

// The lines between the boxes of a block: on each outside face of an
// element (the bottom has none), the element's edges that lie inside the
// block's face, as corner masks of the element.
struct InnerEdge {
    // The second side the edge touches, besides that of its face. Where the element reaches the
    // block's side there, the edge belongs to the block's outline and is left out.
    UShort axis;
    bool at_min;
    // In a corner mask bit 0 is the high x side, bit 1 high y and bit 2 high z, so 5 is the corner
    // at high x, low y, high z.
    Byte from;
    Byte to;
};
struct InnerFace {
    UShort axis;
    bool at_min;
    InnerEdge edges[4];
};
constexpr InnerFace kInnerFaces[] = {
    {kAxisZ, false, {{kAxisX, true, 4, 6}, {kAxisX, false, 5, 7}, {kAxisY, true, 4, 5}, {kAxisY, false, 6, 7}}},
    {kAxisX, true, {{kAxisY, true, 0, 4}, {kAxisY, false, 2, 6}, {kAxisZ, true, 0, 2}, {kAxisZ, false, 4, 6}}},
    {kAxisX, false, {{kAxisY, true, 1, 5}, {kAxisY, false, 3, 7}, {kAxisZ, true, 1, 3}, {kAxisZ, false, 5, 7}}},
    {kAxisY, true, {{kAxisX, true, 0, 4}, {kAxisX, false, 1, 5}, {kAxisZ, true, 0, 1}, {kAxisZ, false, 4, 5}}},
    {kAxisY, false, {{kAxisX, true, 2, 6}, {kAxisX, false, 3, 7}, {kAxisZ, true, 2, 3}, {kAxisZ, false, 6, 7}}},
};

}  // namespace

tPointNd<Long, 3> SetPointCoord(const tPointNd<Long, 3>& p, const UShort& axis, Long value)
{
    Point r(p);
    // An axis above 2 gives back the point unchanged.
    if (axis < 3) r[axis] = value;
    return r;
}

tPointNd<Long, 3> BoxCenter(const IBoxPos3d& box) { return box.GetPos() + PlacedSize(box) / Long(2); }

// Sends four vertices without Begin or End, so the caller must have Quads or LineLoop open. That
// lets DrawBox put all the outside faces of an element into one run.
void GLDraw::DrawFace(const Ptr<IBoxPos3d>& box, UShort axis, bool at_min, Long inset)
{
    if (!box) return;
    for (const Point& p : FaceCorners(*box, axis, at_min, inset)) Vertex(p);
}

void GLDraw::DrawFaceCross(const Ptr<IBoxPos3d>& box, UShort axis, bool at_min, Long inset)
{
    if (!box) return;
    const std::array<Point, 4> f = FaceCorners(*box, axis, at_min, inset);
    GL().Begin(GLPrimitive::Lines);
    // The corners run round the face, so 0 with 2 and 1 with 3 are its diagonals.
    for (int i : {0, 2, 1, 3}) Vertex(f[i]);
    GL().End();
}

void GLDraw::DrawBoxArrow(const Ptr<IBoxPos3d>& box, UShort axis, bool at_min, Long inset)
{
    if (!box) return;
    const IBoxPos3d& e = *box;
    const UShort code = e.GetCrank();
    // Only a face that the item's height runs through gets the line, so an item lying on its side
    // is marked on side faces.
    if (ItemAxisAlong(axis, code) != 2) return;
    if (axis == kAxisZ && at_min) return;
    auto a1 = static_cast<UShort>((axis + 1) % 3);
    auto a2 = static_cast<UShort>((axis + 2) % 3);
    // The length along a2, the width along a1.
    if (ItemAxisAlong(a2, code) != 0) std::swap(a1, a2);

    const Point base = ShiftPoint(at_min ? e.GetPos() : IBoxPos3d::FarCorner(e), axis, inset);
    // The line covers the middle half of the length, halfway across the width: with a length from
    // 0 to 100 and a width from 0 to 40 it runs from 25 to 75 at 20.
    const Long across = detail::WrapAdd(e.MinCoord(a1), e.MaxCoord(a1)) / 2;
    const Long quarter = detail::WrapSub(e.MaxCoord(a2), e.MinCoord(a2)) / 4;
    const Point from = SetPointCoord(SetPointCoord(base, a1, across), a2, detail::WrapAdd(e.MinCoord(a2), quarter));
    const Point to = SetPointCoord(SetPointCoord(base, a1, across), a2, detail::WrapSub(e.MaxCoord(a2), quarter));
    GL().LineWidth(kMarkLineWidth);
    SetGLColor(Colors().darrow, 1.0);
    Segment(from, to);
}

// The line width is the caller's to set. The inset is positive on the low side and negative on the
// high side, which moves both crosses into the box.
void GLDraw::DrawBoxCrosses(const Ptr<IBoxPos3d>& box, const ULong& color)
{
    if (!box) return;
    SetGLColor(color, 1.0);
    for (UShort axis = 0; axis < 3; ++axis) {
        DrawFaceCross(box, axis, true, kFaceInset);
        DrawFaceCross(box, axis, false, -kFaceInset);
    }
}

void GLDraw::DrawCrossHair(const Ptr<IVehicle>& vehicle, const tPointNd<Long, 3>& p)
{
    if (!vehicle) return;
    const auto margin = static_cast<Long>(IBox::MinSize(*vehicle) / 2);
    std::array<Point, 6> ends;
    for (UShort axis = 0; axis < 3; ++axis) {
        const auto high = static_cast<Long>(vehicle->Size(axis));
        // Each line passes through p but spans the whole vehicle plus the margin at both ends.
        // With a margin of 1000 and a size of 6000 it runs from -1000 to 7000. The two ends must
        // stay neighbours in the array, since Lines joins the points in pairs.
        ends[2 * axis] = SetPointCoord(p, axis, detail::WrapSub(Long(0), margin));
        ends[2 * axis + 1] = SetPointCoord(p, axis, detail::WrapAdd(high, margin));
    }
    GL().Begin(GLPrimitive::Lines);
    for (const Point& e : ends) Vertex(e);
    GL().End();
    for (const Point& e : ends) ProjectPoint(e);
}

void GLDraw::DrawBox(const Ptr<IBoxPos3d>& box, double opacity)
{
    if (!box) return;
    const Ptr<IItem> item = box->GetItem();
    if (!item) return;
    const BoxPosList elements = box->ElementaryPositions();

    if (text && Options().show_box_title) {
        const Point lo = box->GetPos();
        const Point hi = IBoxPos3d::FarCorner(*box);
        text->DrawLabel(static_cast<float>(lo[0]), static_cast<float>(lo[1]), static_cast<float>(lo[2]),
                        static_cast<float>(hi[0]), static_cast<float>(hi[1]), static_cast<float>(hi[2]),
                        item->GetColor(), Options().shadow_range, item->GetName());
    }

    GL().LineWidth(kBoxLineWidth);
    // Written so that NaN fills nothing as well.
    const bool filled = opacity > 0;
    // An opacity of 0.3 gives 76, the fraction being cut off; 1 and above give 255.
    const ULong alpha = opacity >= 1 ? 255u : filled ? static_cast<ULong>(255 * opacity) : 0u;
    for (const Ptr<IBoxPos>& part : elements) {
        const Ptr<IBoxPos3d> e = DynamicCast<IBoxPos3d>(part);
        if (!e) continue;
        const Ptr<IItem> e_item = e->GetItem();
        if (!e_item) continue;
        if (filled) {
            // The OR can only add bits, so the computed alpha arrives unchanged when the item's
            // colour has a zero top byte.
            SetGLColor(e_item->GetColor() | (alpha << 24), 1.0);
            GL().Begin(GLPrimitive::Quads);
            // Faces between two elements of the block are skipped; a face is filled only where the
            // element reaches the block's own side.
            for (UShort axis = 0; axis < 3; ++axis) {
                if (SharesSide(*e, *box, axis, true)) DrawFace(e, axis, true, kFaceInset);
                if (SharesSide(*e, *box, axis, false)) DrawFace(e, axis, false, -kFaceInset);
            }
            GL().End();
            // The lines wait until the Quads run is closed, because Segment opens a primitive of
            // its own.
            if (Options().show_box_arrow) {
                for (UShort axis = 0; axis < 3; ++axis) {
                    if (SharesSide(*e, *box, axis, true)) DrawBoxArrow(e, axis, true, kFaceInset);
                    if (SharesSide(*e, *box, axis, false)) DrawBoxArrow(e, axis, false, -kFaceInset);
                }
            }
        }
        // DrawBoxArrow leaves its wider line and its own colour behind, so both are set again
        // here.
        GL().LineWidth(kBoxLineWidth);
        SetGLColor(Colors().itm_line, 1.0);
        // With two elements side by side, x from 0 to 10 and from 10 to 20, the first draws its
        // top edge at x = 10 and skips the one at x = 0, which is outline. The second draws the
        // edge at 10 again from its side.
        for (const InnerFace& face : kInnerFaces) {
            if (!SharesSide(*e, *box, face.axis, face.at_min)) continue;
            for (const InnerEdge& edge : face.edges)
                if (!SharesSide(*e, *box, edge.axis, edge.at_min))
                    Segment(IBoxPos3d::Corner(*e, edge.from), IBoxPos3d::Corner(*e, edge.to));
        }
    }

    GL().LineWidth(kBoxLineWidth);
    SetGLColor(Colors().blk_line, 1.0);
    // The block's outline is drawn at any opacity, after the inner lines: a loop round the top, a
    // raised loop round the bottom, and four uprights that end at the raised loop.
    GL().Begin(GLPrimitive::LineLoop);
    DrawFace(box, kAxisZ, false, 0);
    GL().End();
    GL().Begin(GLPrimitive::LineLoop);
    DrawFace(box, kAxisZ, true, kBottomRaise);
    GL().End();
    for (Byte corner = 0; corner < 4; ++corner)
        Segment(IBoxPos3d::Corner(*box, static_cast<Byte>(corner + 4)),
                ShiftPoint(IBoxPos3d::Corner(*box, corner), kAxisZ, kBottomRaise));
}

// Styles 1 and 2 need the vehicle for the length of their lines; 3 to 8 need only the box, and
// other values draw nothing.
void GLDraw::DrawBoxMarker(const Ptr<IVehicle>& vehicle, const Ptr<IBoxPos3d>& box)
{
    // A box without an item has no extent to mark.
    if (!box || !box->GetItem()) return;
    const ULong style = Options().cursor_type;
    if (style == 1 || style == 2) {
        if (!vehicle) return;
        GL().LineWidth(kBoxLineWidth);
        SetGLColor(Colors().cursor, 1.0);
        if (style == 1) {
            DrawCrossHair(vehicle, BoxCenter(*box));
        } else {
            for (Byte corner = 0; corner < 8; ++corner) DrawCrossHair(vehicle, IBoxPos3d::Corner(*box, corner));
        }
        return;
    }
    if (style < 3 || style > 8) return;
    // 3 and 4 outline only, 5 and 6 opaque, 7 and 8 faint; the odd ones
    // cross the faces as well.
    const double opacity = style <= 4 ? 0.0 : style <= 6 ? 1.0 : kMarkerOpacity;
    // Style 5 thus gives crosses and an opaque box, style 8 a faint box without crosses.
    if (style % 2 == 1) {
        GL().LineWidth(kBoxLineWidth);
        DrawBoxCrosses(box, Colors().blk_line);
    }
    DrawBox(box, opacity);
}

}  // namespace KESL::Q6D
