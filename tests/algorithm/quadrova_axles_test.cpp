#include "algorithm/quadrova_axles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "algorithm/driver_doubles.h"
#include "placement/block_uni.h"

namespace {

using namespace algtest;
using Compact = QuadrovaCompact<QuadrovaImpl>;
using Axles = QuadrovaAxles<Compact>;
// Fill, axis and the x modifier of every binding.
using Bound = std::tuple<double, UShort, double>;
using Loads = std::vector<std::pair<double, double>>;

class BindLog : public PackManagerLorry {
public:
    explicit BindLog(std::vector<Bound>* sink) : sink_(sink) {}
    bool Attach(const Ptr<IVehicle>& source, double fill, UShort axis) override
    {
        sink_->emplace_back(fill, axis, mod[0]);
        return PackManagerLorry::Attach(source, fill, axis);
    }

private:
    std::vector<Bound>* sink_;
};

// The scripted layers, keeping the tonnage switch as it is set and what each
// pass saw of it and of the vehicle's tonnage.
struct AxleLayers : public ScriptedLayers {
    void SetParam(const Byte& code, const bool& flag, const Long&) override
    {
        if (flag)
            on.insert(code);
        else
            on.erase(code);
    }
    int Pack(const Ptr<ItemList>& items, const Ptr<IPackManager>& manager, const Ptr<Root>& snapshot) override
    {
        const Ptr<IVehicle> v = manager->GetVehicle();
        tonnages.push_back(v ? v->GetTonnage() : -2.0);
        tonnage_on.push_back(on.count(kParamTonnage) > 0);
        return placing ? Place(items, manager) : ScriptedLayers::Pack(items, manager, snapshot);
    }
    // Lays the units end to end from the near end of the free area along x,
    // as far as it reaches and, with tonnage in use, as the tonnage left
    // allows.
    int Place(const Ptr<ItemList>& items, const Ptr<IPackManager>& manager)
    {
        ++packs;
        const Ptr<IBox> free = manager->FreeArea();
        if (!free) return 0;
        const Ptr<PlaneImpl> plane(new PlaneImpl(free, -1.0, Ptr<IPlane>()));
        const std::int64_t end = std::int64_t{free->GetPos()[0]} + free->Size(0);
        std::int64_t x = free->GetPos()[0];
        double rest = on.count(kParamTonnage) ? manager->RemainingTonnage() : -1.0;
        int placed = 0;
        for (const Ptr<IItem>& item : *items) {
            auto* unit = dynamic_cast<IItem3d*>(item.get());
            if (!unit) continue;
            const ULong side = unit->GetSize(0);
            while (item->GetQuantity() > 0 && x + side <= end && (rest == -1.0 || item->GetMass() <= rest)) {
                const Ptr<BoxPos3dImpl> box(new BoxPos3dImpl(Ptr<IItem3d>(unit), 0, P3(Long(x), 0, 0)));
                if (mixed && placed > 0) {
                    // A set of another kind for every unit after the first.
                    const Ptr<OneBoxPackedSet> one(new OneBoxPackedSet);
                    one->SetElement(box);
                    manager->AddPackedSet(Ptr<IPackedSet>(one.get()));
                } else {
                    plane->push_back(box);
                }
                item->DecQuantity(1);
                x += side;
                if (rest != -1.0) rest -= item->GetMass();
                ++placed;
            }
        }
        manager->AddPackedSet(Ptr<IPackedSet>(plane.get()));
        return placed;
    }
    bool placing = false;
    bool mixed = false;
    std::vector<double> tonnages;
    std::vector<bool> tonnage_on;
};

// A lorry 8000 long whose axles stand at 1000 and 6001 and whose empty axle
// loads follow a script: none before the first pack, entry 0 after it, entry i after the
// i-th two-part repack (each pack counted by the layers). The items weigh
// nothing, so the axle loads are the scripted ones.
class ScriptedLorry : public VehLorry {
public:
    ScriptedLorry(Loads l, const int* packs, double front, double back, double tonnage = -1.0)
        : loads(std::move(l)), packs_(packs)
    {
        SetName("L");
        SetSize(0, 8000);
        SetSize(1, 500);
        SetSize(2, 500);
        SetQuantity(1);
        SetTonnage(tonnage);
        SetFrontAxlePos(1000);
        SetBackAxlePos(1999);
        SetFrontAxleTon(front);
        SetBackAxleTon(back);
    }
    double GetFrontAxleMas() const override { return At().first; }
    double GetBackAxleMas() const override { return At().second; }
    double GetOwnMass() const override { return own; }

    Loads loads;
    double own = 0.0;

private:
    std::pair<double, double> At() const
    {
        // Nothing packed yet: the vehicle holds both limits empty, else it
        // would not be loaded at all.
        if (*packs_ == 0) return {0.0, 0.0};
        const std::size_t i = *packs_ > 0 ? static_cast<std::size_t>(*packs_ - 1) / 2 : 0;
        return i < loads.size() ? loads[i] : loads.back();
    }
    const int* packs_;
};

struct Rig {
    Rig()
        : d([this](const std::string& id) -> Ptr<Root> {
              if (id == PackManagerLorry::TypeId()) return Ptr<Root>(new BindLog(&bound));
              return CreateModelObject(id);
          })
    {
        d.layers = layers;
        d.core->pack_alg3d = Ptr<IPackAlg3d>(layers.get());
    }
    Ptr<PackResultElement> Pass(const Ptr<ItemList>& items, const Ptr<IVehicle>& vehicle)
    {
        return d.core->PackVehicle(items, vehicle, Ptr<Root>());
    }
    Ptr<ScriptedLorry> Lorry(Loads loads, double front, double back, double tonnage = -1.0)
    {
        return Ptr<ScriptedLorry>(new ScriptedLorry(std::move(loads), &layers->packs, front, back, tonnage));
    }
    std::vector<std::string> Messages(const std::string& prefix) const { return With(d.log->calls, "M:" + prefix); }
    std::vector<std::string> Warnings() const { return With(d.log->calls, "W:"); }
    // The "ton1=…, ton2=…, x=…" of every iteration line.
    std::vector<std::string> Iterations() const
    {
        std::vector<std::string> out;
        for (const std::string& m : Messages("QuadrovaAxle_iter:PACK-AXLE: iteration "))
            out.push_back(m.substr(m.find(": ton1=") + 2));
        return out;
    }

