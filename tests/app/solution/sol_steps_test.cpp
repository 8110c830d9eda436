// The step style of a solution page: both views, the table and the tree
// follow it; and the steps page's pictures, rendered once per link and
// style from the summary view.
#include <QImage>
#include <iostream>
#include <memory>

#include <gtest/gtest.h>

#include "app/platform/grid/grid_view.h"
#include "app/platform/html_tree.h"
#include "app/platform/html_view.h"
#include "app/platform/pager.h"
#include "app/solution/sol_frame.h"
#include "reports/report.h"
#include "support/pixels.h"
#include "support/small_solution.h"
#include "page_host.h"

namespace {

using namespace KESL::Q6D;

// The "q6d:" sources of the page the view shows.
std::vector<std::string> Links(const THtmlView& view)
{
    std::vector<std::string> sources, links;
    // Called just for the list of sources it collects; the text it returns is dropped.
    THtmlView::ReplaceImageSources(view.Text(), sources);
    for (const std::string& source : sources) {
        // Other image sources, such as pictures given by index, are left out. A source shorter
        // than four characters simply compares unequal.
        if (source.compare(0, 4, "q6d:") == 0) links.push_back(source);
    }
    return links;
}

// One calculated solution serves the whole suite, while each test makes its own frame and so
// starts with its own pictures and step style. Tests must leave the solution as it is, since the
// next one reads it too.
class SolStepsTest : public ::testing::Test {
protected:
    // The boxes are pure red, which lets a test find them on the rendered page by counting red
    // pixels. The Ptr lives on the heap so that TearDownTestSuite can release the solution before
    // static objects are destroyed.
    static void SetUpTestSuite() { calculated = new Ptr<Solution>(testsupport::CalculatedSmallSolutionIn(0xFF0000)); }
    static void TearDownTestSuite()
    {
        delete calculated;
        calculated = nullptr;
    }
    static std::unique_ptr<TFrameSol> Loaded()
    {
        auto frame = std::make_unique<TFrameSol>(nullptr, *calculated, 1);
        frame->LoadResult();
        return frame;
    }
    // Finds a step by its Category, not by its position among the children. Steps count from 0, so
    // step 0 is the one titled "Step 1". An unknown vehicle or step gives null.
    static THtmlTreeNode* StepNode(TFrameSol& frame, int vehicle, int step)
    {
        auto* node = static_cast<THtmlTreeNode*>(frame.treeSolBoxList->topLevelItem(vehicle));
        for (int k = 0; node && k < node->childCount(); ++k) {
            auto* child = static_cast<THtmlTreeNode*>(node->child(k));
            if (child->Category() == step) return child;
        }
        return nullptr;
    }

    static Ptr<Solution>* calculated;
    FakePageHost host;
};
Ptr<Solution>* SolStepsTest::calculated = nullptr;

TEST_F(SolStepsTest, TheTableTheTreeAndBothViewsFollowANewStyle)
{
    const auto frame = Loaded();
    const Ptr<Solution>& solution = *calculated;
    const Ptr<PackResultElement> element = solution->GetElements().front();
    // The fatal checks inside need a function returning void, and they leave only this lambda, not
    // the test. Later checks still run after one fails here.
    const auto expectSteps = [&](const StepStyle& style) {
        // One title row, then for each vehicle a row of its own and one per step. Two vehicles
        // with 3 and 4 steps would give 1 + 4 + 5 = 10 rows.
        int rows = 1;
        for (const Ptr<PackResultElement>& e : solution->GetElements())
            rows += static_cast<int>(e->GetStep(style).size()) + 1;
        EXPECT_EQ(frame->gridSolTable->Grid().AllRowCount(), rows);
        for (const Ptr<GLView>& view : {frame->view, frame->mainView}) {
            EXPECT_EQ(view->GetStepStyle().level, style.level);
            EXPECT_EQ(view->GetStepStyle().direction, style.direction);
        }
        // Under planes the tree counts the planes, as the view does.
        if (style.level == -1) {
            // Here the number of planes is taken from the view's step, so the view must be on the
            // first vehicle, and the tree is checked for that vehicle alone.
            EXPECT_EQ(frame->view->GetElement().get(), element.get());
            EXPECT_EQ(frame->treeSolBoxList->topLevelItem(0)->childCount(), frame->view->GetStep());
            return;
        }
        int i = 0;
        for (const Ptr<PackResultElement>& e : solution->GetElements()) {
            ASSERT_LT(i, frame->treeSolBoxList->topLevelItemCount());
            EXPECT_EQ(frame->treeSolBoxList->topLevelItem(i++)->childCount(), static_cast<int>(e->GetStep(style).size()));
        }
    };
    // Multi blocks and single items cut the load differently.
    ASSERT_NE(element->GetStep(StepStyle(0, 0)).size(), element->GetStep(StepStyle(2, 0)).size());
    // Starts at step 0, so that standing at the last step afterwards must be the work of
    // SetStepStyle.
    frame->view->SelectElement(element, 0);

    frame->SetStepStyle(2);
    expectSteps(StepStyle(2, 0));
    // The 3-D view shows its vehicle at the last step of the new style, and
    // the tree follows it.
    const int last = static_cast<int>(element->GetStep(StepStyle(2, 0)).size());
    EXPECT_EQ(frame->view->GetElement().get(), element.get());
    EXPECT_EQ(frame->view->GetStep(), last);
    ASSERT_TRUE(frame->treeSolBoxList->Selected());
    EXPECT_EQ(frame->treeSolBoxList->Selected()->Object().get(), static_cast<const Root*>(element.get()));

    // Level and direction change independently: this call keeps level 2, and the later change to
    // level -1 keeps direction 2.
    frame->SetStepDirection(2);
    EXPECT_EQ(frame->stepStyle.level, 2);
    EXPECT_EQ(frame->stepStyle.direction, 2);
    expectSteps(StepStyle(2, 2));

    frame->SetStepStyle(-1);
    EXPECT_EQ(frame->stepStyle.level, -1);
    EXPECT_EQ(frame->stepStyle.direction, 2);
    expectSteps(StepStyle(-1, 2));
}

TEST_F(SolStepsTest, AStepShowsItsPicturesRenderedOncePerLinkAndStyle)
{
    const auto frame = Loaded();
    THtmlTreeNode* step = StepNode(*frame, 0, 0);
    ASSERT_TRUE(step);
    // Selecting the node is what puts the step's text and its picture links on the steps page.
    frame->treeSolBoxList->SelectNode(step);
    const std::vector<std::string> links = Links(*frame->htmlSolSteps);
    ASSERT_EQ(links.size(), 5u);
    EXPECT_NE(frame->htmlSolSteps->Text().find("Step 1"), std::string::npos);

    frame->resize(900, 700);
    // The page is made active and shown before the grab, so that it is drawn with its pictures.
    // The lookups further down read the frame's map without requesting anything, so they need this
    // done first.
    frame->pagerSol->SetActivePageIndex(frame->pageSolSteps->PageIndex());
    frame->show();
    const QImage shown = frame->htmlSolSteps->grab().toImage();
    EXPECT_GT(RedPixels(shown), 2000);
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/solution-steps-page.png");
    ASSERT_TRUE(shown.save(path));
    std::cout << "steps page: " << path.toStdString() << std::endl;
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        // The key joins the link with the step style, so one link has a separate picture for each
        // style.
        const auto found = frame->pictures.find(MakePictKey(link, frame->stepStyle, 0, 0));
        ASSERT_NE(found, frame->pictures.end());
        EXPECT_GE(found->second.size, 2);
        EXPECT_LE(std::max(found->second.width, found->second.height), 500);
    }

