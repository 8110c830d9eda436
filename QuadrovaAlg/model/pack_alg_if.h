#pragma once
// The packing algorithm as the item types see it: a source of switches that
// turn item constraints off for one calculation.
#include "core/method.h"
#include "core/root.h"
#include "core/types.h"

namespace KESL::Q6D {

// Option codes of the packing switches.
inline constexpr Byte kParamTonnage = 1;      // mass limits of areas in force
inline constexpr Byte kParamItemPress = 6;    // face press limits in force
inline constexpr Byte kParamDirRestrict = 7;  // direction restrictions in force

class IPackAlg : public virtual KESL::IMethod {
public:
    // Whether the option is on; value, when given, receives its number.
    virtual bool GetParam(const Byte& code, Long* value) const = 0;
    virtual void SetParam(const Byte& code, const bool& on, const Long& value) = 0;
};

// The packing algorithm as a whole, as the calculation holds it; its block
// combiner asks it which item constraints count.
class IQuadrova : public virtual IPackAlg {};

// The algorithm handed to every constrained query; null switches nothing off.
using PackAlgPtr = Ptr<const IPackAlg>;

// True unless an algorithm is given and answers the option with false.
inline bool OptionOn(const PackAlgPtr& alg, const Byte& code)
{
    return !alg || alg->GetParam(code, nullptr);
}

}  // namespace KESL::Q6D
