// The report page: its name, caption and template read when it is made, its
// build on the worker from a finished solution page, showing the result,
// cancelling, its layout in the settings, and where template files are
// looked for.
#include "app/report_pages/rep_frame.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/calc/calc_host.h"
#include "app/calc/q6d_thread.h"
#include "app/calc/thr_frame.h"
#include "app/platform/caption_panel.h"
#include "app/platform/html_combo.h"
#include "app/platform/html_label.h"
#include "app/platform/html_tree.h"
#include "app/platform/html_view.h"
#include "app/platform/pager.h"
#include "app/platform/registry.h"
#include "app/platform/splitter.h"
#include "app/report_pages/rep_template_file.h"
#include "app/solution/sol_frame.h"
#include "rep_host_fake.h"
#include "support/event_wait.h"
#include "support/small_solution.h"

namespace {

using namespace KESL::Q6D;

// Runs the event loop while it waits, so that whatever the worker hands to the window's thread can
// arrive. A plain sleep would hold that thread and the page's state could not move on.
bool WaitUntil(const std::function<bool()>& done) { return ProcessEventsUntil(done, testsupport::kWorkBoundMs); }

// Every layout value these tests look at. A name left out here would survive ClearLayout and reach
// the next test.
const char* const kLayoutValues[] = {"RepTreeWidth", "RepVisibleTree", "ReppnlEditReportHeight", "RepKeywordsWidth",
                                     "ReppnlEditReportVisible"};

// A function of its own because ASSERT_TRUE returns from the function it stands in, which a
// constructor or destructor does not allow. Values that are not there are passed over, as the
// result of DeleteValue is not looked at.
void ClearLayout()
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(TFrameRep::kLocationKey, true));
    for (const char* name : kLayoutValues) registry.DeleteValue(name);
}

class RepFrameTest : public ::testing::Test {
protected:
    // The layout lives in the registry, outside the fixture, so an earlier run may have left
    // values behind. The report's page is made the active one so that a later jump to page 0 can
    // be told from no change.
    RepFrameTest()
    {
        ClearLayout();
        pager.SetActivePageIndex(repPage.PageIndex());
    }
    // This body runs before the members are destroyed, so the workers are stopped while the host,
    // the pages and their frames still exist.
    ~RepFrameTest() override
    {
        TQ6DThread::StopAll();
        ClearLayout();
    }

    // Each page gets a fresh report. The default empty name reads no template, so such a report
    // keeps its built-in name "Report". The owner releases the frame unless a test deletes it
    // first.
    TFrameRep* NewFrame(QWidget* owner, const std::string& name = std::string())
    {
        return new TFrameRep(owner, source, name, Ptr<Report>(new Report));
    }

    // Declared first, so it is registered as the host before any frame is made and unregistered
    // only after the pages and their frames are gone.
    FakeRepHost host;
    TPager pager{nullptr, QStringLiteral("pagerMain"), nullptr};
    // The pages take their indexes in this order: the task page is 0, which is where a closed
    // report page leads.
    TPagerPage task{&pager, &pager, QStringLiteral("pageTask")};
    TPagerPage solPage{&pager, &pager, QStringLiteral("pageSol")};
    TPagerPage repPage{&pager, &pager, QStringLiteral("pageRep")};
    TPagerPage repPage2{&pager, &pager, QStringLiteral("pageRep2")};
    TFrameSol* source = new TFrameSol(&solPage, testsupport::CalculatedSmallSolution(), 0);
};

