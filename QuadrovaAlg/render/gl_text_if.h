#pragma once
// The text drawer the painter writes box titles with.
#include <string>

#include "core/types.h"

namespace KESL::Q6D {

class IGLText {
public:
    // The text on each of the six faces of the box with corners (x1, y1, z1)
    // and (x2, y2, z2), in the colour at that brightness.
    virtual void DrawLabel(float x1, float y1, float z1, float x2, float y2, float z2, const ULong& color,
                           double brightness, const std::string& text) = 0;
    virtual ~IGLText() = default;
};

}  // namespace KESL::Q6D
