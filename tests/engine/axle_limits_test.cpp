// No loaded vehicle leaves an axle over its limit, at any level: the axle
// loads are worked out from the task's axle figures and the placed boxes,
// by the lever rule, not taken from the engine.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "job/left_reasons.h"
#include "model/axles.h"
#include "support/press_tasks.h"
#include "support/scratch_dir.h"

namespace {

using namespace presstest;

struct AxleFigures {
    Long frontPos, backPos;
    double frontTon, backTon, frontMas, backMas;
};

// A lorry as the planner set it, a trailer and a semi-trailer of the usual
// figures.
AxleFigures FiguresOf(VehicleKind kind)
{
    switch (kind) {
    case kKindTrailer: return {1200, 1500, 6500, 7000, 1800, 1700};
    case kKindSemiTrailer: return {1000, 1400, 11000, 16000, 2500, 4500};
    default: return {1500, 3000, 9000, 11500, 4000, 3000};
    }
}

Ptr<Objective> AxleJob(VehicleKind kind, Char level, bool freightCar)
{
    const Ptr<Objective> job = NewJob(kind, level);
    job->GetAlg()->SetParam(kParamAxles, true, 0);
    const Ptr<IVehicle> v = job->GetVehicles()->front();
    auto* axles = dynamic_cast<IVehAxles*>(v.get());
    EXPECT_TRUE(axles);
    const AxleFigures f = FiguresOf(kind);
    axles->SetFrontAxlePos(f.frontPos);
    axles->SetBackAxlePos(f.backPos);
    axles->SetFrontAxleTon(f.frontTon);
    axles->SetBackAxleTon(f.backTon);
    axles->SetFrontAxleMas(f.frontMas);
    axles->SetBackAxleMas(f.backMas);
    v->SetTonnage(kind == kKindTrailer ? 12000.0 : 20000.0);
    if (freightCar) {
        const Ptr<IVehicle> car = VehicleOf(*job, kKindFreightCar);
        car->SetTonnage(60000.0);
        job->GetVehicles()->push_back(car);
    }
    return job;
}

// Each loaded vehicle with axles: the front and back loads by the lever rule
// from the boxes' centres, within the task's limits.
void ExpectAxlesHold(const Solution& calc, const AxleFigures& figures)
{
    const AxleFigures* f = &figures;
    for (const Ptr<PackResultElement>& e : calc.GetElements()) {
        if (!e || !e->GetVehicle()) continue;
        const std::string name = e->GetVehicle()->GetName();
        if (name == KindName(kKindFreightCar)) continue;
        BoxPosList boxes;
        e->CollectBoxes(boxes, static_cast<Long>(kStepElements));
        const double x0 = static_cast<double>(IBox::MinCoord(*e->GetVehicle(), 0));
        const double front = x0 + f->frontPos;
        const double back = x0 + static_cast<double>(e->GetVehicle()->Size(0)) - f->backPos;
        double onFront = f->frontMas, onBack = f->backMas;
        for (const Ptr<IBoxPos>& p : boxes) {
            const auto* box = dynamic_cast<const IBoxPos3d*>(p.get());
            if (!box || !box->GetItem()) continue;
            const double m = box->GetItem()->GetMass();
            const double x = (static_cast<double>(box->MinCoord(0)) + box->MaxCoord(0)) / 2.0;
            onFront += m * (back - x) / (back - front);
            onBack += m * (x - front) / (back - front);
        }
        // The engine takes the centre at whole units: a kilogram or two.
        EXPECT_LE(onFront, f->frontTon + 3.0) << name << ": front axle";
        EXPECT_LE(onBack, f->backTon + 3.0) << name << ": back axle";
    }
}

// The planner's shipment for a lorry with a freight car behind it.
void AddMixedShipment(Objective& job)
{
    const auto add = [&](const Ptr<Item3dImpl>& item) { job.GetItems()->push_back(Ptr<IItem>(item.get())); };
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
}

// One level a case, so that the levels run side by side.
class MixedShipment : public testing::TestWithParam<int> {};

TEST_P(MixedShipment, LeavesNoAxleOverItsLimit)
{
    const Char level = static_cast<Char>(GetParam());
    const Ptr<Objective> job = AxleJob(kKindLorry, level, true);
    const Ptr<IVehicle> lorry = job->GetVehicles()->front();
    for (UShort a = 0; a < 3; ++a) lorry->SetSize(a, a == 0 ? 13600 : a == 1 ? 2450 : 2700);
    const Ptr<IVehicle> car = job->GetVehicles()->back();
    car->SetSize(2, 2700);
    car->SetDoorWidth(3800);
    car->SetDoorHeight(2300);
    car->SetDoorPos(5000);
    AddMixedShipment(*job);
    const Ptr<Solution> calc = Calculate(job, "axles");
    ASSERT_EQ(calc->status_value, Solution::kPacked);
    // Every unit placed or left, and the check passing.
    EXPECT_TRUE(calc->CheckResult());
    ExpectAxlesHold(*calc, FiguresOf(kKindLorry));
    // The lorry carries load, and what it could not is on the car.
    bool lorryLoaded = false;
    for (const Ptr<PackResultElement>& e : calc->GetElements())
        if (e && e->GetVehicle() && e->GetVehicle()->GetName() == KindName(kKindLorry) && e->GetLoadMass() > 5000.0)
            lorryLoaded = true;
    EXPECT_TRUE(lorryLoaded);
    // A load boxes came off opens again as it was saved.
    const testsupport::ScratchDir dir("axle-limits");
    ASSERT_EQ(job->Save(dir.File("plan.q6s").c_str(), kPartSolution, calc, 1), kStreamOk);
    const Ptr<Objective> read(new Objective);
    ASSERT_EQ(read->Load(dir.File("plan.q6s").c_str(), kPartSolution), -kPartSolution);
    ASSERT_FALSE(read->GetEntries().empty());
    const Ptr<Solution> again = DynamicCast<Solution>(read->GetEntries().front());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->CheckResult());
    ASSERT_EQ(again->GetElements().size(), calc->GetElements().size());
    for (auto a = again->GetElements().begin(), c = calc->GetElements().begin(); c != calc->GetElements().end();
         ++a, ++c)
        EXPECT_DOUBLE_EQ((*a)->GetLoadMass(), (*c)->GetLoadMass());
    // Whatever stays over is there for the axles' sake, or for want of room.
    for (const Ptr<IItem>& left : *calc->rest->GetItems()) {
        if (!left || left->GetQuantity() == 0) continue;
        const LeftReason why = WhyLeft(*left, *calc->task->GetVehicles(), calc.get(),
                                       PackAlgPtr(dynamic_cast<IPackAlg*>(calc->alg.get())));
        EXPECT_TRUE(why.kind == kLeftAxleLimit || why.kind == kLeftNoRoom) << left->GetName();
    }
}