    std::vector<Bound> bound;
    Ptr<AxleLayers> layers{new AxleLayers};
    DriverOf<Axles> d;
};

// Items that weigh nothing, so only the script loads the axles.
Ptr<Item3dImpl> Light(const std::string& name, ULong quantity)
{
    return Ptr<Item3dImpl>(new Item3dImpl(name, 100, 100, 100, quantity, 0, 0.0));
}

ULong UnitsIn(const Ptr<PackResultElement>& e, const Ptr<Item3dImpl>& item)
{
    if (!e) return 0;
    const ItemCountMap counts = CountItems(*e);
    const auto it = counts.find(Ptr<IItem>(item.get()));
    return it == counts.end() ? 0 : it->second;
}

std::vector<std::pair<std::string, ULong>> Pairs(const ItemList& list)
{
    std::vector<std::pair<std::string, ULong>> out;
    for (const Ptr<IItem>& i : list) out.emplace_back(i->GetName(), i->GetQuantity());
    return out;
}

std::vector<std::string> AxleStages(const std::vector<std::string>& parts)
{
    std::vector<std::string> out;
    for (const std::string& p : parts)
        if (p.rfind("Q6D_ALG_AXLE", 0) == 0) out.push_back(p);
    return out;
}

// The progress reported right after each repack stage closes.
std::vector<std::string> ProgressAfterRepacks(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    int depth = -1;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (depth < 0) {
            if (calls[i] == "S:Q6D_ALG_AXLE_S") depth = 0;
            continue;
        }
        if (calls[i].rfind("S:", 0) == 0) ++depth;
        if (calls[i] == "F" && depth-- == 0 && i + 1 < calls.size()) out.push_back(calls[i + 1]);
    }
    return out;
}

// --- Parameters, fill parts and copies -------------------------------------------------

