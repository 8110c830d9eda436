/*
 * Derives a plane's base and top from its level and height.
 */
#include "placement/plane_if.h"

namespace KESL::Q6D {

Long IPlane::BaseLevel() const { return GetLevel(); }

Long IPlane::TopLevel() const { return static_cast<Long>(static_cast<ULong>(GetLevel()) + UsedHeight()); }

}  // namespace KESL::Q6D
