/*
 * Tests how an XML document is read into fixture objects. Most tests make an object with known
 * starting values, pass a document text through Read, then compare the fields and the list of
 * messages the logger kept. The text is either hand-written, often wrapped by Doc, or comes from
 * the writer through Written for the round trips. Where a document has to create an object by type
 * id, the test first sets up a Prototype and keeps its result in a local until the end. Strings in
 * the fields are windows-1251 bytes whatever the document's encoding, so the UTF-8 pair D0 96 is
 * expected back as the single byte C6.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "io/xml.h"
#include "support/fixtures.h"

using namespace fixture;

namespace {

std::string Written(const Ptr<IStorage>& object, const std::string& encoding = "UTF-8")
{
    // The stream is declared outside the inner block, so the document is destroyed first and the
    // text is taken after anything it still writes on closing.
    std::ostringstream out;
    {
        XML doc(out, "data", "1.4", encoding);
        doc.Write(object.get());
    }
    return out.str();
}

// Reads the document's object into the given one; the log keeps the messages.
Ptr<RecLogger> Read(const std::string& text, IStorage* object, const Ptr<IXMLAdapter>& plugin = Ptr<IXMLAdapter>())
{
    // The log and the stream are declared before the document because locals are destroyed in
    // reverse order: both must still exist while it closes. The returned pointer keeps the log
    // alive for the caller.
    Ptr<RecLogger> log(new RecLogger);
    std::istringstream in(text);
    XML doc(in, "", log);
    // The plug-in has to be in place before Read starts. The default argument is a null pointer,
    // which means reading without one.
    doc.adapter = plugin;
    doc.Read(object);
    return log;
}

// A document whose root holds the given field elements.
std::string Doc(const std::string& body, const std::string& type = "T")
{
    // The body goes in unescaped, so a caller can pass markup, entities or broken nesting, and
    // must itself escape what is meant as text. The type lands in the root's "storage" attribute.
    return "<kesl storage=\"" + type + "\">" + body + "</kesl>";
}

const Field& FieldOf(const Ptr<Object>& o, const std::string& name)
{
    // The first field with the name wins. The result refers into the object's own list, so it
    // stays valid only while the object lives and that list is not changed.
    for (const Field& f : o->fields)
        if (f.name == name) return f;
    // A missing name fails the test without ending it, so a reference must still be returned. The
    // static object outlives the call, which a local would not.
    static const Field none;
    ADD_FAILURE() << "no field " << name;
    return none;
}

long double Number(const Ptr<Object>& o, const std::string& name) { return FieldOf(o, name).number; }

// Every value of every type, as the fixtures hold it.
std::vector<Field> AllTypes(bool zero)
{
    // Both forms list the same types and names in the same order, so they can be compared by
    // index. The zero form differs wherever the source value is not 0, so a field the reader
    // passed over shows up as a mismatch; the block "list" even starts with one element instead of
    // three.
    auto n = [zero](StorageType t, const char* name, long double v) { return Num(t, name, zero ? 0 : v); };
    return {
        n(stBool, "yes", 1),
        n(stBool, "no", 0),
        n(stByte, "byte", 200),
        n(stChar, "char", 'A'),
        n(stChar, "cyr", static_cast<Char>(0xC6)),
        n(stShort, "short", -32768),
        n(stUShort, "ushort", 65535),
        n(stLong, "long", -2147483647.0L - 1),
        n(stULong, "ulong", 4294967295.0L),
        n(stReal, "real", -0.125),
        n(stReal, "big", 1234567),
        n(stLReal, "lreal", 3.14159L),
        n(stDateTime, "when", 4000000000.0L),
        Str("text", zero ? "" : "\xDF\xF9\xE8\xEA \xB9" "5 & <\xB8>"),
        Str("empty", zero ? "x" : ""),
        Ref("none", zero ? Ptr<Root>(Make("rd.Leaf")) : Ptr<Root>()),
        Ref("leaf", zero ? Ptr<Root>() : Ptr<Root>(Make("rd.Leaf", {Num(stLong, "n", 7)}))),
        Block("list", zero ? Reals({0}) : Reals({1.5, -2, 1e-05})),  // grows when read
        Block("strings", {Str("", zero ? "" : "\xC0"), Str("", zero ? "" : "b")}),
    };
}

}  // namespace

// ---------------------------------------------------------------------------
// Round trips

TEST(XmlRead, EveryTypeCodeRoundTrips)
{
    // The document names the leaf by its type id and the reader has to create it, so the prototype
    // must be set up before the read.
    const auto leafType = Prototype("rd.Leaf", {Num(stLong, "n", 0)});
    Ptr<Object> source = Make("All", AllTypes(false));
    for (const char* encoding : {"UTF-8", "windows-1251"}) {
        // A new target for each encoding, so values read in the first pass cannot hide a failure
        // in the second.
        Ptr<Object> back = Make("All", AllTypes(true));
        Ptr<RecLogger> log = Read(Written(source, encoding), back.get());
        // The streamed part is evaluated only when the expectation fails, that is, when there is
        // at least one message. That is why front() is not called on an empty list here.
        EXPECT_TRUE(log->calls.empty()) << encoding << ": " << log->calls.front();
        for (std::size_t i = 0; i < source->fields.size(); ++i) {
            const Field& want = source->fields[i];
            const Field& got = back->fields[i];
            // A reference comes back as another object, so comparing the pointers would say
            // nothing. The two reference fields are checked by content after the loop.
            if (want.type == stRootRef) continue;
            // A Real keeps six significant digits in the text: 1234567 is written as 1.23457e+06
            // and read back as 1234570. The other Real, -0.125, fits and returns exactly.
            EXPECT_EQ(got.number, want.type == stReal && want.number == 1234567 ? 1234570 : want.number)
                << encoding << " " << want.name;
            EXPECT_EQ(got.text, want.text) << encoding << " " << want.name;
            // This must be an ASSERT: the loop below indexes the read elements by the expected
            // count and would run past the end of a shorter block.
            ASSERT_EQ(got.elements.size(), want.elements.size()) << encoding << " " << want.name;
            for (std::size_t e = 0; e < want.elements.size(); ++e) {
                EXPECT_EQ(got.elements[e].number, want.elements[e].number) << want.name << e;
                EXPECT_EQ(got.elements[e].text, want.elements[e].text) << want.name << e;
            }
        }
        // The target held a leaf here before the read, so a null now shows that the null was read
        // and not merely left over.
        EXPECT_TRUE(FieldOf(back, "none").ref.IsNull());
        Ptr<Object> leaf = DynamicCast<Object>(FieldOf(back, "leaf").ref);
        ASSERT_TRUE(leaf) << encoding;
        EXPECT_EQ(leaf->ClassName(), "rd.Leaf");
        EXPECT_EQ(Number(leaf, "n"), 7);
        // The after-read hook runs once per object, for the nested leaf as well as for the object
        // that holds it.
        EXPECT_EQ(back->afterReadCalls, 1);
        EXPECT_EQ(leaf->afterReadCalls, 1);
    }
}

// An object whose one field is a block can have its data directly under the root, with "block" and
// "size" attributes in place of "storage".
TEST(XmlRead, BlockFormObjects)
{
    Ptr<Object> vector = Make("Vec", {Block("data", Reals({1.5, 2.5, 3.5}))});
    // The target starts with five elements and the document has three, so the read has to shrink
    // the block as well as overwrite it.
    Ptr<Object> back = Make("Vec", {Block("data", Reals({9, 9, 9, 9, 9}))});
    Ptr<RecLogger> log = Read(Written(vector), back.get());
    EXPECT_TRUE(log->calls.empty());
    ASSERT_EQ(back->fields[0].elements.size(), 3u);
    EXPECT_EQ(back->fields[0].elements[2].number, 3.5);
    EXPECT_EQ(back->afterReadCalls, 1);

    // Size 0 empties the block and reads nothing more.
    Read("<kesl block=\"Vec\" size=\"0\"><element>4</element></kesl>", back.get());
    EXPECT_TRUE(back->fields[0].elements.empty());

    // The block form needs an object of exactly one field.
    Ptr<Object> two = Make("Two", {Block("data", Reals({1})), Num(stLong, "n", 5)});
    log = Read("<kesl block=\"Two\" size=\"1\" etype=\"Real\"><element>4</element></kesl>", two.get());
    EXPECT_EQ(log->calls, std::vector<std::string>{"E:XML_EOF:Incorrect  block attribute for element \"Two\"."});
    // The refusal comes before anything is stored: the block keeps its 1, not the 4 of the
    // document, and the after-read hook is not called.
    EXPECT_EQ(two->fields[0].elements[0].number, 1);
    EXPECT_EQ(two->afterReadCalls, 0);
}

// ---------------------------------------------------------------------------
// Values

TEST(XmlRead, ValueTexts)
{
    struct Case {
        StorageType type;
        // The "type" attribute is given apart from the field's own type so that the two can
        // disagree. For most types that is refused, and case counts, as "long" shows; a DateTime
        // field takes its number under "Long" and even under "Anything".
        const char* typeText;
        const char* text;
        long double number;
        const char* message;  // the one message expected, "" for none
    };
    // Decimal and hex numbers differ when they are too large. Decimal 300 in a Byte clamps to 255
    // with a warning, while hex 0x1FF keeps its low eight bits, 255, and 0x12345 in a UShort
    // becomes 0x2345, both without a message. A number ends at the first character that does not
    // belong to it: "-5abc" gives -5, "1,5" gives 1, and "0XFF" gives 0 because the upper-case X
    // is not taken as a hex prefix.
    const Case cases[] = {
        {stBool, "Bool", "true", 1, ""},
        {stBool, "Bool", "false", 0, ""},
        {stBool, "Bool", " 1 ", 1, ""},
        {stBool, "Bool", "0", 0, ""},
        {stBool, "Bool", "7", 1, ""},
        {stBool, "Bool", "TRUE", 0, ""},
        {stULong, "ULong", "0xFF", 255, ""},
        {stULong, "ULong", "0x ffz", 255, ""},
        {stULong, "ULong", "0XFF", 0, ""},
        {stULong, "ULong", "0x", 0, ""},
        {stULong, "ULong", "0xZZ", 0,
         "E:XML_BadHexValue:String '0xZZ' has bad format of HEX value for element \"v\"."},
        {stULong, "ULong", "-1", 4294967295.0L, ""},
        // Beyond the type: clamped, never wrapped, and said so.
        {stULong, "ULong", "4294967297", 4294967294.0L,
         "W:XML_NumberOutOfRange:Number \"4294967297\" does not fit the field \"v\", read as 4294967294."},
        {stULong, "ULong", "4294967295", 4294967295.0L, ""},
        {stByte, "Byte", "0x1FF", 255, ""},
        {stByte, "Byte", "300", 255,
         "W:XML_NumberOutOfRange:Number \"300\" does not fit the field \"v\", read as 255."},
        {stByte, "Byte", "-1", 255, ""},
        {stUShort, "UShort", "0x12345", 0x2345, ""},
        {stShort, "Short", "70000", 32767,
         "W:XML_NumberOutOfRange:Number \"70000\" does not fit the field \"v\", read as 32767."},
        {stShort, "Short", "-40000", -32768,
         "W:XML_NumberOutOfRange:Number \"-40000\" does not fit the field \"v\", read as -32768."},
        {stLong, "Long", "-99999999999999999999", -2147483648.0L,
         "W:XML_NumberOutOfRange:Number \"-99999999999999999999\" does not fit the field \"v\", read as "
         "-2147483648."},
        {stLong, "Long", "  -5abc", -5, ""},
        {stLong, "Long", "abc", 0, ""},
        {stLong, "Long", "", 0, ""},
        {stDateTime, "Long", "4000000000", 4000000000.0L, ""},
        {stDateTime, "Anything", "12", 12, ""},
        {stReal, "Real", "1.23457e+06", 1234570, ""},
        {stReal, "Real", "\n -2.5e-1x", -0.25, ""},
        {stReal, "Real", "2.5e", 2.5, ""},
        {stReal, "Real", ".5", 0.5, ""},
        {stReal, "Real", "1,5", 1, ""},
        // No number in range reads as 0, and says so.
        {stReal, "Real", "inf", 0, "W:XML_NotANumber:Value \"inf\" of the field \"v\" is no number in range, read as 0."},
        {stReal, "Real", "nan", 0, "W:XML_NotANumber:Value \"nan\" of the field \"v\" is no number in range, read as 0."},
        {stReal, "Real", "1e999", 0,
         "W:XML_NotANumber:Value \"1e999\" of the field \"v\" is no number in range, read as 0."},
        {stReal, "Real", "-0.00", 0, ""},
        {stReal, "Real", "0x10", 0, ""},
        {stLReal, "LReal", "3.14159265358979323846", 3.14159265358979323846L, ""},
        {stChar, "Char", " \xD0\x96x", static_cast<Char>(0xC6), ""},
        {stChar, "Char", "", 0, ""},
        {stLong, "Real", "5", -1, "W:XML_WarningElType:XML Format Error: Incorrect type of element \"v\", "
                                  "expected \"Long\" instead of \"Real\"."},
        {stLong, "long", "5", -1, "W:XML_WarningElType:XML Format Error: Incorrect type of element \"v\", "
                                  "expected \"Long\" instead of \"long\"."},
    };
    for (const Case& c : cases) {
        // Starting at -1 tells a stored 0 from no store at all: "abc" must leave 0, while an
        // element of the wrong type must leave -1.
        Ptr<Object> o = Make("T", {Num(c.type, "v", -1)});
        Ptr<RecLogger> log = Read(
            Doc(std::string("<element type=\"") + c.typeText + "\" name=\"v\">" + c.text + "</element>"), o.get());
        EXPECT_EQ(o->fields[0].number, c.number) << c.typeText << " '" << c.text << "'";
        if (*c.message)
            EXPECT_EQ(log->calls, std::vector<std::string>{c.message}) << c.text;
        else
            EXPECT_TRUE(log->calls.empty()) << c.text << ": " << log->calls.front();
    }
}

// The decimal separator in a document is a point whatever locale the process has set. A conversion
// that followed the German locale would read "12.5" as 12 and "0,25" as 0.25.
TEST(XmlRead, NumbersIgnoreTheProcessLocale)
{
    const char* current = std::setlocale(LC_ALL, nullptr);
    // With a null second argument setlocale only reports the current name, in storage that a later
    // call may overwrite. The name is therefore copied before the locale is changed.
    const std::string saved = current ? current : "C";
    // A failed setlocale changes nothing, so leaving the test here needs no restoring.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "no decimal-comma locale installed (locales-all)";
    Ptr<Object> o = Make("T", {Dbl("r", 0), Num(stLReal, "l", 0)});
    Read(Doc("<element type=\"Real\" name=\"r\">12.5</element><element type=\"LReal\" name=\"l\">0,25</element>"),
         o.get());
    // The locale belongs to the whole process, so it is put back before the checks and later tests
    // do not inherit it.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(o->fields[0].number, 12.5);
    EXPECT_EQ(o->fields[1].number, 0);
}

// Unlike numbers, strings keep their outer blanks and line feeds.
TEST(XmlRead, StringTexts)
{
    struct Case {
        const char* text;
        std::string expected;
    };
    // Field text is windows-1251, so a character outside that set arrives as "?": the three bytes
    // E4 B8 AD become one question mark, and the D0 96 after them becomes C6. Text split by a
    // comment is joined again, "a" and "b" giving "ab".
    const Case cases[] = {
        // What the writer wrote comes back: outer blanks and line feeds too.
        {" \t\n a b \n\t ", " \t\n a b \n\t "},
        {"line one\nline two\n", "line one\nline two\n"},
        {"   ", "   "},
        {"A &amp; &lt;B&gt; &#x416;", "A & <B> \xC6"},
        {"<![CDATA[<x>]]>", "<x>"},
        {"\xE4\xB8\xAD\xD0\x96", "?\xC6"},
        {"", ""},
        {"a<!-- c -->b", "ab"},
    };
    for (const Case& c : cases) {
        // The field starts as "old", so the empty element has to overwrite it; a reader that
        // ignored empty content would leave "old" behind.
        Ptr<Object> o = Make("T", {Str("s", "old")});
        Read(Doc(std::string("<element type=\"String\" name=\"s\">") + c.text + "</element>"), o.get());
        EXPECT_EQ(o->fields[0].text, c.expected) << c.text;
    }
}

TEST(XmlRead, FieldsAreMatchedByNameAndTheRestIsSkipped)
{
    Ptr<Object> o = Make("T", {Num(stLong, "a", 1), Num(stLong, "b", 2), Num(stLong, "c", 3), Str("d", "keep")});
    // The elements come in another order than the fields, c before a, so position cannot be what
    // matches them. The value 99 marks what must not be stored: an element with another tag or an
    // unknown field name is passed over silently, while a missing "type" or "name" is also warned
    // about. That is why b stays 2.
    Ptr<RecLogger> log = Read(Doc("<!-- first -->"
                                  "<element type=\"Long\" name=\"c\">30</element>"
                                  "<other type=\"Long\" name=\"b\">99</other>"
                                  "<element type=\"Long\" name=\"unknown\">99</element>"
                                  "<element name=\"b\">99</element>"
                                  "<element type=\"Long\">99</element>"
                                  "<!-- between -->"
                                  "<element type=\"Long\" name=\"a\">10</element>"),
                              o.get());
    EXPECT_EQ(Number(o, "a"), 10);
    EXPECT_EQ(Number(o, "b"), 2);
    EXPECT_EQ(Number(o, "c"), 30);
    EXPECT_EQ(FieldOf(o, "d").text, "keep");
    EXPECT_EQ(log->calls,
              (std::vector<std::string>{
                  "W:XML_WarningElNonType:XML Format Error: Property \"type\" is absent for element \"<element>\".",
                  "W:XML_WarningElNonName:XML Format Error: Property \"name\" is absent for element \"<element>\"."}));
    EXPECT_EQ(o->afterReadCalls, 1);

    // An object that refuses what was read is reported; its fields stay read.
    o->afterReadResult = false;
    log = Read(Doc("<element type=\"Long\" name=\"a\">11</element>"), o.get());
    EXPECT_EQ(Number(o, "a"), 11);
    EXPECT_EQ(log->calls, std::vector<std::string>{"W:StorageInitError:Initialization error for storage \"T\"."});
}

// In the older form the type stands in a "storage" child element with a "type" attribute, not in a
// "storage" attribute. It is accepted both under the root and inside a reference, and blanks and
// comments ahead of the child are passed over.
TEST(XmlRead, OlderNestingAndRootForms)
{
    Ptr<Object> o = Make("T", {Num(stLong, "a", 1), Ref("r", nullptr)});
    const auto leafType = Prototype("rd.Leaf", {Num(stLong, "n", 0)});
    Ptr<RecLogger> log = Read("<kesl object=\"data\">\n  <!-- old -->\n  <storage type=\"T\">"
                              "<element type=\"Long\" name=\"a\">5</element>"
                              "<element type=\"RootRef\" name=\"r\" val=\"1\">"
                              "<storage type=\"rd.Leaf\"><element type=\"Long\" name=\"n\">6</element></storage>"
                              "</element></storage></kesl>",
                              o.get());
    EXPECT_TRUE(log->calls.empty()) << log->calls.front();
    EXPECT_EQ(Number(o, "a"), 5);
    Ptr<Object> leaf = DynamicCast<Object>(FieldOf(o, "r").ref);
    ASSERT_TRUE(leaf);
    EXPECT_EQ(Number(leaf, "n"), 6);

    // Neither "storage" nor "block" nor a child "storage".
    log = Read("<kesl><element type=\"Long\" name=\"a\">7</element></kesl>", o.get());
    EXPECT_EQ(Number(o, "a"), 5);
    EXPECT_EQ(log->calls, std::vector<std::string>{"E:XML_EOF:Unexpected end of file, expect \"<storage>\"."});
    log = Read("<kesl><storage><element type=\"Long\" name=\"a\">7</element></storage></kesl>", o.get());
    EXPECT_EQ(Number(o, "a"), 5);
    EXPECT_EQ(log->calls, std::vector<std::string>{"E:XML_ErrorStorageNonType:XML Format Error: Property \"type\" "
                                                   "is absent for element \"<storage>\"."});
    // Of the three documents read into this object only the first got through. The other two were
    // refused before any field was stored, so a stayed 5 and the hook was not called again.
    EXPECT_EQ(o->afterReadCalls, 1);
}

// ---------------------------------------------------------------------------
// References

TEST(XmlRead, SharedObjectsAndCyclesComeBackShared)
{
    const auto nodeType = Prototype("rd.Node", {Num(stLong, "n", 0), Ref("self", nullptr), Ref("other", nullptr)});
    Ptr<Object> shared = Make("rd.Node", {Num(stLong, "n", 4), Ref("self", nullptr), Ref("other", nullptr)});
    // The object refers to itself, so a writer or reader that followed references without
    // remembering objects would not come to an end.
    shared->fields[1].ref = shared;
    Ptr<Object> source = Make("H", {Ref("a", shared), Ref("b", shared), Block("list", {Ref("", shared)})});
    Ptr<Object> back = Make("H", {Ref("a", nullptr), Ref("b", nullptr), Block("list", {Ref("", nullptr)})});
    Ptr<RecLogger> log = Read(Written(source), back.get());
    EXPECT_TRUE(log->calls.empty());
    Ptr<Root> a = FieldOf(back, "a").ref;
    ASSERT_TRUE(a);
    // What counts here is identity, not equal content: both fields, the block element and the
    // object's own "self" must lead to one object, read once, with its hook run once.
    EXPECT_EQ(FieldOf(back, "b").ref, a);
    EXPECT_EQ(FieldOf(back, "list").elements[0].ref, a);
    Ptr<Object> node = DynamicCast<Object>(a);
    EXPECT_EQ(Number(node, "n"), 4);
    EXPECT_EQ(FieldOf(node, "self").ref, a);
    EXPECT_EQ(node->afterReadCalls, 1);

    // Both the source object and the one read back hold a counted reference to themselves. Without
    // these two lines their counts would not reach zero and neither would be freed.
    node->fields[1].ref = nullptr;
    shared->fields[1].ref = nullptr;
}

TEST(XmlRead, ReferenceForms)
{
    const auto leafType = Prototype("rd.Leaf", {Num(stLong, "n", 0)});
    const auto otherType = Prototype("rd.Other", {});
    // The field under test starts with this object, so "keep" as a result means that the failed
    // element left the old reference alone and did not clear it.
    Ptr<Object> keep = Make("rd.Leaf");
    struct Case {
        const char* what;
        std::string element;  // attributes and content of the field element
        const char* result;   // "keep", "null", "leaf" (a new rd.Leaf), "first" (the object of field f)
        std::string message;
    };
    // The element text is put before a closing "/>" below. The case with a "storage" child
    // therefore ends its own element and opens an <x, which turns the leftover "/>" into a
    // harmless <x/> that the reader passes over.
    const Case cases[] = {
        {"null true", "null=\"true\"", "null", ""},
        {"null false goes on to ref", "null=\"false\" ref=\"1\"", "first", ""},
        {"ref", "ref=\"1\"", "first", ""},
        {"ref to an unknown id", "ref=\"7\"", "keep",
         "E:XML_RefMissing:Element 7 for reference \"r\" is missing in references map. Possible close() function "
         "was called during the loading."},
        {"val with storage", "val=\"2\" storage=\"rd.Leaf\"", "leaf", ""},
        {"no val", "storage=\"rd.Leaf\"", "leaf", ""},
        {"block attribute names the type", "block=\"rd.Leaf\"", "leaf", ""},
        {"no data", "val=\"2\"", "keep", "E:XML_ValMissing:Data for reference \"r\" is missing."},
        {"storage child without type", "val=\"2\"><storage/></element><x", "keep",
         "E:XML_ValTypeError:Property \"type\" of reference \"r\" is absent in \"<storage>\"."},
        {"unknown type id", "val=\"2\" storage=\"rd.Nothing\"", "keep",
         "E:XML_TypeIdError:Can't create object with typeId \"rd.Nothing\" for storage element \"r\". Possible "
         "wrong format of file or function initKESL() was not called berofe the loading."},
        {"an object the field refuses", "val=\"2\" storage=\"rd.Other\"", "keep",
         "E:XML_RefError:Invalid element for reference \"r\" in refeneces map."},
    };
    for (const Case& c : cases) {
        Field r = Ref("r", keep);
        // The field refuses objects other than rd.Leaf. The last case needs this: an rd.Other can
        // be created from its prototype, but storing it fails and the old reference stays.
        r.accepts = "rd.Leaf";
        Ptr<Object> o = Make("T", {Ref("f", nullptr), r});
        Ptr<RecLogger> log =
            Read(Doc("<element type=\"RootRef\" name=\"f\" val=\"1\" storage=\"rd.Leaf\"/>"
                     "<element type=\"RootRef\" name=\"r\" " + c.element + "/>"),
                 o.get());
        const Ptr<Root>& got = o->fields[1].ref;
        // Made a std::string so that the comparisons below compare characters; two const char
        // pointers would be compared by address.
        const std::string result = c.result;
        if (result == "keep") {
            EXPECT_EQ(got, keep) << c.what;
        } else if (result == "null") {
            EXPECT_TRUE(got.IsNull()) << c.what;
        } else if (result == "first") {
            EXPECT_EQ(got, o->fields[0].ref) << c.what;
        } else {
            ASSERT_TRUE(got) << c.what;
            // A new object is expected, so it must be neither the one the field started with nor
            // the one that f created.
            EXPECT_NE(got, keep) << c.what;
            EXPECT_NE(got, o->fields[0].ref) << c.what;
            EXPECT_EQ(got->ClassName(), "rd.Leaf") << c.what;
        }
        if (c.message.empty())
            EXPECT_TRUE(log->calls.empty()) << c.what << ": " << log->calls.front();
        else
            EXPECT_EQ(log->calls, std::vector<std::string>{c.message}) << c.what;
    }
}

// An object is known by its "val" id to later references only if the field took it. Here id 3
// belongs to an rd.Other that field r refuses, so the later ref="3" must not find it.
TEST(XmlRead, RefusedObjectLeavesNoEntryBehind)
{
    const auto otherType = Prototype("rd.Other", {});
    Field r = Ref("r", nullptr);
    r.accepts = "rd.Leaf";
    // Field s has no restriction on the type, so if an entry for id 3 had stayed behind, s would
    // have taken the refused object and would not be null.
    Ptr<Object> o = Make("T", {r, Ref("s", nullptr)});
    Ptr<RecLogger> log = Read(Doc("<element type=\"RootRef\" name=\"r\" val=\"3\" storage=\"rd.Other\"/>"
                                  "<element type=\"RootRef\" name=\"s\" ref=\"3\"/>"),
                              o.get());
    EXPECT_TRUE(o->fields[0].ref.IsNull());
    EXPECT_TRUE(o->fields[1].ref.IsNull());
    EXPECT_TRUE(Has(*log, "E:XML_RefError:"));
    EXPECT_TRUE(Has(*log, "E:XML_RefMissing:Element 3 for reference \"s\""));
}

// ---------------------------------------------------------------------------
// Damaged documents: each reports its message and the rest still loads.

TEST(XmlRead, DamagedDocumentsLoadAsFarAsTheyCan)
{
    const auto leafType = Prototype("rd.Leaf", {Num(stLong, "n", 0)});
    struct Case {
        const char* what;
        std::string body;
        std::string message;
    };
    const Case cases[] = {
        {"missing size", "<element type=\"Block\" name=\"list\" etype=\"Real\"><element>1</element></element>",
         "E:XML_BlockSizeMissingn:Missing property \"size\" for block \"list\"."},
        {"missing etype", "<element type=\"Block\" name=\"list\" size=\"2\"><element>1</element><element>2</element>"
                          "</element>",
         "E:XML_BlockETypeMissingn:Missing property \"etype\" for block \"list\" with size 2."},
        {"element type mismatch in a block",
         "<element type=\"Block\" name=\"list\" size=\"1\" etype=\"Long\"><element>1</element></element>",
         "W:XML_UnexpectedType:Expected type of StorageData \"Long\" insted of \"Real\"."},
        {"unknown ref", "<element type=\"RootRef\" name=\"r\" ref=\"5\"/>",
         "E:XML_RefMissing:Element 5 for reference \"r\" is missing in references map. Possible close() function "
         "was called during the loading."},
        {"type mismatch", "<element type=\"String\" name=\"n\">x</element>",
         "W:XML_WarningElType:XML Format Error: Incorrect type of element \"n\", expected \"Long\" instead of "
         "\"String\"."},
        {"bad number", "<element type=\"ULong\" name=\"u\">0xG1</element>",
         "E:XML_BadHexValue:String '0xG1' has bad format of HEX value for element \"u\"."},
        {"unknown type id", "<element type=\"RootRef\" name=\"r\" val=\"1\" storage=\"rd.Missing\">"
                            "<element type=\"Long\" name=\"n\">1</element></element>",
         "E:XML_TypeIdError:Can't create object with typeId \"rd.Missing\" for storage element \"r\". Possible "
         "wrong format of file or function initKESL() was not called berofe the loading."},
        {"unforeseen type", "<element type=\"Blob\" name=\"blob\">x</element>",
         "E:XML_UnforeseenType:Unforeseen type of data for field \"blob\"."},
        {"a block that cannot be resized",
         "<element type=\"Block\" name=\"fixed\" size=\"1\" etype=\"Real\"><element>1</element></element>",
         "W:BlockResize:Cant resize block of data \"fixed\" to size 1."},
    };
    for (const Case& c : cases) {
        // This field has a type that the reader has no conversion for. It stands in the object for
        // every case, but only the "unforeseen type" document has an element for it.
        Field blob;
        blob.type = stBlob;
        blob.name = "blob";
        Field fixed = Block("fixed", Reals({4, 4}));
        // The block refuses to be resized. Its case asks for size 1 while it holds two elements,
        // so the read must warn and leave both in place.
        fixed.fixedSize = true;
        // The fields "first" and "last" are read from sound elements placed before and after the
        // damaged one. Reading 9 into "last" shows that the damage did not end the read.
        Ptr<Object> o = Make("T", {Num(stLong, "first", 0), Num(stLong, "n", 3), Num(stULong, "u", 8),
                                   Ref("r", nullptr), Block("list", Reals({9})), blob, fixed,
                                   Num(stLong, "last", 0)});
        Ptr<RecLogger> log = Read(Doc("<element type=\"Long\" name=\"first\">1</element>" + c.body +
                                      "<element type=\"Long\" name=\"last\">9</element>"),
                                  o.get());
        // The whole list is compared, so an extra message fails the case just as a missing one
        // does.
        EXPECT_EQ(log->calls, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(Number(o, "first"), 1) << c.what;
        EXPECT_EQ(Number(o, "last"), 9) << c.what;
        EXPECT_EQ(Number(o, "n"), 3) << c.what;
        EXPECT_TRUE(FieldOf(o, "r").ref.IsNull()) << c.what;
        EXPECT_EQ(FieldOf(o, "fixed").elements.size(), 2u) << c.what;
        // A damaged field does not count as a failed read: the after-read hook still runs, once.
        EXPECT_EQ(o->afterReadCalls, 1) << c.what;
    }
}

// A block may grow only to as many elements as the document really has for it, so a huge "size" in
// a short document is refused with a warning and the block stays as it was.
TEST(XmlRead, BlockSizesAreCheckedBeforeAnythingIsAllocated)
{
    struct Case {
        const char* size;
        int children;
        std::size_t length;  // of the block afterwards
        const char* message;
    };
    // The size is handled as a signed 32-bit number, so 4000000000 turns into 4000000000 -
    // 4294967296 = -294967296, the value shown in the message. Size 3 is refused with two children
    // and accepted with three; size 1 with three children takes the first and ignores the rest.
    const Case cases[] = {
        {"4000000000", 1, 2, "W:BlockResize:Cant resize block of data \"list\" to size -294967296."},
        {"-1", 2, 2, "W:BlockResize:Cant resize block of data \"list\" to size -1."},
        {"3", 2, 2, "W:BlockResize:Cant resize block of data \"list\" to size 3."},
        {"3", 3, 3, ""},
        {"1", 3, 1, ""},
        {"2", 0, 2, ""},  // no resize needed: nothing more is asked of the document
    };
    for (const Case& c : cases) {
        Ptr<Object> o = Make("T", {Block("list", Reals({7, 8}))});
        std::string body = std::string("<element type=\"Block\" name=\"list\" size=\"") + c.size + "\" etype=\"Real\">";
        for (int i = 0; i < c.children; ++i) body += "<element>" + std::to_string(i) + "</element>";
        Ptr<RecLogger> log = Read(Doc(body + "</element>"), o.get());
        ASSERT_EQ(o->fields[0].elements.size(), c.length) << c.size;
        if (*c.message) {
            EXPECT_EQ(log->calls, std::vector<std::string>{c.message}) << c.size;
            // The children are numbered from 0, so a 7 still in front shows that nothing was
            // written into the refused block.
            EXPECT_EQ(o->fields[0].elements[0].number, 7) << c.size;
        } else {
            EXPECT_TRUE(log->calls.empty()) << c.size;
        }
    }
}

// ---------------------------------------------------------------------------
// The document as a whole

TEST(XmlRead, LineEndsCommentsAndRoots)
{
    const std::string lf = "<?xml version=\"1.0\"?>\n<!-- saved -->\n<kesl object=\"data\" storage=\"T\">\n"
                           "  <element type=\"String\" name=\"s\">a\nb</element>\n"
                           "  <element type=\"Long\" name=\"n\">\n    5\n  </element>\n</kesl>\n";
    std::string crlf;
    // Turns each line feed into a carriage return and line feed. The field must still read "a\nb",
    // since XML has line ends normalised to a single line feed.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string q6d = lf;
    // The counts are the lengths of the texts replaced, 5 for "<kesl" and 7 for "</kesl>". The
    // closing tag has to change too, or the document would not be well-formed.
    q6d.replace(q6d.find("<kesl"), 5, "<q6d");
    q6d.replace(q6d.find("</kesl>"), 7, "</q6d>");

    // The braced list needs one common element type. The first address is already a pointer to
    // const, so the other two are cast to match it.
    for (const std::string* text : {&lf, static_cast<const std::string*>(&crlf), static_cast<const std::string*>(&q6d)}) {
        Ptr<Object> o = Make("T", {Str("s", ""), Num(stLong, "n", 0)});
        Ptr<RecLogger> log = Read(*text, o.get());
        EXPECT_TRUE(log->calls.empty());
        EXPECT_EQ(o->fields[0].text, "a\nb");
        // The number stands between line feeds and blanks in the document; these are skipped for a
        // number but would be kept for a string.
        EXPECT_EQ(o->fields[1].number, 5);

        // From a memory block too, where the parser itself folds the line ends.
        std::string bytes = *text;
        Ptr<Object> m = Make("T", {Str("s", ""), Num(stLong, "n", 0)});
        // The document reads from this memory block, so the copy is declared before it and
        // outlives it.
        XML doc(bytes.data(), static_cast<Long>(bytes.size()), IOF::kRead, "", "");
        doc.Read(m.get());
        EXPECT_EQ(m->fields[0].text, "a\nb");
    }
}

TEST(XmlRead, RefusedDocumentsLeaveTheObjectAsItWas)
{
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // the last message
    };
    std::string deep = "<kesl storage=\"T\"><element type=\"Long\" name=\"n\">5</element>";
    // Well-formed, but 300 levels deep, which is past the 256 that libxml2 allows by default. The
    // element for n comes before the nesting, so if part of the document were used after all, n
    // would be 5.
    for (int i = 0; i < 300; ++i) deep += "<element type=\"RootRef\" name=\"r\" storage=\"T\">";
    for (int i = 0; i < 300; ++i) deep += "</element>";
    deep += "</kesl>";
    const Case cases[] = {
        {"wrong root", "<root storage=\"T\"><element type=\"Long\" name=\"n\">5</element></root>",
         "E:XMLFormatErrorRoot:Incorrect format of XML document, root node is not 'kesl' or 'q6d'."},
        {"not well-formed", "<kesl storage=\"T\"><element type=\"Long\" name=\"n\">5</element>",
         "E:XML_unexpected_end:Unexpected end of XML file."},
        {"nothing but a comment", "<!-- x -->", "E:XML_unexpected_end:Unexpected end of XML file."},
        {"deeper than the parser allows", deep, "E:XML_unexpected_end:Unexpected end of XML file."},
    };
    for (const Case& c : cases) {
        Ptr<Object> o = Make("T", {Num(stLong, "n", 1)});
        Ptr<RecLogger> log = Read(c.text, o.get());
        EXPECT_EQ(o->fields[0].number, 1) << c.what;
        EXPECT_EQ(o->afterReadCalls, 0) << c.what;
        // An ASSERT, since back() on an empty list is undefined. Only the last message is
        // compared, because messages about the parsing itself may come before it.
        ASSERT_FALSE(log->calls.empty()) << c.what;
        EXPECT_EQ(log->calls.back(), c.message) << c.what;
    }
}

TEST(XmlRead, ReadMovesOnToTheNextSibling)
{
    Ptr<RecLogger> log(new RecLogger);
    std::istringstream in("<kesl storage=\"T\"><element type=\"Long\" name=\"n\">5</element></kesl>");
    XML doc(in, "", log);
    Ptr<Object> o = Make("T", {Num(stLong, "n", 0)});
    doc.Read(o.get());
    EXPECT_EQ(o->fields[0].number, 5);
    // After a read the document moves on to the node after the one it has read. The root has no
    // sibling, so the current node is null and the next Read finds no data.
    EXPECT_EQ(doc.CurrentNode(), nullptr);
    // Reset so that a second read of the same element would show as a 5.
    o->fields[0].number = 0;
    doc.Read(o.get());
    EXPECT_EQ(o->fields[0].number, 0);
    EXPECT_EQ(log->calls, std::vector<std::string>{"E:XML_unexpected_end:Unexpected end of XML file."});

    // An object nobody holds survives being read.
    std::istringstream again("<kesl storage=\"T\"><element type=\"Long\" name=\"n\">6</element></kesl>");
    XML other(again, "");
    // Made with plain new and not held by a Ptr, so its count is 0. If Read took a reference and
    // dropped it in the normal way, the object would be freed before the checks. For the same
    // reason the test has to delete it by hand.
    auto* loose = new Object("T", {Num(stLong, "n", 0)});
    other.Read(loose);
    EXPECT_EQ(loose->RefCount(), 0);
    EXPECT_EQ(loose->fields[0].number, 6);
    delete loose;
}

TEST(XmlRead, ExceptionBelowReadIsReported)
{
    Field bad = Num(stLong, "bad", 0);
    // The exception starts at this field, after "a" has been stored. Read has to catch it and log
    // it: "a" keeps its 1, and nothing is thrown into the test.
    bad.throws = true;
    Ptr<Object> o = Make("T", {Num(stLong, "a", 0), bad});
    Ptr<RecLogger> log = Read(Doc("<element type=\"Long\" name=\"a\">1</element>"
                                  "<element type=\"Long\" name=\"bad\">2</element>"),
                              o.get());
    EXPECT_EQ(o->fields[0].number, 1);
    EXPECT_EQ(log->calls, std::vector<std::string>{"E:DDF_format_error:XML format exception"});
}

TEST(XmlRead, Windows1251AndUtf8DocumentsReadToTheSameBytes)
{
    // "Ящик №5 — ёлка «Ж»"
    const std::string cp = "\xDF\xF9\xE8\xEA \xB9" "5 \x97 \xB8\xEB\xEA\xE0 \xAB\xC6\xBB";
    // The literal is split after \x96 because a hex escape takes in as many hex digits as follow,
    // and the text goes on with a "5" that would otherwise become part of it.
    const std::string utf8 = "\xD0\xAF\xD1\x89\xD0\xB8\xD0\xBA \xE2\x84\x96" "5 \xE2\x80\x94 "
                             "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0 \xC2\xAB\xD0\x96\xC2\xBB";
    const std::string cpDoc = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                              "<kesl storage=\"T\"><element type=\"String\" name=\"s\">" + cp + "</element></kesl>\n";
    const std::string utf8Doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<kesl storage=\"T\"><element type=\"String\" name=\"s\">" + utf8 + "</element></kesl>\n";
    Ptr<Object> a = Make("T", {Str("s", "")});
    Ptr<Object> b = Make("T", {Str("s", "")});
    Read(cpDoc, a.get());
    Read(utf8Doc, b.get());
    EXPECT_EQ(a->fields[0].text, cp);
    EXPECT_EQ(b->fields[0].text, cp);

    // A file declared windows-1251 is parsed as such even when the caller says UTF-8.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("xml_read_cp1251-" + std::to_string(getpid()) + ".xml")).string();
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the document opens it. Binary mode keeps the bytes as they are, and the
    // process id in the name keeps parallel runs apart.
    std::ofstream(path, std::ios::binary) << cpDoc;
    Ptr<Object> c = Make("T", {Str("s", "")});
    {
        // The inner block closes the document before the file is removed. The encoding argument
        // contradicts the declaration in the file on purpose; the declaration must win.
        XML doc(path, IOF::kRead, "", "", "UTF-8");
        doc.Read(c.get());
    }
    std::remove(path.c_str());
    EXPECT_EQ(c->fields[0].text, cp);
}

// ---------------------------------------------------------------------------
// Untrusted input: no network, no entities, no document type

namespace {

// A loopback listener that tells whether anybody connected. Connections are
// closed at once, so a reader that does fetch fails fast instead of waiting.
class Listener {
public:
    Listener()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // Zero-initialised, so the port asked for is 0 and the system picks a free one. The
        // getsockname call below then tells which port it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The steps depend on one another, and the chain stops at the first that fails. In that
        // case no thread is started, the port stays 0, and the destructor closes the socket if
        // there is one.
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd_, 4) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no loopback listener";
            return;
        }
        port_ = ntohs(address.sin_port);
        // Started last, when the socket listens and the port is known. The thread uses the members
        // of this object through its pointer, which is why the class cannot be copied.
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                // The 20 ms limit lets the loop look at the stop flag regularly; a plain accept
                // would wait for a connection that is not expected to come.
                if (poll(&p, 1, 20) <= 0) continue;
                const int client = accept(fd_, nullptr, nullptr);
                if (client < 0) continue;
                // Set before the connection is closed, so a client that sees the close finds the
                // flag already set.
                contacted_ = true;
                close(client);
            }
        });
    }
    ~Listener()
    {
        // The order matters: the flag ends the loop within about one poll, the join waits for
        // that, and only then is the socket closed, so the thread does not poll a closed
        // descriptor. After a failed constructor there is no thread to join.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    std::string Url(const char* file) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + file; }
    bool Contacted() const { return contacted_; }

private:
    int fd_ = -1;
    int port_ = 0;
    // Both flags are written by one thread and read by another without a lock, so they are atomic.
    std::atomic<bool> stop_{false};
    std::atomic<bool> contacted_{false};
    std::thread thread_;
};

}  // namespace

TEST(XmlRead, NothingIsFetchedAndNoEntityIsExpanded)
{
    const std::string secretPath =
        (std::filesystem::temp_directory_path() / ("xml_read_secret-" + std::to_string(getpid()) + ".txt")).string();
    std::ofstream(secretPath) << "secret";
    // Created before the text, because the addresses in the document need the port it was given.
    Listener listener;
    // The document offers several ways to bring in outside or hidden data: an external document
    // type, entities for a file and for the listener, a parameter entity, and a default value for
    // the "name" attribute. If one took effect, it would show as a connection or in one of the
    // fields.
    const std::string text =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE kesl SYSTEM \"" + listener.Url("kesl.dtd") + "\" [\n"
        "  <!ENTITY inner \"expanded\">\n"
        "  <!ENTITY file SYSTEM \"file://" + secretPath + "\">\n"
        "  <!ENTITY net SYSTEM \"" + listener.Url("net.txt") + "\">\n"
        "  <!ENTITY % remote SYSTEM \"" + listener.Url("remote.dtd") + "\">\n"
        "  <!ATTLIST element name CDATA \"b\">\n"
        "  %remote;\n"
        "]>\n"
        "<kesl storage=\"T\">\n"
        "  <element type=\"String\" name=\"a\">[&inner;|&file;|&net;]</element>\n"
        "  <element type=\"String\">from a default</element>\n"
        "  <element type=\"String\" name=\"c\">&lt;&#65;&amp;</element>\n"
        "  <element type=\"String\" name=\"&inner;\">in a name</element>\n"
        "</kesl>\n";
    // Fields "b" and "expanded" are traps. The first would change if the declared default supplied
    // the missing name, the second if the entity in the name attribute were expanded.
    Ptr<Object> o = Make("T", {Str("a", ""), Str("b", "kept"), Str("c", ""), Str("expanded", "kept")});
    Ptr<RecLogger> log = Read(text, o.get());
    std::remove(secretPath.c_str());
    EXPECT_FALSE(listener.Contacted());
    // The three entity references leave nothing, not even the internal one, while the brackets and
    // bars around them stay.
    EXPECT_EQ(o->fields[0].text, "[||]");
    EXPECT_EQ(o->fields[1].text, "kept");
    // Character references and the entities built into XML are still resolved: &lt;&#65;&amp;
    // gives "<A&".
    EXPECT_EQ(o->fields[2].text, "<A&");
    EXPECT_EQ(o->fields[3].text, "kept");
    // The element without a name is treated as nameless and warned about, which shows that the
    // default from the document type was not applied.
    EXPECT_TRUE(Has(*log, "W:XML_WarningElNonName:"));

    // Entities whose expansion would grow without bound are refused by the parser.
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE kesl [\n<!ENTITY l0 \"lol\">\n";
    // Each entity consists of ten references to the one before it, so &l9; would stand for 10 to
    // the power of 9 copies of "lol", about three billion bytes.
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n<kesl storage=\"T\"><element type=\"String\" name=\"a\">&l9;</element></kesl>\n";
    Ptr<Object> big = Make("T", {Str("a", "kept")});
    Read(laughs, big.get());
    EXPECT_EQ(big->fields[0].text, "kept");
}

// ---------------------------------------------------------------------------
// The plug-in

namespace {

// Reads <item>name</item> into objects of type id "rd.Item" and declines the rest.
struct ItemReader : IXMLAdapter {
    // Records the calls in order, with "-" for a null node, so that a test can check whether the
    // reader asked for a new object or for an existing one to be filled.
    std::vector<std::string> asked;
    xmlNodePtr Write(const Ptr<IStorage>&, xmlNodePtr, RefTable*) override { return nullptr; }
    Ptr<IStorage> CreateFromNode(xmlNodePtr node, RefTable* refs) override
    {
        asked.push_back(std::string("create:") + (node ? reinterpret_cast<const char*>(node->name) : "-"));
        if (!node || !xmlStrEqual(node->name, BAD_CAST "item")) return Ptr<IStorage>();
        // A node that refers back to an earlier item must give that same object. Looking it up
        // before creating keeps the second item of the test from becoming a separate, empty one.
        if (Ptr<IStorage> known = FindRef(node, refs)) return known;
        Ptr<IStorage> item = Make("rd.Item", {Str("name", "")});
        // Filling is left to ReadNode, which also enters the object in the table. If it declines,
        // the new item is dropped and the caller gets null.
        return ReadNode(item.get(), node, refs) ? item : Ptr<IStorage>();
    }
    bool ReadNode(IStorage* object, xmlNodePtr node, RefTable* refs) override
    {
        asked.push_back(std::string("read:") + (node ? reinterpret_cast<const char*>(node->name) : "-"));
        // Checked here as well, since the reader can call this directly for an object made
        // elsewhere. The check of the class name also means that the "name" field used below is
        // there, as both places that make an rd.Item give it one.
        if (!node || !xmlStrEqual(node->name, BAD_CAST "item") || object->ClassName() != "rd.Item") return false;
        std::string val;
        // Entered under the number in "val" so that a later "ref" can find it. An item without
        // "val" is filled but cannot be referred to, and the table pointer may be null.
        if (refs && GetAttribute(node, "val", val)) (*refs)[DecimalInteger(val.c_str())] = Ptr<Root>(object);
        object->GetField("name")->SetStringValue(GetText(node));
        return true;
    }
};

}  // namespace

TEST(XmlRead, PluginElementsAreHandedToThePlugin)
{
    Ptr<ItemReader> plugin(new ItemReader);
    Ptr<Object> o = Make("H", {Ref("first", nullptr), Ref("again", nullptr), Num(stLong, "n", 0),
                               Block("list", {Ref("", nullptr), Ref("", nullptr)})});
    // A plug-in element names its field in the "element" attribute. The one naming "n" is passed
    // over without a message because that field is no reference. Inside the block, items are
    // placed by position and can be mixed with plain elements.
    Ptr<RecLogger> log = Read("<kesl storage=\"H\">\n"
                              "  <item val=\"1\" element=\"first\">Box</item>\n"
                              "  <item ref=\"1\" element=\"again\"/>\n"
                              "  <item element=\"n\">not a reference field</item>\n"
                              "  <element type=\"Long\" name=\"n\">4</element>\n"
                              "  <element type=\"Block\" name=\"list\" size=\"2\" etype=\"RootRef\">\n"
                              "    <item>Crate</item>\n"
                              "    <element null=\"true\"/>\n"
                              "  </element>\n"
                              "</kesl>",
                              o.get(), plugin);
    EXPECT_TRUE(log->calls.empty()) << log->calls.front();
    Ptr<Object> first = DynamicCast<Object>(FieldOf(o, "first").ref);
    ASSERT_TRUE(first);
    EXPECT_EQ(FieldOf(first, "name").text, "Box");
    EXPECT_EQ(FieldOf(o, "again").ref, first);
    EXPECT_EQ(Number(o, "n"), 4);
    Ptr<Object> crate = DynamicCast<Object>(FieldOf(o, "list").elements[0].ref);
    ASSERT_TRUE(crate);
    EXPECT_EQ(FieldOf(crate, "name").text, "Crate");
    EXPECT_TRUE(FieldOf(o, "list").elements[1].ref.IsNull());

    // A root without "storage" goes to the plug-in with its first element child.
    plugin->asked.clear();
    Ptr<Object> item = Make("rd.Item", {Str("name", "")});
    log = Read("<kesl>\n  <!-- c -->\n  <item>\xD0\x96</item>\n</kesl>", item.get(), plugin);
    EXPECT_TRUE(log->calls.empty());
    EXPECT_EQ(FieldOf(item, "name").text, "\xC6");
    // Just one call, and no "create": the object to fill was passed in by the test, so the plug-in
    // is asked only to read into it.
    EXPECT_EQ(plugin->asked, std::vector<std::string>{"read:item"});
    // When the plug-in fills the root object, the after-read hook is not run, unlike for a root
    // read field by field.
    EXPECT_EQ(item->afterReadCalls, 0);
}
