#pragma once
// The speed levels a user picks: four presets of the block combiner's run
// limits, the uni-multi round counts and the stop criteria of the layer and
// flat packing. They hold only for a driver built of the default classes.
#include "algorithm/quadrova_impl.h"

namespace KESL::Q6D {

// The answer for settings that match no preset.
inline constexpr ULong kSpeedCustom = 4;

// The first level whose round counts and stop criteria the driver has
// exactly; kSpeedCustom when none does or a class differs. The combiner's
// time, quantity and enumeration limits are not compared.
ULong SpeedLevelOf(const QuadrovaImpl& core);
// Writes the level's seven settings; false, and nothing changed, for a
// level above 3 or a driver of other classes.
bool ApplySpeedLevel(QuadrovaImpl& core, ULong level);

// The seven settings a preset writes, as the driver has them; a driver of
// other classes keeps none and gets none back.
struct SpeedSettings {
    bool kept = false;
    ULong max_time = 0;
    Long max_quantity = 0;
    ULong max_enumeration = 0;
    ULong max_iter = 0;
    ULong max_multi_iter = 0;
    double stop3d = 0.0;
    double stop2d = 0.0;
};
SpeedSettings SpeedSettingsOf(const QuadrovaImpl& core);
void ApplySpeedSettings(QuadrovaImpl& core, const SpeedSettings& settings);
// The same combiner limits: the same blocks of the same items.
bool CombinesAlike(const SpeedSettings& a, const SpeedSettings& b);

}  // namespace KESL::Q6D
