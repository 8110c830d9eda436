/*
 * Checks the packing driver QuadrovaImpl, from its coded settings and its copies up to whole task
 * packs. A pack combines items into blocks, tries to add to the loads already in the result, then
 * goes through the vehicles in list order and repeats a load while items and vehicles last. Many
 * tests replace the layer packing with a scripted one and compare the recorded log and progress
 * parts; the end-to-end tests run the real one. Packed units leave an item's quantity and appear
 * in the result, so several checks are sums that have to stay constant. Managers are created by
 * name, so a scoped RootFactory has to be alive while one is made.
 */
#include "algorithm/quadrova_impl.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "algorithm/driver_doubles.h"
#include "managers/block_combiner_um.h"
#include "managers/pack_manager_criteria.h"
#include "managers/pack_manager_wagon.h"
#include "pack3d/pack_alg3d.h"
#include "model/axles.h"
#include "model/freight_car.h"
#include "model/trailer.h"

namespace {

using namespace algtest;

// --- Parameter codes ------------------------------------------------------------

TEST(QuadrovaImplParams, CodesAnswerAndForwardAsTheTableSays)
{
    struct Case {
        const char* what;
        std::function<void(QuadrovaImpl&)> set;
        Byte code;
        // When set, GetParam gets a null pointer instead of a long, so the answer is checked alone
        // and value stays at its starting 77.
        bool nullValue;
        bool answer;
        Long value;  // what the long holds afterwards; it starts at 77
    };
    // Code 4 reads back the style in the low byte and the kind in the high byte: style 3 gives 3,
    // kind 1 gives 256. The value 258 is 256 + 2, so its high byte is not zero, and the row
    // expects the style to be off with a 0 in the long. A setting that is off for code 5 also
    // writes 0, while an unknown code or a missing layer packing leaves the 77 alone.
    const std::vector<Case> cases = {
        {"tonnage flag, long untouched", [](QuadrovaImpl&) {}, 1, false, true, 77},
        {"tonnage off", [](QuadrovaImpl& q) { q.SetParam(1, false, 0); }, 1, false, false, 77},
        {"principle without a long", [](QuadrovaImpl& q) { q.SetParam(4, true, 3); }, 4, true, true, 77},
        {"high byte switches the style off", [](QuadrovaImpl& q) { q.SetParam(4, true, 258); }, 4, false, false, 0},
        {"style 3", [](QuadrovaImpl& q) { q.SetParam(4, true, 3); }, 4, false, true, 3},
        {"style off", [](QuadrovaImpl& q) {
             q.SetParam(4, true, 3);
             // Switching off ignores the value passed along: the 3 given here again does not
             // survive, and the long reads 0.
             q.SetParam(4, false, 3);
         }, 4, false, false, 0},
        {"kind in the high byte", [](QuadrovaImpl& q) { q.alg_kind = 1; }, 4, false, true, 256},
        {"default door area", [](QuadrovaImpl&) {}, 5, false, true, 1000},
        {"negative door area", [](QuadrovaImpl& q) { q.SetParam(5, true, -5); }, 5, false, false, 0},
        {"door area off", [](QuadrovaImpl& q) { q.SetParam(5, false, 700); }, 5, false, false, 0},
        {"door area on", [](QuadrovaImpl& q) { q.SetParam(5, true, 700); }, 5, false, true, 700},
        {"unknown code", [](QuadrovaImpl&) {}, 9, false, false, 77},
        {"no layer packing", [](QuadrovaImpl& q) {
             q.alg_kind = 1;
             // The kind is set to 1, yet without a layer packing code 4 has no answer at all: not
             // 256, but false with the long untouched.
             q.pack_alg3d = nullptr;
         }, 4, false, false, 77},
        {"no layer packing, no door area",
         [](QuadrovaImpl& q) {
             q.pack_alg3d = nullptr;
             q.SetParam(5, true, 5);
         },
         5, false, false, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new driver for each row, so that no setting from an earlier row reaches the next one.
        const Ptr<QuadrovaImpl> q(new QuadrovaImpl);
        c.set(*q);
        Long value = 77;
        EXPECT_EQ(q->GetParam(c.code, c.nullValue ? nullptr : &value), c.answer);
        EXPECT_EQ(value, c.value);
    }
    const Ptr<QuadrovaImpl> q(new QuadrovaImpl);
    // Without a layer packing the door area cannot be written either. GetParam alone would not
    // show this, as it answers false in that state, so the field itself is compared with its
    // default.
    q->pack_alg3d = nullptr;
    q->SetParam(5, true, 5);
    EXPECT_EQ(q->door_area, 1000u);
}

TEST(QuadrovaImplParams, CloneCopiesSettingsAndMembersThroughTheMap)
{
    const Ptr<QuadrovaImpl> q(new QuadrovaImpl);
    q->SetParam(4, true, 2);
    // The kind and the style share code 4, so the kind is set directly, after SetParam has put the
    // style into the layer packing.
    q->alg_kind = 1;
    q->door_area = 500;
    CopyMap map;
    const Ptr<QuadrovaImpl> c = CopyAs<QuadrovaImpl>(q, &map);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->alg_kind, 1);
    EXPECT_EQ(c->door_area, 500u);
    ASSERT_TRUE(c->pack_alg3d);
    // The style lives in the layer packing, not in the driver. The copy therefore needs a layer
    // packing of its own, and the style 2 read from it shows that the member's state came along.
    EXPECT_NE(c->pack_alg3d.get(), q->pack_alg3d.get());
    EXPECT_EQ(c->pack_alg3d->GetPackStyle(), 2);
    // The map leads from a source object to its copy. The cast picks the Root part of the copy,
    // because that is the pointer type the map stores.
    EXPECT_EQ(map[q->block_combiner.get()], static_cast<Root*>(c->block_combiner.get()));
    // Clear releases the members of the source; the copy was checked before, with both sides still
    // complete.
    q->Clear();
    EXPECT_FALSE(q->block_combiner);
    EXPECT_FALSE(q->pack_alg3d);
}

TEST(QuadrovaImplCopy, NewCopyHoldsCopiesOfItsMembersAndNotItsRunParts)
{
    const Ptr<QuadrovaImpl> q(new QuadrovaImpl);
    const Ptr<RecordingLogger> log(new RecordingLogger);
    q->SetLogger(Ptr<ILogger>(log.get()));
    // The logger and the deadline belong to a run, not to the settings. Both are set on the source
    // so that finding them empty in the copy means they were left behind, rather than never there.
    q->SetDeadline(CurrentTime() + 3600);
    const Ptr<QuadrovaImpl> c = CopyAs<QuadrovaImpl>(q);
    ASSERT_TRUE(c && c->block_combiner && c->pack_alg3d);
    EXPECT_EQ(c->ClassName(), "QuadrovaImpl");
    EXPECT_NE(c->block_combiner.get(), q->block_combiner.get());
    EXPECT_EQ(c->block_combiner->ClassName(), "BlockCombinerUM");
    EXPECT_NE(c->pack_alg3d.get(), q->pack_alg3d.get());
    EXPECT_EQ(c->pack_alg3d->ClassName(), "PackAlg3d");
    EXPECT_FALSE(c->GetLogger());
    EXPECT_EQ(c->GetDeadline(), DateTime());
    // The copy's own genome list: one entry, the copied layer packing.
    EXPECT_EQ(c->GenomSize(), q->GenomSize());
    EXPECT_GT(c->GenomSize(), 0u);
}

TEST(QuadrovaImplCopy, SharedCombinerStaysSharedAndAnEmptyOneStaysEmpty)
{
    const Ptr<QuadrovaImpl> a(new QuadrovaImpl), b(new QuadrovaImpl);
    // Both drivers now hold one combiner, while each keeps the layer packing it was made with.
    b->block_combiner = a->block_combiner;
    CopyMap map;
    // One map serves both clones. The first records the copied combiner, the second finds it
    // there, so the copies share it just as the sources do. With a map each, the copies would end
    // up with two combiners.
    const Ptr<QuadrovaImpl> ca = CopyAs<QuadrovaImpl>(a, &map), cb = CopyAs<QuadrovaImpl>(b, &map);
    ASSERT_TRUE(ca && cb && ca->block_combiner);
    EXPECT_EQ(ca->block_combiner.get(), cb->block_combiner.get());
    EXPECT_NE(ca->block_combiner.get(), a->block_combiner.get());
    EXPECT_NE(ca->pack_alg3d.get(), cb->pack_alg3d.get());

    // The default combiner of the new copy is released, not kept.
    const Ptr<QuadrovaImpl> bare(new QuadrovaImpl);
    bare->block_combiner = nullptr;
    const Ptr<QuadrovaImpl> copy = CopyAs<QuadrovaImpl>(bare);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->block_combiner);
    EXPECT_TRUE(copy->pack_alg3d);

