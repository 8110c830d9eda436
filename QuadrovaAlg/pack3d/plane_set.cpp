#include "pack3d/plane_set.h"

#include <cmath>
#include <iterator>

#include "placement/block_if.h"

namespace KESL::Q6D {

namespace {
// Face presses within this of the key's press carry it.
constexpr double kPressTolerance = 0x1p-52;

bool CarriesPress(const double& face, const double& key) { return std::fabs(face - key) <= kPressTolerance; }

bool UsedUp(const Ptr<PlaneSet3dElement>& e) { return !e || e->GetQuantity() == 0; }
}  // namespace

void CopyKeyFields(KeyOfPlaneSet3d& to, const KeyOfPlaneSet3d& from)
{
    to.height_value = from.height_value;
    to.press_value = from.press_value;
    to.only4bottom_value = from.only4bottom_value;
}

// --- the snapshot ------------------------------------------------------------

PlaneSet3d::Dump::Dump() : item_list(new ItemList) {}

PlaneSet3d::Dump::Dump(const PlaneSet3d& set) : Dump() { SaveDump(set, *this); }

PlaneSet3d::Dump::Dump(const Dump& other)
    : Root(other), Elements(other), KeyOfPlaneSet3d(other), item_list(new ItemList), counts(other.counts)
{
    item_list->assign(other.item_list->begin(), other.item_list->end());
}

PlaneSet3d::Dump& PlaneSet3d::Dump::operator=(const Dump& other)
{
    if (this == &other) return *this;
    Elements::operator=(other);
    CopyKeyFields(*this, other);
    item_list->assign(other.item_list->begin(), other.item_list->end());
    counts = other.counts;
    return *this;
}

void PlaneSet3d::Dump::RefreshCounts() { item_list->GetCounts(counts); }

ULong PlaneSet3d::Dump::RemoveEmpty()
{
    const std::size_t before = size();
    remove_if(UsedUp);
    return static_cast<ULong>(before - size());
}

void PlaneSet3d::Dump::Clear()
{
    clear();
    item_list->clear();
    counts.clear();
}

// --- the set -----------------------------------------------------------------

PlaneSet3d::PlaneSet3d(const KeyOfPlaneSet3d& key) { CopyKeyFields(*this, key); }

bool PlaneSet3d::AddItem(const Ptr<IItem3d>& item, const UShort& axis, const PackAlgPtr& params)
{
    if (!item || item->GetSize(axis) != height_value) return false;
    if (!CarriesPress(item->GetPressPerArea(static_cast<UShort>(2 * axis), params), press_value) &&
        !CarriesPress(item->GetPressPerArea(static_cast<UShort>(2 * axis + 1), params), press_value))
        return false;
    if ((only4bottom_value != 0) != (item->GetOnly4Bottom(params) != 0)) return false;

    const Ptr<PlaneSet3dElement> e = PlaneSet3dElement::Make(item, axis, params);
    if (!e || !e->HasAllowedCrank(params)) return false;
    // The axes of one item are offered one after another, so its earlier
    // stands are at the end.
    auto it = elements.rbegin();
    for (int n = 0; n < 2 && it != elements.rend(); ++n, ++it)
        if (e->IsEquivalent(*it, params)) return false;
    elements.push_back(e);
    return true;
}

ULong PlaneSet3d::CollectItems(const Ptr<ItemList>& list) const
{
    if (!list) return 0;
    ItemList::Entries& out = *list;
    const bool hadEntries = !out.empty();
    const auto last = hadEntries ? std::prev(out.end()) : out.end();
    for (const Ptr<PlaneSet3dElement>& e : elements) {
        if (!e) continue;
        const Ptr<IItem3d> item = e->GetItem();
        if (!item) continue;
        if (const auto* block = dynamic_cast<const IBlock*>(item.get()))
            block->CollectBaseItems(list);
        else
            out.push_back(item);
    }
    // The new entries are sorted and thinned out apart from the old ones;
    // moving nodes copies nothing.
    ItemList::Entries added;
    added.splice(added.end(), out, hadEntries ? std::next(last) : out.begin(), out.end());
    added.remove(Ptr<IItem>());
    added.sort(ItemIdentityLess());
    added.unique();
    const ULong n = static_cast<ULong>(added.size());
    out.splice(out.end(), added);
    return n;
}

void PlaneSet3d::AddPartsToMap(ItemCountMap& map, const ULong& factor) const
{
    const Ptr<ItemList> items(new ItemList);
    CollectItems(items);
    for (const Ptr<IItem>& item : *items) item->AddPartsToMap(map, factor);
}

double PlaneSet3d::MeanFill() const
{
    ItemCountMap parts;
    AddPartsToMap(parts, 1);
    double filled = 0.0, weight = 0.0;
    for (const auto& [item, count] : parts) {
        if (!item) continue;
        filled += count * item->GetFill();
        weight += count * 1.0;
    }
    return weight == 0.0 ? 0.0 : filled / weight;
}

void PlaneSet3d::SaveDump(const PlaneSet3d& set, Dump& dump)
{
    CopyKeyFields(dump, set);
    // Assigning reuses the dump's nodes: a trial's snapshot is taken anew
    // for every set tried on a plane.
    static_cast<Elements&>(dump) = set.elements;
    dump.item_list->clear();
    set.CollectItems(dump.item_list);
    dump.item_list->GetCounts(dump.counts);
}

void PlaneSet3d::RestoreDump(PlaneSet3d& set, const Dump& dump)
{
    CopyKeyFields(set, dump);
    set.elements = static_cast<const Elements&>(dump);
    // The counts name exactly the items of the item list (both are recorded
    // together), so setting the quantities is all a refill would do.
    for (const auto& [item, count] : dump.counts)
        if (item) item->SetQuantity(count);
}

Root* PlaneSet3d::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<PlaneSet3d> copy(*this, map, target, static_cast<const KeyOfPlaneSet3d&>(*this));
    if (copy.Reused()) CopyKeyFields(*copy.get(), *this);
    copy->SetQuality(Quality());
    copy->SetQualityCount(QualityCount());
    PlaneSet3d* result = copy.Record();
    KESL::CloneList(elements, result->elements, map);
    return result;
}

}  // namespace KESL::Q6D
