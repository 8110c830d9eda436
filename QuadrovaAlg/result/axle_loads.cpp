#include "result/axle_loads.h"

#include <cmath>
#include <cstdint>

namespace KESL::Q6D {

namespace {

struct Lever {
    bool valid = false;  // a vehicle, and the back axle not ahead of the front one
    std::int64_t f = 0;
    std::int64_t b = 0;
};

Lever LeverOf(const IVehAxles& axles)
{
    Lever l;
    const Ptr<IVehicle> vehicle = axles.GetVehicle();
    if (!vehicle) return l;
    l.f = axles.GetFrontAxlePos();
    // In 32 bits, as the positions are stored.
    l.b = static_cast<Long>(static_cast<ULong>(vehicle->Size(0)) - static_cast<ULong>(axles.GetBackAxlePos()));
    l.valid = l.b >= l.f;
    return l;
}

// Toward zero into 32 bits; held within the range so that no centre can
// overflow the cast.
std::int64_t CutX(const double* x)
{
    if (!x || std::isnan(*x)) return 0;
    const double v = std::fmax(-2147483648.0, std::fmin(2147483647.0, *x));
    return static_cast<std::int64_t>(std::trunc(v));
}

double Mass(const double* m) { return m ? *m : 0.0; }

// The front or the back axle's share of the mass by the balance of moments,
// wherever the centre lies: behind the back axle the back one takes more
// than the whole mass and the front one is lifted (a negative share), and
// the other way round ahead of the front axle.
double Share(const Lever& l, const double* centerX, const double* mass, bool front)
{
    const double m = Mass(mass);
    if (l.b == l.f) return 0.5 * m;
    const std::int64_t c = CutX(centerX);
    const std::int64_t lever = front ? l.b - c : c - l.f;
    return static_cast<double>(lever) * m / static_cast<double>(l.b - l.f);
}

// The load is asked only where there is a limit to hold it against.
template <class Load>
Char Status(const IVehAxles& axles, double limit, Load load)
{
    if (!LeverOf(axles).valid) return -1;
    if (limit == -1.0) return 1;
    return limit < load() ? 0 : 2;
}

}  // namespace

AxleWindow LoadCentreWindow(const IVehAxles& axles, double load)
{
    const Lever l = LeverOf(axles);
    if (!l.valid) return {};
    const Ptr<IVehicle> vehicle = axles.GetVehicle();
    const double own = vehicle->GetOwnMass();
    const double ownX = vehicle->GetMassCenter()[0];
    double mass = load + own;
    if (l.b == l.f || !(load > 0.0)) {
        // Where the load stands changes nothing: the axles hold everywhere
        // or nowhere.
        double x = ownX;
        if (AxleStatus1(axles, &x, &mass) != 0 && AxleStatus2(axles, &x, &mass) != 0) return {};
        return {HUGE_VAL, -HUGE_VAL};
    }
    const double f = static_cast<double>(l.f);
    const double b = static_cast<double>(l.b);
    // The lever rule solved for the centre of all the axles carry: the front
    // axle holds behind the first bound, the back one ahead of the second.
    AxleWindow w;
    if (axles.GetFrontAxleTon() != -1.0) w.low = b - (axles.GetFrontAxleTon() - axles.GetFrontAxleMas()) * (b - f) / mass;
    if (axles.GetBackAxleTon() != -1.0) w.high = f + (axles.GetBackAxleTon() - axles.GetBackAxleMas()) * (b - f) / mass;
    // From that centre to the load's own: the own mass pulls it toward its
    // centre by own / load of the distance.
    const auto loadX = [&](double c) { return std::isinf(c) ? c : c + own * (c - ownX) / load; };
    return {loadX(w.low), loadX(w.high)};
}

double AxleLoad1(const IVehAxles& axles, const double* centerX, const double* mass)
{
    const double empty = axles.GetFrontAxleMas();
    const Lever l = LeverOf(axles);
    return l.valid ? empty + Share(l, centerX, mass, true) : empty;
}

double AxleLoad2(const IVehAxles& axles, const double* centerX, const double* mass)
{
    const double empty = axles.GetBackAxleMas();
    const Lever l = LeverOf(axles);
    return l.valid ? empty + Share(l, centerX, mass, false) : empty;
}

Char AxleStatus1(const IVehAxles& axles, const double* centerX, const double* mass)
{
    return Status(axles, axles.GetFrontAxleTon(), [&] { return AxleLoad1(axles, centerX, mass); });
}

Char AxleStatus2(const IVehAxles& axles, const double* centerX, const double* mass)
{
    return Status(axles, axles.GetBackAxleTon(), [&] { return AxleLoad2(axles, centerX, mass); });
}

}  // namespace KESL::Q6D
