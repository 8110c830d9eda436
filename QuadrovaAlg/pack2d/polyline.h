#pragma once
// Outlines of the flat packing: axis-parallel polylines around the free
// region of an area, and the free functions that measure, test and edit them.
//
// These run for every candidate of every step, and every candidate copies
// its outlines, so an outline holds plain integer pairs; an engine point is
// made only where an operation hands one out.
#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "core/root.h"
#include "core/types.h"
#include "geometry/point.h"

namespace KESL::Q6D {

class IBoxPos2d;
class IItem2d;

// A corner of an outline: x is coordinate 0, y coordinate 1. Sums wrap in
// 32 bits like every coordinate of the packing.
struct OutlinePoint {
    Long x = 0;
    Long y = 0;

    OutlinePoint() = default;
    OutlinePoint(Long px, Long py) : x(px), y(py) {}
    explicit OutlinePoint(const tPointNd<Long, 2>& p) : x(p[0]), y(p[1]) {}

    Long operator[](UShort axis) const { return axis == 0 ? x : y; }
    Long& operator[](UShort axis) { return axis == 0 ? x : y; }
    tPointNd<Long, 2> ToPoint() const { return tPointNd<Long, 2>(x, y); }

    friend bool operator==(const OutlinePoint& a, const OutlinePoint& b) { return a.x == b.x && a.y == b.y; }
    friend OutlinePoint operator+(const OutlinePoint& a, const OutlinePoint& b)
    {
        return OutlinePoint(detail::WrapAdd(a.x, b.x), detail::WrapAdd(a.y, b.y));
    }
    // Truncates toward zero, as the integer points do.
    friend OutlinePoint operator/(const OutlinePoint& a, Long d)
    {
        return OutlinePoint(detail::WrapDiv(a.x, d), detail::WrapDiv(a.y, d));
    }
};

// Points in order with a text label; both are copied together. A list, so
// that inserting and removing keeps the other positions valid.
class Polyline2d : public std::list<OutlinePoint> {
public:
    using std::list<OutlinePoint>::list;

    std::string label;
};

// Means and spreads of the notches of an outline: width, depth, depth minus width.
struct ImpasseStat {
    double mean_w = 0.0;
    double disp_w = 0.0;
    double mean_d = 0.0;
    double disp_d = 0.0;
    double mean_f = 0.0;
    double disp_f = 0.0;
};

// A segment runs along y when both ends share x, else along x.
inline UShort SegmentAxis(const OutlinePoint& a, const OutlinePoint& b) { return a.x == b.x ? 1 : 0; }

// Outlines of fewer than two points, and an empty front line, give neutral
// answers (0, an empty outline, (-1, -1), the end position, false).

// The front line A, then the closing line B, back to A's first point.
void ClosedOutline(std::vector<OutlinePoint>& out, const Polyline2d& a, const Polyline2d& b);
// Positive for a clockwise outline.
double OutlineSquare(const Polyline2d& a, const Polyline2d& b);
double OutlineSquareWithSegment(const Polyline2d& a, const tPointNd<Long, 2>& p, const tPointNd<Long, 2>& q);

// The length of the segments; end segments along the axis are left out.
Long OutlinePerimeter(const Polyline2d& p, const UShort& axis);
// The length of the segments along the axis; trim leaves out both end segments.
Long AxisLength(const Polyline2d& p, const UShort& axis, bool trim);
// Smallest and largest distance along the axis from a point of P to a
// segment of Q that faces it; -1 for none.
std::pair<Long, Long> DepthRange(const Polyline2d& p, const UShort& axis, const Polyline2d& q);
// Movement along the other axis against the outline's overall direction.
Long ReverseLength(const Polyline2d& p, const UShort& axis);
ImpasseStat ImpasseStatistics(const Polyline2d& p);

// Splits the first segment rising along the other axis past q with two
// copies of its projection; answers the first copy, or the end.
Polyline2d::iterator SplitAtProjection(Polyline2d& p, const UShort& axis, const tPointNd<Long, 2>& q);
// Removes repeated points and points inside straight runs or spikes; the
// ends stay. Answers how many points went.
ULong SimplifyOutline(Polyline2d& p);
// Puts the item's rectangle at the front-line corner c, in the direction of
// the corner mask and the orientation k.
bool AddRectAtCorner(Polyline2d& p, Polyline2d::iterator c, const IItem2d& item, const UShort& mask, const UShort& k);
// Runs the outline once around a rectangle that touches it.
bool SpliceRectangle(Polyline2d& p, const Ptr<IBoxPos2d>& rect);

// A point put into A after a position, as SplitAtProjection puts it there
// (twice: the edge of no length between the copies counts for nothing).
struct OutlineSplit {
    Polyline2d::const_iterator after;
    OutlinePoint point;
};

// Where SplitAtProjection would split P: the point before the split and the
// projection; false when it would not.
bool FindProjection(const Polyline2d& p, const UShort& axis, const tPointNd<Long, 2>& q, OutlineSplit& at);

// The rectangle lies inside the free region bounded by A and B.
bool RectangleFits(const IBoxPos2d& rect, const Polyline2d& a, const Polyline2d& b);
// The same for the rectangle from lo to hi, with A split where given.
bool RectangleFits(const OutlinePoint& lo, const OutlinePoint& hi, const Polyline2d& a, const Polyline2d& b,
                   const OutlineSplit* split = nullptr);
// The same on the closed outline of a non-empty A and B as ClosedOutline
// makes it, for many rectangles against one outline.
bool RectangleFits(const OutlinePoint& lo, const OutlinePoint& hi, const std::vector<OutlinePoint>& closed);
// And with a point put in after the given position, as a split puts it.
bool RectangleFits(const OutlinePoint& lo, const OutlinePoint& hi, const std::vector<OutlinePoint>& closed,
                   std::size_t after, const OutlinePoint& point);
// The corner point, moved a little into its rectangle, lies inside the outline.
bool CornerInsideOutline(const OutlinePoint& p, Byte mask, const Polyline2d& a, const Polyline2d& b);
bool SegmentCrossesOutline(const OutlinePoint& a, const OutlinePoint& b, const Polyline2d& pa, const Polyline2d& pb);
// Proper crossing of two axis-parallel segments; touching is no crossing.
bool SegmentsCross(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c, const OutlinePoint& d);
// Strictly inside.
bool IsInsideBox(const IBoxPos2d& rect, const OutlinePoint& p);
// The lowest corner index equal to q, or lying strictly inside (a, b); 8 for none.
UShort CornerIndexAt(const IBoxPos2d& rect, const OutlinePoint& q);
UShort CornerIndexOnSegment(const IBoxPos2d& rect, const OutlinePoint& a, const OutlinePoint& b);
// p strictly between a and b on the segment's line.
bool IsInsideSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b);

// A copy of p moved by delta along one axis.
tPointNd<Long, 2> ShiftPoint(const tPointNd<Long, 2>& p, const UShort& axis, Long delta);
OutlinePoint ShiftPoint(const OutlinePoint& p, const UShort& axis, Long delta);

// Corner code of a front-line point c between a and b: bit 0 when the edge
// along x leaves c toward smaller x, bit 1 when the edge along y leaves it
// toward smaller y.
UShort CornerCode(const OutlinePoint& a, const OutlinePoint& c, const OutlinePoint& b);

}  // namespace KESL::Q6D
