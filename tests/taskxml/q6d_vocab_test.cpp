/*
 * Exercises XMLAdapterQ6D, which turns objects of the task vocabulary into XML elements and back.
 * The checks climb from the kind name tables, through single elements handed to Write, ReadNode
 * and CreateFromNode, up to whole documents made by WriteDocument and read by ReadDocument. A
 * RefTable passed from call to call links a "ref" to the object entered earlier under the same
 * "val". Messages are judged through the calls of a RecordingLogger, where an empty list means
 * that reading raised no complaint.
 */
#include <gtest/gtest.h>

#include "result/pack_result_element.h"
#include "support/fixtures.h"
#include "vocab_support.h"

using namespace vocab_test;

// The two directions are not mirror images. A number outside the table gives "" for object kinds
// but "unknown" for vehicles and items, while a text that names no kind gives -100, never an
// error.
TEST(Q6dVocab, KindNames)
{
    // The position in the array is the kind's number, so inserting a name in the middle shifts the
    // kinds after it. Kinds 3, 8 and 9 have no name and answer with an empty string, not with
    // null.
    const char* objects[] = {"data", "alg", "vehicle", "", "item", "result", "solution", "report", "", ""};
    for (int k = 0; k < 10; ++k) EXPECT_STREQ(ObjectKindName(static_cast<Byte>(k)), objects[k]) << k;
    EXPECT_STREQ(ObjectKindName(255), "");

    // Index 5 is the first number past the five named vehicles, so it already answers "unknown",
    // like the negative values below.
    const char* vehicles[] = {"container", "lorry", "freight_car", "trailer", "semi_trailer", "unknown"};
    for (int k = 0; k < 6; ++k) EXPECT_STREQ(VehicleKindName(static_cast<Char>(k)), vehicles[k]) << k;
    EXPECT_STREQ(VehicleKindName(-100), "unknown");
    EXPECT_STREQ(VehicleKindName(-1), "unknown");

    // Letter case is ignored, but spelling is otherwise strict: "freightcar" is taken as a second
    // form of "freight_car", whereas "semitrailer" is not taken for "semi_trailer", and the
    // trailing blank in "lorry " is not trimmed.
    const struct {
        const char* text;
        Char kind;
    } names[] = {{"container", 0}, {"LORRY", 1},        {"Freight_Car", 2}, {"freightcar", 2},
                 {"trailer", 3},   {"Semi_Trailer", 4}, {"", -100},         {nullptr, -100},
                 {"semitrailer", -100}, {"lorry ", -100}, {"unknown", -100}};
    // The message replaces a null text by "null" because streaming a null character pointer is not
    // allowed.
    for (const auto& n : names) EXPECT_EQ(VehicleKindFromName(n.text), n.kind) << (n.text ? n.text : "null");

    EXPECT_STREQ(ItemKindName(0), "box");
    EXPECT_STREQ(ItemKindName(-100), "unknown");
    EXPECT_STREQ(ItemKindName(100), "unknown");
    EXPECT_EQ(ItemKindFromName("BOX"), 0);
    EXPECT_EQ(ItemKindFromName("box"), 0);
    EXPECT_EQ(ItemKindFromName("boxes"), -100);
    EXPECT_EQ(ItemKindFromName(""), -100);
    EXPECT_EQ(ItemKindFromName(nullptr), -100);
}

