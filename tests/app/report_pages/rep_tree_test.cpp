// The template tree of a shown report: its nodes and switches from the
// report's sections and step style, the editor lists of the selected node,
// the re-reading of the template after a language switch, and a report built
// from a real result and shown.
#include "app/report_pages/rep_frame.h"

#include <QTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

#include "app/calc/q6d_thread.h"
#include "app/grids/grid_texts.h"
#include "app/lang/lang.h"
#include "app/platform/html_combo.h"
#include "app/platform/html_tree.h"
#include "app/platform/html_view.h"
#include "app/platform/pager.h"
#include "app/report_pages/rep_template_file.h"
#include "app/report_pages/report_nodes.h"
#include "app/solution/sol_frame.h"
#include "rep_host_fake.h"
#include "support/event_wait.h"
#include "support/small_solution.h"

namespace {

using namespace KESL::Q6D;
using Switch = THtmlTreeNode::Switch;

std::vector<int> Ids(const THtmlTreeView& tree)
{
    std::vector<int> ids;
    for (const THtmlTreeNode* node : tree.Nodes()) ids.push_back(TFrameRep::NodeId(node));
    return ids;
}

THtmlTreeNode* NodeOf(const THtmlTreeView& tree, int id)
{
    for (THtmlTreeNode* node : tree.Nodes()) {
        if (TFrameRep::NodeId(node) == id) return node;
    }
    return nullptr;
}

std::vector<int> OnNodes(const THtmlTreeView& tree, int first, int last)
{
    std::vector<int> on;
    for (int id = first; id <= last; ++id) {
        if (NodeOf(tree, id)->SwitchOn()) on.push_back(id);
    }
    return on;
}

class RepTreeTest : public ::testing::Test {
protected:
    RepTreeTest()
    {
        langs.emplace_back("en");
        langs.emplace_back("ru");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
        ReportNodeDescriptors::Build();
    }
    ~RepTreeTest() override
    {
        TQ6DThread::StopAll();
        SetGridTextLanguages(nullptr);
        ReportNodeDescriptors::Build();
    }

    TFrameRep* NewFrame(const Ptr<Report>& report, const std::string& name = std::string())
    {
        return new TFrameRep(&repPage, source, name, report);
    }

