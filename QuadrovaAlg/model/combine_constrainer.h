#pragma once
// What vehicles, vehicle lists and results do to a block combiner: raise its
// limits so that the blocks it makes still fit them.
#include "core/root.h"

namespace KESL::Q6D {

class IBlockCombiner;

class ICombineConstrainer : public virtual Root {
public:
    virtual void Constrain(const Ptr<IBlockCombiner>& combiner) = 0;
    ~ICombineConstrainer() override = default;
};

}  // namespace KESL::Q6D
