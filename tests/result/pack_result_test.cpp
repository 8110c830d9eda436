#include "result/pack_result.h"

#include <gtest/gtest.h>

#include "model/vehicle.h"
#include "support/vehicle_doubles.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Closed unless told; its own combiner limit shows that it was asked.
class HeightVehicle : public Vehicle {
public:
    HeightVehicle(const std::string& name, ULong height, bool open)
        : Vehicle(name, 1000, 500, height, 1, -1.0), open_(open)
    {
    }
    bool IsOpen() const override { return open_; }
    void Constrain(const Ptr<IBlockCombiner>& combiner) override
    {
        combiner->SetMaxSize(combiner->GetMaxSize() + Size(2));
    }

private:
    bool open_;
};

Ptr<PackResultElement> On(const Ptr<IVehicle>& vehicle, ULong index = 0)
{
    Ptr<PackResultElement> e(new PackResultElement);
    e->vehicle_value = vehicle;
    e->index_value = index;
    return e;
}

TEST(PackResult, ElementNameCarriesItsIndex)
{
    const Ptr<IVehicle> v(new Vehicle("Lorry 7", 100, 100, 100, 1, -1.0));
    EXPECT_EQ(On(v)->GetName(), "Lorry 7");
    EXPECT_EQ(On(v, 3)->GetName(), "Lorry 7:03");
    EXPECT_EQ(On(v, 120)->GetName(), "Lorry 7:120");
    EXPECT_EQ(On(Ptr<IVehicle>(), 2)->GetName(), "");  // no vehicle, no name
}

TEST(PackResult, ClosedVehiclesSetTheHeightAndEveryVehicleConstrains)
{
    const Ptr<PackResult> result(new PackResult);
    EXPECT_EQ(result->GetMaxLoadHeight(), 0u);
    result->Append(On(Ptr<IVehicle>(new HeightVehicle("a", 300, false))));
    result->Append(On(Ptr<IVehicle>(new HeightVehicle("b", 900, true))));
    result->Append(On(Ptr<IVehicle>()));
    const auto second = std::next(result->GetElements().begin());
    const auto inserted = result->Insert(second, On(Ptr<IVehicle>(new HeightVehicle("c", 400, false))));
    EXPECT_EQ(result->Size(), 4u);
    EXPECT_EQ(result->GetMaxLoadHeight(), 400u);
    const Ptr<vehtest::FakeCombiner> combiner(new vehtest::FakeCombiner);
    result->Constrain(Ptr<IBlockCombiner>(combiner.get()));
    EXPECT_EQ(combiner->max_size, 300u + 400u + 900u);
    result->Remove(inserted);
    EXPECT_EQ(result->GetMaxLoadHeight(), 300u);
    EXPECT_EQ(result->Size(), 3u);
}

}  // namespace
