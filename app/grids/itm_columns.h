#pragma once
// The data columns 3 to 14 of the items grid: one descriptor each, in a
// table that lives as long as the program and holds the English texts until
// a language replaces them.
#include <cstdint>
#include <map>

#include "app/grids/col_descr.h"

enum ItmGridColumns : std::int8_t {
    icName = 3,
    icQuantity = 4,
    icColor = 5,
    icLength = 6,
    icWidth = 7,
    icHeight = 8,
    icMass = 9,
    icHFixed = 10,
    icLFixed = 11,
    icLPress = 12,
    icWPress = 13,
    icHPress = 14,
};

// The items grid's own descriptor; its cells behave as any descriptor's.
class ItmGridColDescr : public ObjGridColDescr {
public:
    using ObjGridColDescr::ObjGridColDescr;
    using ObjGridColDescr::operator=;
    ItmGridColDescr() = default;

    std::int32_t GetIntValue(TGrid& grid, int row, int col = -1) override;
    void SetIntValue(TGrid& grid, int row, std::int32_t value, int col = -1) override;
    void CheckIntValue(TGrid& grid, int row, bool& alarm, int col = -1) override;
};

// The table is a static of its own, made empty before the first use and
// destroyed at program exit.
class ItmColumnDescriptors {
public:
    using Table = std::map<ItmGridColumns, ItmGridColDescr>;

    static Table& Entries();
    // Writes the built-in entries over the table's, English texts included;
    // nothing else is touched.
    static void Build();
    // The table's entry, or null for a column without one.
    static ItmGridColDescr* Find(ItmGridColumns col);
};

// A copy of the column's entry; a default descriptor (defined false) for a
// column without one.
ItmGridColDescr GetItmColDescr(ItmGridColumns col);
