#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "model/trailer.h"
#include "result/axle_loads.h"
#include "result/result_fakes.h"

namespace {

using namespace restest;

// A lorry 13600 long with the empty loads 3000 on the front and 4000 on the
// back axle.
Ptr<VehLorry> Lorry(Long front, Long back, double frontLimit = -1.0, double backLimit = -1.0)
{
    const Ptr<VehLorry> lorry(new VehLorry);
    lorry->SetSize(0, 13600);
    lorry->SetSize(1, 2450);
    lorry->SetSize(2, 2700);
    lorry->SetFrontAxlePos(front);
    lorry->SetBackAxlePos(back);
    lorry->SetFrontAxleMas(3000.0);
    lorry->SetBackAxleMas(4000.0);
    lorry->SetFrontAxleTon(frontLimit);
    lorry->SetBackAxleTon(backLimit);
    return lorry;
}

// A lorry that weighs something of its own, at the centre of its floor.
class HeavyLorry : public VehLorry {
public:
    double GetOwnMass() const override { return own; }
    double own = 0.0;
};

// Counts how often its box is looked at.
class CountedSet : public OneBoxPackedSet {
public:
    tIter<Ptr<IBoxPos3d>> Begin() const override
    {
        ++looks;
        return OneBoxPackedSet::Begin();
    }
    mutable int looks = 0;
};

struct LeverCase {
    const char* what;
    Long front;
    Long back;
    double x;
    double front_share;
    double back_share;
    int status;
};

TEST(AxleLoadsTest, TheLoadIsSharedByTheLeverRule)
{
    const double m = 10000.0;
    // f 1000, b 11600: the wheelbase is 10600.
    const LeverCase cases[] = {
        {"midway", 1000, 2000, 6300.0, 5000.0, 5000.0, 1},
        {"nearer the front", 1000, 2000, 3650.0, 7500.0, 2500.0, 1},
        {"cut toward zero", 1000, 2000, 2500.9, 9100.0 * m / 10600.0, 1500.0 * m / 10600.0, 1},
        {"negative cut toward zero", -1, 2000, -0.5, 11600.0 * m / 11601.0, 1.0 * m / 11601.0, 1},
        {"at the front axle", 1000, 2000, 1000.0, m, 0.0, 1},
        // Outside the wheelbase the moments still balance: the nearer axle
        // takes more than the whole mass and lifts the other one.
        {"ahead of the front axle", 1000, 2000, 10.0, 11590.0 * m / 10600.0, -990.0 * m / 10600.0, 1},
        {"at the front end", 1000, 2000, 0.0, 11600.0 * m / 10600.0, -1000.0 * m / 10600.0, 1},
        {"at the back axle", 1000, 2000, 11600.0, 0.0, m, 1},
        {"behind the back axle", 1000, 2000, 13000.0, -1400.0 * m / 10600.0, 12000.0 * m / 10600.0, 1},
        {"axles together", 1000, 12600, 300.0, 0.5 * m, 0.5 * m, 1},
        {"axles crossed", 1000, 13000, 6300.0, 0.0, 0.0, -1},
    };
    for (const LeverCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<VehLorry> lorry = Lorry(c.front, c.back);
        const double front = AxleLoad1(*lorry, &c.x, &m);
        const double back = AxleLoad2(*lorry, &c.x, &m);
        EXPECT_DOUBLE_EQ(front, 3000.0 + c.front_share);
        EXPECT_DOUBLE_EQ(back, 4000.0 + c.back_share);
        if (c.status != -1) {
            EXPECT_NEAR(front - 3000.0 + back - 4000.0, m, 1e-9);
        }
        EXPECT_EQ(AxleStatus1(*lorry, &c.x, &m), c.status);
        EXPECT_EQ(AxleStatus2(*lorry, &c.x, &m), c.status);
    }
    // 2500.9 counts as 2500.
    const Ptr<VehLorry> lorry = Lorry(1000, 2000);
    const double cut = 2500.0, uncut = 2500.9;
    EXPECT_EQ(AxleLoad1(*lorry, &uncut, &m), AxleLoad1(*lorry, &cut, &m));
}

// The statuses over centres from ahead of the front axle to behind the back
// one, with the limits 8000 and 13000 of the lorry that carried 9920 behind
// its back axle: that load is over the back limit and lifts the front axle
// below its empty load.
TEST(AxleLoadsTest, StatusesWhereverTheCentreLies)
{
    const struct {
        const char* what;
        double x;
        int front;
        int back;
    } cases[] = {
        {"ahead of the front axle", 10.0, 0, 2},  {"at the front axle", 1000.0, 0, 2},
        {"between the axles", 6300.0, 2, 2},      {"at the back axle", 11600.0, 2, 0},
        {"behind the back axle", 13000.0, 2, 0},  {"the first case, at 11983.9", 11983.871, 2, 0},
    };
    const double m = 9920.0;
    const Ptr<VehLorry> lorry = Lorry(1000, 2000, 8000.0, 13000.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AxleStatus1(*lorry, &c.x, &m), c.front);
        EXPECT_EQ(AxleStatus2(*lorry, &c.x, &m), c.back);
        EXPECT_NEAR(AxleLoad1(*lorry, &c.x, &m) - 3000.0 + AxleLoad2(*lorry, &c.x, &m) - 4000.0, m, 1e-9);
    }
    // The first case's own lorry: f 1500, b 10600, empty loads 4000 and
    // 3000. The whole load at its centre 11983 is over the back axle's limit.
    const Ptr<VehLorry> first = Lorry(1500, 3000, 8000.0, 13000.0);
    first->SetFrontAxleMas(4000.0);
    first->SetBackAxleMas(3000.0);
    const double x = 11983.871;
    EXPECT_DOUBLE_EQ(AxleLoad2(*first, &x, &m), 3000.0 + 10483.0 * m / 9100.0);
    EXPECT_DOUBLE_EQ(AxleLoad1(*first, &x, &m), 4000.0 - 1383.0 * m / 9100.0);
    EXPECT_GT(AxleLoad2(*first, &x, &m), 13000.0);
    EXPECT_EQ(AxleStatus2(*first, &x, &m), 0);
    EXPECT_EQ(AxleStatus1(*first, &x, &m), 2);
}

