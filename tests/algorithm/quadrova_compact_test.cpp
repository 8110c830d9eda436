#include "algorithm/quadrova_compact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "algorithm/driver_doubles.h"
#include "managers/pack_manager_wagon.h"
#include "model/axles.h"
#include "model/freight_car.h"

namespace {

using namespace algtest;
using Compact = QuadrovaCompact<QuadrovaImpl>;
using Attached = std::vector<std::pair<double, UShort>>;

// Keeps the part and the axis of every binding, then binds as M does.
template <class M>
class AttachLog : public M {
public:
    explicit AttachLog(Attached* sink) : sink_(sink) {}
    bool Attach(const Ptr<IVehicle>& source, double fill, UShort axis) override
    {
        // Logged before the base call, so the entry is there even if the binding itself fails or
        // throws.
        sink_->emplace_back(fill, axis);
        return M::Attach(source, fill, axis);
    }

private:
    Attached* sink_;
};

// The compaction layer over the stand-ins, its lorry and freight-car
// managers logging their bindings.
struct Rig {
    // The factory lambda captures this, and the managers it makes keep a pointer to the attached
    // member, so a Rig must stay where it was built; a copy would go on logging into the original.
    Rig()
        : d([this](const std::string& id) -> Ptr<Root> {
              if (id == PackManagerLorry::TypeId()) return Ptr<Root>(new AttachLog<PackManagerLorry>(&attached));
              if (id == PackManagerWagon::TypeId()) return Ptr<Root>(new AttachLog<PackManagerWagon>(&attached));
              return CreateModelObject(id);
          })
    {
    }
    Ptr<PackResultElement> Pass(const Ptr<ItemList>& items, const Ptr<IVehicle>& vehicle)
    {
        // The empty third argument means the pass gets no extra object to work with; the tests
        // vary only the items and the vehicle.
        return d.core->PackVehicle(items, vehicle, Ptr<Root>());
    }
    // Logged messages read "M:", a key, ":" and the text. Some have an empty key, as in
    // "M::PACK-COMP: ...", which is why callers looking for those pass a prefix that itself begins
    // with a colon. An empty prefix selects the messages of all keys.
    std::vector<std::string> Messages(const std::string& prefix) const { return With(d.log->calls, "M:" + prefix); }

