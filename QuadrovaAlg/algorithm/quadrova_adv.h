#pragma once
// The post-processing layer: after the task pack it lets the result rebuild
// what it derives from its elements (a calculation's result recounts the
// items left unpacked).
#include <string>

#include "algorithm/quadrova_axles.h"
#include "algorithm/quadrova_compact.h"

namespace KESL::Q6D {

class QuadrovaAdv : public QuadrovaAxles<QuadrovaCompact<QuadrovaImpl>> {
public:
    using Axles = QuadrovaAxles<QuadrovaCompact<QuadrovaImpl>>;

    QuadrovaAdv() = default;

    KESL_CLASS_HEAD(QuadrovaAdv, "QuadrovaAdv")

    // The core's task pack, then the result's AfterRead, which an
    // exception of the pack skips.
    Ptr<Root> PackTask(const Ptr<PackResult>& result, const Ptr<ItemList>& items, const Ptr<IListVehicle>& vehicles,
                       const Ptr<Root>& preproc) override;

    // No presets at this level.
    ULong GetSpeed() const override { return 0; }
    bool SetSpeed(const Byte&) override { return false; }
    void SetDefaults() override {}

    // Into a QuadrovaAdv target, else a new one; the layers below copy
    // their own parts.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(QuadrovaAdv, Axles)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
