#pragma once
// The eight fixed rows of the algorithm settings grid: one descriptor each,
// keyed by the row's index, in a table that lives as long as the program and
// holds the English texts until a language replaces them.
#include <cstdint>
#include <map>

#include "app/grids/col_descr.h"

enum AlgFeatures : std::uint8_t {
    afSpeed = 0,
    afFast = 1,
    afNorm = 2,
    afSlow = 3,
    afFull = 4,
    afFeatures = 5,
    afCompact = 6,
    afDoorArea = 7,
};

inline constexpr int kAlgFeatureCount = 8;

// The table is a static of its own, made empty before the first use and
// destroyed at program exit.
class AlgFeatureDescriptors {
public:
    using Table = std::map<AlgFeatures, ObjGridColDescr>;

    static Table& Entries();
    // Writes the built-in entries over the table's, English texts included.
    static void Build();
    // The table's entry, or null for a row without one.
    static ObjGridColDescr* Find(AlgFeatures row);
};
