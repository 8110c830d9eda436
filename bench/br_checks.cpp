/*
 * Judges a finished packing in passes over the same placements: the first tests each box by itself
 * and counts its type, the next compares boxes in pairs, then the volumes are summed, and the last
 * measures how far raised boxes rest on others. The passes share the `ok` flags, which only ever
 * go from true to false, so the summing has to come after the pair test.
 */
#include "br_checks.h"

#include <algorithm>

namespace brbench {

namespace {

// Length shared by two intervals, 0 if they are apart: 0-5 and 3-9 give 5 - 3 = 2. Intervals that
// merely touch also give 0, so boxes may share a face.
long Overlap(long a0, long a1, long b0, long b1) { return std::max(0L, std::min(a1, b1) - std::max(a0, b0)); }

std::string Where(const Placement& p)
{
    return "type " + std::to_string(p.type + 1) + " at (" + std::to_string(p.low[0]) + "," + std::to_string(p.low[1]) +
           "," + std::to_string(p.low[2]) + ")";
}

}  // namespace

CheckResult Check(const Problem& problem, const std::vector<Placement>& placements)
{
    CheckResult r;
    std::vector<long> used(problem.types.size(), 0);
    // A box that breaks any rule adds nothing to the fill.
    std::vector<bool> ok(placements.size(), true);
    std::vector<double> volumes(placements.size(), 0.0);
    for (size_t i = 0; i < placements.size(); ++i) {
        const Placement& p = placements[i];
        // Tested before the index is used on `types` and `used`. Such a box is counted for no
        // type, but still takes part in the overlap and support passes.
        if (p.type < 0 || p.type >= static_cast<int>(problem.types.size())) {
            r.violations.push_back("box of no given type");
            ok[i] = false;
            continue;
        }
        const BoxType& t = problem.types[static_cast<size_t>(p.type)];
        // Boxes of a type beyond its quantity are the excess.
        if (++used[static_cast<size_t>(p.type)] > t.quantity) ok[i] = false;
        double v = 1.0;
        for (int a = 0; a < 3; ++a) {
            if (p.low[a] < 0 || p.high[a] > problem.container[a]) {
                r.violations.push_back(Where(p) + " outside the container");
                ok[i] = false;
            }
            // The range test on d comes first, so that `size` is not read with a bad index such as
            // the default -1.
            const int d = p.along[a];
            if (d < 0 || d > 2 || p.high[a] - p.low[a] != t.size[d]) {
                r.violations.push_back(Where(p) + " has not the type's sizes");
                ok[i] = false;
            }
            v *= static_cast<double>(p.high[a] - p.low[a]);
        }
        if (p.upright < 0 || p.upright > 2 || !t.vertical[p.upright]) {
            r.violations.push_back(Where(p) + " stands on a face its flags forbid");
            ok[i] = false;
        }
        volumes[i] = v;
    }
    // One message per type, however large the excess: 4 placed of 2 gives one violation here,
    // while the third and fourth box were already marked as failed above.
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i] > problem.types[i].quantity)
            r.violations.push_back("type " + std::to_string(i + 1) + " placed " + std::to_string(used[i]) +
                                   " times of " + std::to_string(problem.types[i].quantity));

    for (size_t i = 0; i < placements.size(); ++i) {
        const Placement& a = placements[i];
        for (size_t j = i + 1; j < placements.size(); ++j) {
            const Placement& b = placements[j];
            // Two boxes share space only if their intervals overlap on all three axes.
            if (Overlap(a.low[0], a.high[0], b.low[0], b.high[0]) > 0 &&
                Overlap(a.low[1], a.high[1], b.low[1], b.high[1]) > 0 &&
                Overlap(a.low[2], a.high[2], b.low[2], b.high[2]) > 0) {
                r.violations.push_back(Where(a) + " overlaps " + Where(b));
                ok[i] = ok[j] = false;
            }
        }
    }
    for (size_t i = 0; i < placements.size(); ++i) {
        if (ok[i])
            r.volume += volumes[i];
        else
            ++r.failed;
    }

    // Without overlaps the top faces at one level under a bottom face are
    // disjoint, so their overlaps with it add up.
    double share_sum = 0.0;
    // Boxes that broke a rule are not skipped here, neither as the carried box nor as a carrier.
    for (const Placement& a : placements) {
        if (a.low[2] <= 0) continue;
        ++r.above_floor;
        const double bottom = static_cast<double>(a.high[0] - a.low[0]) * static_cast<double>(a.high[1] - a.low[1]);
        double carried = 0.0;
        for (const Placement& b : placements)
            if (b.high[2] == a.low[2])
                carried += static_cast<double>(Overlap(a.low[0], a.high[0], b.low[0], b.high[0])) *
                           static_cast<double>(Overlap(a.low[1], a.high[1], b.low[1], b.high[1]));
        // A bottom of 10 x 10 with 60 carried gives 0.6. The cap matters when overlapping carriers
        // are counted twice; an empty bottom counts as supported and avoids a division by zero.
        const double share = bottom > 0.0 ? std::min(1.0, carried / bottom) : 1.0;
        share_sum += share;
        if (share >= 1.0) ++r.fully_supported;
    }
    r.supported_share = r.above_floor > 0 ? share_sum / static_cast<double>(r.above_floor) : 1.0;
    return r;
}

}  // namespace brbench
