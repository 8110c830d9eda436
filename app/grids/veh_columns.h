#pragma once
// The data columns 3 to 18 of the vehicles grid: one descriptor each, in a
// table that lives as long as the program and holds the English texts until
// a language replaces them. The lookups by reference and by name belong to
// the vehicles grid manager.
#include <cstdint>
#include <map>

#include "app/grids/col_descr.h"

enum VehGridColumns : std::int8_t {
    vcName = 3,
    vcQuantity = 4,
    vcKind = 5,
    vcLength = 6,
    vcWidth = 7,
    vcHeight = 8,
    vcTonnage = 9,
    vcDoorWidth = 10,
    vcDoorHeight = 11,
    vcDoorPos = 12,
    vcFrontAxleTonnage = 13,
    vcBackAxleTonnage = 14,
    vcFrontAxlePos = 15,
    vcBackAxlePos = 16,
    vcFrontAxleMass = 17,
    vcBackAxleMass = 18,
};

// The table is a static of its own, made empty before the first use and
// destroyed at program exit.
class VehColumnDescriptors {
public:
    using Table = std::map<VehGridColumns, ObjGridColDescr>;

    static Table& Entries();
    // Writes the built-in entries over the table's, English texts included;
    // nothing else is touched.
    static void Build();
    // The table's entry, or null for a column without one.
    static ObjGridColDescr* Find(VehGridColumns col);
};

// A copy of the column's entry; a default descriptor (defined false) for a
// column without one.
ObjGridColDescr GetVehColDescr(VehGridColumns col);
