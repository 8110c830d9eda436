/*
 * Checks how vehicles with axles report, store and copy their axle positions and limits. Plain
 * lorries come first, then trailers, which store the same fields, and semi-trailers, which add an
 * anchor that stands in for an unset front axle. Values go in through setters or through the
 * stored fields and are read back through the getters; StoredLong looks at the field itself where
 * the two can differ. Sized supplies the length that the axle order depends on. The tests share no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/trailer.h"
#include "support/vehicle_doubles.h"

namespace {

using namespace vehtest;

// Reads the field and so bypasses a getter that substitutes a value: for a new semi-trailer it
// gives -1 for front_axle_pos, while GetFrontAxlePos gives 0. A missing field fails the test and
// yields 0, but the caller goes on.
Long StoredLong(IStorage& s, const char* field)
{
    Long v = 0;
    Ptr<StorageData> f = s.GetField(field);
    EXPECT_TRUE(f && f->GetLong(v)) << field;
    return v;
}

// Walks the chain from its head, so the result shows the stored order, with a class's own fields
// ahead of those of its base.
std::vector<std::string> FieldNames(IStorage& s)
{
    std::vector<std::string> names;
    for (Ptr<StorageData> f = s.GetStorageData(); f; f = f->Next()) names.push_back(f->Name());
    return names;
}

// The length on axis 0 is what the axle tests vary, because the back axle position counts from the
// rear end: at length 10000 a back position of 4000 means 6000 from the front.
template <class V>
Ptr<V> Sized(ULong length)
{
    Ptr<V> v(new V);
    v->SetSize(0, length);
    v->SetSize(1, 2400);
    v->SetSize(2, 2600);
    return v;
}

TEST(Axles, NewLorryHasNoLimits)
{
    Ptr<VehLorry> lorry(new VehLorry);
    EXPECT_EQ(lorry->ClassName(), "VehicleWithInfoWithAxles");
    EXPECT_EQ(lorry->GetFrontAxlePos(), 0);
    EXPECT_EQ(lorry->GetBackAxlePos(), 0);
    // -1.0 stands for a limit that is not set. Zero cannot do that job, because it counts as a
    // real limit.
    EXPECT_EQ(lorry->GetFrontAxleTon(), -1.0);
    EXPECT_EQ(lorry->GetBackAxleTon(), -1.0);
    EXPECT_EQ(lorry->GetFrontAxleMas(), 0.0);
    EXPECT_EQ(lorry->GetBackAxleMas(), 0.0);
    EXPECT_FALSE(lorry->HasAxleLimits());
    Ptr<IVehAxles> axles(lorry);
    EXPECT_TRUE(axles->GetVehicle() == lorry);
}

TEST(Axles, HasAxleLimitsNeedsOrderedAxlesAndOneLimit)
{
    struct Case {
        Long front, back;
        double frontTon, backTon;
        bool expected;
        const char* what;
    };
    // Two conditions must hold: one limit differs from -1.0, and the back axle is not in front of
    // the front axle. With length 10000, back position 4000 gives 6000, level with the front axle
    // and accepted, while 4001 gives 5999 and is refused. The last case needs 10000 + 2147483648 =
    // 2147493648, more than a signed 32-bit value holds, so the difference has to be taken in a
    // wider range.
    const std::vector<Case> cases = {
        {0, 0, 0.0, -1.0, true, "a zero front limit is a limit"},
        {0, 0, -1.0, 5000.0, true, "back limit only"},
        {0, 0, -5.0, -1.0, true, "a negative limit is a limit"},
        {0, 0, -1.0, -1.0, false, "no limit"},
        {6000, 4000, 8000.0, 8000.0, true, "both axles at 6000"},
        {6000, 4001, 8000.0, 8000.0, false, "crossing axles"},
        {-500, -500, 8000.0, -1.0, true, "axles outside the load space"},
        {2147483647, 0, 8000.0, -1.0, false, "front axle far beyond the back"},
        {0, -2147483647 - 1, 8000.0, -1.0, true, "back axle far behind: no wrap"},
    };
    for (const Case& c : cases) {
        Ptr<VehLorry> lorry = Sized<VehLorry>(10000);
        lorry->SetFrontAxlePos(c.front);
        lorry->SetBackAxlePos(c.back);
        lorry->SetFrontAxleTon(c.frontTon);
        lorry->SetBackAxleTon(c.backTon);
        EXPECT_EQ(lorry->HasAxleLimits(), c.expected) << c.what;
    }
}

TEST(Axles, StoredValuesReadBackAsGiven)
{
    Ptr<VehLorry> lorry = Sized<VehLorry>(10000);
    // The order is part of the stored form: axle fields, then the info texts, then the basic
    // vehicle fields. Adding or moving a field changes this list.
    EXPECT_EQ(FieldNames(*lorry),
              (std::vector<std::string>{"front_axle_pos", "front_axle_ton", "front_axle_mas", "back_axle_pos",
                                        "back_axle_ton", "back_axle_mas", "info_value", "brand_value", "pict_value",
                                        "image_value", "db_id", "name_value", "tonnage_value", "quantity_value",
                                        "size_value"}));
    std::vector<int> codes;
    // Stops after six entries, the axle fields. Positions have type code 6, limits and masses 8.
    for (Ptr<StorageData> f = lorry->GetStorageData(); f && codes.size() < 6; f = f->Next()) codes.push_back(f->Type());
    EXPECT_EQ(codes, (std::vector<int>{6, 8, 8, 6, 8, 8}));

    // The field writes straight into the lorry, so the getter and HasAxleLimits see the new value
    // at once.
    EXPECT_TRUE(lorry->GetField("front_axle_ton")->SetReal(0.0));
    EXPECT_EQ(lorry->GetFrontAxleTon(), 0.0);
    EXPECT_TRUE(lorry->HasAxleLimits());
    EXPECT_TRUE(lorry->GetField("front_axle_ton")->SetReal(-1.0));
    EXPECT_FALSE(lorry->HasAxleLimits());
    EXPECT_TRUE(lorry->GetField("back_axle_pos")->SetLong(-20));
    EXPECT_EQ(lorry->GetBackAxlePos(), -20);
}

TEST(Axles, CopyFromSourcesWithAndWithoutAxles)
{
    Ptr<VehContainer> container = Sized<VehContainer>(8000);
    container->SetName("box");
    container->SetQuantity(3);
    Ptr<VehLorry> lorry(new VehLorry);
    // Values other than the defaults are set first, so that the checks after Assign show a reset:
    // a source without axles puts 0 and -1.0 back instead of leaving 900 and 5000.0.
    lorry->SetFrontAxlePos(900);
    lorry->SetBackAxleTon(5000.0);
    lorry->Assign(Ptr<IVehicle>(container));
    EXPECT_EQ(lorry->GetFrontAxlePos(), 0);
    EXPECT_EQ(lorry->GetBackAxleTon(), -1.0);
    EXPECT_EQ(lorry->GetName(), "box");
    EXPECT_EQ(lorry->Size(0), 8000u);
    EXPECT_EQ(lorry->GetQuantity(), 3u);

    Ptr<VehLorry> source = Sized<VehLorry>(9000);
    source->SetFrontAxlePos(1100);
    source->SetFrontAxleTon(7000.0);
    source->SetFrontAxleMas(300.0);
    source->SetBackAxlePos(1300);
    source->SetBackAxleTon(9000.0);
    source->SetBackAxleMas(400.0);
    // Clone enters the pair of source and copy in the map, which lets a caller find the copy that
    // belongs to an object.
    CopyMap map;
    Ptr<Root> copy(source->Clone(&map));
    auto* cl = dynamic_cast<VehLorry*>(copy.get());
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->GetFrontAxlePos(), 1100);
    EXPECT_EQ(cl->GetFrontAxleTon(), 7000.0);
    EXPECT_EQ(cl->GetFrontAxleMas(), 300.0);
    EXPECT_EQ(cl->GetBackAxlePos(), 1300);
    EXPECT_EQ(cl->GetBackAxleTon(), 9000.0);
    EXPECT_EQ(cl->GetBackAxleMas(), 400.0);
    EXPECT_EQ(map.at(source.get()), copy.get());

    // A container is no lorry: ignored, a new lorry is made.
    Ptr<Root> other(source->Clone(nullptr, container.get()));
    EXPECT_NE(other.get(), static_cast<Root*>(container.get()));
    EXPECT_EQ(other->ClassName(), "VehicleWithInfoWithAxles");
    // A trailer is a lorry: reused, and stays a trailer.
    Ptr<VehTrailer> trailer(new VehTrailer);
    EXPECT_EQ(source->Clone(nullptr, trailer.get()), static_cast<Root*>(trailer.get()));
    EXPECT_EQ(trailer->GetBackAxleMas(), 400.0);
    EXPECT_EQ(static_cast<int>(trailer->GetKind()), 3);
}

// A stored -1 means that no front axle is set, and the getter then answers with the anchor
// position.
TEST(Trailers, SemiTrailerFrontAxleFallsBackToTheAnchor)
{
    Ptr<VehSemiTrailer> semi(new VehSemiTrailer);
    EXPECT_EQ(semi->ClassName(), "VehSemiTrailer");
    EXPECT_EQ(StoredLong(*semi, "front_axle_pos"), -1);
    EXPECT_EQ(semi->GetAnchorPos(), 0);
    EXPECT_EQ(semi->GetFrontAxlePos(), 0);
    semi->SetAnchorPos(1500);
    EXPECT_EQ(semi->GetFrontAxlePos(), 1500);
    semi->SetFrontAxlePos(1200);
    EXPECT_EQ(semi->GetFrontAxlePos(), 1200);
    // -1 is the one special value. Other negative positions such as -2 are reported as they are,
    // so a test for "less than zero" would be wrong here.
    semi->SetFrontAxlePos(-2);
    EXPECT_EQ(semi->GetFrontAxlePos(), -2);
    semi->SetFrontAxlePos(-1);
    EXPECT_EQ(semi->GetFrontAxlePos(), 1500);
    // Through the interface the override answers too.
    Ptr<IVehAxles> axles(semi);
    EXPECT_EQ(axles->GetFrontAxlePos(), 1500);

    Ptr<VehTrailer> trailer(new VehTrailer);
    EXPECT_EQ(trailer->ClassName(), "VehTrailer");
    EXPECT_EQ(trailer->GetFrontAxlePos(), 0);
    EXPECT_FALSE(trailer->HasAxleLimits());
}

// The order check uses the reported front axle, so an unset one is judged at the anchor. With
// length 10000 and anchor 1500, back position 8500 gives 1500 and passes, while 8501 gives 1499
// and fails. A front axle at 1000 makes 1499 valid again.
TEST(Trailers, SemiTrailerRestsOnItsAnchor)
{
    Ptr<VehSemiTrailer> semi = Sized<VehSemiTrailer>(10000);
    semi->SetAnchorPos(1500);
    semi->SetFrontAxleTon(12000.0);
    semi->SetBackAxlePos(8500);  // back axle at 1500: at the anchor
    EXPECT_TRUE(semi->HasAxleLimits());
    semi->SetBackAxlePos(8501);  // at 1499: in front of the anchor
    EXPECT_FALSE(semi->HasAxleLimits());
    semi->SetFrontAxlePos(1000);  // a front axle of its own
    EXPECT_TRUE(semi->HasAxleLimits());
}

// Copying goes through the getter, so the fallback turns into a stored number: the source holds -1
// and reports 1500, and the copy holds 1500.
TEST(Trailers, CopiesTakeTheReportedFrontAxle)
{
    Ptr<VehSemiTrailer> semi = Sized<VehSemiTrailer>(10000);
    semi->SetAnchorPos(1500);
    semi->SetFrontAxleTon(12000.0);

    Ptr<Root> copy(semi->Clone());
    auto* cs = dynamic_cast<VehSemiTrailer*>(copy.get());
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->GetAnchorPos(), 1500);
    EXPECT_EQ(StoredLong(*cs, "front_axle_pos"), 1500);
    // The copy no longer follows its anchor.
    cs->SetAnchorPos(300);
    EXPECT_EQ(cs->GetFrontAxlePos(), 1500);
    // The source is as it was.
    EXPECT_EQ(StoredLong(*semi, "front_axle_pos"), -1);

    // Neither a lorry nor a trailer has an anchor to fall back on, so both need the resolved 1500.
    // A raw -1 would be taken as a position.
    Ptr<VehLorry> lorry(new VehLorry(Ptr<IVehicle>(semi)));
    EXPECT_EQ(lorry->GetFrontAxlePos(), 1500);
    EXPECT_EQ(lorry->GetFrontAxleTon(), 12000.0);
    Ptr<VehTrailer> trailer(new VehTrailer(Ptr<IVehicle>(semi)));
    EXPECT_EQ(trailer->GetFrontAxlePos(), 1500);

    // From a lorry the semi-trailer takes the lorry's front axle, anchor 0.
    lorry->SetFrontAxlePos(700);
    Ptr<VehSemiTrailer> fromLorry(new VehSemiTrailer(Ptr<IVehicle>(lorry)));
    EXPECT_EQ(fromLorry->GetAnchorPos(), 0);
    EXPECT_EQ(fromLorry->GetFrontAxlePos(), 700);

    // A semi-trailer target of a trailer's clone is reused and keeps its anchor.
    Ptr<VehSemiTrailer> target(new VehSemiTrailer);
    // The trailer has no anchor to hand over, so the 99 set here must outlive the copy. The front
    // axle still becomes 1500, which the trailer stores as its own.
    target->SetAnchorPos(99);
    EXPECT_EQ(trailer->Clone(nullptr, target.get()), static_cast<Root*>(target.get()));
    EXPECT_EQ(target->GetAnchorPos(), 99);
    EXPECT_EQ(target->GetFrontAxlePos(), 1500);
}

TEST(Trailers, StoredChains)
{
    Ptr<VehTrailer> trailer(new VehTrailer);
    Ptr<VehLorry> lorry(new VehLorry);
    EXPECT_EQ(FieldNames(*trailer), FieldNames(*lorry));
    Ptr<VehSemiTrailer> semi(new VehSemiTrailer);
    // The semi-trailer's chain is the lorry's with anchor_pos put in front, so the expected list
    // is built from the lorry and follows changes to it.
    std::vector<std::string> expected = FieldNames(*lorry);
    expected.insert(expected.begin(), "anchor_pos");
    EXPECT_EQ(FieldNames(*semi), expected);
    EXPECT_TRUE(semi->GetField("anchor_pos")->SetLong(-40));
    EXPECT_EQ(semi->GetAnchorPos(), -40);
}

}  // namespace
