#pragma once
// Axle loads by the lever rule: the load's mass, taken as concentrated at
// the x of its centre of mass, is shared between the two axles in inverse
// proportion to its distances from them, on top of what the empty vehicle
// puts on each. A centre outside the wheelbase follows the same balance: the
// nearer axle takes more than the mass and the other is lifted below its
// empty load. The axle positions come in whole units, and so does the
// centre (cut toward zero).
#include <cmath>

#include "core/types.h"
#include "model/axles.h"

namespace KESL::Q6D {

// What the axles carry beyond the empty vehicle's axle loads: the load and
// the vehicle's own mass together, and the x of their common centre.
struct AxleInput {
    double mass = 0.0;
    double x = 0.0;
};

// The x positions of a load's own centre of mass at which both axles hold:
// from low to high, an end at -HUGE_VAL or HUGE_VAL where its axle has no
// limit, low above high where no place holds, everywhere where the axles
// give no lever. The vehicle's own mass stays at its own centre. The centre
// is taken as it is, before the loads cut it to a whole unit.
struct AxleWindow {
    double low = -HUGE_VAL;
    double high = HUGE_VAL;
    bool Empty() const { return !(low <= high); }
};
AxleWindow LoadCentreWindow(const IVehAxles& axles, double load);

// The empty load alone where the axles give no lever (no vehicle, or the
// back axle ahead of the front one); half the mass each where they stand
// together.
double AxleLoad1(const IVehAxles& axles, const double* centerX, const double* mass);
double AxleLoad2(const IVehAxles& axles, const double* centerX, const double* mass);
// -1 no vehicle or crossed axles, 1 no limit, 0 above the limit, else 2.
Char AxleStatus1(const IVehAxles& axles, const double* centerX, const double* mass);
Char AxleStatus2(const IVehAxles& axles, const double* centerX, const double* mass);

}  // namespace KESL::Q6D
