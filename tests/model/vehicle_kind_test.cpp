/*
 * Checks MakeVehicle, which turns a kind code and a possibly null source vehicle into a new
 * vehicle. Reported flattens what a vehicle answers through its interfaces into lines of text, and
 * Source builds a filled vehicle of a given kind; the tests compare made vehicles and their
 * sources through these. Kinds 0 to 4 run in loops, so a kind's number also serves as an index and
 * decides which interfaces and door values are expected. Information and axle data are reached by
 * DynamicCast, which yields an empty pointer when a vehicle lacks the interface.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/vehicle_kind.h"
#include "support/vehicle_doubles.h"

namespace {

using namespace vehtest;

// The cast gives a plain number to compare, also for codes such as -100 that lie outside 0 to 4.
int Kind(const Ptr<IVehicle>& v) { return static_cast<int>(v->GetKind()); }

// Everything a vehicle reports through its interfaces, as one text per value.
std::vector<std::string> Reported(const Ptr<IVehicle>& v)
{
    std::vector<std::string> out;
    // Streams any value with the default precision of six significant digits, so doubles that
    // differ beyond that give the same text: 12000.04 and 12000.0 both read "12000".
    auto add = [&out](const char* what, const auto& value) {
        std::ostringstream s;
        s << what << "=" << value;
        out.push_back(s.str());
    };
    add("kind", Kind(v));
    add("id", v->GetDbId());
    add("name", v->GetName());
    // The three lines share one label; their order tells the axis.
    for (UShort a = 0; a < 3; ++a) add("size", v->Size(a));
    add("ton", v->GetTonnage());
    add("qty", v->GetQuantity());
    add("door", static_cast<int>(v->GetDoorType()));
    add("door_w", v->GetDoorWidth());
    add("door_h", v->GetDoorHeight());
    add("door_p", v->GetDoorPos());
    // The interface blocks add lines only when the cast succeeds, so reports of vehicles with
    // different interfaces also differ in length.
    if (auto info = DynamicCast<IVehInfo>(v)) {
        add("lang", info->GetLang());
        // The joined key is a temporary that lives until the call ends; add copies its text at
        // once, so the pointer never outlives it.
        for (const auto& [k, t] : info->GetNameMap()) add(("name:" + k).c_str(), t);
        for (const auto& [k, t] : info->GetInfoMap()) add(("info:" + k).c_str(), t);
        for (const auto& [k, t] : info->GetBrandMap()) add(("brand:" + k).c_str(), t);
        add("pict", info->GetPict());
        add("image", info->GetImage());
    }
    if (auto axles = DynamicCast<IVehAxles>(v)) {
        add("fpos", axles->GetFrontAxlePos());
        add("fton", axles->GetFrontAxleTon());
        add("fmas", axles->GetFrontAxleMas());
        add("bpos", axles->GetBackAxlePos());
        add("bton", axles->GetBackAxleTon());
        add("bmas", axles->GetBackAxleMas());
    }
    if (auto semi = DynamicCast<VehSemiTrailer>(v)) add("anchor", semi->GetAnchorPos());
    return out;
}

TEST(VehicleKind, KindOfEachClass)
{
    struct Case {
        Ptr<IVehicle> v;
        int kind;
    };
    // The code does not identify the class: a plain Vehicle shares 0 with VehContainer, and
    // FreightCar shares 2 with VehFreightCar. ForeignVehicle answers -100, a code that MakeVehicle
    // turns down in the next test.
    const std::vector<Case> cases = {
        {Ptr<IVehicle>(new VehContainer), 0},    {Ptr<IVehicle>(new VehLorry), 1},
        {Ptr<IVehicle>(new VehFreightCar), 2},   {Ptr<IVehicle>(new VehTrailer), 3},
        {Ptr<IVehicle>(new VehSemiTrailer), 4},  {Ptr<IVehicle>(new Vehicle), 0},
        {Ptr<IVehicle>(new FreightCar), 2},      {Ptr<IVehicle>(new ForeignVehicle), -100},
    };
    for (const Case& c : cases) EXPECT_EQ(Kind(c.v), c.kind) << c.v->ClassName();
}

TEST(VehicleKind, UnknownCodesMakeNothing)
{
    // 5 is the first code past the known range. The result must be empty with a source too: the
    // source is not handed back in place of a new vehicle.
    for (VehicleKind k : {VehicleKind{5}, VehicleKind{-100}, VehicleKind{-1}, VehicleKind{127}}) {
        EXPECT_FALSE(MakeVehicle(k, Ptr<IVehicle>())) << int(k);
        EXPECT_FALSE(MakeVehicle(k, Ptr<IVehicle>(new VehContainer))) << int(k);
    }
}

TEST(VehicleKind, NewVehiclesOfEachKind)
{
    // Indexed by kind, so the order must follow the codes 0 to 4.
    const std::vector<std::string> classes = {"VehicleWithInfo", "VehicleWithInfoWithAxles", "FreightCarWithInfo",
                                              "VehTrailer", "VehSemiTrailer"};
    for (int k = 0; k < 5; ++k) {
        Ptr<IVehicle> v = MakeVehicle(static_cast<VehicleKind>(k), Ptr<IVehicle>());
        ASSERT_TRUE(v) << k;
        // One reference means the returned pointer is the sole holder and the factory keeps none.
        EXPECT_EQ(v->RefCount(), 1);
        EXPECT_EQ(v->ClassName(), classes[k]);
        EXPECT_EQ(Kind(v), k);
        EXPECT_EQ(v->GetName(), "vehicle");
        EXPECT_EQ(v->Size(0), 10000u);
        EXPECT_EQ(v->Size(1), 2000u);
        EXPECT_EQ(v->Size(2), 2000u);
        EXPECT_EQ(v->GetQuantity(), 1u);
        // -1.0 stands for no mass limit, here and for the axle loads below.
        EXPECT_EQ(v->GetTonnage(), -1.0);
        EXPECT_EQ(v->GetDbId(), 0u);
        // Only the freight car keeps the factory's door; the others show their end face.
        EXPECT_EQ(v->GetDoorType(), k == 2 ? kSideDoor : kEndDoor);
        EXPECT_EQ(v->GetDoorWidth(), 2000u);
        // An end door is as high as the vehicle, 2000; the freight car keeps its own 1800.
        EXPECT_EQ(v->GetDoorHeight(), k == 2 ? 1800u : 2000u);
        EXPECT_EQ(v->GetDoorPos(), 0u);

        auto info = DynamicCast<IVehInfo>(v);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->GetLang(), "");
        EXPECT_EQ(info->GetNameMap(), (LangTextMap{{"", "vehicle"}}));
        EXPECT_TRUE(info->GetInfoMap().empty());
        EXPECT_TRUE(info->GetBrandMap().empty());
        EXPECT_EQ(info->GetPict(), "");
        EXPECT_EQ(info->GetImage(), "");

        auto axles = DynamicCast<IVehAxles>(v);
        // Kinds 1, 3 and 4 carry axles; the container and the freight car must not offer the
        // interface at all.
        EXPECT_EQ(static_cast<bool>(axles), k == 1 || k == 3 || k == 4);
        if (axles) {
            Long storedFront = 0;
            // Reads the stored field past the getter. A new semi-trailer stores -1 but its getter
            // answers 0, the same as its anchor position; the other kinds store 0 directly.
            ASSERT_TRUE(DynamicCast<IStorage>(v)->GetField("front_axle_pos")->GetLong(storedFront));
            EXPECT_EQ(storedFront, k == 4 ? -1 : 0);
            EXPECT_EQ(axles->GetFrontAxlePos(), 0);
            EXPECT_EQ(axles->GetFrontAxleTon(), -1.0);
            EXPECT_EQ(axles->GetFrontAxleMas(), 0.0);
            EXPECT_EQ(axles->GetBackAxlePos(), 0);
            EXPECT_EQ(axles->GetBackAxleTon(), -1.0);
            EXPECT_EQ(axles->GetBackAxleMas(), 0.0);
            EXPECT_FALSE(axles->HasAxleLimits());
        }
        if (auto semi = DynamicCast<VehSemiTrailer>(v)) {
            EXPECT_EQ(semi->GetAnchorPos(), 0);
        }
    }
}

// A source of the kind with distinct values on every level.
Ptr<IVehicle> Source(int kind)
{
    Ptr<IVehicle> v = MakeVehicle(static_cast<VehicleKind>(kind), Ptr<IVehicle>());
    v->SetDbId(50 + kind);
    // Adding the kind to the id and the length makes each source distinct: kind 2 has id 52 and
    // length 12002.
    v->SetSize(0, 12000 + kind);
    v->SetSize(1, 2400);
    v->SetSize(2, 2600);
    v->SetTonnage(15000.0);
    v->SetQuantity(4);
    // Only the freight car takes these door values; the other kinds go on reporting their end face
    // of 2400 x 2600.
    v->SetDoorWidth(3000);
    v->SetDoorHeight(2500);
    v->SetDoorPos(6000);
    auto info = DynamicCast<IVehInfo>(v);
    // Texts are filed under the language current at the time of the call, so SetLang must come
    // first. The name gets "en" and "ru" entries, info and brand only "en". "ru" stays current, so
    // the source answers "name-ru".
    info->SetLang("en");
    v->SetName("name-en");
    info->SetInfo("info-en");
    info->SetBrand("brand-en");
    info->SetLang("ru");
    v->SetName("name-ru");
    info->SetPict("pict");
    info->SetImage("image");
    if (auto axles = DynamicCast<IVehAxles>(v)) {
        // With -1 stored, a semi-trailer reports its anchor position as the front axle position,
        // which becomes 1200 with the anchor set below.
        axles->SetFrontAxlePos(kind == 4 ? -1 : 1000);
        axles->SetFrontAxleTon(7000.0);
        axles->SetFrontAxleMas(300.0);
        axles->SetBackAxlePos(1500);
        axles->SetBackAxleTon(9000.0);
        axles->SetBackAxleMas(400.0);
    }
    if (auto semi = DynamicCast<VehSemiTrailer>(v)) semi->SetAnchorPos(1200);
    return v;
}

TEST(VehicleKind, EveryKindFromEveryKind)
{
    for (int s = 0; s < 5; ++s) {
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(testing::Message() << "kind " << k << " from kind " << s);
            const Ptr<IVehicle> source = Source(s);
            // Taken before the copy, so a change that MakeVehicle made to the source would show in
            // the comparison below.
            const std::vector<std::string> before = Reported(source);
            const Ptr<IVehicle> v = MakeVehicle(static_cast<VehicleKind>(k), source);
            ASSERT_TRUE(v);
            // Even when the kind stays the same, the result is a new vehicle and not the source
            // itself.
            EXPECT_FALSE(v == source);
            EXPECT_EQ(v->RefCount(), 1);
            EXPECT_EQ(Kind(v), k);
            EXPECT_EQ(Reported(source), before);  // the source is unchanged

            // Base data, always.
            EXPECT_EQ(v->GetDbId(), source->GetDbId());
            EXPECT_EQ(v->GetName(), "name-ru");
            for (UShort a = 0; a < 3; ++a) EXPECT_EQ(v->Size(a), source->Size(a));
            EXPECT_EQ(v->GetTonnage(), 15000.0);
            EXPECT_EQ(v->GetQuantity(), 4u);

            // Information, always offered by these sources.
            auto info = DynamicCast<IVehInfo>(v);
            auto sourceInfo = DynamicCast<IVehInfo>(source);
            EXPECT_EQ(info->GetLang(), "ru");
            EXPECT_EQ(info->GetNameMap(), sourceInfo->GetNameMap());
            EXPECT_EQ(info->GetInfoMap(), (LangTextMap{{"en", "info-en"}}));
            EXPECT_EQ(info->GetBrandMap(), (LangTextMap{{"en", "brand-en"}}));
            EXPECT_EQ(info->GetPict(), "pict");
            EXPECT_EQ(info->GetImage(), "image");

            // Doors: a freight car takes the door the source reports.
            if (k == 2) {
                EXPECT_EQ(v->GetDoorWidth(), source->GetDoorWidth());
                EXPECT_EQ(v->GetDoorHeight(), source->GetDoorHeight());
                EXPECT_EQ(v->GetDoorPos(), source->GetDoorPos());
                EXPECT_EQ(v->GetDoorWidth(), s == 2 ? 3000u : 2400u);
                // The source freight car was given position 6000 but reports 4501, which is (12002
                // - 3000) / 2, a door in the middle of its length. End doors report position 0.
                EXPECT_EQ(v->GetDoorPos(), s == 2 ? 4501u : 0u);
            } else {
                EXPECT_EQ(v->GetDoorType(), kEndDoor);
                EXPECT_EQ(v->GetDoorWidth(), 2400u);
                EXPECT_EQ(v->GetDoorHeight(), 2600u);
            }

            // Axles: the source's as reported, else the defaults.
            auto axles = DynamicCast<IVehAxles>(v);
            ASSERT_EQ(static_cast<bool>(axles), k == 1 || k == 3 || k == 4);
            if (axles) {
                const bool sourceHasAxles = s == 1 || s == 3 || s == 4;
                Long storedFront = 0;
                DynamicCast<IStorage>(v)->GetField("front_axle_pos")->GetLong(storedFront);
                // The copy stores what the source reports, not what it stores: from a semi-trailer
                // that is 1200, the resolved anchor position, and not -1.
                EXPECT_EQ(storedFront, !sourceHasAxles ? 0 : s == 4 ? 1200 : 1000);
                EXPECT_EQ(axles->GetFrontAxleTon(), sourceHasAxles ? 7000.0 : -1.0);
                EXPECT_EQ(axles->GetFrontAxleMas(), sourceHasAxles ? 300.0 : 0.0);
                EXPECT_EQ(axles->GetBackAxlePos(), sourceHasAxles ? 1500 : 0);
                EXPECT_EQ(axles->GetBackAxleTon(), sourceHasAxles ? 9000.0 : -1.0);
                EXPECT_EQ(axles->GetBackAxleMas(), sourceHasAxles ? 400.0 : 0.0);
            }
            // The anchor only from a semi-trailer.
            if (auto semi = DynamicCast<VehSemiTrailer>(v)) {
                EXPECT_EQ(semi->GetAnchorPos(), s == 4 ? 1200 : 0);
            }

            // The same kind reports the same values through every interface.
            if (k == s) {
                // For kind 4 this holds although the stored front positions differ, -1 set in the
                // source and 1200 in the copy, because Reported goes through the getters.
                EXPECT_EQ(Reported(v), before);
            }
        }
    }
}

TEST(VehicleKind, SourcesOutsideTheFamily)
{
    // No information and no axles: both take the defaults of the copy.
    const Ptr<IVehicle> foreign(new ForeignVehicle);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        Ptr<IVehicle> v = MakeVehicle(static_cast<VehicleKind>(k), foreign);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->GetName(), "");  // the base name is not the name answered
        EXPECT_EQ(v->Size(0), 7000u);
        EXPECT_EQ(v->GetDbId(), 17u);
        EXPECT_EQ(v->GetQuantity(), 6u);
        auto info = DynamicCast<IVehInfo>(v);
        EXPECT_TRUE(info->GetNameMap().empty());
        EXPECT_EQ(info->GetLang(), "");
        if (k == 2) {
            // The door comes over exactly as reported; position 33 is kept and not moved to the
            // middle.
            EXPECT_EQ(v->GetDoorWidth(), 1111u);
            EXPECT_EQ(v->GetDoorHeight(), 2222u);
            EXPECT_EQ(v->GetDoorPos(), 33u);
        }
        if (auto axles = DynamicCast<IVehAxles>(v)) {
            EXPECT_EQ(axles->GetFrontAxleTon(), -1.0);
        }
    }

    // A plain vehicle has no information either.
    Ptr<IVehicle> plain(new Vehicle("plain", 6000, 2400, 2400, 2, 500.0));
    // The name "plain" is lost in the same way, as the car answers from its empty name map. The
    // door is the source's end face, width 2400 by height 2400.
    Ptr<IVehicle> car = MakeVehicle(kKindFreightCar, plain);
    EXPECT_EQ(car->GetName(), "");
    EXPECT_EQ(car->GetDoorWidth(), 2400u);
    EXPECT_EQ(car->GetDoorHeight(), 2400u);
}

}  // namespace
