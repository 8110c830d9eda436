#pragma once
// Tasks whose items set press limits, built in code, calculated, and the
// load on every single placed box worked out from the placements and the
// task's own item figures alone, never from the engine's answers: each box's
// limit is the press its item sets for the face its orientation turns up,
// and each box hands its mass and all it carries to the boxes it stands on
// so that it stays in balance, none of them pulling; a box above the floor
// whose load acts outside what it stands on would tip.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/method.h"
#include "engine/init.h"
#include "geometry/crank.h"
#include "job/objective.h"
#include "job/solution.h"
#include "model/item_impl.h"
#include "model/item_list.h"
#include "model/item_type.h"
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

// A press per face, each side drawn on its own, so that the two faces
// across one axis mostly differ.
inline void DrawFaces(Item3dImpl& item, std::mt19937& rnd)
{
    for (double& p : item.press_value) p = DrawPress(rnd);
}

// 3 to 6 kinds, `total` boxes in all: a third upright with a press on top,
// the rest free to turn with a press drawn per face.
inline void AddFaceItems(Objective& job, std::mt19937& rnd, ULong total)
{
    const ULong kinds = 3 + rnd() % 4;
    std::vector<ULong> quantity(kinds, 1);
    for (ULong n = kinds; n < total; ++n) ++quantity[rnd() % kinds];
    for (ULong k = 0; k < kinds; ++k) {
        // One draw after the other, whatever order a compiler gives arguments.
        ULong size[3];
        for (ULong& s : size) s = 300 + rnd() % 1000;
        const double mass = 5.0 + rnd() % 296;
        const Ptr<Item3dImpl> item = Item("kind" + std::to_string(k), size[0], size[1], size[2], mass, quantity[k]);
        if (rnd() % 3 == 0)
            StandOn(*item, 2, DrawPress(rnd));
        else
            DrawFaces(*item, rnd);
        job.GetItems()->push_back(Ptr<IItem>(item.get()));
    }
}

// A single placed box as the oracle sees it: where it stands, and the
// task's own figures of its item.
struct Single {
    std::string name;
    Long low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    UShort code = kNoCrank;
    // A task item of its name whose sizes fit its extents in that code.
    bool known = false;
    UShort top = 6;           // the item's side that points up
    double mass = 0.0;
    double limit = kNoPress;  // kg its top face may carry
    // All that rests on it: the force and its first moments.
    double carried = 0.0, mx = 0.0, my = 0.0;
    // Above the floor, its load outside the hull of what it stands on.
    bool tips = false;
};

// The item's side that points up in the code: the high face of the item
// axis along z where that axis runs up, its low face where it runs down.
inline UShort TopSide(UShort code)
{
    const UShort axis = Crank3d::ItemAxisAlong(code, 2);
    return static_cast<UShort>(2 * axis + (Crank3d::SenseAlong(code, 2) > 0 ? 1 : 0));
}

// The task's item of that name; null when there is none.
inline const ItemType* TaskItem(const ItemList& items, const std::string& name)
{
    for (const Ptr<IItem>& item : items)
        if (item && item->GetName() == name) return dynamic_cast<const ItemType*>(item.get());
    return nullptr;
}

// Fills in the task's figures for a box standing in `code` (the task's
// press option on): its limit is the press its item sets for the face on top.
inline void TakeFigures(Single& s, const ItemList& items)
{
    const ItemType* item = TaskItem(items, s.name);
    s.known = item != nullptr && s.code < kCrankCount;
    for (UShort a = 0; a < 3 && s.known; ++a)
        s.known = static_cast<Long>(item->GetSize(Crank3d::ItemAxisAlong(s.code, a))) == s.high[a] - s.low[a];
    if (!s.known) return;
    s.mass = item->GetMass();
    s.top = TopSide(s.code);
    const double press = item->press_value[s.top];
    s.limit = press >= 0.0 ? press : kNoPress;
}