TEST_F(RepFrameTest, NamedAndCaptionedAfterItsSolutionPageAndItsCount)
{
    TFrameRep* first = NewFrame(&repPage);
    TFrameRep* second = NewFrame(&repPage2);
    // The object name counts from 0 and the caption from 1: the second page of the same source is
    // FrameRep0_1 but "Report 1-2".
    EXPECT_EQ(first->objectName(), QStringLiteral("FrameRep0_0"));
    EXPECT_EQ(repPage.Caption(), QStringLiteral("Report 1-1"));
    EXPECT_EQ(second->objectName(), QStringLiteral("FrameRep0_1"));
    EXPECT_EQ(repPage2.Caption(), QStringLiteral("Report 1-2"));
    EXPECT_EQ(source->reportCount, 2);
    EXPECT_TRUE(first->isHidden());
    EXPECT_TRUE(first->frameThr->isHidden());
    EXPECT_EQ(first->GetState(), q6dStateNew);
    // A new page counts as changed until its first build finishes, which clears the flag.
    EXPECT_TRUE(first->changed);

    // The form's components as the page's texts and layout know them.
    EXPECT_TRUE(first->pnlEditReport->isHidden());
    EXPECT_EQ(first->pnlEditReport->Caption(), QStringLiteral("<img src=\"idx:116\"> <b>Template editor</b>"));
    EXPECT_EQ(first->memoTemplate->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(first->toolRTemplTree->isCheckable());
    EXPECT_TRUE(first->toolRTemplEdit->isChecked());
}

TEST_F(RepFrameTest, ReadsTheNamedTemplateTheUsersFirst)
{
    // The name inside each planted file differs from the file's own name, so the report's name
    // tells which file was read. In the first row "&Report" finds Report.q6t without the ampersand
    // and the name becomes "Shipped".
    struct Case {
        const char* caption;
        bool shipped;
        bool user;
        const char* name;
        // The kinds the host was told while the page was made: one 5 for any name given, even when
        // its file is missing, and none for an empty name.
        std::vector<std::uint8_t> modified;
    } cases[] = {
        {"&Report", true, false, "Shipped", {5}},
        {"&Report", true, true, "Mine", {5}},
        {"", true, true, "Report", {}},
        // A missing file keeps the built-in templates.
        {"Missing", false, false, "Report", {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + (c.user ? " user" : ""));
        // Both files go first, so that one planted for the row before cannot answer for this one.
        // Removing a file that is not there is no error.
        std::filesystem::remove(host.shipped + "Report.q6t");
        std::filesystem::remove(host.user + "Report.q6t");
        if (c.shipped) PlantTemplate(host.shipped + "Report.q6t", "Shipped");
        if (c.user) PlantTemplate(host.user + "Report.q6t", "Mine");
        // Cleared just before the page is made, so the list holds only what its making reported.
        host.modified.clear();
        TFrameRep* frame = NewFrame(&repPage, c.caption);
        EXPECT_EQ(frame->report->name, c.name);
        EXPECT_EQ(host.modified, c.modified);
        // Only the word before the first blank is compared, so the page's number after it does not
        // matter.
        EXPECT_EQ(repPage.Caption().section(' ', 0, 0), QString::fromLatin1(c.name));
        delete frame;
    }

    // A report that speaks of a solution already is no template to fill.
    PlantTemplate(host.shipped + "Report.q6t", "Shipped");
    const Ptr<Report> built(new Report);
    // With a solution set, the file is left unread: the name stays "Report" although Report.q6t
    // now says "Shipped".
    built->sol = source->GetSolution();
    const std::unique_ptr<TFrameRep> frame(new TFrameRep(&repPage, source, "Report", built));
    EXPECT_EQ(built->name, "Report");
}

TEST_F(RepFrameTest, RegistersItsThreeUndoTextsOnce)
{
    // Counted from what the history already holds, so the test asks only for the growth: three
    // with the first page, none with the second.
    const std::size_t before = host.undo.GetDescriptions().size();
    NewFrame(&repPage);
    const URManager::Descriptions& descriptions = host.undo.GetDescriptions();
    ASSERT_EQ(descriptions.size(), before + 3);
    EXPECT_EQ(descriptions.at(41).format, "Switch check box");
    EXPECT_EQ(descriptions.at(42).format, "Switch radio button");
    EXPECT_EQ(descriptions.at(43).format, "Edit template text");
    for (int id : {41, 42, 43}) EXPECT_EQ(descriptions.at(id).hint, "") << id;
    NewFrame(&repPage2);
    EXPECT_EQ(host.undo.GetDescriptions().size(), before + 3);
}

TEST_F(RepFrameTest, TemplateNamesStayInsideTheirFolder)
{
    // Planted beside the reports folder and one above it.
    PlantTemplate(host.shipped + "../x.q6t", "Planted");
    PlantTemplate(host.user + "../x.q6t", "Planted");
    PlantTemplate(host.shipped + "Report.q6t", "Shipped");
    // The length 7 keeps the zero byte inside the name, three letters on each side of it. Without
    // it the string would end at "Rep" and test nothing.
    for (const std::string& name :
         {std::string("../x"), std::string("a/b"), std::string("a\\b"), std::string(".."), std::string("."),
          std::string(), std::string("Rep\0ort", 7), std::string("/x")}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsTemplateName(name));
        // An empty path is the refusal, for reading and writing alike.
        EXPECT_EQ(TemplatePath(name, TemplateUse::Read), "");
        EXPECT_EQ(TemplatePath(name, TemplateUse::Write), "");
        Report report;
        EXPECT_FALSE(ReadTemplate(report, name, "utf-8"));
        // A refused name leaves the report as it was. Had "../x" got through, the name would now
        // be "Planted".
        EXPECT_EQ(report.name, "Report");
        const std::unique_ptr<TFrameRep> frame(NewFrame(&repPage, name));
        EXPECT_EQ(frame->report->name, "Report");
    }
    // No user's file is there, so reading falls back to the shipped one, while writing goes to the
    // user's folder whether or not the file exists.
    EXPECT_EQ(TemplatePath("Report", TemplateUse::Read), host.shipped + "Report.q6t");
    EXPECT_EQ(TemplatePath("Report", TemplateUse::Write), host.user + "Report.q6t");
    // Names are windows-1251, file names UTF-8.
    EXPECT_EQ(TemplatePath("\xCE\xF2\xF7\xB8\xF2", TemplateUse::Write), host.user + "Отчёт.q6t");
    Report report;
    EXPECT_TRUE(ReadTemplate(report, "Report", "utf-8"));
    EXPECT_EQ(report.name, "Shipped");
}

TEST_F(RepFrameTest, BuildsOnTheWorkerFromTheFinishedSolutionPageAndShowsIt)
{
    TFrameRep* frame = NewFrame(&repPage);
    // The task section names the vehicles.
    frame->report->tsk->show = true;
    // Kept as a bare address, since Start empties the page's own pointer. Comparing it later shows
    // that the very same report came back.
    const Report* original = frame->report.get();

    // Nothing is built from a page that still calculates.
    source->SetState(q6dStateRunning);
    // With the source still running, Start returns without a thread, a view or a change of state,
    // and the page keeps its report.
    frame->Start(nullptr, nullptr);
    EXPECT_FALSE(frame->frameThr->thread);
    EXPECT_FALSE(GetFinishedSolution(frame));
    EXPECT_EQ(frame->report.get(), original);
    EXPECT_FALSE(frame->view);
    EXPECT_TRUE(frame->frameThr->isHidden());
    EXPECT_EQ(frame->GetState(), q6dStateNew);

    source->SetState(q6dStateFinished);
    EXPECT_EQ(GetFinishedSolution(frame).get(), source->GetSolution().get());
    frame->Start(nullptr, nullptr);
    EXPECT_FALSE(frame->frameThr->isHidden());
    EXPECT_TRUE(frame->isHidden());
    // The worker holds the report now.
    EXPECT_FALSE(frame->report);
    EXPECT_TRUE(frame->view);
    ASSERT_TRUE(WaitUntil([&] { return frame->GetState() == q6dStateFinished; }));
    // Back with the one reference the page holds.
    ASSERT_EQ(frame->report.get(), original);
    // One reference means the worker has let go of the report by the time the page calls itself
    // finished.
    EXPECT_EQ(frame->report->RefCount(), 1);
    // The report speaks of the page's own solution, not the worker's copy.
    EXPECT_EQ(frame->report->sol.get(), source->GetSolution().get());
    EXPECT_FALSE(frame->isHidden());
    EXPECT_TRUE(frame->frameThr->isHidden());
    EXPECT_FALSE(frame->changed);
    const std::string vehicle = source->GetSolution()->GetElements().front()->GetVehicle()->GetName();
    ASSERT_FALSE(vehicle.empty());
    EXPECT_NE(frame->htmlReport->Text().find(vehicle), std::string::npos) << vehicle;
    EXPECT_EQ(frame->htmlReport->Text(), frame->report->html);
    // The finished state does not say that the thread has ended, so that is waited for separately
    // before the page is closed.
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));

    // Closed, a built page hides its tab and shows the task page.
    frame->Cancel();
    EXPECT_FALSE(repPage.TabVisible());
    EXPECT_EQ(pager.ActivePageIndex(), 0);

    // Its source gone, it has no finished solution.
    delete source;
    // The page must learn of its source's deletion, otherwise this call would follow a pointer to
    // a destroyed frame.
    EXPECT_FALSE(GetFinishedSolution(frame));
}

