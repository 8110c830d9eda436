#include "algorithm/limit_trim.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "model/axles.h"
#include "pack3d/plane.h"
#include "placement/block_if.h"
#include "placement/packed_set.h"
#include "result/axle_loads.h"

namespace KESL::Q6D {

namespace {

// One placed box of a set as it may come off.
struct Unit {
    IPackedSet* set = nullptr;
    Ptr<IBoxPos3d> box;
    Long low[3] = {0, 0, 0};
    Long high[3] = {0, 0, 0};
    double mass = 0.0;
    double x = 0.0;  // of its centre of mass
};

bool MeetAcross(const Long (&al)[3], const Long (&ah)[3], const Long (&bl)[3], const Long (&bh)[3])
{
    return std::min(ah[0], bh[0]) > std::max(al[0], bl[0]) && std::min(ah[1], bh[1]) > std::max(al[1], bl[1]);
}

std::vector<Unit> UnitsOf(const PackResultElement& element)
{
    std::vector<Unit> units;
    for (tIter<Ptr<IPackedSet>> s = element.pset_value->Begin(); !s.AtEnd(); ++s) {
        IPackedSet* set = s->get();
        if (!set) continue;
        for (tIter<Ptr<IBoxPos3d>> b = set->Begin(); !b.AtEnd(); ++b) {
            const Ptr<IBoxPos3d>& box = *b;
            const Ptr<IItem> item = box ? box->GetItem() : Ptr<IItem>();
            if (!item) continue;
            Unit u;
            u.set = set;
            u.box = box;
            for (UShort a = 0; a < 3; ++a) u.low[a] = box->MinCoord(a), u.high[a] = box->MaxCoord(a);
            u.mass = item->GetMass();
            u.x = box->MassCenter()[0];
            units.push_back(u);
        }
    }
    return units;
}

// Nothing stands anywhere above it over its floor plan.
std::vector<bool> FreeOnTop(const std::vector<Unit>& units)
{
    std::vector<bool> free(units.size(), true);
    for (std::size_t i = 0; i < units.size(); ++i)
        for (std::size_t j = 0; j < units.size() && free[i]; ++j)
            if (j != i && units[j].low[2] >= units[i].high[2] &&
                MeetAcross(units[i].low, units[i].high, units[j].low, units[j].high))
                free[i] = false;
    return free;
}

// Every plane rebuilds itself; the ones that did before must still.
std::vector<bool> Rebuild(const PackResultElement& element)
{
    std::vector<bool> built;
    for (tIter<Ptr<IPackedSet>> s = element.pset_value->Begin(); !s.AtEnd(); ++s)
        if (auto* plane = dynamic_cast<PlaneImpl*>(s->get())) built.push_back(plane->Recalc());
    return built;
}

bool StillBuilt(const std::vector<bool>& before, const std::vector<bool>& after)
{
    if (before.size() != after.size()) return false;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] && !after[i]) return false;
    return true;
}

// Takes the box out of its set; false where the set cannot give it up.
// `put_back` restores it where it stood in the list.
class Removal {
public:
    bool Take(const Unit& u)
    {
        unit_ = u;
        if (auto* plane = dynamic_cast<PlaneImpl*>(u.set)) {
            auto& list = plane->GetList();
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == u.box.get()) {
                    held_ = *it;
                    where_ = std::distance(list.begin(), it);
                    list.erase(it);
                    plane_ = plane;
                    return true;
                }
            return false;
        }
        if (auto* one = dynamic_cast<OneBoxPackedSet*>(u.set)) {
            one->SetElement(Ptr<IBoxPos3d>());
            one_ = one;
            return true;
        }
        return false;
    }

    void PutBack()
    {
        if (plane_) {
            auto& list = plane_->GetList();
            list.insert(std::next(list.begin(), std::min<std::ptrdiff_t>(where_, static_cast<std::ptrdiff_t>(list.size()))),
                        held_);
        }
        if (one_) one_->SetElement(unit_.box);
    }

private:
    Unit unit_;
    PlaneImpl* plane_ = nullptr;
    OneBoxPackedSet* one_ = nullptr;
    Ptr<BoxPos3dImpl> held_;
    std::ptrdiff_t where_ = 0;
};

