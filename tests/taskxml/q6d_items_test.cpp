/*
 * Pins down how XMLAdapterQ6D writes item types, items and lists of them as XML, and what it makes
 * of such XML when reading. Most tests build an object, compare the dumped element with exact text
 * and read that element back; others feed hand-written fragments to reach defaults, odd spellings
 * and unknown children. Press is held per face, two faces to an axis (0 and 1 length, 2 and 3
 * width, 4 and 5 height), with -1 for no limit. The document tests go through WriteDocument and
 * ReadDocument instead, where objects share a table of numbered references.
 */
#include <gtest/gtest.h>

#include "engine/init.h"
#include "placement/block_uni.h"
#include "vocab_support.h"

using namespace vocab_test;

namespace {

// Sets something different on each axis: length has a press and a fixed direction, width has
// neither, height has both with other values. A mix-up of axes therefore shows in the text.
// Several expected strings below rest on these figures.
Ptr<ItemType> Crate()
{
    // The literal is split because a hex escape takes in every hex digit after it, so the 1 would
    // become part of \xB9.
    Ptr<ItemType> t(new ItemType("Crate \xB9" "1", 1200, 800, 950, 40.5));
    t->press_value[0] = t->press_value[1] = 300.0;
    t->press_value[4] = t->press_value[5] = 150.25;
    t->dir_restrict_value[2] = 2;
    t->dir_restrict_value[0] = 1;
    return t;
}

// Null when the adapter makes no type, or something that is not an ItemType.
Ptr<ItemType> TypeFrom(const std::string& xml)
{
    Fragment f(xml);
    return DynamicCast<ItemType>(XMLAdapterQ6D().CreateItemType(f.node(), nullptr));
}

// Counts without overlap, since each search starts behind the last match. The part must not be
// empty, or the position would never advance.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
}

}  // namespace

TEST(Q6dItems, TypeExactlyAndBack)
{
    Ptr<ItemType> t = Crate();
    Scratch s;
    XMLAdapterQ6D plugin;
    xmlNodePtr e = plugin.WriteItemType(Ptr<IStorage>(t), s.root(), nullptr);
    // The name's single byte \xB9 comes out as the three bytes \xE2\x84\x96, so names are
    // re-encoded on the way out. Direction codes 1 and 2 become y and z, and the untouched width
    // is written as a. The width's unlimited faces give an empty child.
    EXPECT_EQ(Dump(e), "<type kind=\"box\"><name>Crate \xE2\x84\x96" "1</name><length>1200</length><width>800</width>"
                       "<height>950</height><mass>40.500000</mass>"
                       "<dir><length>y</length><width>a</width><height>z</height></dir>"
                       "<press><length>300.000000</length><width/><height>150.250000</height></press></type>");
    Ptr<ItemType> back = DynamicCast<ItemType>(plugin.CreateItemType(e, nullptr));
    ASSERT_TRUE(back);
    ExpectSameType(*t, *back);

    // No face limit at all: three empty children.
    Scratch s2;
    const std::string plain = Dump(plugin.WriteItemType(Ptr<IStorage>(new ItemType), s2.root(), nullptr));
    EXPECT_NE(plain.find("<press><length/><width/><height/></press>"), std::string::npos) << plain;
}

TEST(Q6dItems, PressDirectionAndKindTables)
{
    // One child sets both faces across its axis; the others stay.
    Ptr<ItemType> t = Crate();
    // Crate starts with 150.25 on faces 4 and 5, so 150 on both proves the height was read. The
    // unknown depth child changes nothing and does not fail the read.
    Fragment press("<type kind=\"box\"><press><height>150</height><depth>9</depth></press></type>");
    ASSERT_TRUE(XMLAdapterQ6D().ReadItemType(t.get(), press.node(), nullptr));
    const double faces[6] = {300.0, 300.0, -1.0, -1.0, 150.0, 150.0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t->press_value[i], faces[i]) << i;
    // An empty child is not the same as a missing one: it takes the limit off both faces, from 300
    // to -1.
    Fragment cleared("<type><press><length/></press></type>");
    ASSERT_TRUE(XMLAdapterQ6D().ReadItemType(t.get(), cleared.node(), nullptr));
    EXPECT_EQ(t->press_value[0], -1.0);
    EXPECT_EQ(t->press_value[1], -1.0);

    // Only the first character counts, and only in lower case: "xyz" reads as x, while "X", "q"
    // and empty text fall back to code 3, which is written as a.
    const struct {
        const char* text;
        UShort code;
        const char* written;
    } dirs[] = {{"x", 0, "x"}, {"y", 1, "y"}, {"z", 2, "z"}, {"a", 3, "a"},
                {"X", 3, "a"}, {"", 3, "a"},  {"xyz", 0, "x"}, {"q", 3, "a"}};
    for (const auto& d : dirs) {
        Ptr<ItemType> read = TypeFrom(std::string("<type><dir><width>") + d.text + "</width></dir></type>");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->dir_restrict_value[1], d.code) << d.text;
        // The length has no child here, so it must keep its default.
        EXPECT_EQ(read->dir_restrict_value[0], kDirAny);
        Scratch s;
        const std::string text = Dump(XMLAdapterQ6D().WriteItemType(Ptr<IStorage>(read), s.root(), nullptr));
        EXPECT_NE(text.find(std::string("<width>") + d.written + "</width>"), std::string::npos) << text;
    }

    // A missing kind is unknown and written so; any letter case of box is a box.
    Ptr<ItemType> noKind = TypeFrom("<type><name>n</name></type>");
    EXPECT_EQ(noKind->GetKind(), -100);
    Scratch s;
    EXPECT_NE(Dump(XMLAdapterQ6D().WriteItemType(Ptr<IStorage>(noKind), s.root(), nullptr)).find("kind=\"unknown\""),
              std::string::npos);
    EXPECT_EQ(TypeFrom("<TYPE kind=\"BOX\"/>")->GetKind(), 0);
    // The whole word has to match, unlike the directions above, where the first letter is enough.
    EXPECT_EQ(TypeFrom("<type kind=\"boxes\"/>")->GetKind(), -100);
    // Children that are missing keep the defaults; bottom faces are not part of the vocabulary.
    EXPECT_EQ(noKind->bottom_value, 255);
    EXPECT_EQ(noKind->size_value[0], 0u);
}

