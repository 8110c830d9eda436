/*
 * Collects the items that fit one layer key, keeps them as a list of elements and lets a trial
 * packing be undone. AddItem filters and appends; BaseItems and FrozenList derive their results
 * from the element list on demand and keep them until Changed drops both. SaveDump records the
 * key, the frozen list and the item quantities, and RestoreDump writes them back. The quantities
 * live in the items themselves, so a restore is seen by every other set that holds the same items.
 */
#include "pack3d/plane_set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "placement/block_if.h"

namespace KESL::Q6D {

namespace {
// Face presses within this of the key's press carry it.
constexpr double kPressTolerance = 0x1p-52;

// The tolerance is absolute: above 2.0 neighbouring doubles lie further apart than 2^-52, so only
// equal presses match there. A NaN on either side matches nothing.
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

// Delegates to the default constructor first, because SaveDump writes into an item list that must
// already exist.
PlaneSet3d::Dump::Dump(const PlaneSet3d& set) : Dump() { SaveDump(set, *this); }

PlaneSet3d::Dump::Dump(const Dump& other)
    : Root(other),
      KeyOfPlaneSet3d(other),
      elements_(other.elements_),
      item_list(new ItemList),
      counts(other.counts),
      items_of_elements_(other.items_of_elements_)
{
    item_list->assign(other.item_list->begin(), other.item_list->end());
}

PlaneSet3d::Dump& PlaneSet3d::Dump::operator=(const Dump& other)
{
    if (this == &other) return *this;
    CopyKeyFields(*this, other);
    elements_ = other.elements_;
    item_list->assign(other.item_list->begin(), other.item_list->end());
    counts = other.counts;
    items_of_elements_ = other.items_of_elements_;
    return *this;
}

// Moves the point a restore returns to: the quantities become those of this moment, while the
// recorded elements and items stay as they were saved.
void PlaneSet3d::Dump::RefreshCounts() { item_list->GetCounts(counts); }

ULong PlaneSet3d::Dump::RemoveEmpty()
{
    if (!elements_ || std::none_of(elements_->begin(), elements_->end(), UsedUp)) return 0;
    // The list may be shared: the rest goes into a list of its own.
    auto rest = std::make_shared<Frozen>();
    rest->reserve(elements_->size());
    for (const Ptr<PlaneSet3dElement>& e : *elements_)
        if (!UsedUp(e)) rest->push_back(e);
    const std::size_t removed = elements_->size() - rest->size();
    // The new pointer no longer equals the set's frozen list, so the next restore copies the
    // shortened list back.
    elements_ = std::move(rest);
    // The item list still names the items of the dropped elements. A restore therefore sets their
    // quantities too, but must not hand the list to the set as its base items.
    items_of_elements_ = false;
    return static_cast<ULong>(removed);
}

void PlaneSet3d::Dump::Clear()
{
    elements_.reset();
    item_list->clear();
    counts.clear();
    items_of_elements_ = false;
}

// --- the set -----------------------------------------------------------------

PlaneSet3d::PlaneSet3d(const KeyOfPlaneSet3d& key) { CopyKeyFields(*this, key); }

bool PlaneSet3d::AddItem(const Ptr<IItem3d>& item, const UShort& axis, const PackAlgPtr& params)
{
    if (!item || item->GetSize(axis) != height_value) return false;
    // The faces across axis a are 2a and 2a + 1, so axis 1 asks faces 2 and 3. One match is
    // enough, since the key holds a single press for both.
    if (!CarriesPress(item->GetPressPerArea(static_cast<UShort>(2 * axis), params), press_value) &&
        !CarriesPress(item->GetPressPerArea(static_cast<UShort>(2 * axis + 1), params), press_value))
        return false;
    if ((only4bottom_value != 0) != (item->GetOnly4Bottom(params) != 0)) return false;

    const Ptr<PlaneSet3dElement> e = PlaneSet3dElement::Make(item, axis, params);
    // Make falls back to the downward stand without testing it, so the test is needed here.
    if (!e || !e->HasAllowedCrank(params)) return false;
    // The axes of one item are offered one after another, so its earlier
    // stands are at the end.
    auto it = elements.rbegin();
    for (int n = 0; n < 2 && it != elements.rend(); ++n, ++it)
        if (e->IsEquivalent(*it, params)) return false;
    elements.push_back(e);
    Changed();
    return true;
}

// The reference leads to the cache itself: after a change of the element list, the next call
// overwrites what it shows. Copy the items to keep them.
const std::vector<Ptr<IItem>>& PlaneSet3d::BaseItems() const
{
    if (collected_valid_) return collected_;
    collected_.clear();
    Ptr<ItemList> scratch;
    for (const Ptr<PlaneSet3dElement>& e : elements) {
        const Ptr<IItem3d> item = e ? e->GetItem() : nullptr;
        if (item) AppendBaseItems(item, collected_, scratch);
    }
    SortUniqueItems(collected_);
    collected_valid_ = true;
    return collected_;
}

ULong PlaneSet3d::CollectItems(const Ptr<ItemList>& list) const
{
    if (!list) return 0;
    const std::vector<Ptr<IItem>>& items = BaseItems();
    list->insert(list->end(), items.begin(), items.end());
    return static_cast<ULong>(items.size());
}

void PlaneSet3d::Clear()
{
    tStdPtrList::Clear();
    collected_.clear();
    Changed();
}

void PlaneSet3d::Sort(bool descending)
{
    // The base class reaches the private list through GetList, which calls Changed. The flag is
    // put back afterwards, while the frozen list stays dropped because a snapshot depends on the
    // order.
    const bool collected = collected_valid_;
    tStdPtrList::Sort(descending);
    collected_valid_ = collected;
}

void PlaneSet3d::StableSort(bool descending)
{
    const bool collected = collected_valid_;
    tStdPtrList::StableSort(descending);
    collected_valid_ = collected;
}

// Takes the smallest power of two that is at least 16 and twice the expected items. For 100 items
// that is 256 slots with 8 index bits, so the shift is 56.
PlaneSet3d::UsedUpItems::UsedUpItems(std::size_t items)
{
    std::size_t size = 16;
    int bits = 4;
    while (size < 2 * items) {
        size *= 2;
        ++bits;
    }
    slots_.assign(size, 0);
    shift_ = 64 - bits;
}

// Bit 0 of an item's address is free for the answer.
static_assert(alignof(IItem3d) > 1);

bool PlaneSet3d::UsedUpItems::UsedUp(const IItem3d& item)
{
    const auto home = [this](std::uintptr_t address) {
        return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> shift_);
    };
    const std::size_t mask = slots_.size() - 1;
    // At most half the slots are ever filled, so a probe always meets a free one and ends. With 16
    // slots, the first call after eight items are stored doubles the table.
    if (2 * (filled_ + 1) > slots_.size()) {
        std::vector<std::uintptr_t> old(2 * slots_.size(), 0);
        old.swap(slots_);
        // Must precede the rehash, since home has to yield indices for the doubled table.
        --shift_;
        for (const std::uintptr_t s : old)
            if (s) {
                std::size_t at = home(s & ~std::uintptr_t(1));
                while (slots_[at]) at = (at + 1) & (slots_.size() - 1);
                slots_[at] = s;
            }
        // Starts afresh because mask still belongs to the old size; the doubled table has room, so
        // this does not repeat.
        return UsedUp(item);
    }
    const auto address = reinterpret_cast<std::uintptr_t>(&item);
    for (std::size_t at = home(address);; at = (at + 1) & mask) {
        std::uintptr_t& s = slots_[at];
        if ((s & ~std::uintptr_t(1)) == address) return (s & 1) != 0;
        if (!s) {
            const bool usedUp = item.GetQuantity() == 0;
            s = address | (usedUp ? 1 : 0);
            ++filled_;
            return usedUp;
        }
    }
}

ULong PlaneSet3d::RemoveEmpty(UsedUpItems* known)
{
    // An element's quantity is its item's (none without one), as the typed
    // list would ask it entry by entry.
    const auto usedUp = [known](const Ptr<PlaneSet3dElement>& e) {
        const IItem3d* item = e ? e->ItemPointer() : nullptr;
        if (!item) return true;
        return known ? known->UsedUp(*item) : item->GetQuantity() == 0;
    };
    auto it = std::find_if(elements.begin(), elements.end(), usedUp);
    if (it == elements.end()) return 0;
    // Called only once something is known to go, so a set with nothing used up keeps its collected
    // items and still matches its dumps.
    Changed();
    ULong removed = 0;
    while (it != elements.end()) {
        if (usedUp(*it)) {
            it = elements.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

bool PlaneSet3d::AfterRead()
{
    Changed();
    return KeyOfPlaneSet3d::AfterRead();
}

void PlaneSet3d::AddPartsToMap(ItemCountMap& map, const ULong& factor) const
{
    for (const Ptr<IItem>& item : BaseItems()) item->AddPartsToMap(map, factor);
}

// Averages the fill over elementary parts: three parts of fill 0.5 and one of 0.9 give 2.4 / 4 =
// 0.6. Missing items count in neither sum.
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

const std::shared_ptr<const PlaneSet3d::Frozen>& PlaneSet3d::FrozenList() const
{
    if (!frozen_) frozen_ = std::make_shared<const Frozen>(elements.begin(), elements.end());
    return frozen_;
}

void PlaneSet3d::SaveDump(const PlaneSet3d& set, Dump& dump)
{
    CopyKeyFields(dump, set);
    // Shares the pointer rather than copying the elements; as long as the set's list stays
    // unchanged, a restore recognises it and leaves the list alone.
    dump.elements_ = set.FrozenList();
    const std::vector<Ptr<IItem>>& items = set.BaseItems();
    dump.item_list->assign(items.begin(), items.end());
    dump.item_list->GetCounts(dump.counts);
    dump.items_of_elements_ = true;
}

void PlaneSet3d::RestoreDump(PlaneSet3d& set, const Dump& dump)
{
    CopyKeyFields(set, dump);
    // A trial leaves the list alone; copying it back would walk every element.
    if (!set.HeldBy(dump)) {
        if (dump.elements_)
            set.elements.assign(dump.elements_->begin(), dump.elements_->end());
        else
            set.elements.clear();
        // Has to come before the lines below, because it resets frozen_ and the collected flag
        // that they set again.
        set.Changed();
        // The set's list is now the dump's: later dumps share it again.
        set.frozen_ = dump.elements_;
        if (dump.items_of_elements_) {
            set.collected_.assign(dump.item_list->begin(), dump.item_list->end());
            set.collected_valid_ = true;
        }
    }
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
    // The copies went straight into the list without passing GetList, so anything a reused target
    // had cached is dropped here.
    result->Changed();
    return result;
}

}  // namespace KESL::Q6D
