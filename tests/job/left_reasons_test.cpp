// Why an item was left: by its size and mass against every vehicle, and by
// the axles of the vehicles that could take it.
#include "job/left_reasons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/axles.h"
#include "model/item_fit.h"
#include "model/item_impl.h"
#include "model/vehicle_kind.h"
#include "result/pack_result.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Of the kind, or the one given.
Ptr<IVehicle> Vehicle(VehicleKind kind, ULong length, double tonnage, Ptr<IVehicle> v = {})
{
    if (!v) v = MakeVehicle(kind, {});
    v->SetName("v" + std::to_string(length));
    v->SetSize(0, length);
    v->SetSize(1, 2450);
    v->SetSize(2, 2700);
    v->SetTonnage(tonnage);
    return v;
}

// A lorry that weighs something of its own, at the centre of its floor.
class HeavyLorry : public VehLorry {
public:
    double GetOwnMass() const override { return 3000.0; }
};

// The lorry of the user's cases: axles at x 1500 and 10600.
Ptr<IVehicle> Lorry(double frontLimit, double backLimit, double backEmpty = 3000.0, bool heavy = false)
{
    Ptr<IVehicle> v = Vehicle(kKindLorry, 13600, 20000.0, heavy ? Ptr<IVehicle>(new HeavyLorry) : Ptr<IVehicle>());
    auto& axles = dynamic_cast<IVehAxles&>(*v);
    axles.SetFrontAxlePos(1500);
    axles.SetBackAxlePos(3000);
    axles.SetFrontAxleTon(frontLimit);
    axles.SetBackAxleTon(backLimit);
    axles.SetFrontAxleMas(4000.0);
    axles.SetBackAxleMas(backEmpty);
    return v;
}

TEST(LeftReasons, SizeMassAndAxlesInThatOrder)
{
    struct Case {
        const char* what;
        ULong length, width, height;
        double mass;
        std::vector<Ptr<IVehicle>> vehicles;
        Byte kind;
        std::vector<Byte> axles;
    };
    const std::vector<Case> cases = {
        {"longer than every vehicle", 20000, 800, 1000, 100.0,
         {Vehicle(kKindContainer, 13800, -1.0), Vehicle(kKindContainer, 4000, -1.0)}, kLeftTooBig, {}},
        // Any orientation will do: on its end it is 2000 high.
        {"fits turned", 2000, 800, 13000, 100.0, {Vehicle(kKindContainer, 13800, -1.0)}, kLeftNoRoom, {}},
        {"heavier than every tonnage", 1200, 800, 1000, 25000.0,
         {Vehicle(kKindContainer, 13800, 20000.0), Lorry(8000.0, 13000.0)}, kLeftTooHeavy, {}},
        {"no place holds both axles", 1200, 800, 1000, 15000.0, {Lorry(8000.0, 13000.0)}, kLeftAxleLimit, {1, 2}},
        {"the back axle over when empty", 1200, 800, 1000, 100.0, {Lorry(8000.0, 2500.0)}, kLeftAxleLimit, {2}},
        {"a vehicle without axles takes it", 1200, 800, 1000, 15000.0,
         {Lorry(8000.0, 13000.0), Vehicle(kKindContainer, 13800, 20000.0)}, kLeftNoRoom, {}},
        {"between the axles it holds", 1200, 800, 1000, 12000.0, {Lorry(8000.0, 13000.0)}, kLeftNoRoom, {}},
        // 3000 of the lorry's own at x 6800 leave no place for it.
        {"the lorry's own mass counts", 1200, 800, 1000, 12000.0, {Lorry(8000.0, 13000.0, 3000.0, true)},
         kLeftAxleLimit, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Item3dImpl item("x", c.length, c.width, c.height, 1, 0, c.mass);
        VehicleList vehicles;
        for (const Ptr<IVehicle>& v : c.vehicles) vehicles.push_back(v);
        const LeftReason why = WhyLeft(item, vehicles, nullptr, PackAlgPtr());
        EXPECT_EQ(why.kind, c.kind);
        std::vector<Byte> axles;
        for (const AxleOverload& o : why.axles) axles.push_back(o.axle);
        EXPECT_EQ(axles, c.axles);
    }
    // The empty load alone is over the limit of 2500; the unit, turned to
    // 800 along x, stands at best with its centre at x 400.
    const Item3dImpl light("x", 1200, 800, 1000, 1, 0, 100.0);
    VehicleList one;
    one.push_back(Lorry(8000.0, 2500.0));
    const LeftReason why = WhyLeft(light, one, nullptr, PackAlgPtr());
    ASSERT_EQ(why.axles.size(), 1u);
    EXPECT_EQ(why.axles[0].limit, 2500.0);
    EXPECT_NEAR(why.axles[0].load, 3000.0 - 100.0 * 1100.0 / 9100.0, 1e-6);
}

// A vehicle over an axle limit when empty is not loaded: its axle is why,
// also where a unit behind the back axle would lift the front one within
// its limit. The units the axle guard took off a load are left for that
// vehicle's axles, at the load the guard found, though another place on it
// would hold one more; the items it took nothing of are left for room.
TEST(LeftReasons, AVehicleOverWhenEmptyAndWhatTheAxleGuardTookOff)
{
    const Item3dImpl crate("crate", 1200, 800, 1000, 1, 0, 1000.0);
    VehicleList lifted;
    lifted.push_back(Lorry(3900.0, 13000.0));
    const LeftReason empty = WhyLeft(crate, lifted, nullptr, PackAlgPtr());
    EXPECT_EQ(empty.kind, kLeftAxleLimit);
    ASSERT_EQ(empty.axles.size(), 1u);
    EXPECT_EQ(empty.axles[0].axle, 1);
    EXPECT_EQ(empty.axles[0].load, 4000.0);
    EXPECT_EQ(empty.axles[0].limit, 3900.0);
    EXPECT_EQ(EmptyAxleOverloads(*lifted.front()).size(), 1u);
    EXPECT_TRUE(EmptyAxleOverloads(*Lorry(8000.0, 13000.0)).empty());

    VehicleList fleet;
    fleet.push_back(Lorry(8000.0, 13000.0));
    PackResult result;
    const Ptr<PackResultElement> loaded(new PackResultElement);
    loaded->vehicle_value = fleet.front();
    loaded->quantity_value = 1;
    loaded->axle_trim.units["crate"] = 1;
    loaded->axle_trim.load2 = 13150.0;
    result.Append(loaded);
    const LeftReason trimmed = WhyLeft(crate, fleet, &result, PackAlgPtr());
    EXPECT_EQ(trimmed.kind, kLeftAxleLimit);
    ASSERT_EQ(trimmed.axles.size(), 1u);
    EXPECT_EQ(trimmed.axles[0].axle, 2);
    EXPECT_EQ(trimmed.axles[0].load, 13150.0);
    EXPECT_EQ(trimmed.axles[0].limit, 13000.0);
    const Item3dImpl other("other", 1200, 800, 1000, 1, 0, 1000.0);
    EXPECT_EQ(WhyLeft(other, fleet, &result, PackAlgPtr()).kind, kLeftNoRoom);
    // A vehicle that follows and holds the unit leaves it for room.
    fleet.push_back(Vehicle(kKindContainer, 13800, 20000.0));
    EXPECT_EQ(WhyLeft(crate, fleet, &result, PackAlgPtr()).kind, kLeftNoRoom);
}

}  // namespace