// A placed block in a plane as its single boxes, so that they come off one
// by one; false, and the plane as it was, where it cannot be.
class Split {
public:
    bool Make(const Unit& u)
    {
        plane_ = dynamic_cast<PlaneImpl*>(u.set);
        const Ptr<IItem> item = u.box->GetItem();
        if (!plane_ || !item || item->IsElementary()) return false;
        BoxPosList parts;
        u.box->CollectItems(parts, kStepElements);
        std::vector<Ptr<BoxPos3dImpl>> singles;
        for (const Ptr<IBoxPos>& p : parts) {
            auto* single = dynamic_cast<BoxPos3dImpl*>(p.get());
            if (!single || !single->GetItem()) return false;
            singles.emplace_back(single);
        }
        if (singles.size() < 2) return false;
        auto& list = plane_->GetList();
        const auto at =
            std::find_if(list.begin(), list.end(), [&](const Ptr<BoxPos3dImpl>& b) { return b.get() == u.box.get(); });
        if (at == list.end()) return false;
        block_ = *at;
        where_ = std::distance(list.begin(), at);
        count_ = singles.size();
        list.insert(list.erase(at), singles.begin(), singles.end());
        return true;
    }

    void Undo()
    {
        auto& list = plane_->GetList();
        const auto first = std::next(list.begin(), where_);
        list.insert(list.erase(first, std::next(first, static_cast<std::ptrdiff_t>(count_))), block_);
    }

private:
    PlaneImpl* plane_ = nullptr;
    Ptr<BoxPos3dImpl> block_;
    std::ptrdiff_t where_ = 0;
    std::size_t count_ = 0;
};

double Overload(const IVehAxles& axles, double x, double mass)
{
    double over = 0.0;
    const double front = axles.GetFrontAxleTon(), back = axles.GetBackAxleTon();
    if (front != -1.0) over += std::max(0.0, AxleLoad1(axles, &x, &mass) - front);
    if (back != -1.0) over += std::max(0.0, AxleLoad2(axles, &x, &mass) - back);
    return over;
}

bool AxlesHold(const IVehAxles& axles, double x, double mass)
{
    return AxleStatus1(axles, &x, &mass) != 0 && AxleStatus2(axles, &x, &mass) != 0;
}

// Of the boxes free on top, the one to take off for the break: of those
// over the broken box, the one that weighs most on it; else the heaviest
// free box above its top.
std::ptrdiff_t ForPress(const std::vector<Unit>& units, const std::vector<bool>& candidate, const IBoxPos3d& broken)
{
    Long low[3], high[3];
    for (UShort a = 0; a < 3; ++a) low[a] = broken.MinCoord(a), high[a] = broken.MaxCoord(a);
    const double foot = (static_cast<double>(high[0]) - low[0]) * (static_cast<double>(high[1]) - low[1]);
    std::ptrdiff_t best = -1, above = -1;
    double bestScore = 0.0, aboveMass = -1.0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& u = units[i];
        if (!candidate[i] || u.low[2] < high[2]) continue;
        if (u.mass > aboveMass) {
            aboveMass = u.mass;
            above = static_cast<std::ptrdiff_t>(i);
        }
        if (!MeetAcross(low, high, u.low, u.high) || !(foot > 0.0)) continue;
        const double x = static_cast<double>(std::min(high[0], u.high[0]) - std::max(low[0], u.low[0]));
        const double y = static_cast<double>(std::min(high[1], u.high[1]) - std::max(low[1], u.low[1]));
        const double score = u.mass * x * y / foot;
        if (best < 0 || score > bestScore) {
            best = static_cast<std::ptrdiff_t>(i);
            bestScore = score;
        }
    }
    return best >= 0 ? best : above;
}

// One box that may come off for the axles: a unit free on top, or a part
// of such a block that has nothing above it within the block, so that a
// crate of a block can go where the whole block need not.
struct AxleCandidate {
    std::size_t unit = 0;
    bool part = false;  // a part of the unit's block, which comes apart first
    double mass = 0.0;
    double x = 0.0;
};

