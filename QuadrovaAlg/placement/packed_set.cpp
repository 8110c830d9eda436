/*
 * Computes what a group of placed boxes holds (volume, mass, mass centre, item counts, bounds) by
 * walking its list. Most walks go through ForEachBox, which drops null entries, so a callback gets
 * a real box and tests only its item. Counting elementary items takes two stages:
 * CollectPackedSetParts gathers the boxes' items into a fresh map or list, then AddSetUnits asks
 * each entry's item for its units. OneBoxPackedSet holds its box by pointer and copies it through
 * the clone map.
 */
#include "placement/packed_set.h"

#include <cstdio>

#include "placement/block_if.h"

namespace KESL::Q6D {

namespace {

// Calls f with every box of the set that is there, in list order.
template <class F>
void ForEachBox(const IPackedSet& set, F f)
{
    for (tIter<Ptr<IBoxPos3d>> it = set.Begin(); !it.AtEnd(); ++it)
        if (const Ptr<IBoxPos3d>& box = *it) f(*box);
}

// The map and the list forms of the item's part and unit collections.
void AddParts(const IItem& item, ItemCountMap& map, const ULong& n) { item.AddPartsToMap(map, n); }
void AddParts(const IItem& item, ItemCountList& list, const ULong& n) { item.AddPartsToList(list, n); }
void AddUnits(const IItem& item, ItemCountMap& map, const ULong& n) { item.AddUnitsToMap(map, n); }
void AddUnits(const IItem& item, ItemCountList& list, const ULong& n) { item.AddUnitsToList(list, n); }

// Overload resolution on Counts picks the item's map or list method, so both collections share
// this one walk.
template <class Counts>
void AddSetParts(const IPackedSet& set, Counts& counts, const ULong& n)
{
    ForEachBox(set, [&](const IBoxPos3d& box) {
        if (const Ptr<IItem> item = box.GetItem()) AddParts(*item, counts, n);
    });
}

// The parts first, so that an item standing in several boxes asks for its
// units once.
template <class Counts>
void AddSetUnits(const IPackedSet& set, Counts& target, const ULong& factor)
{
    // An item gathered with count 3 and a factor of 2 adds its units 6 times. The specialisations
    // called here are defined further down, so their declarations in the header must stay.
    for (const auto& [item, n] : CollectPackedSetParts<Counts>(set))
        if (item) AddUnits(*item, target, ScaleCount(n, factor));
}

}  // namespace

// --- IPackedSet defaults -----------------------------------------------------

tPointNd<double, 3> IPackedSet::MassCenter() const
{
    // Masses 10 and 30 centred at x 100 and 200 give (1000 + 6000) / 40 = 175.
    tPointNd<double, 3> sum;
    double total = 0.0;
    ForEachBox(*this, [&](const IBoxPos3d& box) {
        const Ptr<IItem> item = box.GetItem();
        if (!item) return;
        const double m = item->GetMass();
        sum += box.MassCenter() * m;
        total += m;
    });
    // Without the test, weightless boxes would divide zero by zero.
    if (total != 0.0) sum /= total;
    return sum;
}

ULong IPackedSet::CollectItems(BoxPosList& out, ULong level) const
{
    ULong n = 0;
    ForEachBox(*this, [&](const IBoxPos3d& box) { n += box.CollectItems(out, level); });
    return n;
}

void IPackedSet::AddItemCounts(ItemCountMap& map, const ULong& factor) const { AddSetUnits(*this, map, factor); }

void IPackedSet::AddItemCounts(ItemCountList& list, const ULong& factor) const { AddSetUnits(*this, list, factor); }

std::string IPackedSet::Describe() const
{
    // Seven numbers of at most 11 characters plus the fixed text fit easily; snprintf would cut a
    // longer line, not overrun.
    char text[256];
    std::snprintf(text, sizeof text, "set: size=%d, pos=[%d,%d,%d]-[%d,%d,%d]", static_cast<int>(Size()),
                  MinCoord(kAxisX), MinCoord(kAxisY), MinCoord(kAxisZ), MaxCoord(kAxisX), MaxCoord(kAxisY),
                  MaxCoord(kAxisZ));
    return text;
}

void IPackedSet::ShiftAlongLength(const Long& dx)
{
    // ForEachBox hands out const boxes, so moving them needs a loop of its own. A box listed twice
    // would move twice.
    for (tIter<Ptr<IBoxPos3d>> it = Begin(); !it.AtEnd(); ++it)
        if (const Ptr<IBoxPos3d>& box = *it) box->SetCoord(kAxisX, box->GetPos()[kAxisX] + dx);
}

// --- functions on packed sets ------------------------------------------------

double GetPackedSetVolume(const IPackedSet& set)
{
    double v = 0.0;
    ForEachBox(set, [&](const IBoxPos3d& box) {
        if (const Ptr<IItem> item = box.GetItem()) v += static_cast<double>(item->GetVolume());
    });
    return v;
}

double GetPackedSetMass(const IPackedSet& set)
{
    double m = 0.0;
    ForEachBox(set, [&](const IBoxPos3d& box) {
        if (const Ptr<IItem> item = box.GetItem()) m += item->GetMass();
    });
    return m;
}

ULong CountPackedSetItems(const IPackedSet& set)
{
    ULong n = 0;
    ForEachBox(set, [&](const IBoxPos3d& box) {
        const Ptr<IItem> item = box.GetItem();
        // The cast of a null item gives null, so a box without an item takes the same branch as a
        // plain item. A block of 12 base items, a plain item and an empty box make 12 + 1 + 1 =
        // 14.
        const auto* block = dynamic_cast<const IBlock*>(item.get());
        n = AddCount(n, block ? block->BaseItemCount() : 1);
    });
    return n;
}

void AddPackedSetPartsToMap(const IPackedSet& set, ItemCountMap& map, const ULong& count)
{
    AddSetParts(set, map, count);
}

void AddPackedSetPartsToList(const IPackedSet& set, ItemCountList& list, const ULong& count)
{
    AddSetParts(set, list, count);
}

template <>
ItemCountMap CollectPackedSetParts<ItemCountMap>(const IPackedSet& set)
{
    ItemCountMap map;
    AddSetParts(set, map, 1);
    return map;
}

template <>
ItemCountList CollectPackedSetParts<ItemCountList>(const IPackedSet& set)
{
    ItemCountList list;
    AddSetParts(set, list, 1);
    return list;
}

ItemCountMap GetPackedSetItemCounts(const IPackedSet& set)
{
    ItemCountMap map;
    set.AddItemCounts(map, 1);
    return map;
}

bool CheckPackedSetBoxes(const IPackedSet& set, const tPointNd<Long, 3>& lower, const tPointNd<Long, 3>& upper)
{
    // A plain loop, so that the first box outside ends the check. With bounds 0 to 100, a box
    // reaching 100 passes and one reaching 101 fails; a set without boxes passes.
    for (tIter<Ptr<IBoxPos3d>> it = set.Begin(); !it.AtEnd(); ++it) {
        const Ptr<IBoxPos3d>& box = *it;
        if (!box) continue;
        const tPointNd<Long, 3> pos = box->GetPos(), far = IBoxPos3d::FarCorner(*box);
        for (UShort a = 0; a < 3; ++a)
            if (pos[a] < lower[a] || far[a] > upper[a]) return false;
    }
    return true;
}

// --- OneBoxPackedSet -----------------------------------------------------------

Long OneBoxPackedSet::MinCoord(const UShort& axis) const { return element ? element->MinCoord(axis) : 0; }

Long OneBoxPackedSet::MaxCoord(const UShort& axis) const { return element ? element->MaxCoord(axis) : 0; }

Ptr<IBoxPos3d> OneBoxPackedSet::At(Long) const { return element; }

Root* OneBoxPackedSet::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target);
    // Recorded first: a box that leads back to this set finds the copy.
    copy.Record();
    // When the set is its own target, its box stays as it is.
    if (copy.get() != this) copy->element = KESL::CopyAs<IBoxPos3d>(element, map);
    return copy.get();
}

}  // namespace KESL::Q6D
