// The one guard every tool tip passes: what it makes of a text, and the tips
// of Qt's own widget kinds (items, header sections, tabs, menu actions),
// each naming a planted fifo as a picture.
#include "app/platform/tool_tips.h"

#include "support/planted_fifo.h"
#include "support/scratch_dir.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(ToolTipGuard, TextsAreCutFirstAndShownPlainUnlessTheProgramWroteHtml)
{
    struct Case {
        QString text;
        TTipFormat format;
        QString shown;
    };
    const QString picture = QStringLiteral("<b>x</b><img src=\"/dev/zero\">y");
    // Plain text that could pass for HTML comes out escaped, while other plain text stays as it
    // is. At the limit nothing is cut; one character more and the text ends in an ellipsis that
    // comes on top of the limit. The last case shows that HTML is cut as well.
    const std::vector<Case> cases = {
        {"Undo<br/><b>all</b>", TTipFormat::Html, "Undo<br/><b>all</b>"},
        {"a < b", TTipFormat::Html, "a < b"},
        {"Tom & Jerry", TTipFormat::Plain, "Tom & Jerry"},
        // A name that reads as HTML stays its characters.
        {"<b>bold</b>", TTipFormat::Plain, Qt::convertFromPlainText("<b>bold</b>", Qt::WhiteSpaceNormal)},
        {picture, TTipFormat::Plain, Qt::convertFromPlainText(picture, Qt::WhiteSpaceNormal)},
        {QString(kToolTipChars, 'n'), TTipFormat::Plain, QString(kToolTipChars, 'n')},
        {QString(kToolTipChars + 1, 'n'), TTipFormat::Plain, QString(kToolTipChars, 'n') + QChar(0x2026)},
        {QString(8 << 20, 'n'), TTipFormat::Html, QString(kToolTipChars, 'n') + QChar(0x2026)},
    };
    for (const Case& c : cases) {
        // Only the first 40 characters, since one of the texts has over eight million.
        SCOPED_TRACE(c.text.left(40).toStdString());
        EXPECT_EQ(GuardedToolTip(c.text, c.format), c.shown);
    }
    // HTML that asks for a picture keeps its text, not its markup.
    const QString safe = GuardedToolTip(picture, TTipFormat::Html);
    // The word stands only in the picture's path, so its absence shows that the path is gone.
    EXPECT_FALSE(safe.contains("zero")) << safe.toStdString();
    EXPECT_TRUE(safe.contains("x")) << safe.toStdString();
    // A pair of UTF-16 halves is never cut apart.
    const QString wide = QString(kToolTipChars - 1, 'n') + QString::fromUtf8("\xF0\x9F\x98\x80") + "tail";
    // The emoji takes two UTF-16 units, and only the first would fit in the last place. Both are
    // dropped, so the text is one shorter than the limit before its ellipsis.
    EXPECT_EQ(GuardedToolTip(wide, TTipFormat::Plain), QString(kToolTipChars - 1, 'n') + QChar(0x2026));
}

TEST(ToolTipGuard, QtsOwnWidgetKindsShowTheirTipsThroughTheGuard)
{
    testsupport::ScratchDir dir("tool-tip-kinds");
    // Stands in for the picture and tells whether it was opened; its name gives the word looked
    // for below.
    testsupport::PlantedFifo fifo(dir.File("zero"));
    ASSERT_TRUE(fifo.Planted());
    // Called once, before the widgets exist; none of them is given a guard of its own.
    GuardToolTips();
    const QString text = QStringLiteral("<img src=\"%1\">tip").arg(QString::fromStdString(fifo.Path()));

    QStandardItemModel model(2, 2);
    model.setItem(0, 0, new QStandardItem("cell"));
    model.item(0, 0)->setToolTip(text);
    model.setHeaderData(0, Qt::Horizontal, text, Qt::ToolTipRole);
    QTableView table;
    table.setModel(&model);
    table.resize(300, 200);
    table.show();
    QTabBar tabs;
    tabs.addTab("tab");
    tabs.setTabToolTip(0, text);
    tabs.show();
    QMenu menu;
    // A menu does not show the tips of its actions unless told to.
    menu.setToolTipsVisible(true);
    QAction* action = menu.addAction("action");
    action->setToolTip(text);
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));

    // The table and its header take the event at their viewport, the tab bar and the menu at the
    // widget itself. Each point is in the coordinates of the widget named beside it.
    const std::vector<std::pair<const char*, std::pair<QWidget*, QPoint>>> hovers = {
        {"item", {table.viewport(), table.visualRect(model.index(0, 0)).center()}},
        {"header", {table.horizontalHeader()->viewport(), QPoint(table.horizontalHeader()->sectionViewportPosition(0) + 5, 5)}},
        {"tab", {&tabs, tabs.tabRect(0).center()}},
        {"menu action", {&menu, menu.actionGeometry(action).center()}},
    };
    for (const auto& [what, hover] : hovers) {
        SCOPED_TRACE(what);
        const auto& [widget, at] = hover;
        // Sent directly, as Qt sends it when the pointer rests, so the test needs no pointer and
        // no waiting.
        QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &help);
        // The words after the picture must still be shown: a guard that dropped the whole tip
        // would fail here.
        EXPECT_TRUE(QToolTip::text().contains("tip")) << QToolTip::text().toStdString();
        EXPECT_FALSE(QToolTip::text().contains("zero")) << QToolTip::text().toStdString();
        QToolTip::hideText();
        QApplication::processEvents();
        // Looked at after the events have run, so that loading put off until the tip is drawn
        // would be seen too.
        EXPECT_EQ(fifo.Opened(), 0);
    }
}

}  // namespace