struct LimitCase {
    double front_limit;
    double back_limit;
    int front;
    int back;
    int combined;
};

TEST(AxleLoadsTest, StatusesOfAPackedLorry)
{
    // 10000 centred at x 6300: 8000 on the front axle, 9000 on the back one.
    const LimitCase cases[] = {
        {-1.0, -1.0, 1, 1, 1},     {8000.0, 9000.0, 2, 2, 2}, {7999.0, -1.0, 0, 1, 0},
        {-1.0, 9000.0, 1, 2, 2},   {8000.0, 8999.0, 2, 0, 0}, {7999.0, 8999.0, 0, 0, 0},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.front_limit << " / " << c.back_limit);
        const Ptr<PackResultElement> e =
            Packed(Lorry(1000, 2000, c.front_limit, c.back_limit), Holding({OneBox(5800, 1000, 10000.0)}));
        EXPECT_DOUBLE_EQ(e->GetAxleLoad1(), 8000.0);
        EXPECT_DOUBLE_EQ(e->GetAxleLoad2(), 9000.0);
        EXPECT_EQ(e->GetAxleStatus1(), c.front);
        EXPECT_EQ(e->GetAxleStatus2(), c.back);
        EXPECT_EQ(e->GetAxleStatus(), c.combined);
    }

    // Crossed axles: the empty loads, and no status.
    const Ptr<PackResultElement> crossed = Packed(Lorry(1000, 13000, 1.0, 1.0), Holding({OneBox(5800, 1000, 1.0)}));
    EXPECT_EQ(crossed->GetAxleLoad1(), 3000.0);
    EXPECT_EQ(crossed->GetAxleLoad2(), 4000.0);
    EXPECT_EQ(crossed->GetAxleStatus(), -1);

    // Nothing loaded: the empty loads.
    const Ptr<PackResultElement> unladen = Packed(Lorry(1000, 2000), Holding({}));
    EXPECT_EQ(unladen->GetAxleLoad1(), 3000.0);
    EXPECT_EQ(unladen->GetAxleLoad2(), 4000.0);
}

