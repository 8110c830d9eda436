#pragma once
// The vehicle interface. A vehicle is its own frame: its box keeps the
// default direction 0 and the origin as position.
#include "geometry/box.h"

namespace KESL::Q6D {

class IVehicle : public virtual IBox {};

}  // namespace KESL::Q6D
