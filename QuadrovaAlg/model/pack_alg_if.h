#pragma once
// The packing algorithm as the item types see it: a source of switches that
// turn item constraints off for one calculation.
#include "core/method.h"
#include "core/root.h"
#include "core/types.h"

namespace KESL::Q6D {

class ItemList;
class IListVehicle;
class PackResult;

// Option codes of the packing switches.
inline constexpr Byte kParamTonnage = 1;      // mass limits of areas in force
inline constexpr Byte kParamCompactDir = 2;   // compaction direction
inline constexpr Byte kParamAxles = 3;        // axle loads in force
inline constexpr Byte kParamPrinciple = 4;    // pack principle word
inline constexpr Byte kParamDoorArea = 5;     // door area handed to the managers
inline constexpr Byte kParamItemPress = 6;    // face press limits in force
inline constexpr Byte kParamDirRestrict = 7;  // direction restrictions in force

// Pack principle: the high byte is the algorithm kind (1 forces the plain
// lorry strategy), the low byte the pack style of the layer packing.
inline constexpr Byte kPackStyleNone = 0;
inline constexpr Byte kPackStylePlain = 1;
inline constexpr Byte kPackStyleMinZ = 2;
inline constexpr Byte kPackStyleMaxSq = 3;

class IPackAlg : public virtual KESL::IMethod {
public:
    // Whether the option is on; value, when given, receives its number.
    virtual bool GetParam(const Byte& code, Long* value) const = 0;
    virtual void SetParam(const Byte& code, const bool& on, const Long& value) = 0;
    IPackAlg* Self() override { return this; }
};

// The packing algorithm as a whole, as the calculation holds it; its block
// combiner asks it which item constraints count.
class IQuadrova : public virtual IPackAlg {
public:
    // Packs the items into the result, the vehicles of the list one after
    // another; preproc is the record an earlier call on the same task gave
    // back (or null). The record of this call; null when nothing was left
    // to pack.
    virtual Ptr<Root> PackTask(const Ptr<PackResult>& result, const Ptr<ItemList>& items,
                               const Ptr<IListVehicle>& vehicles, const Ptr<Root>& preproc) = 0;
    // 0 to 3 a preset, 4 none.
    virtual ULong GetSpeed() const = 0;
    // True when a preset was applied.
    virtual bool SetSpeed(const Byte& level) = 0;
    virtual void SetDefaults() = 0;
    IQuadrova* Self() override { return this; }
};

// The algorithm handed to every constrained query; null switches nothing off.
using PackAlgPtr = Ptr<const IPackAlg>;

// True unless an algorithm is given and answers the option with false.
inline bool OptionOn(const PackAlgPtr& alg, const Byte& code)
{
    return !alg || alg->GetParam(code, nullptr);
}

}  // namespace KESL::Q6D
