#pragma once
// The data columns 3 to 14 of the items grid: one descriptor each, in a
// table that lives as long as the program and holds the English texts until
// a language replaces them.
#include <cstdint>
#include <map>
#include <string>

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

    // A press cell stands for both faces of its axis: one value when they
    // bear alike, "low / high" when they do not, so that no face is hidden.
    // An empty value is the empty value (no limit); each value is read and
    // checked as a one-value cell is.
    struct Faces {
        double low = 0;
        double high = 0;
    };
    std::string FacesText(const TGrid& grid, double low, double high) const;
    // Raises as CheckedFloatValue does when either value fails; a cell of
    // one value gives it to both faces.
    Faces CheckedFaces(TGrid& grid, int row, int col = -1) const;
    // The alarm of the first value that fails.
    void CheckFaces(TGrid& grid, int row, bool& alarm, int col = -1);
    // ShowInFormat for each value.
    void ShowFacesInFormat(TGrid& grid, int row, int col = -1);
};

// The press columns, whose cells hold the faces of one axis each.
constexpr bool IsPressColumn(int col) { return col >= icLPress && col <= icHPress; }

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