TEST(QuadrovaAxlesParams, CodesTwoAndThreeAndTheStateInForce)
{
    const Ptr<Axles> q(new Axles);
    EXPECT_EQ(q->ClassName(), "QuadrovaAxles");
    EXPECT_TRUE(q->use_axles);
    EXPECT_EQ(q->axle_part, 0);
    EXPECT_EQ(q->part_share, 1.0);

    Long value = 77;
    EXPECT_TRUE(q->GetParam(3, &value));
    EXPECT_EQ(value, 77);
    q->SetParam(3, false, 1);
    EXPECT_FALSE(q->use_axles);
    EXPECT_FALSE(q->GetParam(3, nullptr));
    q->SetParam(3, true, 0);
    EXPECT_TRUE(q->use_axles);

    // Code 2 as the compaction layer answers it; 4 goes on to the core.
    q->SetParam(2, false, 1);
    EXPECT_FALSE(q->GetParam(2, &value));
    EXPECT_EQ(value, 3);
    q->SetParam(2, true, 1);
    EXPECT_TRUE(q->GetParam(2, &value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(q->compact_coef, 8.0);
    q->SetParam(4, true, 3);
    EXPECT_TRUE(q->GetParam(4, &value));
    EXPECT_EQ(value, 3);

    struct Case {
        Long part;
        double share;
        double a;
        double b;
        double fill;
    };
    const std::vector<Case> fills = {
        {0, 1.0, 2.0, 0.0, 0.0}, {1, 0.5, 2.0, 0.0, 0.0}, {1, 0.5, 2.0, 8.0, 0.5},
        {2, 0.5, 2.0, 8.0, 0.5}, {0, 0.5, 2.0, 8.0, 0.75},
    };
    for (const Case& c : fills) {
        SCOPED_TRACE(::testing::Message() << c.part << " " << c.b);
        q->axle_part = c.part;
        q->part_share = c.share;
        EXPECT_EQ(q->GetPartFill(c.a, c.b), c.fill);
    }
    q->axle_part = 1;
    EXPECT_EQ(q->GetCompactCoef(), 5.0);
    EXPECT_EQ(q->GetCompactDir(), 2);
    q->axle_part = 0;
    EXPECT_EQ(q->GetCompactCoef(), 8.0);
    EXPECT_EQ(q->GetCompactDir(), 1);
}

TEST(QuadrovaAxlesCopy, CloneCarriesTheSwitchButNoRunState)
{
    const Ptr<Axles> q(new Axles);
    q->use_axles = false;
    q->axle_part = 2;
    q->part_share = 0.3;
    q->SetParam(2, true, 1);
    CopyMap map;
    const Ptr<Axles> c = CopyAs<Axles>(q, &map);
    ASSERT_TRUE(c);
    EXPECT_NE(c.get(), q.get());
    EXPECT_FALSE(c->use_axles);
    EXPECT_EQ(c->axle_part, 0);
    EXPECT_EQ(c->part_share, 1.0);
    EXPECT_EQ(c->compact_dir, 1);
    EXPECT_EQ(map[static_cast<Root*>(q.get())], static_cast<Root*>(c.get()));

    // A compaction layer is not an axle layer: a new one is made.
    const Ptr<Compact> other(new Compact);
    const Ptr<Axles> fresh = CopyAs<Axles>(q, nullptr, other.get());
    ASSERT_TRUE(fresh);
    EXPECT_NE(static_cast<Compact*>(fresh.get()), other.get());
    EXPECT_FALSE(fresh->use_axles);

    const Ptr<Axles> target(new Axles);
    target->part_share = 0.7;
    q->Clone(nullptr, target.get());
    EXPECT_FALSE(target->use_axles);
    EXPECT_EQ(target->part_share, 0.7);
}

// --- When the pass runs -----------------------------------------------------------------

TEST(QuadrovaAxlesPass, SkipsWhereTheAxleRuleIsNotInForce)
{
    struct Case {
        const char* what;
        std::function<Ptr<IVehicle>(Rig&)> vehicle;
        std::function<void(Compact&)> set;
    };
    const auto overloaded = [](Rig& r) { return Ptr<IVehicle>(r.Lorry({{9000.0, 0.0}}, 4000.0, -1.0).get()); };
    const std::vector<Case> cases = {
        {"no axle data", [](Rig&) { return Ptr<IVehicle>(Truck("T", 1).get()); }, [](Compact&) {}},
        {"no axle limits", [](Rig& r) { return Ptr<IVehicle>(r.Lorry({{9000.0, 0.0}}, -1.0, -1.0).get()); },
         [](Compact&) {}},
        {"axles off", overloaded, [](Compact& q) { q.SetParam(3, false, 0); }},
        {"pack principle of another kind", overloaded, [](Compact& q) { q.alg_kind = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        c.set(*rig.d.core);
        const Ptr<Item3dImpl> a = Light("A", 5);
        const Ptr<IVehicle> v = c.vehicle(rig);
        const Ptr<PackResultElement> e = rig.Pass(ListOf({a}), v);
        EXPECT_EQ(rig.Messages(":PACK-AXLE:"), std::vector<std::string>{"M::PACK-AXLE: SKIP!"});

        // The compaction layer alone, as if the axle layer were not there.
        DriverOf<Compact> plain;
        c.set(*plain.core);
        if (rig.d.core->use_axles) plain.layers->on.insert(kParamAxles);
        const Ptr<Item3dImpl> b = Light("A", 5);
        const Ptr<PackResultElement> f = plain.core->PackVehicle(ListOf({b}), c.vehicle(rig), Ptr<Root>());
        EXPECT_EQ(With(rig.d.log->calls, "M::PACK-COMP").front(), With(plain.log->calls, "M::PACK-COMP").front());
        EXPECT_EQ(rig.layers->packs, plain.layers->packs);
        EXPECT_EQ(UnitsIn(e, a), UnitsIn(f, b));
        EXPECT_EQ(a->GetQuantity(), b->GetQuantity());
    }
}

TEST(QuadrovaAxlesPass, NoRepackWhereTheFirstPackHolds)
{
    struct Case {
        const char* what;
        double front;
        double back;
    };
    const std::vector<Case> cases = {{"both within", 4000.0, 6000.0}, {"only the front limited", 4000.0, -1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        const Ptr<Item3dImpl> a = Light("A", 5);
        const Ptr<PackResultElement> e =
            rig.Pass(ListOf({a}), Ptr<IVehicle>(rig.Lorry({{4000.0, 6000.0}}, c.front, c.back).get()));
        EXPECT_EQ(With(rig.d.log->calls, "M::PACK-AXLE"), std::vector<std::string>{"M::PACK-AXLE: --> start"});
        EXPECT_EQ(rig.Messages("QuadrovaAxle"),
                  std::vector<std::string>{"M:QuadrovaAxle_no_need:PACK-AXLE: axles conditions succeseeded and "
                                           "repacking is not nessesary."});
        EXPECT_EQ(rig.d.log->calls.back(), "P:1.000000");
        EXPECT_EQ(AxleStages(rig.d.log->parts), std::vector<std::string>{"Q6D_ALG_AXLE_O=0.250000"});
        EXPECT_EQ(rig.layers->packs, 1);
        EXPECT_EQ(UnitsIn(e, a), 3u);
        EXPECT_EQ(a->GetQuantity(), 2u);
        EXPECT_TRUE(rig.Warnings().empty());
    }
}

// The log names every axle the pass could not bring within its limit.
const std::string kFrontOver = "W:QuadrovaAxle_front_over:PACK-AXLE: the front axle stays over its limit: ";
const std::string kBackOver = "W:QuadrovaAxle_back_over:PACK-AXLE: the back axle stays over its limit: ";

// --- Geometry and budgets ---------------------------------------------------------------

TEST(QuadrovaAxlesPass, AxlesAtOnePointRepackOnceWithBothLimits)
{
    struct Case {
        double front;
        double back;
        double tonnage;
        std::vector<std::string> warnings;
    };
    // An axle without a limit carries as much as the other may. Both loads
    // stay at 9000, over every limit.
    const std::vector<Case> cases = {
        {4000.0, 6000.0, 10000.0,
         {kFrontOver + "load 9000.000, limit 4000.000.", kBackOver + "load 9000.000, limit 6000.000."}},
        {4000.0, -1.0, 8000.0, {kFrontOver + "load 9000.000, limit 4000.000."}},
        {-1.0, 3000.0, 6000.0, {kBackOver + "load 9000.000, limit 3000.000."}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tonnage);
        Rig rig;
        const Ptr<ScriptedLorry> v = rig.Lorry({{9000.0, 9000.0}}, c.front, c.back, 15000.0);
        v->SetFrontAxlePos(4000);
        v->SetBackAxlePos(4000);
        const Ptr<Item3dImpl> a = Light("A", 5);
        const Ptr<PackResultElement> e = rig.Pass(ListOf({a}), Ptr<IVehicle>(v.get()));
        EXPECT_EQ(rig.layers->tonnages, (std::vector<double>{15000.0, c.tonnage}));
        EXPECT_EQ(v->GetTonnage(), 15000.0);
        EXPECT_EQ(rig.Messages(":PACK-AXLE:"), std::vector<std::string>{"M::PACK-AXLE: --> start"});
        EXPECT_TRUE(rig.Iterations().empty());
        EXPECT_EQ(AxleStages(rig.d.log->parts), std::vector<std::string>{"Q6D_ALG_AXLE_O=0.250000"});
        // The repack starts from the whole list again.
        EXPECT_EQ(UnitsIn(e, a), 3u);
        EXPECT_EQ(a->GetQuantity(), 2u);
        EXPECT_EQ(rig.Warnings(), c.warnings);
    }
}

TEST(QuadrovaAxlesPass, SplitPointAtOrBeyondAnEndKeepsTheFirstPack)
{
    struct Case {
        const char* what;
        Long front;
        Long back;
    };
    const std::vector<Case> cases = {
        {"at the front end", -100, 7900},
        {"ahead of the front end", -3000, 7900},
        {"at the rear end", 7900, -100},
        {"behind the rear end", 7900, -3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        const Ptr<ScriptedLorry> v = rig.Lorry({{9000.0, 0.0}}, 4000.0, -1.0);
        v->SetFrontAxlePos(c.front);
        v->SetBackAxlePos(c.back);
        const Ptr<Item3dImpl> a = Light("A", 5);
        const Ptr<PackResultElement> e = rig.Pass(ListOf({a}), Ptr<IVehicle>(v.get()));
        EXPECT_EQ(rig.layers->packs, 1);
        EXPECT_EQ(UnitsIn(e, a), 3u);
        EXPECT_EQ(a->GetQuantity(), 2u);
        EXPECT_TRUE(e->addpack_value);
        EXPECT_TRUE(rig.Iterations().empty());
        EXPECT_TRUE(rig.Messages(":PACK-AXLE: --> finish").empty());
        EXPECT_EQ(rig.Warnings(), std::vector<std::string>{kFrontOver + "load 9000.000, limit 4000.000."});
    }
}

TEST(QuadrovaAxlesPass, PartsSplitHalfwayBetweenTheAxles)
{
    Rig rig;
    const Ptr<Item3dImpl> a = Light("A", 20);
    const Ptr<Item3dImpl> b = Light("B", 0);
    rig.Pass(ListOf({a, b}), Ptr<IVehicle>(rig.Lorry({{9000.0, 0.0}, {3000.0, 0.0}}, 4000.0, -1.0).get()));
    // Axles at 1000 and 6001: halfway is 3500, cut toward zero.
    EXPECT_EQ(rig.Iterations(), std::vector<std::string>{"ton1=4000, ton2=-1, x=3500."});
    const std::vector<std::string> parts = {
        "M:QuadrovaAxle_iter:PACK-AXLE: pack first part: ton=4000, items=2, fill=0.437500.",
        "M:QuadrovaAxle_iter:PACK-AXLE: pack second part: ton=-1, items=2, fill=0.562500."};
    EXPECT_EQ(rig.Messages("QuadrovaAxle_iter:PACK-AXLE: pack"), parts);
    // The front part from the front end, the back part from the rear end,
    // both filled in height.
    const std::vector<Bound> bound = {{1.0, 0, 1.0}, {1.0, 2, 0.4375}, {1.0, 2, -0.5625}};
    EXPECT_EQ(rig.bound, bound);
    EXPECT_EQ(rig.d.core->axle_part, 0);
    EXPECT_EQ(rig.d.core->part_share, 0.5625);
    // Within the parts the compaction layer stands aside.
    EXPECT_EQ(rig.Messages(":PACK-COMP: SKIP! (compact coef is 5.000000).").size(), 2u);
}

TEST(QuadrovaAxlesPass, BudgetsFromTheAxleLimitsAndTheTonnage)
{
    struct Case {
        const char* what;
        double front;
        double back;
        bool tonnage;
        double t;
        int ton1;
        int ton2;
    };
    const std::vector<Case> cases = {
        {"tonnage below the limits", 8000.0, 12000.0, true, 15000.0, 6000, 9000},
        {"tonnage above the limits", 8000.0, 12000.0, true, 25000.0, 8000, 12000},
        {"unlimited vehicle", 8000.0, 12000.0, true, -1.0, 8000, 12000},
        {"tonnage not in use", 8000.0, 12000.0, false, 15000.0, 8000, 12000},
        // An unlimited axle's part gets what the other leaves of the tonnage.
        {"back unlimited", 8000.0, -1.0, true, 15000.0, 8000, 7000},
        {"back unlimited, little tonnage", 8000.0, -1.0, true, 5000.0, 5000, 0},
        {"front unlimited", -1.0, 12000.0, true, 15000.0, 3000, 12000},
        {"back unlimited, tonnage not in use", 8000.0, -1.0, false, 15000.0, 8000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        if (c.tonnage) rig.layers->on.insert(kParamTonnage);
        const Loads loads = {{c.front == -1.0 ? 0.0 : 90000.0, c.front == -1.0 ? 90000.0 : 0.0}, {0.0, 0.0}};
        const Ptr<ScriptedLorry> v = rig.Lorry(loads, c.front, c.back, c.t);
        rig.Pass(ListOf({Light("A", 20)}), Ptr<IVehicle>(v.get()));
        EXPECT_EQ(rig.Iterations(), std::vector<std::string>{"ton1=" + std::to_string(c.ton1) + ", ton2=" +
                                                             std::to_string(c.ton2) + ", x=3500."});
        // Each part packs with its budget as the vehicle's tonnage.
        EXPECT_EQ(rig.layers->tonnages, (std::vector<double>{c.t, double(c.ton1), double(c.ton2)}));
        EXPECT_EQ(v->GetTonnage(), c.t);
    }
}

TEST(QuadrovaAxlesPass, TonnageSwitchOnForTheIterationsOnly)
{
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before);
        Rig rig;
        if (before) rig.layers->on.insert(kParamTonnage);
        const Ptr<Item3dImpl> a = Light("A", 20);
        rig.Pass(ListOf({a}), Ptr<IVehicle>(rig.Lorry({{9000.0, 0.0}, {9000.0, 0.0}, {0.0, 0.0}}, 4000.0, -1.0).get()));
        EXPECT_EQ(rig.layers->tonnage_on, (std::vector<bool>{before, true, true, true, true}));
        EXPECT_EQ(rig.d.core->GetParam(kParamTonnage, nullptr), before);
    }
}

// --- The iterations ---------------------------------------------------------------------

TEST(QuadrovaAxlesPass, BudgetsShrinkByTheOverload)
{
    struct Case {
        const char* what;
        double front;
        double back;
        Loads loads;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"front overloaded by 300", 5000.0, 20000.0, {{9000.0, 0.0}, {5300.0, 0.0}, {0.0, 0.0}},
         {"ton1=5000, ton2=20000, x=3500.", "ton1=4700, ton2=20000, x=3500."}},
        {"front overloaded by more than its budget", 5000.0, 20000.0, {{9000.0, 0.0}, {11000.0, 0.0}, {0.0, 0.0}},
         {"ton1=5000, ton2=20000, x=3500.", "ton1=0, ton2=20000, x=3500."}},
        {"then the back part's budget by a tenth",
         4000.0,
         1000.0,
         {{9000.0, 0.0}, {5000.0, 0.0}, {8000.0, 0.0}, {4500.0, 0.0}, {0.0, 0.0}},
         {"ton1=4000, ton2=1000, x=3500.", "ton1=3000, ton2=1000, x=3500.", "ton1=0, ton2=1000, x=3500.",
          "ton1=0, ton2=900, x=3500."}},
        {"back overloaded, mirrored",
         20000.0,
         3000.0,
         {{0.0, 9000.0}, {0.0, 3300.0}, {0.0, 9000.0}, {0.0, 9000.0}, {0.0, 0.0}},
         {"ton1=20000, ton2=3000, x=3500.", "ton1=20000, ton2=2700, x=3500.", "ton1=20000, ton2=0, x=3500.",
          "ton1=18000, ton2=0, x=3500."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        const Ptr<Item3dImpl> a = Light("A", 40);
        rig.Pass(ListOf({a}), Ptr<IVehicle>(rig.Lorry(c.loads, c.front, c.back).get()));
        EXPECT_EQ(rig.Iterations(), c.lines);
        // The front part packs with ton1.
        const auto first = rig.Messages("QuadrovaAxle_iter:PACK-AXLE: pack first part: ton=");
        ASSERT_EQ(first.size(), c.lines.size());
        EXPECT_EQ(first.back().substr(0, first.back().find(", items")),
                  "M:QuadrovaAxle_iter:PACK-AXLE: pack first part: ton=" +
                      c.lines.back().substr(5, c.lines.back().find(',') - 5));
    }
}

TEST(QuadrovaAxlesPass, AtMostNineIterationsWithHalvingWeights)
{
    // Only the front axle is limited; it never holds. Its budget goes down
    // by 500 a time and then at once to 0; the unlimited back part then
    // takes the back axle's load as its budget and halves it after 7 and 8.
    Loads loads = {{9000.0, 0.0}};
    for (const double front : {4500.0, 4500.0, 4500.0, 4500.0, 6000.0, 9000.0, 9000.0, 9000.0, 9000.0})
        loads.emplace_back(front, 500.0);
    Rig rig;
    const Ptr<Item3dImpl> a = Light("A", 40);
    const Ptr<Item3dImpl> b = Light("B", 3);
    const Ptr<ItemList> items = ListOf({a, b});
    const Ptr<PackResultElement> e = rig.Pass(items, Ptr<IVehicle>(rig.Lorry(loads, 4000.0, -1.0).get()));
    const std::vector<std::string> lines = {
        "ton1=4000, ton2=-1, x=3500.", "ton1=3500, ton2=-1, x=3500.",  "ton1=3000, ton2=-1, x=3500.",
        "ton1=2500, ton2=-1, x=3500.", "ton1=2000, ton2=-1, x=3500.",  "ton1=0, ton2=-1, x=3500.",
        "ton1=0, ton2=500, x=3500.",   "ton1=0, ton2=250, x=3500.",    "ton1=0, ton2=125, x=3500."};
    EXPECT_EQ(rig.Iterations(), lines);
    const auto numbers = rig.Messages("QuadrovaAxle_iter:PACK-AXLE: iteration ");
    ASSERT_EQ(numbers.size(), 9u);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i].rfind("M:QuadrovaAxle_iter:PACK-AXLE: iteration " + std::to_string(i + 1) + ":", 0), 0u);

    std::vector<std::string> stages = {"Q6D_ALG_AXLE_O=0.250000", "Q6D_ALG_AXLE_P=0.250000"};
    std::vector<std::string> progress;
    double w = 0.25;
    double p = 0.5;
    for (int i = 0; i < 9; ++i) {
        stages.push_back("Q6D_ALG_AXLE_S=" + std::to_string(w));
        stages.push_back("Q6D_ALG_AXLE_S1=0.500000");
        stages.push_back("Q6D_ALG_AXLE_S2=0.500000");
        p += w;
        w *= 0.5;
        progress.push_back("P:" + std::to_string(p));
    }
    EXPECT_EQ(AxleStages(rig.d.log->parts), stages);
    EXPECT_EQ(ProgressAfterRepacks(rig.d.log->calls), progress);
    EXPECT_EQ(progress[0], "P:0.750000");
    EXPECT_EQ(progress[1], "P:0.875000");
    EXPECT_EQ(rig.Messages(":PACK-AXLE: --> finish").size(), 1u);
    // Given up, with nothing to take off where the empty vehicle is over
    // already: the front axle is named last, the unlimited back axle is not.
    EXPECT_EQ(rig.Warnings(), std::vector<std::string>{kFrontOver + "load 9000.000, limit 4000.000."});
    EXPECT_EQ(rig.d.log->calls.back(), rig.Warnings().front());
    EXPECT_EQ(rig.d.log->calls[rig.d.log->calls.size() - 2], "M::PACK-AXLE: --> finish");
    EXPECT_EQ(rig.layers->packs, 1 + 2 * 9);

    // The last repack's result, its units taken from the initial list.
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->addpack_value);
    EXPECT_EQ(UnitsIn(e, a) + UnitsIn(e, b), 6u);
    EXPECT_EQ(Pairs(*items), (std::vector<std::pair<std::string, ULong>>{{"A", 40 - UnitsIn(e, a)},
                                                                          {"B", 3 - UnitsIn(e, b)}}));
    EXPECT_EQ(rig.d.core->axle_part, 0);
}

TEST(QuadrovaAxlesPass, ARepackThatHoldsEndsTheIterations)
{
    Rig rig;
    const Ptr<Item3dImpl> a = Light("A", 40);
    const Ptr<ItemList> items = ListOf({a});
    const Ptr<ScriptedLorry> v = rig.Lorry({{9000.0, 0.0}, {5000.0, 0.0}, {3900.0, 0.0}}, 4000.0, -1.0);
    const Ptr<PackResultElement> e = rig.Pass(items, Ptr<IVehicle>(v.get()));
    EXPECT_EQ(rig.Iterations().size(), 2u);
    EXPECT_EQ(rig.layers->packs, 5);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetAxleStatus(), 2);
    EXPECT_FALSE(e->addpack_value);
    EXPECT_EQ(e->GetVehicle().get(), static_cast<IVehicle*>(v.get()));
    EXPECT_EQ(e->GetQuantity(), 1u);
    // Both parts' planes in the one element, the front's first.
    ASSERT_EQ(e->GetPackManager()->Size(), 2u);
    EXPECT_EQ(UnitsIn(e, a), 6u);
    EXPECT_EQ(a->GetQuantity(), 34u);
    EXPECT_TRUE(rig.Warnings().empty());
}

TEST(QuadrovaAxlesPass, LoadMovesBackUntilTheFrontAxleHolds)
{
    Rig rig;
    rig.layers->placing = true;
    // Ten cubes of 500 and 1000 each, laid from the front end: their centre
    // at 2500 puts 7000 on the front axle (1000) and 3000 on the back one
    // (6001).
    const Ptr<Item3dImpl> a(new Item3dImpl("A", 500, 500, 500, 10, 0, 1000.0));
    const Ptr<ScriptedLorry> v = rig.Lorry({{0.0, 0.0}}, 6200.0, 12000.0);
    const Ptr<PackResultElement> e = rig.Pass(ListOf({a}), Ptr<IVehicle>(v.get()));
    // The front part takes six (its budget), the back four: the front axle
    // still carries 6600.7; five and five then hold.
    EXPECT_EQ(rig.Iterations(), (std::vector<std::string>{"ton1=6200, ton2=12000, x=3500.",
                                                          "ton1=5799, ton2=12000, x=3500."}));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetAxleStatus(), 2);
    EXPECT_NEAR(e->GetAxleLoad1(), 30010000.0 / 5001.0, 1e-6);
    EXPECT_NEAR(e->GetAxleLoad2(), 20000000.0 / 5001.0, 1e-6);
    EXPECT_EQ(UnitsIn(e, a), 10u);
    EXPECT_EQ(a->GetQuantity(), 0u);
    // Five from the front end and five from the split point on.
    std::vector<Long> xs;
    for (tIter<Ptr<IPackedSet>> it = e->GetPackManager()->Begin(); !it.AtEnd(); ++it)
        for (tIter<Ptr<IBoxPos3d>> b = (*it)->Begin(); !b.AtEnd(); ++b) xs.push_back((*b)->GetPos()[0]);
    EXPECT_EQ(xs, (std::vector<Long>{0, 500, 1000, 1500, 2000, 3500, 4000, 4500, 5000, 5500}));
}

// A load that the front part lays ahead of the front axle, as the drums of a
// lorry whose pallets were too heavy: its overload is the whole moment it
// puts on the front axle, not only its mass, so the front part's budget
// shrinks fast enough for units to move back within the nine iterations.
// Counted as the mass alone (an overload of 50 a time) the budget would
// stay above the eight units through every iteration.
TEST(QuadrovaAxlesPass, ALoadAheadOfTheFrontAxleMovesBackWithinTheIterations)
{
    Rig rig;
    rig.layers->placing = true;
    // Eight cubes of 100 and 500 each laid from the front end: centre 400,
    // ahead of the front axle (1000); the front axle's empty load is 600.
    const Ptr<Item3dImpl> a(new Item3dImpl("A", 100, 100, 100, 8, 0, 500.0));
    const Ptr<ScriptedLorry> v = rig.Lorry({{600.0, 0.0}}, 4550.0, -1.0);
    const Ptr<PackResultElement> e = rig.Pass(ListOf({a}), Ptr<IVehicle>(v.get()));
    // 600 + 4000 x 5601 / 5001 = 5079.9 on the front axle: 529.9 over.
    EXPECT_EQ(rig.Iterations(), (std::vector<std::string>{"ton1=4550, ton2=-1, x=3500.", "ton1=4020, ton2=-1, x=3500.",
                                                          "ton1=3490, ton2=-1, x=3500."}));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetAxleStatus(), 2);
    // Centre 1125: 600 + 4000 x 4876 / 5001.
    EXPECT_NEAR(e->GetAxleLoad1(), 600.0 + 4000.0 * 4876.0 / 5001.0, 1e-6);
    EXPECT_EQ(UnitsIn(e, a), 8u);
    std::vector<Long> xs;
    for (tIter<Ptr<IPackedSet>> it = e->GetPackManager()->Begin(); !it.AtEnd(); ++it)
        for (tIter<Ptr<IBoxPos3d>> b = (*it)->Begin(); !b.AtEnd(); ++b) xs.push_back((*b)->GetPos()[0]);
    EXPECT_EQ(xs, (std::vector<Long>{0, 100, 200, 300, 400, 500, 3500, 3600}));
    EXPECT_TRUE(rig.Warnings().empty());
}