TEST(AxleLoadsTest, OnlyVehiclesWithAxlesHaveLoads)
{
    for (const VehicleKind kind : {kKindContainer, kKindFreightCar}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Ptr<PackResultElement> e =
            Packed(OfKind(kind, "v", 13600, 2400, 2600), Holding({OneBox(5800, 1000, 10.0)}));
        EXPECT_EQ(e->GetAxleLoad1(), -1.0);
        EXPECT_EQ(e->GetAxleLoad2(), -1.0);
        EXPECT_EQ(e->GetAxleStatus1(), -1);
        EXPECT_EQ(e->GetAxleStatus2(), -1);
        EXPECT_EQ(e->GetAxleStatus(), -1);
    }
    EXPECT_EQ(PackResultElement().GetAxleStatus(), -1);

    // Without a front axle a semi-trailer rests on its coupling point.
    const Ptr<VehSemiTrailer> semi(new VehSemiTrailer);
    semi->SetSize(0, 13600);
    semi->SetFrontAxlePos(kNoFrontAxle);
    semi->SetAnchorPos(500);
    semi->SetBackAxlePos(2000);
    semi->SetFrontAxleMas(0.0);
    semi->SetBackAxleMas(0.0);
    // Centred at 6050, midway between 500 and 11600.
    const Ptr<PackResultElement> e = Packed(semi, Holding({OneBox(5550, 1000, 10000.0)}));
    EXPECT_DOUBLE_EQ(e->GetAxleLoad1(), 5000.0);
    EXPECT_DOUBLE_EQ(e->GetAxleLoad2(), 5000.0);
}

TEST(AxleLoadsTest, LoadsAreKeptUntilTheNextAfterRead)
{
    const Ptr<CountedSet> set(new CountedSet);
    set->SetElement(Place(Box(1000, 1000, 1000, 10000.0), 0, P3(5800, 0, 0)));
    const Ptr<PackResultElement> e = Packed(Lorry(1000, 2000), Holding({set}));
    EXPECT_DOUBLE_EQ(e->GetAxleLoad1(), 8000.0);
    const int looks = set->looks;
    EXPECT_GT(looks, 0);
    EXPECT_DOUBLE_EQ(e->GetAxleLoad1(), 8000.0);
    EXPECT_EQ(set->looks, looks);

    // Moved after the first answer: seen only once AfterRead has run.
    set->SetElement(Place(Box(1000, 1000, 1000, 10000.0), 0, P3(500, 0, 0)));
    EXPECT_DOUBLE_EQ(e->GetAxleLoad1(), 8000.0);
    EXPECT_TRUE(e->AfterRead());
    EXPECT_DOUBLE_EQ(e->GetAxleLoad1(), 13000.0);
    EXPECT_GT(set->looks, looks);

    // A copy computes afresh.
    const Ptr<Root> copy(e->Clone());
    EXPECT_EQ(dynamic_cast<PackResultElement*>(copy.get())->axle_load1, -1.0);
}