// Write has to choose an element by the object's class, and CreateFromNode has to choose a class
// by the element's name. The loop runs both choices against each other for a row of classes; the
// rest covers input that must be declined with null or false.
TEST(Q6dVocab, DispatchPicksTheFirstClassThatMatches)
{
    // One plug-in, tree and reference table serve the whole test, so the elements written pile up
    // under the same root.
    XMLAdapterQ6D plugin;
    Scratch s;
    RefTable refs;
    // A self-typed item is an item type too, and is written as an item.
    Ptr<Item3dImpl> impl(new Item3dImpl("crate", 10, 20, 30, 4, 0x102030, 1.5));
    EXPECT_STREQ(reinterpret_cast<const char*>(plugin.Write(Ptr<IStorage>(impl), s.root(), &refs)->name), "item");

    const std::pair<Ptr<IStorage>, const char*> cases[] = {
        {DynamicCast<IStorage>(MakeVehicle(kKindTrailer, nullptr)), "vehicle"},
        {Ptr<IStorage>(new VehicleList), "vehicles"},
        {Ptr<IStorage>(new Item3dElem), "elem"},
        {Ptr<IStorage>(new ItemType), "type"},
        {Ptr<IStorage>(new ItemList), "items"},
        {Ptr<IStorage>(new ItemTypeList), "types"},
        {Ptr<IStorage>(new OrderInfo), "order"},
        {Ptr<IStorage>(new OrderList), "orders"},
    };
    for (const auto& [object, name] : cases) {
        // The returned node must be the root's last child, which proves that Write has attached
        // the new element behind its earlier siblings and has not merely created it.
        xmlNodePtr e = plugin.Write(object, s.root(), &refs);
        // This has to stop the test, since the next line reads the node's name.
        ASSERT_TRUE(e) << name;
        EXPECT_STREQ(reinterpret_cast<const char*>(e->name), name);
        EXPECT_EQ(e, xmlGetLastChild(s.root()));
        // And each element makes an object of its class again.
        Ptr<IStorage> made = plugin.CreateFromNode(e, nullptr);
        // The reference table passed to CreateFromNode was null, so making an object must also
        // work when there is nowhere to enter it.
        ASSERT_TRUE(made) << name;
        EXPECT_EQ(made->ClassName(), object->ClassName()) << name;
    }
    // Objects outside the vocabulary, an empty object and foreign elements are declined.
    EXPECT_EQ(plugin.Write(fixture::Make("Other"), s.root(), &refs), nullptr);
    // For these objects Write returns null, which tells them apart from the written elements
    // above.
    EXPECT_EQ(plugin.Write(Ptr<IStorage>(), s.root(), &refs), nullptr);
    // A packed vehicle answers as its vehicle, but is no vehicle element: its load would be lost.
    Ptr<PackResultElement> packed(new PackResultElement);
    packed->vehicle_value = MakeVehicle(kKindContainer, nullptr);
    EXPECT_EQ(plugin.Write(Ptr<IStorage>(packed), s.root(), &refs), nullptr);
    Fragment other("<storage type=\"X\"/>");
    EXPECT_FALSE(plugin.CreateFromNode(other.node(), &refs));
    EXPECT_FALSE(plugin.ReadNode(impl.get(), other.node(), &refs));
    EXPECT_FALSE(plugin.ReadNode(impl.get(), nullptr, &refs));
    // An element of the vocabulary offered with an object of another class.
    Fragment order("<order id=\"3\"><key>k</key></order>");
    // The element name is known to the plug-in, yet the object is an item, so ReadNode must answer
    // false and not fill it from an order.
    EXPECT_FALSE(plugin.ReadNode(impl.get(), order.node(), &refs));
}

// Installing the plug-in must not change one byte of a document whose objects it declines. The
// frame refers to one point twice and has one null reference, so shared and empty references are
// compared too.
TEST(Q6dVocab, DocumentWithoutVocabularyObjectsIsUnchanged)
{
    Ptr<fixture::Object> point = fixture::Make("Point", {fixture::Dbl("x", 0.5)});
    Ptr<fixture::Object> frame = fixture::Make(
        "Frame", {fixture::Num(stLong, "count", 3), fixture::Ref("a", Ptr<Root>(point)),
                  fixture::Ref("b", Ptr<Root>(point)), fixture::Ref("none", nullptr)});
    std::ostringstream plain;
    {
        // The kind, version and encoding repeat those WriteDocument uses; if they differed, so
        // could the two texts, whatever the plug-in did. The inner block destroys the writer
        // before its text is taken, as WriteDocument does as well.
        XML doc(plain, "data", "1.4", "UTF-8");
        doc.Write(frame.get());
    }
    EXPECT_EQ(WriteDocument({frame.get()}), plain.str());
}

// A list reached through two fields is written in full once, with a "val", and the second time as
// a bare "ref" to that number. Reading must then put the same list into both fields.
TEST(Q6dVocab, SharedListInTwoFieldsStaysOneObject)
{
    Ptr<VehicleList> list(new VehicleList);
    list->push_back(MakeVehicle(kKindContainer, nullptr));
    Ptr<fixture::Object> holder =
        fixture::Make("Holder", {fixture::Ref("first", Ptr<Root>(list)), fixture::Ref("second", Ptr<Root>(list))});
    const std::string text = WriteDocument({holder.get()});
    EXPECT_NE(text.find("<vehicles val=\"1\" element=\"first\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<vehicles ref=\"1\" element=\"second\"/>"), std::string::npos) << text;

    Ptr<fixture::Object> back =
        fixture::Make("Holder", {fixture::Ref("first", nullptr), fixture::Ref("second", nullptr)});
    Ptr<RecordingLogger> log = ReadDocument(text, {back.get()});
    // The message part of an expectation is evaluated only on failure, so front() is reached only
    // when the log holds at least one entry.
    EXPECT_TRUE(log->calls.empty()) << log->calls.front();
    Ptr<VehicleList> first = DynamicCast<VehicleList>(back->fields[0].ref);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 1u);
    // This compares pointers: two equal lists would not do.
    EXPECT_EQ(back->fields[1].ref, first);
}

