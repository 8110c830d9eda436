/*
 * Measures outlines made mainly of axis-parallel segments, tests rectangles against the region
 * they enclose, and cuts placed rectangles out of them. The region is bounded by list a, then list
 * b, then the way back to a's first point; WalkClosed feeds those edges to the square, parity and
 * crossing tests, and ClosedOutline lays the same edges out in a vector for repeated tests. The
 * fit tests only read. AddRectAtCorner and SpliceRectangle change the front line and end in
 * SimplifyOutline; neither checks that the rectangle fits, so that test comes first. Nothing is
 * kept between calls.
 */
#include "pack2d/polyline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "model/item_if.h"
#include "placement/box_pos.h"

namespace KESL::Q6D {

namespace {

using Wide = std::int64_t;

// Measures along y only when both x are equal; an oblique segment counts by its x difference
// alone, so (0,0) to (3,4) gives 3. Widening before the subtraction keeps far-apart coordinates
// from overflowing.
Wide SegmentLength(const OutlinePoint& a, const OutlinePoint& b)
{
    return a.x == b.x ? std::abs(Wide{a.y} - b.y) : std::abs(Wide{a.x} - b.x);
}

Wide Distance(Long a, Long b) { return std::abs(Wide{a} - b); }

// Calls f for each edge of the closed outline: A, then the points of B, back
// to A's first point, without building it; with a split, its point comes
// once after its position. f answers true to stop; the walk answers whether
// it was stopped.
template <class Closing, class F>
bool WalkClosed(const Polyline2d& a, const Closing& b, F&& f, const OutlineSplit* split = nullptr)
{
    // An empty first list answers "not stopped", which a fit test could take for a pass, so the
    // callers that care check for empty lists first.
    if (a.empty()) return false;
    // Null until the first point has been visited, so the first edge is reported at the second
    // point. It points into the walked lists or at the split's point, which must stay in place
    // during the walk.
    const OutlinePoint* prev = nullptr;
    auto visit = [&](const OutlinePoint& p) {
        const bool stop = prev && f(*prev, p);
        prev = &p;
        return stop;
    };
    if (split) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (visit(*it)) return true;
            // SplitAtProjection inserts this point twice, but the edge between the two equal
            // points has no length and the tests skip such edges, so one visit gives the same
            // answers.
            if (it == split->after && visit(split->point)) return true;
        }
    } else {
        for (const OutlinePoint& p : a)
            if (visit(p)) return true;
    }
    for (const OutlinePoint& p : b)
        if (visit(p)) return true;
    return visit(a.front());
}

// Each edge adds its y times its step in x, so edges along y add nothing and the sign follows the
// direction of travel: (0,0), (0,10), (20,10), (20,0) gives 10 * 20 = 200, the reverse order -200.
template <class Closing>
double SquareOf(const Polyline2d& a, const Closing& b)
{
    double sum = 0.0;
    WalkClosed(a, b, [&sum](const OutlinePoint& p, const OutlinePoint& n) {
        sum += static_cast<double>(p.y) * (static_cast<double>(n.x) - static_cast<double>(p.x));
        return false;
    });
    return sum;
}

// The two corners of a rectangle, read once.
struct RectCorners {
    OutlinePoint lo;
    OutlinePoint hi;

    explicit RectCorners(const IBoxPos2d& r)
        : lo(r.MinCoord(0), r.MinCoord(1)), hi(r.MaxCoord(0), r.MaxCoord(1))
    {
    }
    RectCorners(const OutlinePoint& l, const OutlinePoint& h) : lo(l), hi(h) {}
    // Bit 0 takes the far x side, bit 1 the far y side.
    OutlinePoint Corner(unsigned k) const { return OutlinePoint(k & 1u ? hi.x : lo.x, k & 2u ? hi.y : lo.y); }
    // Strict on all sides: a point on the border is not inside, so an outline may run flush along
    // a rectangle without refusing it.
    bool Inside(const OutlinePoint& p) const { return lo.x < p.x && p.x < hi.x && lo.y < p.y && p.y < hi.y; }
};

