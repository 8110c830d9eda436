/*
 * Drives the HTML tree as a user and as code would, and checks what its handlers hear. Nodes are
 * built with a number or an object and handed to the tree, which then owns them. Mouse tests show
 * the tree first, then ask it for the rectangle of a node, anchor or switch and click there.
 * Changes made through SetSwitch stay silent, while selecting a node is reported whether it comes
 * from code or from a key.
 */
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
    // A number alone does not make a category: 3 is taken as one, 12 is not.
    THtmlTreeNode* unknown = tree.AddNode(nullptr, new THtmlTreeNode("Other", 12));
    EXPECT_TRUE(category->IsCategory());
    EXPECT_EQ(category->Category(), 3);
    EXPECT_FALSE(entry->IsCategory());
    EXPECT_EQ(entry->Object().get(), object.get());
    EXPECT_FALSE(unknown->IsCategory());
    // One reference is the test's own, the other the node's; the count falls back to 1 once the
    // tree is cleared and the node deleted.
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
    // Walks along the middle line of the node until the anchor answers, then steps two pixels
    // inside it. The point stays at -1 if there is none, which the assertion below catches.
    for (int x = rect.left(); x < rect.right() && onAnchor.x() < 0; ++x) {
        if (tree.AnchorAt(QPoint(x, rect.center().y())) == "more") onAnchor = QPoint(x + 2, rect.center().y());
    }
    ASSERT_GE(onAnchor.x(), 0) << "the anchor is not on the node";
    // The same node clicked away from its link: no anchor event may come of it.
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
    // Goes in ahead of "second", which becomes child 1.
    THtmlTreeNode* first = tree.AddFirstChild(top, new THtmlTreeNode("<img src=\"idx:2\"/> first", 1));
    EXPECT_EQ(top->child(0), first);
    tree.AddNode(first, new THtmlTreeNode("leaf", 3));
    first->setExpanded(true);
    // Closes the nodes below the given one as well, here "first" with its leaf.
    THtmlTreeView::CollapseAll(top);
    EXPECT_FALSE(first->isExpanded());

    const QColor base = tree.palette().color(QPalette::Base);
    // The colour is packed with red in the lowest byte: pure red would be 0x0000FF.
    EXPECT_EQ(tree.BackgroundColor(), static_cast<std::uint32_t>(base.red() | base.green() << 8 | base.blue() << 16));

    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    std::vector<THtmlTreeNode*> changes;
    tree.OnChange = [&](THtmlTreeView*, THtmlTreeNode* node) { changes.push_back(node); };
    tree.SelectNode(first);
    // Selecting the node that is already selected reports no second change.
    tree.SelectNode(first);
    // The parent was closed, so selecting a node inside it has to open it.
    EXPECT_TRUE(top->isExpanded());
    EXPECT_EQ(changes, std::vector<THtmlTreeNode*>{first});
    // The row grows to hold the picture that the node's markup names.
    EXPECT_GE(tree.visualItemRect(first).height(), images.Pixmap(2).height());

    std::vector<int> seen;
    tree.OnKeyDown = [&](THtmlTreeView*, int& key, Qt::KeyboardModifiers modifiers) {
        // QTest also sends a press of the Control key itself for a click with that modifier; it is
        // left out so that only the arrow keys are counted.
        if (key != Qt::Key_Control) seen.push_back(key);
        // A key set to 0 goes no further, so the first Down leaves the selection where it was.
        if (modifiers.testFlag(Qt::ControlModifier)) key = 0;
    };
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(tree.Selected(), first);
    QTest::keyClick(&tree, Qt::Key_Down);
    // "first" is closed, so Down skips its leaf and lands on "second".
    EXPECT_EQ(tree.Selected(), top->child(1));
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_Down, Qt::Key_Down}));
}

TEST(HtmlTree, CheckBoxesAndOneRadioGroupPerParentRaiseClicksOnlyFromTheUser)
{
    THtmlTreeView tree(nullptr, "treeReport", nullptr);
    THtmlTreeNode* root = tree.AddNode(nullptr, new THtmlTreeNode("root", 0));
    auto add = [&](THtmlTreeNode* parent, THtmlTreeNode::Switch kind) {
        auto* node = tree.AddNode(parent, new THtmlTreeNode("<b>n</b>", 1));
        node->SetSwitchKind(kind);
        return node;
    };
    THtmlTreeNode* groupA = add(root, THtmlTreeNode::Switch::None);
    THtmlTreeNode* a1 = add(groupA, THtmlTreeNode::Switch::Radio);
    THtmlTreeNode* a2 = add(groupA, THtmlTreeNode::Switch::Radio);
    THtmlTreeNode* groupB = add(root, THtmlTreeNode::Switch::None);
    THtmlTreeNode* b1 = add(groupB, THtmlTreeNode::Switch::Radio);
    THtmlTreeNode* box = add(root, THtmlTreeNode::Switch::CheckBox);
    // Nodes lists the tree depth first, each parent ahead of its children.
    EXPECT_EQ(tree.Nodes(), (std::vector<THtmlTreeNode*>{root, groupA, a1, a2, groupB, b1, box}));

    std::vector<std::pair<THtmlTreeNode*, bool>> checks;
    std::vector<THtmlTreeNode*> radios;
    tree.OnCheckBoxClick = [&](THtmlTreeView*, THtmlTreeNode* node, bool on) { checks.emplace_back(node, on); };
    tree.OnRadioClick = [&](THtmlTreeView*, THtmlTreeNode* node) { radios.push_back(node); };

    // From code: states change, no event.
    tree.SetSwitch(a1, true);
    tree.SetSwitch(b1, true);
    tree.SetSwitch(box, true);
    // This node has no switch, so the call leaves it off.
    tree.SetSwitch(groupA, true);
    // Both radio buttons can be on because they have different parents, and each parent forms a
    // group of its own.
    EXPECT_TRUE(a1->SwitchOn() && b1->SwitchOn() && box->SwitchOn());
    EXPECT_FALSE(groupA->SwitchOn());
    EXPECT_TRUE(checks.empty() && radios.empty());

    // Turning a2 on turns a1 off and leaves the other group alone.
    tree.resize(300, 300);
    tree.expandAll();
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    ASSERT_FALSE(tree.SwitchRect(a2).isEmpty());
    EXPECT_TRUE(tree.SwitchRect(groupA).isEmpty());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.SwitchRect(a2).center());
    EXPECT_TRUE(a2->SwitchOn());
    EXPECT_FALSE(a1->SwitchOn());
    EXPECT_TRUE(b1->SwitchOn());
    EXPECT_EQ(radios, std::vector<THtmlTreeNode*>{a2});
    // A radio button already on raises nothing.
    tree.ClickSwitch(a2);
    EXPECT_EQ(radios.size(), 1u);
    // Clicking beside the switch only selects.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(box).center() + QPoint(40, 0));
    EXPECT_TRUE(checks.empty());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.SwitchRect(box).center());
    // The box was turned on from code above, so the click turns it off, and the event carries the
    // new state.
    EXPECT_FALSE(box->SwitchOn());
    EXPECT_EQ(checks, (std::vector<std::pair<THtmlTreeNode*, bool>>{{box, false}}));
}
