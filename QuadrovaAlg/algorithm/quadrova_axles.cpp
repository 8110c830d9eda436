#include "algorithm/quadrova_axles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "algorithm/limit_trim.h"
#include "managers/pack_manager.h"
#include "model/item_list_counts.h"
#include "result/axle_loads.h"
#include "result/placement_breaks.h"

namespace KESL::Q6D {

namespace {

// Toward zero, held within int so that a budget from a document cannot
// overflow the cast.
int Cut(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::trunc(std::fmax(-2147483648.0, std::fmin(2147483647.0, v))));
}

int EntriesOf(const Ptr<ItemList>& items) { return items ? static_cast<int>(items->size()) : 0; }

ItemCountList CountListOf(const Ptr<ItemList>& items) { return items ? items->CountList() : ItemCountList(); }

// With both axles at one point each carries half of the load, so an axle
// without a limit holds as much as the other one may.
double SinglePointTonnage(double front, double back)
{
    if (front == -1.0) return back == -1.0 ? -1.0 : 2.0 * back;
    if (back == -1.0) return 2.0 * front;
    return front + back;
}

// The axle limits as the parts' budgets, brought down to the vehicle's
// tonnage T where that is in use and smaller.
void StartBudgets(double front, double back, bool tonnage, double t, double& ton1, double& ton2)
{
    ton1 = front;
    ton2 = back;
    if (!tonnage || t == -1.0) return;
    if (ton1 != -1.0 && ton2 != -1.0) {
        const double sum = ton1 + ton2;
        if (t < sum) {
            const double excess = sum - t;
            const double cut1 = excess * ton1 / sum;
            const double cut2 = excess * ton2 / sum;
            ton1 -= cut1;
            ton2 -= cut2;
        }
        return;
    }
    // An unlimited axle's part gets what the limited one leaves of T; the
    // limited one never more than T, so the parts never exceed it together.
    double& limited = ton1 != -1.0 ? ton1 : ton2;
    double& unlimited = ton1 != -1.0 ? ton2 : ton1;
    if (limited == -1.0) return;
    limited = std::min(limited, t);
    unlimited = std::max(0.0, t - limited);
}

// One axle's rule: its own part's budget down by the overload; once that is
// 0, the other part's budget shrinks instead.
void Shrink(double limit, double load, double otherLoad, int n, double& own, double& other)
{
    if (limit == -1.0 || !(limit < load)) return;
    if (own == 0.0 && other == -1.0 && n < 7) {
        other = otherLoad;
    } else if (own == 0.0 && other > 0.0 && n < 7) {
        other *= 0.9;
    } else if (own == 0.0 && other > 0.0 && (n == 7 || n == 8)) {
        other *= 0.5;
    } else {
        const double over = load - limit;
        own = over >= own ? 0.0 : own - over;
    }
}

// How far the axles of the load stand over their limits together.
double AxleOverload(const PackResultElement& element)
{
    const auto* axles = dynamic_cast<const IVehAxles*>(element.GetVehicle().get());
    if (!axles) return 0.0;
    double over = 0.0;
    if (element.GetAxleStatus1() == 0) over += element.GetAxleLoad1() - axles->GetFrontAxleTon();
    if (element.GetAxleStatus2() == 0) over += element.GetAxleLoad2() - axles->GetBackAxleTon();
    return over;
}

// The least mass whose going can take the load's axles within their
// limits: a kg taken off the far end of the vehicle unloads an axle most.
double LeastRelief(const PackResultElement& element)
{
    const Ptr<IVehicle> vehicle = element.GetVehicle();
    const auto* axles = dynamic_cast<const IVehAxles*>(vehicle.get());
    if (!axles) return 0.0;
    const double length = static_cast<double>(vehicle->Size(0));
    const double f = static_cast<double>(axles->GetFrontAxlePos());
    const double b = length - static_cast<double>(axles->GetBackAxlePos());
    if (!(b > f)) return 0.0;
    const double lever = std::max(b, length - f) / (b - f);
    return AxleOverload(element) / lever;
}

// The empty vehicle already puts an axle over its limit.
bool EmptyOverAxleLimit(const IVehicle& vehicle)
{
    const auto* axles = dynamic_cast<const IVehAxles*>(&vehicle);
    if (!axles) return false;
    double mass = vehicle.GetOwnMass();
    double x = vehicle.GetMassCenter()[0];
    return AxleStatus1(*axles, &x, &mass) == 0 || AxleStatus2(*axles, &x, &mass) == 0;
}

// Where the pass had to give up, the log names each axle it left over its
// limit.
void WarnOverloaded(ILogger& log, const PackResultElement* result, const IVehAxles& axles)
{
    if (!result) return;
    if (result->GetAxleStatus1() == 0)
        log.WarningF("QuadrovaAxle_front_over", "PACK-AXLE: the front axle stays over its limit: load %.3f, limit %.3f.",
                     result->GetAxleLoad1(), axles.GetFrontAxleTon());
    if (result->GetAxleStatus2() == 0)
        log.WarningF("QuadrovaAxle_back_over", "PACK-AXLE: the back axle stays over its limit: load %.3f, limit %.3f.",
                     result->GetAxleLoad2(), axles.GetBackAxleTon());
}

// The shift along the length that brings the whole load of the element to
// where both axles hold, the least one; false when no shift within the
// vehicle does. The parts are packed against the ends of the vehicle, so a
// load that fits by its mass may still stand where it overloads an axle.
bool BalancingShift(const PackResultElement& element, const IVehAxles& axles, const IVehicle& vehicle, Long& dx)
{
    if (IsResultEmpty(element)) return false;
    BoxPosList boxes;
    element.CollectBoxes(boxes, 0);
    if (boxes.empty()) return false;
    std::int64_t low = INT64_MAX;
    std::int64_t high = INT64_MIN;
    for (const Ptr<IBoxPos>& p : boxes) {
        const auto* box = dynamic_cast<const IBoxPos3d*>(p.get());
        if (!box) return false;
        low = std::min<std::int64_t>(low, box->MinCoord(0));
        high = std::max<std::int64_t>(high, box->MaxCoord(0));
    }
    const std::int64_t start = IBox::MinCoord(vehicle, 0);
    const std::int64_t end = IBox::MaxCoord(vehicle, 0);
    const double load = element.GetLoadMass();
    const double centre = element.GetLoadCenter()[0];
    const double f = static_cast<double>(axles.GetFrontAxlePos());
    const double b = static_cast<double>(vehicle.Size(0)) - static_cast<double>(axles.GetBackAxlePos());
    if (!(load > 0.0) || !(b > f) || low < start || high > end) return false;
    const AxleWindow window = LoadCentreWindow(axles, load);
    double cmin = std::max(centre - static_cast<double>(low - start), window.low);
    double cmax = std::min(centre + static_cast<double>(end - high), window.high);
    // A unit's margin on both sides: the loads are taken at whole units.
    cmin = std::ceil(cmin) + 1.0;
    cmax = std::floor(cmax) - 1.0;
    if (cmin > cmax) return false;
    const double target = std::clamp(centre, cmin, cmax);
    const double shift = target < centre ? std::floor(target - centre) : std::ceil(target - centre);
    if (shift < static_cast<double>(start - low) || shift > static_cast<double>(end - high)) return false;
    // The figures once shifted: the centre of all the axles carry moves by
    // the load's share of it.
    AxleInput moved = element.GetAxleInput();
    moved.x += shift * (load / moved.mass);
    if (AxleStatus1(axles, &moved.x, &moved.mass) == 0 || AxleStatus2(axles, &moved.x, &moved.mass) == 0)
        return false;
    dx = static_cast<Long>(shift);
    return true;
}

// Where the parts leave an axle over its limit or cargo behind: of the
// last result, the last one that placed anything and the first pack, the
// one with the most cargo that holds both axles as it stands or once
// shifted along the length; the last result when none does. A load the
// vehicle held before the pass is never moved.
Ptr<PackResultElement> Balanced(const Ptr<PackResultElement>& result, const Ptr<PackResultElement>& lastLoaded,
                                const Ptr<PackResultElement>& firstPack, const IVehAxles& axles,
                                const IVehicle& vehicle)
{
    if (dynamic_cast<const PackResultElement*>(&vehicle)) return result;
    Ptr<PackResultElement> chosen;
    double best = -1.0;
    Long shift = 0;
    for (const Ptr<PackResultElement>& c : {result, lastLoaded, firstPack}) {
        if (!c || IsResultEmpty(*c) || !(c->GetLoadMass() > best)) continue;
        Long dx = 0;
        if (c->GetAxleStatus() != 0 || BalancingShift(*c, axles, vehicle, dx)) {
            chosen = c;
            best = c->GetLoadMass();
            shift = dx;
        }
    }
    if (!chosen || (chosen == result && shift == 0)) return result;
    if (shift != 0) chosen->ShiftAlongLength(shift);
    chosen->addpack_value = false;
    return chosen;
}

}  // namespace