// SegmentsCross, inlined into the walks that call it for every edge.
inline bool Cross(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c, const OutlinePoint& d)
{
    // Both comparisons are strict, so touching is no crossing: (5,0)-(5,10) is crossed by
    // (0,5)-(10,5), but not by (5,5)-(10,5), which only starts on it.
    if (a.x == b.x)
        return c.x != d.x && std::min(a.y, b.y) < c.y && c.y < std::max(a.y, b.y) && std::min(c.x, d.x) < a.x &&
               a.x < std::max(c.x, d.x);
    return c.y != d.y && std::min(a.x, b.x) < c.x && c.x < std::max(a.x, b.x) && std::min(c.y, d.y) < a.y &&
           a.y < std::max(c.y, d.y);
}

// Going around a rectangle: 0, 1, 3, 2, 0.
constexpr UShort kNextCorner[4] = {1, 3, 0, 2};
// Lies outside the corner numbers 0 to 3, so it serves both as the "not found" answer and as the
// condition that keeps the searches in SpliceRectangle going.
constexpr UShort kNoCorner = 8;

// The ray-parity counters of one corner test.
struct ParityCount {
    // Edges met by the rays going down, up, left and right from the corner. From inside a closed
    // outline each ray meets an odd number of them.
    unsigned below = 0, above = 0, left = 0, right = 0;

    void Edge(const OutlinePoint& p, Byte mask, const OutlinePoint& e0, const OutlinePoint& e1)
    {
        const bool farX = mask & 1u;
        const bool farY = mask & 2u;
        // Half-open ranges: the point is taken a little inside its rectangle.
        auto within = [](Long v, Long a, Long b, bool far) {
            // A vertex shared by two edges must count once. With edges 0..10 and 10..20 and v =
            // 10, a far corner takes only the first and a near corner only the second, each time
            // the edge on its rectangle's side.
            return far ? ((a < v && v <= b) || (b < v && v <= a)) : ((a <= v && v < b) || (b <= v && v < a));
        };
        if (e0.y == e1.y && within(p.x, e0.x, e1.x, farX)) {
            // An edge running through the corner counts as lying on the side away from the
            // rectangle: below a near-y corner, above a far-y one. This is what lets a rectangle
            // flush with the outline pass.
            const bool isBelow = e0.y == p.y ? !farY : e0.y < p.y;
            ++(isBelow ? below : above);
        }
        if (e0.x == e1.x && within(p.y, e0.y, e1.y, farY)) {
            const bool isLeft = e0.x == p.x ? !farX : e0.x < p.x;
            ++(isLeft ? left : right);
        }
    }
    bool Inside() const { return (below & 1u) && (above & 1u) && (left & 1u) && (right & 1u); }
};

// The rectangle tests for an edge along x: a ray up or down from a corner
// meets it when the corner's x lies in its half-open range, and it can cross
// only the two sides along y.
inline bool HorizontalEdgeRefuses(const RectCorners& r, ParityCount (&parity)[4], const OutlinePoint& e0,
                                  const OutlinePoint& e1)
{
    const Long x0 = std::min(e0.x, e1.x);
    const Long x1 = std::max(e0.x, e1.x);
    const Long y = e0.y;
    // Corners 0 and 2 share the near x, so one range check serves both. The <= for the near y and
    // the < for the far y repeat the choice ParityCount::Edge makes for an edge through the
    // corner; the two must stay in step.
    if (x0 <= r.lo.x && r.lo.x < x1) {
        ++(y <= r.lo.y ? parity[0].below : parity[0].above);
        ++(y < r.hi.y ? parity[2].below : parity[2].above);
    }
    if (x0 < r.hi.x && r.hi.x <= x1) {
        ++(y <= r.lo.y ? parity[1].below : parity[1].above);
        ++(y < r.hi.y ? parity[3].below : parity[3].above);
    }
    // The edge lies strictly between the rectangle's two y and passes strictly through one of its
    // sides. Returning here leaves the parities incomplete, which does no harm because the
    // rectangle is already refused.
    if (std::min(r.lo.y, r.hi.y) < y && y < std::max(r.lo.y, r.hi.y) &&
        ((x0 < r.lo.x && r.lo.x < x1) || (x0 < r.hi.x && r.hi.x < x1)))
        return true;
    // Catches an edge that enters the rectangle without passing through a side: for the rectangle
    // 0..10 by 0..10, the edge (0,5)-(10,5) ends on both sides and crosses neither, but its middle
    // (5,5) is inside.
    return r.Inside((e0 + e1) / 2);
}

