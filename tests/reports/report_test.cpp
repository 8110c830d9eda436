/*
 * Checks the Report document, which turns a solution into an HTML page, and the picture keys made
 * by MakePictKey. Build first renders the text page into html and then goes through its img tags,
 * asking picture_callback for pictures and putting a non-empty answer in place of the source.
 * Recorder and Record serve as that callback, keeping the requests in order and giving a fixed
 * answer. The last tests walk the chain of stored fields and check which objects its reference
 * fields accept.
 */
#include "reports/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "job/solution.h"
#include "job/task.h"
#include "reports/report_tsk_alg.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

struct Call {
    std::string source;
    int width;
    int height;
    double scale;
    int level;
    unsigned dir;
};

// Records every picture request and answers the context's reply.
struct Recorder {
    std::vector<Call> calls;
    std::string answer;
    Report* stop = nullptr;  // given a deadline on the first request
};

// The recorder comes in through the untyped context, so picture_context must point to a Recorder
// for the cast to be valid.
std::string Record(const std::string& source, int width, int height, double scale, const StepStyle& style, void* context)
{
    auto* r = static_cast<Recorder*>(context);
    r->calls.push_back({source, width, height, scale, style.level, style.direction});
    if (r->stop) r->stop->SetDeadline(1);
    return r->answer;
}

Ptr<Solution> Solved(const std::string& name)
{
    Ptr<Solution> sol(new Solution);
    sol->task = Ptr<ITask>(new TaskSimple);
    sol->task->SetName(name);
    sol->rest = Ptr<ITask>(new TaskSimple);
    return sol;
}

// A page of the given text, built with a recorder.
std::string BuildPage(const std::string& text, Recorder& rec)
{
    Report r;
    r.report = text;
    r.sol = Solved("t");
    r.picture_callback = Record;
    r.picture_context = &rec;
    r.Build();
    return r.html;
}

TEST(ReportDocument, PagesFollowTheSwitches)
{
    Report r;
    r.Build();
    EXPECT_EQ(r.html, "<center><h1></h1></center>\n\n\n\n\n\n");

    r.sol = Solved("Week <1>");
    r.name = "R&D";
    // Both names are escaped. The task, table and rest sections are hidden by default and give
    // nothing, which leaves bare bars at the end.
    r.report = "<%name%>|<%task_name%>|<%task%>|<%table%>|<%rest%>";
    EXPECT_EQ(r.Render(), "R&amp;D|Week &lt;1&gt;|||");
    // html is read without another Build, so Render itself has to store the page it returns.
    EXPECT_EQ(r.html, "R&amp;D|Week &lt;1&gt;|||");

    r.report = "<%info%>#<%steps%>";
    EXPECT_NE(r.Render(), "#");

    r.show = false;
    r.Build();
    EXPECT_EQ(r.html, "");

    EXPECT_EQ(r.TagCount(), 7);
    EXPECT_EQ(r.TagName(6), "rest");
    EXPECT_EQ(r.TagName(7), "");
    EXPECT_EQ(r.TagDescription(-1), "");
    EXPECT_EQ(r.DescribeField("name"), "Name of report.");
    EXPECT_EQ(r.DescribeField("Name"), "");
}

TEST(ReportDocument, DeadlineInTheImageStageKeepsTheTextPage)
{
    Recorder rec;
    Report r;
    // The deadline is set during the first picture request, when the text is already in html.
    // Build then throws, and the page keeps its source as written.
    rec.stop = &r;
    r.report = "a<img src='x'>b";
    r.picture_callback = Record;
    r.picture_context = &rec;
    EXPECT_THROW(r.Build(), DeadLineException);
    EXPECT_EQ(r.html, "a<img src='x'>b");
}

