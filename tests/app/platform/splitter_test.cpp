#include "app/platform/splitter.h"

#include "app/platform/caption_panel.h"

#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(Splitter, SizesTheControlBeforeItAsTheHandlerAllows)
{
    QWidget column;
    // The widgets made with new belong to the column, which deletes them when it goes out of
    // scope.
    auto* layout = new QVBoxLayout(&column);
    auto* panel = new TCaptionPanel(&column, "pnlTop", nullptr);
    panel->SetHeight(100);
    auto* splitter = new TSplitter(&column, "splitterTop", panel);
    layout->addWidget(panel);
    layout->addWidget(splitter);
    layout->addStretch();
    column.resize(300, 400);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));

    std::vector<int> asked;
    // The size comes by reference: the handler notes what was asked, then cuts it to 150 or
    // refuses what is below 40.
    splitter->OnCanResize = [&](TSplitter* sender, int& size, bool& accept) {
        EXPECT_EQ(sender, splitter);
        asked.push_back(size);
        if (size > 150) size = 150;
        if (size < 40) accept = false;
    };
    struct Case {
        int size;
        bool taken;
        int height;
    };
    // 120 passes, 200 is cut to 150 and still counts as taken, and 30 is refused, so the height
    // stays 150. The cases build on each other and depend on their order.
    for (const Case& c : {Case{120, true, 120}, Case{200, true, 150}, Case{30, false, 150}, Case{-5, false, 150}}) {
        EXPECT_EQ(splitter->SizeControl(c.size), c.taken) << c.size;
        // Lets the layout act on the new size before the height is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(panel->height(), c.height) << c.size;
    }
    // The -5 reaches the handler as 0, so a handler need not expect negative sizes.
    EXPECT_EQ(asked, (std::vector<int>{120, 200, 30, 0}));

    // A drag of the bar asks for the height the pointer gives.
    asked.clear();
    const QPoint middle(splitter->width() / 2, 1);
    QTest::mousePress(splitter, Qt::LeftButton, {}, middle);
    const QPointF to(middle.x(), middle.y() - 20);
    // Built by hand to say that the left button is held during the move, which makes it a drag.
    QMouseEvent move(QEvent::MouseMove, to, splitter->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(splitter, &move);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, to.toPoint());
    // From 150, a move of 20 upwards asks for 130. One entry only: neither the press nor the
    // release asks again.
    EXPECT_EQ(asked, std::vector<int>{130});
    EXPECT_EQ(panel->height(), 130);

    splitter->SetControl(nullptr);
    EXPECT_FALSE(splitter->SizeControl(80));
}

TEST(Splitter, AcrossARowItSizesAWidth)
{
    QWidget row;
    auto* left = new QWidget(&row);
    // On the stack after its parent, so it is destroyed first and leaves the parent's children
    // before the parent deletes them.
    TSplitter splitter(&row, "splitterLeft", left, Qt::Horizontal);
    EXPECT_EQ(splitter.width(), TSplitter::kThickness);
    EXPECT_TRUE(splitter.SizeControl(90));
    EXPECT_EQ(left->width(), 90);
    // The size is set as the minimum too, so a layout does not squeeze the control below it.
    EXPECT_EQ(left->minimumWidth(), 90);
}

TEST(Splitter, WhileItsControlIsHiddenItSizesTheStandIn)
{
    QWidget column;
    auto* upper = new QWidget(&column);
    auto* lower = new QWidget(&column);
    TSplitter splitter(&column, "splitterLow", lower);
    splitter.SetStandIn(upper);
    // The column is not shown here, so neither child is visible on screen. What counts is whether
    // the control itself was hidden.
    EXPECT_EQ(splitter.Control(), lower);
    lower->hide();
    EXPECT_EQ(splitter.Control(), upper);
    EXPECT_TRUE(splitter.SizeControl(70));
    EXPECT_EQ(upper->height(), 70);
    lower->show();
    EXPECT_TRUE(splitter.SizeControl(40));
    EXPECT_EQ(lower->height(), 40);
    EXPECT_EQ(upper->height(), 70);
}

// A bar above its control (or left of it) sizes it the other way: moved
// away from the control it makes it larger.
TEST(Splitter, AControlAfterTheBarGrowsAsTheBarMovesAwayFromIt)
{
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        SCOPED_TRACE(orientation == Qt::Vertical ? "column" : "row");
        QWidget box;
        // The cast gives both branches of the conditional one type, as the two layout classes do
        // not convert to each other.
        QBoxLayout* layout = orientation == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(&box))
                                                         : new QHBoxLayout(&box);
        auto* fill = new QWidget(&box);
        auto* control = new QWidget(&box);
        auto* splitter = new TSplitter(&box, "splitterLow", control, orientation);
        const auto size = [&] { return orientation == Qt::Vertical ? control->height() : control->width(); };
        if (orientation == Qt::Vertical) control->setFixedHeight(100); else control->setFixedWidth(100);
        // The filler takes the remaining space, so what the control gains or loses has somewhere
        // to go.
        layout->addWidget(fill, 1);
        layout->addWidget(splitter);
        layout->addWidget(control);
        box.resize(400, 400);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        EXPECT_TRUE(splitter->ControlAfter());

        const QPoint middle(splitter->width() / 2, splitter->height() / 2);
        // Moving by -30, away from the control, makes 100 into 130; moving back by 50 then leaves
        // 80.
        for (const int by : {-30, 50}) {
            QTest::mousePress(splitter, Qt::LeftButton, {}, middle);
            const QPointF to = orientation == Qt::Vertical ? QPointF(middle.x(), middle.y() + by)
                                                           : QPointF(middle.x() + by, middle.y());
            QMouseEvent move(QEvent::MouseMove, to, splitter->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(splitter, &move);
            QTest::mouseRelease(splitter, Qt::LeftButton, {}, to.toPoint());
            // The layout has to move the bar to its new place before the next drag starts from it.
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(size(), 100 + 30 - 50);
    }
}
