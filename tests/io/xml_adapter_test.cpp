/*
 * Tests the XML class and the IXMLAdapter plug-in interface against libxml2, from writing objects
 * out to opening and parsing documents. The write tests push objects through a small plug-in and
 * compare the whole output text, so order, ids and indentation all count. The read tests feed
 * bytes from a file, a stream or memory and look at the detected encoding, the root, the cursor
 * and the logged errors. Strings held by objects are windows-1251 bytes, while the written
 * documents are UTF-8 unless another encoding is asked for. One test replaces libxml2's generic
 * error function, which is global state, and resets it at its end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <libxml/parser.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "io/xml.h"
#include "support/fixtures.h"

using namespace fixture;

namespace {

// A name of this process's own: test programs run side by side.
std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name)).string();
}

std::string WriteFile(const std::string& name, const std::string& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of its statement, before a
    // caller opens the path. Binary mode keeps line ends and non-ASCII bytes as given.
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Takes objects of type id "Item" as <item>name</item>.
struct ItemPlugin : IXMLAdapter {
    std::vector<std::string> offered;
    xmlNodePtr Write(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs) override
    {
        // Recorded before the type check, so refused and null objects show up too, a null one as
        // "-".
        offered.push_back(object ? object->ClassName() : "-");
        // A null result declines the object, and the document then writes its usual element for
        // it.
        if (!object || object->ClassName() != "Item") return nullptr;
        xmlNodePtr node = xmlNewChild(parent, nullptr, BAD_CAST "item", nullptr);
        // The node has to exist first, because RegisterShared puts the id on it. True means the
        // object already has an id: the element then carries only "ref", and adding the name would
        // repeat the content.
        if (RegisterShared(object, node, refs)) return node;
        Ptr<const StorageData> name = object->GetFieldConst("name");
        AddText(node, name ? name->StringValue() : "");
        return node;
    }
    // The plug-in is used here for writing only, so both reading methods refuse: no object,
    // nothing read.
    Ptr<IStorage> CreateFromNode(xmlNodePtr, RefTable*) override { return Ptr<IStorage>(); }
    bool ReadNode(IStorage*, xmlNodePtr, RefTable*) override { return false; }
};

Ptr<Object> Item(const std::string& name) { return Make("Item", {Str("name", name)}); }

std::string WrittenWith(const Ptr<IXMLAdapter>& plugin, std::initializer_list<Ptr<IStorage>> objects)
{
    // The inner block destroys the document before the stream is read, so the text also holds what
    // is written on closing. Without it the string could lack the end of the document.
    std::ostringstream out;
    {
        XML doc(out, "", "", "");
        doc.adapter = plugin;
        for (const auto& o : objects) doc.Write(o.get());
    }
    return out.str();
}

// A parse error, reported by libxml2 through its generic error function.
void ProvokeLibxmlError()
{
    // The element is never closed, and option 0 neither silences errors nor asks for recovery, so
    // libxml2 reports the fault and normally returns null.
    xmlDocPtr doc = xmlReadMemory("<a>", 3, "broken.xml", nullptr, 0);
    if (doc) xmlFreeDoc(doc);
}

int gForeignCalls = 0;
void ForeignHandler(void*, const char*, ...) { ++gForeignCalls; }

}  // namespace

// ---------------------------------------------------------------------------
// Plug-in

TEST(XmlPlugin, IsAskedFirstForEveryObjectAndTakesWhatItKnows)
{
    Ptr<ItemPlugin> plugin(new ItemPlugin);
    Ptr<Object> box = Item("Box");
    // The second entry is a null reference: the plug-in sees it as "-" and declines, and the list
    // still counts it, giving size="2" with a null element.
    Field items = Block("list", {Ref("", Item("Crate")), Ref("", nullptr)});
    Ptr<Object> holder = Make("Holder", {Ref("first", box), Ref("again", box), Ref("other", Make("Plain")), items});
    EXPECT_EQ(WrittenWith(plugin, {holder}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kesl storage=\"Holder\">\n"
              "  <item val=\"1\" element=\"first\">Box</item>\n"
              "  <item ref=\"1\" element=\"again\"/>\n"
              "  <element type=\"RootRef\" name=\"other\" val=\"2\" storage=\"Plain\"/>\n"
              "  <element type=\"Block\" name=\"list\" size=\"2\" etype=\"RootRef\">\n"
              "    <item val=\"3\">Crate</item>\n"
              "    <element null=\"true\"/>\n"
              "  </element>\n"
              "</kesl>\n");
    // "Plain" is offered from its field and again as the object of its element.
    EXPECT_EQ(plugin->offered, (std::vector<std::string>{"Holder", "Item", "Item", "Plain", "Plain", "Item", "-"}));
}

TEST(XmlPlugin, TopObjectsAreChildrenOfTheRootAndIdsLastAcrossWrites)
{
    Ptr<Object> box = Item("\xCA\xEE\xF0\xEE\xE1\xEA\xE0");  // "Коробка"
    // The same object is passed in two separate Write calls. The first gives it val="1", the
    // second finds it in the table and writes only ref="1", so the table must outlive a single
    // call.
    EXPECT_EQ(WrittenWith(Ptr<IXMLAdapter>(new ItemPlugin), {box, box}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kesl>\n"
              "  <item val=\"1\">\xD0\x9A\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB1\xD0\xBA\xD0\xB0</item>\n"
              "  <item ref=\"1\"/>\n"
              "</kesl>\n");
    // A document with nothing for the plug-in is written exactly as without it.
    Ptr<Object> plain = Make("P", {Num(stLong, "n", 2)});
    EXPECT_EQ(WrittenWith(Ptr<IXMLAdapter>(new ItemPlugin), {plain}), WrittenWith(Ptr<IXMLAdapter>(), {plain}));
}

TEST(XmlPlugin, RegisterSharedAndFindRef)
{
    ItemPlugin plugin;
    Ptr<IStorage> known = Make("K");
    Ptr<IStorage> single = Make("S");
    Ptr<IStorage> shared = Make("D");
    // A second holder makes the object count as shared. With one holder, like "single", it would
    // get no id.
    Ptr<IStorage> sharedToo = shared;
    // The table starts with id 1 taken by "known", so the next object registered gets 2.
    RefTable refs{{1, Ptr<Root>(known)}};
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
    auto node = [&]() { return xmlNewDocNode(doc.get(), nullptr, BAD_CAST "n", nullptr); };
    // Joins both attributes as "ref/val", with an absent one left empty: "1/" is a reference to 1,
    // "/2" a first appearance with id 2.
    auto attrs = [](xmlNodePtr n) {
        std::string ref, val;
        GetAttribute(n, "ref", ref);
        GetAttribute(n, "val", val);
        return ref + "/" + val;
    };

    xmlNodePtr a = node();
    EXPECT_TRUE(plugin.RegisterShared(known, a, &refs));
    EXPECT_EQ(attrs(a), "1/");
    xmlNodePtr b = node();
    EXPECT_FALSE(plugin.RegisterShared(single, b, &refs));
    EXPECT_EQ(attrs(b), "/");
    xmlNodePtr c = node();
    EXPECT_FALSE(plugin.RegisterShared(shared, c, &refs));
    EXPECT_EQ(attrs(c), "/2");
    xmlNodePtr d = node();
    // Without a table there is nowhere to keep an id, so even a shared object is reported as not
    // yet written.
    EXPECT_FALSE(plugin.RegisterShared(shared, d, nullptr));

    EXPECT_EQ(plugin.FindRef(a, &refs), known);
    xmlNodePtr stray = node();
    SetAttribute(stray, "ref", "9");
    EXPECT_TRUE(plugin.FindRef(stray, &refs).IsNull());
    // Id 1 is "known" and id 2 is "shared". Looking up the unknown 9 must not insert an entry,
    // which would make this 3.
    EXPECT_EQ(refs.size(), 2u);
    EXPECT_TRUE(plugin.FindRef(a, nullptr).IsNull());
    EXPECT_TRUE(plugin.FindRef(c, &refs).IsNull());  // "val" is no reference
    // These nodes were never linked into the document, so xmlFreeDoc would not release them. They
    // go first because xmlFreeNode still looks at the document they belong to.
    for (xmlNodePtr n : {a, b, c, d, stray}) xmlFreeNode(n);
}

TEST(XmlPlugin, ToStringReturnsTheWholeRecordWithoutIds)
{
    ItemPlugin plugin;
    Ptr<Object> box = Item("A & \xC1");
    // Two holders would earn the object a "val" in a document, but ToString works without ids, so
    // none may appear below.
    Ptr<Object> alsoHeld = box;
    // The ampersand is escaped and the windows-1251 byte C1 becomes the UTF-8 pair D0 91. The
    // record keeps its leading line break and two-space indent.
    EXPECT_EQ(plugin.ToString(box), "\n  <item>A &amp; \xD0\x91</item>\n");
    EXPECT_EQ(plugin.ToString(Make("Other")), "");
    EXPECT_EQ(plugin.ToString(Ptr<Root>()), "");

    // Long enough to show a record cut off at some smaller length.
    const std::string longName(3000, 'x');
    EXPECT_EQ(plugin.ToString(Item(longName)), "\n  <item>" + longName + "</item>\n");
}

TEST(XmlPlugin, Colours)
{
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
    auto colourOf = [&](const char* text) {
        xmlNodePtr n = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "c", nullptr);
        if (text) xmlNodeAddContent(n, BAD_CAST text);
        const ULong value = IXMLAdapter::GetColor(n);
        xmlFreeNode(n);
        return value;
    };
    // Hex digits are taken in either case. Without the leading "#", or with no text at all, the
    // result is the default 0xFFFFFF.
    EXPECT_EQ(colourOf("#1A2b3C"), 0x1A2B3Cu);
    EXPECT_EQ(colourOf("1A2B3C"), 0xFFFFFFu);
    EXPECT_EQ(colourOf(nullptr), 0xFFFFFFu);
    EXPECT_EQ(colourOf("#"), 0u);
    // Blanks after "#" are skipped and reading stops at the first non-hex character: "ff" gives
    // 0xFF and "zz" is ignored. A bare "#" has no digits and gives 0, not the default.
    EXPECT_EQ(colourOf("# ff zz"), 0xFFu);

    xmlNodePtr n = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "c", nullptr);
    IXMLAdapter::AddColor(n, 0xABC);
    // The value is padded to six upper-case digits, so 0xABC becomes #000ABC.
    EXPECT_EQ(NodeText(n), "#000ABC");
    xmlFreeNode(n);
}

// ---------------------------------------------------------------------------
// libxml2's process-wide error function

TEST(XmlErrorHook, NeverPointsAtAClosedDocument)
{
    // Installed before any document opens, so this is the old setting the last document to close
    // must hand back.
    xmlSetGenericErrorFunc(nullptr, &ForeignHandler);
    gForeignCalls = 0;
    Ptr<RecLogger> logA(new RecLogger), logB(new RecLogger), logC(new RecLogger);
    std::ostringstream outA, outB, outC;
    auto a = std::make_unique<XML>(outA, "", "", "");
    a->SetLogger(logA);
    auto b = std::make_unique<XML>(outB, "", "", "");
    b->SetLogger(logB);

    ProvokeLibxmlError();
    // With two documents open, the one opened last receives the messages.
    EXPECT_TRUE(Has(*logB, "E:XMLError:XMLError: "));
    EXPECT_TRUE(logA->calls.empty());

    // Destroyed: the earlier document that is still open gets the messages again.
    const std::size_t seenByB = logB->calls.size();
    // The count was taken before this, so destroying b must not log anything either.
    b.reset();
    ProvokeLibxmlError();
    EXPECT_EQ(logB->calls.size(), seenByB);
    EXPECT_TRUE(Has(*logA, "E:XMLError:"));

    // Closed but not destroyed counts the same; the last one hands back the old setting.
    auto c = std::make_unique<XML>(outC, "", "", "");
    c->SetLogger(logC);
    // c is closed while a is still open, so the messages belong to a again. Destroying a next
    // leaves no open document, although the object c still exists.
    c->Close();
    a.reset();
    const std::size_t seenByA = logA->calls.size();
    ProvokeLibxmlError();
    EXPECT_TRUE(logC->calls.empty());
    EXPECT_EQ(logA->calls.size(), seenByA);
    // libxml2 may call the generic function several times for one error, so only a count above
    // zero is asked for.
    EXPECT_GT(gForeignCalls, 0);

    // Opening the one open document again must not take it for the old setting.
    std::istringstream in("<kesl/>");
    auto d = std::make_unique<XML>(in, "");
    // The constructor has already opened d. If this second opening saved d's own hook as the old
    // setting, destroying d would put back a pointer to a dead document.
    d->Open();
    d.reset();
    gForeignCalls = 0;
    ProvokeLibxmlError();
    EXPECT_GT(gForeignCalls, 0);
    // Null brings back libxml2's default function, so later tests in this process do not reach
    // ForeignHandler.
    xmlSetGenericErrorFunc(nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Reading: encoding detection, parsing, the root

TEST(XmlOpen, EncodingDetection)
{
    const std::string decl = "<?xml version=\"1.0\" ";
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;
    };
    // An empty declared value counts as found and gives "", not the fallback. The limits in
    // numbers: "<a encoding=x/>" is 15 bytes; the unclosed value starts at offset 30 and runs on
    // past 255; after 250 blanks the word "encoding" starts only at offset 270.
    const Case cases[] = {
        {"double quotes", decl + "encoding=\"windows-1251\"?>\n<kesl/>", "windows-1251"},
        {"single quotes", decl + "encoding='KOI8-R'?><kesl/>", "KOI8-R"},
        {"no quotes, ends at a blank", decl + "encoding=ISO-8859-5 ?><kesl/>", "ISO-8859-5"},
        {"no quotes, ends at ?", decl + "encoding=cp866?><kesl/>", "cp866"},
        {"empty value", decl + "encoding=\"\"?><kesl/>", ""},
        {"no declaration", "<kesl object=\"data\" version=\"1.4\"/>", "fallback"},
        {"shorter than 16 bytes", "<a encoding=x/>", "fallback"},
        {"value runs to the end of 255 bytes", decl + "encoding=\"" + std::string(300, 'a'), "fallback"},
        {"declaration past 255 bytes", std::string(250, ' ') + decl + "encoding=\"cp866\"?>", "fallback"},
    };
    for (const Case& c : cases) {
        const std::string path = WriteFile("xml_detect.xml", c.bytes);
        EXPECT_EQ(XML::DetectEncoding(path, "fallback"), c.expected) << c.what;
        std::remove(path.c_str());
    }
    EXPECT_EQ(XML::DetectEncoding("/nonexistent/x.xml", "fallback"), "fallback");
}

TEST(XmlOpen, WithoutAnEncodingNameTheBytesDecide)
{
    const std::string decl = "<?xml version=\"1.0\"?>\n<kesl>";
    // UTF-8 is chosen only if the text has multi-byte characters and all of them are valid. In D0
    // A8 CF the first two bytes form a valid pair, but CF is followed by "<", so the fallback is
    // used. Pure ASCII proves nothing and also gives the fallback.
    const struct {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"UTF-8 Cyrillic", decl + "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0</kesl>", "UTF-8"},
        {"three- and four-byte characters", decl + "\xE2\x84\x96 \xF0\x9F\x93\xA6</kesl>", "UTF-8"},
        {"windows-1251 Cyrillic", decl + "\xC8\xE3\xF0\xF3\xF8\xEA\xE8</kesl>", "fallback"},
        {"windows-1251 capitals that pair up", decl + "\xD0\xA8\xCF</kesl>", "fallback"},
        {"ASCII only", decl + "box</kesl>", "fallback"},
        {"an overlong form", decl + "\xC0\x80\xD0\x98</kesl>", "fallback"},
        {"a surrogate", decl + "\xED\xA0\x80\xD0\x98</kesl>", "fallback"},
        {"cut at the end", decl + "\xD0\x98\xD0", "fallback"},
        {"a declared name wins", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><kesl>\xD0\x98</kesl>",
         "windows-1251"},
    };
    for (const auto& c : cases) {
        const std::string path = WriteFile("xml_sniff.xml", c.bytes);
        EXPECT_EQ(XML::ReadEncoding(path, "fallback"), c.expected) << c.what;
        std::remove(path.c_str());
    }
    // A caller that asks for UTF-8 gets it whatever the bytes.
    EXPECT_EQ(XML::ReadEncoding("/nonexistent/x.xml", "UTF-8"), "UTF-8");
}

TEST(XmlOpen, DeclaredWindows1251IsParsedAsSuchAndTextComesBackByteIdentical)
{
    // Every byte XML can hold, written in a windows-1251 document and read back.
    std::string all = "\t\n";
    // The counter is an int because a char could not reach 256 and end the loop. Carriage return
    // is left out, since an XML parser turns a literal one into a line feed.
    for (int b = 0x20; b < 256; ++b) all += static_cast<char>(b);
    Ptr<Object> object = Make("T", {Str("s", all)});
    const std::string path = TempPath("xml_cp1251_roundtrip.xml");
    {
        XML doc(path, IOF::kWrite, "\xC4\xE0\xED\xED\xFB\xE5", "1.4", "windows-1251");
        doc.Write(object.get());
    }
    // "UTF-8" is only the fallback here: the declaration in the file wins, as the next check
    // shows.
    XML doc(path, IOF::kRead, "", "", "UTF-8");
    EXPECT_EQ(doc.Encoding(), "windows-1251");
    ASSERT_NE(doc.Document(), nullptr);
    EXPECT_EQ(doc.GetObjectName(), "\xC4\xE0\xED\xED\xFB\xE5");
    EXPECT_EQ(doc.GetVersion(), "1.4");
    xmlNodePtr field = xmlFirstElementChild(doc.CurrentNode());
    EXPECT_EQ(NodeText(field), all);
    doc.Close();
    std::remove(path.c_str());
}

TEST(XmlOpen, StreamInputDropsCarriageReturnsAndEndsAtNul)
{
    // The NUL is added as a char because inside the literal it would end the string early. Were
    // the bytes after it parsed, "<junk>" would make the document malformed.
    std::istringstream in(std::string("<kesl object=\"data\">\r\n<e>a\r\nb</e>\r\n</kesl>") + '\0' + "<junk>");
    XML doc(in, "");
    ASSERT_NE(doc.Document(), nullptr);
    EXPECT_EQ(doc.GetObjectName(), "data");
    EXPECT_EQ(NodeText(xmlFirstElementChild(doc.CurrentNode())), "a\nb");

    // A character with no windows-1251 form comes out substituted, the rest kept.
    std::istringstream wide("<kesl><e>\xD0\x96\xE4\xB8\xAD\xE2\x84\x96</e></kesl>");
    XML other(wide, "");
    // Zhe (D0 96) becomes C6 and the numero sign (E2 84 96) becomes B9. The Chinese character
    // between them has no windows-1251 form and becomes one "?".
    EXPECT_EQ(NodeText(xmlFirstElementChild(other.CurrentNode())), "\xC6?\xB9");
}

TEST(XmlOpen, RootChecksAndHeaderAttributes)
{
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // first error key, "" for none
        std::string object, version;
    };
    const Case cases[] = {
        {"comment before a q6d root", "<!-- c --><q6d object=\"result\"/>", "", "result", "keep"},
        {"kesl with both attributes", "<kesl object=\"item\" version=\"1.4\"/>", "", "item", "1.4"},
        {"wrong root", "<root object=\"item\"/>", "E:XMLFormatErrorRoot:", "given", "keep"},
        {"not well-formed", "<kesl>", "E:XMLError:", "given", "keep"},
        {"empty input", "", "E:XMLError:", "given", "keep"},
    };
    for (const Case& c : cases) {
        std::string bytes = c.text;
        Ptr<RecLogger> log(new RecLogger);
        // "given" and "keep" are the starting name and version. A root attribute replaces its
        // value only when present and the root is accepted, so the q6d case ends with "result" and
        // "keep". The buffer is declared before the document and so outlives it.
        XML doc(bytes.data(), static_cast<Long>(bytes.size()), IOF::kRead, "given", "keep", log);
        if (c.error.empty()) {
            EXPECT_TRUE(log->calls.empty()) << c.what;
        } else {
            EXPECT_TRUE(Has(*log, c.error)) << c.what;
        }
        EXPECT_EQ(doc.GetObjectName(), c.object) << c.what;
        EXPECT_EQ(doc.GetVersion(), c.version) << c.what;
    }
}

TEST(XmlOpen, ParseFailuresLeaveNoDocument)
{
    Ptr<RecLogger> log(new RecLogger);
    std::istringstream in("<kesl><unclosed></kesl>");
    XML doc(in, "", log);
    EXPECT_EQ(doc.Document(), nullptr);
    EXPECT_EQ(doc.CurrentNode(), nullptr);
    EXPECT_TRUE(Has(*log, "E:XMLError:XMLError: "));
    // The parser's own message comes first and the general load error last.
    EXPECT_EQ(log->calls.back(), "E:XMLReadError:Can't load XML document.");

    XML missing("/nonexistent/x.xml", IOF::kRead, "", "", "", log);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.Document(), nullptr);
    EXPECT_EQ(log->calls.back(), "E:XMLReadError:Can't load XML document.");

    // After a wrong root the tree stays loaded with the cursor on that root.
    std::string wrongRoot = "<root object=\"item\"/>";
    XML other(wrongRoot.data(), static_cast<Long>(wrongRoot.size()), IOF::kRead, "", "");
    ASSERT_NE(other.CurrentNode(), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(other.CurrentNode()->name), "root");
    // Opening again does not accept the root either: its object="item" is not taken over, and the
    // name stays empty as passed in.
    other.Open();
    EXPECT_EQ(other.GetObjectName(), "");
}
