#pragma once
// The last guard of a packed vehicle: where its load still leaves a box
// under more than its press limit, or an axle over its limit, boxes come off
// the top until every limit holds. The packing keeps the limits as it
// places; this catches what its rules of thumb let through (a plane's mean
// load, a bridge over supports, axle budgets that did not meet in time).
#include "core/types.h"
#include "model/pack_alg_if.h"
#include "result/pack_result_element.h"

namespace KESL::Q6D {

// The warnings a trimmed vehicle leaves in the log, a planner's to read.
inline constexpr const char* kTrimPressKey = "QuadrovaTrim_press";
inline constexpr const char* kTrimPressText =
    "PACK-LIMIT: %d placed boxes taken off so that no box carries more than its press limit.";
inline constexpr const char* kTrimAxlesKey = "QuadrovaTrim_axles";
inline constexpr const char* kTrimAxlesText =
    "PACK-LIMIT: %d placed boxes taken off so that both axles hold their limits; they go to the next vehicles or stay over.";

// Single boxes: a block taken off whole counts each of its boxes.
struct TrimCount {
    ULong press = 0;  // boxes taken off for a press limit
    ULong axles = 0;  // and for an axle
    ULong Total() const { return press + axles; }
};

// Takes placed boxes off `element` until no single box carries more than its
// press limit and, where `axles` is set and the empty vehicle holds both of
// its axle limits, both axles hold. Only a box with nothing above it
// anywhere over its floor plan comes off, so nothing is left unsupported and
// every plane keeps a shape it is rebuilt from when the result is read
// back. For the axles single boxes come off, a block coming apart where its
// planes still rebuild, and what came off is noted in the element's
// axle_trim. An element that breaks no limit is left exactly as it is.
TrimCount TrimToLimits(PackResultElement& element, const PackAlgPtr& alg, bool axles);

}  // namespace KESL::Q6D