// Two cubes of 500 and 3000 each that the parts never get both within the
// limits, in sets of two kinds: the first pack, laid from the front end,
// moves back as one into the window where both axles hold, as the figures
// take them, the lorry's own mass (at x 4000) included.
TEST(QuadrovaAxlesPass, AFirstPackThatNoPartHoldsMovesAsOneWhereBothAxlesHold)
{
    const struct {
        const char* what;
        double own, limit;
        Long shift;
    } cases[] = {
        // The window of the load's centre from 2667 to 4334: centre 500 to 2668.
        {"no own mass", 0.0, 4000.0, 2168},
        // From 2500.5 to 4167.5 with 2000 of its own.
        {"an own mass of 2000", 2000.0, 5000.0, 2002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.layers->placing = true;
        rig.layers->mixed = true;
        const Ptr<Item3dImpl> a(new Item3dImpl("A", 500, 500, 500, 2, 0, 3000.0));
        const Ptr<ScriptedLorry> v = rig.Lorry({{0.0, 0.0}}, c.limit, c.limit);
        v->own = c.own;
        const Ptr<PackResultElement> e = rig.Pass(ListOf({a}), Ptr<IVehicle>(v.get()));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->GetAxleStatus(), 2) << e->GetAxleLoad1() << " " << e->GetAxleLoad2();
        EXPECT_EQ(UnitsIn(e, a), 2u);
        EXPECT_FALSE(e->addpack_value);
        std::vector<Long> xs;
        std::vector<std::string> kinds;
        for (tIter<Ptr<IPackedSet>> it = e->GetPackManager()->Begin(); !it.AtEnd(); ++it) {
            kinds.push_back((*it)->ClassName());
            for (tIter<Ptr<IBoxPos3d>> b = (*it)->Begin(); !b.AtEnd(); ++b) xs.push_back((*b)->GetPos()[0]);
        }
        EXPECT_EQ(kinds, (std::vector<std::string>{"OneBoxPackedSet", "PlaneImpl"}));
        EXPECT_EQ(xs, (std::vector<Long>{500 + c.shift, c.shift}));
        EXPECT_TRUE(rig.Warnings().empty());
    }
}