// `whole`: blocks that did not come apart, offered whole.
std::vector<AxleCandidate> AxleCandidates(const std::vector<Unit>& units, const std::vector<bool>& candidate,
                                          const std::vector<const IBoxPos3d*>& whole)
{
    std::vector<AxleCandidate> out;
    std::vector<Unit> parts;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (!candidate[i]) continue;
        const Unit& u = units[i];
        const Ptr<IItem> item = u.box->GetItem();
        parts.clear();
        if (item && !item->IsElementary() && dynamic_cast<PlaneImpl*>(u.set) &&
            std::find(whole.begin(), whole.end(), u.box.get()) == whole.end()) {
            BoxPosList list;
            u.box->CollectItems(list, kStepElements);
            for (const Ptr<IBoxPos>& p : list) {
                auto* box = dynamic_cast<IBoxPos3d*>(p.get());
                const Ptr<IItem> of = box ? box->GetItem() : Ptr<IItem>();
                if (!of) continue;
                Unit part;
                part.box = Ptr<IBoxPos3d>(box);
                for (UShort a = 0; a < 3; ++a) part.low[a] = box->MinCoord(a), part.high[a] = box->MaxCoord(a);
                part.mass = of->GetMass();
                part.x = box->MassCenter()[0];
                parts.push_back(part);
            }
        }
        if (parts.size() < 2) {
            out.push_back({i, false, u.mass, u.x});
            continue;
        }
        const std::vector<bool> top = FreeOnTop(parts);
        for (std::size_t k = 0; k < parts.size(); ++k)
            if (top[k]) out.push_back({i, true, parts[k].mass, parts[k].x});
    }
    return out;
}

// Of the candidates, the lightest that brings both axles within their
// limits, and of equal masses the one whose going unloads the overloaded
// axles most (the farthest behind the back axle, ahead of the front one);
// else the one that takes most overload off per kg.
std::ptrdiff_t ForAxles(const std::vector<AxleCandidate>& candidates, const IVehAxles& axles, const AxleInput& in)
{
    const double now = Overload(axles, in.x, in.mass);
    double x0 = in.x, m0 = in.mass;
    const bool over1 = AxleStatus1(axles, &x0, &m0) == 0, over2 = AxleStatus2(axles, &x0, &m0) == 0;
    const double load1 = AxleLoad1(axles, &x0, &m0), load2 = AxleLoad2(axles, &x0, &m0);
    std::ptrdiff_t holding = -1, best = -1;
    double holdingMass = 0.0, holdingRelief = 0.0, bestGain = 0.0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const AxleCandidate& c = candidates[i];
        double mass = in.mass - c.mass;
        double x = mass > 0.0 ? (in.x * in.mass - c.x * c.mass) / mass : in.x;
        if (AxlesHold(axles, x, mass)) {
            const double relief = (over1 ? load1 - AxleLoad1(axles, &x, &mass) : 0.0) +
                                  (over2 ? load2 - AxleLoad2(axles, &x, &mass) : 0.0);
            if (holding < 0 || c.mass < holdingMass || (c.mass == holdingMass && relief > holdingRelief)) {
                holding = static_cast<std::ptrdiff_t>(i);
                holdingMass = c.mass;
                holdingRelief = relief;
            }
            continue;
        }
        const double gain = (now - Overload(axles, x, mass)) / std::max(c.mass, 1e-9);
        if (best < 0 || gain > bestGain) {
            best = static_cast<std::ptrdiff_t>(i);
            bestGain = gain;
        }
    }
    return holding >= 0 ? holding : best;
}

// The single boxes a placed box holds: 1, or a block's parts.
void CountSingles(const IBoxPos3d& box, std::map<std::string, ULong>& into, ULong& total)
{
    const Ptr<IItem> item = box.GetItem();
    if (!item) return;
    if (item->IsElementary()) {
        into[item->GetName()] += 1;
        total += 1;
        return;
    }
    BoxPosList parts;
    box.CollectItems(parts, kStepElements);
    for (const Ptr<IBoxPos>& p : parts)
        if (const Ptr<IItem> of = p ? p->GetItem() : Ptr<IItem>()) {
            into[of->GetName()] += 1;
            total += 1;
        }
}

}  // namespace

