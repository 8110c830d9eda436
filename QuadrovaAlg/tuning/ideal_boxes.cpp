/*
 * Splits each side of a vehicle at random cuts, counts how often each piece length occurs, and
 * crosses the lengths of the three axes into box kinds. The slab counts per axis multiply to
 * roughly the wanted number of boxes. While the lengths give too many kinds, two of them are
 * averaged into one.
 */
#include "tuning/ideal_boxes.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace KESL::Q6D {

namespace {

// A half rounds down; never below 1.
ULong Slabs(double v)
{
    const double whole = std::floor(v);
    const double r = v - whole > 0.5 ? whole + 1.0 : whole;
    return r < 1.0 ? 1 : static_cast<ULong>(r);
}

}  // namespace

IdealBoxes MakeIdealBoxes(ULong n, ULong t)
{
    const double dn = static_cast<double>(n);
    std::array<ULong, 3> slabs{};
    // For n = 100 the slabs are 5, then 4 (from sqrt 20), then 5, and the unit is 2000, so the
    // vehicle measures 10000 x 8000 x 10000.
    slabs[0] = Slabs(std::cbrt(dn));
    slabs[1] = Slabs(std::sqrt(dn / slabs[0]));
    slabs[2] = Slabs(dn / (static_cast<double>(slabs[0]) * slabs[1]));
    const ULong unit = 1000 * (n / 100 + 1);

    IdealBoxes out;
    std::array<std::map<ULong, ULong>, 3> pieces;
    for (int axis = 0; axis < 3; ++axis) {
        const ULong side = slabs[axis] * unit;
        out.vehicle[axis] = side;
        std::vector<ULong> cuts;
        for (ULong i = 1; i < slabs[axis]; ++i) cuts.push_back(static_cast<ULong>(KESL::Rand()) % side);
        std::sort(cuts.begin(), cuts.end());
        ULong from = 0;
        for (const ULong cut : cuts) {
            // Two equal cuts, or a cut at 0, give a piece of length 0, which stays in the map
            // until the kinds are built.
            ++pieces[axis][cut - from];
            from = cut;
        }
        ++pieces[axis][side - from];
    }

    // Merge the two shortest lengths of the axis with the most lengths
    // (length before width before height on a tie).
    while (pieces[0].size() * pieces[1].size() * pieces[2].size() > t) {
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (pieces[a].size() > pieces[axis].size()) axis = a;
        auto& map = pieces[axis];
        // The longest map having one length means all have one, so nothing is left to merge.
        if (map.size() < 2) break;
        const auto [l1, c1] = *map.begin();
        map.erase(map.begin());
        const auto [l2, c2] = *map.begin();
        map.erase(map.begin());
        // The average is weighted by count: one piece of 100 and three of 200 become four of 175.
        // Rounding down keeps the pieces from adding up to more than the side.
        map[(l1 * c1 + l2 * c2) / (c1 + c2)] += c1 + c2;
    }

    for (const auto& [lx, cx] : pieces[0])
        for (const auto& [ly, cy] : pieces[1])
            for (const auto& [lz, cz] : pieces[2])
                if (lx && ly && lz) out.kinds.push_back({{lx, ly, lz}, cx * cy * cz});
    return out;
}

}  // namespace KESL::Q6D
