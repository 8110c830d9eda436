/*
 * Writes object graphs as XML or as text tables, reads them back and compares source and copy
 * field by field. For XML, XmlRoundTrip joins the steps: it makes an empty object by class name,
 * writes, runs xmllint, reads and hands both objects to Comparer, which follows references and
 * checks that shared objects stay shared. The text tests read their lists in the order in which
 * they were written. Two other tests read hand-built XML whose references form a loop or a very
 * long chain, and check which links are left. initKESL runs before objects are read or made by
 * name.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/fields.h"
#include "engine/init.h"
#include "io/txt.h"
#include "io/xml.h"
#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/item_links.h"
#include "model/item_list.h"
#include "model/item_type_list.h"
#include "model/vehicle_kind.h"
#include "model/vehicle_list.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"
#include "placement/box_impl.h"
#include "placement/box_pos.h"
#include "placement/packed_set.h"
#include "support/recording_logger.h"
#include "support/xmllint.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Compares two stored objects field by field, following references; `seen`
// pairs each original with its copy so that sharing must be kept exactly.
class Comparer {
public:
    // Walks both field chains in step. The loop ends when either runs out, so the last check is
    // needed to catch a copy with extra or missing fields.
    void Objects(const IStorage& a, const IStorage& b, const std::string& path)
    {
        EXPECT_EQ(a.ClassName(), b.ClassName()) << path;
        Ptr<const StorageData> fa = a.GetStorageDataConst(), fb = b.GetStorageDataConst();
        for (; fa && fb; fa = fa->NextConst(), fb = fb->NextConst()) Field(*fa, *fb, path + "." + fa->Name());
        EXPECT_EQ(!fa, !fb) << path << ": chains of different length";
    }

private:
    void Field(const StorageData& a, const StorageData& b, const std::string& path)
    {
        // A failed ASSERT leaves this call of Field alone; Objects goes on with the next pair.
        // Name and type must agree first, because the switch reads both sides by the type of a.
        ASSERT_EQ(a.Name(), b.Name()) << path;
        ASSERT_EQ(a.Type(), b.Type()) << path;
        switch (a.Type()) {
        case stString:
            EXPECT_EQ(a.StringValue(), b.StringValue()) << path;
            break;
        case stRootRef:
            Ref(a.RootRefValue(), b.RootRefValue(), path);
            break;
        // The block's own number is compared before its elements. Elements go through Field again,
        // so blocks may hold references or further blocks, and the index in the path shows which
        // element differs.
        case stBlock: {
            ASSERT_EQ(a.ULongValue(), b.ULongValue()) << path;
            ULong i = 0;
            Ptr<const StorageData> ea = a.FirstElementConst(), eb = b.FirstElementConst();
            for (; ea && eb; ea = ea->NextConst(), eb = eb->NextConst())
                Field(*ea, *eb, path + "[" + std::to_string(i++) + "]");
            EXPECT_EQ(!ea, !eb) << path;
            break;
        }
        case stUShort:
            EXPECT_EQ(a.UShortValue(), b.UShortValue()) << path;
            break;
        // Other types are compared as doubles with exact equality. A 32-bit value such as
        // 0xFFFFFFFF fits a double without loss, so no tolerance is needed.
        default: {
            double x = 0, y = 0;
            ASSERT_TRUE(GetAsDouble(a, x) && GetAsDouble(b, y)) << path;
            EXPECT_EQ(x, y) << path;
        }
        }
    }

    // Checks that the two graphs have the same shape. Two null references match, and a null
    // against an object fails.
    void Ref(const Ptr<Root>& a, const Ptr<Root>& b, const std::string& path)
    {
        ASSERT_EQ(!a, !b) << path;
        if (!a) return;
        EXPECT_NE(a.get(), b.get()) << path << ": the copy is the original";
        // An original met before must lead to the same copy as the first time. Returning here also
        // ends the walk when references form a loop.
        const auto known = seen.find(a.get());
        if (known != seen.end()) {
            EXPECT_EQ(known->second, b.get()) << path << ": sharing lost";
            return;
        }
        // The opposite error: two separate originals that were merged into one object when read.
        // Looking in `seen` alone would miss it.
        EXPECT_EQ(back.count(b.get()), 0u) << path << ": two originals read as one object";
        // Both maps are filled before Objects goes deeper. If this came afterwards, an object that
        // refers back to itself would be entered again without end.
        seen[a.get()] = b.get();
        back[b.get()] = a.get();
        const auto sa = DynamicCast<IStorage>(a), sb = DynamicCast<IStorage>(b);
        ASSERT_TRUE(sa && sb) << path;
        Objects(*sa, *sb, path);
    }

    std::map<const Root*, const Root*> seen, back;
};

std::string WriteXml(const IStorage& object)
{
    // The inner block destroys the writer before the text is taken, so whatever its destructor
    // still writes is part of the result.
    std::ostringstream out;
    {
        XML doc(out, "data", "1.4", "UTF-8");
        doc.Write(&object);
    }
    return out.str();
}

// Reads into the object it is given, so values set on that object beforehand can affect the
// outcome; the language test makes use of this.
void ReadXml(const std::string& text, IStorage& object)
{
    initKESL();
    std::istringstream in(text);
    XML doc(in, "");
    doc.Read(&object);
}

// Writes, checks the document, reads into a fresh object made by type id and
// compares; the copy is returned.
template <class T>
Ptr<T> XmlRoundTrip(const Ptr<T>& original)
{
    // Needed before RootFactory::Create, which makes the empty copy from the class name alone.
    initKESL();
    // The reference form of dynamic_cast throws std::bad_cast if the object has no storage
    // interface, so there is no null to check.
    const IStorage& out = dynamic_cast<const IStorage&>(*original);
    const Ptr<Root> copy = RootFactory::Create(original->ClassName());
    const auto in = DynamicCast<T>(copy);
    EXPECT_TRUE(in) << original->ClassName();
    // Returns null if the factory made no object of type T. Callers that use the result therefore
    // assert on it first.
    if (!in) return in;
    const std::string text = WriteXml(out);
    EXPECT_TRUE(XmllintAccepts(text)) << text;
    ReadXml(text, dynamic_cast<IStorage&>(*in));
    Comparer().Objects(out, dynamic_cast<const IStorage&>(*in), original->ClassName());
    return in;
}

TEST(EngineXmlTest, ItemsSharingATypeStayShared)
{
    Ptr<ItemType> crate(new ItemType("crate", 1200, 800, 950, 25.5));
    crate->press_value[3] = 4.25;
    crate->bottom_value = 5;
    crate->dir_restrict_value[2] = 2;
    Ptr<ItemList> items(new ItemList);
    // This element goes into the list twice, as entry 0 and entry 4. Its quantity drops from 7 to
    // 4 while the initial quantity stays 7, so the two numbers have to be stored separately.
    Ptr<Item3dElem> first(new Item3dElem("first", crate, 7, 0xFF0000, 0.0));
    first->DecQuantity(3);
    items->push_back(Ptr<IItem>(first.get()));
    items->push_back(Ptr<IItem>(new Item3dElem("second", crate, 2, 0x00FF00, 30.0)));
    Ptr<Item3dUniv> univ(new Item3dUniv);
    univ->SetType(crate);
    univ->quantity_value = 4;
    items->push_back(Ptr<IItem>(univ.get()));
    items->push_back(Ptr<IItem>(new Item3dImpl("own", 10, 20, 30, 9, 0x123456, 0.5)));
    items->push_back(Ptr<IItem>(first.get()));

    const auto back = XmlRoundTrip(items);
    ASSERT_TRUE(back && back->size() == 5);
    const auto e = DynamicCast<Item3dElem>(back->front());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->quantity_value, 4u);
    EXPECT_EQ(e->initial_quantity, 7u);
    // The crate is used by entries 0, 1 and 2. After reading they must again point to one type
    // object, not to equal copies.
    EXPECT_TRUE(e->GetType() == DynamicCast<Item3dElem>(*std::next(back->begin()))->GetType());
    EXPECT_TRUE(back->back() == back->front());
}

TEST(EngineXmlTest, NestedBlocksPlacedBoxesAndOneBoxSets)
{
    // The parts are reused at several depths: box sits in uni, multi and plainUni, multi sits in
    // outer and plainMulti, and uni is also a list entry. A reader that rebuilds a part at each
    // use would fail the sharing check in Comparer.
    Ptr<IItem3d> box(new Item3dImpl("box", 100, 200, 300, 40, 0, 2.0));
    Ptr<IItem3d> uni(new Block3dU(box, 2, 1, 3));
    Ptr<IItem3d> multi(new Block3dM(uni, 0, box, 5));
    Ptr<IItem3d> outer(new Block3dU(multi, 1, 2, 1));
    Ptr<IItem3d> plainUni(new Block3dUni(box, 1, 1, 2));
    Ptr<IItem3d> plainMulti(new Block3dMulti(plainUni, 3, multi, 0));
    Ptr<ItemList> items(new ItemList);
    items->assign({Ptr<IItem>(outer), Ptr<IItem>(plainMulti), Ptr<IItem>(uni)});

    Ptr<BoxPos3dImpl> placed(new BoxPos3dImpl(outer, 7, tPointNd<Long, 3>(10, -20, 30)));
    Ptr<OneBoxPackedSet> set(new OneBoxPackedSet);
    set->SetElement(placed);
    Ptr<OneBoxPackedSet> sameBox(new OneBoxPackedSet);
    sameBox->SetElement(placed);
    // The item is null on purpose, so that an empty reference is written and read as well.
    Ptr<BoxPos2dImpl> flat(new BoxPos2dImpl(Ptr<IItem2d>(), 30, tPointNd<Long, 2>(-4, 9)));
    Ptr<tBoxImpl<3>> space(new tBoxImpl<3>);
    space->pos_value = tPointNd<Long, 3>(1, 2, 3);
    space->size_value = {400, 500, 600};
    // 0x8001 is 32769 and sets the top bit of a 16-bit value, so reading it as a signed 16-bit
    // number would change it.
    space->dir_value = 0x8001;
    space->vehicle_value = Ptr<IVehicle>(new VehContainer);
    Ptr<tBoxImpl<2>> area(new tBoxImpl<2>);
    area->pos_value = tPointNd<Long, 2>(-7, 8);
    area->size_value = {70, 80};
    area->vehicle_value = space->vehicle_value;

    const auto backItems = XmlRoundTrip(items);
    ASSERT_TRUE(backItems);
    // The cached sizes of the blocks are rebuilt after reading.
    const auto backOuter = DynamicCast<IItem3d>(backItems->front());
    ASSERT_TRUE(backOuter);
    for (UShort axis = 0; axis < 3; ++axis) EXPECT_EQ(backOuter->GetSize(axis), outer->GetSize(axis)) << axis;
    EXPECT_EQ(backOuter->GetQuantity(), outer->GetQuantity());

    const auto backSet = XmlRoundTrip(set);
    ASSERT_TRUE(backSet && backSet->GetElement());
    EXPECT_EQ(backSet->MaxCoord(0), set->MaxCoord(0));
    // The results are not needed, because the comparison takes place inside XmlRoundTrip. Each
    // call makes a document of its own, so an object used by two of them is written in both.
    XmlRoundTrip(sameBox);
    XmlRoundTrip(flat);
    XmlRoundTrip(space);
    XmlRoundTrip(area);
}

// Many values are built from n, so mixed-up vehicles are noticed: n = 1 gives id 101, name "veh1"
// and length 13601. For n = 0 the quantity is the largest 32-bit value. The cast throws for a
// vehicle without info texts.
void FillVehicle(IVehicle& v, ULong n)
{
    v.SetDbId(100 + n);
    v.SetName("veh" + std::to_string(n));
    v.SetSize(0, 13600 + n);
    v.SetSize(1, 2450);
    v.SetSize(2, 2700);
    v.SetTonnage(20000.5);
    v.SetQuantity(n == 0 ? 0xFFFFFFFFu : n);
    auto& info = dynamic_cast<IVehInfo&>(v);
    info.SetInfo("info" + std::to_string(n));
    info.SetBrand("brand" + std::to_string(n));
    info.SetPict("p.png");
    info.SetImage("i.png");
}

Ptr<VehicleList> EveryKind()
{
    Ptr<VehContainer> container(new VehContainer);
    FillVehicle(*container, 0);
    Ptr<VehLorry> lorry(new VehLorry);
    FillVehicle(*lorry, 1);
    lorry->SetFrontAxlePos(-1500);
    lorry->SetFrontAxleTon(7000.25);
    lorry->SetFrontAxleMas(3000);
    lorry->SetBackAxlePos(9000);
    lorry->SetBackAxleTon(-1.0);
    lorry->SetBackAxleMas(2500.5);
    Ptr<VehFreightCar> wagon(new VehFreightCar);
    FillVehicle(*wagon, 2);
    wagon->SetDoorWidth(2000);
    wagon->SetDoorHeight(2300);
    wagon->SetDoorPos(5000);
    Ptr<VehicleList> list(new VehicleList);
    // The lorry is listed twice, which makes four entries from three objects and tests sharing
    // along with the vehicle kinds.
    list->assign({Ptr<IVehicle>(container), Ptr<IVehicle>(lorry), Ptr<IVehicle>(wagon), Ptr<IVehicle>(lorry)});
    return list;
}

TEST(EngineXmlTest, EveryCreatableVehicleKind)
{
    const Ptr<VehicleList> list = EveryKind();
    const auto back = XmlRoundTrip(list);
    ASSERT_TRUE(back && back->size() == 4);
    // Index 2 is the freight car. Its door is read through the general vehicle interface, so the
    // object must have come back as its own class.
    const auto wagon = *std::next(back->begin(), 2);
    EXPECT_EQ(wagon->GetDoorWidth(), 2000u);
    EXPECT_EQ(wagon->GetDoorPos(), 5000u);
}

// The document carries the text that applies under the writer's language. The reader files it
// under its own language and leaves its texts for other languages alone.
TEST(EngineXmlTest, VehicleTextsAreReadUnderTheReadersLanguage)
{
    Ptr<VehContainer> writer(new VehContainer);
    writer->SetInfo("fallback");
    writer->SetLang("en");
    writer->SetBrand("English brand");
    const std::string text = WriteXml(*writer);

    Ptr<VehContainer> reader(new VehContainer);
    reader->SetLang("de");
    reader->SetLang("");
    reader->SetInfo("old base");
    reader->SetLang("de");
    ReadXml(text, *reader);
    // "fallback" was set before the writer switched to "en" and had no English version, so it is
    // the info text that gets written. It arrives under "de", and "old base" stays.
    EXPECT_EQ(reader->GetInfoMap(), (LangTextMap{{"", "old base"}, {"de", "fallback"}}));
    EXPECT_EQ(reader->GetBrandMap(), (LangTextMap{{"de", "English brand"}}));
}

// The text form: one table per list, rows referring to rows written before.
template <class... L>
std::string WriteTxt(L*... lists)
{
    std::ostringstream out;
    // The lists are written from left to right. One whose rows are referred to by another has to
    // be passed first.
    TXT doc(out, "data", "1.4");
    (doc.Write(lists), ...);
    doc.Close();
    return out.str();
}

// An item list read from text; the log keeps what the reader said.
Ptr<ItemList> ReadItemList(const std::string& text, const Ptr<RecordingLogger>& log)
{
    initKESL();
    // The list is returned even if the reader reported errors. What it still holds is for the
    // caller to check, together with the log.
    Ptr<ItemList> list(new ItemList);
    std::istringstream in(text);
    XML doc(in, "", log);
    doc.Read(list.get());
    return list;
}

bool HasCall(const RecordingLogger& log, const std::string& prefix)
{
    for (const std::string& call : log.calls)
        if (call.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

// The pointers are borrowed from the item and do not keep their targets alive, so the item must
// outlive the result.
std::vector<const IItemType*> LinksOf(const IItemType& item)
{
    std::vector<const IItemType*> links;
    item.AddLinks(links);
    return links;
}

TEST(EngineXmlTest, LoopsThroughBlocksAndTypedItemsAreRefused)
{
    const std::string amounts = "<element type=\"Block\" name=\"amount_value\" size=\"3\" etype=\"ULong\">"
                                "<element>1</element><element>1</element><element>1</element></element>";
    // Number 1 is the outermost element, which is still being read when this reference is met.
    // Following it would close a loop.
    const std::string typedByOne = "<element type=\"RootRef\" name=\"type_value\" ref=\"1\"/>";
    const std::string head = "<kesl block=\"ItemList\" size=\"1\" etype=\"RootRef\">";
    const char* const docs[] = {
        // A block of an element typed by the block.
        "<element val=\"1\" storage=\"Block3dU\"><element type=\"RootRef\" name=\"item_value\" "
        "storage=\"Item3dElem\">{T}</element>{A}</element>",
        // A two-part block of universal items typed by the block.
        "<element val=\"1\" storage=\"Block3dM\">"
        "<element type=\"RootRef\" name=\"item_value1\" val=\"2\" storage=\"Item3dUniv\">{T}</element>"
        "<element type=\"UShort\" name=\"crank_value1\">8</element>"
        "<element type=\"RootRef\" name=\"item_value2\" ref=\"2\"/>"
        "<element type=\"UShort\" name=\"crank_value2\">8</element></element>",
        // An element typed by a block of the element.
        "<element val=\"1\" storage=\"Item3dElem\"><element type=\"RootRef\" name=\"type_value\" "
        "storage=\"Block3dU\"><element type=\"RootRef\" name=\"item_value\" ref=\"1\"/>{A}</element></element>",
        // An element typed by a universal item typed by a block of the element.
        "<element val=\"1\" storage=\"Item3dElem\"><element type=\"RootRef\" name=\"type_value\" "
        "storage=\"Item3dUniv\"><element type=\"RootRef\" name=\"type_value\" storage=\"Block3dU\">"
        "<element type=\"RootRef\" name=\"item_value\" ref=\"1\"/>{A}</element></element></element>",
    };
    for (std::string body : docs) {
        // Each marker is replaced until none is left. This ends because the inserted texts contain
        // no marker themselves.
        for (std::size_t at; (at = body.find("{T}")) != std::string::npos;) body.replace(at, 3, typedByOne);
        for (std::size_t at; (at = body.find("{A}")) != std::string::npos;) body.replace(at, 3, amounts);
        SCOPED_TRACE(body);
        const Ptr<RecordingLogger> log(new RecordingLogger);
        const Ptr<ItemList> list = ReadItemList(head + body + "</kesl>", log);
        // The offending link is dropped, not the entry: the list still has its one item, and the
        // error is in the log.
        ASSERT_EQ(list->size(), 1u);
        EXPECT_TRUE(HasCall(*log, "E:XML_RefError")) << ::testing::PrintToString(log->calls);
        const Ptr<IItem> item = list->front();
        // Searches from each remaining link for a way back to the item. A loop left in place could
        // make code that follows links run without end.
        for (const IItemType* link : LinksOf(*item)) EXPECT_FALSE(LeadsTo(link, item.get()));
    }
}

TEST(EngineXmlTest, LongFlatChainIsCutAtTheNestingLimit)
{
    // Every entry after the first is a block of the one before or an
    // element typed by it, so the chain nests as deep as the list is long.
    const int n = 3001;
    std::string text = "<kesl block=\"ItemList\" size=\"" + std::to_string(n) +
                       "\" etype=\"RootRef\"><element val=\"1\" storage=\"Item3dImpl\"/>";
    for (int val = 2; val <= n; ++val) {
        // Entries are numbered from 1 and refer to the one just before. Even numbers become
        // blocks, odd numbers from 3 on become typed elements, so both kinds of link count towards
        // the depth.
        const std::string ref = "ref=\"" + std::to_string(val - 1) + "\"/>";
        text += "<element val=\"" + std::to_string(val) + "\" storage=";
        if (val % 2 == 0)
            text += "\"Block3dU\"><element type=\"RootRef\" name=\"item_value\" " + ref +
                    "<element type=\"Block\" name=\"amount_value\" size=\"3\" etype=\"ULong\">"
                    "<element>1</element><element>1</element><element>1</element></element></element>";
        else
            text += "\"Item3dElem\"><element type=\"RootRef\" name=\"type_value\" " + ref + "</element>";
    }
    text += "</kesl>";
    const Ptr<RecordingLogger> log(new RecordingLogger);
    Ptr<ItemList> list = ReadItemList(text, log);
    ASSERT_EQ(list->size(), static_cast<std::size_t>(n));
    // A link is refused where the chain below it would pass the limit; the
    // entry refused starts a new chain.
    std::size_t index = 0, wrong = 0;
    for (const Ptr<IItem>& item : *list) {
        const std::vector<const IItemType*> links = LinksOf(*item);
        const bool linked = !links.empty() && links.front();
        // Entry 0 has no link by design and is skipped. After that, a link is missing at multiples
        // of kMaxItemDepth + 2: with a limit of 3, entries 5, 10 and 15 would start new chains. A
        // null first link counts as missing, just like an empty list.
        if (index > 0 && linked != (index % (kMaxItemDepth + 2) != 0)) ++wrong;
        ++index;
    }
    EXPECT_EQ(wrong, 0u);
    // Releases the items inside the test, so trouble in freeing long chains shows up here.
    list = nullptr;
}

TEST(TextFormTest, ItemTypesThenItemsOfOneClass)
{
    initKESL();
    Ptr<ItemTypeList> types(new ItemTypeList);
    Ptr<ItemType> a(new ItemType("crate", 1200, 800, 950, 25.5)), b(new ItemType("drum", 600, 600, 900, 80));
    a->press_value[5] = 3.5;
    b->dir_restrict_value[0] = 1;
    b->bottom_value = 4;
    types->assign({a, b});
    Ptr<ItemList> items(new ItemList);
    Ptr<Item3dElem> e1(new Item3dElem("first", a, 7, 0xFF0000, 0.0));
    e1->DecQuantity(2);
    items->assign({Ptr<IItem>(e1.get()), Ptr<IItem>(new Item3dElem("second", b, 3, 5, 81.25)),
                   Ptr<IItem>(new Item3dElem("third", a, 1, 0, 0.0))});
    const std::string text = WriteTxt(types.get(), items.get());

    Ptr<ItemTypeList> backTypes(new ItemTypeList);
    Ptr<ItemList> backItems(new ItemList);
    std::istringstream in(text);
    TXT doc(in);
    // Types are read first, as they were written, because the item rows refer to them.
    doc.Read(backTypes.get()).Read(backItems.get());
    // One Comparer serves both lists. It remembers the type pairs from the first call, so the
    // items read back must point to the very types in backTypes and not to duplicates.
    Comparer cmp;
    cmp.Objects(*types, *backTypes, "types");
    cmp.Objects(*items, *backItems, "items");
    // The rerun writes the same document.
    EXPECT_EQ(WriteTxt(backTypes.get(), backItems.get()), text);
}

TEST(TextFormTest, VehicleListOfOneKind)
{
    initKESL();
    const Ptr<VehicleList> every = EveryKind();
    // The mixed list is split into lists of a single class, with the same vehicle in both rows.
    // The lorry has two entries in the source and is therefore run twice.
    for (const Ptr<IVehicle>& v : *every) {
        SCOPED_TRACE(v->ClassName());
        Ptr<VehicleList> one(new VehicleList);
        one->assign({v, v});
        const std::string text = WriteTxt(one.get());
        Ptr<VehicleList> back(new VehicleList);
        std::istringstream in(text);
        TXT doc(in);
        doc.Read(back.get());
        ASSERT_EQ(back->size(), 2u);
        // Each row is an object of its own; the fields are what counts here.
        Comparer first, second;
        first.Objects(dynamic_cast<const IStorage&>(*v), dynamic_cast<const IStorage&>(*back->front()), "row1");
        second.Objects(dynamic_cast<const IStorage&>(*v), dynamic_cast<const IStorage&>(*back->back()), "row2");
    }
}

}  // namespace
