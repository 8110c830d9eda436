/*
 * Scores a filled plane and a plane set, each as a sum of measures times weights. Evaluate first
 * casts its argument to the type it can score, then adds one term per weight to a running total.
 * For a plane the measures come from its heights and outlines. For a plane set they come from two
 * passes over the elements: one gathers statistics per item through AddElementStatistic, the other
 * feeds Moments for sums, means and dispersions. Tables of member pointers let the gene code reach
 * the same weights by number.
 */
#include "pack3d/qualificators.h"

#include <cmath>
#include <cstdint>

#include "pack2d/polyline.h"
#include "pack3d/plane_set.h"
#include "pack3d/plane_set_element.h"
#include "placement/block_if.h"
#include "placement/packed_set.h"
#include "placement/plane_if.h"

namespace KESL::Q6D {

using KESL::GEN::GenomPtr;
using KESL::ULong;

namespace {

// The position in this table is the gene number, so the order must match kPlaneNames and
// PlaneQualificator::kDefaults.
constexpr double PlaneQualificator::* const kPlaneWeights[] = {
    &PlaneQualificator::volume,    &PlaneQualificator::rel_square, &PlaneQualificator::perimeter,
    &PlaneQualificator::dir_length, &PlaneQualificator::min_depth, &PlaneQualificator::max_depth,
    &PlaneQualificator::top_depth, &PlaneQualificator::nobreak_length, &PlaneQualificator::reverse_length};
constexpr const char* kPlaneNames[] = {"volume",    "rel_square", "perimeter",      "dir_length",    "min_depth",
                                       "max_depth", "top_depth",  "nobreak_length", "reverse_length"};
static_assert(std::size(kPlaneWeights) == PlaneQualificator::kWeights);
static_assert(std::size(kPlaneNames) == PlaneQualificator::kWeights);

constexpr double PlaneSet3dQualificator::* const kSetWeights[] = {
    &PlaneSet3dQualificator::height,         &PlaneSet3dQualificator::pure_volume,
    &PlaneSet3dQualificator::pure_square,    &PlaneSet3dQualificator::pure_perimeter,
    &PlaneSet3dQualificator::full_volume,    &PlaneSet3dQualificator::full_square,
    &PlaneSet3dQualificator::full_perimeter, &PlaneSet3dQualificator::mean_volume,
    &PlaneSet3dQualificator::mean_square,    &PlaneSet3dQualificator::mean_perimeter,
    &PlaneSet3dQualificator::mean_lindelta,  &PlaneSet3dQualificator::mean_sqrdelta,
    &PlaneSet3dQualificator::disp_volume,    &PlaneSet3dQualificator::disp_square,
    &PlaneSet3dQualificator::disp_perimeter, &PlaneSet3dQualificator::disp_lindelta,
    &PlaneSet3dQualificator::disp_sqrdelta};
constexpr const char* kSetNames[] = {"height",        "pure_volume",    "pure_square",    "pure_perimeter",
                                     "full_volume",   "full_square",    "full_perimeter", "mean_volume",
                                     "mean_square",   "mean_perimeter", "mean_lindelta",  "mean_sqrdelta",
                                     "disp_volume",   "disp_square",    "disp_perimeter", "disp_lindelta",
                                     "disp_sqrdelta"};
// These checks compare lengths, not order: two swapped entries still compile. A default left out
// of kDefaults compiles too and becomes 0.0.
static_assert(std::size(kSetWeights) == PlaneSet3dQualificator::kWeights);
static_assert(std::size(kSetNames) == PlaneSet3dQualificator::kWeights);

// The default of a gene, 0.0 beyond the last one.
template <std::size_t N>
double DefaultOf(const double (&defaults)[N], ULong i)
{
    return i < N ? defaults[i] : 0.0;
}
double DefaultPlaneWeight(ULong i) { return DefaultOf(PlaneQualificator::kDefaults, i); }
double DefaultSetWeight(ULong i) { return DefaultOf(PlaneSet3dQualificator::kDefaults, i); }

// The root of a 32-bit product read as unsigned: a depth of -1 makes a
// large value, as the tuned weights expect.
double RootOfProduct(std::uint32_t height, Long depth)
{
    // The product wraps at 32 bits before it becomes a double. Height 10 and depth 5 give the root
    // of 50, about 7.07; height 10 and depth -1 give the root of 4294967286, about 65536.
    return std::sqrt(static_cast<double>(height * static_cast<std::uint32_t>(depth)));
}

// A weight that is not a number counts as zero.
bool Weighs(double w) { return w == w && w != 0.0; }

// Sum and sum of squares of one measure over the elements.
struct Moments {
    double sum = 0.0;
    double squares = 0.0;
    void Add(double m)
    {
        sum += m;
        squares += m * m;
    }
    double Mean(double n) const { return n > 0 ? sum / n : 0.0; }
    // Negative or undefined by rounding: no spread.
    double Dispersion(double n) const
    {
        if (n <= 0) return 0.0;
        // The mean of the squares less the square of the mean. Measures 2 and 4 have sum 6 and
        // squares 20, so the variance is 10 - 9 = 1 and the answer is 1.
        const double mean = sum / n;
        const double var = squares / n - mean * mean;
        return var >= 0.0 ? std::sqrt(var) : 0.0;
    }
};

// Turns a volume into a length. The argument must not be negative, since std::pow answers NaN for
// a negative base with a fractional exponent.
double Cbrt(double v) { return std::pow(v, 1.0 / 3.0); }

// 2 (x + y) in 32 bits, as the tuned weights expect.
std::uint32_t Perimeter32(std::uint32_t x, std::uint32_t y) { return 2u * (x + y); }

}  // namespace

// --- plane qualificator -------------------------------------------------------

long double PlaneQualificator::Evaluate(KESL::tIQualified<double>& object)
{
    IPlane* plane = dynamic_cast<IPlane*>(&object);
    if (!plane) return 0.0;
    const UShort dir = plane->GetDirection();
    const Polyline2d* b = plane->GetBaseOutline();
    const Polyline2d* f = plane->GetOutline();
    const Polyline2d* c = plane->GetFarBoundary();
    // Stands in for a missing outline, so the helpers below can dereference without a check. It
    // must live as long as b, f and c are used.
    const Polyline2d empty;
    if (!b) b = &empty;
    if (!f) f = &empty;
    if (!c) c = &empty;

    const std::uint32_t used = plane->UsedHeight();
    const std::uint32_t above = plane->FreeHeightAbove();
    const std::uint32_t height = used + above;
    const Long p = OutlinePerimeter(*f, dir);
    // The depths from the front to the far boundary are weighed with the whole height, the depth
    // from the base outline to the front only with the free height above.
    const auto [cMin, cMax] = DepthRange(*f, dir, *c);
    const auto tMax = DepthRange(*b, dir, *f).second;

    double q = 0.0;
    // The cube root keeps large volumes from growing the term in proportion: a volume of 1000000
    // counts as 100, and one eight times as large as 200.
    q += volume * std::pow(GetPackedSetVolume(*plane), 1.0 / 3.0) * plane->GetMeanFill();
    // The weight is multiplied in first, so the division runs in double and keeps its fraction. A
    // plane with no used height skips the term.
    if (used != 0) q += rel_square * plane->OccupiedArea() / used;
    q += perimeter * p;
    q += dir_length * AxisLength(*f, dir, false);
    q += min_depth * RootOfProduct(height, cMin);
    q += max_depth * RootOfProduct(height, cMax);
    q += top_depth * RootOfProduct(above, tMax);
    // A front without a segment has no mean segment length.
    if (f->size() >= 2) q += nobreak_length * static_cast<double>(p) / static_cast<double>(f->size() - 1);
    q += reverse_length * ReverseLength(*f, dir);
    return q;
}

KESL_WEIGHT_GENES(PlaneQualificator, kPlaneWeights, kPlaneNames)
KESL_SCALED_GENE_BOUNDS(PlaneQualificator, DefaultPlaneWeight)

Root* PlaneQualificator::Clone(CopyMap* map, Root* target) const { return KESL::CloneSelf(*this, map, target); }

// --- plane-set qualificator ---------------------------------------------------

void AddElementStatistic(ItemStatistics& map, const PlaneSet3dElement& element)
{
    const Ptr<IItem3d> item = element.GetItem();
    if (!item) return;
    const std::uint32_t x = element.GetSize(0), y = element.GetSize(1);
    const double v = static_cast<double>(item->GetVolume());
    const double s = static_cast<double>(element.GetSquare());
    const IBlock* block = dynamic_cast<const IBlock*>(item.get());
    if (!block) {
        ItemStatistic& st = map[Ptr<IItem>(item)];
        st.count += 1;
        st.volume_sum += v;
        st.square_sum += s;
        st.perimeter_sum += Perimeter32(x, y);
        return;
    }
    // A part that occurs c times gets c / n of the block's measures, whatever its own size. With n
    // = 4 and a block volume of 1200, a part counted 3 times is credited 900 and one counted once
    // 300.
    const double n = block->BaseItemCount();
    // The block's own counts where it keeps them, not a copy per element.
    ItemCountMap scratch;
    for (const auto& [part, c] : block->ElementCounts(scratch)) {
        ItemStatistic& st = map[part];
        st.count += c;
        st.volume_sum += c * v / n;
        st.square_sum += c * s / n;
        // The product is cut to 32 bits, then divided in double: perimeter 50, count 3 and n = 4
        // give 150 / 4 = 37.5.
        st.perimeter_sum += static_cast<std::uint32_t>(Perimeter32(x, y) * c) / n;
    }
}

long double PlaneSet3dQualificator::Evaluate(KESL::tIQualified<double>& object)
{
    PlaneSet3d* set = dynamic_cast<PlaneSet3d*>(&object);
    if (!set) return 0.0;
    double q = height * static_cast<double>(set->height_value);

    // Gathering the item statistics can mean walking the parts of blocks, so it is skipped when
    // none of the three weights would use it.
    if (Weighs(pure_volume) || Weighs(pure_square) || Weighs(pure_perimeter)) {
        ItemStatistics stats;
        for (const Ptr<PlaneSet3dElement>& e : set->GetListConst())
            if (e) AddElementStatistic(stats, *e);
        double pv = 0.0, ps = 0.0, pp = 0.0;
        for (const auto& [item, st] : stats) {
            if (st.count == 0) continue;
            // The item's quantity times its mean measure per occurrence, so standing in the set in
            // two positions does not count it twice. Areas of 60 and 40 with quantity 10 add 10 *
            // 100 / 2 = 500.
            const double quantity = item->GetQuantity();
            pv += quantity * st.volume_sum / st.count;
            ps += quantity * st.square_sum / st.count;
            pp += quantity * st.perimeter_sum / st.count;
        }
        const double fill = set->MeanFill();
        q += fill * pure_volume * Cbrt(pv);
        q += fill * pure_square * std::sqrt(ps);
        q += fill * pure_perimeter * pp;
    }

    Moments v, s, p, l, d;
    double n = 0;
    for (const Ptr<PlaneSet3dElement>& e : set->GetListConst()) {
        if (!e) continue;
        const Ptr<IItem3d> item = e->GetItem();
        n += 1;
        // An element without an item still counts in n and adds zero volume, which lowers the mean
        // and can widen the dispersion.
        v.Add(item ? static_cast<double>(item->GetVolume()) : 0.0);
        s.Add(static_cast<double>(e->GetSquare()));
        p.Add(Perimeter32(e->GetSize(0), e->GetSize(1)));
        l.Add(IBox::LinDelta(*e));
        d.Add(item ? IBox::SqrDelta(*item) : 0.0);
    }
    // Volumes take the cube root and areas the square root, which makes both lengths like the
    // perimeters. With no elements, the sums, means and dispersions are all zero.
    q += full_volume * Cbrt(v.sum);
    q += full_square * (s.sum > 0 ? std::sqrt(s.sum) : 0.0);
    q += full_perimeter * p.sum;
    q += mean_volume * Cbrt(v.Mean(n));
    q += mean_square * std::sqrt(s.Mean(n));
    q += mean_perimeter * p.Mean(n);
    q += mean_lindelta * l.Mean(n);
    q += mean_sqrdelta * std::sqrt(d.Mean(n));
    // Dispersion already answers in the unit of its measure, so it takes the same root as the mean
    // does.
    q += disp_volume * Cbrt(v.Dispersion(n));
    q += disp_square * std::sqrt(s.Dispersion(n));
    q += disp_perimeter * p.Dispersion(n);
    q += disp_lindelta * l.Dispersion(n);
    q += disp_sqrdelta * std::sqrt(d.Dispersion(n));
    return q;
}

KESL_WEIGHT_GENES(PlaneSet3dQualificator, kSetWeights, kSetNames)
KESL_SCALED_GENE_BOUNDS(PlaneSet3dQualificator, DefaultSetWeight)
Root* PlaneSet3dQualificator::Clone(CopyMap* map, Root* target) const
{
    return KESL::CloneSelf(*this, map, target);
}

}  // namespace KESL::Q6D
