/*
 * Works out how the weight of stacked boxes comes down through their contacts. SpreadDown takes
 * the boxes by falling bottom level, finds what each stands on through a map keyed by top level,
 * and adds the shares to the load those boxes carry. For one box, SpreadOnContacts solves the
 * linear pressure, SpreadPushing repeats that with pulling contacts left out, and
 * LoadWithinContacts tests whether the load's point is held. Moments are kept about the plan's
 * origin throughout, so shares from different boxes simply add.
 */
#include "placement/contact_load.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>

#include "placement/box_pos.h"

namespace KESL::Q6D {

namespace {

// Integrals over a rectangle in coordinates centred at (cx, cy).
struct RectMoments {
    double a = 0.0;              // area
    double u = 0.0, v = 0.0;     // first moments
    // Second moments: they tie the slopes of the pressure to the moments it produces.
    double uu = 0.0, uv = 0.0, vv = 0.0;
};

// The sides run along the axes, so each integral is a product of one along u and one along v. A
// rectangle without positive width and height gives all zeros.
RectMoments MomentsOf(const ContactRect& r, double cx, double cy)
{
    const double u0 = r.x0 - cx, u1 = r.x1 - cx, v0 = r.y0 - cy, v1 = r.y1 - cy;
    const double w = u1 - u0, h = v1 - v0;
    RectMoments m;
    if (!(w > 0.0) || !(h > 0.0)) return m;
    const double su = (u1 * u1 - u0 * u0) / 2.0, sv = (v1 * v1 - v0 * v0) / 2.0;
    m.a = w * h;
    m.u = su * h;
    m.v = sv * w;
    m.uu = (u1 * u1 * u1 - u0 * u0 * u0) / 3.0 * h;
    m.vv = (v1 * v1 * v1 - v0 * v0 * v0) / 3.0 * w;
    m.uv = su * sv;
    return m;
}

}  // namespace

// Example: contacts 0..2 and 8..10 in x, both 0..1 in y, force 10 acting at x = 3, y = 0.5. The
// centroid is at x = 5, the level 2.5, the slope b = -20 / 65.33 = -0.306, and the shares are 5 +
// 2.45 = 7.45 and 5 - 2.45 = 2.55.
void SpreadOnContacts(const std::vector<ContactRect>& contacts, const VerticalLoad& load,
                      std::vector<VerticalLoad>& shares)
{
    shares.assign(contacts.size(), VerticalLoad{});
    double area = 0.0, sx = 0.0, sy = 0.0;
    for (const ContactRect& r : contacts) {
        const double a = r.Area();
        // Two reversed sides multiply to a positive area, as -2 times -3 gives 6, so the width is
        // tested as well.
        if (!(a > 0.0) || !(r.x1 > r.x0)) continue;
        area += a;
        sx += a * (r.x0 + r.x1) / 2.0;
        sy += a * (r.y0 + r.y1) / 2.0;
    }
    if (!(area > 0.0)) return;
    // Centred at the contact's centroid the first moments vanish, so the
    // pressure p = a + b u + c v takes its level from the force alone and
    // its slopes from the moments.
    const double cx = sx / area, cy = sy / area;
    double suu = 0.0, suv = 0.0, svv = 0.0;
    std::vector<RectMoments> m(contacts.size());
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        if (!(contacts[i].x1 > contacts[i].x0) || !(contacts[i].y1 > contacts[i].y0)) continue;
        m[i] = MomentsOf(contacts[i], cx, cy);
        suu += m[i].uu;
        suv += m[i].uv;
        svv += m[i].vv;
    }
    const double level = load.force / area;
    // The load's moments moved from the origin to the centroid: mx 30 with force 10 and cx 5
    // leaves -20.
    const double mu = load.mx - load.force * cx;
    const double mv = load.my - load.force * cy;
    const double det = suu * svv - suv * suv;
    double b = 0.0, c = 0.0;
    // The bound is relative to suu * svv, so it does not depend on the size of the contacts. Where
    // no branch applies, the slopes stay 0 and the shares go by area.
    if (det > 1e-12 * suu * svv) {
        b = (mu * svv - mv * suv) / det;
        c = (mv * suu - mu * suv) / det;
    } else if (suu > 0.0 && svv <= 0.0) {
        b = mu / suu;
    } else if (svv > 0.0 && suu <= 0.0) {
        c = mv / svv;
    }
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        const RectMoments& r = m[i];
        if (!(r.a > 0.0)) continue;
        VerticalLoad& s = shares[i];
        s.force = level * r.a + b * r.u + c * r.v;
        // The last term moves the moment back from the centroid to the plan's origin.
        s.mx = level * r.u + b * r.uu + c * r.uv + cx * s.force;
        s.my = level * r.v + b * r.uv + c * r.vv + cy * s.force;
    }
}