    // Shown again: the same pictures, none rendered anew.
    std::map<std::string, const unsigned char*> blocks;
    // The address of each picture's data is kept, not its content: a new render could give equal
    // bytes, but a kept picture still has the same block.
    for (const auto& [key, picture] : frame->pictures) blocks[key] = picture.data.get();
    frame->treeSolBoxList->SelectNode(StepNode(*frame, 0, 1));
    frame->treeSolBoxList->SelectNode(step);
    for (const std::string& link : links) {
        QByteArray stream;
        frame->htmlSolStepsImageRequest(frame->htmlSolSteps, link, stream);
        // FF D8 are the two bytes a JPEG stream starts with, which is also why a picture's size
        // must be at least 2.
        EXPECT_TRUE(stream.startsWith("\xFF\xD8")) << link;
    }
    frame->htmlSolSteps->grab();
    for (const auto& [key, picture] : frame->pictures) {
        // Pictures added while step 1 was selected have no earlier address and are skipped. Asking
        // count first also keeps the index operator from inserting a null entry.
        if (blocks.count(key)) {
            EXPECT_EQ(picture.data.get(), blocks[key]) << key;
        }
    }
    const std::size_t before = frame->pictures.size();

    // Another style: the same links under new keys, the old ones kept.
    frame->SetStepDirection(1);
    for (const std::string& link : links) {
        QByteArray stream;
        frame->htmlSolStepsImageRequest(frame->htmlSolSteps, link, stream);
        EXPECT_FALSE(stream.isEmpty());
        EXPECT_TRUE(frame->pictures.count(MakePictKey(link, StepStyle(0, 0), 0, 0))) << link;
        EXPECT_TRUE(frame->pictures.count(MakePictKey(link, StepStyle(0, 1), 0, 0))) << link;
    }
    // At least one new picture per link must be there; more are allowed, since the page may have
    // requested others on its own.
    EXPECT_GE(frame->pictures.size(), before + links.size());

    // An entry a failed render left empty is rendered at the next request.
    const std::string key = MakePictKey(links[0], frame->stepStyle, 0, 0);
    // The style is now level 0 with direction 1, so this empties the entry just rendered for the
    // first link. A key that merely exists must not count as a finished picture.
    frame->pictures[key] = Q6DPict();
    QByteArray again;
    frame->htmlSolStepsImageRequest(frame->htmlSolSteps, links[0], again);
    EXPECT_TRUE(again.startsWith("\xFF\xD8"));
    EXPECT_GE(frame->pictures[key].size, 2);
}

TEST_F(SolStepsTest, WithoutAResultNoPictureIsHandedBack)
{
    // LoadResult is left out on purpose, unlike in Loaded(). The request must then leave the
    // stream empty and add no entry to the map.
    TFrameSol frame(nullptr, *calculated, 1);
    QByteArray stream;
    frame.htmlSolStepsImageRequest(frame.htmlSolSteps, "q6d: step=0 vehicle=0 view=x", stream);
    EXPECT_TRUE(stream.isEmpty());
    EXPECT_TRUE(frame.pictures.empty());
}

}  // namespace
