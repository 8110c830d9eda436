/*
 * Keeps the column descriptors of the vehicles grid in one map and hands them out by pointer or by
 * copy. Build fills the map from a local array; until it has run, Find gives null and
 * GetVehColDescr a default descriptor. Nothing here calls Build on its own: the table's users do,
 * as the help order does when it finds the map empty. All of them share the one map, so a text
 * replaced in it shows in every later lookup.
 */
#include "app/grids/veh_columns.h"

#include "app/platform/grid/grid_types.h"

VehColumnDescriptors::Table& VehColumnDescriptors::Entries()
{
    // Being local, the map exists from the first call on, whichever source file makes that call
    // during start-up.
    static Table table;
    return table;
}

// Overwrites whole entries, translated texts included, so a language must be applied again after a
// second run.
void VehColumnDescriptors::Build()
{
    constexpr std::int32_t kSize = 100000000;
    // The endings shared by several hints begin with a line break of their own, so they can be
    // joined straight onto a finished sentence.
    const char* const kFreightCar = "\nThis value make sence only for FreightCar.";
    const char* const kLorry = "\nThis value make sence only for Lorry.";
    // A std::string, unlike the two above, so that a literal can be added to it directly. Two
    // plain literals or pointers cannot be added, which is why the rows below wrap one side in
    // std::string or join kLorry and noLimit in brackets first.
    const std::string noLimit = "\nIf without limits, use empty string.";
    const ObjGridColDescr rows[] = {
        {vcName, 0, "Name", -1, -1, -1, "Name of vehicle.\nFor information purpose only, not using in calculation.",
         "", "", edNormal, 0},
        {vcQuantity, 0, "Quantity", -1, 0, 1000000, "Quantity of avalible for packing vehicles of such type." + noLimit,
         "Min quantity of vehicles is %d.", "Max quantity of vehicles is %d.", edPositiveNumeric, -1},
        {vcKind, 2, "Kind", -1, 0, 0, "Kind of vehicle.", "", "", edComboList, 0},
        {vcLength, 8, "Length", -1, 1, kSize, "Length of vehicle in millimeters.", "Min length of vehicle is %d.",
         "Max length of vehicle is %d.", edPositiveNumeric, 1},
        {vcWidth, 9, "Width", -1, 1, kSize, "Width of vehicle in millimeters.", "Min width of vehicle is %d.",
         "Max width of vehicle is %d.", edPositiveNumeric, 1},
        {vcHeight, 10, "Height", -1, 1, kSize, "Height of vehicle in millimeters.", "Min height of vehicle is %d.",
         "Max height of vehicle is %d.", edPositiveNumeric, 1},
        {vcTonnage, 11, "Tonn.", -1, 0, kSize, "Tonnage of vehicle in kilogramms." + noLimit,
         "Min tonnage of vehicle is %d.", "Max tonnage of vehicle is %d.", edFloat, -1},
        {vcDoorWidth, 16, "D-Width", 90, 0, kSize, std::string("Width of vehicles door in millimeters.") + kFreightCar,
         "Min width of door is %d.", "Max width of door is %d.", edPositiveNumeric, 1},
        {vcDoorHeight, 17, "D-Height", 90, 0, kSize,
         std::string("Height of vehicles door in millimeters.") + kFreightCar, "Min height of door is %d.",
         "Max height of door is %d.", edPositiveNumeric, 1},
        {vcDoorPos, 170, "D-Pos", 90, 0, kSize, std::string("Position of vehicles door in millimeters.") + kFreightCar,
         "Min position of door is %d.", "Max position of door is %d.", edPositiveNumeric, 1},
        {vcFrontAxleTonnage, 140, "FA-Ton.", 90, 0, kSize,
         "Restriction of pressure on front axle of vehicle." + (kLorry + noLimit),
         "Min press-restriction for axle is %d.", "Max press-restriction for axle is %d.", edPositiveNumeric, 1},
        {vcBackAxleTonnage, 141, "BA-Ton.", 90, 0, kSize,
         "Restriction of pressure on back axle of vehicle." + (kLorry + noLimit),
         "Min press-restriction for axle is %d.", "Max press-restriction for axle is %d.", edPositiveNumeric, 1},
        {vcFrontAxlePos, 142, "FA-Pos.", 90, -kSize, kSize,
         std::string("Position of front axle of vehicle.") + kLorry +
             "\nValue means distance between axle and front side of vehicle.",
         "Min position for axle is %d.", "Max position for axle is %d.", edPositiveNumeric, 1},
        {vcBackAxlePos, 143, "BA-Pos.", 90, -kSize, kSize,
         std::string("Position of back axle of vehicle.") + kLorry +
             "\nValue means distance between axle and back side of vehicle.",
         "Min position for axle is %d.", "Max position for axle is %d.", edPositiveNumeric, 1},
        {vcFrontAxleMass, 179, "FA-Mas.", 90, 0, kSize, std::string("Pressure on front axle of empty vehicle.") + kLorry,
         "Min empty press for axle is %d.", "Max empty press for axle is %d.", edPositiveNumeric, 1},
        {vcBackAxleMass, 180, "BA-Mas.", 90, 0, kSize, std::string("Pressure on back axle of empty vehicle.") + kLorry,
         "Min empty press for axle is %d.", "Max empty press for axle is %d.", edPositiveNumeric, 1},
    };
    Table& table = Entries();
    // Assigning through the key adds a missing column and replaces a present one in its place, so
    // pointers that Find gave out earlier stay valid and see the new contents.
    for (const ObjGridColDescr& row : rows) table[static_cast<VehGridColumns>(row.code)] = row;
}

ObjGridColDescr* VehColumnDescriptors::Find(VehGridColumns col)
{
    // A lookup with find adds nothing; operator[] would leave an empty entry behind for an unknown
    // column, and the help order would then list it.
    Table& table = Entries();
    auto it = table.find(col);
    return it == table.end() ? nullptr : &it->second;
}

ObjGridColDescr GetVehColDescr(VehGridColumns col)
{
    const ObjGridColDescr* entry = VehColumnDescriptors::Find(col);
    // The copy is cut off from the table: a later Build or change of language does not reach it,
    // so take a new one afterwards.
    return entry ? *entry : ObjGridColDescr();
}
