/*
 * Checks the text that XML produces for objects put together field by field with the fixture
 * helpers. Most tests pass an object to one helper, which writes it through a document over a
 * string stream, lets the document close and returns the text; the test then compares it whole or
 * searches it for fragments. The rest drive the document directly, to look at the stream before
 * closing, a fixed memory block, the logger after a failure, or the reference count of an object
 * without an owner. The order is the same throughout: set the adapter or logger, write, close, and
 * only then look at the output.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

#include "io/xml.h"
#include "support/fixtures.h"
#include "support/xmllint.h"

using namespace fixture;

namespace {

// The whole document that one object makes.
std::string Written(const Ptr<IStorage>& object, const std::string& encoding = "UTF-8",
                    const Ptr<IXMLAdapter>& plugin = Ptr<IXMLAdapter>(), const std::string& objectName = "data")
{
    std::ostringstream out;
    {
        // The document lives in its own block because its output reaches the stream on closing, so
        // it must be gone before out.str() is taken. The adapter is set before Write so that it is
        // in place for the whole walk; by default it is an empty Ptr.
        XML doc(out, objectName, "1.4", encoding);
        doc.adapter = plugin;
        doc.Write(object.get());
    }
    return out.str();
}

// Builds the same content as a class with declared fields would give: one Point referenced twice,
// a null reference and a block of two numbers. Passing the same Ptr to both Ref calls matters,
// since two equal Points would be written as two objects.
Ptr<Object> FrameWithPoint()
{
    Ptr<Object> point = Make("Point", {Dbl("x", 0.5), Dbl("y", 1500)});
    return Make("Frame", {Num(stLong, "count", 3), Str("title", "A & B"), Ref("origin", point), Ref("anchor", point),
                          Ref("spare", nullptr), Block("weights", Reals({12.5, 7}))});
}

}  // namespace

TEST(XmlWrite, FrameAndSharedPointExactly)
{
    // The shared Point appears in full under origin with val="1", and anchor only refers back to
    // it. The null reference gets no id.
    EXPECT_EQ(Written(FrameWithPoint()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kesl object=\"data\" version=\"1.4\" storage=\"Frame\">\n"
              "  <element type=\"Long\" name=\"count\">3</element>\n"
              "  <element type=\"String\" name=\"title\">A &amp; B</element>\n"
              "  <element type=\"RootRef\" name=\"origin\" val=\"1\" storage=\"Point\">\n"
              "    <element type=\"Real\" name=\"x\">0.5</element>\n"
              "    <element type=\"Real\" name=\"y\">1500</element>\n"
              "  </element>\n"
              "  <element type=\"RootRef\" name=\"anchor\" ref=\"1\"/>\n"
              "  <element type=\"RootRef\" name=\"spare\" null=\"true\"/>\n"
              "  <element type=\"Block\" name=\"weights\" size=\"2\" etype=\"Real\">\n"
              "    <element>12.5</element>\n"
              "    <element>7</element>\n"
              "  </element>\n"
              "</kesl>\n");
}

TEST(XmlWrite, SelfReferenceIsWrittenAsAReference)
{
    Ptr<Object> node = Make("Node", {Num(stLong, "n", 1)});
    // The reference is added afterwards because the node must exist before one of its own fields
    // can point at it.
    node->fields.push_back(Ref("self", node));
    Ptr<Object> holder = Make("Holder", {Ref("a", node), Ref("b", Make("Leaf"))});
    const std::string text = Written(holder);
    // ref="1" stands inside the element that declares val="1", so the id must be given out before
    // the node's fields are walked. Otherwise the writer would descend into the node without end.
    EXPECT_NE(text.find("<element type=\"RootRef\" name=\"a\" val=\"1\" storage=\"Node\">\n"
                        "    <element type=\"Long\" name=\"n\">1</element>\n"
                        "    <element type=\"RootRef\" name=\"self\" ref=\"1\"/>\n"
                        "  </element>\n"),
              std::string::npos)
        << text;
    // An object without stored fields gets its type id alone; every reference gets an id.
    EXPECT_NE(text.find("<element type=\"RootRef\" name=\"b\" val=\"2\" storage=\"Leaf\"/>"), std::string::npos);
    node->fields.clear();  // break the cycle
}

TEST(XmlWrite, EveryTypeInItsTextForm)
{
    // These two fields are set up by hand. The blob gets a type and a name but no content, and the
    // other keeps its default type, which is written as Unknown.
    Field blob;
    blob.type = stBlob;
    blob.name = "blob";
    Field unknown;
    unknown.name = "untyped";
    // The integers sit at the edges of their types, such as -32768 and 65535. The lowest Long is
    // computed in long double, as -2147483647 - 1, and 4000000000 for the date does not fit a
    // signed 32-bit number.
    Ptr<Object> all = Make("All", {
                                      Num(stBool, "yes", 1),
                                      Num(stBool, "no", 0),
                                      Num(stByte, "byte", 200),
                                      Num(stChar, "char", 'A'),
                                      Num(stChar, "cyr", static_cast<Char>(0xC6)),
                                      Num(stChar, "nul", 0),
                                      Num(stShort, "short", -32768),
                                      Num(stUShort, "ushort", 65535),
                                      Num(stLong, "long", -2147483647.0L - 1),
                                      Num(stULong, "ulong", 4294967295.0L),
                                      Dbl("big", 1234567),
                                      Dbl("tenth", 0.1),
                                      Dbl("tiny", 0.00001),
                                      Dbl("whole", 1500),
                                      Num(stLReal, "lreal", 3.14159265358979323846L),
                                      Str("empty", ""),
                                      Str("text", "<\xC0>"),
                                      Num(stDateTime, "when", 4000000000.0L),
                                      Ref("none", nullptr),
                                      Block("nothing", {}),
                                      blob,
                                      unknown,
                                  });
    const std::string text = Written(all, "", Ptr<IXMLAdapter>(), "");
    // Real and LReal are written with six significant digits, so 1234567 becomes 1.23457e+06 and
    // the longer pi is cut to 3.14159. Byte 0xC6 is U+0416 in windows-1251 and comes out as D0 96
    // in UTF-8. The NUL character, the empty string and the empty block give elements without
    // content. The empty encoding argument yields a UTF-8 declaration.
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kesl version=\"1.4\" storage=\"All\">\n"
              "  <element type=\"Bool\" name=\"yes\">1</element>\n"
              "  <element type=\"Bool\" name=\"no\">0</element>\n"
              "  <element type=\"Byte\" name=\"byte\">200</element>\n"
              "  <element type=\"Char\" name=\"char\">A</element>\n"
              "  <element type=\"Char\" name=\"cyr\">\xD0\x96</element>\n"
              "  <element type=\"Char\" name=\"nul\"/>\n"
              "  <element type=\"Short\" name=\"short\">-32768</element>\n"
              "  <element type=\"UShort\" name=\"ushort\">65535</element>\n"
              "  <element type=\"Long\" name=\"long\">-2147483648</element>\n"
              "  <element type=\"ULong\" name=\"ulong\">4294967295</element>\n"
              "  <element type=\"Real\" name=\"big\">1.23457e+06</element>\n"
              "  <element type=\"Real\" name=\"tenth\">0.1</element>\n"
              "  <element type=\"Real\" name=\"tiny\">1e-05</element>\n"
              "  <element type=\"Real\" name=\"whole\">1500</element>\n"
              "  <element type=\"LReal\" name=\"lreal\">3.14159</element>\n"
              "  <element type=\"String\" name=\"empty\"/>\n"
              "  <element type=\"String\" name=\"text\">&lt;\xD0\x90&gt;</element>\n"
              "  <element type=\"DateTime\" name=\"when\">4000000000</element>\n"
              "  <element type=\"RootRef\" name=\"none\" null=\"true\"/>\n"
              "  <element type=\"Block\" name=\"nothing\" size=\"0\"/>\n"
              "  <element type=\"Blob\" name=\"blob\"/>\n"
              "  <element type=\"Unknown\" name=\"untyped\"/>\n"
              "</kesl>\n");
}

TEST(XmlWrite, VectorAndMatrixInBlockForm)
{
    // An object whose only field is a block is written as that block: the root takes over size and
    // etype, and the field name "data" does not appear.
    Ptr<Object> vector = Make("Vec", {Block("data", Reals({1.5, 2.5, 3.5}))});
    EXPECT_EQ(Written(vector, "", Ptr<IXMLAdapter>(), ""),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kesl version=\"1.4\" block=\"Vec\" size=\"3\" etype=\"Real\">\n"
              "  <element>1.5</element>\n"
              "  <element>2.5</element>\n"
              "  <element>3.5</element>\n"
              "</kesl>\n");

    // The rows are blocks inside the block, so the root says etype="Block" and each row states its
    // own size and element type.
    Ptr<Object> matrix = Make("Mat", {Block("data", {Block("", Reals({1, 2, 3})), Block("", Reals({4, 5, 6}))})});
    EXPECT_EQ(Written(matrix, "", Ptr<IXMLAdapter>(), ""),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kesl version=\"1.4\" block=\"Mat\" size=\"2\" etype=\"Block\">\n"
              "  <element size=\"3\" etype=\"Real\">\n"
              "    <element>1</element>\n"
              "    <element>2</element>\n"
              "    <element>3</element>\n"
              "  </element>\n"
              "  <element size=\"3\" etype=\"Real\">\n"
              "    <element>4</element>\n"
              "    <element>5</element>\n"
              "    <element>6</element>\n"
              "  </element>\n"
              "</kesl>\n");

    // A block beside another field keeps the storage form; an empty block has only its size.
    Ptr<Object> mixed = Make("Mixed", {Block("data", {}), Num(stLong, "n", 1)});
    const std::string text = Written(mixed);
    EXPECT_NE(text.find("storage=\"Mixed\">\n  <element type=\"Block\" name=\"data\" size=\"0\"/>"), std::string::npos)
        << text;
    // With the empty block as its only field the object still takes the block form, but there is
    // no element from which to state an etype.
    Ptr<Object> empty = Make("Empty", {Block("data", {})});
    EXPECT_NE(Written(empty).find("<kesl object=\"data\" version=\"1.4\" block=\"Empty\" size=\"0\"/>"),
              std::string::npos);
}

TEST(XmlWrite, NumbersIgnoreTheProcessLocale)
{
    const std::locale saved = std::locale::global(std::locale::classic());
    const char* cLocale = std::setlocale(LC_ALL, nullptr);
    // The name is copied into a string because a later setlocale call may overwrite the buffer
    // behind the returned pointer.
    const std::string savedC = cLocale ? cLocale : "C";
    try {
        // Constructing a named locale throws if the system does not have it. The handler puts the
        // old locale back before FAIL leaves the test.
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::exception&) {
        std::locale::global(saved);
        FAIL() << "no decimal-comma locale installed (locales-all)";
    }
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    // German formatting would turn 12.5 into 12,5 and could group 1234567 as 1.234.567. The text
    // is made while that locale is active, and the checks run after it has been restored.
    const std::string text = Written(Make("N", {Dbl("r", 12.5), Num(stLong, "big", 1234567), Num(stLReal, "l", 0.25L)}));
    std::locale::global(saved);
    // The C locale is restored last, because std::locale::global can change it as well.
    std::setlocale(LC_ALL, savedC.c_str());
    EXPECT_NE(text.find(">12.5<"), std::string::npos) << text;
    EXPECT_NE(text.find(">1234567<"), std::string::npos) << text;
    EXPECT_NE(text.find(">0.25<"), std::string::npos) << text;
}

TEST(XmlWrite, Windows1251DocumentKeepsTheBytesAndIsWellFormed)
{
    // "Ящик №5 — ёлка", the unassigned 0x98, a control character and a NUL.
    const std::string cp = std::string("\xDF\xF9\xE8\xEA \xB9" "5 \x97 \xB8\xEB\xEA\xE0 \x98|\x01|") + '\0' + "|end";
    // The type id and the field name also carry a byte above 0x7F, so attributes go through the
    // conversion as well as element text. Character 7 is a control character that XML 1.0 does not
    // allow.
    Ptr<Object> object = Make("T\xC8", {Str("name\xC8", cp), Num(stChar, "bell", 7)});

    const std::string cpDoc = Written(object, "windows-1251");
    // rfind with position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(cpDoc.rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n", 0), 0u) << cpDoc;
    EXPECT_NE(cpDoc.find("storage=\"T\xC8\""), std::string::npos);
    EXPECT_NE(cpDoc.find("name=\"name\xC8\""), std::string::npos);
    // Text after the NUL is kept: characters XML cannot hold become "?".
    EXPECT_NE(cpDoc.find(">\xDF\xF9\xE8\xEA \xB9" "5 \x97 \xB8\xEB\xEA\xE0 &#152;|?|?|end<"), std::string::npos)
        << cpDoc;
    EXPECT_NE(cpDoc.find("name=\"bell\">?<"), std::string::npos);

    const std::string utf8Doc = Written(object, "UTF-8");
    // The same bytes are now converted: 0xDF is U+042F, or D0 AF in UTF-8, and 0xB9 is U+2116, or
    // E2 84 96.
    EXPECT_NE(utf8Doc.find(">\xD0\xAF\xD1\x89\xD0\xB8\xD0\xBA \xE2\x84\x96" "5 \xE2\x80\x94 "), std::string::npos)
        << utf8Doc;

    // Matching fragments does not show that the document as a whole is well formed, so xmllint has
    // to accept it too.
    EXPECT_TRUE(XmllintAccepts(cpDoc)) << cpDoc;
    EXPECT_TRUE(XmllintAccepts(utf8Doc)) << utf8Doc;
    EXPECT_TRUE(XmllintAccepts(Written(FrameWithPoint(), "windows-1251")));
}

TEST(XmlWrite, EncodingChoiceOnSave)
{
    Ptr<Object> object = Make("E", {Str("s", "\xC0")});
    // A UTF-8 name in other letter case goes through libxml2's encoder and is declared as given.
    EXPECT_EQ(Written(object, "Utf-8").rfind("<?xml version=\"1.0\" encoding=\"Utf-8\"?>", 0), 0u);
    EXPECT_EQ(Written(object, "utf8").rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);

    // An encoding libxml2 does not know: reported, and saved as plain UTF-8 rather than
    // declaring a name the bytes do not follow.
    std::ostringstream out;
    // The logger is held outside the block so that its records can be read after the document is
    // gone, including one made while closing.
    Ptr<RecLogger> log(new RecLogger);
    {
        XML doc(out, "", "", "no-such-encoding");
        doc.SetLogger(log);
        doc.Write(object.get());
    }
    EXPECT_EQ(out.str().rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << out.str();
    // Byte 0xC0 is U+0410, which is D0 90 in UTF-8, so the bytes agree with the encoding declared
    // after the fallback.
    EXPECT_NE(out.str().find("\xD0\x90"), std::string::npos);
    EXPECT_TRUE(Has(*log, "E:XMLEncodingError:"));
}

TEST(XmlWrite, NothingReachesTheStreamBeforeClose)
{
    std::ostringstream out;
    XML doc(out, "data", "1.4", "");
    Ptr<IStorage> object = Make("O", {Num(stLong, "n", 5)});
    doc.Write(object.get());
    // Write only builds the document in memory; Close is what sends it to the stream.
    EXPECT_EQ(out.str(), "");
    doc.Close();
    EXPECT_NE(out.str().find("<element type=\"Long\" name=\"n\">5</element>"), std::string::npos);
    doc.Write(object.get());  // closed: nothing to write into
    // A second Close must do no harm, and the mode stays kNone.
    doc.Close();
    EXPECT_EQ(doc.Mode(), IOF::kNone);
}

TEST(XmlWrite, MemoryBlockTakesWhatFits)
{
    char block[40];
    Ptr<IStorage> object = Make("O", {Num(stLong, "n", 5)});
    XML doc(block, sizeof block, IOF::kWrite, "data", "1.4");
    doc.Write(object.get());
    doc.Close();
    // The declaration takes 38 characters and the newline one, so exactly one character of the
    // root element fits into 40 bytes. The length is passed to the string because no room is left
    // for a terminator.
    EXPECT_EQ(std::string(block, sizeof block), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<"));
}

TEST(XmlWrite, ExceptionBelowWriteIsReportedAndTheDocumentStaysUsable)
{
    // The failing field comes second, so the first is already in the document when the exception
    // is thrown.
    Field bad = Num(stLong, "bad", 1);
    bad.throws = true;
    Ptr<Object> object = Make("O", {Num(stLong, "first", 1), bad});
    Ptr<RecLogger> log(new RecLogger);
    std::ostringstream out;
    {
        XML doc(out, "", "", "");
        doc.SetLogger(log);
        doc.Write(object.get());
        // The exception left the walk partway through, yet the current node must be the root
        // again, or later writing would land in the wrong element.
        EXPECT_EQ(doc.CurrentNode(), xmlDocGetRootElement(doc.Document()));
    }
    // Comparing the whole list shows that the failure is reported once and that nothing else is
    // logged.
    EXPECT_EQ(log->calls, std::vector<std::string>{"E:XML_format_error:XML format exception"});
    EXPECT_NE(out.str().find("name=\"first\">1<"), std::string::npos);
}

TEST(XmlWrite, AnObjectNobodyHoldsSurvivesTheWalk)
{
    // The object starts with a reference count of zero. If the writer held it in a Ptr for a while
    // and then let go in the normal way, the count would fall back to zero and the object would be
    // deleted.
    auto* loose = new Object("Loose", {Num(stLong, "n", 1)});
    {
        std::ostringstream out;
        XML doc(out, "", "", "");
        doc.Write(loose);
    }
    // The document is gone by now, so the count must be back at zero with the fields intact. No
    // Ptr owns the object, so the test deletes it itself.
    EXPECT_EQ(loose->RefCount(), 0);
    EXPECT_EQ(loose->fields.size(), 1u);
    delete loose;
}