// The fragment mixes letter cases on purpose. "VEHICLES", "Vehicle" and "LENGTH" are recognised,
// while "ID" and "id" are two different attributes, so the database id is 7 and not 9.
TEST(Q6dVocab, ElementNamesIgnoreLetterCaseAttributesDoNot)
{
    XMLAdapterQ6D plugin;
    RefTable refs;
    Fragment f("<VEHICLES val=\"4\"><Vehicle kind=\"LORRY\" ID=\"9\" id=\"7\"><LENGTH>5000</LENGTH>"
               "<Quantity>3</Quantity><Name Lang=\"en\">Big</Name></Vehicle>"
               "<vehicle Kind=\"lorry\"/></VEHICLES>");
    Ptr<VehicleList> list = DynamicCast<VehicleList>(plugin.CreateFromNode(f.node(), &refs));
    ASSERT_TRUE(list);
    // The second vehicle has no "kind", only "Kind": it is dropped.
    ASSERT_EQ(list->size(), 1u);
    const Ptr<IVehicle>& v = list->front();
    // The value of "kind" is looked up without regard to case, so "LORRY" gives a lorry although
    // the attribute's own name must be exact.
    EXPECT_EQ(v->GetKind(), kKindLorry);
    EXPECT_EQ(v->GetDbId(), 7u);
    EXPECT_EQ(v->Size(0), 5000u);
    EXPECT_EQ(v->GetQuantity(), 3u);
    // "Lang" is not "lang": the name goes under the empty key.
    EXPECT_EQ(dynamic_cast<IVehInfo&>(*v).GetNameMap(), (LangTextMap{{"", "Big"}}));
    // The root's "val" of 4 enters the list itself in the table, under the uppercase element name
    // as well.
    EXPECT_EQ(refs.at(4), Ptr<Root>(list));
}

// Several vocabulary objects written one after another into one document
// are read back one per call, whatever stands between them.
TEST(Q6dVocab, TopLevelObjectsReadInTurn)
{
    Ptr<VehicleList> vehicles(new VehicleList);
    vehicles->push_back(MakeVehicle(kKindLorry, nullptr));
    Ptr<OrderList> orders(new OrderList);
    orders->push_back(Ptr<OrderInfo>(new OrderInfo));
    orders->back()->key = "A-1";
    std::string text = WriteDocument({vehicles.get(), orders.get()});
    // Comments between the objects are passed over like the indentation.
    text.replace(text.find("<orders"), 0, "<!-- orders follow -->\n  ");

    Ptr<VehicleList> v(new VehicleList);
    Ptr<OrderList> o(new OrderList);
    Ptr<RecordingLogger> log = ReadDocument(text, {v.get(), o.get()});
    EXPECT_TRUE(log->calls.empty()) << log->calls.front();
    ASSERT_EQ(v->size(), 1u);
    EXPECT_EQ(v->front()->GetKind(), kKindLorry);
    ASSERT_EQ(o->size(), 1u);
    EXPECT_EQ(o->front()->key, "A-1");

    // Past the last object there is nothing more to read.
    Ptr<OrderList> more(new OrderList);
    // The third Read finds no element left. Exactly one message is expected, so the two reads
    // before it, this time into objects already filled, must stay silent.
    log = ReadDocument(text, {v.get(), o.get(), more.get()});
    EXPECT_EQ(log->calls, std::vector<std::string>{"E:XML_unexpected_end:Unexpected end of XML file."});
    EXPECT_TRUE(more->empty());
}

// The text is written by hand, with a root element named "q6d", and must read without any message.
TEST(Q6dVocab, RootQ6dIsRead)
{
    Ptr<OrderList> orders(new OrderList);
    Ptr<RecordingLogger> log = ReadDocument(
        "<?xml version=\"1.0\"?>\n<q6d object=\"data\">\n  <orders>\n    <order id=\"0\"><key>K</key></order>\n"
        "  </orders>\n</q6d>\n",
        {orders.get()});
    EXPECT_TRUE(log->calls.empty()) << log->calls.front();
    ASSERT_EQ(orders->size(), 1u);
    EXPECT_EQ(orders->front()->key, "K");
}

namespace {

// An object that refuses whatever it has read.
template <class T>
struct Refusing : T {
    // ReadNode turns this answer into its own false result. Nothing else differs from T, so the
    // plain and the refusing object go through the same reading.
    bool AfterRead() override { return false; }
};

// The object itself, an entry of the list, or the item's type.
bool Holds(const Ptr<IStorage>& made, const IStorage* object)
{
    // A "ref" on a whole list makes CreateFromNode return the entered object itself, without a
    // container around it.
    if (made.get() == object) return true;
    // The entries are pointers to other interfaces, so each is cast to IStorage before the
    // comparison; both sides then point to the same base of an object.
    const auto in = [object](const auto& entries) {
        for (const auto& e : entries)
            if (dynamic_cast<const IStorage*>(e.get()) == object) return true;
        return false;
    };
    if (const auto* l = dynamic_cast<const VehicleList*>(made.get())) return in(l->GetListConst());
    if (const auto* l = dynamic_cast<const ItemList*>(made.get())) return in(l->GetListConst());
    if (const auto* l = dynamic_cast<const ItemTypeList*>(made.get())) return in(l->GetListConst());
    if (const auto* l = dynamic_cast<const OrderList*>(made.get())) return in(*l);
    // An elem has no entries to search; it refers to its type, which is where a "ref" inside it
    // ends up.
    if (const auto* e = dynamic_cast<const Item3dElem*>(made.get()))
        return dynamic_cast<const IStorage*>(e->GetType().get()) == object;
    return false;
}

}  // namespace

