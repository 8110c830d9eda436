#include "app/platform/html_tree.h"

#include "app/platform/image_list.h"

#include <QTest>
#include <vector>
#include <gtest/gtest.h>

TEST(HtmlTree, NodesKeepTheirKindAndAnAnchorClickReachesItsEvent)
{
    TImageList images;
    THtmlTreeView tree(nullptr, "treeDB", &images);
    THtmlTreeNode* category = tree.AddNode(nullptr, new THtmlTreeNode("<b>Vehicles</b>", 3));
    Ptr<Root> object(new Root);
    THtmlTreeNode* entry = tree.AddNode(category, new THtmlTreeNode("Lorry <a href=\"more\">more</a>", object));
    THtmlTreeNode* unknown = tree.AddNode(nullptr, new THtmlTreeNode("Other", 12));
    EXPECT_TRUE(category->IsCategory());
    EXPECT_EQ(category->Category(), 3);
    EXPECT_FALSE(entry->IsCategory());
    EXPECT_EQ(entry->Object().get(), object.get());
    EXPECT_FALSE(unknown->IsCategory());
    EXPECT_EQ(object->RefCount(), 2);

    tree.resize(300, 200);
    tree.expandAll();
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QStringList clicks;
    tree.OnAnchorClick = [&](THtmlTreeView* sender, const QString& anchor) {
        EXPECT_EQ(sender, &tree);
        clicks << anchor;
    };
    const QRect rect = tree.visualItemRect(entry);
    QPoint onAnchor(-1, -1);
    for (int x = rect.left(); x < rect.right() && onAnchor.x() < 0; ++x) {
        if (tree.AnchorAt(QPoint(x, rect.center().y())) == "more") onAnchor = QPoint(x + 2, rect.center().y());
    }
    ASSERT_GE(onAnchor.x(), 0) << "the anchor is not on the node";
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 3, rect.center().y()));
    EXPECT_TRUE(clicks.isEmpty());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, onAnchor);
    EXPECT_EQ(clicks, QStringList{"more"});
    EXPECT_EQ(tree.Selected(), entry);

    tree.clear();
    EXPECT_EQ(object->RefCount(), 1);
}

TEST(HtmlTree, SelectionChangesAndKeysReachTheirHandlers)
{
    TImageList images;
    THtmlTreeView tree(nullptr, "treeSolBoxList", &images);
    THtmlTreeNode* top = tree.AddNode(nullptr, new THtmlTreeNode("top", 0));
    tree.AddNode(top, new THtmlTreeNode("second", 2));
    THtmlTreeNode* first = tree.AddFirstChild(top, new THtmlTreeNode("<img src=\"idx:2\"/> first", 1));
    EXPECT_EQ(top->child(0), first);
    tree.AddNode(first, new THtmlTreeNode("leaf", 3));
    first->setExpanded(true);
    THtmlTreeView::CollapseAll(top);
    EXPECT_FALSE(first->isExpanded());

    const QColor base = tree.palette().color(QPalette::Base);
    EXPECT_EQ(tree.BackgroundColor(), static_cast<std::uint32_t>(base.red() | base.green() << 8 | base.blue() << 16));

    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    std::vector<THtmlTreeNode*> changes;
    tree.OnChange = [&](THtmlTreeView*, THtmlTreeNode* node) { changes.push_back(node); };
    tree.SelectNode(first);
    tree.SelectNode(first);
    EXPECT_TRUE(top->isExpanded());
    EXPECT_EQ(changes, std::vector<THtmlTreeNode*>{first});
    EXPECT_GE(tree.visualItemRect(first).height(), images.Pixmap(2).height());

    std::vector<int> seen;
    tree.OnKeyDown = [&](THtmlTreeView*, int& key, Qt::KeyboardModifiers modifiers) {
        if (key != Qt::Key_Control) seen.push_back(key);
        if (modifiers.testFlag(Qt::ControlModifier)) key = 0;
    };
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(tree.Selected(), first);
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(tree.Selected(), top->child(1));
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_Down, Qt::Key_Down}));
}