// --- The split between the parts ---------------------------------------------------

Vector Item4AlgAxle::Load() const
{
    Vector v(2, 0.0);
    if (!item) return v;
    const double n = static_cast<double>(count);
    v.SetAt(0, n * static_cast<double>(item->GetVolume()));
    v.SetAt(1, n * item->GetMass());
    return v;
}

Item4AlgAxleCompare::Item4AlgAxleCompare(double frontVolume, double backVolume, double ton1, double ton2)
    : cap_first(2, 0.0), cap_second(2, 0.0)
{
    cap_first.SetAt(0, frontVolume);
    cap_first.SetAt(1, ton1);
    cap_second.SetAt(0, backVolume);
    cap_second.SetAt(1, ton2);
    cap_diff = cap_second.Difference(cap_first);
}

template <class T>
void QuadrovaAxles<T>::SplitParts(const Ptr<ItemList>& items, double frontVolume, double backVolume, double ton1,
                                  double ton2)
{
    if (!items) return;
    // Only the units are dealt: a block's quantity is read from the items it
    // is made of and cannot be set, so a block dealt on its own would count
    // their load twice and leave them on the other side. Blocks follow their
    // items. An entry that is no box has no load to deal; it keeps its
    // quantity.
    std::vector<Item4AlgAxle> records;
    for (const Ptr<IItem>& entry : *items)
        if (auto* box = dynamic_cast<IItem3d*>(entry.get()); box && entry->IsElementary())
            records.push_back({Ptr<IItem3d>(box), entry->GetQuantity()});
    const Item4AlgAxleCompare order(frontVolume, backVolume, ton1, ton2);
    std::stable_sort(records.begin(), records.end(), order);

    // The front part takes records [0, front), the back part [back, n).
    const std::size_t n = records.size();
    std::vector<Vector> loads;
    loads.reserve(n);
    for (const Item4AlgAxle& r : records) loads.push_back(r.Load());
    std::size_t front = 0;
    std::size_t back = n;
    Vector sum(2, 0.0);
    const auto distance = [&](std::size_t from, std::size_t to, const Vector& cap) {
        for (ULong k = 0; k < sum.Size(); ++k) sum.SetAt(k, 0.0);
        for (std::size_t i = from; i < to; ++i) sum.Add(loads[i]);
        return sum.Distance(cap);
    };
    while (front < back) {
        if (front == 0) {
            ++front;
        } else if (back == n) {
            --back;
        } else if (distance(0, front, order.cap_first) > distance(back, n, order.cap_second)) {
            ++front;
        } else {
            --back;
        }
    }
    for (std::size_t i = 0; i < front; ++i) records[i].item->SetQuantity(records[i].count);
    for (std::size_t i = back; i < n; ++i) records[i].item->SetQuantity(0);
}