// The same for an edge along y, with the rays to the left and right.
inline bool VerticalEdgeRefuses(const RectCorners& r, ParityCount (&parity)[4], const OutlinePoint& e0,
                                const OutlinePoint& e1)
{
    const Long y0 = std::min(e0.y, e1.y);
    const Long y1 = std::max(e0.y, e1.y);
    const Long x = e0.x;
    // Corners 0 and 1 share the near y here, and 2 and 3 the far y below; otherwise the pattern is
    // that of the edges along x.
    if (y0 <= r.lo.y && r.lo.y < y1) {
        ++(x <= r.lo.x ? parity[0].left : parity[0].right);
        ++(x < r.hi.x ? parity[1].left : parity[1].right);
    }
    if (y0 < r.hi.y && r.hi.y <= y1) {
        ++(x <= r.lo.x ? parity[2].left : parity[2].right);
        ++(x < r.hi.x ? parity[3].left : parity[3].right);
    }
    if (std::min(r.lo.x, r.hi.x) < x && x < std::max(r.lo.x, r.hi.x) &&
        ((y0 < r.lo.y && r.lo.y < y1) || (y0 < r.hi.y && r.hi.y < y1)))
        return true;
    return r.Inside((e0 + e1) / 2);
}

// The tests of one rectangle against the edges of an outline, fed one edge
// at a time: true when the edge refuses it; the corner parities after all.
struct FitTest {
    RectCorners r;
    OutlinePoint corner[4];
    ParityCount parity[4];

    FitTest(const OutlinePoint& lo, const OutlinePoint& hi)
        : r(lo, hi), corner{r.Corner(0), r.Corner(1), r.Corner(2), r.Corner(3)}
    {
    }
    bool operator()(const OutlinePoint& e0, const OutlinePoint& e1)
    {
        // Edges without length appear where the two lists share an end point. They have no
        // direction and would otherwise fall into the branch for edges along x.
        if (e0 == e1) return false;
        // Axis-parallel edges, nearly all of them, take the tests worked out
        // for their direction; the counts and answers stay the same.
        if (e0.y == e1.y) return HorizontalEdgeRefuses(r, parity, e0, e1);
        if (e0.x == e1.x) return VerticalEdgeRefuses(r, parity, e0, e1);
        for (unsigned k = 0; k < 4; ++k) parity[k].Edge(corner[k], static_cast<Byte>(k), e0, e1);
        // Only oblique edges get this far. The order 0, 1, 3, 2 takes the sides one after another
        // around the rectangle.
        for (unsigned j : {0u, 1u, 3u, 2u})
            if (Cross(corner[j], corner[kNextCorner[j]], e0, e1)) return true;
        return r.Inside((e0 + e1) / 2);
    }
    bool Passed() const
    {
        // Meaningful only after the whole outline has been fed in. It refuses a rectangle lying
        // entirely outside, which no edge crosses but whose corners see even counts.
        for (const ParityCount& c : parity)
            if (!c.Inside()) return false;
        return true;
    }
};

bool Removable(const OutlinePoint& q, const OutlinePoint& p, const OutlinePoint& n)
{
    // Points in line are dropped even when the path turns back on itself: in (0,0), (10,0), (5,0)
    // the middle point goes, and the spike with it.
    return q == p || p == n || (q.x == p.x && p.x == n.x) || (q.y == p.y && p.y == n.y);
}

}  // namespace