// Faces of one axis with presses of their own keep them as attributes;
// the axis' own value, all that a reader of one value per axis takes, is
// the tighter of the two. Faces alike are written as ever.
TEST(Q6dItems, APressPerFace)
{
    // An unlimited face takes no part in the comparison: -1 and 300 give 300, not -1. A press of 0
    // is a real limit, so 0 and -1 give 0. Two equal faces, limited or not, get no attributes.
    const struct {
        double low, high;
        const char* written;
    } cases[] = {
        {900, 50, "<length low=\"900.000000\" high=\"50.000000\">50.000000</length>"},
        {50, 900, "<length low=\"50.000000\" high=\"900.000000\">50.000000</length>"},
        {-1, 300, "<length low=\"\" high=\"300.000000\">300.000000</length>"},
        {0, -1, "<length low=\"0.000000\" high=\"\">0.000000</length>"},
        {120, 120, "<length>120.000000</length>"},
        {-1, -1, "<length/>"},
    };
    XMLAdapterQ6D plugin;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        Ptr<ItemType> t = Crate();
        t->press_value[0] = c.low;
        t->press_value[1] = c.high;
        Scratch s;
        xmlNodePtr e = plugin.WriteItemType(Ptr<IStorage>(t), s.root(), nullptr);
        const std::string text = Dump(e);
        // Width and height keep Crate's values, so only the length child differs from case to
        // case.
        EXPECT_NE(text.find(std::string("<press>") + c.written + "<width/><height>150.250000</height></press>"),
                  std::string::npos)
            << text;
        // The attributes must win over the axis value here: from the text alone, 900 and 50 would
        // come back as 50 and 50.
        Ptr<ItemType> back = DynamicCast<ItemType>(plugin.CreateItemType(e, nullptr));
        ASSERT_TRUE(back);
        ExpectSameType(*t, *back);
    }
    // An older document's axis value still stands for both faces; a face
    // attribute overrides only its own face, whatever the order.
    const struct {
        const char* press;
        double faces[2];
    } read[] = {
        {"<length>300</length>", {300, 300}},
        {"<length high=\"40\">300</length>", {300, 40}},
        {"<length low=\"\">300</length>", {-1, 300}},
        {"<length high=\"7\" low=\"8\"/>", {8, 7}},
    };
    // In the third case the empty low attribute lifts the limit from face 0, giving -1, while face
    // 1 still takes 300 from the text. The last case has no text, so both faces come from their
    // attributes.
    for (const auto& r : read) {
        SCOPED_TRACE(r.press);
        Ptr<ItemType> t = TypeFrom(std::string("<type><press>") + r.press + "</press></type>");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->press_value[0], r.faces[0]);
        EXPECT_EQ(t->press_value[1], r.faces[1]);
        EXPECT_EQ(t->press_value[2], kNoPress);
    }
}