    // A target of the class keeps its identity; its old members go.
    const Ptr<QuadrovaImpl> target(new QuadrovaImpl);
    // This extra reference keeps the old combiner alive past the clone, so that its count can be
    // read afterwards.
    const Ptr<IBlockCombiner> old = target->block_combiner;
    EXPECT_EQ(bare->Clone(nullptr, target.get()), static_cast<Root*>(target.get()));
    EXPECT_FALSE(target->block_combiner);
    // A count of one means that the reference held here is the last and that the target has
    // released its own.
    EXPECT_EQ(old->RefCount(), 1);
}

// The driver lets go of the layer packing before the combiner.
TEST(QuadrovaImplCopy, DestructorDropsTheLayersThenTheCombiner)
{
    // Static, because member functions of a local class cannot use the automatic variables of the
    // function around them. It outlives a single run of the test, hence the clear below.
    static std::vector<std::string> gone;
    struct DyingCombiner : vehtest::FakeCombiner {
        ~DyingCombiner() override { gone.push_back("combiner"); }
    };
    struct DyingLayers : ScriptedLayers {
        ~DyingLayers() override { gone.push_back("layers"); }
    };
    gone.clear();
    {
        // The driver lives in this inner block, so its destructor has run and both entries are
        // written before the order is compared.
        const Ptr<QuadrovaImpl> q(new QuadrovaImpl);
        q->block_combiner = Ptr<IBlockCombiner>(new DyingCombiner);
        q->pack_alg3d = Ptr<IPackAlg3d>(new DyingLayers);
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"layers", "combiner"}));
}

// --- Manager choice ---------------------------------------------------------------

class DoorlessVan : public Vehicle {
public:
    DoorlessVan() : Vehicle("van", 1000, 500, 500, 1, -1.0) {}
    // Door type 0 has no manager name: ManagerName answers an empty string for it, and
    // CreateManager has to choose a class without one.
    Byte GetDoorType() const override { return 0; }
};

// Keeps the door area it was given; made for the freight-car name.
class DoorAreaManager : public virtual PackManagerLorry {
public:
    void SetDoorArea(const ULong& a) override { area = a; }
    ULong GetDoorArea() const override { return area; }
    // Starts at 0, so a later 1000 or 640 can only have come through SetDoorArea.
    ULong area = 0;
};