void ClosedOutline(std::vector<OutlinePoint>& out, const Polyline2d& a, const Polyline2d& b)
{
    // The points of a keep their positions as indices, and edge i runs from out[i - 1] to out[i].
    // The first point is repeated at the end so that the closing edge needs no special case. An
    // empty a leaves out empty, which the fit tests refuse.
    out.clear();
    if (a.empty()) return;
    out.reserve(a.size() + b.size() + 1);
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    out.push_back(a.front());
}

double OutlineSquare(const Polyline2d& a, const Polyline2d& b) { return SquareOf(a, b); }

double OutlineSquareWithSegment(const Polyline2d& a, const tPointNd<Long, 2>& p, const tPointNd<Long, 2>& q)
{
    // The segment from p to q stands in for the closing line, so p has to be the end that follows
    // a's last point; swapping them makes the outline cross itself and changes the square.
    const std::array<OutlinePoint, 2> closing{OutlinePoint(p), OutlinePoint(q)};
    return SquareOf(a, closing);
}

Long OutlinePerimeter(const Polyline2d& p, const UShort& axis)
{
    if (p.size() < 2) return 0;
    Wide sum = 0;
    const auto lastStart = std::prev(p.end(), 2);
    for (auto it = p.begin(); it != std::prev(p.end()); ++it) {
        const auto next = std::next(it);
        // Only an end segment running along the axis is left out; inner ones count in both
        // directions. For (0,0), (0,10), (20,10), (20,0) and the y axis both ends drop out and 20
        // remains.
        const bool end = it == p.begin() || it == lastStart;
        if (end && SegmentAxis(*it, *next) == axis) continue;
        sum += SegmentLength(*it, *next);
    }
    return static_cast<Long>(sum);
}

Long AxisLength(const Polyline2d& p, const UShort& axis, bool trim)
{
    if (p.size() < 2) return 0;
    Wide sum = 0;
    const auto lastStart = std::prev(p.end(), 2);
    for (auto it = p.begin(); it != std::prev(p.end()); ++it) {
        // Trimming drops both end segments whatever their direction, so a line of two or three
        // points gives 0.
        if (trim && (it == p.begin() || it == lastStart)) continue;
        const auto next = std::next(it);
        if (SegmentAxis(*it, *next) == axis) sum += SegmentLength(*it, *next);
    }
    return static_cast<Long>(sum);
}

std::pair<Long, Long> DepthRange(const Polyline2d& p, const UShort& axis, const Polyline2d& q)
{
    Wide smallest = -1;
    Wide largest = -1;
    // Lines without a segment, or an axis other than 0 and 1, give the same {-1, -1} as when no
    // point faces a segment of q.
    if (p.size() < 2 || q.size() < 2 || axis > 1) return {-1, -1};
    const UShort o = static_cast<UShort>(1 - axis);
    // An end segment along the axis leads to the line's outer end, whose depth would distort the
    // range, so that end point is passed over below.
    const bool skipFirst = SegmentAxis(*p.begin(), *std::next(p.begin())) == axis;
    const bool skipLast = SegmentAxis(*std::prev(p.end(), 2), p.back()) == axis;
    const auto last = std::prev(p.end());
    for (auto it = p.begin(); it != p.end(); ++it) {
        if ((skipFirst && it == p.begin()) || (skipLast && it == last)) continue;
        const OutlinePoint& pt = *it;
        for (auto c = q.begin(); std::next(c) != q.end(); ++c) {
            const OutlinePoint& e = *std::next(c);
            // Only segments of q square to the axis can face a point. With the y axis, the point
            // (3,4) and the segment (0,20)-(10,20) give a depth of 20 - 4 = 16; the ends of the
            // segment count too.
            if ((*c)[axis] != e[axis]) continue;
            const Long low = std::min((*c)[o], e[o]);
            const Long high = std::max((*c)[o], e[o]);
            if (pt[o] < low || pt[o] > high) continue;
            const Wide d = Distance(pt[axis], (*c)[axis]);
            if (smallest == -1 || d < smallest) smallest = d;
            if (largest == -1 || d > largest) largest = d;
        }
    }
    return {static_cast<Long>(smallest), static_cast<Long>(largest)};
}

