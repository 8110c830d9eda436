#include <gtest/gtest.h>

#include "managers/pack_manager_lorry.h"
#include "model/item_impl.h"
#include "model/vehicle.h"
#include "pack3d/plane.h"
#include "result/pack_result_element.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Counts the runs of its after-read hook.
class CountingManager : public PackManagerLorry {
public:
    bool AfterRead() override
    {
        ++after_reads;
        return PackManagerLorry::AfterRead();
    }
    int after_reads = 0;
};

class OpenVehicle : public Vehicle {
public:
    OpenVehicle() : Vehicle("open", 8000, 2400, 2500, 7, 500.0) {}
    bool IsOpen() const override { return true; }
};

TEST(PackResultElementTest, AnswersForItsVehicleButCountsItself)
{
    const Ptr<PackResultElement> e(new PackResultElement);
    EXPECT_EQ(e->GetQuantity(), 0u);
    EXPECT_EQ(e->index_value, 0u);
    EXPECT_TRUE(e->addpack_value);
    EXPECT_FALSE(e->GetVehicle());
    EXPECT_FALSE(e->IsOpen());
    EXPECT_EQ(e->GetLoadLength(), 0);

    const Ptr<Vehicle> v(new OpenVehicle);
    e->vehicle_value = v;
    EXPECT_TRUE(e->GetVehicle() == v);
    EXPECT_TRUE(e->IsOpen());
    EXPECT_EQ(e->Size(0), 8000u);
    EXPECT_EQ(e->GetTonnage(), 500.0);
    EXPECT_EQ(e->GetName(), "open");

    e->SetQuantity(3);
    e->DecQuantity(1);
    EXPECT_EQ(e->GetQuantity(), 2u);
    e->DecQuantity(5);
    EXPECT_EQ(e->GetQuantity(), 0u);
    EXPECT_EQ(v->GetQuantity(), 7u);
}

TEST(PackResultElementTest, AfterReadBindsTheManagerToTheVehicle)
{
    const Ptr<Vehicle> v(new Vehicle("lorry", 13600, 2450, 2700, 1, -1.0));
    const Ptr<CountingManager> m(new CountingManager);
    ASSERT_TRUE(m->Attach(v, 1.0, 0));
    auto& floor = dynamic_cast<PlaneImpl&>(*m->CurrentArea());
    floor.push_back(Ptr<BoxPos3dImpl>(new BoxPos3dImpl(Ptr<IItem3d>(new Item3dImpl("box", 1200, 800, 900, 1, 0, 1.0)),
                                                       0, tPointNd<Long, 3>(300, 0, 0))));
    m->SetVehicle(Ptr<IVehicle>());

    const Ptr<PackResultElement> e(new PackResultElement);
    e->vehicle_value = v;
    e->pset_value = m;
    EXPECT_TRUE(e->AfterRead());
    EXPECT_TRUE(m->GetVehicle() == v);
    EXPECT_EQ(m->after_reads, 1);
    EXPECT_EQ(e->GetLoadLength(), 1200);

    // Without a manager there is nothing to bind.
    EXPECT_TRUE(PackResultElement().AfterRead());
}

}  // namespace