INSTANTIATE_TEST_SUITE_P(AxleLimits, MixedShipment, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "Fast" : info.param == 1 ? "Norm" : "Slow");
                         });

// Random shipments of 0.5 to 1.3 times what the axles carry, some kinds
// upright with a height press, on lorries, trailers and semi-trailers,
// alone or with a freight car behind.
TEST(AxleLimits, RandomShipmentsLeaveNoAxleOverItsLimit)
{
    struct Level {
        Char level;
        int tasks;
    };
    const VehicleKind kinds[] = {kKindLorry, kKindTrailer, kKindSemiTrailer};
    std::mt19937 rnd(20261218);
    int loaded = 0;
    for (const Level& l : {Level{0, 8}, Level{1, 1}, Level{2, 1}})
        for (const VehicleKind kind : kinds)
            for (int t = 0; t < l.tasks; ++t) {
                const std::uint32_t seed = rnd();
                const bool car = seed % 2 == 0;
                SCOPED_TRACE(std::string(KindName(kind)) + (car ? " and a freight car" : "") + ", level " +
                             std::to_string(l.level) + ", seed " + std::to_string(seed));
                const Ptr<Objective> job = AxleJob(kind, l.level, car);
                std::mt19937 draw(seed);
                const AxleFigures f = FiguresOf(kind);
                const double capacity = f.frontTon + f.backTon - f.frontMas - f.backMas;
                const double wanted = capacity * (0.5 + 0.8 * static_cast<double>(draw() % 1000) / 1000.0);
                const ULong kindsOf = 3 + draw() % 4;
                for (ULong k = 0; k < kindsOf; ++k) {
                    const ULong l0 = 400 + draw() % 900, w0 = 300 + draw() % 700, h0 = 300 + draw() % 900;
                    const double mass = 20.0 + draw() % 500;
                    const ULong quantity =
                        std::max<ULong>(1, std::min<ULong>(40, static_cast<ULong>(wanted / kindsOf / mass)));
                    const Ptr<Item3dImpl> item = Item("kind" + std::to_string(k), l0, w0, h0, mass, quantity);
                    if (draw() % 3 == 0) StandOn(*item, 2, DrawPress(draw));
                    job->GetItems()->push_back(Ptr<IItem>(item.get()));
                }
                const Ptr<Solution> calc = Calculate(job, "axles");
                ASSERT_EQ(calc->status_value, Solution::kPacked);
                EXPECT_TRUE(calc->CheckResult());
                ExpectAxlesHold(*calc, f);
                for (const Ptr<PackResultElement>& e : calc->GetElements())
                    if (e && e->GetLoadMass() > 0.0) ++loaded;
            }
    EXPECT_GT(loaded, 20);
}

}  // namespace
