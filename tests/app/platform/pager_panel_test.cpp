/*
 * Drives a tabbed pager and a collapsible caption panel with simulated mouse input and checks
 * which handlers run and what state is left. Each fixture builds a fresh widget and waits until
 * its window is exposed, because clicks and tab positions need a real layout. The handlers write
 * into fixture fields or locals, which the tests compare afterwards. Several handlers change the
 * widget from inside its own event, by deleting a page or collapsing the panel, so the widgets
 * have to stand that.
 */
#include "app/platform/caption_panel.h"
#include "app/platform/html_label.h"
#include "app/platform/image_list.h"
#include "app/platform/pager.h"

#include <QAbstractButton>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A pager with the pages task, A and B, shown.
class PagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pager = std::make_unique<TPager>(nullptr, "pagerMain", &images);
        for (const char* caption : {"task", "A", "B"}) {
            // The first argument owns the page and the second shows it. Here both are the pager,
            // so the pages go away with it.
            auto* page = new TPagerPage(pager.get(), pager.get(), caption);
            page->SetCaption(caption);
        }
        pager->resize(400, 300);
        pager->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pager.get()));
        pager->OnClosePage = [this](TPager*, int index, bool& allow) {
            closed.push_back(index);
            // The handler may delete the very page whose button was clicked. Since allow is false
            // either way, any page that disappears was removed here and not by the pager.
            if (removeOnClose) delete pager->Pages(index);
            allow = false;
        };
    }

    void ClickClose(int index)
    {
        auto* button = qobject_cast<QAbstractButton*>(pager->tabBar()->tabButton(index, QTabBar::RightSide));
        // A failed assertion leaves only this helper, not the test that called it; the checks
        // after the call still run.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The pager gets the address of this list. Members are destroyed in reverse order, so the list
    // has to be declared before the pager to outlive it.
    TImageList images;
    std::unique_ptr<TPager> pager;
    std::vector<int> closed;
    bool removeOnClose = false;
};

}  // namespace

TEST_F(PagerTest, CloseButtonAsksTheHandlerAndLeavesThePage)
{
    ClickClose(2);
    EXPECT_EQ(closed, std::vector<int>{2});
    ASSERT_EQ(pager->PageCount(), 3);
    EXPECT_EQ(pager->Pages(2)->Caption(), QString("B"));

    // The same button is clicked again, now with a handler that deletes the page. The recorded
    // index is 2 both times, but the page count falls from 3 to 2.
    removeOnClose = true;
    ClickClose(2);
    EXPECT_EQ(closed, (std::vector<int>{2, 2}));
    EXPECT_EQ(pager->PageCount(), 2);
}

TEST_F(PagerTest, HiddenTabKeepsEveryIndex)
{
    // Hiding a tab only takes it off the bar: the page is still counted, and B stays at index 2
    // although it is now the second tab to be seen.
    pager->Pages(1)->SetTabVisible(false);
    EXPECT_FALSE(pager->Pages(1)->TabVisible());
    EXPECT_EQ(pager->PageCount(), 3);
    EXPECT_EQ(pager->Pages(2)->Caption(), QString("B"));
    EXPECT_EQ(pager->Pages(2)->PageIndex(), 2);
    // B's close button still reports B's own index.
    ClickClose(2);
    EXPECT_EQ(closed, std::vector<int>{2});
}

TEST_F(PagerTest, ChangeEventFiresOncePerChangeOfTheActivePage)
{
    int changes = 0;
    pager->OnChange = [&](TPager*) { ++changes; };
    pager->SetActivePageIndex(1);
    // Setting the page that is already active must not raise the event, so the count stays at 1.
    pager->SetActivePageIndex(1);
    EXPECT_EQ(changes, 1);
    // A click on the tab has to raise the same event as a change made by code.
    QTest::mouseClick(pager->tabBar(), Qt::LeftButton, {}, pager->tabBar()->tabRect(2).center());
    EXPECT_EQ(pager->ActivePageIndex(), 2);
    EXPECT_EQ(changes, 2);
}

TEST_F(PagerTest, DeletingTheOwnerDeletesThePage)
{
    auto owner = std::make_unique<QObject>();
    // This page is owned by a separate object and only shown in the pager. Deleting that object
    // must also take the page out of the pager, or its count would stay at 4.
    new TPagerPage(owner.get(), pager.get(), "result");
    ASSERT_EQ(pager->PageCount(), 4);
    owner.reset();
    EXPECT_EQ(pager->PageCount(), 3);
}

namespace {

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The panel also takes the address of the image list, so the list is declared first here
        // too.
        panel = std::make_unique<TCaptionPanel>(nullptr, "pnlTaskItm", &images);
        panel->resize(300, 150);
        panel->SetHeight(150);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    TImageList images;
    std::unique_ptr<TCaptionPanel> panel;
};

}  // namespace

TEST_F(PanelTest, CollapsedPanelIsItsCaptionBar)
{
    panel->SetCollapsed(true);
    // One turn of the event loop lets pending layout work finish before the size is read.
    QTest::qWait(0);
    EXPECT_EQ(panel->height(), 20);
    EXPECT_FALSE(panel->Client()->isVisible());

    panel->SetCollapsed(false);
    QTest::qWait(0);
    EXPECT_EQ(panel->height(), 150);
    EXPECT_TRUE(panel->Client()->isVisible());

    // The bar height is changed while the panel is open, and the next collapse must use the new 26
    // instead of the 20 seen above.
    panel->SetCaptionHeight(26);
    panel->SetCollapsed(true);
    EXPECT_EQ(panel->height(), 26);
}

