#pragma once
// Shipments as planners load them into containers and lorries: pallets,
// cartons, drums, crates and fragile kinds, with their press limits or
// without, and what a plan loads, worked out from its placed boxes.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/press_tasks.h"

namespace presstest {

enum class Hold { k20ft, k40ft, k40ftHighCube, kLorry };
inline constexpr Hold kHolds[] = {Hold::k20ft, Hold::k40ft, Hold::k40ftHighCube, Hold::kLorry};

inline const char* HoldName(Hold h)
{
    switch (h) {
    case Hold::k20ft: return "20-ft container";
    case Hold::k40ft: return "40-ft container";
    case Hold::k40ftHighCube: return "40-ft high cube";
    default: return "lorry";
    }
}

// The job with one vehicle of the hold's sizes and tonnage.
inline Ptr<Objective> HoldJob(Hold h, Char level)
{
    const Ptr<Objective> job = NewJob(h == Hold::kLorry ? kKindLorry : kKindContainer, level);
    const Ptr<IVehicle> v = job->GetVehicles()->front();
    ULong size[3] = {13600, 2450, 2700};
    double tonnage = 20000.0;
    switch (h) {
    case Hold::k20ft: size[0] = 5898, size[1] = 2352, size[2] = 2393, tonnage = 28200.0; break;
    case Hold::k40ft: size[0] = 12032, size[1] = 2352, size[2] = 2393, tonnage = 26680.0; break;
    case Hold::k40ftHighCube: size[0] = 12032, size[1] = 2352, size[2] = 2698, tonnage = 26500.0; break;
    default: break;
    }
    for (UShort a = 0; a < 3; ++a) v->SetSize(a, size[a]);
    v->SetDoorWidth(size[1]);
    v->SetDoorHeight(size[2]);
    v->SetTonnage(tonnage);
    return job;
}

// One kind of a shipment: sizes, mass, whether it stands upright, and the
// press on its top (or on every face where it turns freely).
struct Kind {
    std::string name;
    ULong l, w, h;
    double mass;
    bool upright;
    double press;
};

// A kind of each family, its figures drawn in the family's range.
inline Kind DrawKind(std::mt19937& rnd, int family, int n)
{
    const auto in = [&](ULong lo, ULong hi) { return lo + static_cast<ULong>(rnd() % (hi - lo + 1)); };
    const auto mass = [&](double lo, double hi) { return lo + (hi - lo) * static_cast<double>(rnd() % 1000) / 1000.0; };
    const std::string suffix = std::to_string(n);
    switch (family) {
    case 0: {
        const bool euro = rnd() % 2 == 0;
        const ULong h = in(900, 1600);
        const double m = mass(250, 800);
        return {"pallet" + suffix, 1200, euro ? 800u : 1000u, h, m, true, static_cast<double>(in(300, 1000))};
    }
    case 1: {
        const ULong l = in(400, 700), w = in(300, 500), h = in(250, 450);
        const double m = mass(6, 20);
        return {"carton" + suffix, l, w, h, m, false, static_cast<double>(in(40, 120))};
    }
    case 2: {
        const ULong d = in(560, 620), h = in(850, 950);
        return {"drum" + suffix, d, d, h, mass(150, 250), true, static_cast<double>(in(150, 400))};
    }
    case 3: {
        const ULong l = in(900, 1500), w = in(700, 1200), h = in(500, 1000);
        return {"crate" + suffix, l, w, h, mass(150, 1100), true, static_cast<double>(in(400, 1500))};
    }
    default: {
        // Glass that carries nothing, or lamps that carry a little.
        if (rnd() % 2 == 0) return {"glass" + suffix, 800, 600, in(400, 600), mass(20, 40), true, 0.0};
        return {"lamp" + suffix, 500, 500, in(500, 800), mass(5, 12), true, static_cast<double>(in(5, 20))};
    }
    }
}

// 3 to 6 kinds filling 45 to 85 % of the hold's volume within its tonnage;
// without `limits` no face has a press.
inline void AddHoldShipment(Objective& job, std::mt19937& rnd, bool limits)
{
    const Ptr<IVehicle> v = job.GetVehicles()->front();
    const double room = static_cast<double>(v->Size(0)) * v->Size(1) * v->Size(2);
    const double wanted = room * (0.45 + 0.4 * static_cast<double>(rnd() % 1000) / 1000.0);
    const int kinds = 3 + static_cast<int>(rnd() % 4);
    std::vector<Kind> drawn;
    std::vector<double> share;
    double shares = 0.0;
    for (int k = 0; k < kinds; ++k) {
        drawn.push_back(DrawKind(rnd, static_cast<int>(rnd() % 5), k));
        share.push_back(1.0 + static_cast<double>(rnd() % 3));
        shares += share.back();
    }
    std::vector<ULong> quantity(drawn.size());
    double mass = 0.0;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const Kind& d = drawn[k];
        const double one = static_cast<double>(d.l) * d.w * d.h;
        quantity[k] = std::max<ULong>(1, static_cast<ULong>(wanted * share[k] / shares / one));
        mass += d.mass * static_cast<double>(quantity[k]);
    }
    // Within the tonnage: every kind in the same proportion.
    const double tonnage = v->GetTonnage();
    const double scale = mass > tonnage * 0.95 ? tonnage * 0.95 / mass : 1.0;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const Kind& d = drawn[k];
        const auto n = std::max<ULong>(1, static_cast<ULong>(static_cast<double>(quantity[k]) * scale));
        const Ptr<Item3dImpl> item = Item(d.name, d.l, d.w, d.h, d.mass, n);
        if (d.upright) item->dir_restrict_value[2] = kAxisZ;
        for (UShort side = 0; side < 6; ++side)
            item->press_value[side] = !limits ? kNoPress : d.upright ? (side >= 4 ? d.press : kNoPress) : d.press;
        job.GetItems()->push_back(Ptr<IItem>(item.get()));
    }
}

// What the plan loads, from its placed boxes: their volume in mm^3, each
// vehicle's load counted as often as it stands, and the boxes by item name.
struct Loaded {
    double volume = 0.0;
    ULong boxes = 0;
    std::vector<std::pair<std::string, ULong>> byName;

    ULong Of(const std::string& name) const
    {
        for (const auto& [n, count] : byName)
            if (n == name) return count;
        return 0;
    }
};

inline Loaded LoadedBy(const Solution& calc)
{
    Loaded l;
    for (const Ptr<PackResultElement>& e : calc.GetElements()) {
        if (!e) continue;
        const ULong copies = e->GetQuantity();
        BoxPosList list;
        e->CollectBoxes(list, static_cast<Long>(kStepElements));
        for (const Ptr<IBoxPos>& p : list) {
            const auto* box = dynamic_cast<const IBoxPos3d*>(p.get());
            if (!box || !box->GetItem()) continue;
            double v = 1.0;
            for (UShort a = 0; a < 3; ++a) v *= static_cast<double>(box->MaxCoord(a) - box->MinCoord(a));
            l.volume += v * static_cast<double>(copies);
            l.boxes += copies;
            const std::string name = box->GetItem()->GetName();
            auto it = std::find_if(l.byName.begin(), l.byName.end(), [&](const auto& e2) { return e2.first == name; });
            if (it == l.byName.end())
                l.byName.emplace_back(name, copies);
            else
                it->second += copies;
        }
    }
    return l;
}

}  // namespace presstest
