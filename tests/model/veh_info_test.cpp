/*
 * Checks the texts that vehicles with information keep per language beside their ordinary data.
 * Name, information and brand are maps from a language key to a text; SetLang picks the key that
 * setters write and getters try first, with the entry under the empty key as the fallback. The
 * tests view these texts through getters, maps and stored fields, then check that Assign and Clone
 * replace them as a whole. The last test covers the simpler defaults that IVehInfo gives to other
 * implementations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/veh_info.h"
#include "support/vehicle_doubles.h"

namespace {

using namespace vehtest;

// The result keeps chain order, which the tests below compare and index into.
std::vector<std::string> FieldNames(IStorage& s)
{
    std::vector<std::string> names;
    for (Ptr<StorageData> f = s.GetStorageData(); f; f = f->Next()) names.push_back(f->Name());
    return names;
}

TEST(VehicleInfo, DefaultsAndTypeIds)
{
    Ptr<VehContainer> c(new VehContainer);
    EXPECT_EQ(c->ClassName(), "VehicleWithInfo");
    EXPECT_EQ(static_cast<const Root&>(*c).ClassName(), "VehicleWithInfo");
    EXPECT_EQ(c->GetLang(), "");
    EXPECT_EQ(c->GetName(), "");
    EXPECT_TRUE(c->GetNameMap().empty());
    EXPECT_TRUE(c->GetInfoMap().empty());
    EXPECT_TRUE(c->GetBrandMap().empty());
    EXPECT_EQ(c->GetPict(), "");
    EXPECT_EQ(c->GetImage(), "");
    EXPECT_EQ(c->GetQuantity(), 0u);
    EXPECT_EQ(c->GetTonnage(), -1.0);
    EXPECT_EQ(static_cast<int>(c->GetKind()), 0);
    Ptr<IVehInfo> info(c);
    // A vehicle with information describes itself, so GetVehicle hands back the object it was
    // called on.
    EXPECT_TRUE(info->GetVehicle() == c);

    Ptr<VehFreightCar> f(new VehFreightCar);
    EXPECT_EQ(f->ClassName(), "FreightCarWithInfo");
    EXPECT_EQ(static_cast<int>(f->GetKind()), 2);
    EXPECT_EQ(f->GetDoorType(), kSideDoor);
    EXPECT_TRUE(f->GetNameMap().empty());
    EXPECT_TRUE(f->GetInfoMap().empty());
    EXPECT_EQ(f->GetLang(), "");
    for (const char* door : {"door_w", "door_h", "door_p"}) EXPECT_EQ(f->GetField(door)->ULongValue(), 0u) << door;
    EXPECT_EQ(f->GetQuantity(), 0u);
    EXPECT_EQ(f->GetTonnage(), -1.0);
}

// A setter writes the current key and leaves the base text alone: after en gets lorry, going back
// to the empty key still gives base.
TEST(VehicleInfo, TextsFallBackToTheEmptyKey)
{
    Ptr<VehContainer> c(new VehContainer);
    c->SetName("base");
    EXPECT_EQ(c->GetNameMap(), (LangTextMap{{"", "base"}}));
    c->SetLang("en");
    EXPECT_EQ(c->GetName(), "base");  // fallback
    c->SetName("lorry");
    EXPECT_EQ(c->GetName(), "lorry");
    EXPECT_EQ(c->GetNameMap(), (LangTextMap{{"", "base"}, {"en", "lorry"}}));
    c->SetLang("");
    EXPECT_EQ(c->GetName(), "base");

    // The same for information and brand; an empty text is an entry too.
    c->SetLang("de");
    c->SetInfo("Kasten");
    c->SetBrand("");
    EXPECT_EQ(c->GetInfoMap(), (LangTextMap{{"de", "Kasten"}}));
    // The map is what proves the entry exists, as GetBrand would give an empty string with or
    // without it.
    EXPECT_EQ(c->GetBrandMap(), (LangTextMap{{"de", ""}}));
    c->SetLang("fr");
    EXPECT_EQ(c->GetInfo(), "");  // neither "fr" nor ""

    // Pictures are one for all languages.
    c->SetPict("p.png");
    c->SetImage("i.png");
    c->SetLang("en");
    EXPECT_EQ(c->GetPict(), "p.png");
    EXPECT_EQ(c->GetImage(), "i.png");

    // The stored name is the name of the current language, not a second store.
    EXPECT_EQ(c->GetField("name_value")->StringValue(), c->GetName());
    // The language is en at this point, so the write through the field replaces lorry and leaves
    // the base text as it was.
    EXPECT_TRUE(c->GetField("name_value")->SetString("neu"));
    EXPECT_EQ(c->GetName(), "neu");
}

// Fallback goes to the empty key and not to another language: with en and ru filled, de gives an
// empty string.
TEST(VehicleInfo, TwoLanguagesWithoutFallbackGiveEmptyForAThird)
{
    Ptr<VehFreightCar> f(new VehFreightCar);
    f->SetLang("en");
    f->SetName("wagon");
    f->SetLang("ru");
    f->SetName("vagon");
    f->SetLang("de");
    EXPECT_EQ(f->GetName(), "");
    f->SetLang("en");
    EXPECT_EQ(f->GetName(), "wagon");
    f->SetLang("ru");
    EXPECT_EQ(f->GetName(), "vagon");
    // Setting a key creates nothing.
    f->SetLang("de");
    EXPECT_EQ(f->GetNameMap().size(), 2u);
}

// The chain has one text field of each kind and none for the maps, so what is stored is the text
// that the current language answers.
TEST(VehicleInfo, StoredTextsUseTheCurrentLanguage)
{
    Ptr<VehContainer> c(new VehContainer);
    EXPECT_EQ(FieldNames(*c), (std::vector<std::string>{"info_value", "brand_value", "pict_value", "image_value",
                                                        "db_id", "name_value", "tonnage_value", "quantity_value",
                                                        "size_value"}));
    Ptr<VehFreightCar> f(new VehFreightCar);
    // Four information fields, three door fields and five vehicle fields make 12, which puts the
    // first door field at index 4.
    EXPECT_EQ(FieldNames(*f).size(), 12u);
    EXPECT_EQ(FieldNames(*f)[4], "door_w");

    // Reading into a new vehicle: one entry each under the empty key.
    EXPECT_TRUE(c->GetField("info_value")->SetString("about"));
    EXPECT_TRUE(c->GetField("brand_value")->SetString("maker"));
    EXPECT_EQ(c->GetInfoMap(), (LangTextMap{{"", "about"}}));
    EXPECT_EQ(c->GetBrandMap(), (LangTextMap{{"", "maker"}}));
    EXPECT_TRUE(c->GetNameMap().empty());

    // Writing gives the current language's text, else the fallback.
    c->SetLang("en");
    c->SetInfo("about-en");
    EXPECT_EQ(c->GetField("info_value")->StringValue(), "about-en");
    EXPECT_EQ(c->GetField("brand_value")->StringValue(), "maker");
    c->SetLang("ru");
    EXPECT_TRUE(c->GetField("brand_value")->SetString("maker-ru"));
    EXPECT_EQ(c->GetBrandMap(), (LangTextMap{{"", "maker"}, {"ru", "maker-ru"}}));
    EXPECT_EQ(c->GetField("info_value")->StringValue(), "about");
}

// The name has entries for en and ru, information and brand for en alone, and the empty key has
// none. ru stays current, so GetName gives yashchik while GetInfo gives an empty string.
Ptr<VehContainer> Described()
{
    Ptr<VehContainer> c(new VehContainer);
    c->SetSize(0, 6000);
    c->SetSize(1, 2400);
    c->SetSize(2, 2400);
    c->SetQuantity(2);
    c->SetLang("en");
    c->SetName("box");
    c->SetInfo("info");
    c->SetBrand("brand");
    c->SetLang("ru");
    c->SetName("yashchik");
    c->SetPict("pict");
    c->SetImage("image");
    return c;
}

// Maps are replaced, not merged. If the target's de and empty-key entries stayed, old texts would
// come back as soon as the language changed or a fallback was needed.
TEST(VehicleInfo, AssignAndCloneReplaceTheMaps)
{
    Ptr<VehContainer> source = Described();
    Ptr<VehContainer> target(new VehContainer);
    target->SetLang("de");
    target->SetName("kiste");
    target->SetInfo("alt");
    target->SetBrand("alt");
    target->SetLang("");
    target->SetName("old");
    target->SetPict("old.png");

    target->Assign(Ptr<IVehicle>(source));
    EXPECT_EQ(target->GetLang(), "ru");
    EXPECT_EQ(target->GetNameMap(), (LangTextMap{{"en", "box"}, {"ru", "yashchik"}}));
    EXPECT_EQ(target->GetInfoMap(), (LangTextMap{{"en", "info"}}));
    EXPECT_EQ(target->GetBrandMap(), (LangTextMap{{"en", "brand"}}));
    EXPECT_EQ(target->GetPict(), "pict");
    EXPECT_EQ(target->GetImage(), "image");
    EXPECT_EQ(target->Size(0), 6000u);
    EXPECT_EQ(target->GetQuantity(), 2u);
    // The base name takes the name the source answers now.
    EXPECT_EQ(target->GetField("name_value")->StringValue(), "yashchik");

    // Clone into a container that already held other languages.
    Ptr<VehContainer> into(new VehContainer);
    into->SetLang("de");
    into->SetName("kiste");
    CopyMap map;
    // Cloning into a target returns that target, adds no reference to it and enters it in the map
    // under the source.
    Root* r = source->Clone(&map, into.get());
    EXPECT_EQ(r, static_cast<Root*>(into.get()));
    EXPECT_EQ(into->RefCount(), 1);
    EXPECT_EQ(into->GetNameMap(), source->GetNameMap());
    EXPECT_EQ(map.at(source.get()), r);

    Ptr<Root> fresh(source->Clone());
    auto* copy = dynamic_cast<VehContainer*>(fresh.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetNameMap(), source->GetNameMap());
    EXPECT_EQ(copy->GetLang(), "ru");
    EXPECT_EQ(copy->GetName(), "yashchik");

    // Copying onto itself keeps everything.
    source->Assign(Ptr<IVehicle>(source));
    EXPECT_EQ(source->GetNameMap(), (LangTextMap{{"en", "box"}, {"ru", "yashchik"}}));
    EXPECT_EQ(source->GetLang(), "ru");
}

// A source that has no texts to give clears the target's texts, pictures and language, so that old
// descriptions do not stay beside new data. Plain vehicle data is still copied, such as size 7000
// and id 17.
TEST(VehicleInfo, SourceWithoutInformationEmptiesIt)
{
    Ptr<VehContainer> target = Described();
    Ptr<IVehicle> foreign(new ForeignVehicle);
    target->Assign(foreign);
    EXPECT_EQ(target->GetLang(), "");
    EXPECT_TRUE(target->GetNameMap().empty());
    EXPECT_TRUE(target->GetInfoMap().empty());
    EXPECT_TRUE(target->GetBrandMap().empty());
    EXPECT_EQ(target->GetPict(), "");
    EXPECT_EQ(target->GetImage(), "");
    EXPECT_EQ(target->GetName(), "");
    EXPECT_EQ(target->Size(0), 7000u);
    EXPECT_EQ(target->GetDbId(), 17u);
}

TEST(VehicleInfo, CloneTargetsOfOtherClasses)
{
    Ptr<VehContainer> source = Described();
    // A freight car is no container: a new container is made.
    Ptr<VehFreightCar> car(new VehFreightCar);
    // The car is left out of the copy and a new object comes back, which the caller owns; the Ptr
    // releases it.
    Ptr<Root> copy(source->Clone(nullptr, car.get()));
    EXPECT_NE(copy.get(), static_cast<Root*>(car.get()));
    EXPECT_EQ(copy->ClassName(), "VehicleWithInfo");

    // A freight car with information clones its door as it reports it.
    Ptr<VehFreightCar> f(new VehFreightCar);
    f->SetSize(0, 13800);
    f->SetSize(1, 2760);
    f->SetSize(2, 2800);
    f->SetName("car");
    Ptr<Root> fc(f->Clone());
    auto* fcopy = dynamic_cast<VehFreightCar*>(fc.get());
    ASSERT_NE(fcopy, nullptr);
    // No door width was set on f, so the copy takes the width it reports, which is size 1 = 2760,
    // and stores that number as its own door_w.
    EXPECT_EQ(fcopy->GetField("door_w")->ULongValue(), 2760u);
    EXPECT_EQ(fcopy->GetName(), "car");
}

// Record leaves the language calls and the map getters to IVehInfo. Those defaults wrap the plain
// getter's text in one entry under the empty key and take the name from GetVehicle.
TEST(VehicleInfo, InterfaceDefaultsOfAnotherImplementation)
{
    struct Record : public virtual IVehInfo {
        std::string GetInfo() const override { return "i"; }
        void SetInfo(const std::string&) override {}
        std::string GetBrand() const override { return "b"; }
        void SetBrand(const std::string&) override {}
        std::string GetPict() const override { return ""; }
        void SetPict(const std::string&) override {}
        std::string GetImage() const override { return ""; }
        void SetImage(const std::string&) override {}
        Ptr<IVehicle> GetVehicle() const override { return vehicle; }
        Ptr<IVehicle> vehicle;
    };
    Ptr<Record> r(new Record);
    // No vehicle is set yet, so the map is empty rather than holding an entry with an empty text.
    EXPECT_TRUE(r->GetNameMap().empty());
    EXPECT_EQ(r->GetInfoMap(), (LangTextMap{{"", "i"}}));
    EXPECT_EQ(r->GetBrandMap(), (LangTextMap{{"", "b"}}));
    // The default SetLang keeps nothing, so GetLang still gives the empty key.
    r->SetLang("en");
    EXPECT_EQ(r->GetLang(), "");
    r->vehicle = new Vehicle("named", 1, 1, 1, 1, -1.0);
    EXPECT_EQ(r->GetNameMap(), (LangTextMap{{"", "named"}}));
}

}  // namespace