// The name depends first on the door type, then on kind and style. Container, lorry and trailer
// share the lorry column, where style 2 or 3 changes the class only while the kind is 0. The
// freight car keeps its wagon manager in all rows, and door type 3 keeps the MinZ one.
TEST(QuadrovaImplManagers, NameFollowsDoorKindAndPrinciple)
{
    struct Case {
        const char* what;
        Byte algKind;
        Byte style;
        const char* lorry;
        const char* car;
    };
    const std::vector<Case> cases = {
        {"defaults", 0, 0, "PackManagerLorry", "PackManagerWagon"},
        {"style 1", 0, 1, "PackManagerLorry", "PackManagerWagon"},
        {"style 2", 0, 2, "PackManagerLorryMinZ", "PackManagerWagon"},
        {"style 3", 0, 3, "PackManagerLorryMaxSq", "PackManagerWagon"},
        {"kind 1 forces plain", 1, 2, "PackManagerLorry", "PackManagerWagon"},
        {"kind 2", 2, 3, "PackManagerLorry", "PackManagerWagon"},
    };
    const Ptr<IVehicle> container(new Vehicle("c", 1000, 500, 500, 1, -1.0));
    const Ptr<IVehicle> lorry(new VehLorry);
    const Ptr<IVehicle> trailer(new VehTrailer);
    const Ptr<IVehicle> car(new FreightCar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<QuadrovaImpl> q(new QuadrovaImpl);
        q->alg_kind = c.algKind;
        // The style goes straight into the layer packing, so the row's kind stays as it was set on
        // the line before.
        q->pack_alg3d->SetPackStyle(c.style);
        for (const Ptr<IVehicle>& v : {container, lorry, trailer}) EXPECT_EQ(q->ManagerName(v->GetDoorType()), c.lorry);
        EXPECT_EQ(q->ManagerName(car->GetDoorType()), c.car);
        EXPECT_EQ(q->ManagerName(3), "PackManagerLorryMinZ");
        EXPECT_EQ(q->ManagerName(0), "");
    }
}

TEST(QuadrovaImplManagers, CreatedByNameWithFallbacksAndSettings)
{
    // The model's creator, with the freight-car manager unknown or replaced.
    const auto models = [](const std::string& id) {
        return id == "PackManagerWagon" ? Ptr<Root>() : CreateModelObject(id);
    };
    // Held in an optional so that this creator can be removed halfway through the test, before
    // another takes its place; in_place builds the guard where it stays.
    std::optional<RootFactory::Scoped> creator(std::in_place, models);
    const Ptr<QuadrovaImpl> q(new QuadrovaImpl);
    const Ptr<RecordingLogger> log(new RecordingLogger);
    q->SetLogger(Ptr<ILogger>(log.get()));
    q->SetParam(4, true, 2);

    const Ptr<IPackManager> doorless = q->CreateManager(Ptr<IVehicle>(new DoorlessVan));
    // A vehicle without a door type gets the MaxSq manager although the style is 2, which would
    // name MinZ for a lorry. This is a regular choice and not a fallback, so nothing is logged.
    EXPECT_TRUE(dynamic_cast<PackManagerLorryMaxSq*>(doorless.get()));
    EXPECT_TRUE(log->calls.empty());

    const Ptr<IPackManager> minz = q->CreateManager(Ptr<IVehicle>(new VehLorry));
    EXPECT_TRUE(dynamic_cast<PackManagerLorryMinZ*>(minz.get()));
    EXPECT_EQ(minz->GetPackPrinciple(), 2);
    EXPECT_TRUE(log->calls.empty());

    // No freight-car manager is known by that name here.
    const Ptr<IPackManager> fallback = q->CreateManager(Ptr<IVehicle>(new FreightCar));
    ASSERT_TRUE(fallback);
    // The fallback is the plain lorry manager, whatever the style: with style 2 still set, no MinZ
    // manager is made. A single warning names the class that could not be created.
    EXPECT_EQ(fallback->ClassName(), "PackManagerLorry");
    ASSERT_EQ(log->calls.size(), 1u);
    EXPECT_EQ(log->calls[0], "W:QuadrovaImpl_ManagerError:Can't create manager whit name \"PackManagerWagon\", "
                             "use default manager instead this.");

    // The first creator has to go before the next one is installed, so that the two scopes do not
    // overlap.
    creator.reset();
    const RootFactory::Scoped wagon([models](const std::string& id) {
        return id == "PackManagerWagon" ? Ptr<Root>(new DoorAreaManager) : models(id);
    });
    // Makes a new manager at each call, so a changed setting shows in the next one. The result is
    // null when the manager is of another class, which the first assertion below catches before
    // the fields are read.
    const auto made = [&q]() {
        const Ptr<IPackManager> m = q->CreateManager(Ptr<IVehicle>(new FreightCar));
        return Ptr<DoorAreaManager>(dynamic_cast<DoorAreaManager*>(m.get()));
    };
    ASSERT_TRUE(made());
    EXPECT_EQ(made()->area, 1000u);
    EXPECT_EQ(made()->GetPackPrinciple(), 2);
    EXPECT_TRUE(made()->GetVehicle());
    q->SetParam(5, true, 640);
    EXPECT_EQ(made()->area, 640u);
    // Still the one warning from before: a name the creator knows adds no message.
    EXPECT_EQ(log->calls.size(), 1u);

    EXPECT_FALSE(q->CreateManager(Ptr<IVehicle>()));
}

// --- Task pack ----------------------------------------------------------------------

