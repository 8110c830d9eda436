// Every class the two creators make: each stored field set to a value other
// than its default, then the object copied, written as an engine XML document
// and read back, and (vehicles, items, item types) written in the text form
// and read back; every field must come through, except where the class's
// own rule says otherwise (the list below, with the rule).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/root.h"
#include "core/storage.h"
#include "engine/creator.h"
#include "engine/init.h"
#include "io/txt.h"
#include "model/item_impl.h"
#include "model/item_list.h"
#include "model/item_type.h"
#include "model/item_type_list.h"
#include "model/typed_item.h"
#include "model/veh_info.h"
#include "model/vehicle_list.h"
#include "support/stored_chain.h"
#include "taskxml/q6d_vocab.h"
#include "taskxml/vocab_support.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Where a copy may differ, and why. The path is "field" or "field.inner".
struct Allowed {
    // The form names the round trip under test. An entry excuses a difference in that one form,
    // not in the others.
    const char* form;  // "copy", "xml", "txt"
    // The class of the object under test, not of the inner object that holds the field.
    const char* type;
    const char* path;
    const char* reason;
};

// Paths start at the object under test, so the result element's exceptions are repeated for the
// classes that hold such elements in a list. The filler adds an entry to a list, which is why
// these paths name elements[0].
const Allowed kAllowed[] = {
    // Assign copies the door the source reports, not its stored values.
    {"copy", "FreightCarWithInfo", "door_w", "a copied car gets the effective door width as an explicit value"},
    {"copy", "FreightCarWithInfo", "door_h", "a copied car gets the effective door height as an explicit value"},
    {"copy", "FreightCarWithInfo", "door_p", "a copied car gets the effective door position as an explicit value"},
    // A result element's planes are read into its pack manager, then emptied.
    {"copy", "PackResultElement", "planes_value", "a copy leaves the planes to the copied pack manager"},
    {"xml", "PackResultElement", "planes_value", "AfterRead hands the planes read to the pack manager"},
    {"xml", "PackResultElement", "pset_value.plane_list", "the planes read follow the manager's own"},
    {"copy", "PackResult", "elements[0].planes_value", "as the result element's"},
    {"xml", "PackResult", "elements[0].planes_value", "as the result element's"},
    {"xml", "PackResult", "elements[0].pset_value.plane_list", "as the result element's"},
    {"copy", "Solution", "elements[0].planes_value", "as the result element's"},
    {"xml", "Solution", "elements[0].planes_value", "as the result element's"},
    {"xml", "Solution", "elements[0].pset_value.plane_list", "as the result element's"},
    // A request read anew takes its run figures from its calculation.
    {"xml", "CalcRequest", "status", "AfterRead sets the status from the calculation read"},
    {"xml", "CalcRequest", "duration", "AfterRead clears the figures of a run not made here"},
    {"xml", "CalcRequest", "volume", "AfterRead clears the figures of a run not made here"},
    {"xml", "CalcRequest", "mass", "AfterRead clears the figures of a run not made here"},
};

// Classes whose rule gives them no copy of their own: Root's clone, which
// makes none.
const std::pair<const char*, const char*> kNoCopy[] = {
    {"ReportTskAlg", "report sections: their operations hold no clone"},
    {"ReportTskVeh", "report sections: their operations hold no clone"},
    {"ReportTskItm", "report sections: their operations hold no clone"},
    {"ReportVehInf", "report sections: their operations hold no clone"},
    {"ReportResult", "report sections: their operations hold no clone"},
    {"ReportInfo", "report sections: their operations hold no clone"},
    {"ReportRecommend", "report sections: their operations hold no clone"},
    {"ReportTsk", "report sections: their operations hold no clone"},
    {"ReportResStep", "report sections: their operations hold no clone"},
    {"ReportResElem", "report sections: their operations hold no clone"},
    {"QuadrovaTest", "the tuning's test case: its operations hold no clone"},
    {"QuadrovaTester", "testers: their operations hold no clone"},
    {"IdealTester", "testers: their operations hold no clone"},
};

bool HasNoCopy(const std::string& id)
{
    for (const auto& [type, reason] : kNoCopy)
        if (id == type) return true;
    return false;
}

