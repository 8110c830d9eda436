/*
 * Tests placed boxes against each other by their extents and uses the answers to order them for
 * loading. Build numbers the listed boxes, records which lies above which, and extends that table
 * through chains of boxes. LiesAbove reads the table, and Compare puts the lower box first and
 * leaves other pairs to the vehicle.
 */
#include "placement/box_pos_cmp.h"

#include <utility>
#include <vector>

namespace KESL::Q6D {

bool BoxPosIdentityLess::operator()(const Ptr<IBoxPos>& a, const Ptr<IBoxPos>& b) const
{
    return RootSerialLess()(a.get(), b.get());
}

namespace {

bool FootprintsOverlap(const IBoxPos& a, const IBoxPos& b)
{
    // Strict at both ends, so footprints that only share an edge do not overlap: 0 to 10 and 10 to
    // 20 fail on 10 < 10.
    for (UShort axis = 0; axis < 2; ++axis)
        if (!(a.MinCoord(axis) < b.MaxCoord(axis) && b.MinCoord(axis) < a.MaxCoord(axis))) return false;
    return true;
}

}  // namespace

bool BoxLiesAbove(const IBoxPos& a, const IBoxPos& b)
{
    return a.MinCoord(2) >= b.MaxCoord(2) && FootprintsOverlap(a, b);
}

bool BoxRestsOn(const IBoxPos& a, const IBoxPos& b)
{
    return a.MinCoord(2) == b.MaxCoord(2) && FootprintsOverlap(a, b);
}

namespace {

bool CornerWithin(const IBoxPos3d& a, const IBoxPos3d& b, UShort axis)
{
    const UShort w = axis;
    const UShort u = static_cast<UShort>((w + 1) % 3);
    const UShort v = static_cast<UShort>((w + 2) % 3);
    const tPointNd<Long, 3> a0 = a.GetPos(), a1 = IBoxPos3d::FarCorner(a);
    const tPointNd<Long, 3> b0 = b.GetPos(), b1 = IBoxPos3d::FarCorner(b);

    // For boxes with extent, true when the spans along w share some length; spans that merely
    // touch do not count.
    const bool alongW = (a0[w] <= b0[w] && b0[w] < a1[w]) || (a0[w] < b1[w] && b1[w] <= a1[w]) ||
                        (b0[w] <= a0[w] && a1[w] <= b1[w]);
    if (!alongW) return false;
    auto lowWithin = [&](UShort k) { return b0[k] <= a0[k] && a0[k] < b1[k]; };
    auto highWithin = [&](UShort k) { return b0[k] < a1[k] && a1[k] <= b1[k]; };
    return (lowWithin(u) && lowWithin(v)) || (lowWithin(u) && highWithin(v)) || (highWithin(u) && lowWithin(v)) ||
           (highWithin(u) && highWithin(v));
}

}  // namespace

bool CornerOverlap(const IBoxPos3d& a, const Ptr<IBoxPos3d>& b, const UShort& axis)
{
    if (!b || axis > 2) return false;
    return CornerWithin(a, *b, axis);
}

bool BoxesOverlap(const IBoxPos3d& a, const Ptr<IBoxPos3d>& b)
{
    if (!b) return false;
    // Where two solid boxes overlap, on each axis at least one has an end within the other. Over
    // three axes the same box must do so twice, so trying both boxes with each axis left out finds
    // that pair, even for crossed bars.
    for (UShort axis = 0; axis < 3; ++axis)
        if (CornerWithin(a, *b, axis) || CornerWithin(*b, a, axis)) return true;
    return false;
}

BoxPosComparator::BoxPosComparator(Ptr<IVehicle> vehicle_, UShort direction_, const BoxPosList& positions_)
    : vehicle(std::move(vehicle_)), direction(direction_), positions(positions_)
{
    Build(positions);
}

bool BoxPosComparator::Build(const BoxPosList& list)
{
    if (&list != &positions) positions = list;
    index.clear();
    relation.Resize(0, 0);
    const std::size_t size = positions.size();
    if (size > kULongMax || !relation.Resize(static_cast<ULong>(size), static_cast<ULong>(size))) {
        relation.Resize(0, 0);
        return false;
    }
    const unsigned n = static_cast<unsigned>(size);

    // A box listed twice keeps its later number.
    unsigned number = 0;
    for (const Ptr<IBoxPos>& p : positions) index[p] = number++;

    for (const Ptr<IBoxPos>& a : positions) {
        const unsigned r = index[a];
        for (const Ptr<IBoxPos>& b : positions)
            relation[r][index[b]] = (a && b && BoxLiesAbove(*a, *b)) ? 1 : 0;
    }

    // Transitive closure in the order of a topological walk: a box is taken
    // once every box below it is, so its row is complete when it is copied
    // into the rows of the boxes above it. A box above itself (no height) is
    // not counted on either side.
    std::vector<long long> count(n, 0);
    long long total = 0;
    for (unsigned i = 0; i < n; ++i) {
        for (unsigned j = 0; j < n; ++j)
            if (j != i) count[i] += relation[i][j];
        total += count[i];
    }
    std::vector<bool> done(n, false);
    while (total > 0) {
        unsigned i = 0;
        while (i < n && (done[i] || count[i] != 0)) ++i;
        // Each remaining box waits for another, as two boxes of no height at one level with
        // overlapping footprints do, so no order exists.
        if (i == n) return false;
        for (unsigned r = 0; r < n; ++r) {
            if (r == i || relation[r][i] != 1) continue;
            for (unsigned c = 0; c < n; ++c)
                if (relation[i][c] == 1) relation[r][c] = 1;
            // Counts the boxes below r not yet taken. If c is above b and b above a, but c is
            // clear of a, taking a frees b, and taking b marks c above a.
            --count[r];
            --total;
        }
        done[i] = true;
    }
    return true;
}

bool BoxPosComparator::LiesAbove(const Ptr<IBoxPos>& a, const Ptr<IBoxPos>& b) const
{
    auto geometric = [&] { return a && b && BoxLiesAbove(*a, *b); };
    // Without a table, or for a box it does not list, geometry decides, which sees direct pairs
    // but no chains.
    if (relation.Rows() == 0 || index.empty()) return geometric();
    const auto ia = index.find(a);
    if (ia == index.end() || ia->second >= relation.Rows()) return geometric();
    const auto ib = index.find(b);
    if (ib == index.end() || ib->second >= relation.Cols()) return geometric();
    return relation[ia->second][ib->second] > 0;
}

bool BoxPosComparator::Compare(const Ptr<IBoxPos>& a, const Ptr<IBoxPos>& b) const
{
    if (!positions.empty()) {
        // Stacking is settled before the vehicle is asked, so its rule only orders boxes of which
        // neither lies above the other.
        if (LiesAbove(b, a)) return true;
        if (LiesAbove(a, b)) return false;
    }
    // The vehicle compares placed boxes in space only; anything else (or no
    // vehicle) stays where it is rather than reaching the vehicle as null.
    const Ptr<IBoxPos3d> a3 = DynamicCast<IBoxPos3d>(a);
    const Ptr<IBoxPos3d> b3 = DynamicCast<IBoxPos3d>(b);
    if (!vehicle || !a3 || !b3) return false;
    return vehicle->LoadsBefore(a3, b3, direction);
}

}  // namespace KESL::Q6D
