#pragma once
// The block combiner as the vehicles see it: the limits they widen.
#include "core/root.h"
#include "core/types.h"

namespace KESL::Q6D {

class IBlockCombiner : public virtual Root {
public:
    // Longest side a block may have; 0 = not set.
    virtual ULong GetMaxSize() const = 0;
    virtual void SetMaxSize(ULong value) = 0;
    // Middle side a block may have; 0 = not set.
    virtual ULong GetMaxMiddleSize() const = 0;
    virtual void SetMaxMiddleSize(ULong value) = 0;
    // Heaviest block; 0.0 = not set.
    virtual double GetMaxMass() const = 0;
    virtual void SetMaxMass(double value) = 0;
};

}  // namespace KESL::Q6D