// --- The split between the parts --------------------------------------------------------

Ptr<Item3dImpl> Unit1(const std::string& name, double mass, ULong quantity = 1)
{
    return Ptr<Item3dImpl>(new Item3dImpl(name, 1, 1, 1, quantity, 0, mass));
}

TEST(QuadrovaAxlesSplit, KeysAndDistancesOfTheExample)
{
    const Item4AlgAxleCompare order(50.0, 50.0, 1000.0, 3000.0);
    const auto record = [](double mass) { return Item4AlgAxle{Ptr<IItem3d>(Unit1("x", mass).get()), 1}; };
    EXPECT_EQ(order.Key(record(100.0)), 200000.0);
    EXPECT_EQ(order.Key(record(500.0)), 1000000.0);
    EXPECT_EQ(order.Key(record(2000.0)), 4000000.0);
    EXPECT_TRUE(order(record(100.0), record(500.0)));
    EXPECT_FALSE(order(record(500.0), record(500.0)));
    const double e1 = record(100.0).Load().Distance(order.cap_first);
    const double e2 = record(2000.0).Load().Distance(order.cap_second);
    EXPECT_NEAR(e1, 901.3, 0.05);
    EXPECT_NEAR(e2, 1001.2, 0.05);
    EXPECT_FALSE(e1 > e2);
    // A record of quantity 0 loads nothing.
    EXPECT_EQ(order.Key(Item4AlgAxle{Ptr<IItem3d>(Unit1("x", 100.0).get()), 0}), 0.0);
}