// An object that refuses what it read is not entered under its "val": a
// later "ref" does not reach it, and the plug-in's logger hears of it. The
// same object that accepts is entered and reached.
TEST(Q6dVocab, RefusedObjectIsNeitherRegisteredNorUsed)
{
    // Each row has its own accepting and refusing object, so neither is read into twice. Where the
    // element normally stands inside another, as a vehicle in a list, the user text wraps the
    // "ref" in that parent.
    const struct {
        const char* element;
        Ptr<IStorage> plain, refused;
        const char* xml;   // read into the object, "val" 7
        const char* user;  // refers to 7
    } cases[] = {
        {"vehicle", Ptr<IStorage>(new Vehicle), Ptr<IStorage>(new Refusing<Vehicle>),
         "<vehicle val=\"7\" kind=\"container\"><length>5</length></vehicle>", "<vehicles><vehicle ref=\"7\"/></vehicles>"},
        {"vehicles", Ptr<IStorage>(new VehicleList), Ptr<IStorage>(new Refusing<VehicleList>),
         "<vehicles val=\"7\"/>", "<vehicles ref=\"7\"/>"},
        {"type", Ptr<IStorage>(new ItemType), Ptr<IStorage>(new Refusing<ItemType>),
         "<type val=\"7\" kind=\"box\"/>", "<elem><type ref=\"7\"/></elem>"},
        {"item", Ptr<IStorage>(new Item3dImpl), Ptr<IStorage>(new Refusing<Item3dImpl>),
         "<item val=\"7\" kind=\"box\"/>", "<items><item ref=\"7\"/></items>"},
        {"elem", Ptr<IStorage>(new Item3dElem), Ptr<IStorage>(new Refusing<Item3dElem>), "<elem val=\"7\"/>",
         "<items><elem ref=\"7\"/></items>"},
        {"types", Ptr<IStorage>(new ItemTypeList), Ptr<IStorage>(new Refusing<ItemTypeList>),
         "<types val=\"7\"/>", "<types ref=\"7\"/>"},
        {"items", Ptr<IStorage>(new ItemList), Ptr<IStorage>(new Refusing<ItemList>), "<items val=\"7\"/>",
         "<items ref=\"7\"/>"},
        {"order", Ptr<IStorage>(new OrderInfo), Ptr<IStorage>(new Refusing<OrderInfo>), "<order val=\"7\"/>",
         "<orders><order ref=\"7\"/></orders>"},
        {"orders", Ptr<IStorage>(new OrderList), Ptr<IStorage>(new Refusing<OrderList>), "<orders val=\"7\"/>",
         "<orders ref=\"7\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        Fragment element(c.xml), user(c.user);
        // The accepting pass shows that the "ref" can be resolved at all; without it, the refusing
        // pass could succeed for an unrelated reason. Logger, plug-in and table are new in each
        // pass, so nothing entered under 7 carries over.
        for (const bool refuse : {false, true}) {
            const Ptr<IStorage>& object = refuse ? c.refused : c.plain;
            Ptr<RecordingLogger> log(new RecordingLogger);
            XMLAdapterQ6D plugin;
            plugin.SetLogger(log);
            RefTable refs;
            EXPECT_EQ(plugin.ReadNode(object.get(), element.node(), &refs), !refuse);
            EXPECT_EQ(refs.count(7), refuse ? 0u : 1u);
            Ptr<IStorage> made = plugin.CreateFromNode(user.node(), &refs);
            // A "ref" that leads nowhere still gives an object: the parent without that child, or
            // a new list when the "ref" stood on the list itself.
            ASSERT_TRUE(made);
            EXPECT_EQ(Holds(made, object.get()), !refuse);
            const std::vector<std::string> warned{std::string("W:XML_VocabRefused:Element \"") + c.element +
                                                  "\" gives an unusable object \"" + object->ClassName() +
                                                  "\"; it is left out."};
            // The whole list is compared, so a refusal gives exactly one warning, and the
            // unresolved "ref" that follows adds no second one.
            EXPECT_EQ(log->calls, refuse ? warned : std::vector<std::string>());
        }
    }
}