Long ReverseLength(const Polyline2d& p, const UShort& axis)
{
    if (p.size() < 2 || axis > 1) return 0;
    const UShort o = static_cast<UShort>(1 - axis);
    // Turns the steps so that those against the overall direction come out positive. For the
    // coordinates 0, 5, 3, 10 the line rises, and only the step from 5 to 3 counts, giving 2. With
    // equal ends the rising steps are counted.
    const Wide sign = p.front()[o] < p.back()[o] ? -1 : 1;
    Wide sum = 0;
    for (auto it = p.begin(); std::next(it) != p.end(); ++it) {
        const Wide step = (Wide{(*std::next(it))[o]} - (*it)[o]) * sign;
        if (step > 0) sum += step;
    }
    return static_cast<Long>(sum);
}

ImpasseStat ImpasseStatistics(const Polyline2d& p)
{
    ImpasseStat stat;
    if (p.size() < 2) return stat;
    // Three points or fewer hold no window of four, so the first segment's length stands as the
    // mean width and the other figures keep their initial values.
    if (p.size() <= 3) {
        stat.mean_w = static_cast<double>(SegmentLength(*p.begin(), *std::next(p.begin())));
        return stat;
    }
    std::size_t n = 0;
    double sw = 0, sw2 = 0, sd = 0, sd2 = 0, sf = 0, sf2 = 0;
    // A window of four consecutive points slides over the list in place.
    auto i0 = p.begin();
    auto i1 = std::next(i0), i2 = std::next(i1), i3 = std::next(i2);
    for (; i3 != p.end(); i0 = i1, i1 = i2, i2 = i3, ++i3) {
        const OutlinePoint &e0 = *i0, &e1 = *i1, &e2 = *i2, &e3 = *i3;
        const UShort m = SegmentAxis(e1, e2);
        const UShort o = static_cast<UShort>(1 - m);
        // Both neighbours of the middle segment leave it to the same side. Either side will do, so
        // bumps count as well as dents; a stair step does not.
        const bool notch = (e0[o] > e1[o] && e3[o] > e2[o]) || (e0[o] < e1[o] && e3[o] < e2[o]);
        if (!notch) continue;
        const double w = static_cast<double>(Distance(e1[m], e2[m]));
        // The shallower side sets the depth. For (0,10), (0,4), (3,4), (3,12) the width is 3, the
        // depth min(6, 8) = 6, and the difference f is 3.
        const double d = static_cast<double>(std::min(Distance(e0[o], e1[o]), Distance(e3[o], e2[o])));
        const double f = d - w;
        ++n;
        sw += w, sw2 += w * w, sd += d, sd2 += d * d, sf += f, sf2 += f * f;
    }
    if (n == 0) {
        // With no notch at all, the distance between the two ends takes the place of the mean
        // width.
        stat.mean_w = static_cast<double>(SegmentLength(p.front(), p.back()));
        return stat;
    }
    const double count = static_cast<double>(n);
    auto spread = [count](double sum, double squares) {
        const double mean = sum / count;
        // Mean of the squares less the square of the mean: widths 2 and 4 give 10 - 9 = 1.
        // Rounding can push equal values slightly below zero, hence the check before the root.
        const double v = squares / count - mean * mean;
        return v >= 0.0 ? std::sqrt(v) : 0.0;
    };
    stat.mean_w = sw / count, stat.disp_w = spread(sw, sw2);
    stat.mean_d = sd / count, stat.disp_d = spread(sd, sd2);
    stat.mean_f = sf / count, stat.disp_f = spread(sf, sf2);
    return stat;
}