TEST(ReportDocument, ImageTagsCallBackInDocumentOrder)
{
    Recorder rec;
    const std::string page =
        "<IMG src='c'> <img width='7' src='a'> <Img src='m'> <img scale=\"0\" src=\"b\"> <img alt='n'>";
    EXPECT_EQ(BuildPage(page, rec), page);
    // Five tags stand on the page but four requests are expected: img is matched in all lower or
    // all upper case, and Img is passed over. A missing width gives 0, a scale of 0 becomes 1, and
    // a tag without a source is still asked for, with an empty source.
    ASSERT_EQ(rec.calls.size(), 4u);
    EXPECT_EQ(rec.calls[0].source, "c");
    EXPECT_EQ(rec.calls[1].source, "a");
    EXPECT_EQ(rec.calls[1].width, 7);
    EXPECT_EQ(rec.calls[2].source, "b");
    EXPECT_EQ(rec.calls[2].scale, 1.0);
    EXPECT_EQ(rec.calls[2].width, 0);
    EXPECT_EQ(rec.calls[3].source, "");
}

TEST(ReportDocument, AnAnswerReplacesOnlyTheSourceValue)
{
    struct Case {
        const char* page;
        const char* gives;
        size_t calls;
    };
    // A tag without a source, or with its quote left open, is still asked for once, but the answer
    // finds no value to replace and the page comes back unchanged.
    const Case cases[] = {
        {"x<img src='q6d: a' width='5'>y", "x<img src='new' width='5'>y", 1},
        {"<img alt='p'>", "<img alt='p'>", 1},
        {"<img src='open>", "<img src='open>", 1},
        // An upper-case tag inside an attribute of another ends it early; the
    // inner one is copied once with the outer and not called for.
        {"<img alt='<IMG src=\"in\">' src='out'>z", "<img alt='<IMG src=\"new\">' src='out'>z", 1},
        {"<img alt=\"<IMG x>\" src='s'>w", "<img alt=\"<IMG x>\" src='s'>w", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Recorder rec;
        rec.answer = "new";
        EXPECT_EQ(BuildPage(c.page, rec), c.gives);
        EXPECT_EQ(rec.calls.size(), c.calls);
    }
}

TEST(ReportDocument, PictureSizesAreBounded)
{
    Recorder rec;
    BuildPage("<img src='s' width='99999999999' height='-5' scale='1e300'>"
              "<img src='t' width='12' height='4096' scale='nan'><img src='u' scale='-3'><img src='v' scale='2.5'>",
              rec);
    // Sizes are held between 0 and 4096: the number far beyond int ends at 4096 and -5 at 0. A
    // scale of 1e300 ends at 16, while NaN and -3 are replaced by 1.
    ASSERT_EQ(rec.calls.size(), 4u);
    EXPECT_EQ(rec.calls[0].width, 4096);
    EXPECT_EQ(rec.calls[0].height, 0);
    EXPECT_EQ(rec.calls[0].scale, 16.0);
    EXPECT_EQ(rec.calls[1].width, 12);
    EXPECT_EQ(rec.calls[1].height, 4096);
    EXPECT_EQ(rec.calls[1].scale, 1.0);
    EXPECT_EQ(rec.calls[2].scale, 1.0);
    EXPECT_EQ(rec.calls[3].scale, 2.5);
}

TEST(ReportDocument, StepStyleComesFromTheStoredNumbers)
{
    Recorder rec;
    Report r;
    r.report = "<img src='a'>";
    // The level keeps the low byte, read as signed: 0x1FF leaves 0xFF, which is -1. The direction
    // is read as unsigned 16 bits, so -1 becomes 65535.
    r.steps_level = 0x1FF;
    r.steps_dir = -1;
    r.picture_callback = Record;
    r.picture_context = &rec;
    r.Build();
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].level, -1);
    EXPECT_EQ(rec.calls[0].dir, 65535u);
}

