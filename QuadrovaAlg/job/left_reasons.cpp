#include "job/left_reasons.h"

#include <algorithm>
#include <cmath>

#include "model/axles.h"
#include "model/item_fit.h"
#include "result/axle_loads.h"
#include "result/pack_result_element.h"
#include "result/placement_breaks.h"

namespace KESL::Q6D {

namespace {

constexpr double kNoLimit = -1.0;

struct Loads {
    double front = 0.0;
    double back = 0.0;
};

// How far the worse of the two limited axles is over its limit.
double Worst(const Loads& l, const IVehAxles& axles)
{
    double worst = -HUGE_VAL;
    if (axles.GetFrontAxleTon() != kNoLimit) worst = std::max(worst, l.front - axles.GetFrontAxleTon());
    if (axles.GetBackAxleTon() != kNoLimit) worst = std::max(worst, l.back - axles.GetBackAxleTon());
    return worst;
}

}  // namespace

std::vector<AxleOverload> AxleOverloads(const IVehicle& vehicle, const PackResultElement* packed, double mass,
                                        ULong unitLength)
{
    std::vector<AxleOverload> out;
    const auto* axles = dynamic_cast<const IVehAxles*>(&vehicle);
    if (!axles || !axles->HasAxleLimits()) return out;
    const double length = static_cast<double>(vehicle.Size(0));
    const double f = static_cast<double>(axles->GetFrontAxlePos());
    const double b = length - static_cast<double>(axles->GetBackAxlePos());
    // Crossed axles give no lever: the loads do not say anything.
    if (b < f) return out;
    // What stands already, as the figures take it: the vehicle's own mass
    // and the load it holds.
    const AxleInput held = packed ? packed->GetAxleInput()
                                  : AxleInput{vehicle.GetOwnMass(), vehicle.GetMassCenter()[0]};
    const auto at = [&](double x) {
        double m = held.mass + mass;
        double cx = m > 0.0 ? (held.mass * held.x + mass * x) / m : 0.0;
        return Loads{AxleLoad1(*axles, &cx, &m), AxleLoad2(*axles, &cx, &m)};
    };
    const double half = std::min(static_cast<double>(unitLength), length) / 2.0;
    const double lo = half;
    const double hi = length - half;
    // The unit's place: the middle of where both axles hold, as near as its
    // length allows. Both overloads change alike with the place, one up and
    // the other down, so where no place holds the middle overloads least.
    // The loads take the centre at whole units: the better of the two
    // whole places around the middle.
    double middle = lo;
    if (mass > 0.0) {
        const double cargo = packed ? packed->GetLoadMass() : 0.0;
        const double cargoX = packed ? packed->GetLoadCenter()[0] : 0.0;
        const AxleWindow w = LoadCentreWindow(*axles, cargo + mass);
        // From the centre of the whole load to the unit's own.
        const auto unitX = [&](double c) { return std::isinf(c) ? c : ((cargo + mass) * c - cargo * cargoX) / mass; };
        const double m = (unitX(w.low) + unitX(w.high)) / 2.0;
        if (!std::isnan(m)) middle = std::clamp(m, lo, hi);
    }
    Loads l = at(std::clamp(std::floor(middle), lo, hi));
    const Loads up = at(std::clamp(std::ceil(middle), lo, hi));
    if (Worst(up, *axles) < Worst(l, *axles)) l = up;
    if (Worst(l, *axles) <= 0.0) return out;
    if (axles->GetFrontAxleTon() != kNoLimit && l.front > axles->GetFrontAxleTon())
        out.push_back({vehicle.GetName(), 1, axles->GetFrontAxleTon(), l.front});
    if (axles->GetBackAxleTon() != kNoLimit && l.back > axles->GetBackAxleTon())
        out.push_back({vehicle.GetName(), 2, axles->GetBackAxleTon(), l.back});
    return out;
}

std::vector<AxleOverload> EmptyAxleOverloads(const IVehicle& vehicle)
{
    std::vector<AxleOverload> out;
    const auto* axles = dynamic_cast<const IVehAxles*>(&vehicle);
    if (!axles || !axles->HasAxleLimits()) return out;
    double mass = vehicle.GetOwnMass();
    double x = vehicle.GetMassCenter()[0];
    if (AxleStatus1(*axles, &x, &mass) == 0)
        out.push_back({vehicle.GetName(), 1, axles->GetFrontAxleTon(), AxleLoad1(*axles, &x, &mass)});
    if (AxleStatus2(*axles, &x, &mass) == 0)
        out.push_back({vehicle.GetName(), 2, axles->GetBackAxleTon(), AxleLoad2(*axles, &x, &mass)});
    return out;
}

namespace {

// The axles a load of the vehicle gave units of the item up for, at the
// loads the guard found; empty when no load did.
std::vector<AxleOverload> TrimmedFor(const IItemType& item, const IVehicle& vehicle, const PackResult* result)
{
    std::vector<AxleOverload> out;
    const auto* axles = dynamic_cast<const IVehAxles*>(&vehicle);
    if (!result || !axles) return out;
    for (const Ptr<PackResultElement>& e : result->GetElements()) {
        if (!e || !e->GetVehicle() || e->GetVehicle()->GetName() != vehicle.GetName()) continue;
        const PackResultElement::AxleTrim& trim = e->axle_trim;
        if (trim.units.find(item.GetName()) == trim.units.end()) continue;
        if (trim.load1 != -1.0) out.push_back({vehicle.GetName(), 1, axles->GetFrontAxleTon(), trim.load1});
        if (trim.load2 != -1.0) out.push_back({vehicle.GetName(), 2, axles->GetBackAxleTon(), trim.load2});
        if (!out.empty()) return out;
    }
    return out;
}

}  // namespace

LeftReason WhyLeft(const IItemType& item, const VehicleList& vehicles, const PackResult* result,
                   const PackAlgPtr& alg)
{
    LeftReason reason;
    bool fits = false;
    bool carried = false;
    const bool axlesOn = !alg || alg->GetParam(kParamAxles, nullptr);
    std::vector<AxleOverload> firstOverloads;
    for (const Ptr<IVehicle>& vehicle : vehicles) {
        if (!vehicle) continue;
        const ULong length = FittingLength(item, *vehicle, alg);
        if (length == 0) continue;
        fits = true;
        if (TooHeavyFor(item, *vehicle, alg)) continue;
        carried = true;
        if (!axlesOn) return {kLeftNoRoom, {}};
        if (AxleLimitsInForce(*vehicle, alg)) {
            // Not loaded at all: the axles with the unit at its best place,
            // or the empty loads where the unit would lift the axle over;
            // else a load gave the item's units up.
            std::vector<AxleOverload> over = EmptyAxleOverloads(*vehicle);
            if (!over.empty()) {
                std::vector<AxleOverload> with = AxleOverloads(*vehicle, nullptr, item.GetMass(), length);
                if (!with.empty()) over = std::move(with);
            } else {
                over = TrimmedFor(item, *vehicle, result);
            }
            if (!over.empty()) {
                if (firstOverloads.empty()) firstOverloads = std::move(over);
                continue;
            }
        }
        // The vehicle as the result loads it, or empty: the least loaded
        // copy leaves the most to the axles.
        std::vector<AxleOverload> least;
        bool holds = false;
        bool loaded = false;
        if (result) {
            for (const Ptr<PackResultElement>& e : result->GetElements()) {
                if (!e || !e->GetVehicle() || e->GetVehicle()->GetName() != vehicle->GetName()) continue;
                loaded = true;
                std::vector<AxleOverload> over = AxleOverloads(*vehicle, e.get(), item.GetMass(), length);
                if (over.empty()) {
                    holds = true;
                    break;
                }
                if (least.empty()) least = std::move(over);
            }
        }
        if (!holds && !loaded) {
            least = AxleOverloads(*vehicle, nullptr, item.GetMass(), length);
            holds = least.empty();
        }
        if (holds) return {kLeftNoRoom, {}};
        if (firstOverloads.empty()) firstOverloads = std::move(least);
    }
    if (!fits) return {kLeftTooBig, {}};
    if (!carried) return {kLeftTooHeavy, {}};
    reason.kind = kLeftAxleLimit;
    reason.axles = std::move(firstOverloads);
    return reason;
}

}  // namespace KESL::Q6D
