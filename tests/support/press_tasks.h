#pragma once
// Tasks whose items set press limits, built in code, calculated, and the
// load on every single placed box worked out from the placements alone:
// each box hands its mass and all it carries to the boxes it stands on, by
// the area it rests on each.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/method.h"
#include "engine/init.h"
#include "job/objective.h"
#include "job/solution.h"
#include "model/item_impl.h"
#include "model/pack_alg_if.h"
#include "model/vehicle_if.h"
#include "placement/block_if.h"
#include "result/pack_result_element.h"

namespace presstest {

using namespace KESL;
using namespace KESL::Q6D;

inline constexpr VehicleKind kKinds[] = {kKindContainer, kKindLorry, kKindFreightCar, kKindTrailer,
                                         kKindSemiTrailer};

inline const char* KindName(VehicleKind kind)
{
    switch (kind) {
    case kKindContainer: return "container";
    case kKindLorry: return "lorry";
    case kKindFreightCar: return "freight car";
    case kKindTrailer: return "trailer";
    default: return "semi-trailer";
    }
}

// A vehicle of the kind as planners meet it: a 20-ft container, a lorry of
// 13.6 m, a freight car with its side door, a trailer and a semi-trailer.
inline Ptr<IVehicle> VehicleOf(Objective& job, VehicleKind kind)
{
    const Ptr<IVehicle> v = job.NewVehicle(kind, KindName(kind), Ptr<IVehicle>());
    ULong size[3] = {13600, 2450, 2700};
    switch (kind) {
    case kKindContainer: size[0] = 5898, size[1] = 2352, size[2] = 2393; break;
    case kKindFreightCar: size[0] = 13800, size[1] = 2760, size[2] = 2800; break;
    case kKindTrailer: size[0] = 7300, size[1] = 2450, size[2] = 2500; break;
    default: break;
    }
    for (UShort a = 0; a < 3; ++a) v->SetSize(a, size[a]);
    if (kind == kKindFreightCar) {
        v->SetDoorWidth(3000);
        v->SetDoorHeight(2500);
        v->SetDoorPos(5400);
    } else {
        v->SetDoorWidth(size[1]);
        v->SetDoorHeight(size[2]);
    }
    return v;
}

// An item of the given sizes and mass; press -1 on a side is none.
inline Ptr<Item3dImpl> Item(const std::string& name, ULong l, ULong w, ULong h, double mass, ULong quantity)
{
    return MakePtr<Item3dImpl>(name, l, w, h, quantity, 0x336699, mass);
}

// The axis stands up and carries at most press kg on its top face.
inline void StandOn(Item3dImpl& item, UShort axis, double press)
{
    item.dir_restrict_value[axis] = kAxisZ;
    item.press_value[2 * axis] = item.press_value[2 * axis + 1] = press;
}

inline Ptr<Objective> NewJob(VehicleKind kind, Char level)
{
    initKESL();
    const Ptr<Objective> job(new Objective);
    job->New();
    job->GetItems()->clear();
    job->GetVehicles()->clear();
    job->SetSpeed(level);
    job->GetAlg()->SetParam(kParamAxles, false, 0);
    job->GetAlg()->SetParam(kParamItemPress, true, 0);
    job->GetAlg()->SetParam(kParamDirRestrict, true, 0);
    job->GetVehicles()->push_back(VehicleOf(*job, kind));
    return job;
}

// A press drawn as the planners' tasks set them: none, 0, 5-50 kg or
// 100-1,000 kg.
inline double DrawPress(std::mt19937& rnd)
{
    switch (rnd() % 4) {
    case 0: return kNoPress;
    case 1: return 0.0;
    case 2: return 5.0 + rnd() % 46;
    default: return 100.0 + rnd() % 901;
    }
}

// 3 to 7 kinds of at most `boxes` boxes in all: half stand upright with a
// press on top, half turn freely with a press per axis.
inline void AddRandomItems(Objective& job, std::mt19937& rnd, ULong boxes)
{
    const ULong kinds = 3 + rnd() % 5;
    for (ULong k = 0; k < kinds; ++k) {
        const auto side = [&] { return static_cast<ULong>(300 + rnd() % 1000); };
        const ULong quantity = std::max<ULong>(1, boxes / kinds / 2 + rnd() % (boxes / kinds + 1));
        const Ptr<Item3dImpl> item =
            Item("kind" + std::to_string(k), side(), side(), side(), 5.0 + rnd() % 296, quantity);
        if (rnd() % 2 == 0) {
            StandOn(*item, 2, DrawPress(rnd));
        } else {
            for (UShort a = 0; a < 3; ++a) item->press_value[2 * a] = item->press_value[2 * a + 1] = DrawPress(rnd);
        }
        job.GetItems()->push_back(Ptr<IItem>(item.get()));
    }
}

struct Single {
    std::string name;
    Long low[3], high[3];
    double mass = 0.0;
    double limit = kNoPress;  // kg its top face may carry
    double carried = 0.0;
};

// The single boxes of every vehicle, each with what rests on it.
inline std::vector<std::vector<Single>> Loads(const Solution& calc)
{
    std::vector<std::vector<Single>> vehicles;
    const PackAlgPtr alg(calc.alg.get());
    for (const Ptr<PackResultElement>& e : calc.GetElements()) {
        if (!e) continue;
        BoxPosList list;
        e->CollectBoxes(list, static_cast<Long>(kStepElements));
        std::vector<Single> boxes;
        for (const Ptr<IBoxPos>& p : list) {
            const auto* box = dynamic_cast<const IBoxPos3d*>(p.get());
            if (!box || !box->GetItem()) continue;
            Single s;
            s.name = box->GetItem()->GetName();
            for (UShort a = 0; a < 3; ++a) s.low[a] = box->MinCoord(a), s.high[a] = box->MaxCoord(a);
            s.mass = box->GetItem()->GetMass();
            const double perArea = box->TopFacePress(alg);
            if (perArea != kNoPress)
                s.limit = perArea * static_cast<double>(s.high[0] - s.low[0]) * static_cast<double>(s.high[1] - s.low[1]);
            boxes.push_back(s);
        }
        // From the top down, every box pair by pair.
        std::vector<std::size_t> order(boxes.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes[a].low[2] > boxes[b].low[2]; });
        const auto meet = [](const Single& a, const Single& b, int axis) {
            return std::max<Long>(0, std::min(a.high[axis], b.high[axis]) - std::max(a.low[axis], b.low[axis]));
        };
        for (const std::size_t i : order) {
            const Single& b = boxes[i];
            double rests = 0.0;
            for (const Single& c : boxes)
                if (c.high[2] == b.low[2]) rests += static_cast<double>(meet(b, c, 0)) * static_cast<double>(meet(b, c, 1));
            if (rests == 0.0) continue;
            for (Single& c : boxes)
                if (c.high[2] == b.low[2])
                    c.carried += (b.mass + b.carried) * static_cast<double>(meet(b, c, 0)) *
                                 static_cast<double>(meet(b, c, 1)) / rests;
        }
        vehicles.push_back(std::move(boxes));
    }
    return vehicles;
}

inline bool Overloaded(const Single& s) { return s.limit != kNoPress && s.carried > s.limit * (1 + 1e-9) + 1e-6; }

inline Ptr<Solution> Calculate(const Ptr<Objective>& job, const char* name = "press")
{
    const Ptr<Solution> calc = job->NewSolution(name);
    calc->SetDeadline(CurrentTime() + 3600);
    calc->Calculate();
    return calc;
}

}  // namespace presstest