// The point (x, y) lies in the convex hull of the rectangles' corners, or
// within slack of it: no line through two corners has every corner on one
// side and the point beyond it on the other. Without a rectangle of area
// there is no hull.
inline bool WithinHull(const std::vector<std::array<double, 4>>& rects, double x, double y, double slack)
{
    std::vector<std::array<double, 2>> corners;
    for (const auto& r : rects)
        if (r[2] > r[0] && r[3] > r[1])
            for (const double cx : {r[0], r[2]})
                for (const double cy : {r[1], r[3]}) corners.push_back({cx, cy});
    if (corners.empty()) return false;
    for (const auto& a : corners)
        for (const auto& b : corners) {
            const double dx = b[0] - a[0], dy = b[1] - a[1], length = std::hypot(dx, dy);
            if (length == 0.0) continue;
            // Signed distance to the left of a -> b.
            const auto left = [&](double px, double py) { return (dx * (py - a[1]) - dy * (px - a[0])) / length; };
            bool edge = true;
            for (const auto& c : corners) edge = edge && left(c[0], c[1]) >= -1e-9;
            if (edge && left(x, y) < -slack) return false;
        }
    return true;
}

// Every box hands its own mass and all it carries to the boxes whose tops
// meet its foot, highest first. A box is rigid on a bed that gives evenly:
// each contact is cut into cells, and the cells' pressures, least in their
// sum of squares that keep the box in balance (force and both moments),
// come out linear across the contact. The midpoint rule gets the force and
// first moments of a cell exactly, so the balance holds exactly; a
// contact's second moment about its own centre falls short by 1 / kCells^2.
// No support pulls: while a contact's share comes out negative, the most
// negative one takes none and the box balances on the others again. A box
// above the floor tips where its load acts more than 1 mm (the engine's
// centres stand at whole millimetres) outside the hull of its contacts.
inline void Spread(std::vector<Single>& boxes, Long floor = 0)
{
    constexpr int kCells = 64;
    struct Contact {
        std::size_t under;
        double x0, y0, x1, y1;
        bool bears = true;
    };
    std::vector<std::size_t> order(boxes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return boxes[a].low[2] > boxes[b].low[2]; });
    std::vector<Contact> contacts;
    std::vector<std::array<double, 4>> rects;
    for (const std::size_t i : order) {
        Single& b = boxes[i];
        contacts.clear();
        rects.clear();
        for (std::size_t j = 0; j < boxes.size(); ++j) {
            const Single& c = boxes[j];
            if (j == i || c.high[2] != b.low[2]) continue;
            const Long x0 = std::max(b.low[0], c.low[0]), x1 = std::min(b.high[0], c.high[0]);
            const Long y0 = std::max(b.low[1], c.low[1]), y1 = std::min(b.high[1], c.high[1]);
            if (x1 > x0 && y1 > y0) {
                contacts.push_back({j, static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                                    static_cast<double>(y1)});
                rects.push_back({contacts.back().x0, contacts.back().y0, contacts.back().x1, contacts.back().y1});
            }
        }
        const double cx = (static_cast<double>(b.low[0]) + b.high[0]) / 2.0;
        const double cy = (static_cast<double>(b.low[1]) + b.high[1]) / 2.0;
        const double force = b.mass + b.carried, mx = b.mass * cx + b.mx, my = b.mass * cy + b.my;
        b.tips = b.low[2] > floor && force > 0.0 && !WithinHull(rects, mx / force, my / force, 1.0);
        if (contacts.empty()) continue;
        // Every cell's midpoint and area of the contacts that bear, in turn.
        const auto cells = [&](const auto& visit) {
            for (const Contact& c : contacts) {
                if (!c.bears) continue;
                const double dx = (c.x1 - c.x0) / kCells, dy = (c.y1 - c.y0) / kCells;
                for (int u = 0; u < kCells; ++u)
                    for (int v = 0; v < kCells; ++v) visit(c, c.x0 + (u + 0.5) * dx, c.y0 + (v + 0.5) * dy, dx * dy);
            }
        };
        double l[3] = {0.0, 0.0, 0.0}, ox = 0.0, oy = 0.0;
        for (;;) {
            double area = 0.0;
            ox = 0.0, oy = 0.0;
            cells([&](const Contact&, double x, double y, double a) { area += a, ox += a * x, oy += a * y; });
            ox /= area, oy /= area;
            // p = l0 + l1 (x - ox) + l2 (y - oy); the normal equations of balance.
            double n[3][4] = {};
            cells([&](const Contact&, double x, double y, double a) {
                const double f[3] = {1.0, x - ox, y - oy};
                for (int r = 0; r < 3; ++r)
                    for (int k = 0; k < 3; ++k) n[r][k] += a * f[r] * f[k];
            });
            n[0][3] = force;
            n[1][3] = mx - force * ox;
            n[2][3] = my - force * oy;
            for (int r = 0; r < 3; ++r) {
                int pivot = r;
                for (int k = r + 1; k < 3; ++k)
                    if (std::abs(n[k][r]) > std::abs(n[pivot][r])) pivot = k;
                for (int k = 0; k < 4; ++k) std::swap(n[r][k], n[pivot][k]);
                for (int k = 0; k < 3; ++k) {
                    if (k == r || n[r][r] == 0.0) continue;
                    const double f = n[k][r] / n[r][r];
                    for (int m = 0; m < 4; ++m) n[k][m] -= f * n[r][m];
                }
            }
            for (int r = 0; r < 3; ++r) l[r] = n[r][r] != 0.0 ? n[r][3] / n[r][r] : 0.0;
            std::vector<double> share(contacts.size(), 0.0);
            cells([&](const Contact& c, double x, double y, double a) {
                share[static_cast<std::size_t>(&c - contacts.data())] += (l[0] + l[1] * (x - ox) + l[2] * (y - oy)) * a;
            });
            std::size_t worst = contacts.size();
            for (std::size_t k = 0; k < contacts.size(); ++k)
                if (contacts[k].bears && share[k] < -1e-6 * std::max(1.0, force) &&
                    (worst == contacts.size() || share[k] < share[worst]))
                    worst = k;
            if (worst == contacts.size()) break;
            contacts[worst].bears = false;
        }
        cells([&](const Contact& c, double x, double y, double a) {
            const double share = (l[0] + l[1] * (x - ox) + l[2] * (y - oy)) * a;
            Single& s = boxes[c.under];
            s.carried += share;
            s.mx += share * x;
            s.my += share * y;
        });
    }
}

// The single boxes of every vehicle, each with what rests on it; the
// limits and masses from `task`, the items the calculation was given.
inline std::vector<std::vector<Single>> Loads(const Solution& calc, const ItemList& task)
{
    std::vector<std::vector<Single>> vehicles;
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
            s.code = box->GetCrank();
            TakeFigures(s, task);
            boxes.push_back(s);
        }
        Spread(boxes, e->GetVehicle() ? IBox::MinCoord(*e->GetVehicle(), 2) : 0);
        vehicles.push_back(std::move(boxes));
    }
    return vehicles;
}

inline std::vector<std::vector<Single>> Loads(const Solution& calc, const Objective& job)
{
    return Loads(calc, *job.GetItems());
}

// Past the limit by more than the grid's error (a few grams in 100 kg) and
// the engine's centres at whole millimetres can make.
inline bool Overloaded(const Single& s) { return s.limit != kNoPress && s.carried > s.limit * 1.001 + 0.01; }

inline Ptr<Solution> Calculate(const Ptr<Objective>& job, const char* name = "press")
{
    const Ptr<Solution> calc = job->NewSolution(name);
    calc->SetDeadline(CurrentTime() + 3600);
    calc->Calculate();
    return calc;
}

}  // namespace presstest
