// The recommendation pass of a calculation and the trial calculations it
// runs to find how many more items of a type still fit.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/format.h"
#include "job/solution.h"
#include "model/item_elem.h"
#include "model/item_list_counts.h"
#include "model/vehicle_list.h"

namespace KESL::Q6D {

namespace {

// Share of the largest added volume that an addition must reach to stay.
constexpr double kKeepShare = 0.85;
constexpr int kHalvings = 8;
// Failed single steps in a row that end a search.
constexpr int kMisses = 5;
// Eight halvings at this share make up the 0.5 at which SearchAddQuantity sets the progress
// afterwards.
constexpr double kHalvingPart = 0.0625;
// Compaction direction value that turns compaction off.
constexpr Long kNoCompaction = 3;
constexpr ULong kStubColor = 16777215;

// How many of per fit into room, truncated. An overloaded (negative) room
// holds none; a count past 32 bits is no bound at all.
ULong Fits(double room, double per)
{
    const double n = std::trunc(room / per);
    // Written as a negated comparison so that a NaN quotient also ends here and is not cast to an
    // integer.
    if (!(n > 0.0)) return 0;
    // RecommendForType reads this value as "no limit known", not as a count.
    if (n >= 4294967296.0) return kULongMax;
    return static_cast<ULong>(n);
}

// A trial that packed everything into at least one vehicle, legally: a
// packing that failed the result check proves nothing.
bool Packed(const Ptr<Solution>& trial)
{
    // RunTrial answers null when there is no algorithm, which counts as a failed trial here.
    if (!trial || trial->status_value == Solution::kCheckFailed || trial->Size() == 0) return false;
    const Ptr<ItemList> left = trial->rest ? trial->rest->GetItems() : Ptr<ItemList>();
    return !left || CountItems(*left) == 0;
}

// Quantities are signed 32-bit and wrap like the stored values.
Long Minus(Long from, ULong n) { return static_cast<Long>(static_cast<ULong>(from) - n); }

}  // namespace

// Adds the total volume of the rest's vehicles to the base figure. -1.0 marks a missing figure and
// is passed on from either part, so callers must test for it before calculating.
double Solution::Volume() const
{
    const double used = PackResult::Volume();
    if (used == -1.0) return -1.0;
    const Ptr<VehicleList> vehicles = rest ? rest->GetVehicles() : Ptr<VehicleList>();
    if (!vehicles) return used;
    const double more = vehicles->GetTotalVolume();
    return more == -1.0 ? -1.0 : used + more;
}

// Takes one of two ways: items left over give negative quantities, the number missing per type;
// with nothing left over, trials look for positive quantities that could be added. The records are
// then pruned and their score sets the final status.
void Solution::Recommend()
{
    // Returning here leaves the status and the earlier recommendations as they were.
    if (GetTotalTonnage() == -1.0 && Volume() == -1.0) return;
    status_value = kRecommended;
    recommendations.clear();

    const Ptr<ItemList> left = rest ? rest->GetItems() : Ptr<ItemList>();
    const Ptr<ITask> unpacked = left && CountItems(*left) > 0 ? CopyAs<ITask>(rest) : Ptr<ITask>();
    if (unpacked) {
        // Typing is done on the copy, not on the rest itself. Types enter with quantity 0 first,
        // then the elements are subtracted: two elements of 3 and 4 of one type end at -7.
        unpacked->MakeTypedItems();
        Long counter = 1;
        if (const Ptr<ItemTypeList> types = unpacked->GetItemTypes())
            for (const Ptr<ItemType>& type : *types)
                if (type) recommendations.push_back(Recom(type, counter++, 0, Ptr<Solution>()));
        if (const Ptr<ItemList> items = unpacked->GetItems())
            for (const Ptr<IItem>& item : *items) {
                const auto* elem = dynamic_cast<const Item3dElem*>(item.get());
                // An element without a type names nothing a record could speak of.
                if (!elem || !elem->GetType()) continue;
                const ULong quantity = elem->GetQuantity();
                if (quantity == 0) continue;
                const Ptr<IItemType> type = elem->GetType();
                // Types match by object identity, so two type objects with equal contents get
                // separate records.
                const auto found = std::find_if(recommendations.begin(), recommendations.end(),
                                                [&](const Recom& r) { return r.type.get() == type.get(); });
                if (found != recommendations.end())
                    found->quantity = Minus(found->quantity, quantity);
                else
                    recommendations.push_back(Recom(type, counter++, Minus(0, quantity), Ptr<Solution>()));
            }
        // Types with nothing left over are dropped after numbering, so the numbers can have gaps:
        // 1 and 3 remain if type 2 has none.
        recommendations.remove_if([](const Recom& r) { return r.quantity == 0; });
    } else if (const Ptr<ItemList> items = task ? task->GetItems() : Ptr<ItemList>(); items && !items->empty()) {
        // One typed copy serves all the types; RunTrial copies it again for its own use, so added
        // items do not pile up from trial to trial.
        if (const Ptr<ITask> work = CopyAs<ITask>(task)) {
            work->MakeTypedItems();
            if (const Ptr<ItemTypeList> types = work->GetItemTypes()) {
                const double n = static_cast<double>(types->size());
                std::size_t k = 0;
                Long appended = 0;
                for (const Ptr<ItemType>& type : *types) {
                    if (type) {
                        Progress(static_cast<double>(k) / n);
                        ProcStart("RCMD", 1.0 / n);
                        // The number advances only when a record is kept, so unlike the leftover
                        // case a type without a result uses up no number.
                        const Recom r = RecommendForType(work, type, appended + 1);
                        ProcFinish();
                        if (r.quantity != 0) {
                            recommendations.push_back(r);
                            ++appended;
                        }
                    }
                    // Null entries are counted too, because n includes them and the progress is k
                    // / n.
                    ++k;
                }
            }
        }
    }

    // The score must be taken after pruning, since dropped records no longer count. The status set
    // at the start stays if the score lies within both limits, the limits included.
    const Long score = PruneRecommendations();
    if (score < success_min_value)
        status_value = kRecommendedBelow;
    else if (score > success_max_value)
        status_value = kRecommendedAbove;
}

Long Solution::PruneRecommendations()
{
    double most = 0.0;
    for (const Recom& r : recommendations) most = std::max(most, r.GetVolume());
    // Without a positive volume there is no yardstick, so nothing is removed. With a largest
    // volume of 100, a record of 84 goes and one of 90 stays.
    if (most == 0.0) return GetRecommendScore();
    const double least = kKeepShare * most;
    recommendations.remove_if([least](const Recom& r) { return r.GetVolume() < least; });
    return GetRecommendScore();
}

// Sets an upper bound from volume and, if the tonnage parameter is on, from mass, then searches
// below it. Free volume 10 at 3 per item gives 3; capacity 20 at mass 10 gives 2, so the bound is
// 2. An empty record, quantity 0, means no recommendation.
Solution::Recom Solution::RecommendForType(const Ptr<ITask>& work, const Ptr<ItemType>& type, const Long& number)
{
    if (!type) return Recom();
    const double volume = static_cast<double>(type->GetVolume());
    const double mass = type->GetMass();
    if (volume == 0.0) return Recom();

    ULong bound = kULongMax;
    const double free = Volume();
    if (free != -1.0) bound = Fits(free, volume);
    if (alg && alg->GetParam(kParamTonnage, nullptr) && mass > 0.0) {
        // Only the used vehicles: the rest's vehicles add no capacity here.
        const double capacity = GetTotalTonnage();
        if (capacity != -1.0) bound = std::min(bound, Fits(capacity, mass));
    }
    // Zero means not one item fits; the maximum means neither volume nor mass set a limit, and the
    // search would have no sensible range to halve.
    if (bound == 0 || bound == kULongMax) return Recom();

    ProcStart("RCMD-R", 1.0);
    Recom r = SearchAddQuantity(work, type, bound, number);
    ProcFinish();
    return r;
}

// Halves the range first, then tries single steps upwards. With bound 10 and room for 6, the
// probes are 5 (packs), 7 (fails) and 6 (packs); then 7 to 11 fail and 6 is the answer.
Solution::Recom Solution::SearchAddQuantity(const Ptr<ITask>& work, const Ptr<ItemType>& type, ULong bound,
                                            const Long& number)
{
    ULong low = 0;
    ULong high = bound;
    ULong probe = bound / 2;
    ULong best = 0;
    Ptr<Solution> bestTrial;
    for (int i = 0; i < kHalvings; ++i) {
        ProcStart("RCMD+", kHalvingPart);
        const Ptr<Solution> trial = RunTrial(work, type, probe);
        if (Packed(trial)) {
            low = probe;
            best = probe;
            bestTrial = trial;
        } else {
            high = probe;
        }
        ProcFinish();
        if (high - low < 2) break;
        // Taking half the distance avoids the unsigned wrap that low + high could cause with a
        // large bound.
        probe = low + (high - low) / 2;
    }
    Progress(0.5);

    // A larger quantity may pack where a smaller one failed, so one miss does not end the search,
    // and a success restores the full allowance. The bound is not checked here; the run of misses
    // alone stops the loop.
    int misses = kMisses;
    probe = best;
    double part = 0.5;
    while (misses > 0) {
        ++probe;
        // Shares of 0.25, 0.125 and so on add up to less than the remaining half, however many
        // steps follow.
        part /= 2;
        ProcStart("RCMD+", part);
        const Ptr<Solution> trial = RunTrial(work, type, probe);
        if (Packed(trial)) {
            misses = kMisses;
            best = probe;
            bestTrial = trial;
        } else {
            --misses;
        }
        ProcFinish();
    }
    Progress(1.0);

    if (bestTrial && bestTrial->task)
        bestTrial->task->SetName(work->GetName() + (best > 0 ? " + " : " - ") + std::to_string(best) + " " +
                                 type->GetName());
    // With best 0 the quantity is 0, and Recommend drops the record.
    return Recom(type, number, static_cast<Long>(best), bestTrial);
}

// Builds a separate solution from copies of the task and algorithm, adds the given quantity of the
// type and runs it. The caller judges the outcome with Packed.
Ptr<Solution> Solution::RunTrial(const Ptr<ITask>& work, const Ptr<ItemType>& type, const ULong& quantity)
{
    if (!alg) return Ptr<Solution>();
    // The same map must serve all the copies below: it is what leads from the type to the copy
    // already made with the task.
    CopyMap map;
    const Ptr<Solution> trial(new Solution(0, 0));
    trial->task = CopyAs<ITask>(work, &map);
    trial->alg = CopyAs<IQuadrova>(alg, &map);
    trial->user_value = user_value;
    trial->host_value = host_value;
    trial->success_min_value = success_min_value;
    trial->success_max_value = success_max_value;
    // Set on the trial's own algorithm copy, so the calculation keeps its compaction setting.
    if (trial->alg) trial->alg->SetParam(kParamCompactDir, false, kNoCompaction);

    // Over the trial task's own copy of the type, so the added items join
    // those of the task.
    const Ptr<IItemType> copied = CopyAs<IItemType>(type, &map);
    const Ptr<ItemList> items = trial->task ? trial->task->GetItems() : Ptr<ItemList>();
    if (items && copied)
        items->push_back(MakePtr<Item3dElem>(type->GetName() + " (stub)", copied, quantity, kStubColor, 0.0));

    // The stub items must be in the task before the reset and the run, or the trial would pack the
    // unchanged task.
    trial->Reset();
    BeginSub(trial.get(), "RCMD+R", 1.0);
    trial->Run(false);
    EndSub(trial.get());
    return trial;
}

}  // namespace KESL::Q6D
