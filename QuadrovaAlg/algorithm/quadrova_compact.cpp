#include "algorithm/quadrova_compact.h"

#include <cmath>

#include "model/axles.h"
#include "model/item_list_counts.h"

namespace KESL::Q6D {

namespace {

int AsInt(ULong n) { return static_cast<int>(n); }

int EntriesOf(const Ptr<ItemList>& items) { return items ? static_cast<int>(items->size()) : 0; }

ItemCountList CountListOf(const Ptr<ItemList>& items) { return items ? items->CountList() : ItemCountList(); }

// The main stage's number of trials: the whole part of the coefficient, at
// most 255; none when the load already takes 99 % of the capacity, where
// there is no length left to win.
ULong MainSteps(double coef, double load, double capacity)
{
    if (!(load < 0.99 * capacity) || !(coef >= 1.0)) return 0;
    return coef >= 255.0 ? 255 : static_cast<ULong>(coef);
}

// The least unit mass of the items still to pack; -1.0 without any.
double LightestLeft(const ItemList& items)
{
    double least = -1.0;
    for (const Ptr<IItem>& item : items) {
        if (!item || !item->IsElementary() || item->GetQuantity() == 0) continue;
        const double m = item->GetMass();
        if (least == -1.0 || m < least) least = m;
    }
    return least;
}

}  // namespace

template <class T>
bool QuadrovaCompact<T>::GetParam(const Byte& code, Long* value) const
{
    if (code != kParamCompactDir) return T::GetParam(code, value);
    if (value) *value = static_cast<Long>(compact_dir);
    return !(compact_coef == 1.0 || compact_dir == 3);
}

template <class T>
void QuadrovaCompact<T>::SetParam(const Byte& code, const bool& on, const Long& value)
{
    if (code != kParamCompactDir) {
        T::SetParam(code, on, value);
        return;
    }
    compact_dir = on ? static_cast<UShort>(static_cast<ULong>(value) & 0xFFFFu) : UShort(3);
    compact_coef = on && compact_dir != 3 ? coef_on : 1.0;
}

template <class T>
bool QuadrovaCompact<T>::CompactionInForce(const Ptr<IVehicle>& vehicle) const
{
    const double coef = GetCompactCoef();
    if (std::trunc(coef) == 1.0 || !(coef > 0.0) || GetCompactDir() == 3) return false;
    // The axle pass shortens such a vehicle itself.
    if (!this->GetParam(kParamAxles, nullptr)) return true;
    const Ptr<IVehicle> own = vehicle ? vehicle->GetVehicle() : Ptr<IVehicle>();
    const auto* axles = dynamic_cast<const IVehAxles*>(own.get());
    return !(axles && axles->HasAxleLimits());
}

template <class T>
bool QuadrovaCompact<T>::PrepareManager(const Ptr<IVehicle>& vehicle, const Ptr<IPackManager>& manager)
{
    if (!CompactionInForce(vehicle)) return T::PrepareManager(vehicle, manager);
    if (!vehicle || !manager) return false;
    return manager->Attach(vehicle, (part_low + part_high) / 2 + part_offset, GetCompactDir());
}

template <class T>
bool QuadrovaCompact<T>::HoldsLoad(const Ptr<PackResultElement>& trial, const Ptr<ItemList>& items) const
{
    if (!trial || !trial->GetVehicle() || !trial->GetPackManager()) return false;
    if (!items || CountItems(*items) == 0) return true;
    if (!this->GetParam(kParamTonnage, nullptr)) return false;
    const double rest = trial->RestTonnage();
    return rest != -1.0 && rest < LightestLeft(*items);
}

template <class T>
double QuadrovaCompact<T>::CompactSteps(ULong n, const Ptr<ItemList>& items, const Ptr<IVehicle>& vehicle,
                                        Ptr<PackResultElement>& result, const Ptr<Root>& preproc)
{
    this->RestorePreproc(preproc);
    const ItemCountList entry = CountListOf(items);
    double best = 1.0;
    this->MessageF("QuadrovaCompact_start", "PACK-COMPACT: start compact pack by %d steps and for %d items.", AsInt(n),
                   EntriesOf(items));
    // The halving below ends once the range is under 0.01: the bar counts
    // the steps that takes, at most n.
    ULong steps = n > 0 ? 1 : 0;
    for (double w = (part_high - part_low) / 2; steps < n && !(w < 0.01); w /= 2) ++steps;
    ULong made = 0;
    for (ULong i = 0; i < n; ++i) {
        this->ProcStart("Q6D_ALG_COMP2", 1.0 / static_cast<double>(steps));
        const double mid = (part_low + part_high) / 2;
        this->MessageF("QuadrovaCompact_step",
                       "PACK-COMPACT: packing %d step (%f part of vechile) of compact packing (%d items).", AsInt(i),
                       mid, EntriesOf(items));
        const Ptr<PackResultElement> trial = T::PackVehicle(items, vehicle, preproc);
        ++made;
        if (HoldsLoad(trial, items)) {
            result = trial;
            part_high = mid;
            best = mid;
        } else {
            part_low = mid;
        }
        this->ProcFinish();
        this->Progress(static_cast<double>(i + 1) / static_cast<double>(steps));
        if (items) items->SetFromCounts(entry);
        if (part_high - part_low < 0.01) break;
    }
    const std::string name = vehicle ? vehicle->GetName() : std::string();
    this->MessageF("QuadrovaCompact_end", "PACK-COMPACT: end of compact packing vahicle '%s' by %d steps and for %d items.",
                   name.c_str(), AsInt(made), EntriesOf(items));
    return best;
}

template <class T>
Ptr<PackResultElement> QuadrovaCompact<T>::PackVehicle(const Ptr<ItemList>& items, const Ptr<IVehicle>& vehicle,
                                                       const Ptr<Root>& preproc)
{
    part_low = 1.0;
    part_high = 1.0;
    if (suspended || !CompactionInForce(vehicle)) {
        this->MessageF("", "PACK-COMP: SKIP! (compact coef is %f).", GetCompactCoef());
        return T::PackVehicle(items, vehicle, preproc);
    }
    this->MessageF("", "PACK-COMP: --> start (compact coef is %f).", GetCompactCoef());
    ItemCountMap held;
    if (const auto* loaded = dynamic_cast<const PackResultElement*>(vehicle.get())) held = loaded->GetItemUnits();
    const ItemCountList entry = CountListOf(items);
    try {
        this->Progress(0.0);
        this->ProcStart("Q6D_ALG_COMP1", 0.2);
        suspended = true;
        Ptr<PackResultElement> result = T::PackVehicle(items, vehicle, preproc);
        suspended = false;
        this->ProcFinish();
        if (!result || !result->GetVehicle() || !result->GetPackManager() || result->GetStep(StepStyle(0)).empty() ||
            result->RestVolume() / result->GetVehicle()->Volume() < 0.1)
            return result;

        // From here on the list holds the first load only: a trial holds it
        // when it leaves nothing of it.
        if (items) items->ComplementFromCounts(entry);
        this->Progress(0.2);

        // The bar by cost: the first packing 0.2, the trials 0.75 (each costs
        // about as much as the first packing), the filling up of what is
        // left 0.05; a freight car's roof trials take 0.2 of the trials' part.
        const bool roof = GetCompactDir() == 2 && vehicle->GetDoorType() == kSideDoor;
        this->ProcStart("Q6D_ALG_COMP_MAIN", roof ? 0.55 : 0.75);
        const double load = items ? GetItemsVolume(*items) : 0.0;
        const double capacity = static_cast<double>(vehicle->GetCapacityVolume());
        const double free = GetPartFill(load, capacity);
        const ULong n = MainSteps(GetCompactCoef(), load, capacity);
        double r = 1.0;
        if (n >= 2) {
            part_low = 1.0 - free;
            part_high = 1.0;
            part_offset = 0.0;
            r = CompactSteps(n, items, vehicle, result, preproc);
        } else {
            r = CompactSteps(0, items, vehicle, result, preproc);
        }
        this->ProcFinish();
        this->Progress(roof ? 0.75 : 0.95);

        if (roof && r < 0.95) {
            // The freight car manager reads the whole part above 1000 as the
            // height of its end zones, the fraction as that of its door zones.
            this->ProcStart("Q6D_ALG_COMP_ROOF", 0.2);
            part_low = 0.0;
            part_high = r;
            part_offset = std::trunc(1000.0 * r + 1001.0);
            r = CompactSteps(5, items, vehicle, result, preproc);
            this->ProcFinish();
        }

        // Back to the entry quantities less what the pass added to the
        // vehicle beyond what it already held.
        if (items) {
            items->SetFromCounts(entry);
            items->AddQuantities(held, 1);
            items->DecQuantities(result->GetItemUnits(), 1);
        }
        this->Progress(0.95);

        Long principle = 0;
        this->GetParam(kParamPrinciple, &principle);
        const bool plainKind = ((static_cast<ULong>(principle) >> 8) & 0xFFu) == 0;
        if (items && CountItems(*items) > 0 && !result->IsOpen() && plainKind) {
            this->ProcStart("Q6D_ALG_COMP_ADD", 0.05);
            this->RestorePreproc(preproc);
            suspended = true;
            result = T::PackVehicle(items, Ptr<IVehicle>(result.get()), preproc);
            suspended = false;
            this->ProcFinish();
        }
        this->Progress(1.0);
        this->MessageF("", "PACK-COMP: --> finish");
        return result;
    } catch (...) {
        // A cancel or a deadline leaves nothing of the pass behind: neither
        // a reduced list nor a flag that would skip the next vehicles.
        suspended = false;
        if (items) items->SetFromCounts(entry);
        throw;
    }
}

template <class T>
Root* QuadrovaCompact<T>::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<QuadrovaCompact> copy(*this, map, target);
    QuadrovaCompact* c = copy.get();
    if (c != this) {
        c->compact_dir = compact_dir;
        c->compact_coef = compact_coef;
        c->part_low = part_low;
        c->part_high = part_high;
        c->part_offset = part_offset;
    }
    T::Clone(map, c);
    return copy.Record();
}

template class QuadrovaCompact<QuadrovaImpl>;

}  // namespace KESL::Q6D
