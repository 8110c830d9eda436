#include "app/grids/itm_columns.h"

#include "app/platform/grid/grid_types.h"

std::int32_t ItmGridColDescr::GetIntValue(TGrid& grid, int row, int col)
{
    return ObjGridColDescr::GetIntValue(grid, row, col);
}

void ItmGridColDescr::SetIntValue(TGrid& grid, int row, std::int32_t value, int col)
{
    ObjGridColDescr::SetIntValue(grid, row, value, col);
}

void ItmGridColDescr::CheckIntValue(TGrid& grid, int row, bool& alarm, int col)
{
    ObjGridColDescr::CheckIntValue(grid, row, alarm, col);
}

ItmColumnDescriptors::Table& ItmColumnDescriptors::Entries()
{
    static Table table;
    return table;
}

void ItmColumnDescriptors::Build()
{
    constexpr std::int32_t kSize = 100000000;
    const ItmGridColDescr rows[] = {
        {icName, 0, "Name", -1, -1, -1, "Name of item.\nFor information purpose only, not using in calculation.", "",
         "", edNormal, 0},
        {icQuantity, 0, "Quantity", -1, 0, 1000000, "Quantity of avalible for packing items of that type.",
         "Min quantity of items is %d.", "Max quantity of items is %d.", edNormal, 0},
        {icColor, 33, "Color", -1, 0, 0, "Color of item, it's using for draw items on packing schemes.", "", "",
         edNormal, 0},
        {icLength, 8, "Length", -1, 1, kSize, "Length of item in millimeters.", "Min length of item is %d.",
         "Max length of item is %d.", edPositiveNumeric, 1},
        {icWidth, 9, "Width", -1, 1, kSize, "Width of item in millimeters.", "Min width of item is %d.",
         "Max width of item is %d.", edPositiveNumeric, 1},
        {icHeight, 10, "Height", -1, 1, kSize, "Height of item in millimeters.", "Min height of item is %d.",
         "Max height of item is %d.", edPositiveNumeric, 1},
        {icMass, 32, "Mass", -1, 0, kSize, "Mass of item in kilogramms.", "Min mass of item is %d.",
         "Max mass of item is %d.", edFloat, 0},
        {icHFixed, 56, "H-Fixed", -1, 0, 0,
         "Do not turn over, height of item must be directed along the height of vehicle.", "", "", edNone, 0},
        {icLFixed, 57, "L-Fixed", -1, 0, 0, "Leight of item must be directed along the length of vehicle.", "", "",
         edNone, 0},
        {icLPress, 59, "L-Press", -1, 0, kSize,
         "Maximal total mass of items,\nwhich can be placed on top of that item,\nwhen its length directed "
         "verticaly.\nAll that rests on it counts, the whole stack above;\n"
         "0 means nothing may be placed on it.\nThis value to make no sense if H-Fixed is checked.",
         "Min press value of item is %d.", "Max press value of item is %d.", edFloat, -1},
        {icWPress, 60, "W-Press", -1, 0, kSize,
         "Maximal total mass of items,\nwhich can be placed on top of that item,\nwhen its width directed "
         "verticaly.\nAll that rests on it counts, the whole stack above;\n"
         "0 means nothing may be placed on it.\nThis value to make no sense if H-Fixed is checked.",
         "Min press value of item is %d.", "Max press value of item is %d.", edFloat, -1},
        {icHPress, 61, "H-Press", -1, 0, kSize,
         "Maximal total mass of items,\nwhich can be placed on top of that item,\nwhen its height directed "
         "verticaly.\nAll that rests on it counts, the whole stack above;\n"
         "0 means nothing may be placed on it.",
         "Min press value of item is %d.", "Max press value of item is %d.", edFloat, -1},
    };
    Table& table = Entries();
    for (const ItmGridColDescr& row : rows) table[static_cast<ItmGridColumns>(row.code)] = row;
}

ItmGridColDescr* ItmColumnDescriptors::Find(ItmGridColumns col)
{
    Table& table = Entries();
    auto it = table.find(col);
    return it == table.end() ? nullptr : &it->second;
}

ItmGridColDescr GetItmColDescr(ItmGridColumns col)
{
    const ItmGridColDescr* entry = ItmColumnDescriptors::Find(col);
    return entry ? *entry : ItmGridColDescr();
}