// Cancel acts by state: a finished page closes, but a running one is only paused and stays in
// front. Stop is what ends the build for good.
TEST_F(RepFrameTest, CancelDuringABuildHoldsItAndKeepsTheTab)
{
    TFrameRep* frame = NewFrame(&repPage);
    source->SetState(q6dStateFinished);
    frame->Start(nullptr, nullptr);
    // No events have been processed since Start, and Cancel must meet a build under way for the
    // checks below to mean anything.
    ASSERT_EQ(frame->GetState(), q6dStateRunning);
    frame->Cancel();
    EXPECT_EQ(frame->GetState(), q6dStatePaused);
    EXPECT_TRUE(repPage.TabVisible());
    EXPECT_EQ(pager.ActivePageIndex(), repPage.PageIndex());
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(TFrameRep::kLocationKey, false));
    // The layout is saved even though the page stays open.
    for (const char* name : kLayoutValues) EXPECT_TRUE(registry.ValueExists(name)) << name;

    // Stopped for good, nothing is shown.
    frame->Stop();
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
    ASSERT_TRUE(WaitUntil([&] { return frame->GetState() == q6dStateCancelled; }));
    EXPECT_TRUE(frame->isHidden());
    EXPECT_TRUE(repPage.TabVisible());

    // A built page off any page does nothing at all.
    ClearLayout();
    QWidget offPage;
    TFrameRep* loose = NewFrame(&offPage);
    loose->SetState(q6dStateFinished);
    // Without a tab to close, Cancel turns back before it saves the layout, so the values just
    // cleared stay absent.
    loose->Cancel();
    ASSERT_TRUE(registry.OpenKey(TFrameRep::kLocationKey, false));
    EXPECT_FALSE(registry.ValueExists("RepTreeWidth"));
}

