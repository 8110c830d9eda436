/*
 * Checks a pack manager that holds planes and does little more: what is stored and read back, what
 * its other calls answer, and what a copy takes along. The tests start from ThreePlanes, whose
 * planes are out of x order, so the extents must come from the whole list. A shelf document holds
 * the stub by reference for the trip through text; the other tests call the stub directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "managers/manager_fakes.h"
#include "managers/pack_manager_stub.h"

namespace {

using namespace mngtest;

// A document that holds a result's plane list by reference, as a result
// element does.
class ManagerShelf : public virtual IStorage {
public:
    static std::string TypeId() { return "ManagerShelf"; }
    std::string ClassName() const override { return TypeId(); }

    // Typed as the interface, so reading must choose the class from the stored block name, not
    // from the field.
    Ptr<IPackManager> manager;

    KESL_STORAGE_BEGIN(ManagerShelf, KESL::IStorage)
    KESL_FIELD_REF(manager)
    KESL_STORAGE_END()
};

// At the front of a free box of its own that starts at x.
Ptr<PlaneImpl> WithBoxAt(Long x, ULong l)
{
    // The box is 100 longer than the load: WithBoxAt(300, 700) covers x 300..1000 in a box that
    // ends at 1100.
    const Ptr<PlaneImpl> p = FloorPlane(Ptr<IBox>(FreeBox(l + 100, 2400, 2600, P3(x, 0, 0))));
    Lay(*p, l, 1000, 500, 1.0, x);
    return p;
}

Ptr<PackManagerStub> ThreePlanes()
{
    const Ptr<PackManagerStub> stub(new PackManagerStub);
    // The loads cover x 1500..4000, 300..1000 and 2000..3800. The lowest start is in the second
    // and the highest end in the first, hence the length 4000 - 300 = 3700.
    for (const auto& p : {WithBoxAt(1500, 2500), WithBoxAt(300, 700), WithBoxAt(2000, 1800)}) stub->AddPackedSet(Set(p));
    return stub;
}

TEST(PackManagerStubTest, ReadBackFromItsTypeId)
{
    const Ptr<ManagerShelf> shelf(new ManagerShelf);
    shelf->manager = ThreePlanes();
    EXPECT_EQ(Chain(*dynamic_cast<IStorage*>(shelf->manager.get())), (std::vector<std::string>{"plane_list:13"}));
    const std::string text = Written(*shelf);
    EXPECT_NE(text.find("block=\"PackManagerStub\""), std::string::npos) << text;

    const Ptr<ManagerShelf> back(new ManagerShelf);
    const Ptr<RecordingLogger> log = ReadInto(text, *back);
    EXPECT_TRUE(log->calls.empty()) << ::testing::PrintToString(log->calls);
    ASSERT_TRUE(dynamic_cast<PackManagerStub*>(back->manager.get()));
    EXPECT_EQ(back->manager->Size(), 3u);
    EXPECT_EQ(back->manager->GetMinCoord(0), 300);
    EXPECT_EQ(back->manager->GetLength(), 3700);
}

TEST(PackManagerStubTest, HoldsPlanesAndDoesNothingElse)
{
    const Ptr<PackManagerStub> stub = ThreePlanes();
    EXPECT_FALSE(stub->CurrentArea());
    EXPECT_FALSE(stub->FreeArea());
    stub->NextPlane();
    stub->Close();
    EXPECT_EQ(stub->Size(), 3u);
    // The argument is a real plane, so the null answer does not come from a null input.
    EXPECT_FALSE(stub->CreatePlane(Ptr<IPackArea3d>(dynamic_cast<PlaneImpl*>(stub->Front().get()))));
    EXPECT_EQ(stub->RemainingTonnage(), 0.0);
    EXPECT_EQ(stub->Describe(), "mod:[1:1:1]");
    EXPECT_TRUE(stub->AfterRead());
    stub->SetPackPrinciple(3);
    EXPECT_EQ(stub->GetPackPrinciple(), 65535);

    // The source itself, a result element too, becomes the vehicle.
    const Ptr<Vehicle> truck = Truck(10000, 2400, 2600);
    const Ptr<PackResultElement> element = Stored(truck, {Set(WithBoxAt(0, 100))});
    EXPECT_TRUE(stub->Attach(truck, 0.5, 0));
    EXPECT_TRUE(stub->GetVehicle() == truck);
    // The element lists one plane, yet the size stays 3: neither its planes nor its inner vehicle
    // are taken over.
    EXPECT_TRUE(stub->Attach(Ptr<IVehicle>(element), 1.0, 0));
    EXPECT_TRUE(stub->GetVehicle() == element);
    EXPECT_EQ(stub->Size(), 3u);

    stub->SetVehicle(truck);
    // Drops the planes but keeps the vehicle, whereas PackManagerLorry lets go of both.
    stub->Detach();
    EXPECT_EQ(stub->Size(), 0u);
    EXPECT_TRUE(stub->GetVehicle() == truck);
}

TEST(PackManagerStubTest, CopiesItsPlanesIntoAStubOnly)
{
    const Ptr<PackManagerStub> stub = ThreePlanes();
    stub->SetVehicle(Truck(10000, 2400, 2600));

    const Ptr<PlaneImpl> other = WithBoxAt(0, 10);
    // A target of another class is handed back as it was, still with its one box.
    EXPECT_EQ(stub->Clone(nullptr, other.get()), other.get());
    EXPECT_EQ(other->size(), 1u);

    const Ptr<PackManagerStub> target(new PackManagerStub);
    target->AddPackedSet(Set(WithBoxAt(0, 10)));
    CopyMap map;
    EXPECT_EQ(stub->Clone(&map, target.get()), target.get());
    EXPECT_TRUE(map[static_cast<Root*>(stub.get())] == target.get());
    ASSERT_EQ(target->Size(), 3u);
    // The planes are new objects with the same extents; the vehicle is not carried over.
    EXPECT_FALSE(target->Front() == stub->Front());
    EXPECT_EQ(target->GetLength(), stub->GetLength());
    EXPECT_FALSE(target->GetVehicle());

    // Without a target a new stub, so that a copied result keeps its planes.
    const Ptr<Root> made(stub->Clone());
    const auto* fresh = dynamic_cast<PackManagerStub*>(made.get());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->Size(), 3u);
    EXPECT_FALSE(fresh->GetVehicle());
}

}  // namespace
