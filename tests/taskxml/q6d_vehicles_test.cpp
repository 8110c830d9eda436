/*
 * Checks how XMLAdapterQ6D writes and reads vehicles, vehicle lists and catalogue entries.
 * Vehicles are set up in code or made by Created from a piece of XML, and the results are compared
 * with exact text, with parts of it, or field by field. The round trips hand the written element
 * straight to the reading methods, so both directions must agree. Where a list shares a vehicle, a
 * RefTable numbers the objects on writing and a second, fresh one finds them again on reading.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "result/pack_result_element.h"
#include "support/comma_locale.h"
#include "vocab_support.h"

using namespace vocab_test;

namespace {

// The same text in the two encodings in play: the first is what the setter gets, the second what
// the element must hold after writing.
const char kRussian[] = "\xC3\xF0\xF3\xE7\xEE\xE2\xE8\xEA";       // windows-1251
const char kRussianUtf8[] = "\xD0\x93\xD1\x80\xD1\x83\xD0\xB7\xD0\xBE\xD0\xB2\xD0\xB8\xD0\xBA";

// SetLang chooses the language under which the next texts are stored, so each SetName has to
// follow its own SetLang. In another order a name would land under the wrong language.
Ptr<VehLorry> ExampleLorry()
{
    Ptr<VehLorry> lorry(new VehLorry);
    lorry->SetDbId(12);
    lorry->SetQuantity(2);
    lorry->SetSize(0, 13600);
    lorry->SetSize(1, 2450);
    lorry->SetSize(2, 2700);
    lorry->SetTonnage(20000.0);
    lorry->SetFrontAxlePos(1500);
    lorry->SetFrontAxleTon(7000.0);
    lorry->SetFrontAxleMas(5200.0);
    lorry->SetBackAxlePos(3000);
    lorry->SetBackAxleTon(-1.0);
    lorry->SetBackAxleMas(4300.0);
    lorry->SetLang("en");
    lorry->SetName("Lorry & co");
    lorry->SetLang("ru");
    lorry->SetName(kRussian);
    return lorry;
}

// The vehicle that the element describes, made as a file reader makes it.
Ptr<IVehicle> Created(const std::string& xml, RefTable* refs = nullptr)
{
    // The fragment is gone when the function returns, so the vehicle must not depend on its nodes.
    // When CreateVehicle makes nothing, the result is a null Ptr, as the last test expects.
    Fragment f(xml);
    XMLAdapterQ6D plugin;
    return DynamicCast<IVehicle>(plugin.CreateVehicle(f.node(), refs));
}

}  // namespace

TEST(Q6dVehicles, LorryExampleExactlyAndBack)
{
    // Numbers are written with a point whatever the process locale says.
    CommaLocale comma;
    ASSERT_COMMA_LOCALE(comma);
    Ptr<VehicleList> list(new VehicleList);
    list->push_back(Ptr<IVehicle>(ExampleLorry()));
    XMLAdapterQ6D plugin;
    Scratch s;
    RefTable refs;
    xmlNodePtr e = plugin.Write(Ptr<IStorage>(list), s.root(), &refs);
    // The two values of 2 are unrelated: val is the vehicle's number in the RefTable, after 1 for
    // the list, while quantity is the count set in ExampleLorry. The back axle's limit of -1.0
    // means unlimited and appears as an empty max_tonnage.
    EXPECT_EQ(Dump(e),
              std::string("<vehicles val=\"1\"><vehicle val=\"2\" id=\"12\" kind=\"lorry\">"
                          "<quantity>2</quantity><length>13600</length><width>2450</width><height>2700</height>"
                          "<tonnage>20000.000</tonnage>"
                          "<axle_front><front_distance>1500</front_distance><max_tonnage>7000.000</max_tonnage>"
                          "<empty_tonnage>5200.000</empty_tonnage></axle_front>"
                          "<axle_back><back_distance>3000</back_distance><max_tonnage/>"
                          "<empty_tonnage>4300.000</empty_tonnage></axle_back>"
                          "<name lang=\"en\">Lorry &amp; co</name><name lang=\"ru\">") +
                  kRussianUtf8 + "</name></vehicle></vehicles>");

    // A fresh table has to be filled from the val attributes alone, so 1 must lead to the list and
    // 2 to its vehicle.
    RefTable read;
    Ptr<VehicleList> back = DynamicCast<VehicleList>(plugin.CreateFromNode(e, &read));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1u);
    ExpectSameVehicle(*list->front(), *back->front());
    EXPECT_EQ(read.at(1), Ptr<Root>(back));
    EXPECT_EQ(read.at(2), Ptr<Root>(back->front()));
}

TEST(Q6dVehicles, EveryKindRoundTrips)
{
    std::vector<Ptr<IVehicle>> vehicles;
    for (VehicleKind kind = 0; kind <= 4; ++kind) {
        Ptr<IVehicle> v = MakeVehicle(kind, nullptr);
        v->SetDbId(100u + static_cast<ULong>(kind));
        v->SetSize(0, 12000);
        // Kind 0 gets the largest ULong, which means unlimited, and kind 1 a load without limit,
        // so the round trip covers the empty forms as well.
        v->SetQuantity(kind == 0 ? kULongMax : 3);
        v->SetTonnage(kind == 1 ? -1.0 : 1234.5);
        auto& info = dynamic_cast<IVehInfo&>(*v);
        info.SetLang("de");
        info.SetBrand("Marke");
        info.SetInfo("Beschreibung <1>");
        // An empty language is a key of its own: the vehicle now has one brand under "de" and
        // another under "", and setting the second must not replace the first.
        info.SetLang("");
        info.SetBrand("brand");
        info.SetPict("p.png");
        info.SetImage("i.jpg");
        if (auto* axles = dynamic_cast<IVehAxles*>(v.get())) {
            axles->SetFrontAxlePos(900);
            axles->SetBackAxlePos(-50);
            axles->SetBackAxleTon(8000.25);
        }
        if (auto* semi = dynamic_cast<VehSemiTrailer*>(v.get())) semi->SetAnchorPos(700);
        if (kind == kKindFreightCar) {
            v->SetDoorWidth(3000);
            v->SetDoorPos(2500);
        }
        vehicles.push_back(v);
    }
    XMLAdapterQ6D plugin;
    for (const Ptr<IVehicle>& v : vehicles) {
        Scratch s;
        xmlNodePtr e = plugin.WriteVehicle(DynamicCast<IStorage>(v), s.root(), nullptr);
        ASSERT_TRUE(e);
        // Only what the kind has is written.
        const std::string text = Dump(e);
        // Both sides are bool, so the check fails when the part is missing and also when a kind
        // gets a part it does not have.
        EXPECT_EQ(text.find("<door>") != std::string::npos, v->GetKind() == kKindFreightCar) << text;
        EXPECT_EQ(text.find("<axle_front>") != std::string::npos, dynamic_cast<IVehAxles*>(v.get()) != nullptr);
        EXPECT_EQ(text.find("<anchor>") != std::string::npos, v->GetKind() == kKindSemiTrailer);
        Ptr<IStorage> made = plugin.CreateVehicle(e, nullptr);
        ASSERT_TRUE(made) << text;
        ExpectSameVehicle(*v, dynamic_cast<IVehicle&>(*made));
    }
}

TEST(Q6dVehicles, EmptyAndMissingValues)
{
    // Empty quantity and limits are unlimited, an empty load is 0; a missing
    // element leaves the value of the new vehicle.
    Ptr<IVehicle> v = Created("<vehicle kind=\"lorry\"><quantity/><tonnage> </tonnage><length/>"
                              "<axle_front><max_tonnage/><empty_tonnage/><front_distance/></axle_front></vehicle>");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->GetQuantity(), kULongMax);
    EXPECT_EQ(v->GetTonnage(), -1.0);
    EXPECT_EQ(v->Size(0), 0u);
    EXPECT_EQ(v->Size(1), 2000u);
    auto& axles = dynamic_cast<IVehAxles&>(*v);
    EXPECT_EQ(axles.GetFrontAxleTon(), -1.0);
    EXPECT_EQ(axles.GetFrontAxleMas(), 0.0);
    EXPECT_EQ(axles.GetFrontAxlePos(), 0);
    EXPECT_EQ(dynamic_cast<IVehInfo&>(*v).GetNameMap(), (LangTextMap{{"", "vehicle"}}));

    // Quantity -1 reads as unlimited, like an empty element. Text that does not begin with a
    // number, such as x12, gives 0, and the tonnage that is left out stays at -1.0.
    v = Created("<vehicle kind=\"container\"><quantity>-1</quantity><height>x12</height></vehicle>");
    EXPECT_EQ(v->GetQuantity(), kULongMax);
    EXPECT_EQ(v->Size(2), 0u);
    EXPECT_EQ(v->GetTonnage(), -1.0);

    // Written back: unlimited quantity and tonnage are empty elements.
    Scratch s;
    const std::string text = Dump(XMLAdapterQ6D().WriteVehicle(DynamicCast<IStorage>(v), s.root(), nullptr));
    EXPECT_NE(text.find("<quantity/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<tonnage/>"), std::string::npos) << text;
}

TEST(Q6dVehicles, DoorAndAxleDistances)
{
    // Each case gives one distance and the position that must follow from it. Front axle and
    // anchor positions count from the front: with length 13600, back_distance 12000 gives 1600,
    // and center_distance 5300 gives 6800 - 5300 = 1500. The back axle counts from the rear, so
    // front_distance 10600 gives 3000. The door counts from the middle: with length 12000,
    // front_distance 8000 gives 8000 - 6000 = 2000, while 4000 lies before the middle and gives 0.
    const struct {
        const char* kind;
        const char* element;
        const char* child;
        ULong value;
        Long expected;
    } cases[] = {
        {"freight_car", "door", "front_distance", 8000, 2000},
        {"freight_car", "door", "front_distance", 4000, 0},
        {"freight_car", "door", "back_distance", 4000, 2000},
        {"freight_car", "door", "back_distance", 8000, 0},
        {"freight_car", "door", "center_distance", 1500, 1500},
        {"lorry", "axle_back", "front_distance", 10600, 3000},
        {"lorry", "axle_back", "center_distance", 5300, 1500},
        {"lorry", "axle_back", "back_distance", 2800, 2800},
        {"lorry", "axle_front", "center_distance", 5300, 1500},
        {"lorry", "axle_front", "back_distance", 12000, 1600},
        {"trailer", "axle_front", "front_distance", 700, 700},
        // Beyond the vehicle the position is negative, as the axle value is signed.
        {"lorry", "axle_front", "back_distance", 14000, -400},
        {"semi_trailer", "anchor", "front_distance", 900, 900},
        {"semi_trailer", "anchor", "back_distance", 12600, 1000},
        {"semi_trailer", "anchor", "center_distance", 6000, 800},
    };
    for (const auto& c : cases) {
        // The expected values are worked out for these lengths, so a change here means new numbers
        // in the table.
        const ULong length = std::string(c.kind) == "freight_car" ? 12000 : 13600;
        const std::string xml = std::string("<vehicle kind=\"") + c.kind + "\"><length>" + std::to_string(length) +
                                "</length><" + c.element + "><" + c.child + ">" + std::to_string(c.value) + "</" +
                                c.child + "></" + c.element + "></vehicle>";
        Ptr<IVehicle> v = Created(xml);
        ASSERT_TRUE(v) << xml;
        Long got = 0;
        if (std::string(c.element) == "door")
            got = static_cast<Long>(v->GetDoorPos());
        else if (std::string(c.element) == "anchor")
            got = dynamic_cast<VehSemiTrailer&>(*v).GetAnchorPos();
        else if (std::string(c.element) == "axle_front")
            got = dynamic_cast<IVehAxles&>(*v).GetFrontAxlePos();
        else
            got = dynamic_cast<IVehAxles&>(*v).GetBackAxlePos();
        EXPECT_EQ(got, c.expected) << xml;
    }

    // Elements the kind does not have are ignored.
    Ptr<IVehicle> container = Created("<vehicle kind=\"container\"><door><width>10</width></door>"
                                      "<axle_front><front_distance>5</front_distance></axle_front>"
                                      "<anchor><front_distance>5</front_distance></anchor></vehicle>");
    ASSERT_TRUE(container);
    EXPECT_EQ(container->GetDoorWidth(), container->Size(1));
    Ptr<IVehicle> lorry = Created("<vehicle kind=\"lorry\"><anchor><front_distance>5</front_distance></anchor>"
                                  "<door><width>10</width></door></vehicle>");
    ASSERT_TRUE(lorry);
    EXPECT_EQ(dynamic_cast<IVehAxles&>(*lorry).GetFrontAxlePos(), 0);
}

TEST(Q6dVehicles, LanguageTextsAndPictures)
{
    // The pict marked as scheme is passed over, the first plain one is taken and the later one is
    // ignored. Info is the last text and has no lang, so the current language ends up empty; the
    // pictures after it do not count as texts.
    Ptr<IVehicle> v = Created("<vehicle kind=\"trailer\"><name>base</name><name lang=\"en\">Trailer</name>"
                              "<brand lang=\"en\">Acme</brand><info>Long one</info>"
                              "<pict scheme=\"1\">scheme.png</pict><pict>own.png</pict><pict>later.png</pict>"
                              "<image>big.jpg</image></vehicle>");
    ASSERT_TRUE(v);
    auto& info = dynamic_cast<IVehInfo&>(*v);
    // The default name of a new vehicle gives way to the file's names.
    EXPECT_EQ(info.GetNameMap(), (LangTextMap{{"", "base"}, {"en", "Trailer"}}));
    EXPECT_EQ(info.GetBrandMap(), (LangTextMap{{"en", "Acme"}}));
    EXPECT_EQ(info.GetInfoMap(), (LangTextMap{{"", "Long one"}}));
    EXPECT_EQ(info.GetPict(), "own.png");
    EXPECT_EQ(info.GetImage(), "big.jpg");
    // The current language is that of the last text read.
    EXPECT_EQ(info.GetLang(), "");

    // Pictures already set are kept.
    XMLAdapterQ6D plugin;
    // This fragment has no kind: ReadVehicle fills a vehicle that exists already, so the kind is
    // not needed to choose a class as it is in CreateVehicle.
    Fragment f("<vehicle><pict>new.png</pict><image>new.jpg</image><brand lang=\"fr\">B</brand></vehicle>");
    EXPECT_TRUE(plugin.ReadVehicle(dynamic_cast<IStorage*>(v.get()), f.node(), nullptr));
    EXPECT_EQ(info.GetPict(), "own.png");
    EXPECT_EQ(info.GetImage(), "big.jpg");
    EXPECT_EQ(info.GetLang(), "fr");

    // Empty texts are not written; without any name there is no "name" element.
    Ptr<VehContainer> plain(new VehContainer);
    // A container constructed directly writes no name, unlike a vehicle made by CreateVehicle,
    // which starts out with the name "vehicle".
    plain->SetLang("en");
    plain->SetInfo("");
    Scratch s;
    const std::string text = Dump(plugin.WriteVehicle(Ptr<IStorage>(plain), s.root(), nullptr));
    EXPECT_EQ(text.find("<name"), std::string::npos) << text;
    EXPECT_EQ(text.find("<info"), std::string::npos) << text;

    // Names only in other languages: no default name remains to be shown or written.
    Ptr<IVehicle> named = Created("<vehicle kind=\"trailer\"><name lang=\"en\">Trailer</name></vehicle>");
    EXPECT_EQ(Texts(dynamic_cast<IVehInfo&>(*named).GetNameMap()), (LangTextMap{{"en", "Trailer"}}));
    // A language without a name gives an empty string: GetName falls back neither to the English
    // text nor to the default.
    dynamic_cast<IVehInfo&>(*named).SetLang("de");
    EXPECT_EQ(named->GetName(), "");
}

TEST(Q6dVehicles, CatalogueEntryWritesItsVehicleAndItsOwnTexts)
{
    Ptr<VehicleInfo> entry(new VehicleInfo);
    Ptr<IVehicle> car = MakeVehicle(kKindFreightCar, nullptr);
    car->SetName("Car 5");
    car->SetDbId(55);
    ASSERT_TRUE(entry->SetVehicle(car));
    // The car supplies the id, kind, door and name, the entry its own brand and picture, and one
    // vehicle element has to hold them all.
    entry->SetBrand("Wagonmaker");
    entry->SetPict("car.png");
    XMLAdapterQ6D plugin;
    Scratch s;
    xmlNodePtr e = plugin.Write(Ptr<IStorage>(entry), s.root(), nullptr);
    ASSERT_TRUE(e);
    const std::string text = Dump(e);
    EXPECT_NE(text.find("id=\"55\" kind=\"freight_car\""), std::string::npos) << text;
    EXPECT_NE(text.find("<door>"), std::string::npos) << text;
    EXPECT_NE(text.find("<name>Car 5</name><brand>Wagonmaker</brand><pict>car.png</pict>"), std::string::npos)
        << text;
    // Read back it is a plain vehicle of that kind.
    Ptr<IStorage> made = plugin.CreateVehicle(e, nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->ClassName(), MakeVehicle(kKindFreightCar, nullptr)->ClassName());
    auto& info = dynamic_cast<IVehInfo&>(*made);
    EXPECT_EQ(dynamic_cast<IVehicle&>(*made).GetName(), "Car 5");
    EXPECT_EQ(info.GetBrand(), "Wagonmaker");
    EXPECT_EQ(info.GetPict(), "car.png");
}

TEST(Q6dVehicles, PackedVehicleIsLeftToTheGenericForm)
{
    Ptr<PackResultElement> packed(new PackResultElement);
    packed->vehicle_value = ExampleLorry();
    packed->quantity_value = 2;
    XMLAdapterQ6D plugin;
    Scratch s;
    // A null result means that the adapter has no element for this object; the document below then
    // writes the generic form instead.
    EXPECT_FALSE(plugin.Write(Ptr<IStorage>(packed), s.root(), nullptr));

    // In a document the element keeps its stored fields, its vehicle in the
    // vocabulary.
    std::ostringstream out;
    {
        XML doc(out, "solution", "1.4", "UTF-8");
        doc.adapter = Ptr<IXMLAdapter>(new XMLAdapterQ6D);
        doc.Write(packed.get());
    }
    const std::string text = out.str();
    EXPECT_NE(text.find("storage=\"PackResultElement\""), std::string::npos) << text;
    EXPECT_NE(text.find("<vehicle "), std::string::npos) << text;
}

TEST(Q6dVehicles, ListSharesAndDropsAndAppends)
{
    Ptr<IVehicle> shared = MakeVehicle(kKindLorry, nullptr);
    Ptr<VehicleList> list(new VehicleList);
    list->push_back(shared);
    list->push_back(shared);
    XMLAdapterQ6D plugin;
    Scratch s;
    RefTable refs;
    // The list is number 1 and the first vehicle number 2, so the second entry can be written as a
    // reference. The id is 0 because no database id was set.
    xmlNodePtr e = plugin.WriteVehicleList(Ptr<IStorage>(list), s.root(), &refs);
    const std::string text = Dump(e);
    EXPECT_NE(text.find("<vehicle val=\"2\" id=\"0\" kind=\"lorry\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<vehicle ref=\"2\"/></vehicles>"), std::string::npos) << text;

    RefTable read;
    Ptr<VehicleList> back = DynamicCast<VehicleList>(plugin.CreateVehicleList(e, &read));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ(back->front(), back->back());

    // A vehicle without a known kind is left out; earlier entries stay.
    Fragment more("<vehicles><vehicle><length>1</length></vehicle><vehicle kind=\"bus\"/>"
                  "<!-- c --><vehicle kind=\"container\"/><vehicle kind=\"trailer\"/></vehicles>");
    // Two entries are there already and two of the four new vehicles have a known kind, which
    // makes 4 and puts the container at index 2. No table is passed, as this fragment holds no
    // references.
    EXPECT_TRUE(plugin.ReadVehicleList(back.get(), more.node(), nullptr));
    ASSERT_EQ(back->size(), 4u);
    EXPECT_EQ((*std::next(back->begin(), 2))->GetKind(), kKindContainer);
    EXPECT_EQ(back->back()->GetKind(), kKindTrailer);

    // A lone vehicle element without a kind makes nothing.
    EXPECT_FALSE(Created("<vehicle id=\"3\"/>"));
    EXPECT_FALSE(Created("<vehicles/>"));
}