TEST(Q6dItems, ItemAndElemExactlyAndBack)
{
    XMLAdapterQ6D plugin;
    // The colour 0xA0B has only three hex digits, so the expected #000A0B shows the padding to
    // six.
    Ptr<Item3dImpl> impl(new Item3dImpl("Box", 100, 200, 300, 7, 0xA0B, 2.0));
    Scratch s;
    xmlNodePtr item = plugin.WriteItem(Ptr<IStorage>(impl), s.root(), nullptr);
    EXPECT_EQ(Dump(item), "<item kind=\"box\"><name>Box</name><length>100</length><width>200</width>"
                          "<height>300</height><mass>2.000000</mass>"
                          "<dir><length>a</length><width>a</width><height>a</height></dir>"
                          "<press><length/><width/><height/></press><color>#000A0B</color>"
                          "<quantity>7</quantity></item>");
    Ptr<Item3dImpl> implBack = DynamicCast<Item3dImpl>(plugin.CreateItem(item, nullptr));
    ASSERT_TRUE(implBack);
    ExpectSameType(*impl, *implBack);
    EXPECT_EQ(implBack->GetQuantity(), 7u);
    EXPECT_EQ(implBack->GetColor(), 0xA0Bu);

    // An element with no mass of its own is written with its type's.
    Ptr<ItemType> type = Crate();
    Ptr<Item3dElem> elem(new Item3dElem("Line 1", type, 5, 0x123456, 0.0));
    // Made different from the initial quantity of 5, so that the two fields cannot be swapped
    // unnoticed.
    elem->quantity_value = 3;
    xmlNodePtr e = plugin.WriteItem(Ptr<IStorage>(elem), s.root(), nullptr);
    const std::string text = Dump(e);
    // 22 is the length of the expected start. The type comes first, and without a reference table
    // it carries no val attribute.
    EXPECT_EQ(text.substr(0, 22), "<elem><type kind=\"box\"") << text;
    EXPECT_NE(text.find("</type><name>Line 1</name><mass>40.500000</mass><initial_quantity>5</initial_quantity>"
                        "<color>#123456</color><quantity>3</quantity></elem>"),
              std::string::npos)
        << text;
    Ptr<Item3dElem> back = DynamicCast<Item3dElem>(plugin.CreateItem(e, nullptr));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name_value, "Line 1");
    // The element was made with a mass of 0; after reading, it holds the type's 40.5 as its own.
    EXPECT_EQ(back->mass_value, 40.5);
    EXPECT_EQ(back->initial_quantity, 5u);
    EXPECT_EQ(back->quantity_value, 3u);
    EXPECT_EQ(back->color_value, 0x123456u);
    ASSERT_TRUE(DynamicCast<ItemType>(back->GetType()));
    ExpectSameType(*type, *DynamicCast<ItemType>(back->GetType()));

    // Colours: without "#", or empty, white.
    Fragment colors("<items><elem><color>A0B0C0</color></elem><elem><color/></elem><item><color>#1</color></item>"
                    "</items>");
    Ptr<ItemList> list = DynamicCast<ItemList>(plugin.CreateItemList(colors.node(), nullptr));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(list->front()->GetColor(), 0xFFFFFFu);
    EXPECT_EQ((*std::next(list->begin()))->GetColor(), 0xFFFFFFu);
    // Fewer than six digits are read as a plain hex number, so #1 is 1.
    EXPECT_EQ(list->back()->GetColor(), 1u);
    // An element without a type child stays without a type.
    EXPECT_FALSE(DynamicCast<Item3dElem>(list->front())->GetType());
}

TEST(Q6dItems, SharedTypeWrittenOnceAndOneObjectAfterReading)
{
    Ptr<ItemType> type = Crate();
    Ptr<ItemTypeList> types(new ItemTypeList);
    types->push_back(type);
    Ptr<ItemList> items(new ItemList);
    items->push_back(Ptr<IItem>(new Item3dElem("a", type, 1, 0, 0.0)));
    items->push_back(Ptr<IItem>(new Item3dElem("b", type, 2, 0, 3.0)));
    // The type list goes first, so the type stands there in full and both elements can refer back
    // to it.
    const std::string text = WriteDocument({types.get(), items.get()}, "item");
    // The space in the pattern keeps the list's own tag from matching. The three are one full type
    // and two references.
    EXPECT_EQ(Count(text, "<type "), 3u) << text;
    EXPECT_EQ(Count(text, "<type val=\"2\" kind=\"box\">"), 1u) << text;
    EXPECT_EQ(Count(text, "<type ref=\"2\"/>"), 2u) << text;

    Ptr<ItemTypeList> typesBack(new ItemTypeList);
    Ptr<ItemList> itemsBack(new ItemList);
    Ptr<RecordingLogger> log = ReadDocument(text, {typesBack.get(), itemsBack.get()});
    // The message is evaluated only on failure, so front() is not called on an empty vector.
    EXPECT_TRUE(log->calls.empty()) << log->calls.front();
    ASSERT_EQ(typesBack->size(), 1u);
    ASSERT_EQ(itemsBack->size(), 2u);
    // Compares pointers: both elements must hold the very object in the type list, not an equal
    // copy.
    for (const Ptr<IItem>& item : *itemsBack) EXPECT_EQ(DynamicCast<Item3dElem>(item)->GetType(), typesBack->front());
    ExpectSameType(*type, *typesBack->front());
    // The second element's own mass of 3 must survive beside the type's 40.5.
    EXPECT_EQ(itemsBack->back()->GetMass(), 3.0);

    // A reference to nothing read so far makes a type of default values.
    Fragment dangling("<elem><type ref=\"9\"/></elem>");
    // A table that is present but empty, so the reference is looked up and not found.
    RefTable empty;
    Ptr<Item3dElem> e = DynamicCast<Item3dElem>(XMLAdapterQ6D().CreateItem(dangling.node(), &empty));
    ASSERT_TRUE(e);
    ASSERT_TRUE(e->GetType());
    EXPECT_EQ(e->GetType()->GetKind(), -100);
}

