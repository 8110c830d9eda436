/*
 * Holds the state that packing into a vehicle draws on: the vehicle, the fill fraction with its
 * axis, and the list of planes. Attach sets these and takes over the planes of a stored result.
 * FreeArea then turns vehicle and fill into the box that floor planes are laid on, and
 * RemainingTonnage takes the masses of the listed planes off the vehicle's tonnage. Attach
 * therefore comes before both, and once Close has been called FreeArea gives null.
 */
#include "managers/pack_manager.h"

#include <cmath>
#include <cstdint>

#include "core/numtext.h"
#include "pack3d/plane.h"

namespace KESL::Q6D {

namespace {
// Toward zero, held within 64 bits so that no fraction can overflow the cast.
std::int64_t Trunc(double v)
{
    // Just under 2^63, about 9.22e18, so the cast stays in range. fmin and fmax pass over a NaN,
    // which comes out as 9.0e18.
    constexpr double kLimit = 9.0e18;
    return static_cast<std::int64_t>(std::trunc(std::fmax(-kLimit, std::fmin(kLimit, v))));
}

ULong TruncSize(double v) { return static_cast<ULong>(static_cast<std::uint64_t>(Trunc(v))); }
}  // namespace

bool IsResultEmpty(const PackResultElement& element) { return PackResultElement::IsEmpty(&element); }

const PackResultElement* ContinuedResult(const Ptr<IVehicle>& source)
{
    const auto* element = dynamic_cast<const PackResultElement*>(source.get());
    if (!element || IsResultEmpty(*element) || element->pset_value->Size() == 0) return nullptr;
    return element;
}

// --- PackManagerImpl -----------------------------------------------------------

bool PackManagerImpl::Attach(const Ptr<IVehicle>& source, double fraction, UShort axis)
{
    // FreeArea below reads the vehicle, the fill and its axis, so all three are set before the
    // planes are measured.
    vehicle = source ? source->GetVehicle() : Ptr<IVehicle>();
    fill = fraction;
    fill_axis = axis;
    const auto* element = dynamic_cast<const PackResultElement*>(source.get());
    if (!element || !element->pset_value) return true;
    const Ptr<IBox> free = FreeArea();
    for (tIter<Ptr<IPackedSet>> it = element->pset_value->Begin(); !it.AtEnd(); ++it) {
        const Ptr<IPackedSet>& set = *it;
        auto* plane = dynamic_cast<IPlane*>(set.get());
        if (!plane) continue;
        // The stored plane itself is changed, not a copy: the result's list and this one share it.
        plane->SetVehicle(free);
        push_back(set);
    }
    return true;
}

void PackManagerImpl::GetFillFractions(double f[3]) const
{
    // With fill 0.5 on axis 1 and mod at 1.0 throughout this gives 1.0, 0.5, 1.0. The default axis
    // 3 matches none, so fill is then left out.
    for (UShort a = 0; a < 3; ++a) f[a] = (a == fill_axis ? fill : 1.0) * mod[a];
}

Ptr<tBoxImpl<3>> PackManagerImpl::MakeFreeBox(const double f[3], UShort d) const
{
    if (!vehicle || f[2] < 0.0) return Ptr<tBoxImpl<3>>();
    Ptr<tBoxImpl<3>> box(new tBoxImpl<3>);
    box->vehicle_value = vehicle;
    box->pos_value = vehicle->GetPos();
    box->size_value = {vehicle->Size(0), vehicle->Size(1), TruncSize(vehicle->Size(2) * f[2])};
    double along[2] = {f[0], f[1]};
    // The floor fractions choose a place as well as a size: from 0 to 1.0 the box keeps the near
    // end, above 1.0 the excess is centred, and below 0 it lies at the far end. On a side of 1000
    // starting at 0, 1.5 gives position 250 and size 500, and -0.25 gives position 750 and size
    // 250.
    for (UShort a = 0; a < 2; ++a) {
        double& fa = along[a];
        const ULong s = box->size_value[a];
        std::int64_t p = box->pos_value[a];
        if (fa > 1.0) {
            // Centred on the axis.
            fa -= 1.0;
            p += static_cast<std::int64_t>(s / 2) - Trunc(s * fa * 0.5);
        } else if (fa < 0.0) {
            // At the far end.
            p += Trunc(s * fa) + s;
        }
        box->pos_value[a] = static_cast<Long>(static_cast<std::uint64_t>(p));
        box->size_value[a] = TruncSize(s * std::fabs(fa));
    }
    // A centred fraction has lost its 1.0 but is still above 0, so the direction is reversed only
    // for a box at the far end of axis d.
    box->dir_value = d < 2 && along[d] < 0.0 ? static_cast<UShort>(d + kLoadReverse) : d;
    return box;
}

tPointNd<Long, 3> PackManagerImpl::FillLimit() const
{
    tPointNd<Long, 3> high;
    for (UShort a = 0; a < 3; ++a) high[a] = static_cast<Long>(vehicle ? vehicle->Size(a) : 0);
    // Unlike the free box, this limit takes no account of mod.
    if (fill_axis < 3) high[fill_axis] = static_cast<Long>(Trunc(high[fill_axis] * fill));
    return high;
}

Ptr<IBox> PackManagerImpl::FreeArea()
{
    if (closed != 0) return Ptr<IBox>();
    double f[3];
    GetFillFractions(f);
    // MakeFreeBox would accept a height fraction of 0 and return a box without height, so it is
    // turned away here.
    if (f[2] <= 0.0) return Ptr<IBox>();
    const UShort d = vehicle && vehicle->IsOpen() ? 1 : 0;
    return Ptr<IBox>(MakeFreeBox(f, d));
}

Ptr<IPackArea3d> PackManagerImpl::CreatePlane(const Ptr<IPackArea3d>& base)
{
    const Ptr<IPlane> bottom(dynamic_cast<IPlane*>(base.get()));
    return MakePtr<PlaneImpl>(bottom, RemainingTonnage(), Ptr<IPlane>());
}

double PackManagerImpl::RemainingTonnage() const
{
    if (!vehicle) return 0.0;
    double t = vehicle->GetTonnage();
    // -1.0 is handed on before any mass is taken off. The loop cannot produce it, since a mass
    // above what is left ends in 0.0: with 1000 and masses of 400 and 700, 600 remains after the
    // first and the answer is 0.0.
    if (t == -1.0) return -1.0;
    for (const Ptr<IPackedSet>& set : GetListConst()) {
        if (!set) continue;
        const double m = GetPackedSetMass(*set);
        if (m > t) return 0.0;
        t -= m;
    }
    return t;
}

std::string PackManagerImpl::Describe() const
{
    std::string veh;
    for (UShort a = 0; a < 3; ++a) veh += (a ? ":" : "") + std::to_string(vehicle ? vehicle->Size(a) : 0);
    return "mng: " + std::to_string(fill_axis) + "|" + FormatReal(fill) + ", " + IPackManager::Describe() +
           ", veh: [" + veh + "]";
}

void PackManagerImpl::Detach()
{
    vehicle = nullptr;
    Clear();
}

Root* PackManagerImpl::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<PackManagerImpl> made(*this, map, target, KESL::kFillOnly);
    if (made.Done()) return target;
    // Recorded first: a vehicle may lead back to its manager.
    PackManagerImpl* copy = made.Record();
    KESL::CloneList(GetListConst(), copy->GetList(), map);
    copy->vehicle = KESL::CopyAs<IVehicle>(vehicle, map);
    copy->fill = fill;
    copy->fill_axis = fill_axis;
    copy->closed = closed;
    copy->pack_principle = pack_principle;
    return copy;
}

}  // namespace KESL::Q6D
