#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "job/fake_alg.h"
#include "job/solution.h"
#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/typed_item.h"
#include "model/axles.h"
#include "model/vehicle.h"
#include "result/placement_breaks.h"
#include "result/result_fakes.h"
#include "support/recording_logger.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using namespace restest;
using jobtest::FakeAlg;

Ptr<IItem3d> Cube(const std::string& name, ULong quantity)
{
    return Ptr<IItem3d>(new Item3dImpl(name, 1000, 1000, 1000, quantity, 0x112233, 1.0));
}

Ptr<IVehicle> Lorry() { return Ptr<IVehicle>(new Vehicle("lorry", 4000, 2400, 2600, 1, -1.0)); }

Ptr<IItem> AsItem(const Ptr<IItem3d>& item) { return Ptr<IItem>(item.get()); }

Ptr<ITask> TaskOf(std::initializer_list<Ptr<IItem>> items)
{
    const Ptr<ITask> task(new TaskSimple);
    for (const Ptr<IItem>& i : items) task->GetItems()->push_back(i);
    task->GetVehicles()->push_back(Lorry());
    return task;
}

// Task A x asked, rest A x left, and the given elements.
Ptr<Solution> Checked(ULong asked, ULong left, std::initializer_list<Ptr<PackResultElement>> elements,
                      const Ptr<IItem3d>& packedItem = Ptr<IItem3d>())
{
    const Ptr<Solution> s(new Solution);
    s->alg = Ptr<IQuadrova>(new FakeAlg);
    s->task = TaskOf({AsItem(Cube("A", asked))});
    const Ptr<IItem3d> rest = packedItem ? packedItem : Cube("A", left);
    rest->SetQuantity(left);
    s->rest = TaskOf({AsItem(rest)});
    for (const Ptr<PackResultElement>& e : elements) s->Append(e);
    return s;
}

Ptr<PackResultElement> LorryWith(std::initializer_list<Ptr<BoxPos3dImpl>> boxes, ULong quantity = 1)
{
    const Ptr<PackResultElement> e = Packed(Lorry(), Holding({SetOf(boxes)}));
    e->quantity_value = quantity;
    return e;
}

TEST(ResultCheckTest, PlacedAndLeftUnitsMustAddUpToTheTask)
{
    struct Case {
        const char* what;
        ULong asked, left;
        std::vector<Long> boxesAt;
        ULong times;
        bool passes;
    };
    const Case cases[] = {
        {"nothing packed, all left", 3, 3, {}, 1, true},
        {"two placed, one left", 3, 1, {0, 1000}, 1, true},
        {"the rest not lowered for a placed unit", 3, 3, {0}, 1, false},
        {"one unit lost", 3, 1, {0}, 1, false},
        {"an element loaded three times", 7, 1, {0, 1000}, 3, true},
        {"counted once where loaded three times", 3, 1, {0, 1000}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<IItem3d> item = Cube("A", 0);
        std::vector<Ptr<PackResultElement>> elements;
        if (!c.boxesAt.empty()) {
            const Ptr<PackManagerStub> m(new PackManagerStub);
            const Ptr<ManyBoxSet> set(new ManyBoxSet);
            for (const Long x : c.boxesAt) set->push_back(At(item, x));
            m->AddPackedSet(Ptr<IPackedSet>(set.get()));
            const Ptr<PackResultElement> e = Packed(Lorry(), m);
            e->quantity_value = c.times;
            elements.push_back(e);
        }
        const Ptr<Solution> s = Checked(c.asked, c.left, {}, item);
        for (const Ptr<PackResultElement>& e : elements) s->Append(e);
        EXPECT_EQ(s->CheckResult(), c.passes);
    }
}

TEST(ResultCheckTest, UnitsCountByNameAndZeroEntriesDrop)
{
    // A task item of quantity 0 found nowhere.
    const Ptr<Solution> s = Checked(2, 2, {});
    s->task->GetItems()->push_back(AsItem(Cube("ghost", 0)));
    EXPECT_TRUE(s->CheckResult());

    // An item of another name in the rest.
    s->rest->GetItems()->push_back(AsItem(Cube("B", 1)));
    EXPECT_FALSE(s->CheckResult());
    s->rest->GetItems()->back()->SetQuantity(0);
    EXPECT_TRUE(s->CheckResult());

    // Two task items of one name count together.
    const Ptr<Solution> twice = Checked(2, 3, {});
    twice->task->GetItems()->push_back(AsItem(Cube("A", 1)));
    EXPECT_TRUE(twice->CheckResult());
}

TEST(ResultCheckTest, WithoutTaskRestOrTheirItemListsTheCheckFails)
{
    const std::function<void(Solution&)> changes[] = {
        [](Solution& s) { s.task = nullptr; },
        [](Solution& s) { s.rest = nullptr; },
        [](Solution& s) { s.task->SetItems(nullptr); },
        [](Solution& s) { s.rest->SetItems(nullptr); },
    };
    int n = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(n++);
        const Ptr<Solution> s = Checked(1, 1, {});
        ASSERT_TRUE(s->CheckResult());
        change(*s);
        EXPECT_FALSE(s->CheckResult());
    }
}