// The whole path has to match. An entry for pset_value.plane_list excuses a different number of
// planes there, but a difference inside pset_value.plane_list[0] would still fail.
bool IsAllowed(const std::string& form, const std::string& type, const std::string& path)
{
    for (const Allowed& a : kAllowed)
        if (form == a.form && type == a.type && path == a.path) return true;
    return false;
}

// The ids of both creators, model classes first. Aliases and ids in both tables are still in here;
// Classes filters them out.
std::vector<std::string> CreatableIds()
{
    std::vector<std::string> ids;
    for (const std::vector<std::string>& table : {ModelTypeIds(), AlgTypeIds()})
        for (const std::string& id : table) ids.push_back(id);
    return ids;
}

Ptr<Root> Make(const std::string& id)
{
    // The algorithm creator is asked only when the model creator gives null.
    if (Ptr<Root> made = CreateModelObject(id)) return made;
    return CreateAlgObject(id);
}

// The value of a field as text, numbers through doubles.
std::string Text(const StorageData& f)
{
    switch (f.Type()) {
    case stString:
        return '"' + f.StringValue() + '"';
    case stUShort:
        return std::to_string(f.UShortValue());
    case stDateTime:
        return std::to_string(f.DateTimeValue().value);
    case stRootRef: {
        // A reference shows as its class name alone. The fields behind it are compared separately,
        // by Differences.
        const Ptr<Root> r = f.RootRefValue();
        return r ? r->ClassName() : "null";
    }
    default: {
        double d = 0;
        if (!GetAsDouble(f, d)) return "?";
        // A stream prints six significant digits by default, which is enough to show the filler's
        // small whole numbers exactly.
        std::ostringstream out;
        out << d;
        return out.str();
    }
    }
}

// Sets every field of an object to a value unlike the one it holds; a null
// reference gets the first creatable object it accepts, filled in turn.
class Filler {
public:
    void Object(IStorage& o, int depth)
    {
        // The position in the chain feeds into the values, so that neighbouring fields of one type
        // tend to differ and a mix-up between them shows.
        int index = 0;
        for (Ptr<StorageData> f = o.GetStorageData(); f; f = f->Next()) Field(*f, depth, ++index);
    }

private:
    void Field(StorageData& f, int depth, int index)
    {
        switch (f.Type()) {
        case stBool:
            f.SetBoolValue(!f.BoolValue());
            return;
        case stString:
            // The third field, if called name_value, gets "t3name_value".
            f.SetStringValue("t" + std::to_string(index) + f.Name());
            return;
        case stUShort:
            // The second value is for a field that already holds 3, which would otherwise stay
            // unchanged.
            f.SetUShortValue(f.UShortValue() == 3 ? 4 : 3);
            return;
        case stDateTime:
            f.SetDateTimeValue(DateTime{1600000000u + static_cast<ULong>(index)});
            return;
        case stRootRef:
            Ref(f, depth);
            return;
        case stBlock: {
            // Lists grow by one entry; arrays keep their length.
            f.SetULongValue(f.ULongValue() + 1);
            int i = 0;
            // The count was raised before this walk, so an entry just added is filled too. Entries
            // continue the numbering from the block's own index: in a block at index 4 the first
            // entry gets 5.
            for (Ptr<StorageData> e = f.FirstElement(); e; e = e->Next()) Field(*e, depth, index + ++i);
            return;
        }
        default: {
            double d = 0;
            if (!GetAsDouble(f, d)) return;
            // Gives 3 to 7, small enough for narrow number types. At index 7 the value is 3 + 2 =
            // 5, or 6 if the field already holds 5.
            const double k = 3 + index % 5;
            SetFromDouble(f, d == k ? k + 1 : k);
        }
        }
    }

