// The box list tree beside the 3-D view: its levels, captions and colours.
#include "app/solution/sol_box_tree.h"

#include <gtest/gtest.h>

#include "app/grids/grid_texts.h"
#include "app/platform/html_tree.h"
#include "app/solution/html_escape.h"
#include "app/solution/sol_frame.h"
#include "job/solution.h"
#include "placement/block_multi.h"
#include "result/result_fakes.h"

namespace {

using namespace restest;

// A cube of 100 a side, so the positions in the tests step by 100.
Ptr<Item3dImpl> Coloured(const std::string& name, ULong color)
{
    const Ptr<Item3dImpl> item = Box(100, 100, 100, 1.0, 1, name);
    item->SetColor(color);
    return item;
}

Ptr<PackResultElement> LorryOf(std::initializer_list<Ptr<IPackedSet>> sets)
{
    return Packed(OfKind(VehicleKind(1), "Lorry A", 6000, 2400, 2500), Holding(sets));
}

// Reads only the direct children, in their order in the tree, and only column 0.
QStringList Captions(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i) texts << node->child(i)->text(0);
    return texts;
}

TEST(SolBoxTree, VehiclesHoldTheirStepsFromTheLastDownFolded)
{
    const Ptr<Item3dImpl> a = Coloured("A", 0xFFFFFF);
    const Ptr<Solution> s(new Solution);
    const Ptr<PackResultElement> first = LorryOf({SetOf({At(a, 0)})});
    // Three steps one above the other at heights 0, 100 and 200. The middle one holds two boxes of
    // the same item, which lets the test see how equal boxes are grouped.
    const Ptr<PackResultElement> second =
        LorryOf({SetOf({At(a, 0)}), SetOf({At(a, 0, 0, 100), At(a, 100, 0, 100)}), SetOf({At(a, 0, 0, 200)})});
    // A vehicle with no packed set, which must still get its own row but no children.
    const Ptr<PackResultElement> bare(new PackResultElement);
    bare->vehicle_value = OfKind(VehicleKind(3), "T", 6000, 2400, 2500);
    for (const auto& e : {first, second, bare}) s->Append(e);

    TFrameSol frame(nullptr, s, 1);
    frame.stepStyle = StepStyle(-1);
    frame.FillBoxListTree();
    THtmlTreeView& tree = *frame.treeSolBoxList;
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    auto* node = dynamic_cast<THtmlTreeNode*>(tree.topLevelItem(1));
    // The node keeps its object as a Root, so the element is cast to Root before the addresses are
    // compared.
    EXPECT_EQ(node->Object().get(), static_cast<Root*>(second.get()));
    EXPECT_EQ(dynamic_cast<THtmlTreeNode*>(tree.topLevelItem(0))->Object().get(), static_cast<Root*>(first.get()));
    ASSERT_EQ(node->childCount(), 3);
    for (int row = 0; row < 3; ++row) {
        auto* step = dynamic_cast<THtmlTreeNode*>(node->child(row));
        // Steps run from the last to the first while the category stays the index from zero. Row 0
        // has category 2 and caption "3:", row 2 has category 0 and caption "1:".
        EXPECT_EQ(step->Category(), 2 - row);
        EXPECT_TRUE(step->text(0).contains(QString::number(3 - row) + ":")) << step->text(0).toStdString();
        EXPECT_FALSE(step->isExpanded());
    }
    EXPECT_EQ(node->child(1)->text(0).toStdString(), BoxTreePlaneCaption(2, GetHintText(33)));
    // The two equal boxes of the middle step make one line, with their count in front of the name.
    EXPECT_EQ(Captions(node->child(1)), QStringList{"<b>2 - <i>A</i></b>"});
    EXPECT_EQ(tree.topLevelItem(2)->childCount(), 0);
    // The 20 characters are exactly the image tag, so the check does not depend on the rest of the
    // caption.
    EXPECT_EQ(tree.topLevelItem(2)->text(0).left(20), "<img src=\"idx:202\"/>");

    // A style with no steps: vehicles alone. No solution: nothing at all.
    frame.stepStyle = StepStyle(9);
    // Filling again replaces the old rows: there are still three vehicles, not six.
    frame.FillBoxListTree();
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tree.topLevelItem(i)->childCount(), 0);
    // The tree still holds three rows at this point, so the next fill has to clear them and not
    // merely return early.
    frame.solution = nullptr;
    frame.FillBoxListTree();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST(SolBoxTree, CaptionsShowImagesNamesAndColours)
{
    const Ptr<Item3dImpl> box = Coloured("Crate", 0xFFFFFF);
    const Ptr<Item3dImpl> drum = Coloured("Drum", 0xFFFFFF);
    // The kind alone changes the picture in the step caption: the drum gets image 100 where the
    // plain box gets 31.
    drum->SetKind(101);
    const Ptr<IItem3d> base(box.get());
    const Ptr<IItem3d> pair(new Block3dMulti(base, 0, base, 0));
    const Ptr<PackResultElement> lorry = LorryOf({});
    // The index is written with two digits and the quantity in brackets, so 3 and 2 give ":03" and
    // "[2]".
    lorry->index_value = 3;
    lorry->quantity_value = 2;
    constexpr std::uint32_t white = 0xFFFFFF;
    EXPECT_EQ(BoxTreeStepCaption(1, box.get(), white), "<img src=\"idx:31\"/> 1:<b>Crate</b>");
    EXPECT_EQ(BoxTreePlaneCaption(4, "plane"), "<img src=\"idx:150\"/> 4:<b>plane</b>");
    EXPECT_EQ(BoxTreeVehicleCaption(*lorry), "<img src=\"idx:6\"/> <b>Lorry A:03</b> [2]");
    // Makes sure the name really holds a '<'. Without one, the escaped and the raw name could be
    // equal and the next check would prove nothing about escaping.
    ASSERT_NE(pair->GetName().find('<'), std::string::npos);
    EXPECT_EQ(BoxTreeStepCaption(2, pair.get(), white),
              "<img src=\"idx:91\"/> 2:<b>" + HtmlEscape(pair->GetName()) + "</b>");
    EXPECT_EQ(BoxTreeStepCaption(3, drum.get(), white), "<img src=\"idx:100\"/> 3:<b>Drum</b>");

    const struct {
        ULong color;
        // Colours near the background count as none: F5F5F5 is 10 below white in each channel and
        // is left out, F0F0F0 is 15 below and is used. All three are greys, so the order of the
        // channels does not matter.
        bool coloured;
    } cases[] = {{0xFFFFFF, false}, {0xF5F5F5, false}, {0xF0F0F0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        box->SetColor(c.color);
        EXPECT_EQ(UseItemColour(static_cast<std::uint32_t>(c.color), white), c.coloured);
        const std::string item = BoxTreeItemCaption(5, box.get(), white);
        // The colour can be written out here because F0F0F0 is the only case that expects one.
        EXPECT_EQ(item, c.coloured ? "<b>5 - <font color=\"#F0F0F0\"><i>Crate</i></font></b>" : "<b>5 - <i>Crate</i></b>");
        EXPECT_EQ(BoxTreeStepCaption(1, box.get(), white).find("#F0F0F0") != std::string::npos, c.coloured);
    }
}

}  // namespace