TEST(ResultCheckTest, BoxesMayTouchButNotShareVolume)
{
    struct Case {
        const char* what;
        P3 second;
        bool passes;
    };
    const Case cases[] = {
        {"face to face along x", P3(1000, 0, 0), true},
        {"face to face along y", P3(0, 1000, 0), true},
        {"stacked", P3(0, 0, 1000), true},
        {"touching at an edge", P3(1000, 1000, 0), true},
        {"apart", P3(2500, 0, 0), true},
        {"on top, half across x", P3(500, 0, 1000), true},
        {"overlapping along x", P3(999, 0, 0), false},
        {"overlapping across", P3(500, 500, 500), false},
        {"the same place", P3(0, 0, 0), false},
        {"sticking out of the lorry", P3(3500, 0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<IItem3d> a = Cube("A", 0);
        const Ptr<Solution> s = Checked(2, 0, {LorryWith({At(a, 0), Place(a, 0, c.second)})}, a);
        EXPECT_EQ(s->CheckResult(), c.passes);
        EXPECT_EQ(s->CheckElements(PackAlgPtr()), c.passes);
    }

    const Ptr<IItem3d> a = Cube("A", 0);
    // Up in the air across x it shares no volume: it only has nothing to
    // stand on.
    const Ptr<BoxPos3dImpl> floor = At(a, 0), above = Place(a, 0, P3(500, 0, 1500));
    EXPECT_FALSE(PackResultElement::BoxesCollide(*floor, Ptr<IBoxPos3d>(above.get())));
    EXPECT_FALSE(PackResultElement::BoxesCollide(*above, Ptr<IBoxPos3d>(floor.get())));

    // A pair far apart in the list is found as well.
    const Ptr<PackResultElement> e = LorryWith({At(a, 3000), At(a, 0), At(a, 1000), At(a, 2000), At(a, 0, 0, 1000),
                                                Place(a, 0, P3(2900, 0, 0))});
    EXPECT_FALSE(e->CheckPlacement(PackAlgPtr()));
}

TEST(ResultCheckTest, AnOrientationTheItemForbidsFails)
{
    const Ptr<Item3dImpl> item(new Item3dImpl("A", 1000, 1000, 1000, 0, 0x112233, 1.0));
    // Only the faces across the height may be the bottom.
    item->bottom_value = 0x30;
    UShort lying = kNoCrank;
    for (UShort code = 0; code < kCrankCount && lying == kNoCrank; ++code)
        if (Crank3d::ItemAxisAlong(code, 2) != 2) lying = code;
    ASSERT_NE(lying, kNoCrank);
    const Ptr<IItem3d> a(item.get());

    for (const UShort code : {UShort(0), lying}) {
        SCOPED_TRACE(code);
        const Ptr<Solution> s = Checked(1, 0, {LorryWith({Place(a, code, P3(0, 0, 0))})}, a);
        EXPECT_EQ(s->CheckResult(), code == 0);
    }

    // An item that fits nowhere fails at once.
    item->bottom_value = 0;
    EXPECT_FALSE(LorryWith({At(a, 0)})->CheckPlacement(PackAlgPtr()));
}

// Cubes of 1000 mm and a few boxes of other lengths: a crate of the given
// top press under what the case stacks on it, everything above it counted,
// each load pressing where it stands.
TEST(ResultCheckTest, NoBoxCarriesMoreThanItsPressLimit)
{
    const auto crate = [](const char* name, double press, double mass) {
        const Ptr<Item3dImpl> c(new Item3dImpl(name, 1000, 1000, 1000, 0, 0x112233, mass));
        c->press_value[4] = c->press_value[5] = press;
        return Ptr<IItem3d>(c.get());
    };
    const Ptr<IItem3d> glass = crate("glass", 0.0, 150.0);
    const Ptr<IItem3d> firm = crate("firm", 100.0, 60.0);
    const Ptr<IItem3d> free = crate("free", kNoPress, 60.0);
    const Ptr<IItem3d> light = crate("light", kNoPress, 5.0);
    const auto box = [](const char* name, ULong length, ULong height, double press, double mass) {
        const Ptr<Item3dImpl> c(new Item3dImpl(name, length, 1000, height, 0, 0x112233, mass));
        c->press_value[4] = c->press_value[5] = press;
        return Ptr<IItem3d>(c.get());
    };
    const Ptr<IItem3d> block500 = box("block", 500, 1000, kNoPress, 60.0);
    const Ptr<IItem3d> short100 = box("short", 100, 1000, 30.0, 10.0);
    const Ptr<IItem3d> beam = box("beam", 1000, 500, kNoPress, 150.0);
    const Ptr<IItem3d> left = crate("left", 100.0, 60.0);
    const Ptr<IItem3d> right = crate("right", 100.0, 60.0);
    const Ptr<IItem3d> plank = box("plank", 2000, 100, kNoPress, 10.0);
    const Ptr<IItem3d> free150 = crate("heavy", kNoPress, 150.0);
    struct Case {
        const char* what;
        std::vector<Ptr<BoxPos3dImpl>> boxes;
        const char* broken;  // the box named, or none
    };
    const Case cases[] = {
        {"glass alone on the floor", {At(glass, 0)}, nullptr},
        {"glass under a light box", {At(glass, 0), At(light, 0, 0, 1000)}, "glass"},
        {"glass beside, touching", {At(glass, 0), At(free, 1000)}, nullptr},
        {"100 kg under 60", {At(firm, 0), At(free, 0, 0, 1000)}, nullptr},
        {"100 kg under 60 under 60", {At(firm, 0), At(free, 0, 0, 1000), At(free, 0, 0, 2000)}, "firm"},
        // 60 kg over two crates give each half; a third on top doubles it.
        {"60 kg across two", {At(firm, 0), At(firm, 1000), At(free, 500, 0, 1000)}, nullptr},
        {"120 kg across two", {At(firm, 0), At(firm, 1000), At(free, 500, 0, 1000), At(free, 500, 0, 2000)},
         nullptr},
        // Resting on a quarter of its foot, it weighs on that crate alone.
        {"a quarter on one, the rest over nothing", {At(firm, 0), Place(free, 0, P3(500, 500, 1000)),
                                                      Place(free, 0, P3(500, 500, 2000))},
         "firm"},
        // A beam of 150 kg on a firm block over [0, 500] and a short one of
        // 30 kg over [900, 1000]: by area the short end takes 25 kg, in
        // balance about 48.
        {"a beam over a gap", {At(block500, 0), At(short100, 900), At(beam, 0, 0, 1000)}, "short"},
        // 150 kg on the left half of a plank across two crates of 100: the
        // left one takes about 136 kg, not half of all.
        {"a box on one end of a plank", {At(left, 0), At(right, 1000), At(plank, 0, 0, 1000), At(free150, 0, 0, 1100)},
         "left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // High enough for three crates.
        const Ptr<PackResultElement> e =
            Packed(Ptr<IVehicle>(new Vehicle("high", 4000, 2400, 3000, 1, -1.0)), Holding({SetOf({})}));
        const Ptr<ManyBoxSet> set(new ManyBoxSet);
        for (const Ptr<BoxPos3dImpl>& b : c.boxes) set->push_back(b);
        e->pset_value = Holding({Ptr<IPackedSet>(set.get())});
        e->quantity_value = 1;
        const std::vector<PackResultElement::PressBreak> breaks = e->FindPressBreaks(PackAlgPtr());
        EXPECT_EQ(e->CheckPlacement(PackAlgPtr()), c.broken == nullptr);
        if (!c.broken) {
            EXPECT_TRUE(breaks.empty());
            continue;
        }
        ASSERT_EQ(breaks.size(), 1u);
        EXPECT_EQ(breaks[0].box->GetItem()->GetName(), c.broken);

        // The run's check names the box where the user reads the log.
        const Ptr<Solution> s(new Solution);
        s->Append(e);
        const Ptr<RecordingLogger> log(new RecordingLogger);
        s->SetLogger(Ptr<ILogger>(log.get()));
        EXPECT_EQ(s->WarnPressBreaks(), 1u);
        ASSERT_EQ(log->calls.size(), 1u);
        const tPointNd<Long, 3> at = breaks[0].box->GetPos();
        const std::string where = std::to_string(at[0]) + ", " + std::to_string(at[1]) + ", " + std::to_string(at[2]);
        EXPECT_EQ(log->calls[0].rfind(std::string("W:Solution_press:Box \"") + c.broken + "\" at " + where + " carries ", 0),
                  0u)
            << log->calls[0];
    }
}

// With the item press limits switched off nothing is overloaded.
TEST(ResultCheckTest, PressLimitsOffAreNotChecked)
{
    struct NoPress : FakeAlg {
        bool GetParam(const Byte& code, Long*) const override { return code != kParamItemPress; }
    };
    const Ptr<Item3dImpl> glass(new Item3dImpl("glass", 1000, 1000, 1000, 0, 0x112233, 150.0));
    glass->press_value[4] = glass->press_value[5] = 0.0;
    const Ptr<IItem3d> a(glass.get());
    const Ptr<PackResultElement> e = LorryWith({At(a, 0), At(a, 0, 0, 1000)});
    EXPECT_FALSE(e->CheckPlacement(PackAlgPtr()));
    const Ptr<NoPress> off(new NoPress);
    EXPECT_TRUE(e->CheckPlacement(PackAlgPtr(off.get())));
}

TEST(ResultCheckTest, AnElementWithoutVehicleOrManagerFailsTheResult)
{
    const Ptr<IItem3d> a = Cube("A", 0);
    for (const bool vehicle : {false, true}) {
        SCOPED_TRACE(vehicle);
        const Ptr<PackResultElement> bad(new PackResultElement);
        bad->quantity_value = 1;
        if (vehicle)
            bad->vehicle_value = Lorry();
        else
            bad->pset_value = Holding({SetOf({At(a, 0)})});
        EXPECT_FALSE(bad->CheckPlacement(PackAlgPtr()));
        // A good element beside it and an empty entry change nothing.
        const Ptr<Solution> s = Checked(1, 0, {LorryWith({At(a, 0)}), Ptr<PackResultElement>(), bad}, a);
        EXPECT_FALSE(s->CheckElements(PackAlgPtr()));
        EXPECT_FALSE(s->CheckResult());
        s->GetElements().pop_back();
        EXPECT_TRUE(s->CheckResult());
    }
}

// A lorry 13600 long whose front axle stands 1000 from the front and
// carries 3000 kg empty, with the given front limit, the back axle free.
Ptr<IVehicle> AxleLorry(double frontLimit)
{
    const Ptr<VehLorry> lorry(new VehLorry);
    lorry->SetName("axled");
    lorry->SetSize(0, 13600);
    lorry->SetSize(1, 2450);
    lorry->SetSize(2, 2700);
    lorry->SetFrontAxlePos(1000);
    lorry->SetBackAxlePos(2000);
    lorry->SetFrontAxleMas(3000.0);
    lorry->SetBackAxleMas(4000.0);
    lorry->SetFrontAxleTon(frontLimit);
    return Ptr<IVehicle>(lorry.get());
}

// What the check found, as the page names it: the kind, the boxes' names
// and places, the axle and the figures.
std::string Described(const PlacementBreak& b)
{
    const auto box = [](const Ptr<IBoxPos3d>& p) {
        if (!p) return std::string("-");
        const tPointNd<Long, 3> at = p->GetPos();
        return p->GetItem()->GetName() + "@" + std::to_string(at[0]) + "," + std::to_string(at[1]) + "," +
               std::to_string(at[2]);
    };
    char figures[64];
    std::snprintf(figures, sizeof figures, "%u %.1f/%.1f", static_cast<unsigned>(b.axle), b.load, b.limit);
    return std::to_string(static_cast<int>(b.kind)) + " " + box(b.box) + " " + box(b.other) + " " + figures;
}

// Each rule a plan can break is found with what names it; the result check
// fails exactly where something is found, the axle over its limit included
// where the algorithm keeps axle limits and the empty vehicle holds them.
TEST(ResultCheckTest, TheFindingsNameWhatIsBrokenAndFailTheCheck)
{
    const auto crate = [](const char* name, double press, double mass) {
        const Ptr<Item3dImpl> c(new Item3dImpl(name, 1000, 1000, 1000, 0, 0x112233, mass));
        c->press_value[4] = c->press_value[5] = press;
        return Ptr<IItem3d>(c.get());
    };
    const Ptr<IItem3d> glass = crate("glass", 0.0, 150.0);
    const Ptr<IItem3d> light = crate("light", kNoPress, 5.0);
    const Ptr<IItem3d> heavy = crate("heavy", kNoPress, 2000.0);
    const Ptr<Item3dImpl> uprightItem(new Item3dImpl("upright", 1000, 1000, 500, 0, 0x112233, 1.0));
    uprightItem->bottom_value = 0x30;
    const Ptr<IItem3d> upright(uprightItem.get());
    UShort lying = kNoCrank;
    for (UShort code = 0; code < kCrankCount && lying == kNoCrank; ++code)
        if (Crank3d::ItemAxisAlong(code, 2) != 2) lying = code;
    ASSERT_NE(lying, kNoCrank);

    struct NoAxles : FakeAlg {
        bool GetParam(const Byte& code, Long*) const override { return code != kParamAxles; }
    };
    struct PlainLorryKind : FakeAlg {
        bool GetParam(const Byte& code, Long* value) const override
        {
            if (code == kParamPrinciple && value) *value = 0x100;
            return true;
        }
    };
    const Ptr<IQuadrova> axlesOn(new FakeAlg), axlesOff(new NoAxles), otherKind(new PlainLorryKind);
    // 2000 kg at the front end: 3000 + 2000 x 11100 / 10600 on the front axle.
    const double frontLoad = 3000.0 + 2000.0 * 11100.0 / 10600.0;
    char axleOver[64];
    std::snprintf(axleOver, sizeof axleOver, "5 - - 1 %.1f/4000.0", frontLoad);
    struct Case {
        const char* what;
        Ptr<IVehicle> vehicle;
        std::vector<Ptr<BoxPos3dImpl>> boxes;
        Ptr<IQuadrova> alg;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"a legal plan", Lorry(), {At(glass, 0), At(light, 1000)}, axlesOn, {}},
        {"a box over its press limit", Lorry(), {At(glass, 1000), At(light, 1000, 0, 1000)}, axlesOn,
         {"4 glass@1000,0,0 - 0 5.0/0.0"}},
        {"two boxes in one place", Lorry(), {At(glass, 0), At(light, 2000), Place(light, 0, P3(500, 0, 0))}, axlesOn,
         {"3 glass@0,0,0 light@500,0,0 0 0.0/0.0"}},
        {"a box out of the vehicle", Lorry(), {At(light, 3500)}, axlesOn, {"2 light@3500,0,0 - 0 0.0/0.0"}},
        {"a box on a side it may not lie on", Lorry(), {Place(upright, lying, P3(0, 0, 0))}, axlesOn,
         {"1 upright@0,0,0 - 0 0.0/0.0"}},
        {"the front axle over its limit", AxleLorry(4000.0), {At(heavy, 0)}, axlesOn, {axleOver}},
        {"the same load carried well back", AxleLorry(4000.0), {At(heavy, 8000)}, axlesOn, {}},
        {"axle loads off", AxleLorry(4000.0), {At(heavy, 0)}, axlesOff, {}},
        {"an algorithm of another kind", AxleLorry(4000.0), {At(heavy, 0)}, otherKind, {}},
        {"over its limit empty already", AxleLorry(2500.0), {At(heavy, 0)}, axlesOn, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<ManyBoxSet> set(new ManyBoxSet);
        for (const Ptr<BoxPos3dImpl>& b : c.boxes) set->push_back(b);
        const Ptr<PackResultElement> e = Packed(c.vehicle, Holding({Ptr<IPackedSet>(set.get())}));
        const PackAlgPtr alg(c.alg.get());
        std::vector<std::string> found;
        for (const PlacementBreak& b : FindPlacementBreaks(*e, alg)) found.push_back(Described(b));
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(e->CheckPlacement(alg), c.found.empty());

        // The result's list names the element; the check of the whole
        // result fails with it.
        const Ptr<Solution> s(new Solution);
        s->alg = c.alg;
        s->task = TaskOf({});
        s->rest = TaskOf({});
        s->Append(e);
        const PlacementBreaks all = FindPlacementBreaks(*s, PackAlgPtr(s->alg.get()));
        ASSERT_EQ(all.size(), c.found.size());
        for (const PlacementBreak& b : all) EXPECT_EQ(b.element.get(), e.get());
        EXPECT_EQ(s->CheckElements(alg), c.found.empty());
    }

    // Without a manager nothing can be looked at: one finding of its own.
    const Ptr<PackResultElement> bare(new PackResultElement);
    bare->vehicle_value = Lorry();
    const PlacementBreaks none = FindPlacementBreaks(*bare, PackAlgPtr());
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].kind, PlacementBreak::kUnchecked);
}

// Placed by hand: no box beneath pulls, so a plank over two crates whose
// load stands over the far one's end rests on that one alone, all 160 kg on
// it, none pulled from the near one; a box whose load acts outside what it
// stands on, or that rests on an edge or a corner only, or on nothing, would
// tip and is named, by the findings and in the run's log; a box on the floor
// stands whatever it carries, and one half over an edge still stands.
TEST(ResultCheckTest, NoSupportPullsAndABoxThatWouldTipIsNamed)
{
    const auto box = [](const char* name, ULong length, ULong height, double press, double mass) {
        const Ptr<Item3dImpl> c(new Item3dImpl(name, length, 1000, height, 0, 0x112233, mass));
        c->press_value[4] = c->press_value[5] = press;
        return Ptr<IItem3d>(c.get());
    };
    // Pulling, the far crate would carry 196.25 kg of the 160 and the near
    // one -36.25.
    const Ptr<IItem3d> near = box("near", 1000, 1000, 159.0, 60.0);
    const Ptr<IItem3d> far = box("far", 1000, 1000, 159.0, 60.0);
    const Ptr<IItem3d> plank = box("plank", 3000, 100, kNoPress, 10.0);
    const Ptr<IItem3d> heavy = box("heavy", 1000, 1000, kNoPress, 150.0);
    const Ptr<IItem3d> crate = box("crate", 1000, 1000, kNoPress, 60.0);
    struct Case {
        const char* what;
        std::vector<Ptr<BoxPos3dImpl>> boxes;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"a plank's load over the far crate's end",
         {At(near, 0), At(far, 1000), At(plank, 0, 0, 1000), At(heavy, 1500, 0, 1100)},
         {"4 far@1000,0,0 - 0 160.0/159.0"}},
        {"a plank's load beyond the far crate",
         {At(near, 0), At(far, 1000), At(plank, 0, 0, 1000), At(heavy, 2000, 0, 1100)},
         {"4 far@1000,0,0 - 0 160.0/159.0", "6 plank@0,0,1000 - 0 0.0/0.0"}},
        {"an overhang on a crate on the floor", {At(crate, 0), At(heavy, 600, 0, 1000)},
         {"6 heavy@600,0,1000 - 0 0.0/0.0"}},
        {"half over the edge", {At(crate, 0), At(heavy, 500, 0, 1000)}, {}},
        {"on an edge only", {At(crate, 0), At(heavy, 1000, 0, 1000)}, {"6 heavy@1000,0,1000 - 0 0.0/0.0"}},
        {"on a corner only", {At(crate, 0), At(heavy, 1000, 1000, 1000)}, {"6 heavy@1000,1000,1000 - 0 0.0/0.0"}},
        {"over nothing", {At(crate, 0), At(heavy, 0, 0, 1500)}, {"6 heavy@0,0,1500 - 0 0.0/0.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<ManyBoxSet> set(new ManyBoxSet);
        for (const Ptr<BoxPos3dImpl>& b : c.boxes) set->push_back(b);
        const Ptr<IVehicle> high(new Vehicle("high", 4000, 2400, 3000, 1, -1.0));
        const Ptr<PackResultElement> e = Packed(high, Holding({Ptr<IPackedSet>(set.get())}));
        std::vector<std::string> found;
        for (const PlacementBreak& b : FindPlacementBreaks(*e, PackAlgPtr())) found.push_back(Described(b));
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(e->CheckPlacement(PackAlgPtr()), c.found.empty());

        // The run's check names each box that would tip where the user reads
        // the log.
        const std::vector<Ptr<IBoxPos3d>> tipping = e->FindTippingBoxes();
        const Ptr<Solution> s(new Solution);
        s->Append(e);
        const Ptr<RecordingLogger> log(new RecordingLogger);
        s->SetLogger(Ptr<ILogger>(log.get()));
        EXPECT_EQ(s->WarnTippingBoxes(), tipping.size());
        ASSERT_EQ(log->calls.size(), tipping.size());
        for (std::size_t i = 0; i < tipping.size(); ++i) {
            const tPointNd<Long, 3> at = tipping[i]->GetPos();
            const std::string where =
                std::to_string(at[0]) + ", " + std::to_string(at[1]) + ", " + std::to_string(at[2]);
            EXPECT_EQ(log->calls[i], "W:Solution_tip:Box \"" + tipping[i]->GetItem()->GetName() + "\" at " + where +
                                         " would tip: its own mass and all it carries act outside what it stands on.");
        }
    }
}

TEST(SolutionAfterReadTest, TheRestsPackedUnitsGoToTheUniversalBoxes)
{
    struct Case {
        const char* what;
        bool rest, types;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"rest with item types", true, true, {"A", "A", "T"}},
        {"no rest", false, true, {"T", "T", "T"}},
        {"rest without item types", true, false, {"T", "T", "T"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<ItemType> t(new ItemType("T", 1000, 1000, 1000, 1.0));
        // Five asked, three left: two stand in the lorry.
        const Ptr<Item3dElem> a(new Item3dElem("A", t, 5, 0x112233, 1.0));
        a->SetQuantity(3);
        std::vector<Ptr<BoxPos3dImpl>> boxes;
        for (Long x : {0, 1000, 2000}) {
            const Ptr<Item3dUniv> u(new Item3dUniv);
            u->SetType(t);
            boxes.push_back(At(Ptr<IItem3d>(u.get()), x));
        }
        const Ptr<Solution> s(new Solution);
        s->Append(LorryWith({boxes[0], boxes[1], boxes[2]}));
        if (c.rest) {
            s->rest = TaskOf({Ptr<IItem>(a.get())});
            if (c.types)
                s->rest->GetItemTypes()->push_back(t);
        }
        EXPECT_TRUE(s->AfterRead());
        std::vector<std::string> names;
        for (const Ptr<BoxPos3dImpl>& b : boxes) names.push_back(b->GetItem()->GetName());
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(a->GetQuantity(), 3u);
    }
}

}  // namespace