TrimCount TrimToLimits(PackResultElement& element, const PackAlgPtr& alg, bool axles)
{
    TrimCount count;
    if (!element.pset_value || !element.vehicle_value) return count;
    const auto* vehicleAxles = axles ? dynamic_cast<const IVehAxles*>(element.vehicle_value.get()) : nullptr;
    if (vehicleAxles) {
        // Where the empty vehicle breaks a limit already, no load helps.
        const double own = element.vehicle_value->GetOwnMass();
        const double x = element.vehicle_value->GetMassCenter()[0];
        if (!AxlesHold(*vehicleAxles, x, own)) vehicleAxles = nullptr;
    }
    const auto axleOver = [&] { return vehicleAxles && element.GetAxleStatus() == 0; };

    std::vector<PackResultElement::PressBreak> breaks = element.FindPressBreaks(alg);
    if (breaks.empty() && !axleOver()) return count;

    const std::vector<bool> builtBefore = Rebuild(element);
    // Boxes whose taking off would leave a plane that cannot be rebuilt,
    // and blocks that cannot come apart.
    std::vector<const IBoxPos3d*> kept, whole;
    bool changed = false;
    for (;;) {
        const bool press = !breaks.empty();
        if (!press && !axleOver()) break;
        const std::vector<Unit> units = UnitsOf(element);
        std::vector<bool> candidate = FreeOnTop(units);
        for (std::size_t i = 0; i < units.size(); ++i)
            if (std::find(kept.begin(), kept.end(), units[i].box.get()) != kept.end()) candidate[i] = false;
        std::ptrdiff_t pick = -1;
        // A part of a block was chosen: the block comes apart, or goes whole.
        bool part = false;
        if (press) {
            // The most overloaded box first.
            const auto worst = std::max_element(breaks.begin(), breaks.end(), [](const auto& a, const auto& b) {
                return a.load - a.limit < b.load - b.limit;
            });
            pick = ForPress(units, candidate, *worst->box);
            if (pick < 0) {
                // What breaks it lies within its own block: the block comes apart.
                const IBoxPos3d& broken = *worst->box;
                for (std::size_t i = 0; i < units.size() && pick < 0; ++i) {
                    bool inside = candidate[i];
                    for (UShort a = 0; a < 3 && inside; ++a)
                        inside = units[i].low[a] <= broken.MinCoord(a) && broken.MaxCoord(a) <= units[i].high[a];
                    if (inside) pick = static_cast<std::ptrdiff_t>(i);
                }
            }
            // A block comes apart first, so that no more than needs to comes off.
            part = pick >= 0;
        } else {
            const std::vector<AxleCandidate> choice = AxleCandidates(units, candidate, whole);
            const std::ptrdiff_t c = ForAxles(choice, *vehicleAxles, element.GetAxleInput());
            if (c >= 0) {
                pick = static_cast<std::ptrdiff_t>(choice[static_cast<std::size_t>(c)].unit);
                part = choice[static_cast<std::size_t>(c)].part;
            }
        }
        if (pick < 0) break;
        const Unit& u = units[static_cast<std::size_t>(pick)];
        if (!press && count.axles == 0) {
            // The loads the guard found, as the rest reports them.
            if (element.GetAxleStatus1() == 0) element.axle_trim.load1 = element.GetAxleLoad1();
            if (element.GetAxleStatus2() == 0) element.axle_trim.load2 = element.GetAxleLoad2();
        }
        if (Split split; part && split.Make(u)) {
            if (StillBuilt(builtBefore, Rebuild(element))) {
                changed = true;
                continue;
            }
            split.Undo();
            Rebuild(element);
            if (!press) {
                // Weighed whole against the others before it goes whole.
                whole.push_back(u.box.get());
                continue;
            }
        }
        Removal removal;
        if (!removal.Take(u)) {
            kept.push_back(u.box.get());
            continue;
        }
        if (!StillBuilt(builtBefore, Rebuild(element))) {
            removal.PutBack();
            Rebuild(element);
            kept.push_back(u.box.get());
            continue;
        }
        if (press) {
            std::map<std::string, ULong> singles;
            CountSingles(*u.box, singles, count.press);
        } else {
            CountSingles(*u.box, element.axle_trim.units, count.axles);
        }
        element.AfterRead();
        breaks = element.FindPressBreaks(alg);
    }
    if (changed || count.Total() > 0) element.AfterRead();
    return count;
}

}  // namespace KESL::Q6D
