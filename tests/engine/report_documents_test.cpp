/*
 * Writes a report template as XML text, reads such text into a new report and checks which
 * settings survive. One test sends a default report through both steps; the other feeds in short
 * hand-written documents, where what is left out must keep its default.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/init.h"
#include "io/xml.h"
#include "reports/report.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

std::string Written(const Report& r)
{
    std::ostringstream out;
    {
        // The inner scope destroys the writer before the text is taken, so anything it writes on
        // closing is included.
        XML doc(out, "template", "1.4", "UTF-8");
        doc.Write(&r);
    }
    return out.str();
}

Ptr<Report> ReadBack(const std::string& text)
{
    initKESL();
    Ptr<Report> r(new Report);
    std::istringstream in(text);
    XML doc(in, "UTF-8");
    doc.Read(r.get());
    return r;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // Resumes one character past each match, so overlapping matches count too: "aa" is found twice
    // in "aaa".
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

TEST(ReportTemplateFile, DefaultTreeRoundTrips)
{
    initKESL();
    Report fresh;
    fresh.sol = Ptr<Solution>();
    const std::string text = Written(fresh);
    // The open-ended quote makes this a prefix match: the root's "Report" counts as well as names
    // like "ReportResult".
    EXPECT_EQ(Count(text, "storage=\"Report"), 17u) << text;
    EXPECT_EQ(Count(text, " ref=\""), 0u) << text;
    EXPECT_EQ(Count(text, "storage=\"Solution"), 0u) << text;

    const Ptr<Report> back = ReadBack(text);
    ASSERT_TRUE(back->tsk && back->inf && back->tab && back->stp && back->rst);
    EXPECT_FALSE(back->tsk->show);
    EXPECT_TRUE(back->inf->show);
    EXPECT_FALSE(back->tab->show);
    EXPECT_TRUE(back->stp->show);
    EXPECT_FALSE(back->rst->show);
    EXPECT_FALSE(back->sol);
    ASSERT_TRUE(back->tab->veh && back->tab->veh->step && back->inf->recommend && back->tsk->veh);
    EXPECT_TRUE(back->tab->veh->show);
    EXPECT_TRUE(back->tab->veh->step->show);
    EXPECT_TRUE(back->inf->recommend->show);
    EXPECT_TRUE(back->tsk->veh->show);
    // The two parts must come back as separate objects, not one shared between them.
    EXPECT_NE(back->tab.get(), back->stp.get());
}

TEST(ReportTemplateFile, PartialDocumentsKeepTheRest)
{
    const std::string head = "<?xml version=\"1.0\"?>\n<kesl object=\"template\" version=\"1.4\" storage=\"Report\">\n"
                             "<element type=\"String\" name=\"name\">Week</element>\n";
    const Ptr<Report> named = ReadBack(head + "</kesl>\n");
    EXPECT_EQ(named->name, "Week");
    const Report fresh;
    EXPECT_EQ(named->report, fresh.report);
    ASSERT_TRUE(named->tab && named->stp);
    EXPECT_FALSE(named->tab->show);
    EXPECT_TRUE(named->stp->show);

    // Turns on a flag that is off by default, so a pass proves the element was read, while its
    // unmentioned report field keeps the default.
    const Ptr<Report> tab = ReadBack(head +
                                     "<element type=\"RootRef\" name=\"tab\" val=\"1\" storage=\"ReportResult\">"
                                     "<element type=\"Bool\" name=\"show\">1</element></element>\n</kesl>\n");
    ASSERT_TRUE(tab->tab);
    EXPECT_TRUE(tab->tab->show);
    EXPECT_EQ(tab->tab->report, ReportResult().report);
    EXPECT_TRUE(tab->stp->show);
}

}  // namespace
