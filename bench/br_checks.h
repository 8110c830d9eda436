#pragma once
// What a packed BR problem must hold (every box inside the container, no two
// overlapping, each standing on a dimension its flag allows, no type placed
// more often than it is given) and how well the boxes above the floor rest
// on the boxes below them.
#include <string>
#include <vector>

#include "br_instances.h"

namespace brbench {

struct Placement {
    int type = -1;               // index into Problem::types
    long low[3] = {0, 0, 0};     // lower corner
    long high[3] = {0, 0, 0};    // upper corner
    int upright = -1;            // the type's dimension that stands vertical
    int along[3] = {-1, -1, -1}; // the type's dimension along x, y, z
};

struct CheckResult {
    std::vector<std::string> violations;
    double volume = 0.0;         // of the placed boxes that broke no rule
    long failed = 0;             // placed boxes that broke one
    long above_floor = 0;        // boxes not standing on the floor
    long fully_supported = 0;    // of those, whose whole bottom rests on boxes
    double supported_share = 0.0; // mean supported share of their bottom faces
};

CheckResult Check(const Problem& problem, const std::vector<Placement>& placements);

}  // namespace brbench