bool FindProjection(const Polyline2d& p, const UShort& axis, const tPointNd<Long, 2>& q, OutlineSplit& at)
{
    if (axis > 1) return false;
    const UShort o = static_cast<UShort>(1 - axis);
    const Long v = q[o];
    for (auto it = p.begin(); it != p.end() && std::next(it) != p.end(); ++it) {
        const auto next = std::next(it);
        // Takes the first segment on which the other coordinate rises strictly through v; falling
        // segments and hits on an end point do not count. With axis 1 and q = (5,0), the segment
        // (0,8)-(10,8) gives the point (5,8).
        if (!((*it)[o] < v && v < (*next)[o])) continue;
        at.after = it;
        // The coordinate along the axis comes from the segment's start, so the result lies on the
        // segment only if that is axis-parallel. When nothing is found, at stays untouched.
        at.point = *it;
        at.point[o] = v;
        return true;
    }
    return false;
}

Polyline2d::iterator SplitAtProjection(Polyline2d& p, const UShort& axis, const tPointNd<Long, 2>& q)
{
    OutlineSplit at;
    if (!FindProjection(p, axis, q, at)) return p.end();
    // The list is p's own: the position may be made mutable again.
    const auto next = std::next(p.erase(at.after, at.after));
    // Both points go in before next, giving start, first, second, end. A rectangle added at the
    // first then has the second to return to, without a detour over the segment's end.
    const auto first = p.insert(next, at.point);
    p.insert(next, at.point);
    return first;
}

ULong SimplifyOutline(Polyline2d& p)
{
    ULong removed = 0;
    // The first and last points are never removed, so the line keeps its ends.
    if (p.size() < 3) return 0;
    // After a removal nothing before the predecessor changes, so the scan
    // goes on from there: the same removals as starting over, in one pass.
    auto it = std::next(p.begin());
    while (it != p.end() && std::next(it) != p.end()) {
        const auto prev = std::prev(it);
        const auto next = std::next(it);
        if (Removable(*prev, *it, *next)) {
            p.erase(it);
            ++removed;
            // Stepping back lets a removal set off another: in (0,0), (0,5), (3,5), (0,5), (0,9)
            // dropping (3,5) leaves two equal points, and in the end only (0,0) and (0,9) remain.
            // The first point has no predecessor, so from there the scan goes forward.
            it = prev == p.begin() ? next : prev;
        } else {
            it = next;
        }
    }
    return removed;
}

// Replaces the corner by the way around the rectangle's other three corners. With the line (0,0),
// (0,10), (20,10), the corner (0,10), mask 2 and a 5 by 3 item, it becomes (0,0), (0,7), (5,7),
// (5,10), (20,10). False leaves the line as it was; after true, c may have been erased by the
// simplification and must not be used.
bool AddRectAtCorner(Polyline2d& p, Polyline2d::iterator c, const IItem2d& item, const UShort& mask, const UShort& k)
{
    if (c == p.end() || p.size() < 2) return false;
    const auto next = std::next(c);
    const bool first = c == p.begin();
    const bool last = next == p.end();
    UShort s = 0;
    if (first) {
        s = SegmentAxis(*c, *next);
    } else {
        const auto prev = std::prev(c);
        // The code names the quadrant between the corner's two arms in the terms of mask.
        // Differing in both bits means the rectangle would lie in the opposite quadrant: in the
        // example above the code is 2, so mask 1 is refused. The two ends of the line have only
        // one arm and skip this.
        if (!last && (CornerCode(*prev, *c, *next) ^ mask) == 3) return false;
        s = static_cast<UShort>(1 - SegmentAxis(*prev, *c));
    }
    const UShort t = static_cast<UShort>(1 - s);

    // Only bit 0 of the orientation turns the rectangle.
    Long extent[2] = {static_cast<Long>(item.Size(static_cast<UShort>(k & 1u))),
                      static_cast<Long>(item.Size(static_cast<UShort>((k + 1u) & 1u)))};
    // A set bit makes the rectangle extend towards smaller coordinates on that axis.
    for (UShort a = 0; a < 2; ++a)
        if (mask & (1u << a)) extent[a] = detail::WrapSub<Long>(0, extent[a]);

    const OutlinePoint xs = ShiftPoint(*c, s, extent[s]);
    const OutlinePoint xst = ShiftPoint(xs, t, extent[t]);
    const OutlinePoint xt = ShiftPoint(*c, t, extent[t]);
    // At the end of the line the points go before c, so that c remains the last point; elsewhere
    // they go after it. The path leaves along the incoming segment's axis t and comes back along
    // s. The same position serves three insertions, which needs a list whose iterators survive
    // them.
    const auto at = last ? c : next;
    p.insert(at, xt);
    p.insert(at, xst);
    p.insert(at, xs);
    SimplifyOutline(p);
    return true;
}