// A box without an item has mass 0 and so adds neither force nor moment. A mass of 20 centred at
// (300, 400) gives moments 6000 and 8000.
VerticalLoad OwnLoad(const IBoxPos3d& box)
{
    // A box presses where its mass is, an off-centre one too.
    const double mass = box.GetItem() ? box.GetItem()->GetMass() : 0.0;
    const tPointNd<double, 3> c = box.MassCenter();
    return VerticalLoad{mass, mass * c[0], mass * c[1]};
}

StackBox StackBoxOf(const IBoxPos3d& box)
{
    StackBox s;
    for (UShort a = 0; a < 3; ++a) {
        s.low[a] = box.MinCoord(a);
        s.high[a] = box.MaxCoord(a);
    }
    s.own = OwnLoad(box);
    return s;
}

// In the example of SpreadOnContacts, a load at x = 12 gives shares -3.57 and 13.57; the first
// contact is dropped and the second takes all 10.
void SpreadPushing(const std::vector<ContactRect>& contacts, const VerticalLoad& load,
                   std::vector<VerticalLoad>& shares)
{
    SpreadOnContacts(contacts, load, shares);
    // Below this a share is the rounding of one that balances at zero.
    const double tiny = 1e-9 * std::max(1.0, std::abs(load.force));
    // Returns the list's size when no share is clearly negative; the loop below ends on that.
    const auto mostNegative = [&](const std::vector<VerticalLoad>& s) {
        std::size_t at = s.size();
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i].force < -tiny && (at == s.size() || s[i].force < s[at].force)) at = i;
        return at;
    };
    std::size_t drop = mostNegative(shares);
    if (drop == shares.size()) return;
    // Maps each place in the shortened list back to the caller's contact.
    std::vector<std::size_t> kept(contacts.size());
    std::iota(kept.begin(), kept.end(), std::size_t{0});
    std::vector<ContactRect> left;
    std::vector<VerticalLoad> spread = shares;
    // Each pass removes one contact, so this ends at the latest with an empty list, where both
    // drop and the size are 0.
    while (drop < spread.size()) {
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(drop));
        left.clear();
        for (const std::size_t k : kept) left.push_back(contacts[k]);
        SpreadOnContacts(left, load, spread);
        drop = mostNegative(spread);
    }
    // Clears the first spread, so that dropped contacts end with zero.
    shares.assign(contacts.size(), VerticalLoad{});
    for (std::size_t i = 0; i < kept.size(); ++i) shares[kept[i]] = spread[i];
}