TEST(QuadrovaAxlesSplit, WholeEntriesDealtToTheParts)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, double>> entries;  // name, unit mass; quantity 1
        double ton1;
        double ton2;
        std::vector<ULong> after;
    };
    const std::vector<Case> cases = {
        {"the example", {{"a", 100.0}, {"b", 500.0}, {"c", 2000.0}}, 1000.0, 3000.0, {1, 0, 0}},
        {"the example out of order", {{"c", 2000.0}, {"a", 100.0}, {"b", 500.0}}, 1000.0, 3000.0, {0, 1, 0}},
        {"empty", {}, 1000.0, 3000.0, {}},
        {"one entry", {{"a", 2000.0}}, 1000.0, 3000.0, {1}},
        {"two entries, the smaller key stays", {{"b", 500.0}, {"a", 100.0}}, 1000.0, 3000.0, {0, 1}},
        {"two entries, equal keys", {{"a", 500.0}, {"b", 500.0}}, 1000.0, 3000.0, {1, 0}},
        // Equal capacities: every key is 0, the list order stays, and b
        // stands as far from the front's as from the back's: it goes back.
        {"equal distances", {{"a", 100.0}, {"b", 500.0}, {"c", 1900.0}}, 1000.0, 1000.0, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<ItemList> items(new ItemList);
        for (const auto& [name, mass] : c.entries) items->push_back(Ptr<IItem>(Unit1(name, mass).get()));
        Axles::SplitParts(items, 50.0, 50.0, c.ton1, c.ton2);
        std::vector<ULong> after;
        for (const Ptr<IItem>& i : *items) after.push_back(i->GetQuantity());
        EXPECT_EQ(after, c.after);
        ASSERT_EQ(items->size(), c.entries.size());
    }
    // Quantities matter: the split keeps a front entry at its count.
    const Ptr<ItemList> items = ListOf({Unit1("a", 100.0, 4), Unit1("z", 0.0, 0), Unit1("c", 2000.0, 2)});
    Axles::SplitParts(items, 50.0, 50.0, 1000.0, 3000.0);
    EXPECT_EQ(Pairs(*items), (std::vector<std::pair<std::string, ULong>>{{"a", 4}, {"z", 0}, {"c", 0}}));
    Axles::SplitParts(Ptr<ItemList>(), 1.0, 1.0, 1.0, 1.0);
}