// Where the load's centre may stand for both axles to hold, and the figures
// of a packed lorry agreeing with it on both sides of each bound.
TEST(AxleLoadsTest, TheWindowOfCentresWhereBothAxlesHold)
{
    constexpr double kInf = HUGE_VAL;
    // f 1000, b 11600 unless the back axle stands elsewhere; empty loads
    // 3000 and 4000; the load 10000 moves a bound by 1.06 per unit of limit.
    const struct {
        const char* what;
        Long back;
        double front_limit, back_limit, own, load, low, high;
    } cases[] = {
        {"no limit", 2000, -1.0, -1.0, 0.0, 10000.0, -kInf, kInf},
        {"the front limit", 2000, 8000.0, -1.0, 0.0, 10000.0, 6300.0, kInf},
        {"the back limit", 2000, -1.0, 9000.0, 0.0, 10000.0, -kInf, 6300.0},
        {"both, one place", 2000, 8000.0, 9000.0, 0.0, 10000.0, 6300.0, 6300.0},
        {"both, a window", 2000, 9000.0, 10000.0, 0.0, 10000.0, 5240.0, 7360.0},
        {"both, no place", 2000, 7000.0, 8000.0, 0.0, 10000.0, 7360.0, 5240.0},
        // Only a load ahead of the front axle lifts the back one enough.
        {"a limit below the empty load", 2000, -1.0, 3000.0, 0.0, 10000.0, -kInf, -60.0},
        {"a limit below the empty load, no load", 2000, -1.0, 3000.0, 0.0, 0.0, kInf, -kInf},
        {"no load, within the limits", 2000, 8000.0, 9000.0, 0.0, 0.0, -kInf, kInf},
        {"wide limits", 2000, 11000.0, 12000.0, 0.0, 10000.0, 3120.0, 9480.0},
        // 5000 of its own at x 6800 narrow the same limits.
        {"the vehicle's own mass", 2000, 11000.0, 12000.0, 5000.0, 10000.0, 5520.0, 6580.0},
        {"axles at one point, within", 12600, 8000.0, 9000.0, 0.0, 10000.0, -kInf, kInf},
        {"axles at one point, over", 12600, 7999.0, 9000.0, 0.0, 10000.0, kInf, -kInf},
        {"axles crossed", 13000, 1.0, 1.0, 0.0, 10000.0, -kInf, kInf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<HeavyLorry> lorry(new HeavyLorry);
        lorry->own = c.own;
        lorry->SetSize(0, 13600);
        lorry->SetSize(1, 2450);
        lorry->SetSize(2, 2700);
        lorry->SetFrontAxlePos(1000);
        lorry->SetBackAxlePos(c.back);
        lorry->SetFrontAxleMas(3000.0);
        lorry->SetBackAxleMas(4000.0);
        lorry->SetFrontAxleTon(c.front_limit);
        lorry->SetBackAxleTon(c.back_limit);
        const AxleWindow w = LoadCentreWindow(*lorry, c.load);
        if (std::isinf(c.low)) {
            EXPECT_EQ(w.low, c.low);
        } else {
            EXPECT_NEAR(w.low, c.low, 1e-9);
        }
        if (std::isinf(c.high)) {
            EXPECT_EQ(w.high, c.high);
        } else {
            EXPECT_NEAR(w.high, c.high, 1e-9);
        }
        EXPECT_EQ(w.Empty(), c.low > c.high);
        if (!(c.load > 0.0)) continue;
        // The load as one short box centred at x: what the figures say.
        const auto statuses = [&](Long x) {
            const Ptr<PackResultElement> e = Packed(lorry, Holding({OneBox(x - 1, 2, c.load)}));
            return std::make_pair(static_cast<int>(e->GetAxleStatus1()), static_cast<int>(e->GetAxleStatus2()));
        };
        const bool lever = c.back == 2000;
        if (lever && std::isfinite(w.low) && w.low > 2.0) {
            EXPECT_EQ(statuses(static_cast<Long>(std::floor(w.low)) - 2).first, 0);
            if (w.high - w.low >= 4.0) {
                EXPECT_NE(statuses(static_cast<Long>(std::ceil(w.low)) + 2).first, 0);
            }
        }
        if (lever && std::isfinite(w.high) && w.high > 2.0) {
            EXPECT_EQ(statuses(static_cast<Long>(std::ceil(w.high)) + 2).second, 0);
            if (w.high - w.low >= 4.0) {
                EXPECT_NE(statuses(static_cast<Long>(std::floor(w.high)) - 2).second, 0);
            }
        }
    }
}

}  // namespace