TEST(Q6dItems, ListsSkipForeignEntriesAndAppend)
{
    Ptr<ItemList> items(new ItemList);
    items->push_back(Ptr<IItem>(new Item3dImpl("i", 1, 2, 3, 4, 5, 6.0)));
    items->push_back(Ptr<IItem>(new Item3dElem("e", Crate(), 1, 0, 0.0)));
    // A third class of item, for which the writer has no element. It is left out of the output but
    // stays in the list, which matters for the count further down.
    items->push_back(Ptr<IItem>(new Item3dUniv));
    XMLAdapterQ6D plugin;
    Scratch s;
    xmlNodePtr e = plugin.WriteItemList(Ptr<IStorage>(items), s.root(), nullptr);
    ASSERT_TRUE(e);
    std::vector<std::string> names;
    for (xmlNodePtr c = e->children; c; c = c->next) names.push_back(reinterpret_cast<const char*>(c->name));
    EXPECT_EQ(names, (std::vector<std::string>{"item", "elem"}));

    // Appended after what the list holds; foreign children are skipped; names in any letter case.
    Fragment more("<ITEMS><Elem><NAME>x</NAME><INITIAL_QUANTITY>8</INITIAL_QUANTITY><Type kind=\"box\">"
                  "<LENGTH>10</LENGTH></Type></Elem>text<block/><Item><Quantity>2</Quantity></Item></ITEMS>");
    EXPECT_TRUE(plugin.ReadNode(items.get(), more.node(), nullptr));
    // Three entries from before plus the Elem and the Item; the text and the block add nothing.
    ASSERT_EQ(items->size(), 5u);
    auto elem = DynamicCast<Item3dElem>(*std::next(items->begin(), 3));
    ASSERT_TRUE(elem);
    EXPECT_EQ(elem->name_value, "x");
    EXPECT_EQ(elem->initial_quantity, 8u);
    // The element's size comes from its nested type, whose length is 10.
    EXPECT_EQ(elem->GetSize(0), 10u);
    EXPECT_EQ(items->back()->GetQuantity(), 2u);

    Ptr<ItemTypeList> types(new ItemTypeList);
    types->push_back(Crate());
    Fragment typeList("<Types><type kind=\"box\"/><item/><TYPE/></Types>");
    EXPECT_TRUE(plugin.ReadNode(types.get(), typeList.node(), nullptr));
    // One type was there already and two are read, whatever their letter case; the item between
    // them is skipped.
    EXPECT_EQ(types->size(), 3u);
}

TEST(Q6dItems, ElemTypedByTheBlockThatHoldsItIsRefused)
{
    // The block's item is a vocabulary element whose type reference names
    // the block: linking the element would close a loop.
    initKESL();
    // The block is number 1, and the element stored as its item_value names that number as its
    // type. The block would then own the element and the element the block, and counted references
    // would never free either.
    const std::string text =
        "<kesl block=\"ItemList\" size=\"1\" etype=\"RootRef\"><element val=\"1\" storage=\"Block3dU\">"
        "<elem element=\"item_value\"><name>e</name><type ref=\"1\"/><quantity>3</quantity></elem>"
        "<element type=\"Block\" name=\"amount_value\" size=\"3\" etype=\"ULong\">"
        "<element>1</element><element>1</element><element>1</element></element></element></kesl>";
    Ptr<ItemList> items(new ItemList);
    Ptr<RecordingLogger> log = ReadDocument(text, {items.get()});
    ASSERT_EQ(items->size(), 1u);
    const Ptr<Block3dU> block = DynamicCast<Block3dU>(items->front());
    // The refusal concerns the element alone: the block itself is still in the list, with no item.
    ASSERT_TRUE(block);
    EXPECT_FALSE(block->GetItem());
    // The refused element died with its reference to the block.
    EXPECT_EQ(block->RefCount(), 2);
    // Without an item the block fails its read.
    EXPECT_EQ(Count(::testing::PrintToString(log->calls), "W:StorageInitError"), 1u);
}
