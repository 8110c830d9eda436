/*
 * Checks the rendering and storage behaviour of a report section, using ReportTskAlg because it
 * adds no tags or stored fields to its base. Rendering is observed through a recording logger and
 * a deadline, and the stored fields are read and set through their descriptors.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/method.h"
#include "reports/report_tsk_alg.h"
#include "support/recording_logger.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

TEST(ReportSection, RenderReportsProgressOnlyWhenShown)
{
    struct Case {
        bool show;
        const char* report;
        const char* gives;
        std::vector<std::string> calls;
    };
    // A hidden section gives an empty string and makes no logger calls, whatever its template
    // holds. A shown one reports 0 and 1 even for an empty template. The unknown tag x adds two
    // calls between those and leaves no text, so a<%x%>b becomes ab.
    const Case cases[] = {
        {false, "a<%x%>b", "", {}},
        {true, "", "", {"P:0.000000", "P:1.000000"}},
        {true, "a<%x%>b", "ab", {"P:0.000000", "S:Key_x", "F", "P:1.000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        Ptr<RecordingLogger> log(new RecordingLogger);
        ReportTskAlg s;
        s.SetLogger(log);
        s.show = c.show;
        s.report = c.report;
        EXPECT_EQ(s.Render(), c.gives);
        EXPECT_EQ(log->calls, c.calls);
    }
}

TEST(ReportSection, RenderChecksTheDeadline)
{
    ReportTskAlg s;
    s.report = "text";
    s.SetDeadline(1);
    EXPECT_THROW(s.Render(), DeadLineException);
    // A hidden section returns before the deadline is looked at, so the same expired deadline no
    // longer throws.
    s.show = false;
    EXPECT_EQ(s.Render(), "");
}

TEST(ReportSection, PlaceholderSectionHasNoTags)
{
    ReportTskAlg s;
    EXPECT_EQ(s.ClassName(), "ReportTskAlg");
    EXPECT_TRUE(s.show);
    EXPECT_EQ(s.report, "");
    EXPECT_EQ(s.TagCount(), 0);
    // With no tags, index 0 is already out of range and gives an empty string.
    EXPECT_EQ(s.TagName(0), "");
    EXPECT_EQ(s.TagDescription(0), "");
    EXPECT_EQ(s.GetValue("x"), "");
    EXPECT_EQ(s.DescribeField("report"), "Main template of this report.");
    EXPECT_EQ(s.DescribeField("show"), "");
}

// The class stores nothing of its own: its chain is the base's two fields,
// and both reach the members.
TEST(ReportSection, StoredFieldsAreShowThenReport)
{
    Ptr<ReportTskAlg> s(new ReportTskAlg);
    std::vector<std::pair<std::string, StorageType>> fields;
    for (Ptr<const StorageData> d = s->GetStorageDataConst(); d; d = d->NextConst()) fields.emplace_back(d->Name(), d->Type());
    EXPECT_EQ(fields, (std::vector<std::pair<std::string, StorageType>>{{"show", stBool}, {"report", stString}}));

    // Must hold before the next line dereferences the descriptor.
    ASSERT_TRUE(s->GetField("show"));
    EXPECT_TRUE(s->GetField("show")->SetBool(false));
    EXPECT_TRUE(s->GetField("report")->SetString("<%a%>t"));
    EXPECT_FALSE(s->show);
    EXPECT_EQ(s->report, "<%a%>t");
    s->show = true;
    EXPECT_EQ(s->Render(), "t");
    // The descriptors used above have given back their references to the section.
    EXPECT_EQ(s->RefCount(), 1);
}

}  // namespace
