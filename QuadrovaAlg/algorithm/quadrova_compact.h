#pragma once
// The compaction layer over a packing engine: each vehicle is packed once
// over its whole extent, then again into shorter and shorter parts of it
// along one axis (a bisection) until the shortest part that still holds the
// same load is found; a freight car compacted in height also gets its door
// zones lowered. What is left is then packed into the space freed.
#include <string>

#include "algorithm/quadrova_impl.h"

namespace KESL::Q6D {

template <class T>
class QuadrovaCompact : public T {
public:
    QuadrovaCompact() = default;

    KESL_CLASS_HEAD(QuadrovaCompact, "QuadrovaCompact")

    // Code 2, the direction; true unless compaction is off.
    bool GetParam(const Byte& code, Long* value) const override;
    void SetParam(const Byte& code, const bool& on, const Long& value) override;

    // The compaction pass; the plain pass where compaction is not in force.
    // Unwound by an exception, it leaves the item list as it found it.
    Ptr<PackResultElement> PackVehicle(const Ptr<ItemList>& items, const Ptr<IVehicle>& vehicle,
                                       const Ptr<Root>& preproc) override;
    // Confines the manager to the part being tried while compaction is in
    // force, else binds it as the core does.
    bool PrepareManager(const Ptr<IVehicle>& vehicle, const Ptr<IPackManager>& manager) override;

    // Into a target of this class, else a new one; the core part as the core
    // copies it. The copy keeps its own coef_on and suspended.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    // The settings the pass reads; off (1.0 and 3) while the core runs over
    // the whole vehicle.
    virtual double GetCompactCoef() const { return suspended ? 1.0 : compact_coef; }
    virtual UShort GetCompactDir() const { return suspended ? 3 : compact_dir; }
    // The part of b that a leaves free.
    virtual double GetPartFill(const double& a, const double& b) const { return 1.0 - a / b; }

    // Up to n trials between the bounds; a trial that holds the whole load
    // replaces result. The part of the last one that did, else 1.0.
    double CompactSteps(ULong n, const Ptr<ItemList>& items, const Ptr<IVehicle>& vehicle,
                        Ptr<PackResultElement>& result, const Ptr<Root>& preproc);
    // Whether managers for the vehicle are confined to a part of it.
    bool CompactionInForce(const Ptr<IVehicle>& vehicle) const;

    UShort compact_dir = 0;
    double compact_coef = 8.0;
    double coef_on = 8.0;
    double part_low = 1.0;
    double part_high = 1.0;
    bool suspended = false;
    double part_offset = 0.0;

    // Only the setting in force is stored; coef_on is fixed and the rest
    // belongs to a pass.
    KESL_STORAGE_BEGIN(QuadrovaCompact, T)
    KESL_FIELD(compact_dir)
    KESL_FIELD(compact_coef)
    KESL_STORAGE_END()

private:
    // Whether the trial packed everything, or all that its tonnage allows.
    bool HoldsLoad(const Ptr<PackResultElement>& trial, const Ptr<ItemList>& items) const;
};

extern template class QuadrovaCompact<QuadrovaImpl>;

}  // namespace KESL::Q6D
