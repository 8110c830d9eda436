#include <gtest/gtest.h>

#include "vocab_support.h"

using namespace vocab_test;

namespace {

Ptr<IVehicle> Lorry(ULong quantity)
{
    Ptr<IVehicle> v(new VehLorry);
    v->SetSize(0, 13600);
    v->SetSize(1, 2450);
    v->SetSize(2, 2700);
    v->SetQuantity(quantity);
    return v;
}

const char kShared[] =
    "<kesl object=\"data\" version=\"1.4\"><vehicles val=\"1\">"
    "<vehicle kind=\"lorry\"><quantity>2</quantity><length>13600</length></vehicle>"
    "</vehicles></kesl>";

}  // namespace

// The reader only borrows the caller's own list (on the stack, or fresh and
// not yet held): closing the document must not take it along.
TEST(Q6dOwnership, ReadIntoAListNothingHolds)
{
    VehicleList local;
    ReadDocument(kShared, {&local});
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local.front()->GetQuantity(), 2u);
    EXPECT_EQ(local.RefCount(), 0);

    auto* fresh = new VehicleList;
    ReadDocument(kShared, {fresh});
    Ptr<VehicleList> held(fresh);
    ASSERT_EQ(held->size(), 1u);
    EXPECT_EQ(held->RefCount(), 1);
}

// Written from the stack, the list is the writer's to borrow, not to share.
TEST(Q6dOwnership, WriteAListNothingHolds)
{
    VehicleList local;
    local.push_back(Lorry(3));
    const std::string text = WriteDocument({&local});
    EXPECT_NE(text.find("<vehicles>"), std::string::npos) << text;
    EXPECT_EQ(local.RefCount(), 0);
    ASSERT_EQ(local.size(), 1u);

    VehicleList back;
    ReadDocument(text, {&back});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.front()->GetQuantity(), 3u);
}
