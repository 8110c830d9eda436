#include "pack3d/qualificators.h"

#include <cmath>
#include <cstdint>

#include "pack2d/polyline.h"
#include "placement/packed_set.h"
#include "placement/plane_if.h"

namespace KESL::Q6D {

using KESL::GEN::GenomPtr;
using KESL::ULong;

namespace {

constexpr double PlaneQualificator::* const kPlaneWeights[] = {
    &PlaneQualificator::volume,    &PlaneQualificator::rel_square, &PlaneQualificator::perimeter,
    &PlaneQualificator::dir_length, &PlaneQualificator::min_depth, &PlaneQualificator::max_depth,
    &PlaneQualificator::top_depth, &PlaneQualificator::nobreak_length, &PlaneQualificator::reverse_length};
constexpr const char* kPlaneNames[] = {"volume",    "rel_square", "perimeter",      "dir_length",    "min_depth",
                                       "max_depth", "top_depth",  "nobreak_length", "reverse_length"};
static_assert(std::size(kPlaneWeights) == PlaneQualificator::kWeights);
static_assert(std::size(kPlaneNames) == PlaneQualificator::kWeights);

// The default of a gene, 0.0 beyond the last one.
template <std::size_t N>
double DefaultOf(const double (&defaults)[N], ULong i)
{
    return i < N ? defaults[i] : 0.0;
}

// The root of a 32-bit product read as unsigned: a depth of -1 makes a
// large value, as the tuned weights expect.
double RootOfProduct(std::uint32_t height, Long depth)
{
    return std::sqrt(static_cast<double>(height * static_cast<std::uint32_t>(depth)));
}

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
    const Polyline2d empty;
    if (!b) b = &empty;
    if (!f) f = &empty;
    if (!c) c = &empty;

    const std::uint32_t used = plane->UsedHeight();
    const std::uint32_t above = plane->FreeHeightAbove();
    const std::uint32_t height = used + above;
    const Long p = OutlinePerimeter(*f, dir);
    const auto [cMin, cMax] = DepthRange(*f, dir, *c);
    const auto tMax = DepthRange(*b, dir, *f).second;

    double q = 0.0;
    q += volume * std::pow(GetPackedSetVolume(*plane), 1.0 / 3.0) * plane->GetMeanFill();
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

GenomPtr PlaneQualificator::GetGenom() const { return KESL::GEN::WeightsGenom(*this, kPlaneWeights); }
bool PlaneQualificator::SetGenom(const GenomPtr& genom) { return KESL::GEN::SetWeights(*this, kPlaneWeights, genom); }
double PlaneQualificator::GeneMin(const ULong& i) const { return KESL::GEN::ScaledGeneMin(DefaultOf(kDefaults, i)); }
double PlaneQualificator::GeneMax(const ULong& i) const { return KESL::GEN::ScaledGeneMax(DefaultOf(kDefaults, i)); }
double PlaneQualificator::GeneStep(const ULong& i) const { return KESL::GEN::ScaledGeneStep(DefaultOf(kDefaults, i)); }

std::string PlaneQualificator::GeneName(const ULong& i) const
{
    return KESL::GEN::WeightGeneName(ClassName(), kPlaneNames, GenomSize(), i);
}

Root* PlaneQualificator::Clone(CopyMap* map, Root* target) const { return KESL::CloneSelf(*this, map, target); }

}  // namespace KESL::Q6D