    void Ref(StorageData& f, int depth)
    {
        // The object under test is at depth 0, what it refers to at 1, and what that refers to at
        // 2, where references are left as they are. Without the limit, classes that can refer to
        // each other would be filled without end.
        if (depth >= 2) return;
        Ptr<Root> held = f.RootRefValue();
        if (!held) {
            // The plain kinds first, so a vehicle field holds a vehicle.
            std::vector<std::string> ids = {"VehicleWithInfo", "Item3dImpl", "ItemType", "VehicleCategory"};
            for (const std::string& id : CreatableIds()) ids.push_back(id);
            for (const std::string& id : ids) {
                Ptr<Root> candidate = Make(id);
                // The class name check passes over aliases. Reading the reference back makes sure
                // that the field now holds this very object, not merely that the setter reported
                // success.
                if (candidate && candidate->ClassName() == id && f.SetRootRefValue(candidate) &&
                    f.RootRefValue().get() == candidate.get()) {
                    held = candidate;
                    break;
                }
            }
        }
        // Whether just created or held from the start, the object is filled in place, so the
        // change is seen through the field.
        if (const auto s = DynamicCast<IStorage>(held)) Object(*s, depth + 1);
    }
};

// The paths at which two objects' fields differ, following references.
class Differences {
public:
    // The result is empty when the two agree. Findings and visited objects pile up in the members,
    // so each comparison needs a fresh Differences, as the callers here do with a temporary.
    std::vector<std::string> Of(const IStorage& a, const IStorage& b)
    {
        Objects(a, b, "", 0);
        return found_;
    }

private:
    // As deep as the filler sets values.
    void Objects(const IStorage& a, const IStorage& b, const std::string& at, int depth)
    {
        // The same bound as the filler's: objects at depth 2 are still compared, those beyond are
        // not.
        if (depth > 2) return;
        // The two chains are walked side by side and fields are paired by position, so a field in
        // another place counts as a difference even if its value is right.
        Ptr<const StorageData> fa = a.GetStorageDataConst(), fb = b.GetStorageDataConst();
        for (; fa && fb; fa = fa->NextConst(), fb = fb->NextConst())
            Field(*fa, *fb, at.empty() ? fa->Name() : at + "." + fa->Name(), depth);
        // One chain ended before the other. For the object under test itself the path is empty,
        // which matches no entry of the allowed list.
        if (!fa != !fb) found_.push_back(at + ": chains of different length");
    }

    void Field(const StorageData& a, const StorageData& b, const std::string& at, int depth)
    {
        if (a.Name() != b.Name() || a.Type() != b.Type()) {
            found_.push_back(at + ": other field " + b.Name());
            return;
        }
        if (a.Type() == stBlock) {
            // A different count is reported once, under the path of the list itself, and the
            // entries are not compared. This is the path that the plane_list exceptions name.
            if (a.ULongValue() != b.ULongValue()) {
                found_.push_back(at + ": " + std::to_string(a.ULongValue()) + " entries, " +
                                 std::to_string(b.ULongValue()) + " in the copy");
                return;
            }
            int i = 0;
            // Entries are numbered from 0 in the path, unlike the filler's indexes, which start at
            // 1.
            for (Ptr<const StorageData> ea = a.FirstElementConst(), eb = b.FirstElementConst(); ea && eb;
                 ea = ea->NextConst(), eb = eb->NextConst())
                Field(*ea, *eb, at + "[" + std::to_string(i++) + "]", depth);
            return;
        }
        // For references this finds a lost object or one of another class, since the text is the
        // class name or null.
        if (Text(a) != Text(b)) {
            found_.push_back(at + ": " + Text(a) + " became " + Text(b));
            return;
        }
        if (a.Type() != stRootRef) return;
        const Ptr<Root> ra = a.RootRefValue(), rb = b.RootRefValue();
        // By now both references are null or name the same class, so testing the source's is
        // enough. An object reached twice is compared at the first path only, which keeps shared
        // objects from being reported repeatedly and stops cycles.
        if (!ra || !seen_.insert(ra.get()).second) return;
        const auto sa = DynamicCast<IStorage>(ra), sb = DynamicCast<IStorage>(rb);
        if (sa && sb) Objects(*sa, *sb, at, depth + 1);
    }

    std::vector<std::string> found_;
    std::set<const Root*> seen_;
};

