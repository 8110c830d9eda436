#include "placement/packed_set.h"

#include <cstdio>

namespace KESL::Q6D {

// --- IPackedSet defaults -----------------------------------------------------

tPointNd<double, 3> IPackedSet::MassCenter() const
{
    tPointNd<double, 3> sum;
    double total = 0.0;
    for (tIter<Ptr<IBoxPos3d>> it = Begin(); !it.AtEnd(); ++it) {
        const Ptr<IBoxPos3d>& box = *it;
        if (!box) continue;
        const Ptr<IItem> item = box->GetItem();
        if (!item) continue;
        const double m = item->GetMass();
        sum += box->MassCenter() * m;
        total += m;
    }
    if (total != 0.0) sum /= total;
    return sum;
}

ULong IPackedSet::CollectItems(BoxPosList& out, ULong level) const
{
    ULong n = 0;
    for (tIter<Ptr<IBoxPos3d>> it = Begin(); !it.AtEnd(); ++it)
        if (const Ptr<IBoxPos3d>& box = *it) n += box->CollectItems(out, level);
    return n;
}

void IPackedSet::AddItemCounts(ItemCountMap& map, const ULong& factor) const
{
    ItemCountMap parts;
    for (tIter<Ptr<IBoxPos3d>> it = Begin(); !it.AtEnd(); ++it) {
        const Ptr<IBoxPos3d>& box = *it;
        if (!box) continue;
        if (const Ptr<IItem> item = box->GetItem()) item->AddPartsToMap(parts, 1);
    }
    for (const auto& [item, count] : parts)
        if (item) item->AddUnitsToMap(map, ScaleCount(count, factor));
}

void IPackedSet::AddItemCounts(ItemCountList& list, const ULong& factor) const
{
    ItemCountList parts;
    for (tIter<Ptr<IBoxPos3d>> it = Begin(); !it.AtEnd(); ++it) {
        const Ptr<IBoxPos3d>& box = *it;
        if (!box) continue;
        if (const Ptr<IItem> item = box->GetItem()) item->AddPartsToList(parts, 1);
    }
    for (const auto& [item, count] : parts)
        if (item) item->AddUnitsToList(list, ScaleCount(count, factor));
}

std::string IPackedSet::Describe() const
{
    char text[256];
    std::snprintf(text, sizeof text, "set: size=%d, pos=[%d,%d,%d]-[%d,%d,%d]", static_cast<int>(Size()),
                  MinCoord(kAxisX), MinCoord(kAxisY), MinCoord(kAxisZ), MaxCoord(kAxisX), MaxCoord(kAxisY),
                  MaxCoord(kAxisZ));
    return text;
}

// --- OneBoxPackedSet -----------------------------------------------------------

Long OneBoxPackedSet::MinCoord(const UShort& axis) const { return element ? element->MinCoord(axis) : 0; }

Long OneBoxPackedSet::MaxCoord(const UShort& axis) const { return element ? element->MaxCoord(axis) : 0; }

Ptr<IBoxPos3d> OneBoxPackedSet::At(Long) const { return element; }

Root* OneBoxPackedSet::Clone(CopyMap* map, Root* target) const
{
    CopyMap local;
    if (!map) map = &local;
    KESL::CloneTarget copy(*this, map, target);
    // Recorded first: a box that leads back to this set finds the copy.
    copy.Record();
    if (copy.get() != this) copy->element = KESL::CopyAs<IBoxPos3d>(element, map);
    return copy.get();
}

}  // namespace KESL::Q6D