// --- Parameters and state in force -----------------------------------------------------

template <class T>
bool QuadrovaAxles<T>::GetParam(const Byte& code, Long* value) const
{
    if (code == kParamAxles) return use_axles;
    return T::GetParam(code, value);
}

template <class T>
void QuadrovaAxles<T>::SetParam(const Byte& code, const bool& on, const Long& value)
{
    if (code == kParamAxles) {
        use_axles = on;
        return;
    }
    T::SetParam(code, on, value);
}

template <class T>
double QuadrovaAxles<T>::GetPartFill(const double& a, const double& b) const
{
    if (b == 0.0) return 0.0;
    return axle_part > 0 ? 1.0 - a / (b * part_share) : 1.0 - a / b;
}

template <class T>
bool QuadrovaAxles<T>::AxleRuleInForce(const Ptr<IVehicle>& vehicle) const
{
    // The result check holds a plan to the same rule.
    return use_axles && vehicle && AxleLimitsInForce(*vehicle, PackAlgPtr(this));
}

template <class T>
bool QuadrovaAxles<T>::PrepareManager(const Ptr<IVehicle>& vehicle, const Ptr<IPackManager>& manager)
{
    if (!AxleRuleInForce(vehicle)) return T::PrepareManager(vehicle, manager);
    if (!manager) return false;
    // A negative share is counted from the rear end.
    if (axle_part == 1) manager->mod[0] = part_share;
    if (axle_part == 2) manager->mod[0] = -part_share;
    return manager->Attach(vehicle, (this->part_low + this->part_high) / 2, GetCompactDir());
}