void ExpectOnlyAllowed(const std::string& form, const std::string& id, const std::vector<std::string>& found)
{
    for (const std::string& d : found) {
        // A finding is a path, a colon and an explanation: "door_w: 4 became 0" is looked up as
        // "door_w".
        const std::string path = d.substr(0, d.find(':'));
        EXPECT_TRUE(IsAllowed(form, id, path)) << form << " of " << id << ": " << d;
    }
}

// The creatable classes, each once (an alias makes a class listed already).
std::vector<std::string> Classes()
{
    std::vector<std::string> ids;
    for (const std::string& id : CreatableIds()) {
        const Ptr<Root> made = Make(id);
        // An alias makes an object whose class name is not the id asked for, so it is dropped; the
        // search drops an id that both tables hold.
        if (made && made->ClassName() == id && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return ids;
}

// An object without stored fields comes back as it was made, and the tests below have to allow for
// that.
Ptr<Root> Filled(const std::string& id)
{
    Ptr<Root> o = Make(id);
    if (const auto s = DynamicCast<IStorage>(o)) Filler().Object(*s, 0);
    return o;
}

TEST(CopyTable, EveryFieldOfEveryCreatableClassSurvivesACopy)
{
    initKESL();
    const std::vector<std::string> ids = Classes();
    // A nearly empty table would let the loop pass with little checked, so the number of classes
    // has a lower bound.
    EXPECT_GT(ids.size(), 60u);
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const Ptr<Root> source = Filled(id);
        const Ptr<Root> copy = CopyAs<Root>(source.get());
        // The list is checked in both directions: a class on it must give null, and a class off it
        // must give a copy.
        if (HasNoCopy(id)) {
            EXPECT_FALSE(copy) << id << " has a copy now: take it off the list";
            continue;
        }
        ASSERT_TRUE(copy) << id << " gives no copy";
        EXPECT_NE(copy.get(), source.get());
        EXPECT_EQ(copy->ClassName(), id);
        const auto s = DynamicCast<IStorage>(source), c = DynamicCast<IStorage>(copy);
        // With no stored fields there is nothing more to compare than identity and class name,
        // checked above.
        if (!s) continue;
        ASSERT_TRUE(c);
        ExpectOnlyAllowed("copy", id, Differences().Of(*s, *c));
    }
}

TEST(CopyTable, EveryFieldComesBackFromTheEngineXmlForm)
{
    initKESL();
    for (const std::string& id : Classes()) {
        SCOPED_TRACE(id);
        const auto source = DynamicCast<IStorage>(Filled(id));
        if (!source) continue;
        // Read into a newly made, unfilled object: a field the document loses keeps its default
        // there, which the filler made sure differs from the source.
        const auto back = DynamicCast<IStorage>(Make(id));
        ASSERT_TRUE(back);
        testsupport::ReadWithAll(testsupport::Written(*source), *back);
        ExpectOnlyAllowed("xml", id, Differences().Of(*source, *back));
    }
}

// The text form holds lists: a vehicle, an item or an item type goes in the
// list of its kind.
// A reference names a row of a table written before it, so an item's type
// goes first in a type table.
template <class L, class E>
void TextRoundTrip(const std::string& id, const Ptr<Root>& object)
{
    Ptr<L> list(new L);
    list->push_back(DynamicCast<E>(object));
    Ptr<ItemTypeList> types(new ItemTypeList);
    // The field is tested before use because the same template also serves vehicles and item
    // types. With no type found, the type table stays empty and is neither written nor read.
    if (const Ptr<StorageData> type = DynamicCast<IStorage>(object)->GetField("type_value"))
        if (const auto t = DynamicCast<ItemType>(type->RootRefValue())) types->push_back(t);
    std::ostringstream out;
    {
        // The writer lives in its own block, so it is closed and gone before the text is taken
        // from the stream.
        TXT doc(out, "data", "1.4");
        if (!types->empty()) doc.Write(types.get());
        doc.Write(list.get());
        doc.Close();
    }
    Ptr<ItemTypeList> backTypes(new ItemTypeList);
    Ptr<L> back(new L);
    std::istringstream in(out.str());
    TXT doc(in);
    // Tables have to be read in the order they were written, and the type table only if there was
    // one. It must come first so that the item's reference finds its row.
    if (!types->empty()) doc.Read(backTypes.get());
    doc.Read(back.get());
    ASSERT_EQ(back->size(), 1u) << out.str();
    // The list's single entry is compared with the original object, its type included, as the
    // comparison follows references.
    ExpectOnlyAllowed("txt", id, Differences().Of(dynamic_cast<const IStorage&>(*object),
                                                  dynamic_cast<const IStorage&>(*back->front())));
}

TEST(CopyTable, VehiclesItemsAndItemTypesComeBackFromTheTextForm)
{
    initKESL();
    // Counts the classes that took part, so that the test cannot pass merely because none of the
    // casts below matched.
    int checked = 0;
    for (const std::string& id : Classes()) {
        SCOPED_TRACE(id);
        const Ptr<Root> source = Filled(id);
        // The vehicles and items of a task, not the results or blocks that
        // answer the same interfaces.
        if (DynamicCast<Vehicle>(source)) {
            TextRoundTrip<VehicleList, IVehicle>(id, source);
        } else if (DynamicCast<TypedItem>(source) || DynamicCast<Item3dImpl>(source)) {
            TextRoundTrip<ItemList, IItem>(id, source);
        } else if (DynamicCast<ItemType>(source)) {
            TextRoundTrip<ItemTypeList, ItemType>(id, source);
        } else {
            continue;
        }
        ++checked;
    }
    EXPECT_GE(checked, 6);
}

}  // namespace