TEST(PictureKey, KeysOfLinks)
{
    struct Case {
        const char* link;
        StepStyle style;
        int width, height;
        const char* key;
    };
    // Links that start with q6d: in small letters lose that prefix, are split at white space and
    // get each part in brackets, with ':' and '/' turned into '_'. The other links, Q6D: among
    // them, stay as written and are followed by plain fields. Width and height are added as a pair
    // once either is not zero, so 0 and 20 give both.
    const Case cases[] = {
        {"q6d: vehicle=0 view=iso1 color.veh_border=#00FFFFFF", StepStyle(0, 0), 0, 0,
         "[vehicle=0][view=iso1][color.veh_border=#00FFFFFF][sstyle.lev=0][sstyle.dir=0]"},
        {"q6d:a:b\t/x\n", StepStyle(static_cast<Char>(255), 0), 0, 0, "[a_b][_x][sstyle.lev=-1][sstyle.dir=0]"},
        {"Q6D: a/b", StepStyle(1, 65535), 0, 0, "Q6D: a/b sstyle.lev=1 sstyle.dir=65535"},
        {"pic.jpg", StepStyle(2, 3), 10, 0, "pic.jpg sstyle.lev=2 sstyle.dir=3 width=10 height=0"},
        {"q6d: v=1", StepStyle(0, 0), 0, 20, "[v=1][sstyle.lev=0][sstyle.dir=0][width=0][height=20]"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakePictKey(c.link, c.style, c.width, c.height), c.key) << c.link;
}

TEST(ReportDocument, ChainAndDefaults)
{
    Ptr<Report> r(new Report);
    std::vector<std::pair<std::string, int>> fields;
    // The chain gives the report's own fields first, then show and report, which ReportTskAlg has
    // as well. Order and type numbers are part of the expectation, so a moved field fails here.
    for (Ptr<const StorageData> d = r->GetStorageDataConst(); d; d = d->NextConst())
        fields.emplace_back(d->Name(), static_cast<int>(d->Type()));
    EXPECT_EQ(fields, (std::vector<std::pair<std::string, int>>{{"name", 10},
                                                                 {"tsk", 11}, {"inf", 11}, {"tab", 11},
                                                                 {"stp", 11}, {"rst", 11}, {"steps_level", 4},
                                                                 {"steps_dir", 4}, {"sol", 11}, {"show", 1}, {"report", 10}}));
    EXPECT_FALSE(r->tsk->show);
    EXPECT_TRUE(r->inf->show);
    EXPECT_FALSE(r->tab->show);
    EXPECT_TRUE(r->stp->show);
    EXPECT_FALSE(r->rst->show);
    EXPECT_NE(r->tab.get(), r->stp.get());
    EXPECT_NE(r->tsk.get(), r->rst.get());

    // The field refuses an object of another class and returns false. Null is accepted and clears
    // the field.
    EXPECT_FALSE(r->GetField("sol")->SetRootRef(Ptr<Root>(new ReportTsk)));
    EXPECT_TRUE(r->GetField("sol")->SetRootRef(Ptr<Root>(Solved("s"))));
    EXPECT_TRUE(r->sol);
    EXPECT_TRUE(r->GetField("sol")->SetRootRef(Ptr<Root>()));
    EXPECT_FALSE(r->sol);
    for (Short v : {Short(-32768), Short(32767)}) {
        EXPECT_TRUE(r->GetField("steps_level")->SetShort(v));
        EXPECT_TRUE(r->GetField("steps_dir")->SetShort(v));
        EXPECT_EQ(r->steps_level, v);
        EXPECT_EQ(r->steps_dir, v);
    }
}

TEST(ReportDocument, SectionReferencesCheckTheirClass)
{
    Ptr<ReportTsk> t(new ReportTsk);
    const Ptr<ReportTskVeh> kept = t->veh;
    EXPECT_FALSE(t->GetField("veh")->SetRootRef(Ptr<Root>(new ReportTskItm)));
    EXPECT_EQ(t->veh, kept);
    const Ptr<ReportVehInf> cards(new ReportVehInf);
    // A ReportVehInf is accepted because it can take the place of the ReportTskVeh that the field
    // holds. The field keeps the object itself, not a copy.
    EXPECT_TRUE(t->GetField("veh")->SetRootRef(Ptr<Root>(cards)));
    EXPECT_EQ(t->veh.get(), cards.get());

    std::vector<std::string> names;
    for (Ptr<const StorageData> d = cards->GetStorageDataConst(); d; d = d->NextConst()) names.push_back(d->Name());
    EXPECT_EQ(cards->ClassName(), "ReportVehInf");
    EXPECT_EQ(names.size(), 9u);
    names.clear();
    ReportTskAlg alg;
    for (Ptr<const StorageData> d = alg.GetStorageDataConst(); d; d = d->NextConst()) names.push_back(d->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"show", "report"}));
}

}  // namespace