bool SpliceRectangle(Polyline2d& p, const Ptr<IBoxPos2d>& rect)
{
    if (!rect) return false;
    const RectCorners r(*rect);
    // Three kinds of contact are tried in turn: a point of the line on a corner, a corner inside a
    // segment, a point of the line inside a side. k becomes the corner to start from and q the
    // point to insert after.
    auto q = p.end();
    UShort k = kNoCorner;
    for (auto it = p.begin(); it != p.end() && k == kNoCorner; ++it)
        if ((k = CornerIndexAt(*rect, *it)) != kNoCorner) q = it;
    for (auto it = p.begin(); k == kNoCorner && it != p.end() && std::next(it) != p.end(); ++it)
        if ((k = CornerIndexOnSegment(*rect, *it, *std::next(it))) != kNoCorner) q = it;
    for (auto it = p.begin(); k == kNoCorner && it != p.end(); ++it) {
        for (UShort j = 0; j < 4; ++j)
            if (IsInsideSegment(*it, r.Corner(j), r.Corner(kNextCorner[j]))) {
                k = j;
                q = it;
                break;
            }
    }
    if (k == kNoCorner) return false;

    // Five steps go around the rectangle and back to the starting corner, from where the line goes
    // on. For (0,0), (0,10), (20,10) and the rectangle (0,7)-(5,10) this inserts (0,7), (5,7),
    // (5,10), (0,10), and the simplification removes both (0,10), the parts walked there and back.
    for (int i = 0; i < 5; ++i) {
        const OutlinePoint corner = r.Corner(k);
        if (!(*q == corner)) q = p.insert(std::next(q), corner);
        k = kNextCorner[k];
    }
    SimplifyOutline(p);
    return true;
}

bool RectangleFits(const IBoxPos2d& rect, const Polyline2d& a, const Polyline2d& b)
{
    const RectCorners r(rect);
    return RectangleFits(r.lo, r.hi, a, b);
}

bool RectangleFits(const OutlinePoint& lo, const OutlinePoint& hi, const Polyline2d& a, const Polyline2d& b,
                   const OutlineSplit* split)
{
    if (a.empty() || b.empty()) return false;
    // Handed to the walk as an lvalue, so the walk counts into this very object and Passed reads
    // the finished parities.
    FitTest test(lo, hi);
    // One walk over the outline serves the corner, edge and midpoint tests;
    // a crossing edge or a midpoint inside ends it.
    if (WalkClosed(a, b, test, split)) return false;
    return test.Passed();
}

bool RectangleFits(const OutlinePoint& lo, const OutlinePoint& hi, const std::vector<OutlinePoint>& closed)
{
    if (closed.size() < 2) return false;
    FitTest test(lo, hi);
    for (std::size_t i = 1; i < closed.size(); ++i)
        if (test(closed[i - 1], closed[i])) return false;
    return test.Passed();
}

bool RectangleFits(const OutlinePoint& lo, const OutlinePoint& hi, const std::vector<OutlinePoint>& closed,
                   std::size_t after, const OutlinePoint& point)
{
    // The split edge needs a successor, so after may not be the last position.
    if (closed.size() < 2 || after + 1 >= closed.size()) return false;
    FitTest test(lo, hi);
    // The edge from after to after + 1 is replaced by two edges through the point. With six points
    // and after = 2 the tests see 0-1, 1-2, 2-point, point-3, 3-4 and 4-5.
    for (std::size_t i = 1; i <= after; ++i)
        if (test(closed[i - 1], closed[i])) return false;
    if (test(closed[after], point) || test(point, closed[after + 1])) return false;
    for (std::size_t i = after + 2; i < closed.size(); ++i)
        if (test(closed[i - 1], closed[i])) return false;
    return test.Passed();
}