namespace {

// Writes a list holding just this vehicle as text, reads it into a new list and returns the name
// found there. The list is needed because the text form stores tables, not single objects.
std::string NameThroughTextForm(const Ptr<VehFreightCar>& car)
{
    Ptr<VehicleList> list(new VehicleList);
    list->push_back(car);
    std::ostringstream out;
    {
        TXT doc(out, "data", "1.4");
        doc.Write(list.get());
        doc.Close();
    }
    Ptr<VehicleList> back(new VehicleList);
    std::istringstream in(out.str());
    TXT doc(in);
    doc.Read(back.get());
    // The marker tells a vehicle that was lost from one that came back without a name.
    return back->empty() ? "(none)" : back->front()->GetName();
}

TEST(CopyTable, CatalogueVehicleHasOneNameWhicheverWayItIsSet)
{
    initKESL();
    Ptr<VehFreightCar> car(new VehFreightCar);
    // The name can be set through the stored field or through SetName. Each way is used in turn
    // and read back through the other, so the two cannot drift apart unnoticed.
    ASSERT_TRUE(car->GetField("name_value")->SetString("wagon"));
    EXPECT_EQ(car->GetName(), "wagon");
    EXPECT_EQ(car->GetNameMap(), (LangTextMap{{"", "wagon"}}));
    car->SetName("car");
    EXPECT_EQ(car->GetField("name_value")->StringValue(), "car");

    // From here on the name set last has to come through each route a vehicle can take: a copy,
    // the engine XML, the text form and the task XML.
    EXPECT_EQ(CopyAs<IVehicle>(car.get())->GetName(), "car");

    Ptr<VehFreightCar> fromXml(new VehFreightCar);
    testsupport::ReadInto(testsupport::Written(*car), *fromXml);
    EXPECT_EQ(fromXml->GetName(), "car");

    EXPECT_EQ(NameThroughTextForm(car), "car");

    XMLAdapterQ6D plugin;
    vocab_test::Scratch s;
    // The task form goes through the plugin: the vehicle is written as a node under a scratch
    // root, then a new vehicle is created from that node.
    xmlNodePtr e = plugin.WriteVehicle(DynamicCast<IStorage>(car), s.root(), nullptr);
    ASSERT_TRUE(e);
    const auto fromTask = DynamicCast<IVehicle>(plugin.CreateVehicle(e, nullptr));
    ASSERT_TRUE(fromTask);
    EXPECT_EQ(fromTask->GetName(), "car");
    // The stored field is checked besides GetName, since a vehicle built from the task form must
    // also agree on both.
    EXPECT_EQ(DynamicCast<IStorage>(fromTask)->GetField("name_value")->StringValue(), "car");
}

}  // namespace