    LangMulti langs;
    FakeRepHost host;
    TPager pager{nullptr, QStringLiteral("pagerMain"), nullptr};
    TPagerPage task{&pager, &pager, QStringLiteral("pageTask")};
    TPagerPage solPage{&pager, &pager, QStringLiteral("pageSol")};
    TPagerPage repPage{&pager, &pager, QStringLiteral("pageRep")};
    TFrameSol* source = new TFrameSol(&solPage, Ptr<Solution>(), 0);
};

TEST_F(RepTreeTest, ANewReportGivesTheWholeTreeWithItsSwitches)
{
    const Ptr<Report> report(new Report);
    report->inf->recommend->show = false;
    TFrameRep* frame = NewFrame(report);
    frame->ShowReport();
    EXPECT_EQ(frame->GetState(), q6dStateFinished);
    const std::vector<int> order{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14, 15,
                                 16, 17, 19, 20, 21, 22, 23, 26, 27, 28, 29, 32, 33, 35};
    EXPECT_EQ(Ids(*frame->treeReport), order);
    for (THtmlTreeNode* node : frame->treeReport->Nodes()) {
        const int id = TFrameRep::NodeId(node);
        const Switch kind = (id >= 2 && id <= 8) || (id >= 10 && id <= 12) ? Switch::Radio
                            : id <= 1 || id == 9 || id == 22 || id == 23 || id == 28 || id == 29
                                ? Switch::None
                                : Switch::CheckBox;
        EXPECT_EQ(node->SwitchKind(), kind) << id;
        if (kind == Switch::CheckBox) {
            EXPECT_EQ(node->SwitchOn(), frame->GetSectionForNode(static_cast<TreeNodeID>(id))->show) << id;
        }
    }
    // The sections a new report hides, and the recommendation switched off.
    for (int id : {15, 16, 20, 32}) EXPECT_FALSE(NodeOf(*frame->treeReport, id)->SwitchOn()) << id;
    for (int id : {14, 26}) EXPECT_TRUE(NodeOf(*frame->treeReport, id)->SwitchOn()) << id;
    // The root names the template, as text.
    EXPECT_EQ(frame->treeReport->topLevelItem(0)->text(0).toStdString(), GetRepNodeCaption(tnTemplate, "Report"));

    // A section gone after the build keeps its node and its state.
    const Switch before = NodeOf(*frame->treeReport, 17)->SwitchKind();
    const bool on = NodeOf(*frame->treeReport, 17)->SwitchOn();
    report->tsk->veh.reset();
    frame->SyncTemplateTree();
    ASSERT_TRUE(NodeOf(*frame->treeReport, 17));
    EXPECT_EQ(NodeOf(*frame->treeReport, 17)->SwitchKind(), before);
    EXPECT_EQ(NodeOf(*frame->treeReport, 17)->SwitchOn(), on);

    // Without a recommendation, Info has no child.
    const Ptr<Report> plain(new Report);
    plain->inf->recommend.reset();
    TFrameRep* other = NewFrame(plain);
    other->ShowReport();
    EXPECT_EQ(frame->treeReport->Nodes().size(), 29u);
    EXPECT_EQ(other->treeReport->Nodes().size(), 28u);
    EXPECT_EQ(NodeOf(*other->treeReport, 14)->childCount(), 0);
    EXPECT_FALSE(NodeOf(*other->treeReport, 15));
}

TEST_F(RepTreeTest, RadioButtonsFollowTheStepStyle)
{
    const Ptr<Report> report(new Report);
    TFrameRep* frame = NewFrame(report);
    struct Case {
        KESL::Short level;
        KESL::Short dir;
        std::vector<int> styles;
        std::vector<int> directions;
    } cases[] = {{-1, 2, {2}, {12}}, {5, 0, {8}, {10}}, {9, -1, {}, {}}};
    for (const Case& c : cases) {
        report->steps_level = c.level;
        report->steps_dir = c.dir;
        frame->ShowReport();
        EXPECT_EQ(OnNodes(*frame->treeReport, 2, 8), c.styles) << c.level;
        EXPECT_EQ(OnNodes(*frame->treeReport, 10, 12), c.directions) << c.dir;
    }

    // Shown again, the tree keeps its nodes.
    THtmlTreeNode* planes = NodeOf(*frame->treeReport, 2);
    report->steps_level = 1;
    report->steps_dir = 1;
    frame->ShowReport();
    EXPECT_EQ(NodeOf(*frame->treeReport, 2), planes);
    EXPECT_EQ(OnNodes(*frame->treeReport, 2, 8), std::vector<int>{4});

    // The user's choice turns the others of its group off and reaches the report.
    host.modified.clear();
    frame->treeReport->ClickSwitch(NodeOf(*frame->treeReport, 5));
    EXPECT_EQ(OnNodes(*frame->treeReport, 2, 8), std::vector<int>{5});
    EXPECT_EQ(OnNodes(*frame->treeReport, 10, 12), std::vector<int>{11});
    EXPECT_EQ(report->steps_level, 2);
    EXPECT_EQ(host.modified, std::vector<std::uint8_t>{5});
    frame->treeReport->ClickSwitch(NodeOf(*frame->treeReport, 16));
    EXPECT_TRUE(report->tsk->show);
}

TEST_F(RepTreeTest, TheEditorListsOfferTheSelectedSectionsTextsAndTags)
{
    const Ptr<Report> report(new Report);
    TFrameRep* frame = NewFrame(report);
    frame->ShowReport();

    frame->treeReport->SelectNode(NodeOf(*frame->treeReport, 0));
    ASSERT_EQ(frame->comboTemplate->count(), 2);
    EXPECT_EQ(frame->comboTemplate->itemText(0), "<b>report</b> - <i>Main template of this report.</i>");
    EXPECT_EQ(frame->comboTemplate->itemText(1), "<b>name</b> - <i>Name of report.</i>");
    EXPECT_EQ(frame->comboTemplate->currentIndex(), 0);

    // A tag the language has no description for shows the section's own,
    // which the language holds from then on.
    langs[0].rep_hints["ReportTskItm"]["name"].name = "Item name (translated).";
    frame->treeReport->SelectNode(NodeOf(*frame->treeReport, 19));
    ASSERT_GE(frame->listKeywords->count(), 2);
    EXPECT_EQ(frame->listKeywords->item(0)->text(), "<%index%> - Index of item in table.");
    EXPECT_EQ(frame->listKeywords->item(1)->text(), "<%name%> - Item name (translated).");
    EXPECT_EQ(langs[0].rep_hints["ReportTskItm"]["index"].name, "Index of item in table.");
    EXPECT_EQ(langs[0].rep_hints["ReportTskItm"]["r:header"].name, "Header of items table.");
    EXPECT_EQ(frame->comboTemplate->itemText(0).left(16), "<b>report</b> - ");

    // A node without a section empties both.
    frame->treeReport->SelectNode(NodeOf(*frame->treeReport, 1));
    EXPECT_EQ(frame->comboTemplate->count(), 0);
    EXPECT_EQ(frame->listKeywords->count(), 0);
}

TEST_F(RepTreeTest, ALanguageSwitchRelabelsTheTreeAndReadsTheTemplateAgainEditedOrNot)
{
    PlantTemplate(host.shipped + "Report.q6t", "Report");
    const Ptr<Report> report(new Report);
    TFrameRep* frame = NewFrame(report, "Report");
    frame->ShowReport();
    const std::string key = ReportNodeDescriptors::Get(tnPlanes).key;

    // Not edited: the texts of the page's template file replace the page's,
    // not those of a file named as the report now is; the root keeps the
    // name the page had before the read.
    report->name = "Before";
    report->report = "changed";
    PlantTemplate(host.user + "Before.q6t", "Before", "not the page's template");
    PlantTemplate(host.shipped + "Report.q6t", "After", "from file");
    langs.current = 1;
    langs[1].forms["FrameRep"][key].name = "Flat";
    frame->ReloadTemplate();
    EXPECT_NE(NodeOf(*frame->treeReport, 2)->Html().indexOf("Flat"), -1);
    EXPECT_EQ(report->report, "from file");
    EXPECT_EQ(report->name, "After");
    EXPECT_EQ(frame->treeReport->topLevelItem(0)->text(0).toStdString(), GetRepNodeCaption(tnTemplate, "Before"));

    // Edited since: the file's texts in the new language replace the edits
    // too, and the captions follow the language.
    report->name = "Before";
    frame->SetReportChanged();
    report->report = "my edit";
    langs[1].forms["FrameRep"][key].name = "Flach";
    frame->ReloadTemplate();
    EXPECT_EQ(report->report, "from file");
    EXPECT_NE(NodeOf(*frame->treeReport, 2)->Html().indexOf("Flach"), -1);
}

TEST_F(RepTreeTest, StoredNamesAreNeitherPathsNorMarkup)
{
    // A stored name that leaves the folder is never read as a path: a reload
    // reads the page's own template again.
    PlantTemplate(host.shipped + "Report.q6t", "../../x", "own");
    PlantTemplate(host.shipped + "../../x.q6t", "Planted");
    const Ptr<Report> report(new Report);
    TFrameRep* frame = NewFrame(report, "Report");
    ASSERT_EQ(report->name, "../../x");
    frame->ShowReport();
    report->report = "kept";
    frame->ReloadTemplate();
    EXPECT_EQ(report->report, "own");
    EXPECT_EQ(report->name, "../../x");

    // The name shows as text in the root and as it is in the page caption.
    report->name = "<b>T";
    frame->UpdateCaptions();
    const QString root = frame->treeReport->topLevelItem(0)->text(0);
    EXPECT_NE(root.indexOf("&lt;b&gt;T"), -1) << root.toStdString();
    EXPECT_EQ(root.indexOf("<b>T"), -1);
    EXPECT_EQ(repPage.Caption(), "<b>T 1-1");

    // A page of no template file, which looks for its report's name, reads
    // nothing for that name.
    const Ptr<Report> unread(new Report);
    TFrameRep* other = NewFrame(unread);
    other->ShowReport();
    unread->name = "../../x";
    unread->report = "kept";
    other->ReloadTemplate();
    EXPECT_EQ(unread->report, "kept");
    EXPECT_EQ(unread->name, "../../x");
}

TEST_F(RepTreeTest, AReloadWhileTheWorkerHoldsTheReportReadsNothing)
{
    PlantTemplate(host.shipped + "Report.q6t", "Report");
    TFrameRep* frame = NewFrame(Ptr<Report>(new Report), "Report");
    frame->ShowReport();
    frame->report.reset();
    frame->ReloadTemplate();
    EXPECT_FALSE(frame->report);
    EXPECT_EQ(frame->treeReport->topLevelItem(0)->text(0).toStdString(), GetRepNodeCaption(tnTemplate, ""));
}

TEST_F(RepTreeTest, AReportBuiltFromARealResultIsShownWithItsTree)
{
    delete source;
    const Ptr<Solution> solution = testsupport::CalculatedSmallSolution();
    for (const Ptr<IVehicle>& vehicle : *solution->task->GetVehicles()) vehicle->SetName("<i>&");
    source = new TFrameSol(&solPage, solution, 0);
    source->SetState(q6dStateFinished);
    const Ptr<Report> report(new Report);
    report->tsk->show = true;
    TFrameRep* frame = NewFrame(report);
    frame->Start(nullptr, nullptr);
    // A reload in the middle of the build finds no report: the build is shown
    // first and then built again in the new language.
    frame->ReloadTemplate();
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame->GetState() == q6dStateFinished; }, testsupport::kWorkBoundMs));
    EXPECT_TRUE(frame->timerRebuild->isActive());
    EXPECT_FALSE(frame->reloadAfterBuild);
    EXPECT_EQ(frame->treeReport->Nodes().size(), 29u);
    EXPECT_FALSE(frame->htmlReport->Text().empty());
    EXPECT_NE(frame->htmlReport->Text().find("&lt;i&gt;&amp;"), std::string::npos);
    EXPECT_EQ(frame->htmlReport->Text().find("<i>&"), std::string::npos);

    repPage.resize(900, 600);
    repPage.show();
    frame->resize(repPage.size());
    frame->treeReport->expandAll();
    const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/report_page.png");
    ASSERT_TRUE(repPage.grab().save(picture));
    std::cout << "report page: " << picture.toStdString() << std::endl;
    ASSERT_TRUE(ProcessEventsUntil([] { return TQ6DThread::Running() == 0; }, testsupport::kWorkBoundMs));
}

}  // namespace