bool LoadWithinContacts(const std::vector<ContactRect>& contacts, const VerticalLoad& load, double slack)
{
    // Without a positive force there is no point to test, and the division below would fail.
    if (!(load.force > 0.0)) return false;
    using Point = std::array<double, 2>;
    const Point p = {load.mx / load.force, load.my / load.force};
    std::vector<Point> corners;
    for (const ContactRect& r : contacts) {
        if (!(r.x1 > r.x0) || !(r.y1 > r.y0)) continue;
        // Most loads stand over one contact: no hull needed.
        if (r.x0 - slack <= p[0] && p[0] <= r.x1 + slack && r.y0 - slack <= p[1] && p[1] <= r.y1 + slack)
            return true;
        corners.push_back({r.x0, r.y0});
        corners.push_back({r.x1, r.y0});
        corners.push_back({r.x0, r.y1});
        corners.push_back({r.x1, r.y1});
    }
    if (corners.empty()) return false;
    // The hull, counter-clockwise (monotone chain).
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    // The two passes together add each corner at most twice.
    std::vector<Point> hull(2 * corners.size());
    std::size_t k = 0;
    // Positive where a -> b -> c turns counter-clockwise.
    const auto turn = [](const Point& a, const Point& b, const Point& c) {
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    };
    // The lower chain, left to right; a turn of zero also drops corners lying on a straight edge.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], corners[i]) <= 0.0) --k;
        hull[k++] = corners[i];
    }
    // The upper chain, back from the last corner but one; the bound lower keeps it from removing
    // corners of the finished lower chain.
    for (std::size_t i = corners.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], corners[i]) <= 0.0) --k;
        hull[k++] = corners[i];
    }
    // The second pass ends on the starting corner again, so the last entry is cut off.
    hull.resize(k - 1);
    // Inside, or within slack of every edge's line.
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const Point& a = hull[i];
        const Point& b = hull[(i + 1) % hull.size()];
        // The turn equals the edge's length times the signed distance of p from its line. For the
        // edge (0, 0) to (10, 0) and p = (5, -0.5) it is -5, which passes a slack of 1 (bound
        // -10).
        if (turn(a, b, p) < -slack * std::hypot(b[0] - a[0], b[1] - a[1])) return false;
    }
    return true;
}

namespace {

// Highest first, so that a box has taken all it carries before it hands it
// on. Pushing, no support pulls, and a box above the floor whose load lies
// outside its contacts is marked to tip.
template <bool kPushing>
void SpreadDown(std::vector<StackBox>& boxes, Long floor)
{
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return boxes[a].low[2] > boxes[b].low[2]; });
    // Tops and bottoms must match exactly: a gap of one unit is no contact.
    std::map<Long, std::vector<std::size_t>> byTop;
    for (std::size_t i = 0; i < boxes.size(); ++i) byTop[boxes[i].high[2]].push_back(i);
    std::vector<ContactRect> contacts;
    std::vector<std::size_t> under;
    std::vector<VerticalLoad> shares;
    for (const std::size_t i : order) {
        StackBox& b = boxes[i];
        VerticalLoad total = b.own;
        total += b.carried;
        const auto level = byTop.find(b.low[2]);
        contacts.clear();
        under.clear();
        if (level != byTop.end()) {
            for (const std::size_t j : level->second) {
                const StackBox& s = boxes[j];
                const Long x0 = std::max(b.low[0], s.low[0]), x1 = std::min(b.high[0], s.high[0]);
                const Long y0 = std::max(b.low[1], s.low[1]), y1 = std::min(b.high[1], s.high[1]);
                if (x1 <= x0 || y1 <= y0) continue;
                contacts.push_back({static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                                    static_cast<double>(y1)});
                under.push_back(j);
            }
        }
        // Must come before the skip below, so that a box above the floor with nothing under it is
        // still marked.
        if constexpr (kPushing)
            b.tips = b.low[2] > floor && total.force > 0.0 && !LoadWithinContacts(contacts, total, kTipSlack);
        if (under.empty()) continue;
        if constexpr (kPushing)
            SpreadPushing(contacts, total, shares);
        else
            SpreadOnContacts(contacts, total, shares);
        // Contacts and under are filled in step, so share k belongs to box under[k].
        for (std::size_t k = 0; k < under.size(); ++k) boxes[under[k]].carried += shares[k];
    }
}

}  // namespace

// The floor is read only when pushing, so the 0 has no effect here.
void SpreadDownward(std::vector<StackBox>& boxes) { SpreadDown<false>(boxes, 0); }

void SpreadDownwardPushing(std::vector<StackBox>& boxes, Long floor) { SpreadDown<true>(boxes, floor); }

}  // namespace KESL::Q6D