// A block's quantity is read from its units and cannot be set: dealt as an
// entry of its own it would take their load twice and, sent to the back,
// leave the front part nothing to place. Only the units are dealt.
TEST(QuadrovaAxlesSplit, BlocksFollowTheirUnits)
{
    const Ptr<Item3dImpl> drum = Unit1("drum", 180.0, 24);
    const Ptr<Item3dImpl> pallet(new Item3dImpl("pallet", 1200, 1, 1, 14, 0, 400.0));
    const Ptr<IItem> drumBlock(new Block3dUni(Ptr<IItem3d>(drum.get()), 2, 2, 1));
    const Ptr<IItem> palletBlock(new Block3dUni(Ptr<IItem3d>(pallet.get()), 1, 1, 2));
    const Ptr<ItemList> items(new ItemList);
    for (const Ptr<IItem>& entry : {drumBlock, palletBlock, Ptr<IItem>(drum.get()), Ptr<IItem>(pallet.get())})
        items->push_back(entry);
    // The front holds the drums just so: the drums' block alone would fill
    // it, and the drums themselves went to the back.
    Axles::SplitParts(items, 24.0, 60000.0, 4320.0, 12380.0);
    EXPECT_EQ(drum->GetQuantity(), 24u);
    EXPECT_EQ(drumBlock->GetQuantity(), 6u);
    EXPECT_EQ(pallet->GetQuantity(), 0u);
    EXPECT_EQ(palletBlock->GetQuantity(), 0u);
    EXPECT_EQ(items->size(), 4u);
}

// --- Unwinding --------------------------------------------------------------------------