TEST_F(PanelTest, CanResizeHandlerDecidesTheSize)
{
    int resizes = 0;
    panel->OnResize = [&](TCaptionPanel*) { ++resizes; };
    // The handler can change the height or refuse it. For 200 it lowers the height to 120 and
    // SetHeight succeeds; for 30 it clears resize, so SetHeight returns false and the panel stays
    // at 120.
    panel->OnCanResize = [](TCaptionPanel*, int&, int& newHeight, bool& resize) {
        if (newHeight > 120) newHeight = 120;
        if (newHeight < 40) resize = false;
    };
    EXPECT_TRUE(panel->SetHeight(200));
    EXPECT_EQ(panel->height(), 120);
    EXPECT_GE(resizes, 1);
    EXPECT_FALSE(panel->SetHeight(30));
    EXPECT_EQ(panel->height(), 120);
}

TEST_F(PanelTest, ClickOnACaptionAnchorReachesTheClickEvent)
{
    QStringList clicks;
    panel->OnAnchorClick = [&](TCaptionPanel*, const QString& anchor) { clicks << anchor; };
    panel->SetCaption("<img src=\"idx:1\"> <b>Items</b> <a href=\"alarm\">check</a>");
    THtmlLabel* label = panel->CaptionLabel();

    // A click beside the anchor raises nothing; one on it raises its href.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(1, label->height() / 2));
    EXPECT_TRUE(clicks.isEmpty());
    QPoint onAnchor(-1, -1);
    // The anchor's place depends on the font, so the loop feels its way along the middle of the
    // label until AnchorAt answers. Two pixels more put the click inside the text and not on its
    // edge.
    for (int x = 0; x < label->width() && onAnchor.x() < 0; ++x) {
        if (label->AnchorAt(QPoint(x, label->height() / 2)) == "alarm") onAnchor = QPoint(x + 2, label->height() / 2);
    }
    ASSERT_GE(onAnchor.x(), 0) << "the anchor is not on the caption bar";
    QTest::mouseClick(label, Qt::LeftButton, {}, onAnchor);
    EXPECT_EQ(clicks, QStringList{"alarm"});
}

TEST_F(PanelTest, TheHintHandlersAnswerIsTheCaptionsToolTip)
{
    QStringList asked;
    // The hint comes in as the anchor's href and goes out as the text to show; an empty text means
    // no tool tip.
    panel->OnAnchorHint = [&](TCaptionPanel*, QString& hint) {
        asked << hint;
        hint = hint == "alarm" ? QString("Some rows are wrong") : QString();
    };
    panel->SetCaption("<b>Items</b> <a href=\"alarm\">check</a> and <a href=\"x\">more</a>");
    THtmlLabel* label = panel->CaptionLabel();
    auto pointOn = [&](const QString& anchor) {
        for (int x = 0; x < label->width(); ++x)
            if (label->AnchorAt(QPoint(x, label->height() / 2)) == anchor) return QPoint(x + 2, label->height() / 2);
        // A point of (-1, -1) means that no place along the middle of the label belongs to the
        // anchor.
        return QPoint(-1, -1);
    };
    ASSERT_GE(pointOn("x").x(), 0);

    QTest::mouseMove(label, pointOn("alarm"));
    EXPECT_EQ(label->toolTip(), QString("Some rows are wrong"));
    QTest::mouseMove(label, pointOn("x"));
    EXPECT_TRUE(label->toolTip().isEmpty());
    QTest::mouseMove(label, pointOn("alarm"));
    QTest::mouseMove(label, QPoint(1, label->height() / 2));
    EXPECT_TRUE(label->toolTip().isEmpty());
    // Leaving the anchors asks nothing.
    EXPECT_EQ(asked, QStringList({"alarm", "x", "alarm"}));

    // Without a handler the anchor is its own hint.
    panel->OnAnchorHint = nullptr;
    QTest::mouseMove(label, pointOn("x"));
    EXPECT_EQ(label->toolTip(), QString("x"));
}

TEST_F(PanelTest, AHandlerThatCollapsesKeepsTheOpenHeightAndTheCloseButtonHides)
{
    // The handler collapses the panel while SetHeight is still running. A height of 30 becomes the
    // bar's 20, yet the remembered open height must stay 150, or opening the panel again would
    // leave it at bar size. A height of 90 keeps it open and becomes the new open height.
    panel->OnCanResize = [](TCaptionPanel* sender, int&, int& newHeight, bool&) {
        sender->SetCollapsed(newHeight < 40);
        if (newHeight < 40) newHeight = 20;
    };
    EXPECT_TRUE(panel->SetHeight(30));
    EXPECT_TRUE(panel->Collapsed());
    EXPECT_EQ(panel->height(), 20);
    EXPECT_EQ(panel->ExpandedHeight(), 150);
    panel->SetCollapsed(false);
    EXPECT_EQ(panel->height(), 150);
    EXPECT_TRUE(panel->SetHeight(90));
    EXPECT_EQ(panel->ExpandedHeight(), 90);

    int closes = 0;
    panel->OnClose = [&](TCaptionPanel* sender) {
        // The panel is already hidden when the handler runs, so the handler can rely on that.
        EXPECT_TRUE(sender->isHidden());
        ++closes;
    };
    EXPECT_TRUE(panel->CloseButton()->isHidden());
    panel->SetShowClose(true);
    EXPECT_TRUE(panel->CloseButton()->isVisible());
    QTest::mouseClick(panel->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
}
