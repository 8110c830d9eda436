/*
 * Packs a list of items into vehicles in three stages: items are combined into blocks, plane sets
 * are built from them, and vehicles are loaded from those sets. The preparation is kept in a
 * record that is handed through the loading passes and returned to the caller, which may pass it
 * in again to skip the first two stages. Loads already in the result are filled up first, then new
 * vehicles are opened, both drawing on the quantities in the record's list. A load that fits again
 * is repeated by raising its quantity instead of packing it anew. An exception puts the quantities
 * of an unfinished pass back.
 */
#include "algorithm/quadrova_impl.h"

#include <algorithm>
#include <set>

#include "core/count.h"
#include "core/method.h"
#include "managers/block_combiner_um.h"
#include "managers/pack_manager.h"
#include "managers/pack_manager_criteria.h"
#include "managers/pack_manager_lorry.h"
#include "model/item_list_counts.h"

namespace KESL::Q6D {

namespace {

// The messages print counts with %d, which takes an int.
int AsInt(ULong n) { return static_cast<int>(n); }

ULong CountItemsOf(const Ptr<ItemList>& items) { return items ? CountItems(*items) : 0; }

// Counts list entries whatever their quantities, so it stays above zero when everything is packed;
// the tests for work left use CountItemsOf.
ULong EntriesOf(const Ptr<ItemList>& items) { return items ? static_cast<ULong>(items->size()) : 0; }

// The vehicles still to load, up to 2.
ULong VehicleUnits(IListVehicle& vehicles)
{
    // Capping each entry at 2 keeps the sum from overflowing. It can still come to 3 (1, then 2),
    // which does no harm, as the caller only asks whether it is exactly 1.
    ULong n = 0;
    for (tIter<Ptr<IVehicle>> it = vehicles.Begin(); !it.AtEnd() && n < 2; ++it)
        if (*it) n += std::min<ULong>((*it)->GetQuantity(), 2);
    return n;
}

// The quantities of the elementary items as a pass found them; blocks
// follow their items. Put back when the pass is unwound, so that no unit is
// lost between the list and the result.
class QuantityRecord {
public:
    explicit QuantityRecord(const Ptr<ItemList>& items)
    {
        if (!items) return;
        for (const Ptr<IItem>& item : *items)
            if (item && item->IsElementary()) pairs_.emplace_back(item, item->GetQuantity());
    }
    void PutBack() const
    {
        for (const auto& [item, quantity] : pairs_)
            if (item->GetQuantity() != quantity) item->SetQuantity(quantity);
    }

private:
    ItemCountList pairs_;
};

}  // namespace

StageShares StageSharesFor(const IBlockCombiner& combiner, const IPackAlg3d& layers, bool adding)
{
    // Taken from measured costs, the stages' shares of a run's time with 200
    // and 300 boxes in one container: slow level under half combining, the
    // rest the plane sets and the packing; full level 15-22 % combining,
    // 1-2 % plane sets, 77-84 % packing.
    // Combining blocks of blocks is the long stage while the plane steps try
    // a few sets; when they try a share of every set, each on a plane of tens
    // of thousands of blocks, the packing is.
    const auto* multi = dynamic_cast<const BlockCombinerUM*>(&combiner);
    const auto* planes = dynamic_cast<const PackAlg3d*>(&layers);
    const bool blocksOfBlocks = multi && multi->GetMaxIter() > 0;
    // A stop of a share (or none) lets the trials of a step grow with the list.
    const double stop = planes ? planes->stop_criteria : 0.0;
    // True for 0 < stop <= 1, and for a NaN too, since both comparisons are then false.
    const bool everySet = planes && !(stop <= 0.0) && !(stop > 1.0);
    StageShares s;
    if (blocksOfBlocks && everySet) {
        s = {0.2, 0.02, 0.0, 0.78};
    } else if (blocksOfBlocks) {
        s = {0.45, 0.15, 0.0, 0.4};
    } else {
        s = {0.2, 0.1, 0.0, 0.7};
    }
    // Add-packing into an empty result does nothing: then its part is the
    // packing's. Otherwise it takes two sevenths of the packing's, as into
    // a new vehicle.
    if (adding) {
        // Carved out of the packing share, so the four shares still add up to 1: a packing share
        // of 0.7 becomes 0.2 for adding and 0.5 for packing.
        s.adding = s.packing * 2 / 7;
        s.packing -= s.adding;
    }
    return s;
}

QuadrovaImpl::QuadrovaImpl() : block_combiner(new BlockCombinerUM), pack_alg3d(new PackAlg3d)
{
    AddGenomable("pack_alg3d", true);
}

Long QuadrovaImpl::GetPackPrinciple() const
{
    const Byte style = pack_alg3d ? pack_alg3d->GetPackStyle() : kPackStyleNone;
    // The kind sits above the low byte and the style in it: kind 1 with style 2 gives 0x102, or
    // 258.
    return static_cast<Long>((static_cast<ULong>(alg_kind) << 8) | style);
}

bool QuadrovaImpl::GetParam(const Byte& code, Long* value) const
{
    // The return value tells whether the parameter is on; value may be null when only that is
    // wanted.
    if (!pack_alg3d) return false;
    switch (code) {
    case kParamPrinciple: {
        const Long principle = GetPackPrinciple();
        if (value) *value = principle;
        return principle != 0;
    }
    case kParamDoorArea:
        if (value) *value = static_cast<Long>(door_area);
        return door_area != 0;
    default:
        return pack_alg3d->GetParam(code, value);
    }
}

void QuadrovaImpl::SetParam(const Byte& code, const bool& on, const Long& value)
{
    if (!pack_alg3d) return;
    switch (code) {
    case kParamPrinciple:
        // Any bit above the style's byte switches the strategy off.
        alg_kind = 0;
        // A negative value has high bits set as well, so it also ends as kPackStyleNone.
        pack_alg3d->SetPackStyle(on && (value & ~Long(0xFF)) == 0 ? static_cast<Byte>(value) : kPackStyleNone);
        return;
    case kParamDoorArea:
        door_area = on && value >= 0 ? static_cast<ULong>(value) : 0;
        return;
    default:
        pack_alg3d->SetParam(code, on, value);
    }
}

// Returns the preparation record for reuse, or null when a needed object is absent or there is
// nothing to pack.
Ptr<Root> QuadrovaImpl::PackTask(const Ptr<PackResult>& result, const Ptr<ItemList>& items,
                                 const Ptr<IListVehicle>& vehicles, const Ptr<Root>& preproc)
{
    // A result is where every packed unit goes; without one nothing may move.
    if (!result || !block_combiner || !pack_alg3d) return Ptr<Root>();
    block_combiner->SetMaxMultiWarp(0);
    const ULong start = ClockSeconds();
    const ULong listHeight = vehicles ? vehicles->GetMaxLoadHeight() : 0;
    // The limit covers new vehicles and loads already in the result, because the same plane sets
    // serve both.
    pack_alg3d->SetMaxHeight(std::max(listHeight, result->GetMaxLoadHeight()));

    const StageShares shares = StageSharesFor(*block_combiner, *pack_alg3d, result->Size() > 0);
    // A preproc of another type counts as none and is prepared afresh.
    Ptr<PreprocImpl> record = DynamicCast<PreprocImpl>(preproc);
    if (!record) {
        record = new PreprocImpl;
        ProcStart("CMB", shares.combine);
        record->items = CombineBlocks(items, result.get(), vehicles.get());
        ProcFinish();
        BeginSub(pack_alg3d.get(), "PLN-Q", shares.sets);
        record->lops = pack_alg3d->CreateLOPS(record->items);
        EndSub(pack_alg3d.get());
    } else {
        // The two skipped stages still have their shares of the bar, so it moves past them at
        // once.
        Progress(shares.combine + shares.sets);
    }
    // With a record passed in, the items argument is not read at all: the quantities that count
    // are those in the record's list.
    const Ptr<ItemList>& work = record->items;
    // Half the shortest elementary side, rounded down: a side of 25 gives 12.
    const Long chink = static_cast<Long>(work ? MinElementarySide(*work) / 2 : 0);
    pack_alg3d->SetGapLimits(chink, 0);

    const auto vehicleCount = [&vehicles]() { return AsInt(vehicles ? vehicles->Size() : 0); };
    MessageF("QuadrovaImpl_duplicatind", "PACK: - start addpacking res=%d, itm=%d, veh=%d.", AsInt(result->Size()),
             AsInt(EntriesOf(work)), vehicleCount());
    if (CountItemsOf(work) == 0) return Ptr<Root>();

    const Ptr<Root> held(record.get());
    ProcStart("ADD", shares.adding);
    // Runs before new vehicles are opened, so loaded ones are topped up first and PackVehicles
    // sees only what they left. The condition matches the one given to StageSharesFor.
    if (result->Size() > 0) AddPack(result, work, held);
    ProcFinish();
    MessageF("QuadrovaImpl_duplicatind", "PACK: - end addpacking and start packing res=%d, itm=%d, veh=%d.",
             AsInt(result->Size()), AsInt(EntriesOf(work)), vehicleCount());

    ProcStart("PCK", shares.packing);
    if (vehicles && vehicles->Size() > 0) PackVehicles(result, vehicles, work, held);
    ProcFinish();
    MessageF("QuadrovaImpl_duplicatind", "PCK: - end packing res=%d, itm=%d, veh=%d.", AsInt(result->Size()),
             AsInt(EntriesOf(work)), vehicleCount());

    Progress(1.0);
    MessageF("QuadrovaImpl_finish", "PCK: end pack.");
    result->SetWorkTime(start);
    return held;
}

// Hands the recorded plane sets back to the plane algorithm between passes. Does nothing for a
// null preproc or one of another type, so callers need not check.
void QuadrovaImpl::RestorePreproc(const Ptr<Root>& preproc)
{
    const auto* record = dynamic_cast<const PreprocImpl*>(preproc.get());
    if (record && pack_alg3d) pack_alg3d->RestoreLOPS(record->lops);
}

// One pass into one vehicle. Without a usable manager it returns an element with no vehicle and no
// sets, not null. The vehicle's own quantity is left alone; the callers reduce it once they accept
// the load.
Ptr<PackResultElement> QuadrovaImpl::PackVehicle(const Ptr<ItemList>& items, const Ptr<IVehicle>& vehicle,
                                                 const Ptr<Root>& preproc)
{
    const std::string name = vehicle ? vehicle->GetName() : std::string();
    MessageF("", "Start pack %s by %d items", name.c_str(), AsInt(CountItemsOf(items)));
    const auto* record = dynamic_cast<const PreprocImpl*>(preproc.get());
    Ptr<PackResultElement> element(new PackResultElement);
    const QuantityRecord before(items);
    try {
        const Ptr<IPackManager> manager = CreateManager(vehicle);
        if (!manager || !pack_alg3d) return element;
        ShareWith(pack_alg3d.get());
        pack_alg3d->Pack(items, manager, record ? record->lops : Ptr<Root>());
        manager->RemoveEmpty();
        element->pset_value = manager;
        // The argument may itself be a loaded result element, as AddPack passes one, so it is
        // asked for its vehicle.
        element->vehicle_value = vehicle->GetVehicle();
        element->quantity_value = 1;
        MessageF("", "End pack %s, packed: %d items, remainds: %d items", name.c_str(),
                 AsInt(SumItemCounts(CountItems(*element, 0))), AsInt(CountItemsOf(items)));
    } catch (...) {
        before.PutBack();
        throw;
    }
    return element;
}

// Returns a new list with the items first and the blocks after them; the caller's list gains no
// entries.
Ptr<ItemList> QuadrovaImpl::CombineBlocks(const Ptr<ItemList>& items, ICombineConstrainer* resultConstrainer,
                                          ICombineConstrainer* vehiclesConstrainer)
{
    Ptr<ItemList> copy(new ItemList);
    if (items) copy->AppendFrom(items);
    if (!block_combiner) return copy;
    ShareWith(block_combiner.get());
    MessageF("QuadrovaImpl_start", "PCK: start pack %d items of %d types.", AsInt(CountItems(*copy)),
             AsInt(CountActiveElements(*copy, false)));
    block_combiner->SetConstraintQuery(this);
    // Limits are reset before the result, the vehicles and the plane algorithm add theirs, so none
    // from an earlier run carries over.
    block_combiner->ResetLimits();
    if (resultConstrainer) resultConstrainer->Constrain(block_combiner);
    if (vehiclesConstrainer) vehiclesConstrainer->Constrain(block_combiner);
    if (auto* own = dynamic_cast<ICombineConstrainer*>(pack_alg3d.get())) own->Constrain(block_combiner);
    const Ptr<ItemList> blocks = block_combiner->CombineList(copy);
    const ULong given = EntriesOf(copy);
    if (blocks && blocks.get() != copy.get() && !blocks->empty()) {
        // A combiner stopped by a limit may hand back items of the copy
        // itself; standing twice, their units would count twice.
        std::set<Ptr<IItem>, ItemIdentityLess> present(copy->begin(), copy->end());
        // The next position is taken before the splice, since a spliced entry belongs to the other
        // list and stepping on from it would walk through copy. An entry that occurs twice among
        // the blocks is also moved only once.
        for (auto it = blocks->begin(); it != blocks->end();) {
            const auto next = std::next(it);
            if (present.insert(*it).second) copy->splice(copy->end(), *blocks, it);
            it = next;
        }
        // What remains here are the duplicates.
        blocks->clear();
    }
    MessageF("QuadrovaImpl_cmbine", "PCK: block combined, %d items => %d blocks.", AsInt(EntriesOf(items)),
             AsInt(EntriesOf(copy) - given));
    return copy;
}

std::string QuadrovaImpl::ManagerName(const Byte& kind)
{
    const Byte style = pack_alg3d ? pack_alg3d->GetPackStyle() : kPackStyleNone;
    std::string variant = "-";
    // With a nonzero alg_kind the style is ignored and the variant stays "-", which gives kind 1
    // the plain lorry manager.
    if (alg_kind == 0 && style == kPackStyleMinZ) variant = "MinZ";
    if (alg_kind == 0 && style == kPackStyleMaxSq) variant = "MaxSq";
    switch (kind) {
    case 1:
        if (variant == "MinZ") return PackManagerLorryMinZ::TypeId();
        if (variant == "MaxSq") return PackManagerLorryMaxSq::TypeId();
        return PackManagerLorry::TypeId();
    case 2:
        return "PackManagerWagon";
    case 3:
        return PackManagerLorryMinZ::TypeId();
    default:
        return std::string();
    }
}

Ptr<IPackManager> QuadrovaImpl::CreateManager(const Ptr<IVehicle>& vehicle)
{
    const Byte kind = vehicle ? vehicle->GetDoorType() : 0;
    const std::string name = ManagerName(kind);
    Ptr<IPackManager> manager;
    // There are two fallbacks: a kind without a name quietly gets the MaxSq manager, while a name
    // the factory cannot turn into a manager gets a warning and the plain lorry one.
    if (name.empty() || name == "-") {
        manager = new PackManagerLorryMaxSq;
    } else {
        manager = DynamicCast<IPackManager>(RootFactory::Create(name));
        if (!manager) {
            WarningF("QuadrovaImpl_ManagerError",
                     "Can't create manager whit name \"%s\", use default manager instead this.", name.c_str());
            manager = new PackManagerLorry;
        }
    }
    Long principle = 0;
    // The call is virtual, so a layer above may answer. The principle stays 0 if nothing is
    // written to it.
    static_cast<IPackAlg*>(this)->GetParam(kParamPrinciple, &principle);
    manager->SetPackPrinciple(principle);
    manager->SetDoorArea(door_area);
    // Principle and door area are set before this call, so the manager has them when it is
    // attached. A refusal here makes PackVehicle return an empty element.
    return PrepareManager(vehicle, manager) ? manager : Ptr<IPackManager>();
}

bool QuadrovaImpl::PrepareManager(const Ptr<IVehicle>& vehicle, const Ptr<IPackManager>& manager)
{
    if (!vehicle || !manager) return false;
    // 1.0 stands for the whole extent; the compaction layer's override passes a shorter part and a
    // direction instead.
    return manager->Attach(vehicle, 1.0, 0);
}

// How many more times the sets from index first on can be repeated with the items and vehicles
// left. With 10 of one item left at 4 per load and 9 of another at 3, the items allow min(2, 3) =
// 2; a single vehicle left lowers that to 1.
ULong QuadrovaImpl::CountDuplicates(Ptr<PackResultElement> element, const Ptr<IVehicle>& vehicle, ULong first)
{
    if (!element || !element->pset_value || !vehicle || element->pset_value->Size() <= first) return 0;
    const ItemCountMap counts = CountItems(*element, first);
    bool any = false;
    ULong byItems = 0;
    for (const auto& [item, count] : counts) {
        if (!item || count == 0) continue;
        const ULong n = item->GetQuantity() / count;
        // Without the flag the initial 0 would win every minimum.
        byItems = any ? std::min(byItems, n) : n;
        any = true;
    }
    return std::min(vehicle->GetQuantity(), byItems);
}

// Takes n further loads off the items and the vehicle and adds them to the element, so the totals
// agree. In the example above with n = 2, the items drop by 8 and 6, leaving 2 and 3. The first
// load must already be taken off both before the call.
ULong QuadrovaImpl::Duplicate(Ptr<PackResultElement> element, const Ptr<IVehicle>& vehicle, ULong first)
{
    const ULong n = CountDuplicates(element, vehicle, first);
    if (n == 0 || element->pset_value->Size() <= first) return 0;
    const ItemCountMap counts = CountItems(*element, first);
    for (const auto& [item, count] : counts)
        if (item) item->DecQuantity(ScaleCount(count, n));
    vehicle->DecQuantity(n);
    element->SetQuantity(AddCount(element->GetQuantity(), n));
    return n;
}

// Stays on a vehicle entry while it has quantity and its passes load something, then moves to the
// next; ends when no items or no entries are left.
bool QuadrovaImpl::PackVehicles(const Ptr<PackResult>& result, const Ptr<IListVehicle>& vehicles,
                                const Ptr<ItemList>& items, const Ptr<Root>& preproc)
{
    if (!result || !vehicles) return false;
    bool packed = false;
    ULong pass = 0;
    double left = 1.0;
    tIter<Ptr<IVehicle>> it = vehicles->Begin();
    while (CountItemsOf(items) > 0 && !it.AtEnd()) {
        const Ptr<IVehicle> v = *it;
        if (!v || v->GetQuantity() == 0) {
            ++it;
            continue;
        }
        MessageF("pck_v_start", "~~~: start packing %d items to vehicle '%s'.", AsInt(CountItemsOf(items)),
                 v->GetName().c_str());
        // The passes to come are not known; the last vehicle there is to
        // load takes what is left of the bar.
        double part = pass < 30 ? 1.0 / static_cast<double>(ULong(2) << pass)
                                : 1.0 / (static_cast<double>(pass) * static_cast<double>(pass));
        if (VehicleUnits(*vehicles) == 1) part = left;
        // Passes 0, 1 and 2 take 1/2, 1/4 and 1/8 of the bar. From pass 30 on the part is 1/pass²,
        // 1/900 at first, which can exceed what is left, hence the floor at 0.
        left = std::max(0.0, left - part);
        ProcStart("PCK-V", part);
        Ptr<PackResultElement> e;
        {
            // The load is not in the result before it is appended below.
            const QuantityRecord before(items);
            // PackVehicle is virtual and an override may run several passes, so this record covers
            // the whole call, where the one inside the base version covers a single pass.
            try {
                e = PackVehicle(items, v, preproc);
                ProcFinish();
            } catch (...) {
                before.PutBack();
                throw;
            }
        }
        ++pass;
        // Nothing went in, so the same vehicle with the same items would only be tried again
        // without end; go on to the next.
        if (!e || IsResultEmpty(*e)) {
            ++it;
            continue;
        }
        const Ptr<IVehicle> loaded = e->GetVehicle();
        // Counts this load before Duplicate looks at the quantity: of 3 vehicles 2 remain, so at
        // most 2 repeats are possible.
        loaded->DecQuantity(1);
        packed = true;
        Duplicate(e, loaded, 0);
        result->Append(e);
        MessageF("pck_v_finish", "~~~: vehicle %s packed %d times by %d items, %d items remainds.",
                 e->GetName().c_str(), AsInt(e->GetQuantity()), AsInt(SumItemCounts(CountItems(*e, 0))),
                 AsInt(CountItemsOf(items)));
        RestorePreproc(preproc);
    }
    return packed;
}

// Tops up the elements marked with addpack_value. An element of quantity n stands for n equal
// loads, and a topped-up load is split off as an element of its own.
bool QuadrovaImpl::AddPack(const Ptr<PackResult>& result, const Ptr<ItemList>& items, const Ptr<Root>& preproc)
{
    if (!result) return false;
    double d = 2.0;
    bool added = false;
    PackResult::Elements& elements = result->GetElements();
    auto pos = elements.begin();
    while (pos != elements.end()) {
        const Ptr<PackResultElement> element = *pos;
        if (!element || !element->addpack_value) {
            ++pos;
            RestorePreproc(preproc);
            continue;
        }
        if (element->GetQuantity() == 0) {
            pos = result->Remove(pos);
            continue;
        }
        ProcStart("ADD-V", 1.0 / d);
        // The element plays the vehicle here, so its quantity limits the repeats.
        const Ptr<IVehicle> asVehicle(element.get());
        const Ptr<PackResultElement> ne = PackVehicle(items, asVehicle, preproc);
        const ULong sets = element->pset_value ? element->pset_value->Size() : 0;
        // Only more sets than the element already had count as success. The index sets also
        // separates the old load, whose items left the list earlier, from the new one.
        if (ne->vehicle_value && ne->pset_value && ne->pset_value->Size() > sets) {
            element->DecQuantity(1);
            added = true;
            // Of 5 equal loads one is topped up and 4 stay; if the items allow 2 repeats, the new
            // element gets 3 and the old keeps 2. The new one goes in before pos and is not
            // visited again, while the old one is tried again as long as it has quantity.
            Duplicate(ne, asVehicle, sets);
            // In the result before anything can unwind, so the load is kept;
            // a spent element goes at once for the same reason.
            result->Insert(pos, ne);
            if (element->GetQuantity() == 0) pos = result->Remove(pos);
            MessageF("QuadrovaImpl_addpacked",
                     "PACK: %d planes was addpacked to %d planes, result was %d (from %d) time duplicating.",
                     AsInt(ne->pset_value->Size() - sets), AsInt(sets), AsInt(ne->GetQuantity()),
                     AsInt(element->GetQuantity() + ne->GetQuantity() + 1));
        } else {
            ++pos;
        }
        ProcFinish();
        // With d = 2, 4, 8 the bar stands at 0.5, 0.75, 0.875, matching the shares given to
        // ProcStart.
        Progress(1.0 - 1.0 / d);
        d *= 2.0;
        RestorePreproc(preproc);
    }
    return added;
}

// Layers above call this with their own copy as target, so just this layer's fields are filled in
// here. The combiner and the plane algorithm are copied through the map, not shared.
Root* QuadrovaImpl::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<QuadrovaImpl> copy(*this, map, target);
    QuadrovaImpl* c = copy.Record();
    if (c == this) return c;
    c->block_combiner = KESL::CopyAs<IBlockCombiner>(block_combiner, map);
    c->pack_alg3d = KESL::CopyAs<IPackAlg3d>(pack_alg3d, map);
    c->alg_kind = alg_kind;
    c->door_area = door_area;
    return c;
}

// Afterwards PackTask returns null, GetParam answers false and SetParam does nothing until both
// objects are set again.
void QuadrovaImpl::Clear()
{
    if (block_combiner) block_combiner->Clear();
    if (pack_alg3d) pack_alg3d->Clear();
    block_combiner = nullptr;
    pack_alg3d = nullptr;
}

}  // namespace KESL::Q6D
