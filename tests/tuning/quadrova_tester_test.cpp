#include "tuning/quadrova_tester.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/item_impl.h"
#include "model/veh_info.h"
#include "support/stored_chain.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using Names = std::vector<std::string>;

TEST(QuadrovaTestFields, VehicleAndItemsEachTakeOnlyTheirInterface)
{
    const Ptr<QuadrovaTest> test(new QuadrovaTest);
    EXPECT_EQ(test->ClassName(), "QuadrovaTest");
    EXPECT_EQ(testsupport::ChainOf(*test), (Names{"veh:11", "ilist:11"}));
    EXPECT_FALSE(test->veh);
    EXPECT_FALSE(test->ilist);

    const Ptr<VehContainer> vehicle(new VehContainer);
    const Ptr<ItemList> items(new ItemList);
    ASSERT_TRUE(test->GetField("veh")->SetRootRefValue(Ptr<Root>(vehicle.get())));
    ASSERT_TRUE(test->GetField("ilist")->SetRootRefValue(Ptr<Root>(items.get())));
    EXPECT_FALSE(test->GetField("veh")->SetRootRefValue(Ptr<Root>(items.get())));
    EXPECT_FALSE(test->GetField("ilist")->SetRootRefValue(Ptr<Root>(vehicle.get())));
    EXPECT_EQ(test->veh.get(), static_cast<IVehicle*>(vehicle.get()));
    EXPECT_EQ(test->ilist, items);
    EXPECT_TRUE(test->GetField("veh")->SetRootRefValue(Ptr<Root>()));
    EXPECT_FALSE(test->veh);
}

TEST(QuadrovaTestFields, DocumentCarriesTheVehicleAndTheItems)
{
    const Ptr<QuadrovaTest> test(new QuadrovaTest);
    const Ptr<VehContainer> vehicle(new VehContainer);
    vehicle->SetSize(0, 6000);
    test->veh = Ptr<IVehicle>(vehicle.get());
    test->ilist = new ItemList;
    test->ilist->push_back(Ptr<IItem>(new Item3dImpl("A", 500, 400, 300, 12, 0, 1.5)));
    const std::string text = testsupport::Written(*test);
    EXPECT_EQ(testsupport::TopFields(text), (Names{"veh=VehicleWithInfo", "ilist"}));

    const Ptr<QuadrovaTest> back(new QuadrovaTest);
    EXPECT_TRUE(testsupport::ReadWithAll(text, *back)->errors.empty());
    ASSERT_TRUE(back->veh && back->ilist);
    EXPECT_EQ(back->veh->Size(0), 6000u);
    EXPECT_EQ(back->ilist->size(), 1u);
    EXPECT_EQ(testsupport::Written(*back), text);
}

TEST(QuadrovaTesterFields, StoresNothing)
{
    const Ptr<QuadrovaTester> tester(new QuadrovaTester);
    EXPECT_EQ(tester->ClassName(), "QuadrovaTester");
    EXPECT_FALSE(tester->GetStorageData());
    EXPECT_FALSE(tester->GetStorageDataConst());
    const std::string text = testsupport::Written(*tester);
    EXPECT_TRUE(testsupport::TopFields(text).empty());
    const Ptr<QuadrovaTester> back(new QuadrovaTester);
    EXPECT_TRUE(testsupport::ReadWithAll(text, *back)->errors.empty());
}

}  // namespace