// --- The pass ----------------------------------------------------------------------------

template <class T>
Ptr<PackResultElement> QuadrovaAxles<T>::MergeParts(const Ptr<IVehicle>& vehicle, const Ptr<PackResultElement>& first,
                                                    const Ptr<PackResultElement>& second)
{
    if (!first) return second;
    if (second && first->pset_value && second->pset_value) {
        std::vector<Ptr<IPackedSet>> sets;
        for (tIter<Ptr<IPackedSet>> it = second->pset_value->Begin(); !it.AtEnd(); ++it) sets.push_back(*it);
        for (const Ptr<IPackedSet>& set : sets) first->pset_value->PushBack(set);
    }
    first->vehicle_value = vehicle ? vehicle->GetVehicle() : Ptr<IVehicle>();
    if (second) first->quantity_value = std::min(first->quantity_value, second->quantity_value);
    first->AfterRead();
    return first;
}

template <class T>
Ptr<PackResultElement> QuadrovaAxles<T>::PackTwoParts(const Ptr<ItemList>& items, const ItemCountList& initial,
                                                      const ItemCountList& partOne, const Ptr<IVehicle>& vehicle,
                                                      Long x, double ton1, double ton2)
{
    const double length = static_cast<double>(vehicle->Size(0));
    const std::int64_t lower = IBox::MinCoord(*vehicle, 0);
    const std::int64_t upper = IBox::MaxCoord(*vehicle, 0);
    part_share = static_cast<double>(x - lower) / length;
    if (items) items->SetFromCounts(partOne);
    axle_part = 1;
    const double own = vehicle->GetTonnage();
    vehicle->SetTonnage(ton1);
    this->MessageF("QuadrovaAxle_iter", "PACK-AXLE: pack first part: ton=%d, items=%d, fill=%f.", Cut(ton1),
                   EntriesOf(items), part_share);
    this->ProcStart("Q6D_ALG_AXLE_S1", 0.5);
    const Ptr<PackResultElement> first = T::PackVehicle(items, vehicle, Ptr<Root>());
    this->ProcFinish();

    // Whatever the front part left goes to the back, whichever side the
    // split gave it.
    if (items) {
        items->SetFromCounts(initial);
        if (first) items->DecQuantities(CountItems(*first), 1);
    }
    axle_part = 2;
    part_share = static_cast<double>(upper - x) / length;
    vehicle->SetTonnage(ton2);
    this->MessageF("QuadrovaAxle_iter", "PACK-AXLE: pack second part: ton=%d, items=%d, fill=%f.", Cut(ton2),
                   EntriesOf(items), part_share);
    this->ProcStart("Q6D_ALG_AXLE_S2", 0.5);
    const Ptr<PackResultElement> second = T::PackVehicle(items, vehicle, Ptr<Root>());
    this->ProcFinish();

    axle_part = 0;
    vehicle->SetTonnage(own);
    this->Progress(1.0);
    return MergeParts(vehicle, first, second);
}