TEST(QuadrovaImplTask, RepeatsALoadAsTheVehicleAndItemsAllow)
{
    // Traced through: the first load takes 3 of the 15 units and leaves 12. These would allow 12 /
    // 3 = 4 more loads, but only 2 trucks T are left, so the load counts 3 times and 6 units
    // remain. Truck S then takes 3, which leaves 3. The vehicle with quantity 0 comes first in the
    // list and is passed over without a start message.
    Driver d;
    const Ptr<Item3dImpl> a = Unit("A", 15);
    const Ptr<Vehicle> empty = Truck("empty", 0);
    const Ptr<Vehicle> t3 = Truck("T", 3);
    const Ptr<Vehicle> spare = Truck("S", 1);
    const Ptr<Root> rec = d.Pack(ListOf({a}), Fleet({empty, t3, spare}));
    ASSERT_TRUE(rec);
    ASSERT_EQ(d.result->Size(), 2u);
    const Ptr<PackResultElement> first = d.result->GetElements().front();
    EXPECT_EQ(first->GetQuantity(), 3u);
    EXPECT_EQ(first->GetVehicle().get(), static_cast<IVehicle*>(t3.get()));
    EXPECT_EQ(t3->GetQuantity(), 0u);
    EXPECT_EQ(spare->GetQuantity(), 0u);
    EXPECT_EQ(a->GetQuantity(), 15u - 3 * 3 - 3);
    // Two calls for four loads: the repeats of T are counted, not packed again.
    EXPECT_EQ(d.layers->packs, 2);
    EXPECT_EQ(d.layers->lops_made, 1);
    EXPECT_EQ(d.layers->chink, 50);
    EXPECT_EQ(d.layers->brk, 0);
    EXPECT_EQ(d.layers->max_height, 500u);

    const std::vector<std::string> expected = {
        "M:QuadrovaImpl_start:PCK: start pack 15 items of 1 types.",
        "M:QuadrovaImpl_cmbine:PCK: block combined, 1 items => 0 blocks.",
        "M:QuadrovaImpl_duplicatind:PACK: - start addpacking res=0, itm=1, veh=3.",
        "M:QuadrovaImpl_duplicatind:PACK: - end addpacking and start packing res=0, itm=1, veh=3.",
        "M:pck_v_start:~~~: start packing 15 items to vehicle 'T'.",
        "M::Start pack T by 15 items",
        "M::End pack T, packed: 3 items, remainds: 12 items",
        "M:pck_v_finish:~~~: vehicle T packed 3 times by 3 items, 6 items remainds.",
        "M:pck_v_start:~~~: start packing 6 items to vehicle 'S'.",
        "M::Start pack S by 6 items",
        "M::End pack S, packed: 3 items, remainds: 3 items",
        "M:pck_v_finish:~~~: vehicle S packed 1 times by 3 items, 3 items remainds.",
        "M:QuadrovaImpl_duplicatind:PCK: - end packing res=2, itm=1, veh=3.",
        "M:QuadrovaImpl_finish:PCK: end pack.",
    };
    EXPECT_EQ(With(d.log->calls, "M:"), expected);
    // Nothing to add to: the add-packing's part goes to the packing. The
    // last vehicle there is to load takes the rest of the packing's part.
    const std::vector<std::string> stages = {"CMB=0.200000",  "PLN-Q=0.100000", "ADD=0.000000",
                                             "PCK=0.700000",  "PCK-V=0.500000", "PCK-V=0.500000"};
    // The first vehicle pass gets 1/2. Halving would give the second 1/4, but S is the last
    // vehicle to load, so it takes the 1/2 that is left.
    EXPECT_EQ(d.log->parts, stages);
    EXPECT_EQ(d.layers->restored, 2);
}

