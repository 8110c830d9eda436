/*
 * Moves seven settings between a preset table and three objects: the driver's combiner, its layer
 * packing, and the flat packing that the layer packing holds. Each function that takes a driver
 * first builds a Parts from it, and an empty Parts leads to the custom level, a refusal or a
 * record with kept false. A level is applied by turning its table row into a SpeedSettings, which
 * ApplySpeedSettings then writes.
 */
#include "algorithm/speed_level.h"

#include "managers/block_combiner_um.h"
#include "pack2d/pack_alg2d.h"
#include "pack3d/pack_alg3d.h"

namespace KESL::Q6D {

namespace {

// Rows are filled by position, so a reordered field silently changes what every preset means.
struct Preset {
    ULong max_time;
    Long max_quantity;
    ULong max_enumeration;
    ULong max_iter;
    ULong max_multi_iter;
    double stop3d;
    double stop2d;
};

// The row index is the level number. Rows 0 and 1 differ only in their stop criteria, so those
// alone tell the two levels apart.
constexpr Preset kPresets[] = {
    {7200, -10000, 0, 0, 0, 0.0, 0.0},
    {7200, -10000, 0, 0, 0, 10.0, 30.0},
    {3600, -10000, 10000000, 3, 5, 10.0, 30.0},
    {0, 0, 0, kULongMax, kULongMax, 1.0, 1.0},
};
constexpr ULong kLevels = sizeof(kPresets) / sizeof(kPresets[0]);

// The three parts the presets write; all null unless each is of its class.
struct Parts {
    BlockCombinerUM* combiner = nullptr;
    PackAlg3d* layers = nullptr;
    PackAlg2d* flat = nullptr;

    explicit Parts(const QuadrovaImpl& core)
    {
        auto* c = dynamic_cast<BlockCombinerUM*>(core.block_combiner.get());
        auto* l = dynamic_cast<PackAlg3d*>(core.pack_alg3d.get());
        // The flat packing is reached through the layer packing, so a failed cast of the latter
        // must be caught before alg2d is read.
        auto* f = l ? dynamic_cast<PackAlg2d*>(l->alg2d.get()) : nullptr;
        if (c && l && f) {
            combiner = c;
            layers = l;
            flat = f;
        }
    }
    explicit operator bool() const { return combiner != nullptr; }
};

}  // namespace

ULong SpeedLevelOf(const QuadrovaImpl& core)
{
    const Parts parts(core);
    if (!parts) return kSpeedCustom;
    for (ULong level = 0; level < kLevels; ++level) {
        const Preset& p = kPresets[level];
        // Exact comparison of the stops works because they are assigned from these same constants,
        // not computed. Round counts 3 and 5 with stops 10 and 30 give level 2, whatever the time
        // limit is.
        if (parts.combiner->GetMaxIter() == p.max_iter && parts.combiner->GetMaxMultiIter() == p.max_multi_iter &&
            parts.layers->stop_criteria == p.stop3d && parts.flat->stop_criteria == p.stop2d)
            return level;
    }
    return kSpeedCustom;
}

bool ApplySpeedLevel(QuadrovaImpl& core, ULong level)
{
    const Parts parts(core);
    if (!parts || level >= kLevels) return false;
    const Preset& p = kPresets[level];
    // The leading true is kept; without it ApplySpeedSettings would return before writing
    // anything.
    ApplySpeedSettings(core, {true, p.max_time, p.max_quantity, p.max_enumeration, p.max_iter, p.max_multi_iter,
                              p.stop3d, p.stop2d});
    return true;
}

SpeedSettings SpeedSettingsOf(const QuadrovaImpl& core)
{
    const Parts parts(core);
    if (!parts) return {};
    return {true,
            parts.combiner->GetMaxTime(),
            parts.combiner->GetMaxQuantity(),
            parts.combiner->GetMaxEnumeration(),
            parts.combiner->GetMaxIter(),
            parts.combiner->GetMaxMultiIter(),
            parts.layers->stop_criteria,
            parts.flat->stop_criteria};
}

bool CombinesAlike(const SpeedSettings& a, const SpeedSettings& b)
{
    // A record that is not kept matches nothing, not even another such record. The stop criteria
    // are left out because they belong to the packings, not the combiner.
    return a.kept && b.kept && a.max_time == b.max_time && a.max_quantity == b.max_quantity &&
           a.max_enumeration == b.max_enumeration && a.max_iter == b.max_iter && a.max_multi_iter == b.max_multi_iter;
}

void ApplySpeedSettings(QuadrovaImpl& core, const SpeedSettings& s)
{
    const Parts parts(core);
    if (!parts || !s.kept) return;
    parts.combiner->SetMaxTime(s.max_time);
    parts.combiner->SetMaxQuantity(s.max_quantity);
    parts.combiner->SetMaxEnumeration(s.max_enumeration);
    parts.combiner->SetMaxIter(s.max_iter);
    parts.combiner->SetMaxMultiIter(s.max_multi_iter);
    parts.layers->stop_criteria = s.stop3d;
    parts.flat->stop_criteria = s.stop2d;
}

}  // namespace KESL::Q6D
