#include "pack2d/pack_area2d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include "pack2d/boxed_area2d.h"
#include "geometry/crank.h"
#include "pack2d/item2d.h"

namespace KESL::Q6D {

namespace {

PackArea2dImpl* AsArea(const Ptr<IPackArea2d>& p) { return p ? dynamic_cast<PackArea2dImpl*>(p.get()) : nullptr; }

ULong PointDistance(const OutlinePoint& p, const OutlinePoint& q)
{
    const bool sameX = p.x == q.x;
    const bool sameY = p.y == q.y;
    if (sameX && sameY) return 0;
    if (sameX) return static_cast<ULong>(std::abs(std::int64_t{p.y} - q.y));
    if (sameY) return static_cast<ULong>(std::abs(std::int64_t{p.x} - q.x));
    // In floating point: the squares of large coordinates pass 64 bits.
    const double dx = static_cast<double>(p.x) - static_cast<double>(q.x);
    const double dy = static_cast<double>(p.y) - static_cast<double>(q.y);
    // A distance past the count range saturates: the cast alone would be undefined.
    const double d = std::sqrt(dx * dx + dy * dy);
    return d >= static_cast<double>(std::numeric_limits<ULong>::max()) ? std::numeric_limits<ULong>::max()
                                                                        : static_cast<ULong>(d);
}

int Sign(std::int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The placed rectangle of an item at a corner: its own corner of smallest x
// and y, moved back along the axes the direction points down.
Ptr<IBoxPos2d> PlacedRect(const OutlinePoint& corner, const Ptr<IItem2d>& item, UShort direction,
                          UShort orientation)
{
    const ULong alongX = item->GetSize(static_cast<UShort>(orientation % 2));
    const ULong alongY = item->GetSize(static_cast<UShort>((orientation + 1) % 2));
    tPointNd<Long, 2> pos(corner.x, corner.y);
    if (direction & 1u) pos[0] = detail::WrapSub(pos[0], static_cast<Long>(alongX));
    if (direction & 2u) pos[1] = detail::WrapSub(pos[1], static_cast<Long>(alongY));
    return MakePtr<BoxPos2dImpl>(item, orientation, pos);
}

// The two corners of that rectangle, as the placed box gives them.
void PlacedCorners(const OutlinePoint& corner, const IItem2d& item, UShort direction, UShort orientation,
                   OutlinePoint& lo, OutlinePoint& hi)
{
    lo = corner;
    if (direction & 1u) lo.x = detail::WrapSub(lo.x, static_cast<Long>(item.GetSize(static_cast<UShort>(orientation % 2))));
    if (direction & 2u)
        lo.y = detail::WrapSub(lo.y, static_cast<Long>(item.GetSize(static_cast<UShort>((orientation + 1) % 2))));
    hi.x = detail::WrapAdd(lo.x, static_cast<Long>(item.Size(Crank2d::ItemAxisAlong(orientation, 0))));
    hi.y = detail::WrapAdd(lo.y, static_cast<Long>(item.Size(Crank2d::ItemAxisAlong(orientation, 1))));
}

// A corner between two front-line points takes only a direction that lies
// against one of the two edges meeting there.
bool CornerCodeAllows(const Polyline2d& front, Polyline2d::const_iterator c, UShort direction)
{
    if (c == front.begin() || std::next(c) == front.end()) return true;
    return (CornerCode(*std::prev(c), *c, *std::next(c)) ^ direction) != 3;
}

enum class Gap { None, Closed, Refused };

// One window K0..K3 of the front line: closes a chink or a break within the
// limits. Widths of what was closed go to chink and step.
Gap CloseWindow(const PackArea2dImpl& area, Polyline2d& front, Polyline2d::iterator i0, Long maxChink,
                Long maxBreak, Item2dImpl& stripItem, const Ptr<BoxPos2dFake>& strip, ULong& chink, ULong& step)
{
    const auto i1 = std::next(i0), i2 = std::next(i1), i3 = std::next(i2);
    OutlinePoint& k0 = *i0;
    OutlinePoint& k3 = *i3;
    const OutlinePoint k1 = *i1, k2 = *i2;
    const UShort a = k1.x != k2.x ? 1 : 0;
    const UShort c = static_cast<UShort>(1 - a);
    const bool shape = k0[a] != k1[a] && k0[c] == k1[c] && k1[a] == k2[a] && k1[c] != k2[c] && k2[a] != k3[a] &&
                       k2[c] == k3[c];
    if (!shape) return Gap::None;
    const int d1 = Sign(std::int64_t{k1[a]} - k0[a]);
    const int d2 = Sign(std::int64_t{k2[c]} - k1[c]);
    const int d3 = Sign(std::int64_t{k3[a]} - k2[a]);
    const std::int64_t width = std::abs(std::int64_t{k2[c]} - k1[c]);

    if (d1 == -d3) {
        // Chinks A and C (walls along x), B and D (along y): the U turns right twice.
        const bool ab = a == 0 ? (d1 > 0 && d2 < 0) : (d1 > 0 && d2 > 0);
        const bool cd = a == 0 ? (d1 < 0 && d2 > 0) : (d1 < 0 && d2 < 0);
        if (!(ab || cd) || width > maxChink) return Gap::None;
        if (k0[a] == k3[a]) {
            front.erase(i0, std::next(i3));
        } else {
            const bool lowFirst = k0[a] < k3[a];
            if (ab == lowFirst)
                k3[c] = k0[c];
            else
                k0[c] = k3[c];
            front.erase(i1, i3);
        }
        chink = static_cast<ULong>(width);
        return Gap::Closed;
    }

    // Breaks E, F, G, H: both walls run the same way.
    if (width > maxBreak) return Gap::None;
    // Along x the recessed part lies on the K3 side when the step rises
    // against the direction of travel; along y mirrored.
    const bool k3Side = a == 0 ? (d1 > 0 ? k1.y < k2.y : k1.y > k2.y) : (d1 > 0 ? k1.x > k2.x : k1.x < k2.x);
    const OutlinePoint& p = k3Side ? k1 : k0;
    const OutlinePoint& q = k3Side ? k3 : k2;
    stripItem.size_value[0] = static_cast<ULong>(std::abs(std::int64_t{p.x} - q.x));
    stripItem.size_value[1] = static_cast<ULong>(std::abs(std::int64_t{p.y} - q.y));
    strip->SetPos(tPointNd<Long, 2>(std::min(p.x, q.x), std::min(p.y, q.y)));
    if (!area.IsSupported(Ptr<IBoxPos2d>(strip))) return Gap::Refused;
    if (k3Side)
        k3[c] = k0[c];
    else
        k0[c] = k3[c];
    front.erase(i1, i3);
    step = static_cast<ULong>(width);
    return Gap::Closed;
}

}  // namespace

ULong MaxPointDistance(const Polyline2d& a, const Polyline2d& b)
{
    if (a.size() < 2 || b.size() < 2) return 0;
    std::vector<OutlinePoint> pts(a.begin(), a.end());
    pts.insert(pts.end(), b.begin(), b.end());
    ULong best = 0;
    for (std::size_t i = 0; i < pts.size(); ++i)
        for (std::size_t j = i + 1; j < pts.size(); ++j) best = std::max(best, PointDistance(pts[i], pts[j]));
    return best;
}

bool PackArea2dImpl::Recalc()
{
    distance_pending_ = true;
    return true;
}

ULong PackArea2dImpl::GetMaxPointDistance() const
{
    if (distance_pending_) {
        auto* self = const_cast<PackArea2dImpl*>(this);
        self->max_point_distance = MaxPointDistance(*self->GetPointList1(), *self->GetPointList2());
        distance_pending_ = false;
    }
    return max_point_distance;
}

namespace {

// The rectangle lies within the bounds of the outline of both lines (a
// not empty).
bool WithinBounds(const OutlinePoint& lo, const OutlinePoint& hi, const Polyline2d& a, const Polyline2d& b)
{
    OutlinePoint least = a.front(), most = a.front();
    for (const Polyline2d* line : {&a, &b})
        for (const OutlinePoint& p : *line) {
            least.x = std::min(least.x, p.x), least.y = std::min(least.y, p.y);
            most.x = std::max(most.x, p.x), most.y = std::max(most.y, p.y);
        }
    return least.x <= lo.x && least.y <= lo.y && hi.x <= most.x && hi.y <= most.y;
}

}  // namespace

void PackArea2dImpl::StepOutline::Build(PackArea2dImpl& area)
{
    front = area.GetPointList1();
    closing = area.GetPointList2();
    attach = area.GetPointList3();
    held = true;
    item = nullptr;
    sizes_known = 0;
    front_size = front->size();
    closing_size = closing->size();
    ClosedOutline(closed, *front, *closing);
    square = OutlineSquare(*front, *closing);
    least = most = closed.empty() ? OutlinePoint() : closed.front();
    for (const OutlinePoint& p : closed) {
        least.x = std::min(least.x, p.x), least.y = std::min(least.y, p.y);
        most.x = std::max(most.x, p.x), most.y = std::max(most.y, p.y);
    }
    // The end points take every direction, as CornerCodeAllows lets them.
    refused.assign(front_size, kRefusesNone);
    for (std::size_t i = 1; i + 1 < front_size; ++i)
        refused[i] = CornerCode(closed[i - 1], closed[i], closed[i + 1]) ^ 3;
    // Where FindProjection puts each closing point: the first front edge
    // rising past it across the packing axis.
    split_after.assign(closing_size, kNoSplit);
    split_point.resize(closing_size);
    const UShort axis = area.GetDirection();
    if (axis > 1) return;
    const UShort o = static_cast<UShort>(1 - axis);
    for (std::size_t j = 1; j < closing_size; ++j) {
        const Long v = closed[front_size + j][o];
        for (std::size_t i = 0; i + 1 < front_size; ++i) {
            if (!(closed[i][o] < v && v < closed[i + 1][o])) continue;
            split_after[j] = i;
            split_point[j] = closed[i];
            split_point[j][o] = v;
            break;
        }
    }
}

void PackArea2dImpl::StepOutline::TakeItem(const IItem2d& next)
{
    if (item == &next) return;
    item = &next;
    // The item's square is a long double: compared as the lines' test does.
    square_fits = !(square < next.GetSquare());
    sizes_known = 0;
}

inline void PackArea2dImpl::StepOutline::Corners(const OutlinePoint& corner, UShort direction, UShort orientation,
                                                 OutlinePoint& lo, OutlinePoint& hi)
{
    const unsigned t = orientation & 1u;
    if (!(sizes_known & (1u << t))) {
        back[t][0] = static_cast<Long>(item->GetSize(static_cast<UShort>(orientation % 2)));
        back[t][1] = static_cast<Long>(item->GetSize(static_cast<UShort>((orientation + 1) % 2)));
        extent[t][0] = static_cast<Long>(item->Size(Crank2d::ItemAxisAlong(orientation, 0)));
        extent[t][1] = static_cast<Long>(item->Size(Crank2d::ItemAxisAlong(orientation, 1)));
        sizes_known |= 1u << t;
    }
    lo = corner;
    if (direction & 1u) lo.x = detail::WrapSub(lo.x, back[t][0]);
    if (direction & 2u) lo.y = detail::WrapSub(lo.y, back[t][1]);
    hi.x = detail::WrapAdd(lo.x, extent[t][0]);
    hi.y = detail::WrapAdd(lo.y, extent[t][1]);
}

PackArea2dImpl::OutlineHold::OutlineHold(PackArea2dImpl& area) : area_(area) { area_.step_.outline.Build(area_); }

PackArea2dImpl::OutlineHold::~OutlineHold()
{
    area_.step_.outline.held = false;
    area_.step_.outline.item = nullptr;
}

// The tests of TestFrontCorner on the held layout, the cheapest first.
Ptr<IBoxPos2d> PackArea2dImpl::TestHeldFrontCorner(const ULong& corner, const Ptr<IItem2d>& item,
                                                   const UShort& direction, const UShort& orientation)
{
    StepOutline& s = step_.outline;
    // Without a closing line the fit test refuses.
    if (!item || corner >= s.front_size || s.closing_size == 0) return Ptr<IBoxPos2d>();
    if (s.refused[corner] == direction) return Ptr<IBoxPos2d>();
    s.TakeItem(*item);
    if (!s.square_fits) return Ptr<IBoxPos2d>();
    const OutlinePoint& c = s.closed[corner];
    OutlinePoint lo, hi;
    s.Corners(c, direction, orientation, lo, hi);
    if (!s.Within(lo, hi) || !RectangleFits(lo, hi, s.closed)) return Ptr<IBoxPos2d>();
    return PlacedRect(c, item, direction, orientation);
}

// The square test and ClosingCornerFits on the held layout.
bool PackArea2dImpl::HeldClosingCornerFits(const ULong& corner, const Ptr<IItem2d>& item, const UShort& direction,
                                           const UShort& orientation)
{
    StepOutline& s = step_.outline;
    const ULong j = corner - static_cast<ULong>(s.front_size);
    if (corner < s.front_size || j >= s.closing_size || j == 0) return false;
    const std::size_t after = s.split_after[j];
    if (after == StepOutline::kNoSplit) return false;
    s.TakeItem(*item);
    if (!s.square_fits) return false;
    const OutlinePoint& point = s.split_point[j];
    OutlinePoint lo, hi;
    s.Corners(point, direction, orientation, lo, hi);
    // The split point lies on an edge, so the bounds are the outline's: past
    // them the fit test refuses as well.
    if (!s.Within(lo, hi) || !RectangleFits(lo, hi, s.closed, after, point)) return false;
    return (CornerCode(s.closed[after], point, point) ^ direction) != 3;
}

Ptr<IBoxPos2d> PackArea2dImpl::TestFrontCorner(const ULong& corner, const Ptr<IItem2d>& item,
                                               const UShort& direction, const UShort& orientation)
{
    const Polyline2d& front = *GetPointList1();
    const Polyline2d& closing = *GetPointList2();
    if (!item || corner >= front.size()) return Ptr<IBoxPos2d>();
    // All tests must pass: the cheapest first, the box made only for a pass.
    const auto c = std::next(front.begin(), corner);
    if (!CornerCodeAllows(front, c, direction)) return Ptr<IBoxPos2d>();
    OutlinePoint lo, hi;
    PlacedCorners(*c, *item, direction, orientation, lo, hi);
    // As in TakesSomewhere: past the outline's bounds the fit test refuses.
    if (!WithinBounds(lo, hi, front, closing) || !RectangleFits(lo, hi, front, closing)) return Ptr<IBoxPos2d>();
    if (OutlineSquare(front, closing) < item->GetSquare()) return Ptr<IBoxPos2d>();
    return PlacedRect(*c, item, direction, orientation);
}

bool PackArea2dImpl::ClosingCornerFits(const ULong& corner, const IItem2d& item, const UShort& direction,
                                        const UShort& orientation)
{
    const Polyline2d& front = *GetPointList1();
    const Polyline2d& closing = *GetPointList2();
    const ULong j = corner - static_cast<ULong>(front.size());
    if (corner < front.size() || j >= closing.size() || j == 0) return false;
    OutlineSplit split;
    if (!FindProjection(front, GetDirection(), std::next(closing.begin(), j)->ToPoint(), split)) return false;
    OutlinePoint lo, hi;
    PlacedCorners(split.point, item, direction, orientation, lo, hi);
    if (!RectangleFits(lo, hi, front, closing, &split)) return false;
    // The corner is the first copy of the split point, the second follows it.
    return (CornerCode(*split.after, split.point, split.point) ^ direction) != 3;
}

bool PackArea2dImpl::TakesSomewhere(const Ptr<IItem2d>& item, const UShort& orientation)
{
    if (!item) return false;
    const Polyline2d& front = *GetPointList1();
    const Polyline2d& closing = *GetPointList2();
    // With an attach line only a candidate tells.
    if (!GetPointList3()->empty()) {
        const ULong corners = static_cast<ULong>(front.size() + closing.size());
        for (ULong c = 0; c < corners; ++c)
            for (UShort d = 0; d < 4; ++d)
                if (MakeCandidate(c, item, d, orientation)) return true;
        return false;
    }
    if (OutlineSquare(front, closing) < item->GetSquare()) return false;
    // Neither line may be empty for a fit.
    if (!front.empty() && !closing.empty()) {
        // Every front corner is tested against the same outline: laid out
        // once in a row, it is walked without chasing list links.
        thread_local std::vector<OutlinePoint> closed;
        ClosedOutline(closed, front, closing);
        // A rectangle reaching past the outline's bounds has a corner whose
        // ray outward meets no edge, so the fit test would refuse it.
        OutlinePoint least = closed.front(), most = closed.front();
        for (const OutlinePoint& p : closed) {
            least.x = std::min(least.x, p.x), least.y = std::min(least.y, p.y);
            most.x = std::max(most.x, p.x), most.y = std::max(most.y, p.y);
        }
        const auto within = [&](const OutlinePoint& lo, const OutlinePoint& hi) {
            return least.x <= lo.x && least.y <= lo.y && hi.x <= most.x && hi.y <= most.y;
        };
        OutlinePoint lo, hi;
        for (auto c = front.begin(); c != front.end(); ++c)
            for (UShort d = 0; d < 4; ++d) {
                if (!CornerCodeAllows(front, c, d)) continue;
                PlacedCorners(*c, *item, d, orientation, lo, hi);
                if (within(lo, hi) && RectangleFits(lo, hi, closed)) return true;
            }
        // A closing-line point is projected once for its four directions,
        // onto the front line's part of the row, as ClosingCornerFits does.
        if (GetDirection() > 1) return false;
        const UShort o = static_cast<UShort>(1 - GetDirection());
        const std::size_t frontEnd = front.size();
        for (std::size_t j = 1; j < closing.size(); ++j) {
            const Long v = closed[frontEnd + j][o];
            std::size_t i = 0;
            while (i + 1 < frontEnd && !(closed[i][o] < v && v < closed[i + 1][o])) ++i;
            if (i + 1 >= frontEnd) continue;
            OutlinePoint split = closed[i];
            split[o] = v;
            for (UShort d = 0; d < 4; ++d) {
                if ((CornerCode(closed[i], split, split) ^ d) == 3) continue;
                PlacedCorners(split, *item, d, orientation, lo, hi);
                if (within(lo, hi) && RectangleFits(lo, hi, closed, i, split)) return true;
            }
        }
    }
    return false;
}

Ptr<IBoxPos2d> PackArea2dImpl::FindPlace(const ULong& corner, const Ptr<IItem2d>& item, const UShort& direction,
                                         const UShort& orientation)
{
    if (!item || GetSquare() < item->GetSquare()) return Ptr<IBoxPos2d>();
    Polyline2d& front = *GetPointList1();
    const Polyline2d& closing = *GetPointList2();
    Polyline2d::iterator c;
    if (corner < front.size()) {
        c = std::next(front.begin(), corner);
    } else {
        // A closing-line point, projected across the packing axis onto the front line.
        const ULong j = corner - static_cast<ULong>(front.size());
        if (j >= closing.size() || j == 0) return Ptr<IBoxPos2d>();
        c = SplitAtProjection(front, GetDirection(), std::next(closing.begin(), j)->ToPoint());
        if (c == front.end()) return Ptr<IBoxPos2d>();
    }
    const Ptr<IBoxPos2d> box = PlacedRect(*c, item, direction, orientation);
    if (!CanPlace(box)) return Ptr<IBoxPos2d>();
    if (!CornerCodeAllows(front, c, direction)) return Ptr<IBoxPos2d>();
    return PlaceTested(c, box, item, direction, orientation);
}

Ptr<IBoxPos2d> PackArea2dImpl::PlaceTested(Polyline2d::iterator corner, const Ptr<IBoxPos2d>& box,
                                           const Ptr<IItem2d>& item, const UShort& direction,
                                           const UShort& orientation)
{
    Polyline2d& attach = *GetPointList3();
    if (!attach.empty() && !SpliceRectangle(attach, box)) return Ptr<IBoxPos2d>();
    AddRectAtCorner(*GetPointList1(), corner, *item, direction, orientation);
    if (mass_limit != -1.0) {
        const double mass = item->GetMass();
        mass_limit = mass > mass_limit ? 0.0 : mass_limit - mass;
    }
    // Only the distance: a plane's own Recalc rebuilds its whole outline.
    PackArea2dImpl::Recalc();
    return box;
}

Ptr<IPackArea2d> PackArea2dImpl::MakeCandidate(const ULong& corner, const Ptr<IItem2d>& item,
                                               const UShort& direction, const UShort& orientation)
{
    // A held layout stands for the lines while they keep their sizes.
    const StepOutline& held = step_.outline;
    const bool fresh = held.Fresh();
    const std::size_t frontSize = fresh ? held.front_size : GetPointList1()->size();
    const bool attach = fresh ? !held.attach->empty() : !GetPointList3()->empty();
    // A front-line corner is tested on this area first, so that a refused
    // placement copies nothing and a passed one is not tested again; with an
    // attach line the candidate tests alone.
    if (corner < frontSize && !attach) {
        const Ptr<IBoxPos2d> box = fresh ? TestHeldFrontCorner(corner, item, direction, orientation)
                                         : TestFrontCorner(corner, item, direction, orientation);
        if (!box) return Ptr<IPackArea2d>();
        return MakePtr<BoxedPackVol2dImpl>(*this, corner, box, item, direction, orientation, GetMassLimit());
    }
    // A closing-line corner is tested here the same way before a copy is made.
    if (!attach && item && corner >= frontSize) {
        const bool fits = fresh ? HeldClosingCornerFits(corner, item, direction, orientation)
                                : !(OutlineSquare(*GetPointList1(), *GetPointList2()) < item->GetSquare()) &&
                                      ClosingCornerFits(corner, *item, direction, orientation);
        if (!fits) return Ptr<IPackArea2d>();
    }
    const Ptr<BoxedPackVol2dImpl> candidate(
        new BoxedPackVol2dImpl(*this, corner, item, direction, orientation, GetMassLimit()));
    if (!candidate->GetPlacedBox()) return Ptr<IPackArea2d>();
    return Ptr<IPackArea2d>(candidate);
}

void PackArea2dImpl::Commit(IPackArea2d& chosen)
{
    const auto take = [](Polyline2d& to, const Polyline2d* from) {
        if (from && from != &to) to = *from;
    };
    take(*GetPointList1(), chosen.GetPointList1());
    take(*GetPointList2(), chosen.GetPointList2());
    take(*GetPointList3(), chosen.GetPointList3());
    direction = chosen.GetDirection();
    mass_limit = chosen.GetMassLimit();
    max_point_distance = chosen.GetMaxPointDistance();
    distance_pending_ = false;
    max_chink = std::max(max_chink, chosen.GetMaxX());
    max_break = std::max(max_break, chosen.GetMaxY());
}

bool PackArea2dImpl::AttachBox(const Ptr<IBoxPos3d>& box)
{
    if (!box) return false;
    // The box's footprint as a rectangle of the plane.
    const Ptr<IBoxPos2d> rect(new BoxPos2dFake(
        MakePtr<Item2dImpl>("", static_cast<ULong>(box->MaxCoord(0) - box->MinCoord(0)),
                                    static_cast<ULong>(box->MaxCoord(1) - box->MinCoord(1)), 1, kWhite, 0.0),
        tPointNd<Long, 2>(box->MinCoord(0), box->MinCoord(1))));
    if (!SpliceRectangle(*GetPointList1(), rect)) return false;
    const Long chink = static_cast<Long>(max_chink);
    const Long brk = static_cast<Long>(max_break);
    CloseGaps(chink, brk);
    return true;
}

double PackArea2dImpl::GetSquare() const
{
    // The lists through the virtual accessors, so a derived area's own take effect.
    auto* self = const_cast<PackArea2dImpl*>(this);
    return OutlineSquare(*self->GetPointList1(), *self->GetPointList2());
}

bool PackArea2dImpl::CanPlace(const Ptr<IBoxPos2d>& box) const
{
    if (!box) return false;
    auto* self = const_cast<PackArea2dImpl*>(this);
    return RectangleFits(*box, *self->GetPointList1(), *self->GetPointList2());
}

bool PackArea2dImpl::CloseGaps(const Long& maxChink, const Long& maxBreak)
{
    if (maxChink == 0 && maxBreak == 0) return false;
    const Ptr<Item2dImpl> stripItem(new Item2dImpl);
    const Ptr<BoxPos2dFake> strip(new BoxPos2dFake(Ptr<IItem2d>(stripItem), tPointNd<Long, 2>(0, 0)));
    Polyline2d& front = *GetPointList1();
    bool result = false;
    while (front.size() >= 4) {
        const std::size_t before = front.size();
        for (auto k0 = front.begin(); std::next(k0, 3) != front.end(); ++k0) {
            ULong chink = 0, step = 0;
            const Gap gap = CloseWindow(*this, front, k0, maxChink, maxBreak, *stripItem, strip, chink, step);
            if (gap == Gap::None) continue;
            max_chink = std::max(max_chink, chink);
            max_break = std::max(max_break, step);
            result = true;
            break;
        }
        if (front.size() == before) break;
        SimplifyOutline(front);
    }
    // Only the distance: a plane rebuilding its outline closes gaps itself.
    PackArea2dImpl::Recalc();
    return result;
}

void PackArea2dImpl::CopyStateInto(PackArea2dImpl& to) const
{
    to.direction = direction;
    to.point_list1 = point_list1;
    to.point_list2 = point_list2;
    to.point_list3 = point_list3;
    to.mass_limit = mass_limit;
    to.max_chink = max_chink;
}

void PackArea2dImpl::CopyTo(Ptr<IPackArea2d>& target) const
{
    PackArea2dImpl* state = AsArea(target);
    if (!state) {
        state = new PackArea2dImpl(-1.0);
        target = Ptr<IPackArea2d>(state);
    }
    CopyStateInto(*state);
    state->AddQuality(GetQuality());
}

bool PackArea2dImpl::IsEqual(const Ptr<IPackArea2d>& other) const
{
    const PackArea2dImpl* o = AsArea(other);
    if (!o) return false;
    return direction == o->direction && point_list1 == o->point_list1 && point_list2 == o->point_list2 &&
           point_list3 == o->point_list3 && mass_limit == o->mass_limit && max_chink == o->max_chink &&
           HasQuality() && o->HasQuality() && GetQuality() == o->GetQuality();
}

void PackArea2dImpl::Assign(const Ptr<IPackArea2d>& other)
{
    const PackArea2dImpl* o = AsArea(other);
    if (!o) return;
    // The distance stays that of the outline before; a pending one is taken now.
    GetMaxPointDistance();
    if (o != this) o->CopyStateInto(*this);
    AddQuality(o->GetQuality());
}

Root* PackArea2dImpl::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<PackArea2dImpl> copy(*this, map, target, -1.0);
    if (!copy.Done()) {
        CopyStateInto(*copy.get());
        copy->max_break = max_break;
        copy->max_point_distance = max_point_distance;
        copy->distance_pending_ = distance_pending_;
    }
    return copy.Record();
}

}  // namespace KESL::Q6D
