/*
 * Derives areas, corners, coordinate limits and size differences of a box from its position, its
 * sizes and its number of axes. A position has three coordinates whatever the box, while sizes are
 * read in the loops only for axes below Dim. Corner and MaxCoord wrap to 32 bits, whereas Contains
 * compares in 64.
 */
#include "geometry/box.h"

#include <cstdint>


namespace KESL::Q6D {

namespace {
// Position plus size on one axis, wrapped to 32 bits like every coordinate.
Long FarSide(Long pos, ULong size) { return detail::WrapAdd(pos, static_cast<Long>(size)); }
}  // namespace

// Each size becomes a double before multiplying, so the product does not wrap as an integer one
// would.
double IBox::Area() const { return static_cast<double>(Size(0)) * static_cast<double>(Size(1)); }

double IBox::Volume() const
{
    return static_cast<double>(Size(0)) * static_cast<double>(Size(1)) * static_cast<double>(Size(2));
}

bool IBox::Contains(const tPointNd<Long, 3>& p) const
{
    const tPointNd<Long, 3> pos = GetPos();
    const UShort dim = Dim();
    // Both sides belong to the box: at position 0 with size 10, the points 0 and 10 are inside and
    // 11 is not. Axes from Dim on are not checked.
    for (UShort a = 0; a < 3 && a < dim; ++a) {
        // The far side may lie beyond 32 bits: compare in 64.
        const std::int64_t q = pos[a];
        if (q > p[a]) return false;
        if (q + static_cast<std::int64_t>(Size(a)) < p[a]) return false;
    }
    return true;
}

ULong IBox::MinSize(const IBox& box)
{
    ULong m = box.Size(0);
    const UShort dim = box.Dim();
    for (UShort a = 1; a < dim; ++a) {
        const ULong s = box.Size(a);
        if (s < m) m = s;
    }
    return m;
}

tPointNd<Long, 3> IBox::Corner(const IBox& box, const Byte& mask)
{
    tPointNd<Long, 3> c = box.GetPos();
    // A flat box has no extent above its own axes.
    const UShort dim = box.Dim();
    // Bit a of mask picks the far side on axis a: mask 5 moves axes 0 and 2 and leaves axis 1 at
    // the position.
    for (UShort a = 0; a < 3 && a < dim; ++a)
        if (mask & (1u << a)) c[a] = FarSide(c[a], box.Size(a));
    return c;
}

Long IBox::MinCoord(const IBox& box, const UShort& axis) { return axis < 3 ? box.GetPos()[axis] : 0; }

Long IBox::MaxCoord(const IBox& box, const UShort& axis)
{
    if (axis >= 3) return 0;
    const Long pos = box.GetPos()[axis];
    // An axis the box lacks gives the position itself, so MinCoord and MaxCoord agree there.
    return axis < box.Dim() ? FarSide(pos, box.Size(axis)) : pos;
}

ULong IBox::LinDelta(const IBox& box)
{
    ULong largest = box.Size(0), smallest = largest;
    for (UShort a = 1; a < box.Dim(); ++a) {
        const ULong s = box.Size(a);
        if (s > largest)
            largest = s;
        else if (s < smallest)
            smallest = s;
    }
    return largest - smallest;
}

double IBox::SqrDelta(const IBox& box)
{
    const UShort dim = box.Dim();
    if (dim < 3) return 0.0;
    double largest = static_cast<ULong>(box.Size(0) * box.Size(1)), smallest = largest;
    for (UShort i = 0; i < dim; ++i)
        for (UShort j = static_cast<UShort>(i + 1); j < dim; ++j) {
            const double a = static_cast<ULong>(box.Size(i) * box.Size(j));
            if (a > largest)
                largest = a;
            else if (a < smallest)
                smallest = a;
        }
    // Sizes 2, 3 and 4 give faces 6, 8 and 12, so the result is 6.
    return largest - smallest;
}

}  // namespace KESL::Q6D