TEST(QuadrovaAxlesCancel, EveryUnwindingLeavesTheTaskAsItWas)
{
    struct Case {
        const char* what;
        Long front_pos;
        Long back_pos;
        Loads loads;
        unsigned least;  // calls of an undisturbed run, at least
    };
    const std::vector<Case> cases = {
        {"two iterations", 1000, 1999, {{9000.0, 0.0}, {5000.0, 0.0}, {0.0, 0.0}}, 40},
        {"axles at one point", 4000, 4000, {{9000.0, 0.0}}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = [&](unsigned k, bool& threw) {
            Rig rig;
            rig.d.log->k = k;
            const Ptr<ScriptedLorry> v = rig.Lorry(c.loads, 4000.0, 6000.0, 15000.0);
            v->SetFrontAxlePos(c.front_pos);
            v->SetBackAxlePos(c.back_pos);
            const Ptr<ItemList> items = ListOf({Light("A", 7), Light("B", 0), Light("C", 2)});
            const auto start = Pairs(*items);
            threw = false;
            try {
                rig.Pass(items, Ptr<IVehicle>(v.get()));
            } catch (const CancelException&) {
                threw = true;
                EXPECT_EQ(Pairs(*items), start) << "k=" << k;
                EXPECT_EQ(v->GetTonnage(), 15000.0) << "k=" << k;
                EXPECT_FALSE(rig.d.core->GetParam(kParamTonnage, nullptr)) << "k=" << k;
                EXPECT_EQ(rig.d.core->axle_part, 0) << "k=" << k;
            }
            return rig.d.log->seen;
        };
        bool threw = false;
        const unsigned calls = run(0, threw);
        ASSERT_FALSE(threw);
        ASSERT_GT(calls, c.least);
        for (unsigned k = 1; k <= calls; ++k) {
            run(k, threw);
            EXPECT_TRUE(threw) << "k=" << k;
        }
    }
}

// --- With the real layer packing --------------------------------------------------------

TEST(QuadrovaAxlesEndToEnd, ALorryPackedByTheDefaultMembersKeepsItsAxles)
{
    const RootFactory::Scoped models(&CreateModelObject);
    const Ptr<Axles> q(new Axles);
    const Ptr<RecordingLogger> log(new RecordingLogger);
    q->SetLogger(Ptr<ILogger>(log.get()));
    const Ptr<VehLorry> lorry(new VehLorry);
    lorry->SetName("L");
    lorry->SetSize(0, 8000);
    lorry->SetSize(1, 2400);
    lorry->SetSize(2, 2600);
    lorry->SetQuantity(1);
    lorry->SetFrontAxlePos(1000);
    lorry->SetBackAxlePos(1999);
    lorry->SetFrontAxleTon(9000.0);
    lorry->SetBackAxleTon(12000.0);
    // Six heavy cubes fill the front of the floor first.
    const Ptr<Item3dImpl> a(new Item3dImpl("A", 1000, 1000, 1000, 6, 0, 2000.0));
    q->SetParam(kParamTonnage, false, 0);
    const Ptr<PackResult> result(new PackResult);
    const Ptr<VehicleList> fleet(new VehicleList);
    fleet->push_back(Ptr<IVehicle>(lorry.get()));
    ASSERT_TRUE(q->PackTask(result, ListOf({a}), Ptr<IListVehicle>(fleet.get()), Ptr<Root>()));
    EXPECT_FALSE(With(log->calls, "M:QuadrovaAxle_iter:PACK-AXLE: iteration 1:").empty());
    ASSERT_GE(result->Size(), 1u);
    for (const Ptr<PackResultElement>& e : result->GetElements()) EXPECT_NE(e->GetAxleStatus(), 0);
    EXPECT_EQ(UnitsInResult(*result, Ptr<IItem>(a.get())) + a->GetQuantity(), 6u);
    EXPECT_EQ(lorry->GetTonnage(), -1.0);
    EXPECT_FALSE(q->GetParam(kParamTonnage, nullptr));
    EXPECT_TRUE(log->errors.empty());
}

// A lorry whose empty back axle is over its limit is not loaded: no load
// brings that axle within it. What it would have taken goes to the vehicle
// after it.
TEST(QuadrovaAxlesEndToEnd, ALorryOverItsAxleLimitWhenEmptyIsNotLoaded)
{
    const RootFactory::Scoped models(&CreateModelObject);
    const Ptr<Axles> q(new Axles);
    const Ptr<RecordingLogger> log(new RecordingLogger);
    q->SetLogger(Ptr<ILogger>(log.get()));
    const Ptr<VehLorry> lorry(new VehLorry);
    lorry->SetName("L");
    lorry->SetSize(0, 8000);
    lorry->SetSize(1, 2400);
    lorry->SetSize(2, 2600);
    lorry->SetQuantity(1);
    lorry->SetFrontAxlePos(1000);
    lorry->SetBackAxlePos(1999);
    lorry->SetFrontAxleTon(9000.0);
    lorry->SetBackAxleTon(2000.0);
    lorry->SetFrontAxleMas(3000.0);
    lorry->SetBackAxleMas(2500.0);
    const Ptr<Item3dImpl> a(new Item3dImpl("A", 1000, 1000, 1000, 4, 0, 100.0));
    const Ptr<PackResult> result(new PackResult);
    const Ptr<Vehicle> truck = Truck("T", 1);
    truck->SetSize(0, 8000);
    truck->SetSize(1, 2400);
    truck->SetSize(2, 2600);
    const Ptr<VehicleList> fleet(new VehicleList);
    fleet->push_back(Ptr<IVehicle>(lorry.get()));
    fleet->push_back(Ptr<IVehicle>(truck.get()));
    ASSERT_TRUE(q->PackTask(result, ListOf({a}), Ptr<IListVehicle>(fleet.get()), Ptr<Root>()));
    ASSERT_EQ(result->Size(), 1u);
    EXPECT_EQ(result->GetElements().front()->GetVehicle()->GetName(), "T");
    EXPECT_EQ(UnitsInResult(*result, Ptr<IItem>(a.get())), 4u);
    EXPECT_EQ(lorry->GetQuantity(), 1u);
    EXPECT_EQ(With(log->calls, "W:"),
              std::vector<std::string>{"W:QuadrovaAxle_empty_over:PACK-AXLE: L is over an axle limit when empty and is "
                                       "not loaded."});
    EXPECT_TRUE(With(log->calls, "M:QuadrovaAxle_iter:").empty());
}

}  // namespace