// The bar's parts follow the settings: combining blocks of blocks is the long
// stage while the plane steps try a few sets; trying a share of every set
// makes the packing the long one. Each row adds up to the whole bar.
TEST(QuadrovaImplTask, StageSharesFollowTheCombinerAndThePlaneSteps)
{
    struct Case {
        ULong maxIter;
        double stop3d;
        bool adding;
        StageShares want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With adding, the packing's part is split 2 to 5. In the slow row 0.4 becomes 0.4 * 2/7 =
    // 0.1143 and 0.4 * 5/7 = 0.2857; in the full row 0.78 becomes 0.2229 and 0.5571. The long
    // packing needs both a combiner with iterations and a stop above 0 and up to 1, or not a
    // number: with 0 iterations a stop of 1.0 keeps the plain shares, and with 3 iterations a stop
    // of 0 or 10 gives the slow ones.
    const Case cases[] = {
        {0, 0.0, false, {0.2, 0.1, 0.0, 0.7}},   // fast
        {0, 10.0, false, {0.2, 0.1, 0.0, 0.7}},  // norm
        {0, 1.0, true, {0.2, 0.1, 0.2, 0.5}},    // plain combining into a loaded result
        {3, 10.0, false, {0.45, 0.15, 0.0, 0.4}},  // slow
        {3, 0.0, false, {0.45, 0.15, 0.0, 0.4}},
        {3, 10.0, true, {0.45, 0.15, 0.1143, 0.2857}},
        {kULongMax, 1.0, false, {0.2, 0.02, 0.0, 0.78}},  // full
        {3, 0.5, false, {0.2, 0.02, 0.0, 0.78}},
        {3, nan, false, {0.2, 0.02, 0.0, 0.78}},  // no stop at all
        {3, 1.0, true, {0.2, 0.02, 0.2229, 0.5571}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxIter << " / " << c.stop3d << " / " << c.adding);
        BlockCombinerUM combiner;
        combiner.SetMaxIter(c.maxIter);
        PackAlg3d layers;
        layers.stop_criteria = c.stop3d;
        const StageShares got = StageSharesFor(combiner, layers, c.adding);
        // The expected shares are rounded to four digits, hence 1e-4. The sum below is taken from
        // the computed values and can be held to 1e-12.
        EXPECT_NEAR(got.combine, c.want.combine, 1e-4);
        EXPECT_NEAR(got.sets, c.want.sets, 1e-4);
        EXPECT_NEAR(got.adding, c.want.adding, 1e-4);
        EXPECT_NEAR(got.packing, c.want.packing, 1e-4);
        EXPECT_NEAR(got.combine + got.sets + got.adding + got.packing, 1.0, 1e-12);
    }
}

// The task's stages open with those parts.
TEST(QuadrovaImplTask, StagesOpenWithTheirShares)
{
    Driver d;
    Ptr<BlockCombinerUM> combiner(new BlockCombinerUM);
    // Three iterations select the row with the long combining stage, so the shares differ from the
    // 0.2 and 0.1 of the default driver double.
    combiner->SetMaxIter(3);
    d.core->block_combiner = Ptr<IBlockCombiner>(combiner.get());
    ASSERT_TRUE(d.Pack(ListOf({Unit("A", 4)}), Fleet({Truck("T", 1)})));
    std::vector<std::string> stages;
    for (const std::string& part : d.log->parts)
        for (const char* name : {"CMB=", "PLN-Q=", "ADD=", "PCK="})
            if (part.rfind(name, 0) == 0) stages.push_back(part);
    const std::vector<std::string> want = {"CMB=0.450000", "PLN-Q=0.150000", "ADD=0.000000", "PCK=0.400000"};
    EXPECT_EQ(stages, want);
}

TEST(QuadrovaImplTask, EmptyPassIsDroppedAndTheNextVehicleTried)
{
    Driver d;
    const Ptr<Item3dImpl> a = Unit("A", 4);
    // The scripted layers now load nothing. A pass without a load must leave no element, no finish
    // message and no changed quantity, and the loop must go on to the next vehicle instead of
    // trying the same one for its second truck.
    d.layers->load = 0;
    const Ptr<Vehicle> t = Truck("T", 2);
    const Ptr<Vehicle> u = Truck("U", 2);
    d.Pack(ListOf({a}), Fleet({t, u}));
    EXPECT_EQ(d.result->Size(), 0u);
    EXPECT_EQ(d.layers->packs, 2);
    EXPECT_TRUE(With(d.log->calls, "M:pck_v_finish").empty());
    EXPECT_EQ(With(d.log->calls, "M:pck_v_start").size(), 2u);
    EXPECT_EQ(t->GetQuantity(), 2u);
    EXPECT_EQ(a->GetQuantity(), 4u);
}

TEST(QuadrovaImplTask, ThirtyFirstPassTakesOneNineHundredth)
{
    Driver d;
    // One unit per pass: 31 units need 31 passes, which uses 31 of the 32 trucks.
    d.layers->load = 1;
    // Unlimited trucks would be repeated at once; these take one load each,
    // and one is spare: no pass is the last there can be.
    const Ptr<Item3dImpl> a = Unit("A", 31);
    std::vector<Ptr<Vehicle>> trucks;
    Ptr<VehicleList> list(new VehicleList);
    for (int i = 0; i < 32; ++i) {
        trucks.push_back(Truck("T" + std::to_string(i), 1));
        list->push_back(Ptr<IVehicle>(trucks.back().get()));
    }
    d.Pack(ListOf({a}), Ptr<IListVehicle>(list.get()));
    EXPECT_EQ(d.result->Size(), 31u);
    std::vector<std::string> passes;
    for (const std::string& p : d.log->parts)
        if (p.rfind("PCK-V=", 0) == 0) passes.push_back(p);
    // Has to stop the test on a mismatch, as the lines below index up to entry 30.
    ASSERT_EQ(passes.size(), 31u);
    EXPECT_EQ(passes[0], "PCK-V=0.500000");
    // Each pass gets half the part of the one before, down to 1/2^30 for the thirtieth.
    // std::to_string keeps six decimals, so that part reads 0.000000, while the 1/900 of the next
    // pass reads 0.001111.
    EXPECT_EQ(passes[29], "PCK-V=" + std::to_string(1.0 / double(1u << 30)));
    EXPECT_EQ(passes[30], "PCK-V=" + std::to_string(1.0 / 900.0));
}

TEST(QuadrovaImplTask, NothingToPackAnswersNullAndLeavesTheResult)
{
    Driver d;
    // A result that is already loaded, so that an unchanged size of 1 differs from a result that
    // was emptied or never filled.
    d.result->Append(Loaded(Truck("old", 1), 1, Unit("X", 0), 1));
    {
        // The work time is counted from the given start up to the clock: 1000012 - 1000000 = 12.
        // The clock's scope ends before the pack, which must leave those 12 as they are.
        const FakeClock clock(1000012);
        d.result->SetWorkTime(1000000);
    }
    const Ptr<Root> rec = d.Pack(ListOf({Unit("A", 0), Unit("B", 0)}), Fleet({Truck("T", 1)}));
    // With no units in the whole list the task stops after the first add-packing message: no
    // record comes back and no layers are packed, although a truck is free.
    EXPECT_FALSE(rec);
    EXPECT_EQ(d.result->Size(), 1u);
    EXPECT_EQ(d.result->GetWorkTime(), 12.0);
    const std::vector<std::string> expected = {
        "M:QuadrovaImpl_start:PCK: start pack 0 items of 2 types.",
        "M:QuadrovaImpl_cmbine:PCK: block combined, 2 items => 0 blocks.",
        "M:QuadrovaImpl_duplicatind:PACK: - start addpacking res=1, itm=2, veh=1.",
    };
    EXPECT_EQ(With(d.log->calls, "M:"), expected);
    EXPECT_EQ(d.layers->packs, 0);
}

TEST(QuadrovaImplTask, NoResultPacksNothing)
{
    Driver d;
    const Ptr<Item3dImpl> a = Unit("A", 5);
    const Ptr<Vehicle> t = Truck("T", 1);
    // A missing result ends the call before the first log line, so neither the items nor the
    // vehicles have been touched.
    EXPECT_FALSE(d.core->PackTask(Ptr<PackResult>(), ListOf({a}), Fleet({t}), Ptr<Root>()));
    EXPECT_EQ(a->GetQuantity(), 5u);
    EXPECT_EQ(t->GetQuantity(), 1u);
    EXPECT_TRUE(d.log->calls.empty());
}

TEST(QuadrovaImplTask, SecondCallPacksTheRecordsItems)
{
    Driver d;
    const Ptr<Item3dImpl> a = Unit("A", 6);
    const Ptr<Root> rec = d.Pack(ListOf({a}), Fleet({Truck("T", 1)}));
    ASSERT_TRUE(rec);
    // Three of the six units stay behind, and the returned record still refers to them. The second
    // call lives on these.
    EXPECT_EQ(a->GetQuantity(), 3u);
    // Emptied so that the checks below see the messages of the second call alone.
    d.log->calls.clear();
    d.log->parts.clear();
    // The list handed in now is not the one packed.
    const Ptr<Item3dImpl> other = Unit("Z", 9);
    const Ptr<Root> again = d.Pack(ListOf({other}), Fleet({Truck("U", 1)}), rec);
    EXPECT_EQ(again.get(), rec.get());
    EXPECT_EQ(d.layers->lops_made, 1);
    EXPECT_TRUE(With(d.log->calls, "M:QuadrovaImpl_start").empty());
    EXPECT_TRUE(With(d.log->calls, "M:QuadrovaImpl_cmbine").empty());
    // Combining and the plane sets are not repeated, so their shares, 0.2 + 0.1, are reported as
    // done in one step at the start.
    EXPECT_EQ(d.log->calls.front(), "P:0.300000");
    EXPECT_EQ(a->GetQuantity(), 0u);
    EXPECT_EQ(other->GetQuantity(), 9u);
}

TEST(QuadrovaImplTask, EmptyOrAbsentVehicleListRunsNoLoop)
{
    for (const bool given : {true, false}) {
        SCOPED_TRACE(given ? "empty list" : "no list");
        Driver d;
        const Ptr<Root> rec = d.Pack(ListOf({Unit("A", 4)}), given ? Fleet({}) : Ptr<IListVehicle>());
        // A record comes back even when nothing could be loaded, since the items were prepared and
        // a later call may pack them. A missing list counts as one with no vehicles: both cases
        // log veh=0.
        EXPECT_TRUE(rec);
        EXPECT_EQ(d.layers->packs, 0);
        const auto lines = With(d.log->calls, "M:QuadrovaImpl_duplicatind");
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], "M:QuadrovaImpl_duplicatind:PCK: - end packing res=0, itm=1, veh=0.");
    }
}