template <class T>
Ptr<PackResultElement> QuadrovaAxles<T>::PackVehicle(const Ptr<ItemList>& items, const Ptr<IVehicle>& vehicle,
                                                     const Ptr<Root>& preproc)
{
    const bool axles = vehicle && AxleRuleInForce(vehicle);
    // A load added to an earlier one keeps what the vehicle held before.
    const bool added = dynamic_cast<const PackResultElement*>(vehicle.get()) != nullptr;
    if (axles && !added && EmptyOverAxleLimit(*vehicle)) {
        // No load brings an axle the empty vehicle overloads within its
        // limit: the vehicle is not loaded.
        this->WarningF(kEmptyOverKey, kEmptyOverText, vehicle->GetName().c_str());
        return Ptr<PackResultElement>(new PackResultElement);
    }
    const ItemCountList initial = CountListOf(items);
    TrimCount trimmed;
    const Ptr<PackResultElement> result = PackWithinAxles(items, vehicle, preproc, trimmed);
    if (!result || !vehicle) return result;
    try {
        const double massBefore = result->GetLoadMass();
        const double overBefore = axles ? AxleOverload(*result) : 0.0;
        const TrimCount last = added ? TrimCount() : TrimToLimits(*result, PackAlgPtr(this), axles);
        if (last.axles > 0)
            this->MessageF("QuadrovaTrim_axle_mass", "PACK-LIMIT: the axle guard took %.1f kg off, %.1f kg over.",
                           massBefore - result->GetLoadMass(), overBefore);
        trimmed.press += last.press;
        trimmed.axles += last.axles;
        if (trimmed.Total() > 0 && items) {
            // What came off goes on to the next vehicles.
            items->SetFromCounts(initial);
            items->DecQuantities(CountItems(*result), 1);
        }
        if (trimmed.press > 0) this->WarningF(kTrimPressKey, kTrimPressText, static_cast<int>(trimmed.press));
        if (trimmed.axles > 0) this->WarningF(kTrimAxlesKey, kTrimAxlesText, static_cast<int>(trimmed.axles));
        // Only a vehicle whose empty load breaks a limit already stays over.
        if (axles) WarnOverloaded(*this, result.get(), dynamic_cast<const IVehAxles&>(*vehicle));
    } catch (...) {
        if (items) items->SetFromCounts(initial);
        throw;
    }
    return result;
}

template <class T>
Ptr<PackResultElement> QuadrovaAxles<T>::PackWithinAxles(const Ptr<ItemList>& items, const Ptr<IVehicle>& vehicle,
                                                         const Ptr<Root>& preproc, TrimCount& trimmed)
{
    if (!AxleRuleInForce(vehicle)) {
        this->MessageF("", "PACK-AXLE: SKIP!");
        return T::PackVehicle(items, vehicle, preproc);
    }
    const auto& axles = dynamic_cast<const IVehAxles&>(*vehicle);
    const ItemCountList initial = CountListOf(items);
    const double ownTonnage = vehicle->GetTonnage();
    const bool tonnageOn = this->GetParam(kParamTonnage, nullptr);
    try {
        this->MessageF("", "PACK-AXLE: --> start");
        this->ProcStart("Q6D_ALG_AXLE_O", 0.25);
        Ptr<PackResultElement> result = T::PackVehicle(items, vehicle, preproc);
        this->ProcFinish();
        if (!result || result->GetAxleStatus() != 0) {
            this->MessageF("QuadrovaAxle_no_need",
                           "PACK-AXLE: axles conditions succeseeded and repacking is not nessesary.");
            this->Progress(1.0);
            return result;
        }

        const double frontTon = axles.GetFrontAxleTon();
        const double backTon = axles.GetBackAxleTon();
        // In 64 bits: the axle positions come from documents unchecked.
        const std::int64_t f = std::int64_t{IBox::MinCoord(*vehicle, 0)} + axles.GetFrontAxlePos();
        const std::int64_t b = std::int64_t{IBox::MaxCoord(*vehicle, 0)} - axles.GetBackAxlePos();
        if (f >= b) {
            if (items) items->SetFromCounts(initial);
            vehicle->SetTonnage(SinglePointTonnage(frontTon, backTon));
            result = T::PackVehicle(items, vehicle, preproc);
            vehicle->SetTonnage(ownTonnage);
            return result;
        }

        // Within the vehicle, so it fits its coordinates.
        const std::int64_t split = (f + b) / 2;
        if (IBox::Corner(*vehicle, 0)[0] >= split || IBox::Corner(*vehicle, 7)[0] <= split) {
            return result;
        }
        const Long x = static_cast<Long>(split);

        double ton1 = 0.0;
        double ton2 = 0.0;
        StartBudgets(frontTon, backTon, tonnageOn, ownTonnage, ton1, ton2);

        this->ProcStart("Q6D_ALG_AXLE_P", 0.25);
        if (items) items->SetFromCounts(initial);
        // The volume is shared as this vehicle's parts share its length.
        const double volume = vehicle->Volume();
        const double share = static_cast<double>(split - IBox::MinCoord(*vehicle, 0)) /
                             static_cast<double>(vehicle->Size(0));
        SplitParts(items, volume * share, volume * (1.0 - share), ton1, ton2);
        const ItemCountList partOne = CountListOf(items);
        this->ProcFinish();

        this->SetParam(kParamTonnage, true, 0);
        const Ptr<PackResultElement> firstPack = result;
        const double firstMass = result->GetLoadMass();
        const double firstOver = AxleOverload(*result);
        Ptr<PackResultElement> lastLoaded, lastOver;
        double w = 0.25;
        double p = 0.5;
        for (int n = 1; n < 10 && result && !IsResultEmpty(*result); ++n) {
            this->MessageF("QuadrovaAxle_iter", "PACK-AXLE: iteration %d: ton1=%d, ton2=%d, x=%d.", n, Cut(ton1),
                           Cut(ton2), static_cast<int>(x));
            this->ProcStart("Q6D_ALG_AXLE_S", w);
            result = PackTwoParts(items, initial, partOne, vehicle, x, ton1, ton2);
            this->ProcFinish();
            p += w;
            w *= 0.5;
            this->Progress(p);
            if (!result) break;
            result->addpack_value = false;
            if (!IsResultEmpty(*result)) lastLoaded = result;
            const double load1 = result->GetAxleLoad1();
            const double load2 = result->GetAxleLoad2();
            if (result->GetAxleStatus() != 0) break;
            if (!IsResultEmpty(*result)) lastOver = result;
            Shrink(frontTon, load1, load2, n, ton1, ton2);
            Shrink(backTon, load2, load1, n, ton2, ton1);
        }
        this->SetParam(kParamTonnage, tonnageOn, 0);
        result = Balanced(result, lastLoaded, firstPack, axles, *vehicle);
        // A load added to an earlier one is never trimmed here.
        if (!dynamic_cast<const PackResultElement*>(vehicle.get()))
            result = LeastTrimmed(result, {firstPack, lastOver}, trimmed);
        this->MessageF("QuadrovaAxle_mass", "PACK-AXLE: %.1f kg of the first pack's %.1f kg loaded, %.1f kg over.",
                       result ? result->GetLoadMass() : 0.0, firstMass, firstOver);

        if (items) {
            items->SetFromCounts(initial);
            if (result) items->DecQuantities(CountItems(*result), 1);
        }
        this->Progress(1.0);
        this->MessageF("", "PACK-AXLE: --> finish");
        return result;
    } catch (...) {
        // A cancel or a deadline leaves the task as the pass found it: no
        // budget as the vehicle's tonnage, no forced tonnage switch, no part
        // in force, and every unit back in the list.
        axle_part = 0;
        vehicle->SetTonnage(ownTonnage);
        this->SetParam(kParamTonnage, tonnageOn, 0);
        if (items) items->SetFromCounts(initial);
        throw;
    }
}

