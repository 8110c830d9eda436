#pragma once
// The boxes of an ideal task: a vehicle cut on a grid into boxes that fill
// it, with as few kinds as asked.
#include <array>
#include <vector>

#include "core/types.h"

namespace KESL::Q6D {

struct IdealBoxKind {
    std::array<ULong, 3> size{};  // length, width, height
    ULong count = 0;
};

struct IdealBoxes {
    std::array<ULong, 3> vehicle{};
    // Size triples ascending by length, then width, then height; kinds with
    // a zero side are left out, as they hold no volume.
    std::vector<IdealBoxKind> kinds;
};

// About n boxes in at most t kinds (more only when every axis is down to one
// length); the cuts are drawn from the thread's generator, length first.
IdealBoxes MakeIdealBoxes(ULong n, ULong t);

}  // namespace KESL::Q6D