// A combiner stopped by a limit hands back the given items with its blocks.
class PoolCombiner : public vehtest::FakeCombiner {
public:
    Ptr<ItemList> CombineList(const Ptr<ItemList>& list) override
    {
        Ptr<ItemList> pool(new ItemList);
        pool->AppendFrom(list);
        pool->push_back(Ptr<IItem>(block.get()));
        return pool;
    }
    // Kept as a member so that the test can recognise this very object in the combined list.
    Ptr<Item3dImpl> block = Unit("pair", 1, 200);
};

TEST(QuadrovaImplTask, CombinedListHoldsEveryItemOnce)
{
    Driver d;
    const Ptr<PoolCombiner> pool(new PoolCombiner);
    d.core->block_combiner = Ptr<IBlockCombiner>(pool.get());
    const Ptr<Item3dImpl> a = Unit("A", 2);
    const Ptr<Item3dImpl> b = Unit("B", 3);
    const Ptr<ItemList> combined = d.core->CombineBlocks(ListOf({a, b}), nullptr, nullptr);
    // Two given items and one block. Had the given items been added once more next to the pool's,
    // the list would hold 5 entries and 2 * 5 + 1 = 11 units instead of 6.
    ASSERT_EQ(combined->size(), 3u);
    EXPECT_EQ(combined->back().get(), static_cast<IItem*>(pool->block.get()));
    EXPECT_EQ(CountItems(*combined), 6u);
    // The block count is the growth of the list: 3 entries less the 2 given make 1.
    EXPECT_EQ(d.log->calls.back(), "M:QuadrovaImpl_cmbine:PCK: block combined, 2 items => 1 blocks.");
}

// --- Repeated loads and add-packing ---------------------------------------------------

TEST(QuadrovaImplRepeat, CountDuplicatesTakesTheScarcestItem)
{
    // One load holds 4 of A in its first set and 2 of B in its second. From the stock, A allows 9
    // / 4 = 2 repeats and B 3 / 2 = 1, so B decides, as 10 trucks are more than enough.
    const Ptr<QuadrovaImpl> q(new QuadrovaImpl);
    const Ptr<Item3dImpl> a = Unit("A", 9);
    const Ptr<Item3dImpl> b = Unit("B", 3);
    const Ptr<Vehicle> t = Truck("T", 10);
    const Ptr<PackResultElement> e = Loaded(t, 1, a, 4);
    const Ptr<PlaneImpl> second(new PlaneImpl(Ptr<IBox>(t.get()), -1.0, Ptr<IPlane>()));
    for (int i = 0; i < 2; ++i) second->push_back(Ptr<BoxPos3dImpl>(new BoxPos3dImpl(Ptr<IItem3d>(b.get()), 0, P3())));
    e->pset_value->AddPackedSet(Ptr<IPackedSet>(second.get()));
    const Ptr<IVehicle> v(t.get());
    EXPECT_EQ(q->CountDuplicates(e, v, 0), 1u);
    EXPECT_EQ(q->CountDuplicates(e, v, 1), 1u);  // 3 / 2 from the second set alone
    // The last argument is the first set to count. Starting past both sets leaves nothing to
    // repeat, and that gives 0 rather than an unlimited number.
    EXPECT_EQ(q->CountDuplicates(e, v, 2), 0u);
    t->SetQuantity(0);
    EXPECT_EQ(q->CountDuplicates(e, v, 0), 0u);
    t->SetQuantity(10);
    // Duplicate carries out the one repeat it counted: A drops by 4 to 5, B by 2 to 1, the trucks
    // by 1 to 9, and the element now stands for 2 loads.
    EXPECT_EQ(q->Duplicate(e, v, 0), 1u);
    EXPECT_EQ(a->GetQuantity(), 5u);
    EXPECT_EQ(b->GetQuantity(), 1u);
    EXPECT_EQ(t->GetQuantity(), 9u);
    EXPECT_EQ(e->GetQuantity(), 2u);
}

