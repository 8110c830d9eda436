#include "app/platform/html_tree.h"

#include "app/platform/image_list.h"

#include <QTest>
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
