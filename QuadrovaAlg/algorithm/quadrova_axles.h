#pragma once
// The axle layer over the compaction layer: a vehicle whose packed load
// overloads an axle is packed again as a front part and a back part, split
// halfway between the axles, each part with a tonnage budget of its own,
// and the budgets shrink by the overload until both axles hold (at most
// nine times).
#include <initializer_list>
#include <string>

#include "algorithm/limit_trim.h"
#include "algorithm/quadrova_compact.h"
#include "core/numeric.h"
#include "model/axles.h"

namespace KESL::Q6D {

// One item entry as the split between the parts deals it.
struct Item4AlgAxle {
    Ptr<IItem3d> item;
    ULong count = 0;

    // (count x unit volume, count x unit mass).
    Vector Load() const;
};

// Orders the records by how much more their load weighs on the back part's
// capacity than on the front one's: the key is the load dotted with the
// difference of the two capacities (volume, tonnage).
class Item4AlgAxleCompare {
public:
    Item4AlgAxleCompare(double frontVolume, double backVolume, double ton1, double ton2);
    double Key(const Item4AlgAxle& r) const { return r.Load().Dot(cap_diff); }
    bool operator()(const Item4AlgAxle& a, const Item4AlgAxle& b) const { return Key(a) < Key(b); }

    Vector cap_first;
    Vector cap_second;
    Vector cap_diff;
};

// The warning of a vehicle the axle rule does not load, a planner's to read.
inline constexpr const char* kEmptyOverKey = "QuadrovaAxle_empty_over";
inline constexpr const char* kEmptyOverText = "PACK-AXLE: %s is over an axle limit when empty and is not loaded.";

template <class T>
class QuadrovaAxles : public T {
public:
    QuadrovaAxles() = default;

    KESL_CLASS_HEAD(QuadrovaAxles, "QuadrovaAxles")

    // Code 3, the axle switch, here; the rest below.
    bool GetParam(const Byte& code, Long* value) const override;
    void SetParam(const Byte& code, const bool& on, const Long& value) override;

    // The axle pass; the compaction pass alone where the axle rule is not in
    // force. Then no box may carry more than its press limit, nor an axle
    // more than its limit: what would is taken off and left in the list. A
    // vehicle whose empty load already puts an axle over its limit, with the
    // axle rule in force, is not loaded.
    // Unwound by an exception, it leaves the vehicle's tonnage, the tonnage
    // switch and the item list as it found them.
    Ptr<PackResultElement> PackVehicle(const Ptr<ItemList>& items, const Ptr<IVehicle>& vehicle,
                                       const Ptr<Root>& preproc) override;
    // The axle pass proper, before the last guard takes off what still
    // breaks a limit; `trimmed` counts what the guard took off a load the
    // pass chose for it.
    Ptr<PackResultElement> PackWithinAxles(const Ptr<ItemList>& items, const Ptr<IVehicle>& vehicle,
                                           const Ptr<Root>& preproc, TrimCount& trimmed);
    // Confines the manager to the part being packed.
    bool PrepareManager(const Ptr<IVehicle>& vehicle, const Ptr<IPackManager>& manager) override;

    // Into a target of this class, else a new one; only use_axles of this
    // layer's own state is copied.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    // While a part is packed: coefficient 5.0, height, and the fill measured
    // against the part.
    double GetCompactCoef() const override { return axle_part > 0 ? 5.0 : T::GetCompactCoef(); }
    UShort GetCompactDir() const override { return axle_part > 0 ? UShort(2) : T::GetCompactDir(); }
    double GetPartFill(const double& a, const double& b) const override;

    // use_axles, the vehicle has axle data with a limit, and the pack
    // principle has no kind in its high byte.
    bool AxleRuleInForce(const Ptr<IVehicle>& vehicle) const;

    // The vehicle packed again: the front part from the part-one counts,
    // the back part from whatever the front left; the two loads as one.
    Ptr<PackResultElement> PackTwoParts(const Ptr<ItemList>& items, const ItemCountList& initial,
                                        const ItemCountList& partOne, const Ptr<IVehicle>& vehicle, Long x,
                                        double ton1, double ton2);
    // Of the pass's result and the loads given that left an axle over, the
    // one that carries most once the guard has taken off what keeps an axle
    // over: the result where none carries more. The others are spent.
    Ptr<PackResultElement> LeastTrimmed(const Ptr<PackResultElement>& result,
                                        std::initializer_list<Ptr<PackResultElement>> overloaded, TrimCount& trimmed);
    // The second load's sets after the first's, in the first element.
    static Ptr<PackResultElement> MergeParts(const Ptr<IVehicle>& vehicle, const Ptr<PackResultElement>& first,
                                             const Ptr<PackResultElement>& second);
    // Whole entries to the front part (kept at their quantities) or to the
    // back part (set to 0), dealt from both ends of the key order to the
    // part further from its capacity.
    static void SplitParts(const Ptr<ItemList>& items, double frontVolume, double backVolume, double ton1,
                           double ton2);

    bool use_axles = true;
    // 0 none, 1 the front part being packed, 2 the back part.
    Long axle_part = 0;
    // The share of the length of the part being packed.
    double part_share = 1.0;

    // Only the switch is stored; the part state lives inside a pass.
    KESL_STORAGE_BEGIN(QuadrovaAxles, T)
    KESL_FIELD(use_axles)
    KESL_STORAGE_END()
};

extern template class QuadrovaAxles<QuadrovaCompact<QuadrovaImpl>>;

}  // namespace KESL::Q6D
