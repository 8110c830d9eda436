/*
 * Drives the XML logger through a subclass that keeps its output lines in memory, one list per
 * channel, and checks them in two ways: literally, line by line, or by writing them to temporary
 * files that xmllint and libxml2 must parse. The tests follow the order the logger works in: Open,
 * procedures with their messages inside, Close. The procedure depth sets the tab indent of a line,
 * and end tags have to match the start tags a channel has already received, even after the channel
 * is switched off.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/xmllogger.h"
#include "support/xmllint.h"

namespace {

struct XmlLines : public XmlLogger {
    std::vector<std::string> log, wrn, err;
    // Zero means the real clock. Another value freezes Now, which makes the date and time
    // attributes predictable.
    std::time_t pinned = 0;
    void WriteLog(const std::string& l) override { log.push_back(l); }
    void WriteWarning(const std::string& l) override { wrn.push_back(l); }
    void WriteError(const std::string& l) override { err.push_back(l); }
    std::time_t Now() const override { return pinned ? pinned : XmlLogger::Now(); }
};

using Lines = std::vector<std::string>;

const char* const kDecl = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";

TEST(XmlLogger, ProcedureTree)
{
    Ptr<XmlLines> l(new XmlLines);
    // Mode 0 keeps the prg attribute out of the lines, so they can be compared whole.
    l->SetProgressMode(0);
    l->Open(true, false, false);
    l->ProcStart("Calculation", 1.0);
    l->Message("begin", "k");
    l->ProcStart("vehicle", 0.5);
    l->Message("packed", "k");
    EXPECT_TRUE(l->ProcFinish());
    EXPECT_TRUE(l->ProcFinish());
    l->Close(true, false, false);
    const Lines want = {
        kDecl,
        "<kesl_log type=\"log\">",
        "<p name=\"Calculation\" p=\"1.000000\">",
        "\t<l><![CDATA[begin]]></l>",
        "\t<p name=\"vehicle\" p=\"0.500000\">",
        "\t\t<l><![CDATA[packed]]></l>",
        "\t</p>",
        "</p>",
        "</kesl_log>",
    };
    EXPECT_EQ(l->log, want);
    EXPECT_TRUE(l->wrn.empty());
    EXPECT_TRUE(l->err.empty());
}

TEST(XmlLogger, Attributes)
{
    // The time zone belongs to the whole process. The value is copied because setenv may
    // invalidate the pointer from getenv; the pointer itself is later tested only for null, to
    // tell an unset variable from an empty one.
    const char* oldTz = std::getenv("TZ");
    std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();

    Ptr<XmlLines> l(new XmlLines);
    l->pinned = 1715003110;  // 2024-05-06 13:45:10 UTC
    l->ProcStart("p", 1.0);
    l->Progress(0.1);
    l->Message("text", "k");
    EXPECT_EQ(l->log.back(), "\t<l prg=\"  10.00%\" ><![CDATA[text]]></l>");

    l->SetShowDate(true);
    l->SetShowTime(true);
    l->Warning("w", "k");
    // The two spaces before date are expected: the progress attribute brings its own trailing
    // space, which also shows before the closing bracket in the message line above.
    EXPECT_EQ(l->wrn.back(), "\t<w prg=\"  10.00%\"  date=\"2024/05/06\" time=\"13:45:10\"><![CDATA[w]]></w>");
    l->SetProgressMode(0);
    l->SetShowDate(false);
    l->Open(true, false, false);
    l->ProcStart("q", 0.5);
    EXPECT_EQ(l->log.back(), "\t<p name=\"q\" p=\"0.500000\" time=\"13:45:10\">");

    // a progress line is the plain text
    l->SetProgressMode(1);
    // The inner procedure starts at the 10% already reached and has a scale of 0.5, so the total
    // is 0.1 + 0.5 x 0.5 = 35%.
    l->Progress(0.5);
    EXPECT_EQ(l->log.back(), "  35.0% of porccess done.");

    if (oldTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(XmlLogger, ChannelSwitchesGuardOnlyProcedureElements)
{
    Ptr<XmlLines> l(new XmlLines);
    l->SetProgressMode(0);
    l->Open(true, false, false);
    EXPECT_EQ(l->log, (Lines{kDecl, "<kesl_log type=\"log\">"}));
    l->ProcStart("a", 1.0);
    EXPECT_EQ(l->log.back(), "<p name=\"a\" p=\"1.000000\">");
    l->Warning("w", "k");
    l->Error("e", "k");
    EXPECT_EQ(l->wrn, Lines{"\t<w><![CDATA[w]]></w>"});
    EXPECT_EQ(l->err, Lines{"\t<e><![CDATA[e]]></e>"});
    EXPECT_TRUE(l->ProcFinish());  // an error line alone counts nothing
    EXPECT_EQ(l->log.back(), "</p>");

    l->ProcStart("b", 1.0);
    l->CountError();
    // CountError, unlike an error line, turns the result of ProcFinish to false.
    EXPECT_FALSE(l->ProcFinish());

    l->Open(true, true, true);
    EXPECT_EQ(l->wrn.back(), "<kesl_log type=\"wrn\">");
    EXPECT_EQ(l->err.back(), "<kesl_log type=\"err\">");
    l->Open(false, false, false);  // writes nothing, switches all off
    const std::size_t logLines = l->log.size(), wrnLines = l->wrn.size();
    l->ProcStart("c", 1.0);
    l->Message("m", "k");
    l->ProcFinish();
    // The one new line is the message. With the switches off the procedure writes neither start
    // nor end tag, yet it still counts in the depth, hence the tab before the message.
    EXPECT_EQ(l->log.size(), logLines + 1);
    EXPECT_EQ(l->log.back(), "\t<l><![CDATA[m]]></l>");
    EXPECT_EQ(l->wrn.size(), wrnLines);

    // Close goes by its own arguments, not by the switches: the warning channel gets its end tag
    // although the last Open switched it off, and the log gets nothing.
    l->Close(false, true, false);
    EXPECT_EQ(l->wrn.back(), "</kesl_log>");
    EXPECT_EQ(l->log.size(), logLines + 1);
}

TEST(XmlLogger, UnwindAndSetDepthCloseElements)
{
    Ptr<XmlLines> l(new XmlLines);
    l->SetProgressMode(0);
    l->Open(true, false, false);
    l->ProcStart("Calculation", 1.0);
    l->ProcStart("vehicle", 0.5);
    std::size_t n = l->log.size();
    // SetDepth can only close elements. Asking for 5 at depth 2 writes nothing and leaves the
    // depth alone.
    l->SetDepth(5);
    EXPECT_EQ(l->log.size(), n);
    EXPECT_EQ(l->Depth(), 2u);

    // The named procedure is closed as well, so its parent becomes the innermost one.
    l->ProcUnwind("vehicle");
    EXPECT_EQ(l->log, (Lines{kDecl, "<kesl_log type=\"log\">", "<p name=\"Calculation\" p=\"1.000000\">",
                             "\t<p name=\"vehicle\" p=\"0.500000\">", "\t</p>"}));
    ASSERT_EQ(l->Depth(), 1u);
    EXPECT_EQ(l->Procedures()[0].name, "Calculation");
    EXPECT_DOUBLE_EQ(l->GetScale(), 0.5);  // unwinding leaves the scale

    l->SetDepth(0);
    EXPECT_EQ(l->log.back(), "</p>");
    EXPECT_EQ(l->Depth(), 0u);
}

// The process id in the name keeps test processes running side by side apart, and binary mode
// keeps the bytes as logged. The stream is closed on return, so the caller can parse the file at
// once; the caller also removes it.
std::string WriteFile(const std::string& name, const Lines& lines)
{
    auto path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".xml");
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : lines) out << l << '\n';
    return path.string();
}

// xmlGetProp returns an allocated string that has to be freed here, or null when the attribute is
// absent. Absent and empty attributes both come back as an empty string.
std::string Prop(xmlNode* n, const char* name)
{
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

// libxml2 hands text out in UTF-8 whatever the file's encoding, and joins CDATA sections into
// plain text.
std::string Content(xmlNode* n)
{
    xmlChar* v = xmlNodeGetContent(n);
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

std::vector<xmlNode*> Elements(xmlNode* parent)
{
    std::vector<xmlNode*> v;
    // The line breaks between the log lines are text nodes among the children, so they are
    // filtered out.
    for (xmlNode* c = parent->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) v.push_back(c);
    return v;
}

TEST(XmlLogger, AwkwardNamesAndTextsStayWellFormed)
{
    const std::string privet = "\xCF\xF0\xE8\xE2\xE5\xF2";  // windows-1251
    // The tab matters too: written raw in an attribute it would be read back as a space, so it has
    // to go out as a character reference for the name to match below.
    const std::string name = "a\"b&<c>\td";
    Ptr<XmlLines> l(new XmlLines);
    l->Open(true, true, true);
    l->ProcStart(name, 0.5);
    // These texts contain the CDATA end mark, alone and overlapping with extra brackets; unsplit,
    // it would end the section early.
    l->Message("1]]>2", "k");
    l->Message("x]]]>y]]>>", "k");
    l->Message(privet, "k");
    // Byte 01 is not allowed in XML 1.0 and 98 has no character in windows-1251. Each comes back
    // as a question mark below.
    l->Warning(std::string("ctl\x01\x98") + privet, "k");
    l->ProcStart("still open at close", 0.5);
    l->ProcStart("off later", 0.5);
    l->Open(false, false, false);  // switched off inside procedures
    l->ProcStart("never written", 1.0);
    l->Error("]]>", "k");
    l->ProcFinish();
    l->ProcFinish();  // "off later" is closed on every channel that holds it
    // Two procedures are still open here, so their end tags must come out before the root's for
    // the files to parse.
    l->Close(true, true, true);

    // the windows-1251 bytes are passed through unchanged
    EXPECT_EQ(l->log[5], "\t<l prg=\"   0.00%\" ><![CDATA[" + privet + "]]></l>");

    const std::string logPath = WriteFile("kesl-log", l->log);
    const std::string wrnPath = WriteFile("kesl-wrn", l->wrn);
    const std::string errPath = WriteFile("kesl-err", l->err);
    EXPECT_TRUE(XmllintAcceptsFile(logPath));
    EXPECT_TRUE(XmllintAcceptsFile(wrnPath));
    EXPECT_TRUE(XmllintAcceptsFile(errPath));

    xmlDoc* doc = xmlReadFile(logPath.c_str(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    xmlNode* root = xmlDocGetRootElement(doc);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "kesl_log");
    EXPECT_EQ(Prop(root, "type"), "log");
    auto top = Elements(root);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(Prop(top[0], "name"), name);
    auto inside = Elements(top[0]);
    ASSERT_EQ(inside.size(), 4u);
    EXPECT_EQ(Content(inside[0]), "1]]>2");
    EXPECT_EQ(Content(inside[1]), "x]]]>y]]>>");
    EXPECT_EQ(Content(inside[2]), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");  // the same word in UTF-8
    EXPECT_EQ(Prop(inside[3], "name"), "still open at close");
    auto deeper = Elements(inside[3]);
    ASSERT_EQ(deeper.size(), 1u);
    EXPECT_EQ(Prop(deeper[0], "name"), "off later");
    // The procedure started with the channels off left no element, and its error line went to the
    // error channel.
    EXPECT_TRUE(Elements(deeper[0]).empty());
    xmlFreeDoc(doc);

    doc = xmlReadFile(wrnPath.c_str(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    auto w = Elements(Elements(xmlDocGetRootElement(doc))[0]);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(Prop(w[1], "name"), "still open at close");
    EXPECT_EQ(Content(w[0]), "ctl??\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    xmlFreeDoc(doc);

    for (const std::string& p : {logPath, wrnPath, errPath}) std::filesystem::remove(p);
}

// An output that fails once, after its line is out, as a calculation thread
// that is being stopped does.
struct FailingLines : public XmlLines {
    std::string failOn;
    void WriteLog(const std::string& l) override
    {
        XmlLines::WriteLog(l);
        if (!failOn.empty() && l.find(failOn) != std::string::npos) {
            // Cleared before the throw, so a later line with the same text goes through.
            failOn.clear();
            throw std::runtime_error("stopped");
        }
    }
};

TEST(XmlLogger, OutputFailureLeavesTheDocumentClosable)
{
    Ptr<FailingLines> l(new FailingLines);
    l->Open(true, false, false);
    l->ProcStart("a", 1.0);
    l->failOn = "name=\"b\"";
    // The start tag of b is already in the log when the exception arrives. The document can parse
    // at the end only if a matching end tag follows, although the depth no longer counts b.
    EXPECT_THROW(l->ProcStart("b", 1.0), std::runtime_error);
    EXPECT_EQ(l->Depth(), 1u);
    l->ProcStart("c", 1.0);
    l->Close(true, false, false);
    const std::string path = WriteFile("kesl-fail", l->log);
    EXPECT_TRUE(XmllintAcceptsFile(path));
    std::filesystem::remove(path);
}

}  // namespace
