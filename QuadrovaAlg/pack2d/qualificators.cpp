/*
 * Turns a flat item or a candidate area into one number, a sum of weights times measurements. Both
 * Evaluate methods cast the object first, answer 0.0 when it is of another kind, and then add up
 * their terms. The item score uses the item's own sizes, fill and part count; the area score
 * measures the area's two outlines. Tables of member pointers and names list the same weight
 * fields in gene order.
 */
#include "pack2d/qualificators.h"

#include <cmath>
#include <cstdint>

#include "model/item_if.h"
#include "pack2d/polyline.h"
#include "placement/pack_area_if.h"

namespace KESL::Q6D {

using KESL::GEN::GenomPtr;
using KESL::ULong;

namespace {

constexpr double Item2dQualificator::* const kItemWeights[] = {
    &Item2dQualificator::complexity, &Item2dQualificator::square, &Item2dQualificator::perimeter,
    &Item2dQualificator::lindelta};
constexpr const char* kItemNames[] = {"complexity", "square", "perimeter", "lindelta"};

// Entry i has to be the field that starts from kDefaults[i], because DefaultAreaWeight finds the
// scale of gene i by number alone. The asserts below compare only lengths, so two swapped entries
// would still compile.
constexpr double PackVol2dQualificator::* const kAreaWeights[] = {
    &PackVol2dQualificator::item_qval,      &PackVol2dQualificator::square,
    &PackVol2dQualificator::perimeter,      &PackVol2dQualificator::dir_length,
    &PackVol2dQualificator::min_depth,      &PackVol2dQualificator::max_depth,
    &PackVol2dQualificator::nobreak_length, &PackVol2dQualificator::reverse_length,
    &PackVol2dQualificator::mean_impasse_w, &PackVol2dQualificator::disp_impasse_w,
    &PackVol2dQualificator::mean_impasse_d, &PackVol2dQualificator::disp_impasse_d,
    &PackVol2dQualificator::mean_impasse_f, &PackVol2dQualificator::disp_impasse_f};
constexpr const char* kAreaNames[] = {"item_qval",      "square",         "perimeter",      "dir_length",
                                      "min_depth",      "max_depth",      "nobreak_length", "reverse_length",
                                      "mean_impasse_w", "disp_impasse_w", "mean_impasse_d", "disp_impasse_d",
                                      "mean_impasse_f", "disp_impasse_f"};
static_assert(std::size(kAreaWeights) == PackVol2dQualificator::kWeights);
static_assert(std::size(kAreaNames) == PackVol2dQualificator::kWeights);

// The bounds of the area genes scale with the default weights; 0.0 beyond
// the last gene.
double DefaultAreaWeight(ULong i)
{
    return i < PackVol2dQualificator::kWeights ? PackVol2dQualificator::kDefaults[i] : 0.0;
}

// Segments of the front line that count for the mean segment length: all of
// them but an end segment along the packing axis. Wraps in 32 bits, as a
// one-segment line along the axis shows.
std::uint32_t CountedSegments(const Polyline2d& a, UShort dir)
{
    std::uint32_t k = a.empty() ? 0u : static_cast<std::uint32_t>(a.size() - 1);
    if (a.size() >= 2) {
        // With two points both tests see the same segment, so a line along dir goes from 1 to 0 to
        // 4294967295. With (0,0), (0,5), (4,5) and dir 1 only the first test hits, and 2 becomes
        // 1.
        if (SegmentAxis(*a.begin(), *std::next(a.begin())) == dir) --k;
        if (SegmentAxis(*std::prev(a.end(), 2), a.back()) == dir) --k;
    }
    return k;
}

}  // namespace

// --- item qualificator -------------------------------------------------------

long double Item2dQualificator::Evaluate(KESL::tIQualified<double>& object)
{
    const IItem2d* item = dynamic_cast<const IItem2d*>(&object);
    if (!item) return 0.0;
    const double l = item->GetSize(0);
    const double w = item->GetSize(1);
    // The side of a square of equal area, so a length like l + w. With default weights a 4 by 9
    // item of one part and fill 1 scores 60 + 30 - 13 - 5 = 72.
    const double root = std::sqrt(l * w);
    double q = 0.0;
    if (complexity != 0.0) q += complexity * root / static_cast<double>(item->GetPartCount());
    if (square != 0.0) q += square * root * item->GetFill();
    if (perimeter != 0.0) q += perimeter * (l + w);
    if (lindelta != 0.0) q += lindelta * std::fabs(l - w);
    return q;
}

KESL_WEIGHT_GENES(Item2dQualificator, kItemWeights, kItemNames)
double Item2dQualificator::GeneMin(const ULong&) const { return -100.0; }
double Item2dQualificator::GeneMax(const ULong&) const { return 100.0; }
// Gene 0 is complexity by table order; its range of 200 takes 40 steps, the others 400.
double Item2dQualificator::GeneStep(const ULong& i) const { return i == 0 ? 5.0 : 0.5; }

Root* Item2dQualificator::Clone(CopyMap* map, Root* target) const { return KESL::CloneSelf(*this, map, target); }

// --- candidate-area qualificator ----------------------------------------------

long double PackVol2dQualificator::Evaluate(KESL::tIQualified<double>& object)
{
    IPackArea2d* area = dynamic_cast<IPackArea2d*>(&object);
    if (!area) return 0.0;
    const Polyline2d* a = area->GetPointList1();
    const Polyline2d* b = area->GetPointList2();
    if (!a || !b) return 0.0;
    const UShort dir = area->GetDirection();

    // p and k must leave out the same end segments, or p / k below is no mean segment length.
    const Long p = OutlinePerimeter(*a, dir);
    const std::uint32_t k = CountedSegments(*a, dir);
    const auto [smallest, largest] = DepthRange(*a, dir, *b);
    const ImpasseStat s = ImpasseStatistics(*a);

    double q = 0.0;
    // The root turns the area into a length: at the default weight, 400 adds -20000. A negative
    // square would make the whole sum NaN.
    const double free = area->GetSquare();
    if (free > 0.0) q += square * std::sqrt(free);
    q += perimeter * p;
    q += dir_length * AxisLength(*a, dir, true);
    q += min_depth * smallest;
    q += max_depth * largest;
    // No counted segment, no mean length.
    if (k != 0) q += nobreak_length * static_cast<double>(p) / static_cast<double>(k);
    q += reverse_length * ReverseLength(*a, dir);
    // With default weights, a single notch 10 wide and 30 deep adds 1000 - 300 - 20000 through the
    // three means.
    q += mean_impasse_w * s.mean_w;
    q += disp_impasse_w * s.disp_w;
    q += mean_impasse_d * s.mean_d;
    q += disp_impasse_d * s.disp_d;
    q += mean_impasse_f * s.mean_f;
    q += disp_impasse_f * s.disp_f;
    return q;
}

KESL_WEIGHT_GENES(PackVol2dQualificator, kAreaWeights, kAreaNames)
KESL_SCALED_GENE_BOUNDS(PackVol2dQualificator, DefaultAreaWeight)

Root* PackVol2dQualificator::Clone(CopyMap* map, Root* target) const { return KESL::CloneSelf(*this, map, target); }

}  // namespace KESL::Q6D