TEST_F(RepFrameTest, LayoutFromTheSettings)
{
    // None saved: the form's own.
    TFrameRep* frame = NewFrame(&repPage);
    frame->LoadLayout();
    EXPECT_EQ(frame->treeReport->width(), 129);
    EXPECT_FALSE(frame->treeReport->isHidden());
    EXPECT_TRUE(frame->toolRTemplTree->isChecked());
    EXPECT_TRUE(frame->pnlEditReport->isHidden());
    // The button is checked when the page is made. Loading the layout brings it into line with the
    // hidden editor.
    EXPECT_FALSE(frame->toolRTemplEdit->isChecked());
    EXPECT_TRUE(frame->splitterEdit->isHidden());

    // A tree of no width hides the editor, whatever was saved for it.
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(TFrameRep::kLocationKey, true));
        registry.WriteInteger("RepTreeWidth", 0);
        registry.WriteBool("ReppnlEditReportVisible", true);
    }
    TFrameRep* narrow = NewFrame(&repPage2);
    narrow->LoadLayout();
    EXPECT_EQ(narrow->treeReport->width(), 0);
    EXPECT_FALSE(narrow->toolRTemplTree->isChecked());
    EXPECT_TRUE(narrow->splitterTree->isHidden());
    // The saved "visible" loses to the tree width of 0.
    EXPECT_TRUE(narrow->pnlEditReport->isHidden());
    EXPECT_FALSE(narrow->toolRTemplEdit->isChecked());
}

TEST_F(RepFrameTest, OnePageSavesTheLayoutTheNextOneTakes)
{
    TFrameRep* first = NewFrame(&repPage);
    // The sizes differ from the form's own, 150 against 129 for the tree, so the next page cannot
    // pass with its defaults.
    first->treeReport->setFixedWidth(150);
    first->pnlEditReport->SetHeight(80);
    first->pnlEditReport->show();
    first->listKeywords->setFixedWidth(70);
    first->SaveLayout();

    TFrameRep* next = NewFrame(&repPage2);
    next->LoadLayout();
    EXPECT_EQ(next->treeReport->width(), 150);
    EXPECT_FALSE(next->treeReport->isHidden());
    EXPECT_EQ(next->pnlEditReport->height(), 80);
    // isHidden() asks only for the widget's own flag. isVisible() would be false here, as the
    // pager itself is never shown.
    EXPECT_FALSE(next->pnlEditReport->isHidden());
    EXPECT_EQ(next->listKeywords->width(), 70);
    EXPECT_TRUE(next->toolRTemplEdit->isChecked());
    EXPECT_FALSE(next->splitterEdit->isHidden());

    // The editor's close button puts its tool button up.
    next->pnlEditReport->CloseButton()->click();
    EXPECT_TRUE(next->pnlEditReport->isHidden());
    EXPECT_TRUE(next->splitterEdit->isHidden());
    EXPECT_FALSE(next->toolRTemplEdit->isChecked());
}