    // Declared ahead of the driver so that it is built first and destroyed last: the managers the
    // driver owns write into it through a raw pointer.
    Attached attached;
    DriverOf<Compact> d;
};

// Callers often pass the raw pointer of a temporary Ptr. That works because the temporary lives to
// the end of the full expression, by which time the new Ptr shares the object; it relies on the
// reference count being kept in the object itself.
Ptr<IVehicle> AsVehicle(IVehicle* v) { return Ptr<IVehicle>(v); }

// The box holds 1000 x 500 x 500 = 2.5e8, the figure behind the load shares worked out below. A
// tonnage of -1.0 stands for no weight limit.
Ptr<Vehicle> Box1000(const std::string& name = "T", double tonnage = -1.0)
{
    return Ptr<Vehicle>(new Vehicle(name, 1000, 500, 500, 1, tonnage));
}

// Same dimensions as Box1000, so a case can swap one for the other and the load shares stay equal;
// only the kind of vehicle differs.
Ptr<FreightCar> Car()
{
    const Ptr<FreightCar> car(new FreightCar);
    car->SetName("car");
    car->SetSize(0, 1000);
    car->SetSize(1, 500);
    car->SetSize(2, 500);
    car->SetQuantity(1);
    return car;
}

// One axle limit is enough to make the lorry count as limited. Without it the lorry is compacted
// even when axles are switched on.
Ptr<VehLorry> Lorry(bool limits)
{
    const Ptr<VehLorry> lorry(new VehLorry);
    lorry->SetName("L");
    lorry->SetSize(0, 1000);
    lorry->SetSize(1, 500);
    lorry->SetSize(2, 500);
    lorry->SetQuantity(1);
    if (limits) lorry->SetFrontAxleTon(4000.0);
    return lorry;
}

// Declares a capacity of its own, smaller than its box.
class Declared : public Vehicle {
public:
    explicit Declared(long double capacity) : Vehicle("D", 1000, 500, 500, 1, -1.0), capacity_(capacity) {}
    long double GetCapacityVolume() const override { return capacity_; }

private:
    long double capacity_;
};

class OpenTruck : public Vehicle {
public:
    OpenTruck() : Vehicle("open", 1000, 500, 500, 1, -1.0) {}
    bool IsOpen() const override { return true; }
};

// A missing element and an item absent from the counts both read as 0, so callers can compare
// without checking for an empty result first.
ULong UnitsIn(const Ptr<PackResultElement>& e, const Ptr<Item3dImpl>& item)
{
    if (!e) return 0;
    const ItemCountMap counts = CountItems(*e);
    const auto it = counts.find(Ptr<IItem>(item.get()));
    return it == counts.end() ? 0 : it->second;
}

// Picks the progress entries that start with "Q6D_", in logged order; rfind with position 0 is a
// prefix test. Comparing the whole list therefore checks the order of the stages as well as their
// weights.
std::vector<std::string> Stages(const std::vector<std::string>& parts)
{
    std::vector<std::string> out;
    for (const std::string& p : parts)
        if (p.rfind("Q6D_", 0) == 0) out.push_back(p);
    return out;
}

std::vector<std::string> Repeat(const std::string& s, std::size_t n) { return std::vector<std::string>(n, s); }

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// --- Parameter code 2 and compaction in force ---------------------------------------

TEST(QuadrovaCompactParams, CodeTwoSetsDirectionAndCoefficient)
{
    struct Case {
        bool on;
        Long value;
        UShort dir;
        double coef;
        bool answer;
    };
    // Switching the code off and asking for direction 3 end the same way: direction 3 and
    // coefficient 1.0, which is compaction not in force. The last row shows the value being cut to
    // 16 bits: 0x10002 becomes 2.
    const std::vector<Case> cases = {
        {false, 1, 3, 1.0, false},
        {true, 3, 3, 1.0, false},
        {true, 0, 0, 8.0, true},
        {true, 0x10002, 2, 8.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Ptr<Compact> q(new Compact);
        q->SetParam(2, c.on, c.value);
        EXPECT_EQ(q->compact_dir, c.dir);
        EXPECT_EQ(q->compact_coef, c.coef);
        // 77 is no valid direction, so finding c.dir here afterwards proves the value was written.
        // It is written even when the answer is false; the next call shows that a null pointer is
        // accepted.
        Long value = 77;
        EXPECT_EQ(q->GetParam(2, &value), c.answer);
        EXPECT_EQ(value, c.dir);
        EXPECT_EQ(q->GetParam(2, nullptr), c.answer);
    }
    const Ptr<Compact> q(new Compact);
    // The coefficient alone turns the answer to false; no direction has been changed on this
    // object.
    q->compact_coef = 1.0;
    EXPECT_FALSE(q->GetParam(2, nullptr));
    q->SetParam(4, true, 3);
    Long principle = 0;
    EXPECT_TRUE(q->GetParam(4, &principle));
    EXPECT_EQ(principle, 3);
    EXPECT_EQ(q->ClassName(), "QuadrovaCompact");
    EXPECT_FALSE(q->CreateManager(Ptr<IVehicle>()));
}

TEST(QuadrovaCompactPass, SkipsWhereCompactionIsNotInForce)
{
    struct Case {
        const char* what;
        std::function<void(Compact&, ScriptedLayers&)> set;
        std::function<Ptr<IVehicle>()> vehicle;
        const char* first;  // the pass's first line
    };
    const auto truck = []() { return Ptr<IVehicle>(Box1000().get()); };
    const auto limited = []() { return Ptr<IVehicle>(Lorry(true).get()); };
    const auto unlimited = []() { return Ptr<IVehicle>(Lorry(false).get()); };
    // The limits must also be found when the vehicle handed in is an already loaded element that
    // only wraps the lorry.
    const auto loadedLimited = []() {
        const Ptr<VehLorry> lorry = Lorry(true);
        const Ptr<PackResultElement> e(new PackResultElement);
        e->vehicle_value = Ptr<IVehicle>(lorry.get());
        e->pset_value = Ptr<IPackManager>(new PackManagerLorry);
        e->quantity_value = 1;
        return Ptr<IVehicle>(e.get());
    };
    const auto coef = [](double c) { return [c](Compact& q, ScriptedLayers&) { q.compact_coef = c; }; };
    const auto axles = [](Compact&, ScriptedLayers& l) { l.on.insert(3); };
    const char* skip1 = "M::PACK-COMP: SKIP! (compact coef is 1.000000).";
    const char* start8 = "M::PACK-COMP: --> start (compact coef is 8.000000).";
    // Compaction is skipped for direction 3, for coefficients of 0 or below, and for 1.0 and 1.5,
    // yet 0.5 starts it. Axle limits block it only when axles are switched on and the vehicle has
    // limits; either one alone does not. The coefficient is printed as it stands, so a skip for
    // another reason still shows 8.000000.
    const std::vector<Case> cases = {
        {"switched off", [](Compact& q, ScriptedLayers&) { q.SetParam(2, false, 0); }, truck, skip1},
        {"direction 3", [](Compact& q, ScriptedLayers&) { q.compact_dir = 3; }, truck,
         "M::PACK-COMP: SKIP! (compact coef is 8.000000)."},
        {"coefficient 1.0", coef(1.0), truck, skip1},
        {"coefficient 1.5", coef(1.5), truck, "M::PACK-COMP: SKIP! (compact coef is 1.500000)."},
        {"coefficient 0", coef(0.0), truck, "M::PACK-COMP: SKIP! (compact coef is 0.000000)."},
        {"coefficient below 0", coef(-2.0), truck, "M::PACK-COMP: SKIP! (compact coef is -2.000000)."},
        {"coefficient 0.5", coef(0.5), truck, "M::PACK-COMP: --> start (compact coef is 0.500000)."},
        {"coefficient 8.0", coef(8.0), truck, start8},
        {"axles on, limits", axles, limited, "M::PACK-COMP: SKIP! (compact coef is 8.000000)."},
        {"axles on, element over limits", axles, loadedLimited, "M::PACK-COMP: SKIP! (compact coef is 8.000000)."},
        {"axles on, no limits", axles, unlimited, start8},
        {"axles off, limits", [](Compact&, ScriptedLayers&) {}, limited, start8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        c.set(*rig.d.core, *rig.d.layers);
        const Ptr<Item3dImpl> a = Unit("A", 3);
        const Ptr<IVehicle> v = c.vehicle();
        const Ptr<PackResultElement> e = rig.Pass(ListOf({a}), v);
        const auto lines = rig.Messages("");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), c.first);
        const bool skipped = std::string(c.first).find("SKIP") != std::string::npos;
        // Skipped: the core pass alone, bound to the whole vehicle along x.
        EXPECT_EQ(rig.attached.front(), std::make_pair(1.0, UShort(0)));
        if (skipped) {
            EXPECT_EQ(rig.attached.size(), 1u);
            EXPECT_EQ(rig.d.layers->packs, 1);
        }
        EXPECT_EQ(Stages(rig.d.log->parts).empty(), skipped);
        // Holds for skipped and compacted passes alike: whatever the trials lay and take back, the
        // units in the element and those left on the item must add up to the original three.
        EXPECT_EQ(UnitsIn(e, a) + a->GetQuantity(), 3u);
    }
}

// --- The stages -----------------------------------------------------------------------

TEST(QuadrovaCompactPass, FirstResultEmptyOrNearlyFullIsKept)
{
    struct Case {
        const char* what;
        ULong first;  // units the first pass lays
        ULong side;
        bool reworked;
    };
    const std::vector<Case> cases = {
        {"empty", 0, 100, false},
        {"less than a tenth free", 3, 430, false},  // 3 x 430^3 of 1000 x 500 x 500
        {"a quarter free", 3, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.d.layers->script = {c.first};
        // Once the script runs out, passes lay this many units. With 0 every trial fails, so even
        // the reworked case must end with the units of its first pass.
        rig.d.layers->load = 0;
        const Ptr<Item3dImpl> a = Unit("A", 5, c.side);
        const Ptr<PackResultElement> e = rig.Pass(ListOf({a}), AsVehicle(Box1000().get()));
        EXPECT_EQ(UnitsIn(e, a), c.first);
        EXPECT_EQ(rig.Messages(":PACK-COMP: --> finish").size(), c.reworked ? 1u : 0u);
        if (!c.reworked) {
            EXPECT_EQ(a->GetQuantity(), 5u - c.first);
            EXPECT_EQ(Stages(rig.d.log->parts), std::vector<std::string>{"Q6D_ALG_COMP1=0.200000"});
            EXPECT_EQ(rig.d.layers->packs, 1);
            EXPECT_FALSE(rig.d.core->suspended);
        }
    }
}

TEST(QuadrovaCompactPass, StepCountFollowsCoefficientAndLoadShare)
{
    struct Case {
        const char* what;
        double coef;
        std::function<Ptr<IVehicle>()> vehicle;
        int steps;
    };
    // Three units of 100^3 hold 3e6 of the capacity.
    const auto truck = []() { return AsVehicle(Box1000().get()); };
    // The coefficient is cut to a whole number of allowed steps, so 2.9 gives 2 and 0.5 gives 0,
    // and it is capped at 255. The last row gets none for a different reason: its load share is
    // 3e6 / 3.02e6, about 0.993, so the bounds are already close together. A start message is
    // still expected there, so the nearly-full check cannot be going by this declared capacity.
    const std::vector<Case> cases = {
        {"half", 0.5, truck, 0},
        {"two", 2.9, truck, 2},
        {"eight", 8.0, truck, 8},
        {"many", 300.0, truck, 255},
        {"load near the capacity", 8.0, []() { return AsVehicle(new Declared(3.02e6L)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.d.core->compact_coef = c.coef;
        const Ptr<Item3dImpl> a = Unit("A", 3);
        rig.Pass(ListOf({a}), c.vehicle());
        const auto start = rig.Messages("QuadrovaCompact_start");
        ASSERT_EQ(start.size(), 1u);
        EXPECT_EQ(start[0], "M:QuadrovaCompact_start:PACK-COMPACT: start compact pack by " + std::to_string(c.steps) +
                                " steps and for 1 items.");
        const auto end = rig.Messages("QuadrovaCompact_end");
        ASSERT_EQ(end.size(), 1u);
        // The first pass accounts for one of the packs. All three units are laid by then, so no
        // add stage contributes another.
        const std::size_t trials = static_cast<std::size_t>(rig.d.layers->packs - 1);
        EXPECT_EQ(end[0], "M:QuadrovaCompact_end:PACK-COMPACT: end of compact packing vahicle '" +
                              c.vehicle()->GetName() + "' by " + std::to_string(trials) + " steps and for 1 items.");
        // Every trial holds: the bisection stops once the bounds close in.
        EXPECT_EQ(trials, c.steps == 0 ? 0u : c.steps == 2 ? 2u : 7u);
        if (c.steps == 0) {
            EXPECT_EQ(rig.d.core->part_high, 1.0);
        }
    }
}

TEST(QuadrovaCompactPass, WithoutATrialThatHoldsTheFirstLoadStays)
{
    for (const int steps : {0, 8}) {
        SCOPED_TRACE(steps);
        Rig rig;
        rig.d.core->SetParam(2, true, 2);
        // Two ways to end up without a holding trial: 0.5 is in force but allows no steps, while
        // 8.0 runs trials that all lay nothing.
        rig.d.core->compact_coef = steps == 0 ? 0.5 : 8.0;
        rig.d.layers->script = {3};
        rig.d.layers->load = 0;
        const Ptr<Item3dImpl> a = Unit("A", 3);
        const Ptr<PackResultElement> e = rig.Pass(ListOf({a}), AsVehicle(Car().get()));
        EXPECT_EQ(UnitsIn(e, a), 3u);
        EXPECT_EQ(a->GetQuantity(), 0u);
        EXPECT_EQ(rig.d.core->part_high, 1.0);
        // r stays 1.0, so the roof of the car is left alone.
        for (const std::string& s : Stages(rig.d.log->parts)) EXPECT_NE(s.rfind("Q6D_ALG_COMP_ROOF", 0), 0u);
        // Either the first pass alone, or that pass and seven failed trials. Failures raise the
        // lower bound instead of lowering the upper one, but the gap halves just the same.
        EXPECT_EQ(rig.d.layers->packs, steps == 0 ? 1 : 8);
        EXPECT_EQ(rig.Messages(":PACK-COMP: --> finish").size(), 1u);
    }
}

TEST(QuadrovaCompactPass, BisectionFromTheLoadShareAlongTheDirection)
{
    for (const UShort dir : {UShort(0), UShort(1)}) {
        SCOPED_TRACE(dir);
        Rig rig;
        rig.d.core->SetParam(2, true, dir);
        // One cube of half the vehicle; trials alternate between holding it and not.
        rig.d.layers->script = {1, 1, 0, 1, 0, 1, 0};
        rig.d.layers->load = 0;
        const Ptr<Item3dImpl> a = Unit("A", 1, 500);
        const Ptr<PackResultElement> e = rig.Pass(ListOf({a}), AsVehicle(Box1000().get()));
        // The cube is 1.25e8 of 2.5e8, so the bounds start at 0.5 and 1.0. 0.75 holds and becomes
        // the upper bound, 0.625 fails and becomes the lower, and so on. All values are exact
        // binary fractions, which is why plain equality is enough. The first binding, 1.0 on axis
        // 0, belongs to the plain pass and ignores the direction.
        const std::vector<double> mids = {0.75, 0.625, 0.6875, 0.65625, 0.671875, 0.6640625};
        Attached expected = {{1.0, UShort(0)}};
        for (const double m : mids) expected.emplace_back(m, dir);
        EXPECT_EQ(rig.attached, expected);
        const auto steps = rig.Messages("QuadrovaCompact_step");
        ASSERT_EQ(steps.size(), mids.size());
        EXPECT_EQ(steps[0], "M:QuadrovaCompact_step:PACK-COMPACT: packing 0 step (0.750000 part of vechile) of "
                            "compact packing (1 items).");
        // 0.6640625 lies exactly halfway at six decimals; the expected text has it rounded to the
        // even digit.
        EXPECT_EQ(steps[5], "M:QuadrovaCompact_step:PACK-COMPACT: packing 5 step (0.664062 part of vechile) of "
                            "compact packing (1 items).");
        EXPECT_EQ(rig.Messages("QuadrovaCompact_end").back(),
                  "M:QuadrovaCompact_end:PACK-COMPACT: end of compact packing vahicle 'T' by 6 steps and for 1 items.");
        // The last trial failed, so its part became the lower bound, and the upper bound is the
        // smallest part that held. They are 0.0078125 apart.
        EXPECT_EQ(rig.d.core->part_low, 0.6640625);
        EXPECT_EQ(rig.d.core->part_high, 0.671875);
        // The last trial laid nothing, so finding the cube here shows that the load of the last
        // holding trial was put back.
        EXPECT_EQ(UnitsIn(e, a), 1u);
        EXPECT_EQ(a->GetQuantity(), 0u);
        // The bar counts the six trials the halving takes, not the eight allowed.
        EXPECT_EQ(Stages(rig.d.log->parts),
                  Join({{"Q6D_ALG_COMP1=0.200000", "Q6D_ALG_COMP_MAIN=0.750000"}, Repeat("Q6D_ALG_COMP2=0.166667", 6)}));
        EXPECT_EQ(rig.d.log->calls.back(), "M::PACK-COMP: --> finish");
    }
}

TEST(QuadrovaCompactPass, TonnageLetsATrialThatLeavesItemsHold)
{
    struct Case {
        const char* what;
        bool tonnage;
        double limit;
        bool holds;
    };
    // At a limit of 10.5 the two heavy units weigh 10.0 and leave 0.5, less than the light unit's
    // 1.0. Nothing left over could be added by weight, so the trial counts as holding although it
    // lays one unit fewer. Without a tonnage in use or a limit on the vehicle, that excuse does
    // not apply.
    const std::vector<Case> cases = {
        {"rest below the lightest unit left", true, 10.5, true},
        {"tonnage not in use", false, 10.5, false},
        {"unlimited vehicle", true, -1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        // Code 1 is the one that switches tonnage on.
        if (c.tonnage) rig.d.layers->on.insert(1);
        // The first pass takes all three; the first trial only the two heavy ones.
        rig.d.layers->script = {3, 2};
        rig.d.layers->load = 0;
        const Ptr<Item3dImpl> heavy(new Item3dImpl("H", 100, 100, 100, 2, 0, 5.0));
        const Ptr<Item3dImpl> light(new Item3dImpl("L", 100, 100, 100, 1, 0, 1.0));
        const Ptr<PackResultElement> e = rig.Pass(ListOf({heavy, light}), AsVehicle(Box1000("T", c.limit).get()));
        EXPECT_EQ(rig.d.core->part_high < 1.0, c.holds);
        EXPECT_EQ(UnitsIn(e, heavy), 2u);
        // When the trial holds, its smaller load replaces the first one and the light unit goes
        // back to the list; otherwise the first load of three stays.
        EXPECT_EQ(UnitsIn(e, light), c.holds ? 0u : 1u);
        EXPECT_EQ(light->GetQuantity(), c.holds ? 1u : 0u);
        EXPECT_EQ(heavy->GetQuantity(), 0u);
    }
}

TEST(QuadrovaCompactPass, RoofStageOnlyForAFreightCarCompactedInHeight)
{
    struct Case {
        const char* what;
        bool car;
        UShort dir;
        bool roof;
    };
    const std::vector<Case> cases = {
        {"freight car, height", true, 2, true},
        {"freight car, width", true, 1, false},
        {"truck, height", false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.d.core->SetParam(2, true, c.dir);
        // Only the first trial (0.75) holds the cube of half the vehicle.
        rig.d.layers->script = {1, 1};
        rig.d.layers->load = 0;
        const Ptr<Item3dImpl> a = Unit("A", 1, 500);
        const Ptr<IVehicle> v = c.car ? AsVehicle(Car().get()) : AsVehicle(Box1000().get());
        const Ptr<PackResultElement> e = rig.Pass(ListOf({a}), v);
        EXPECT_EQ(UnitsIn(e, a), 1u);
        // Without the roof stage the trials take its part of the bar too.
        std::vector<std::string> expected = Join({{"Q6D_ALG_COMP1=0.200000",
                                                   c.roof ? "Q6D_ALG_COMP_MAIN=0.550000" : "Q6D_ALG_COMP_MAIN=0.750000"},
                                                  Repeat("Q6D_ALG_COMP2=0.166667", 6)});
        if (!c.roof) {
            EXPECT_EQ(Stages(rig.d.log->parts), expected);
            EXPECT_EQ(rig.d.core->part_offset, 0.0);
            continue;
        }
        // The 0.75 share of the bar is split into 0.55 for the main trials and 0.2 for the roof.
        // Inside a stage each trial counts for one over the number of trials, here 1/5.
        expected = Join({expected, {"Q6D_ALG_COMP_ROOF=0.200000"}, Repeat("Q6D_ALG_COMP2=0.200000", 5)});
        EXPECT_EQ(Stages(rig.d.log->parts), expected);
        EXPECT_EQ(rig.d.core->part_offset, 1751.0);
        ASSERT_EQ(rig.attached.size(), 1u + 6u + 5u);
        // Skips the binding of the first pass and those of the six main trials.
        const Attached roof(rig.attached.begin() + 7, rig.attached.end());
        // Each fill is the offset 1751 plus a fraction halved between 0 and 0.75. The first is
        // 0.375; it fails, so the next is (0.375 + 0.75) / 2 = 0.5625, and each further failure
        // moves closer to 0.75.
        const Attached bisected = {
            {1751.375, 2}, {1751.5625, 2}, {1751.65625, 2}, {1751.703125, 2}, {1751.7265625, 2}};
        EXPECT_EQ(roof, bisected);
    }
}

TEST(QuadrovaCompactPass, AddStageOnlyWithItemsLeftAClosedVehicleAndPlainKind)
{
    struct Case {
        const char* what;
        ULong quantity;
        bool open;
        Byte kind;
        bool add;
    };
    // The first row meets all the conditions for the add stage, and each of the others breaks
    // exactly one of them.
    const std::vector<Case> cases = {
        {"items left", 5, false, 0, true},
        {"nothing left", 3, false, 0, false},
        {"open vehicle", 5, true, 0, false},
        {"kind not 0", 5, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.d.core->alg_kind = c.kind;
        const Ptr<Item3dImpl> a = Unit("A", c.quantity);
        const Ptr<IVehicle> v = c.open ? AsVehicle(new OpenTruck) : AsVehicle(Box1000().get());
        const Ptr<PackResultElement> e = rig.Pass(ListOf({a}), v);
        // All seven trials hold the three units of the first pass.
        std::vector<std::string> expected =
            Join({{"Q6D_ALG_COMP1=0.200000", "Q6D_ALG_COMP_MAIN=0.750000"}, Repeat("Q6D_ALG_COMP2=0.142857", 7)});
        // Brings the bar to 0.2 + 0.75 + 0.05 = 1.0. The stage lays the two units that the
        // compacted load left over, which is where the total of five comes from.
        if (c.add) expected.push_back("Q6D_ALG_COMP_ADD=0.050000");
        EXPECT_EQ(Stages(rig.d.log->parts), expected);
        EXPECT_EQ(UnitsIn(e, a), c.add ? 5u : 3u);
        EXPECT_EQ(a->GetQuantity(), c.quantity - UnitsIn(e, a));
        EXPECT_EQ(rig.d.log->calls.back(), "M::PACK-COMP: --> finish");
        EXPECT_FALSE(rig.d.core->suspended);
    }
}

TEST(QuadrovaCompactPass, ALoadedElementLosesOnlyWhatThePassAdded)
{
    Rig rig;
    const Ptr<Item3dImpl> old = Unit("X", 5);
    const Ptr<Item3dImpl> a = Unit("A", 6);
    // Two units of X are in the element before the pass, and X is also on the list with five more,
    // so units already loaded and units still to load share one item.
    const Ptr<PackResultElement> loaded = Loaded(Box1000(), 1, old, 2);
    const Ptr<PackResultElement> e = rig.Pass(ListOf({a, old}), Ptr<IVehicle>(loaded.get()));
    ASSERT_TRUE(e);
    EXPECT_EQ(rig.Messages(":PACK-COMP: --> finish").size(), 1u);
    EXPECT_EQ(UnitsIn(e, old), 2u);
    // If undoing a trial handed back everything in the element, this would rise to 7 and the two
    // loaded units would be gone.
    EXPECT_EQ(old->GetQuantity(), 5u);
    EXPECT_GT(UnitsIn(e, a), 0u);
    EXPECT_EQ(a->GetQuantity() + UnitsIn(e, a), 6u);
}

// --- Copies and unwinding ---------------------------------------------------------------

TEST(QuadrovaCompactCopy, CloneKeepsBoundsButNotTheRunState)
{
    const Ptr<Compact> q(new Compact);
    q->SetParam(2, true, 1);
    q->compact_coef = 4.0;
    // These values all differ from those of a new object, so the checks below can tell a copied
    // field from one left at its default.
    q->coef_on = 3.0;
    q->part_low = 0.25;
    q->part_high = 0.5;
    q->part_offset = 1251.0;
    q->suspended = true;
    q->door_area = 640;
    CopyMap map;
    const Ptr<Compact> c = CopyAs<Compact>(q, &map);
    ASSERT_TRUE(c);
    EXPECT_NE(c.get(), q.get());
    EXPECT_EQ(c->compact_dir, 1);
    EXPECT_EQ(c->compact_coef, 4.0);
    EXPECT_EQ(c->part_low, 0.25);
    EXPECT_EQ(c->part_high, 0.5);
    EXPECT_EQ(c->part_offset, 1251.0);
    // The flag and coef_on belong to a running pass, so the copy starts with its own defaults,
    // while the bounds and the offset do come across.
    EXPECT_FALSE(c->suspended);
    EXPECT_EQ(c->coef_on, 8.0);
    EXPECT_EQ(c->door_area, 640u);
    ASSERT_TRUE(c->pack_alg3d);
    // The inner algorithm is copied as well; sharing it would let the copy and the original
    // disturb each other.
    EXPECT_NE(c->pack_alg3d.get(), q->pack_alg3d.get());
    // The map records which copy stands for which original, keyed by the Root pointer.
    EXPECT_EQ(map[static_cast<Root*>(q.get())], static_cast<Root*>(c.get()));
    EXPECT_EQ(c->ClassName(), "QuadrovaCompact");

    // A core target is not a compaction layer: a new one is made.
    const Ptr<QuadrovaImpl> core(new QuadrovaImpl);
    const Ptr<Compact> fresh = CopyAs<Compact>(q, nullptr, core.get());
    ASSERT_TRUE(fresh);
    EXPECT_NE(static_cast<QuadrovaImpl*>(fresh.get()), core.get());
    const Ptr<Compact> target(new Compact);
    target->coef_on = 2.0;
    q->Clone(nullptr, target.get());
    EXPECT_EQ(target->part_offset, 1251.0);
    // A given target keeps its own coef_on, neither taking the source's 3.0 nor being reset to
    // 8.0.
    EXPECT_EQ(target->coef_on, 2.0);
    EXPECT_EQ(target->door_area, 640u);
}

TEST(QuadrovaCompactCancel, EveryUnwindingPutsTheListBackAndClearsTheFlag)
{
    // A freight car compacted in height, with units left for the add stage:
    // every stage runs.
    const auto pairs = [](const ItemList& list) {
        std::vector<std::pair<std::string, ULong>> out;
        for (const Ptr<IItem>& i : list) out.emplace_back(i->GetName(), i->GetQuantity());
        return out;
    };
    // Runs one pass on a new rig and cancels it at logged call number k; 0 never cancels. Returns
    // how many calls were seen, and reports through threw whether the pass was cut short.
    const auto run = [&](unsigned k, bool& threw) {
        Rig rig;
        rig.d.core->SetParam(2, true, 2);
        rig.d.layers->script = {1, 1};
        rig.d.layers->load = 0;
        rig.d.log->k = k;
        const Ptr<Item3dImpl> a = Unit("A", 2, 500);
        // An entry with no units has to survive a cancelled pass too.
        const Ptr<Item3dImpl> b = Unit("B", 0, 100);
        const Ptr<ItemList> items = ListOf({a, b});
        const auto start = pairs(*items);
        const Ptr<IVehicle> car = AsVehicle(Car().get());
        threw = false;
        try {
            rig.Pass(items, car);
        } catch (const CancelException&) {
            threw = true;
            EXPECT_EQ(pairs(*items), start) << "k=" << k;
            EXPECT_FALSE(rig.d.core->suspended) << "k=" << k;
            // Cancelling is switched off and the log cleared before the same rig is used again. A
            // flag left set or a damaged list would show here, as the second pass must announce
            // its start as usual.
            rig.d.log->k = 0;
            rig.d.log->calls.clear();
            rig.Pass(items, car);
            EXPECT_EQ(rig.Messages(":PACK-COMP: ").front(), "M::PACK-COMP: --> start (compact coef is 8.000000).")
                << "k=" << k;
        }
        if (!threw) {
            // Confirms that the uncancelled run really got through the roof and add stages;
            // otherwise the loop below would leave their unwinding untested.
            EXPECT_EQ(Stages(rig.d.log->parts).back(), "Q6D_ALG_COMP_ADD=0.050000");
            EXPECT_TRUE(std::find(rig.d.log->parts.begin(), rig.d.log->parts.end(), "Q6D_ALG_COMP_ROOF=0.200000") !=
                        rig.d.log->parts.end());
        }
        return rig.d.log->seen;
    };
    bool threw = false;
    const unsigned calls = run(0, threw);
    ASSERT_FALSE(threw);
    // Guards against a run so short that the loop below would prove little.
    ASSERT_GT(calls, 40u);
    // The runs are identical up to the cancelled call, so each k up to the count of the full run
    // must throw, and together they cover every point at which a pass can be cancelled here.
    for (unsigned k = 1; k <= calls; ++k) {
        run(k, threw);
        EXPECT_TRUE(threw) << "k=" << k;
    }
}

}  // namespace