template <class T>
Ptr<PackResultElement> QuadrovaAxles<T>::LeastTrimmed(const Ptr<PackResultElement>& result,
                                                      std::initializer_list<Ptr<PackResultElement>> overloaded,
                                                      TrimCount& trimmed)
{
    if (!result) return result;
    // The parts are packed in whole blocks and their budgets shrink by the
    // overload, so a small overload can cost a whole block; the guard takes
    // single boxes off a load that was over instead, where that keeps more.
    Ptr<PackResultElement> chosen = result;
    TrimCount chosenCount;
    for (const Ptr<PackResultElement>& c : overloaded) {
        if (!c || c == result || c == chosen || IsResultEmpty(*c) ||
            !(c->GetLoadMass() - LeastRelief(*c) > chosen->GetLoadMass()))
            continue;
        const TrimCount count = TrimToLimits(*c, PackAlgPtr(this), true);
        if (IsResultEmpty(*c) || c->GetAxleStatus() == 0 || !c->FindPressBreaks(PackAlgPtr(this)).empty() ||
            !(c->GetLoadMass() > chosen->GetLoadMass()))
            continue;
        chosen = c;
        chosenCount = count;
    }
    if (chosen == result) return result;
    chosen->addpack_value = false;
    trimmed.press += chosenCount.press;
    trimmed.axles += chosenCount.axles;
    return chosen;
}

template <class T>
Root* QuadrovaAxles<T>::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<QuadrovaAxles> copy(*this, map, target);
    QuadrovaAxles* c = copy.get();
    if (c != this) c->use_axles = use_axles;
    T::Clone(map, c);
    return copy.Record();
}

template class QuadrovaAxles<QuadrovaCompact<QuadrovaImpl>>;

}  // namespace KESL::Q6D
