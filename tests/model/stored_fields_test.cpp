/*
 * Pins the stored form of the model types: objects made by type id have their chain of field
 * descriptors compared with tables of names, type codes and block lengths. The other tests take
 * single descriptors with GetField, walk their elements or write through them, checking what is
 * refused and what is kept afterwards. Descriptors act on the live object, so a write through one
 * shows in the object's getters and the reverse. The tables depend on order, so a moved, renamed
 * or retyped field fails the first test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fields.h"
#include "engine/creator.h"
#include "engine/init.h"
#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/veh_catalog.h"
#include "model/vehicle_kind.h"
#include "placement/box_impl.h"
#include "placement/box_pos.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// One descriptor reduced to comparable values. The defaulted equality includes count, so a block
// of the wrong length is a mismatch too.
struct Field {
    std::string name;
    StorageType code;
    ULong count;  // elements of a block field, 0 otherwise
    bool operator==(const Field&) const = default;
};

// Lets GoogleTest print a mismatching chain as name/code/count instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Field& f)
{
    return os << f.name << "/" << int(f.code) << "/" << f.count;
}

// Follows Next until it gives null. ULongValue is read for blocks alone, where it is the element
// count; for an stULong field it would be the stored number, which has no place in the tables.
std::vector<Field> Chain(IStorage& object)
{
    std::vector<Field> out;
    for (Ptr<StorageData> f = object.GetStorageData(); f; f = f->Next()) {
        out.push_back({f->Name(), f->Type(), f->Type() == stBlock ? f->ULongValue() : 0});
        // Stopping at 65 entries turns an endless chain into a failed comparison instead of a
        // hanging test; the longest table has 15.
        if (out.size() > 64) break;  // a chain that loops
    }
    return out;
}

// The same walk through the const entry points, which are separate calls and so are held to the
// same tables.
std::vector<Field> ChainConst(const IStorage& object)
{
    std::vector<Field> out;
    for (Ptr<const StorageData> f = object.GetStorageDataConst(); f; f = f->NextConst()) {
        out.push_back({f->Name(), f->Type(), f->Type() == stBlock ? f->ULongValue() : 0});
        if (out.size() > 64) break;
    }
    return out;
}

// Fields are listed in chain order, which the vector comparison enforces. The third value is the
// block's fixed length, as 6 for press_value.
const std::vector<Field> kItemType = {
    {"kind_value", stUShort, 0},         {"name_value", stString, 0}, {"size_value", stBlock, 3},
    {"mass_value", stReal, 0},           {"press_value", stBlock, 6}, {"bottom_value", stUShort, 0},
    {"dir_restrict_value", stBlock, 3},
};
const std::vector<Field> kVehicle = {
    {"db_id", stULong, 0},          {"name_value", stString, 0}, {"tonnage_value", stReal, 0},
    {"quantity_value", stULong, 0}, {"size_value", stBlock, 3},
};
const std::vector<Field> kInfo = {
    {"info_value", stString, 0},
    {"brand_value", stString, 0},
    {"pict_value", stString, 0},
    {"image_value", stString, 0},
};
const std::vector<Field> kDoor = {{"door_w", stULong, 0}, {"door_h", stULong, 0}, {"door_p", stULong, 0}};
const std::vector<Field> kAxles = {
    {"front_axle_pos", stLong, 0}, {"front_axle_ton", stReal, 0}, {"front_axle_mas", stReal, 0},
    {"back_axle_pos", stLong, 0},  {"back_axle_ton", stReal, 0},  {"back_axle_mas", stReal, 0},
};
const std::vector<Field> kUni = {{"item_value", stRootRef, 0}, {"amount_value", stBlock, 3}};
const std::vector<Field> kMulti = {
    {"item_value1", stRootRef, 0},
    {"crank_value1", stUShort, 0},
    {"item_value2", stRootRef, 0},
    {"crank_value2", stUShort, 0},
};

// Concatenates in the order given, so the fields that the chain yields first must be passed first:
// kInfo, kDoor, kVehicle gives 4 + 3 + 5 = 12 fields with door_w at index 4.
std::vector<Field> Join(std::initializer_list<std::vector<Field>> parts)
{
    std::vector<Field> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// n is the number of dimensions: 3 gives pos_value and size_value three elements each, 2 gives
// them two, and the other fields stay the same.
std::vector<Field> Box(ULong n)
{
    return {{"pos_value", stBlock, n}, {"size_value", stBlock, n}, {"dir_value", stUShort, 0},
            {"vehicle_value", stRootRef, 0}};
}

std::vector<Field> BoxPos(ULong n)
{
    return {{"item_value", stRootRef, 0}, {"crank_value", stUShort, 0}, {"pos_value", stBlock, n}};
}

// id is what the factory is asked for. It differs from reports for alias ids: Vehicle makes an
// object that reports VehicleWithInfo and has the same chain.
struct Row {
    const char* id;
    const char* reports;  // the type id the made object answers
    std::vector<Field> chain;
};

TEST(StoredFieldsTest, ChainOfEveryTypeIdMatchesTheTable)
{
    const std::vector<Field> typedItem = {{"type_value", stRootRef, 0}};
    const std::vector<Field> containerChain = Join({kInfo, kVehicle});
    const std::vector<Field> lorryChain = Join({kAxles, kInfo, kVehicle});
    const std::vector<Field> wagonChain = Join({kInfo, kDoor, kVehicle});
    // The list types have a block count of 0 because a newly made list is empty; the other blocks
    // have a fixed length from the start.
    const std::vector<Row> rows = {
        {"ItemType", "ItemType", kItemType},
        {"Item3dImpl", "Item3dImpl",
         Join({{{"quantity_value", stULong, 0}, {"color_value", stULong, 0}}, kItemType})},
        {"Item3dElem", "Item3dElem",
         Join({{{"name_value", stString, 0},
                {"mass_value", stReal, 0},
                {"color_value", stULong, 0},
                {"quantity_value", stULong, 0},
                {"initial_quantity", stULong, 0}},
               typedItem})},
        {"Item3dUniv", "Item3dUniv", Join({{{"quantity_value", stULong, 0}}, typedItem})},
        {"ItemTypeList", "ItemTypeList", {{"item_list", stBlock, 0}}},
        {"ItemList", "ItemList", {{"item_list", stBlock, 0}}},
        {"VehicleWithInfo", "VehicleWithInfo", containerChain},
        {"Vehicle", "VehicleWithInfo", containerChain},
        {"FreightCarWithInfo", "FreightCarWithInfo", wagonChain},
        {"FreightCar", "FreightCarWithInfo", wagonChain},
        {"FreightCarWithRoof", "FreightCarWithInfo", wagonChain},
        {"VehicleWithInfoWithAxles", "VehicleWithInfoWithAxles", lorryChain},
        {"VehicleA", "VehicleWithInfoWithAxles", lorryChain},
        {"VehicleWithAxles", "VehicleWithInfoWithAxles", lorryChain},
        {"VehicleList", "VehicleList", {{"vehicle_list", stBlock, 0}}},
        {"VehicleInfo", "VehicleInfo",
         {{"vehicle_value", stRootRef, 0},
          {"category_value", stRootRef, 0},
          {"descr_value", stString, 0},
          {"brand_value", stString, 0},
          {"image_value", stString, 0},
          {"image_value_big", stString, 0},
          {"param_list", stBlock, 0}}},
        {"VehicleCategory", "VehicleCategory",
         {{"name_value", stString, 0}, {"descr_value", stString, 0}, {"kind_value", stUShort, 0}}},
        {"BoxImpl3d", "BoxImpl3d", Box(3)},
        {"BoxImpl2d", "BoxImpl2d", Box(2)},
        {"BoxPos3dImpl", "BoxPos3dImpl", BoxPos(3)},
        {"BoxPos2dImpl", "BoxPos2dImpl", BoxPos(2)},
        {"OneBoxPackedSet", "OneBoxPackedSet", {{"element", stRootRef, 0}}},
        {"Block3dUni", "Block3dUni", kUni},
        {"Block3dU", "Block3dU", kUni},
        {"Block3dMulti", "Block3dMulti", kMulti},
        {"Block3dM", "Block3dM", kMulti},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const Ptr<Root> made = CreateModelObject(row.id);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->ClassName(), row.reports);
        const auto stored = DynamicCast<IStorage>(made);
        ASSERT_TRUE(stored);
        EXPECT_EQ(Chain(*stored), row.chain);
        EXPECT_EQ(ChainConst(*stored), row.chain);
    }
}

// The chain tables say that a field is a block but not what it holds, so this walks the elements
// from FirstElement and checks their code. Elements have an empty name.
TEST(StoredFieldsTest, ElementDescriptorsCarryTheElementCode)
{
    initKESL();
    struct Case {
        const char* id;
        const char* field;
        StorageType element;
    };
    const Case cases[] = {
        {"ItemType", "size_value", stULong},       {"ItemType", "press_value", stReal},
        {"ItemType", "dir_restrict_value", stUShort}, {"VehicleWithInfo", "size_value", stULong},
        {"BoxImpl3d", "pos_value", stLong},        {"BoxImpl2d", "size_value", stULong},
        {"BoxPos2dImpl", "pos_value", stLong},     {"Block3dU", "amount_value", stULong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + "." + c.field);
        const auto object = DynamicCast<IStorage>(CreateModelObject(c.id));
        ASSERT_TRUE(object);
        const Ptr<StorageData> field = object->GetField(c.field);
        ASSERT_TRUE(field);
        ULong n = 0;
        for (Ptr<StorageData> e = field->FirstElement(); e; e = e->Next()) {
            EXPECT_EQ(e->Type(), c.element);
            EXPECT_EQ(e->Name(), "");
            // The longest block among the cases has 6 elements, so reaching 9 means the chain does
            // not end, and the count check below then fails.
            if (++n > 8) break;
        }
        EXPECT_EQ(n, field->ULongValue());
    }
}

// A reference field answers false to an object it cannot hold and keeps the reference it had. Null
// is a valid value and clears it.
TEST(StoredFieldsTest, ReferenceFieldsRefuseObjectsOfAnotherInterface)
{
    const Ptr<Root> vehicle(static_cast<Root*>(new VehContainer));
    const Ptr<Root> item(static_cast<Root*>(new Item3dImpl("box", 10, 20, 30, 1, 0, 1.0)));

    Ptr<BoxPos3dImpl> pos(new BoxPos3dImpl);
    const Ptr<StorageData> itemField = pos->GetField("item_value");
    ASSERT_TRUE(itemField);
    EXPECT_TRUE(itemField->SetRootRefValue(item));
    EXPECT_FALSE(itemField->SetRootRefValue(vehicle));
    EXPECT_TRUE(itemField->RootRefValue() == item);
    EXPECT_TRUE(itemField->SetRootRefValue(Ptr<Root>()));
    EXPECT_FALSE(pos->GetItem());

    // Only the category class itself is taken, not a vehicle posing as a record.
    Ptr<VehicleInfo> record(new VehicleInfo);
    const Ptr<StorageData> category = record->GetField("category_value");
    ASSERT_TRUE(category);
    const Ptr<Root> cat(static_cast<Root*>(new VehicleCategory));
    EXPECT_TRUE(category->SetRootRefValue(cat));
    EXPECT_FALSE(category->SetRootRefValue(vehicle));
    EXPECT_FALSE(category->SetRootRefValue(Ptr<Root>(static_cast<Root*>(new VehicleInfo))));
    EXPECT_TRUE(category->RootRefValue() == cat);

    // A box's vehicle takes a vehicle and nothing else.
    Ptr<tBoxImpl<3>> box(new tBoxImpl<3>);
    const Ptr<StorageData> boxVehicle = box->GetField("vehicle_value");
    EXPECT_FALSE(boxVehicle->SetRootRefValue(item));
    EXPECT_TRUE(boxVehicle->SetRootRefValue(vehicle));
    EXPECT_TRUE(boxVehicle->RootRefValue() == vehicle);
}

// A fixed block accepts a resize just to the length it already has. A reader can therefore tell
// from the result that an array in its input is too short or too long.
TEST(StoredFieldsTest, ArraysResizeOnlyToTheirOwnLength)
{
    struct Case {
        const char* id;
        const char* field;
        ULong own;
    };
    const Case cases[] = {
        {"BoxImpl3d", "pos_value", 3},    {"BoxImpl3d", "size_value", 3}, {"BoxImpl2d", "pos_value", 2},
        {"BoxPos2dImpl", "pos_value", 2}, {"BoxPos3dImpl", "pos_value", 3}, {"ItemType", "press_value", 6},
        {"ItemType", "size_value", 3},    {"Item3dImpl", "press_value", 6}, {"VehicleWithInfo", "size_value", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + "." + c.field);
        const auto object = DynamicCast<IStorage>(CreateModelObject(c.id));
        ASSERT_TRUE(object);
        const Ptr<StorageData> field = object->GetField(c.field);
        ASSERT_TRUE(field);
        // For own = 3 this tries 0, 2, 4, 2, 4 and for own = 6 it tries 0, 5, 7, 2, 4. With own =
        // 2 the fixed 2 is the right length and is skipped. own is at least 2 in the cases, so own
        // - 1 cannot wrap below zero.
        for (ULong n : {ULong(0), c.own - 1, c.own + 1, ULong(2), ULong(4)})
            if (n != c.own) {
                EXPECT_FALSE(field->SetULongValue(n)) << n;
            }
        EXPECT_TRUE(field->SetULongValue(c.own));
        EXPECT_EQ(field->ULongValue(), c.own);
    }
}

// A crank of 30 goes in and is read back unchanged, so code that uses a loaded value cannot count
// on the field having checked it.
TEST(StoredFieldsTest, ValueFieldsStoreWithoutRangeChecks)
{
    Ptr<BoxPos3dImpl> pos(new BoxPos3dImpl);
    EXPECT_TRUE(pos->GetField("crank_value")->SetUShortValue(30));
    EXPECT_EQ(pos->GetField("crank_value")->UShortValue(), 30u);

    Ptr<Item3dElem> elem(new Item3dElem("e", Ptr<IItemType>(new ItemType("t", 1, 2, 3, 1.0)), 5, 0, 0.0));
    // The constructor's 5 fills both counters. Taking 2 leaves 3 in quantity_value while
    // initial_quantity keeps 5, so neither can be derived from the other after loading.
    elem->DecQuantity(2);
    EXPECT_EQ(elem->GetField("quantity_value")->ULongValue(), 3u);
    EXPECT_EQ(elem->GetField("initial_quantity")->ULongValue(), 5u);
}

// Reading tries the current language and then the empty key; writing touches the current language
// alone. Information and brand have separate maps, so translating one leaves the other on its
// fallback.
TEST(StoredFieldsTest, TextFieldsFallBackToTheEmptyKeyAndWriteUnderTheCurrentOne)
{
    for (const char* id : {"VehicleWithInfo", "FreightCarWithInfo", "VehicleWithInfoWithAxles"}) {
        SCOPED_TRACE(id);
        const Ptr<Root> made = CreateModelObject(id);
        // Two interfaces of one object: the language set through info decides what the descriptors
        // taken from stored read and write.
        const auto info = DynamicCast<IVehInfo>(made);
        const auto stored = DynamicCast<IStorage>(made);
        ASSERT_TRUE(info && stored);
        const Ptr<StorageData> infoField = stored->GetField("info_value");
        const Ptr<StorageData> brandField = stored->GetField("brand_value");
        ASSERT_TRUE(infoField && brandField);

        info->SetLang("de");
        EXPECT_EQ(infoField->StringValue(), "");  // neither key
        info->SetLang("");
        info->SetInfo("base info");
        info->SetBrand("base brand");
        info->SetLang("de");
        EXPECT_EQ(infoField->StringValue(), "base info");  // fallback
        EXPECT_EQ(brandField->StringValue(), "base brand");

        EXPECT_TRUE(brandField->SetStringValue("Marke"));
        EXPECT_EQ(brandField->StringValue(), "Marke");
        EXPECT_EQ(infoField->StringValue(), "base info");
        EXPECT_EQ(info->GetBrandMap(), (LangTextMap{{"", "base brand"}, {"de", "Marke"}}));

        EXPECT_TRUE(infoField->SetStringValue("Info"));
        EXPECT_EQ(infoField->StringValue(), "Info");
        EXPECT_EQ(brandField->StringValue(), "Marke");
        EXPECT_EQ(info->GetInfoMap(), (LangTextMap{{"", "base info"}, {"de", "Info"}}));
    }
}

}  // namespace
