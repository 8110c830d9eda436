// Template files written and read back: the document's form, the texts in
// both encodings, and the solution a report keeps whatever the read does.
#include "app/report_pages/rep_template_file.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "rep_host_fake.h"

namespace {

using namespace KESL::Q6D;

// Returns the raw bytes, so windows-1251 text can be searched for as stored. A file that cannot be
// opened gives an empty string.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Cyrillic texts, windows-1251.
const std::string kHeader = "\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA";  // "Заголовок"
// Five letters in five bytes; the file on disk is looked up below by the same name in UTF-8, where
// it takes ten.
const std::string kName = "\xCE\xF2\xF7\xB8\xF2";                    // "Отчёт"

class RepTemplateTest : public ::testing::Test {
protected:
    // The tests plant and look for files under this host's user and shipped folders; gtest builds
    // a new fixture, and so a new host, for each test.
    FakeRepHost host;
};

TEST_F(RepTemplateTest, WrittenWithoutItsSolutionAndReadBackInBothEncodings)
{
    const Ptr<Report> report(new Report);
    const Ptr<Solution> solution(new Solution);
    report->sol = solution;
    report->tsk->veh->header = kHeader;
    report->stp->veh->step->pl_descr = "plane <%index%>";
    report->steps_level = -1;
    report->steps_dir = 2;
    report->tab->show = true;
    ASSERT_TRUE(WriteTemplate(*report, kName));
    EXPECT_EQ(report->name, kName);
    // The report still holds the very same solution after the write, although the file stores the
    // reference empty.
    EXPECT_EQ(report->sol.get(), solution.get());

    const std::string path = host.user + "Отчёт.q6t";
    const std::string text = FileText(path);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("encoding=\"windows-1251\""), std::string::npos);
    EXPECT_NE(text.find("<kesl object=\"report\" version=\"1.4\""), std::string::npos);
    // The header is stored in windows-1251 bytes.
    EXPECT_NE(text.find(kHeader), std::string::npos);
    {
        // The block closes the document before the same file is read again below.
        KESL::XML doc(path, KESL::IOF::kIn, "", "", "utf-8");
        ASSERT_TRUE(doc.IsOpen());
        EXPECT_EQ(doc.GetObjectName(), "report");
        EXPECT_EQ(doc.GetVersion(), "1.4");
        // Read with the solution reference set, the empty one in the file clears it.
        doc.adapter = Ptr<KESL::IXMLAdapter>(new XMLAdapterQ6D);
        // Reads through the XML layer directly, to show what the template functions have to guard
        // against: the plain read drops the solution that they must keep.
        Report probe;
        probe.sol = solution;
        doc.Read(&probe);
        EXPECT_FALSE(probe.sol);
    }

    for (const bool imposed : {false, true}) {
        SCOPED_TRACE(imposed ? "windows-1251 imposed" : "declared");
        Report copy;
        // Set before the read, so that the last check of the loop proves it was kept and not
        // merely left empty.
        copy.sol = solution;
        ASSERT_TRUE(imposed ? LoadTemplate(copy, kName) : ReadTemplate(copy, kName, "utf-8"));
        EXPECT_EQ(copy.name, kName);
        EXPECT_EQ(copy.tsk->veh->header, kHeader);
        EXPECT_EQ(copy.stp->veh->step->pl_descr, "plane <%index%>");
        EXPECT_EQ(copy.steps_level, -1);
        EXPECT_EQ(copy.steps_dir, 2);
        EXPECT_TRUE(copy.tab->show);
        EXPECT_EQ(copy.sol.get(), solution.get());
    }

    // A refused name writes nothing and leaves the report's name.
    EXPECT_FALSE(WriteTemplate(*report, "../x"));
    EXPECT_EQ(report->name, kName);
    EXPECT_FALSE(std::filesystem::exists(host.user + "../x.q6t"));
}

// Covers three failures: no file at all, a document cut off inside the name element, and a
// well-formed document with another root.
TEST_F(RepTemplateTest, AMissingOrMalformedFileLeavesTheReportAsItWas)
{
    {
        // The stream's block ends before the reads, which closes the file and flushes its text to
        // disk.
        std::ofstream bad(host.shipped + "Bad.q6t");
        // The text breaks off after a name has begun, so a read that filled the report as it went
        // could leave Broken in place of Mine.
        bad << "<kesl object=\"report\"><storage type=\"Report\"><element name=\"name\">Broken";
    }
    {
        std::ofstream foreign(host.shipped + "Foreign.q6t");
        foreign << "<?xml version=\"1.0\"?><other/>";
    }
    for (const char* name : {"Missing", "Bad", "Foreign"}) {
        SCOPED_TRACE(name);
        const Ptr<Solution> solution(new Solution);
        Report report;
        report.sol = solution;
        report.name = "Mine";
        report.steps_level = 3;
        EXPECT_FALSE(ReadTemplate(report, name, "utf-8"));
        EXPECT_EQ(report.name, "Mine");
        EXPECT_EQ(report.steps_level, 3);
        EXPECT_EQ(report.sol.get(), solution.get());
        // Tried on the same report after the first refusal, so both ways of reading must leave it
        // untouched.
        EXPECT_FALSE(LoadTemplate(report, name));
        EXPECT_EQ(report.name, "Mine");
        EXPECT_EQ(report.sol.get(), solution.get());
    }
}

}  // namespace