TEST(QuadrovaImplRepeat, AddPackSplitsAnElementByWhatTheItemsAllow)
{
    Driver d;
    const Ptr<Item3dImpl> old = Unit("old", 0);
    const Ptr<Vehicle> t = Truck("T", 0);
    // Three equal loads in one element. An addition takes 3 units of A and the 6 in stock allow it
    // twice, so the element is split: a new one with quantity 2 holds the extra set, and this one
    // keeps the remaining copy.
    const Ptr<PackResultElement> e = Loaded(t, 3, old, 2);
    d.result->Append(e);
    const Ptr<PackResultElement> unflagged = Loaded(t, 1, old, 2);
    unflagged->addpack_value = false;
    d.result->Append(unflagged);
    // Quantity 0 with the add-packing flag on: this element is dropped from the result, while the
    // one below, also at 0 but with the flag off, stays.
    const Ptr<PackResultElement> spent = Loaded(t, 0, old, 2);
    d.result->Append(spent);
    const Ptr<PackResultElement> spentUnflagged = Loaded(t, 0, old, 2);
    spentUnflagged->addpack_value = false;
    d.result->Append(spentUnflagged);

    const Ptr<Item3dImpl> a = Unit("A", 6);  // two additions of 3
    // No vehicles are given, so the units of A can only go into loads that are already there.
    d.Pack(ListOf({a}), Fleet({}));
    EXPECT_EQ(a->GetQuantity(), 0u);
    const std::vector<Ptr<PackResultElement>> got(d.result->GetElements().begin(), d.result->GetElements().end());
    ASSERT_EQ(got.size(), 4u);
    // The new element stands directly before the one it was split from, and the elements that were
    // not split keep their order behind it.
    EXPECT_NE(got[0].get(), e.get());
    EXPECT_EQ(got[0]->GetQuantity(), 2u);
    EXPECT_EQ(got[0]->pset_value->Size(), 2u);
    EXPECT_EQ(got[1].get(), e.get());
    EXPECT_EQ(e->GetQuantity(), 1u);
    EXPECT_EQ(got[2].get(), unflagged.get());
    EXPECT_EQ(got[3].get(), spentUnflagged.get());
    EXPECT_EQ(t->GetQuantity(), 0u);
    const auto lines = With(d.log->calls, "M:QuadrovaImpl_addpacked");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "M:QuadrovaImpl_addpacked:PACK: 1 planes was addpacked to 1 planes, result was 2 (from 4) "
                        "time duplicating.");
    // The element is tried again for its last copy, with nothing left.
    EXPECT_EQ(d.layers->packs, 2);
    const std::vector<std::string> adds = {"ADD=0.200000", "ADD-V=0.500000", "ADD-V=0.250000", "PCK=0.500000"};
    // Skips the first two parts, combining and plane sets. Of the other 0.7, adding now gets 0.2
    // and packing 0.5, and the tries at adding halve their part as the vehicle passes do.
    std::vector<std::string> stages(d.log->parts.begin() + 2, d.log->parts.end());
    EXPECT_EQ(stages, adds);
}

// --- Cancellation -----------------------------------------------------------------------

TEST(QuadrovaImplCancel, EveryUnwindingKeepsEveryUnit)
{
    const auto run = [](unsigned k, bool& threw) {
        Driver d;
        // The logger throws at its call number k, and 0 lets the run finish. Each run builds its
        // own driver, items and result, so one that was cut short cannot affect the next.
        d.log->k = k;
        const Ptr<Item3dImpl> a = Unit("A", 7);
        const Ptr<Item3dImpl> b = Unit("B", 5);
        const Ptr<Item3dImpl> c = Unit("C", 0);
        d.result->Append(Loaded(Truck("old", 0), 2, c, 1));
        // C has no stock and sits in the loaded element alone, so its units in the result before
        // the pack are its whole total. It shows whether splitting that element loses or doubles
        // units when it is cut short.
        const ULong startC = UnitsInResult(*d.result, Ptr<IItem>(c.get()));
        threw = false;
        try {
            d.Pack(ListOf({a, b, c}), Fleet({Truck("T", 1), Truck("U", 2)}));
        } catch (const CancelException&) {
            threw = true;
        }
        // Stock and result together must give the starting number wherever the exception struck: a
        // unit taken from stock is either in the result or has been put back.
        EXPECT_EQ(a->GetQuantity() + UnitsInResult(*d.result, Ptr<IItem>(a.get())), 7u) << "k=" << k;
        EXPECT_EQ(b->GetQuantity() + UnitsInResult(*d.result, Ptr<IItem>(b.get())), 5u) << "k=" << k;
        EXPECT_EQ(c->GetQuantity() + UnitsInResult(*d.result, Ptr<IItem>(c.get())), startC) << "k=" << k;
        // A cancelled run must not leave an element that stands for no load at all.
        for (const Ptr<PackResultElement>& e : d.result->GetElements()) EXPECT_NE(e->GetQuantity(), 0u) << "k=" << k;
        return d.log->seen;
    };
    bool threw = false;
    // The undisturbed run counts the logger calls, and each of them then becomes a point of
    // cancellation. The lower bound of 20 keeps the loop from passing on a handful of calls.
    const unsigned calls = run(0, threw);
    ASSERT_FALSE(threw);
    ASSERT_GT(calls, 20u);
    // Calls are numbered from 1, so the last one is included.
    for (unsigned k = 1; k <= calls; ++k) {
        run(k, threw);
        EXPECT_TRUE(threw) << "k=" << k;
    }
}