bool CornerInsideOutline(const OutlinePoint& p, Byte mask, const Polyline2d& a, const Polyline2d& b)
{
    if (a.empty() || b.empty()) return false;
    ParityCount count;
    WalkClosed(a, b, [&](const OutlinePoint& e0, const OutlinePoint& e1) {
        // Never stops the walk, since the parity needs every edge. The mask says which corner of
        // its rectangle p is, and so to which side an edge through p counts.
        if (!(e0 == e1)) count.Edge(p, mask, e0, e1);
        return false;
    });
    return count.Inside();
}

bool SegmentCrossesOutline(const OutlinePoint& a, const OutlinePoint& b, const Polyline2d& pa, const Polyline2d& pb)
{
    if (pa.empty() || pb.empty() || a == b) return false;
    return WalkClosed(pa, pb, [&](const OutlinePoint& e0, const OutlinePoint& e1) {
        return !(e0 == e1) && Cross(a, b, e0, e1);
    });
}

bool SegmentsCross(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c, const OutlinePoint& d)
{
    return Cross(a, b, c, d);
}

bool IsInsideBox(const IBoxPos2d& rect, const OutlinePoint& p) { return RectCorners(rect).Inside(p); }

UShort CornerIndexAt(const IBoxPos2d& rect, const OutlinePoint& q)
{
    const RectCorners r(rect);
    for (UShort k = 0; k < 4; ++k)
        if (r.Corner(k) == q) return k;
    return kNoCorner;
}

UShort CornerIndexOnSegment(const IBoxPos2d& rect, const OutlinePoint& a, const OutlinePoint& b)
{
    // Only corners strictly between a and b count; a corner on an end point is what CornerIndexAt
    // finds.
    const RectCorners r(rect);
    for (UShort k = 0; k < 4; ++k)
        if (IsInsideSegment(r.Corner(k), a, b)) return k;
    return kNoCorner;
}

bool IsInsideSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b)
{
    UShort axis;
    if (a.x == b.x && b.x == p.x)
        axis = 1;
    else if (a.y == b.y && b.y == p.y)
        axis = 0;
    else
        return false;
    // The strict comparison leaves out both end points, so a segment without length contains
    // nothing.
    return std::min(a[axis], b[axis]) < p[axis] && p[axis] < std::max(a[axis], b[axis]);
}

tPointNd<Long, 2> ShiftPoint(const tPointNd<Long, 2>& p, const UShort& axis, Long delta)
{
    tPointNd<Long, 2> r(p);
    // Any other axis returns the point unshifted.
    if (axis < 2) r[axis] = detail::WrapAdd(r[axis], delta);
    return r;
}

OutlinePoint ShiftPoint(const OutlinePoint& p, const UShort& axis, Long delta)
{
    OutlinePoint r(p);
    if (axis < 2) r[axis] = detail::WrapAdd(r[axis], delta);
    return r;
}

UShort CornerCode(const OutlinePoint& a, const OutlinePoint& c, const OutlinePoint& b)
{
    // Picks the neighbour that differs from the corner in x and the one that differs in y, so the
    // two arms may come in either order.
    const OutlinePoint& h = a.x != c.x ? a : b;
    const OutlinePoint& v = a.y != c.y ? a : b;
    UShort code = 0;
    // Bit 0 is set when the arm along x goes to smaller x, bit 1 when the arm along y goes to
    // smaller y: (0,0), (0,10), (20,10) gives 2. AddRectAtCorner compares this with its mask, so
    // the bits must keep the same meaning.
    if (h.x <= c.x) code |= 1u;
    if (c.y >= v.y) code |= 2u;
    return code;
}

}  // namespace KESL::Q6D