TEST_F(RepFrameTest, TheLogNameIsTheTabCaption)
{
    TFrameRep* frame = NewFrame(&repPage);
    repPage.SetCaption(QStringLiteral("Report 1-1"));
    EXPECT_EQ(frame->GetLogName(), QStringLiteral("Report 1-1"));
    QWidget offPage;
    TFrameRep* loose = NewFrame(&offPage);
    // A page that stands on no tab has no log name, and progress reported to it is simply answered
    // with 0.
    EXPECT_EQ(loose->GetLogName(), QString());
    EXPECT_EQ(loose->OnProgress(50, 0), 0);
}

TEST_F(RepFrameTest, TheCharacterSetReachesTheTreeOnlyOnceItHoldsNodes)
{
    TFrameRep* frame = NewFrame(&repPage);
    TextContainer container;
    container.charset = 204;
    frame->ApplyTexts(container);
    // The casts give the list one element type, which a braced list in a range-based for needs.
    for (const QObject* control :
         {static_cast<QObject*>(frame->htmlReport), static_cast<QObject*>(frame->pnlEditReport->CaptionLabel()),
          static_cast<QObject*>(frame->listKeywords), static_cast<QObject*>(frame->comboTemplate)})
        EXPECT_EQ(FontCharset(control), 204) << control->objectName().toStdString();
    EXPECT_EQ(FontCharset(frame->treeReport), 0);
    frame->treeReport->AddNode(nullptr, new THtmlTreeNode(QStringLiteral("root"), 0));
    // The same texts are applied again: the first call passed over the empty tree, which is why
    // its character set was still 0.
    frame->ApplyTexts(container);
    EXPECT_EQ(FontCharset(frame->treeReport), 204);
}

// The window's part for the worker: the alerts it was asked for.
class AlertCountingHost final : public ICalcHost {
public:
    // Registers itself for its lifetime. It is local to a test and gone before the fixture stops
    // the workers, so the test waits for them to end first.
    AlertCountingHost() { SetCalcHost(this); }
    ~AlertCountingHost() { SetCalcHost(nullptr); }
    std::vector<std::string> alerts;
    bool ServerToggled() override { return false; }
    std::int32_t CalcDebugLevel() override { return 0; }
    // Notes the text and answers 0 at once, so no dialog can hold up the test.
    std::int32_t CalcAlert(const std::string&, const std::string& text, std::int32_t) override
    {
        alerts.push_back(text);
        return 0;
    }
    std::string ServerErrorText(const std::string&, const std::string& defaultText) override { return defaultText; }
};

TEST_F(RepFrameTest, AFailedRebuildAlertsOnceAndTheNextGoodOneNotAgain)
{
    AlertCountingHost calc;
    source->SetState(q6dStateFinished);
    TFrameRep* frame = NewFrame(&repPage);
    frame->Start(nullptr, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return frame->GetState() == q6dStateFinished; }));
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
    ASSERT_TRUE(calc.alerts.empty());

    // The first rebuild's worker reports an error, as a failing build does.
    frame->Rebuild();
    ASSERT_TRUE(frame->rebuilding);
    // The error line is put in by hand before the event loop runs again, so it belongs to this
    // rebuild. The alert carries the CDATA text alone, without its tags.
    frame->frameThr->OnLogLine("<l><![CDATA[the build failed]]></l>", q6dLogError);
    ASSERT_TRUE(WaitUntil([&] { return !frame->rebuilding; }));
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
    EXPECT_EQ(calc.alerts, std::vector<std::string>{"the build failed"});

    // The next one goes well: nothing more is shown.
    frame->Rebuild();
    ASSERT_TRUE(frame->rebuilding);
    ASSERT_TRUE(WaitUntil([&] { return !frame->rebuilding; }));
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
    // Still one: the first rebuild's error is not kept and shown again when the second one ends.
    EXPECT_EQ(calc.alerts.size(), 1u);
    EXPECT_EQ(frame->GetState(), q6dStateFinished);
}

}  // namespace