// --- With the real layer packing ------------------------------------------------------------

TEST(QuadrovaImplEndToEnd, DefaultMembersFillTwoContainers)
{
    // Has to outlive PackTask, since the managers are asked for by name during the pack.
    const RootFactory::Scoped models(&CreateModelObject);
    const Ptr<QuadrovaImpl> q(new QuadrovaImpl);
    const Ptr<RecordingLogger> log(new RecordingLogger);
    q->SetLogger(Ptr<ILogger>(log.get()));
    const Ptr<Item3dImpl> a = Unit("A", 10, 500);
    const Ptr<Item3dImpl> b = Unit("B", 6, 250);
    const Ptr<Vehicle> c = Truck("C", 2);
    const Ptr<PackResult> result(new PackResult);
    const Ptr<ItemList> items = ListOf({a, b});
    ASSERT_TRUE(q->PackTask(result, items, Fleet({c}), Ptr<Root>()));
    // How many units the real packing loads is left open. The sums hold for any outcome, and the
    // check on A below rules out a pack that loaded nothing.
    EXPECT_EQ(a->GetQuantity() + UnitsInResult(*result, Ptr<IItem>(a.get())), 10u);
    EXPECT_EQ(b->GetQuantity() + UnitsInResult(*result, Ptr<IItem>(b.get())), 6u);
    EXPECT_GT(UnitsInResult(*result, Ptr<IItem>(a.get())), 0u);
    ASSERT_GE(result->Size(), 1u);
    // The element refers to the vehicle that was handed in, not to a copy of it.
    EXPECT_EQ(result->GetElements().front()->GetVehicle().get(), static_cast<IVehicle*>(c.get()));
    EXPECT_TRUE(log->errors.empty());
    EXPECT_EQ(log->calls.back(), "M:QuadrovaImpl_finish:PCK: end pack.");
}

// A freight car gets the side-door manager, and every box of its load lies
// inside the box of its set's zone; a load larger than both ends reaches
// the door zones too.
TEST(QuadrovaImplEndToEnd, FreightCarKeepsEachBoxInItsZone)
{
    const RootFactory::Scoped models(&CreateModelObject);
    const Ptr<QuadrovaImpl> q(new QuadrovaImpl);
    const Ptr<FreightCar> car(new FreightCar);
    car->SetName("car");
    car->SetSize(0, 12000);
    car->SetSize(1, 2800);
    car->SetSize(2, 2600);
    car->SetQuantity(1);
    // The door width splits the car into end and door zones, so it has to be set before the pack.
    car->SetDoorWidth(2000);
    const Ptr<Item3dImpl> cube = Unit("cube", 700, 500);
    const Ptr<PackResult> result(new PackResult);
    const Ptr<VehicleList> fleet(new VehicleList);
    fleet->push_back(Ptr<IVehicle>(car.get()));
    ASSERT_TRUE(q->PackTask(result, ListOf({cube}), Ptr<IListVehicle>(fleet.get()), Ptr<Root>()));
    ASSERT_EQ(result->Size(), 1u);
    // The zones are reached through the concrete class; the null check after it also catches a
    // pack that fell back to another manager.
    auto* m = dynamic_cast<PackManagerWagon*>(result->GetElements().front()->GetPackManager().get());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ClassName(), "PackManagerWagon");

    // FreeArea answers for the zone named in this field, so the loop overwrites it for each zone.
    // The value the pack left is kept here and put back afterwards.
    const UShort keep = m->closed;
    for (UShort zone = 0; zone < 4; ++zone) {
        SCOPED_TRACE(zone);
        m->closed = zone;
        const Ptr<IBox> box = m->FreeArea();
        const ZoneList& list = m->Zone(zone);
        std::size_t boxes = 0;
        for (const Ptr<IPackedSet>& set : list) {
            // A zone's list may hold empty places. They are skipped, and a free area is demanded
            // only where there is a set to compare with it.
            if (!set) continue;
            ASSERT_TRUE(box);
            EXPECT_EQ(m->GetZone(set), zone);
            for (tIter<Ptr<IBoxPos3d>> b = set->Begin(); !b.AtEnd(); ++b, ++boxes)
                for (UShort a = 0; a < 3; ++a) {
                    EXPECT_GE((*b)->MinCoord(a), IBox::MinCoord(*box, a)) << "axis " << a;
                    EXPECT_LE((*b)->MaxCoord(a), IBox::MaxCoord(*box, a)) << "axis " << a;
                }
        }
        // Without this count a zone with no boxes would pass the comparisons above unnoticed.
        EXPECT_GT(boxes, 0u);
    }
    m->closed = keep;
    EXPECT_EQ(UnitsInResult(*result, Ptr<IItem>(cube.get())) + cube->GetQuantity(), 700u);
}

}  // namespace
