/*
 * Fills and looks up the one shared table of algorithm rows. Build must have run before Find can
 * return a descriptor, and both reach the same map through Entries.
 */
#include "app/grids/alg_features.h"

AlgFeatureDescriptors::Table& AlgFeatureDescriptors::Entries()
{
    static Table table;
    return table;
}

void AlgFeatureDescriptors::Build()
{
    const ObjGridColDescr rows[] = {
        {afSpeed, 94, "Speed", "Speed of algorithm, slower algotithm is little better for quality."},
        {afFast, 95, "fast", "Fastest parameters, all excess and muli-combination of blocks are turn off."},
        {afNorm, 96, "norm", "Normal parameters, all excess are turn off and muli-combination of blocks are simple."},
        {afSlow, 97, "slow", "Slow parameters, muli-combination of blocks are fully turn on and excess are simple."},
        {afFull, 98, "full",
         "Slowest parameters, don't use it, all excess and muli-combination of blocks are fully turn on; "
         "block combining ends at 100000 stored blocks, and the calculation's log says so."},
        {afFeatures, 12, "Features", "Turn on/off features of algorithm."},
        {afCompact, 99, "Compact", "Direction of compactization."},
        {afDoorArea, 171, "D.Area",
         "Distance before door of freihgt car, wich need to be pecked under door height."},
    };
    Table& table = Entries();
    // Assigning through the index replaces an existing entry in place, so pointers that Find
    // handed out earlier stay valid when Build runs again.
    for (const ObjGridColDescr& row : rows) table[static_cast<AlgFeatures>(row.code)] = row;
}

ObjGridColDescr* AlgFeatureDescriptors::Find(AlgFeatures row)
{
    Table& table = Entries();
    // A lookup with the index operator would insert an undefined descriptor for an unknown row;
    // find leaves the table unchanged.
    auto it = table.find(row);
    return it == table.end() ? nullptr : &it->second;
}
