/*
 * Breaks items down into counted elementary units and decides when one item can stand for another.
 * A composite item lists its parts for one unit, then calls the same method on each elementary
 * part with the scaled count. Three-dimensional comparisons read both items into a ShapeProfile
 * under the same query and match only those; flat items compare their two sizes directly.
 */
#include "model/item_if.h"

#include "model/item_rules.h"

namespace KESL::Q6D {

bool ItemIdentityLess::operator()(const Ptr<IItem>& a, const Ptr<IItem>& b) const
{
    return RootSerialLess()(a.get(), b.get());
}

void IItem::AddUnitsToMap(ItemCountMap& map, const ULong& factor) const
{
    if (IsElementary()) {
        auto [it, added] = map.emplace(SelfPtr(), factor);
        if (!added) it->second = AddCount(it->second, factor);
        return;
    }
    // The parts are gathered apart from map, since counts already in map must not be scaled by
    // factor again. Two A per block with factor 3 add 6 to A's entry.
    ItemCountMap parts;
    AddPartsToMap(parts, 1);
    for (const auto& [part, n] : parts)
        if (part && part->IsElementary()) part->AddUnitsToMap(map, ScaleCount(n, factor));
}

void IItem::AddUnitsToList(ItemCountList& list, const ULong& factor) const
{
    if (IsElementary()) {
        const Ptr<IItem> self = SelfPtr();
        // A linear search keeps the entries in the order first met, where the map orders them by
        // serial.
        for (auto& entry : list)
            if (entry.first == self) {
                entry.second = AddCount(entry.second, factor);
                return;
            }
        list.emplace_back(self, factor);
        return;
    }
    ItemCountList parts;
    AddPartsToList(parts, 1);
    for (const auto& [part, n] : parts)
        if (part && part->IsElementary()) part->AddUnitsToList(list, ScaleCount(n, factor));
}

ItemCountMap IItem::GetElementCounts(const IItem& item)
{
    ItemCountMap map;
    item.AddPartsToMap(map, 1);
    return map;
}

ItemCountList IItem::GetElementCountList(const IItem& item)
{
    ItemCountList list;
    item.AddPartsToList(list, 1);
    return list;
}

ShapeProfile::ShapeProfile(const IItem3d& item, const PackAlgPtr& alg)
{
    for (UShort m = 0; m < 3; ++m) size[m] = item.GetSize(m);
    for (UShort s = 0; s < 6; ++s) {
        press[s] = item.GetPressPerArea(s, alg);
        bottom[s] = item.IsBottomAllowed(s, alg);
        limited = limited || press[s] != kNoPress;
    }
    const bool block = item.GetKind() == kBlockKind;
    // Needs its own loop: an even side s reads bottom[s + 1], which the loop above fills one step
    // later.
    for (UShort s = 0; s < 6; ++s) top[s] = bottom[s ^ 1u] || (!block && bottom[s]);
}

bool ShapeProfile::SameAs(const ShapeProfile& o) const
{
    for (unsigned j = 0; j < 6; ++j) {
        const unsigned p = j / 2, q = j % 2;
        // The six j give the six orders of the axes, b[m] being the other's axis matched with m.
        // For 2 x 3 x 4 against 3 x 2 x 4, j = 3 gives b = {1, 0, 2} and the sizes agree.
        const unsigned b[3] = {p, (p + q + 1) % 3, (p + 2 - q) % 3};
        bool match = true;
        for (unsigned m = 0; m < 3 && match; ++m) match = size[m] == o.size[b[m]];
        for (unsigned m = 0; m < 3 && match; ++m)
            for (unsigned k = 0; k < 2 && match; ++k) match = press[2 * m + k] == o.press[2 * b[m] + k];
        for (unsigned m = 0; m < 3 && match; ++m)
            for (unsigned k = 0; k < 2 && match; ++k) match = bottom[2 * m + k] == o.bottom[2 * b[m] + k];
        if (match) return true;
    }
    return false;
}

bool ShapeProfile::Covers(const ShapeProfile& o) const
{
    // A bearing side: no press bears anything.
    const auto bears = [](double a, double b) { return a == kNoPress || (b != kNoPress && a >= b); };
    if (limited && !o.limited) return false;
    const bool pressed = limited || o.limited;
    const unsigned turns = pressed ? 8 : 1;
    for (unsigned j = 0; j < 6; ++j) {
        const unsigned p = j / 2, q = j % 2;
        const unsigned b[3] = {p, (p + q + 1) % 3, (p + 2 - q) % 3};
        bool sizes = true;
        for (unsigned m = 0; m < 3 && sizes; ++m) sizes = size[m] == o.size[b[m]];
        if (!sizes) continue;
        for (unsigned t = 0; t < turns; ++t) {
            bool match = true;
            for (unsigned m = 0; m < 3 && match; ++m)
                for (unsigned k = 0; k < 2 && match; ++k) {
                    // Bit m of t turns axis m end for end. With b = {1, 0, 2} and t = 5, side 0
                    // here meets side 3 there, while side 2 meets side 0.
                    const unsigned mine = 2 * m + k, theirs = 2 * b[m] + (k ^ ((t >> m) & 1u));
                    if (!pressed) {
                        match = bottom[mine] == o.bottom[theirs];
                        continue;
                    }
                    // Holds one way only: extra bottoms or a higher press here are fine, but a
                    // side the other can have on top must be able to be on top here too.
                    match = (bottom[mine] || !o.bottom[theirs]) &&
                            (!o.top[theirs] || (top[mine] && bears(press[mine], o.press[theirs])));
                }
            if (match) return true;
        }
    }
    return false;
}

bool IItem3d::IsEquivalent(const Ptr<IItem>& other, const PackAlgPtr& alg) const
{
    const IItem3d* o = other ? other->As3d() : nullptr;
    return o && ShapeProfile(*this, alg).SameAs(ShapeProfile(*o, alg));
}

bool IItem2d::IsEquivalent(const Ptr<IItem>& other, const PackAlgPtr&) const
{
    const IItem2d* o = dynamic_cast<const IItem2d*>(other.get());
    if (!o) return false;
    if (GetSize(0) == o->GetSize(0) && GetSize(1) == o->GetSize(1)) return true;
    // An item whose mass is centred on both axes is not turned.
    if (IsMassCentred(*o, 0) && IsMassCentred(*o, 1)) return false;
    return GetSize(0) == o->GetSize(1) && GetSize(1) == o->GetSize(0);
}

}  // namespace KESL::Q6D
