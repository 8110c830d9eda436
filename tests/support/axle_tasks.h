#pragma once
// Tasks on vehicles with axles, and the axle loads of a calculated plan
// worked out by the lever rule from the task's own axle figures and the
// placed boxes' centres, never taken from the engine.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/axles.h"
#include "support/press_tasks.h"

namespace presstest {

struct AxleFigures {
    Long frontPos, backPos;
    double frontTon, backTon, frontMas, backMas;
};

// A lorry as the planner set it, a trailer and a semi-trailer of the usual
// figures.
inline AxleFigures FiguresOf(VehicleKind kind)
{
    switch (kind) {
    case kKindTrailer: return {1200, 1500, 6500, 7000, 1800, 1700};
    case kKindSemiTrailer: return {1000, 1400, 11000, 16000, 2500, 4500};
    default: return {1500, 3000, 9000, 11500, 4000, 3000};
    }
}

// The vehicle of the kind with its axle figures and the axle rule on, a
// freight car of 60 t behind it where asked.
inline Ptr<Objective> AxleJob(VehicleKind kind, Char level, bool freightCar)
{
    const Ptr<Objective> job = NewJob(kind, level);
    job->GetAlg()->SetParam(kParamAxles, true, 0);
    const Ptr<IVehicle> v = job->GetVehicles()->front();
    if (auto* axles = dynamic_cast<IVehAxles*>(v.get())) {
        const AxleFigures f = FiguresOf(kind);
        axles->SetFrontAxlePos(f.frontPos);
        axles->SetBackAxlePos(f.backPos);
        axles->SetFrontAxleTon(f.frontTon);
        axles->SetBackAxleTon(f.backTon);
        axles->SetFrontAxleMas(f.frontMas);
        axles->SetBackAxleMas(f.backMas);
    }
    v->SetTonnage(kind == kKindTrailer ? 12000.0 : 20000.0);
    if (freightCar) {
        const Ptr<IVehicle> car = VehicleOf(*job, kKindFreightCar);
        car->SetTonnage(60000.0);
        job->GetVehicles()->push_back(car);
    }
    return job;
}

// A shipment of 0.5 to 1.3 times what the axles carry, 3 to 6 kinds of at
// most 40 boxes each, a third of the kinds upright with a height press;
// with `faces`, half the others free to turn with a press drawn per face.
inline void AddShipment(Objective& job, std::mt19937& draw, const AxleFigures& f, bool faces = false)
{
    const double capacity = f.frontTon + f.backTon - f.frontMas - f.backMas;
    const double wanted = capacity * (0.5 + 0.8 * static_cast<double>(draw() % 1000) / 1000.0);
    const ULong kindsOf = 3 + draw() % 4;
    for (ULong k = 0; k < kindsOf; ++k) {
        const ULong l0 = 400 + draw() % 900, w0 = 300 + draw() % 700, h0 = 300 + draw() % 900;
        const double mass = 20.0 + draw() % 500;
        const ULong quantity = std::max<ULong>(1, std::min<ULong>(40, static_cast<ULong>(wanted / kindsOf / mass)));
        const Ptr<Item3dImpl> item = Item("kind" + std::to_string(k), l0, w0, h0, mass, quantity);
        if (draw() % 3 == 0)
            StandOn(*item, 2, DrawPress(draw));
        else if (faces && draw() % 2 == 0)
            DrawFaces(*item, draw);
        job.GetItems()->push_back(Ptr<IItem>(item.get()));
    }
}

// The planner's mixed shipment: a lorry of 13600 x 2450 x 2700 with its
// axles and a freight car behind, 138 boxes of six kinds, four upright with
// a height press.
inline Ptr<Objective> MixedShipmentJob(Char level)
{
    const Ptr<Objective> job = AxleJob(kKindLorry, level, true);
    const Ptr<IVehicle> lorry = job->GetVehicles()->front();
    for (UShort a = 0; a < 3; ++a) lorry->SetSize(a, a == 0 ? 13600 : a == 1 ? 2450 : 2700);
    const Ptr<IVehicle> car = job->GetVehicles()->back();
    car->SetSize(2, 2700);
    car->SetDoorWidth(3800);
    car->SetDoorHeight(2300);
    car->SetDoorPos(5000);
    const auto add = [&](const Ptr<Item3dImpl>& item) { job->GetItems()->push_back(Ptr<IItem>(item.get())); };
    const Ptr<Item3dImpl> drums = Item("drum", 600, 600, 900, 200.0, 16);
    StandOn(*drums, 2, 400.0);
    const Ptr<Item3dImpl> crates = Item("glass crate", 1200, 1000, 800, 150.0, 8);
    StandOn(*crates, 2, 0.0);
    const Ptr<Item3dImpl> pallets = Item("euro pallet", 1200, 800, 1500, 600.0, 30);
    StandOn(*pallets, 2, 1200.0);
    const Ptr<Item3dImpl> cartons = Item("carton", 600, 400, 400, 15.0, 60);
    const Ptr<Item3dImpl> pipes = Item("pipe bundle", 6000, 400, 400, 300.0, 4);
    pipes->dir_restrict_value[0] = kAxisX;
    const Ptr<Item3dImpl> tvs = Item("tv box", 1000, 200, 700, 25.0, 20);
    StandOn(*tvs, 2, 30.0);
    for (const auto& item : {drums, crates, pallets, cartons, pipes, tvs}) add(item);
    return job;
}

// One loaded vehicle's axles: the loads by the lever rule and the limits
// (-1 none), both from the task's figures of the vehicle of that name.
struct AxleLoad {
    std::string vehicle;
    double front = 0.0, back = 0.0;
    double frontTon = -1.0, backTon = -1.0;
};

// Every packed vehicle whose task vehicle has axles with a limit, the empty
// vehicle within them.
inline std::vector<AxleLoad> AxleLoads(const Solution& calc, const Objective& job)
{
    std::vector<AxleLoad> loads;
    for (const Ptr<PackResultElement>& e : calc.GetElements()) {
        if (!e || !e->GetVehicle()) continue;
        const std::string name = e->GetVehicle()->GetName();
        const IVehAxles* f = nullptr;
        Long length = 0;
        for (const Ptr<IVehicle>& v : *job.GetVehicles())
            if (v && v->GetName() == name) {
                f = dynamic_cast<const IVehAxles*>(v.get());
                length = static_cast<Long>(v->Size(0));
                break;
            }
        if (!f || (f->GetFrontAxleTon() == -1.0 && f->GetBackAxleTon() == -1.0)) continue;
        const double x0 = static_cast<double>(IBox::MinCoord(*e->GetVehicle(), 0));
        const double front = x0 + f->GetFrontAxlePos();
        const double back = x0 + static_cast<double>(length) - f->GetBackAxlePos();
        if (!(back > front)) continue;
        AxleLoad l{name, f->GetFrontAxleMas(), f->GetBackAxleMas(), f->GetFrontAxleTon(), f->GetBackAxleTon()};
        const auto over = [](double load, double ton) { return ton != -1.0 && load > ton; };
        if (over(l.front, l.frontTon) || over(l.back, l.backTon)) continue;
        BoxPosList boxes;
        e->CollectBoxes(boxes, static_cast<Long>(kStepElements));
        for (const Ptr<IBoxPos>& p : boxes) {
            const auto* box = dynamic_cast<const IBoxPos3d*>(p.get());
            if (!box || !box->GetItem()) continue;
            const ItemType* item = TaskItem(*job.GetItems(), box->GetItem()->GetName());
            const double m = item ? item->GetMass() : box->GetItem()->GetMass();
            const double x = (static_cast<double>(box->MinCoord(0)) + box->MaxCoord(0)) / 2.0;
            l.front += m * (back - x) / (back - front);
            l.back += m * (x - front) / (back - front);
        }
        loads.push_back(l);
    }
    return loads;
}

// The engine takes a box's centre at whole millimetres: a kilogram or two.
inline bool FrontOver(const AxleLoad& l) { return l.frontTon != -1.0 && l.front > l.frontTon + 3.0; }
inline bool BackOver(const AxleLoad& l) { return l.backTon != -1.0 && l.back > l.backTon + 3.0; }

}  // namespace presstest
