// The task page around the grids: the catalogue tree and its ways of adding
// a vehicle, the rules that keep every panel's caption in view, the tool
// bars, the window's hints and the relays of cell colours and drop-downs.
#include "app/shell/main_form.h"

#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/hint_window.h"
#include "app/platform/html_tree.h"
#include "app/platform/registry.h"
#include "app/platform/splitter.h"
#include "app/shell/task_layout.h"
#include "model/veh_info.h"
#include "recording_mng.h"
#include "support/clean_settings.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>
#include <iostream>
#include <utility>

namespace {

using testsupport::ClearSettings;

// The form writes the tree's state under this key, so the tests open it directly to see what was
// really stored.
const QString kTreeKey = "\\Software\\quadrova-solo\\TreeDB";

// Each call makes a separate engine object, so comparing pointers tells one catalogue entry's
// object from another's.
Ptr<Root> CatalogueVehicle() { return Ptr<Root>(new KESL::Q6D::VehContainer); }

// Holds a form whose managers come from a recording maker, so a test acts on the widgets and then
// reads from the log which manager was called, in what order and with what. Settings are cleared
// around each test because the form keeps state in the registry.
class TaskPageTest : public ::testing::Test {
protected:
    // The form is built in the initialiser list, before this body runs, so the clear in the
    // destructor is what leaves the next test's form an empty store to start from.
    TaskPageTest() : form(nullptr, &maker) { ClearSettings(); }
    ~TaskPageTest() override { ClearSettings(); }

    // A failed ASSERT here returns from Show alone, not from the test that called it. The events
    // are processed so that the layout has settled before a test measures it.
    void Show()
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();
    }
    // Hands over the log and leaves it empty, so each check sees only the calls made since the
    // last Take. Tests also call it bare to drop what building and showing the form recorded.
    std::vector<std::string> Take() { return std::exchange(maker.log, {}); }
    RecordingMng& Vehicles() { return *maker.vehicles; }

    // A catalogue: the category of vehicles with an entry, an entry that
    // has a child, and a category of something else with an entry.
    void FillCatalogue()
    {
        THtmlTreeView& tree = *form.treeDB;
        vehicles = tree.AddNode(nullptr, new THtmlTreeNode("<b>Vehicles</b>", kVehicleCategory));
        // Only this node carries the fixture's own object; the other entries get objects of their
        // own, so a wrong addition shows up as a different pointer.
        entry = tree.AddNode(vehicles, new THtmlTreeNode("Container 20'", vehicle));
        parent = tree.AddNode(vehicles, new THtmlTreeNode("Container 40'", CatalogueVehicle()));
        tree.AddNode(parent, new THtmlTreeNode("High cube", CatalogueVehicle()));
        // Any category but kVehicleCategory would serve. The entry under it does carry an object,
        // so only its category can be the reason for refusing it.
        other = tree.AddNode(nullptr, new THtmlTreeNode("Pallets", 5));
        foreign = tree.AddNode(other, new THtmlTreeNode("Euro pallet", CatalogueVehicle()));
        tree.expandAll();
    }

    // Must stay above the form: members are built in this order and destroyed in reverse, so the
    // maker whose address the form receives exists for the whole life of the form.
    RecordingMaker maker;
    TMainForm form;
    // The fixture keeps a reference of its own, so the object outlives the tree and its count can
    // still be read after the form has closed.
    Ptr<Root> vehicle = CatalogueVehicle();
    THtmlTreeNode* vehicles = nullptr;
    THtmlTreeNode* entry = nullptr;
    THtmlTreeNode* parent = nullptr;
    THtmlTreeNode* other = nullptr;
    THtmlTreeNode* foreign = nullptr;
};

// Drags the data into a grid's view and drops it there; the drop reaches
// only a view that took the drag.
void DragOnto(TGridView* view, const QMimeData* data)
{
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the managers' calls are in the log when this function
    // returns.
    QApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
}

}  // namespace

TEST(TaskLayout, RulesKeepEveryCaptionInView)
{
    // Captions 20, tabs 26, a pager of 600, three splitters of 3.
    TTaskPageHeights page{20, 26, 600, 0, 9, {71, 97, 89, 300}};
    // The last panel counts only with its caption of 20, not its 300, because it can give up the
    // rest. The other panels count at full height: 574 - 215 = 359.
    EXPECT_EQ(TaskPanelMaximum(page, 0), 600 - 26 - (9 + 97 + 89 + 20));
    // 600 - 26 = 574 for the panels, less 9 + 71 + 89 + 20 = 189, leaves 385.
    EXPECT_EQ(TaskPanelMaximum(page, 1), 385);
    EXPECT_EQ(TaskPanelMaximum(page, 2), 600 - 26 - (9 + 71 + 97 + 20));
    // For the last panel the others count by their captions alone: 574 - (9 + 3 * 20) = 505.
    EXPECT_EQ(TaskPanelMaximum(page, 3), 505);
    // A panel that is not among them leaves room for all of them.
    EXPECT_EQ(TaskPanelMaximum(page, -1), 600 - 26 - (9 + 71 + 97 + 89 + 20));

    struct Resize {
        int index;
        int size;
        bool accepted;
    };
    // A size is accepted from the caption's height up to the panel's maximum, both ends included:
    // 20 and 385 pass, 19 and 386 do not.
    for (const Resize& r : {Resize{1, 386, false}, Resize{1, 385, true}, Resize{0, 19, false}, Resize{0, 20, true},
                            Resize{1, 19, false}, Resize{1, 20, true}, Resize{2, 19, false}, Resize{2, 20, true}}) {
        EXPECT_EQ(TaskSplitterAccepts(page, r.index, r.size), r.accepted) << r.index << " " << r.size;
    }

    struct Height {
        int index;
        int asked;
        int height;
        bool collapsed;
    };
    // A height under two captions collapses the panel to its caption, so 39 gives 20 and 40 stays
    // 40. Too large a height is cut to the maximum without collapsing: 500 becomes 385.
    for (const Height& h : {Height{0, 39, 20, true}, Height{0, 40, 40, false}, Height{1, 500, 385, false},
                            Height{1, 0, 20, true}}) {
        // Starts as the opposite of the expected answer, so the check fails if the function leaves
        // the flag unwritten.
        bool collapse = !h.collapsed;
        EXPECT_EQ(TaskPanelHeight(page, h.index, h.asked, collapse), h.height) << h.asked;
        EXPECT_EQ(collapse, h.collapsed) << h.asked;
    }

    // What stands above the panels takes its part of the page.
    page.top = 30;
    // The 30 above comes straight off the maximum: 385 - 30 = 355.
    EXPECT_EQ(TaskPanelMaximum(page, 1), 355);
}

TEST_F(TaskPageTest, DoubleClickAndEnterAddOnlyAVehicleEntry)
{
    FillCatalogue();
    Show();
    Take();
    THtmlTreeView& tree = *form.treeDB;
    struct Case {
        THtmlTreeNode* node;
        bool adds;
    };
    // Only the entry without children in the vehicle category adds. The rest fail for one reason
    // each: a category node, an entry with a child, an entry of another category.
    for (const Case& c : {Case{entry, true}, Case{vehicles, false}, Case{parent, false}, Case{foreign, false}}) {
        SCOPED_TRACE(c.node->Html().toStdString());
        tree.setCurrentItem(c.node);
        // Ordinary typing and Space must not add; the check comes before Enter so that a wrong
        // addition is not mistaken for Enter's.
        QTest::keyClick(&tree, Qt::Key_A);
        QTest::keyClick(&tree, Qt::Key_Space);
        EXPECT_TRUE(Vehicles().dropped.empty());
        QTest::keyClick(&tree, Qt::Key_Return);
        // The click goes to a point of the viewport, so the node has to be scrolled into view
        // before its rectangle is taken.
        tree.scrollToItem(c.node);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(c.node).center());
        EXPECT_EQ(tree.Selected(), c.node);
        // The very engine object, once for Enter and once for the click.
        const std::vector<Root*> added =
            c.adds ? std::vector<Root*>{vehicle.get(), vehicle.get()} : std::vector<Root*>{};
        EXPECT_EQ(Vehicles().dropped, added);
        Vehicles().dropped.clear();
        // A double click also folds a node that has children. Folding the category would hide the
        // entries that the next cases click on.
        tree.expandAll();
    }
    for (const std::string& line : Take()) EXPECT_EQ(line, "Vehicles DropObject");

    // Closing the window lets the tree's objects go.
    EXPECT_EQ(vehicle->RefCount(), 2);
    form.close();
    EXPECT_EQ(form.treeDB->topLevelItemCount(), 0);
    EXPECT_EQ(vehicle->RefCount(), 1);
}

TEST_F(TaskPageTest, ADragReachesOnlyTheVehiclesGridWithItsObject)
{
    FillCatalogue();
    Show();
    Take();
    THtmlTreeView& tree = *form.treeDB;
    tree.setCurrentItem(entry);
    // DragData both returns the mime data and sets form.dragObject, which is what the grid's
    // manager is handed on the drop.
    std::unique_ptr<QMimeData> data(tree.DragData());
    ASSERT_NE(form.dragObject, nullptr);
    EXPECT_EQ(form.dragObject->object.get(), vehicle.get());
    EXPECT_EQ(form.dragObject->Control(), &tree);
    ASSERT_NE(dynamic_cast<TGridDragMime*>(data.get()), nullptr);
    DragOnto(form.gridItm, data.get());
    DragOnto(form.gridAlg, data.get());
    // The other grids get the same events, yet no manager is called, not even for the drag over.
    EXPECT_TRUE(Take().empty());
    DragOnto(form.gridVeh, data.get());
    EXPECT_EQ(Take(), (std::vector<std::string>{"Vehicles DragOver 0 drag", "Vehicles DragDrop drag"}));
    EXPECT_EQ(Vehicles().drags, (std::vector<TDragForGridObject*>{form.dragObject, form.dragObject}));
    // The list holds bare pointers to a drag object that the next drag frees, so it is emptied
    // before that.
    Vehicles().drags.clear();

    // A second drag frees the first one's object; a category carries none.
    EXPECT_EQ(vehicle->RefCount(), 3);
    data.reset(tree.DragData());
    EXPECT_EQ(vehicle->RefCount(), 3);
    // A category has no object to carry: the drag object becomes null, its reference goes, and the
    // data is plain text with the markup removed.
    tree.setCurrentItem(vehicles);
    data.reset(tree.DragData());
    EXPECT_EQ(form.dragObject, nullptr);
    EXPECT_EQ(vehicle->RefCount(), 2);
    EXPECT_EQ(dynamic_cast<TGridDragMime*>(data.get()), nullptr);
    EXPECT_EQ(data->text(), QString("Vehicles"));
    DragOnto(form.gridVeh, data.get());
    // The vehicles grid still passes such a drag on, so its manager has to cope with a null drag
    // object.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Vehicles DragOver 0 null", "Vehicles DragDrop null"}));
    EXPECT_EQ(Vehicles().drags, (std::vector<TDragForGridObject*>{nullptr, nullptr}));
}

TEST_F(TaskPageTest, TreeStateIsWrittenForTheFirstTwoLevelsInWalkOrder)
{
    // An empty tree writes nothing but makes the key.
    form.SaveTreeState(true);
    EXPECT_TRUE(TRegistry().KeyExists(kTreeKey));

    THtmlTreeView& tree = *form.treeDB;
    THtmlTreeNode* first = tree.AddNode(nullptr, new THtmlTreeNode("first", 0));
    THtmlTreeNode* child = tree.AddNode(first, new THtmlTreeNode("child", 1));
    tree.AddNode(child, new THtmlTreeNode("grandchild", CatalogueVehicle()));
    tree.AddNode(first, new THtmlTreeNode("second child", 2));
    tree.AddNode(nullptr, new THtmlTreeNode("second", 3));
    first->setExpanded(true);
    child->setExpanded(true);
    // The number after the underscore counts nodes of a level across the whole tree, not within a
    // parent. Values come in walk order, so both children of "first" precede "second", and the
    // grandchild is left out although its parent is expanded.
    const std::vector<std::pair<QString, std::int32_t>> expected = {
        {"Level0_0", 1}, {"Level1_0", 1}, {"Level1_1", 0}, {"Level0_1", 0}};
    EXPECT_EQ(TreeStateValues(tree), expected);

    form.SaveTreeState(false);
    {
        // With false nothing is stored, so the value appears only after the call with true.
        TRegistry before;
        ASSERT_TRUE(before.OpenKey(kTreeKey, false));
        EXPECT_FALSE(before.ValueExists("Level0_0"));
    }
    form.SaveTreeState(true);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kTreeKey, false));
    for (const auto& [name, value] : expected) EXPECT_EQ(registry.ReadInteger(name), value) << name.toStdString();
    EXPECT_FALSE(registry.ValueExists("Level2_0"));
    EXPECT_FALSE(registry.ValueExists("Level1_2"));
}

TEST_F(TaskPageTest, TheDatabasePanelHidesByItsActionAndByItsCloseButton)
{
    Show();
    // Sets the panel, its splitter and the action by hand, so both ways of hiding start from the
    // same state.
    auto open = [&] {
        form.pnlDB->show();
        form.splitterDB->show();
        form.actViewDB->setVisible(true);
        form.actViewDB->SetChecked(true);
    };
    TMenuItem* entry = form.mnView->Items(0);
    ASSERT_EQ(entry->Action(), form.actViewDB);
    open();
    EXPECT_TRUE(entry->Visible());
    EXPECT_TRUE(form.actViewDB->Execute());
    EXPECT_TRUE(form.pnlDB->isHidden());
    EXPECT_TRUE(form.splitterDB->isHidden());
    // The two ways differ here: the action takes its own menu entry away, while the close button
    // below only unchecks it and leaves the entry for reopening.
    EXPECT_FALSE(entry->Visible());

    open();
    QTest::mouseClick(form.pnlDB->CloseButton(), Qt::LeftButton);
    EXPECT_TRUE(form.pnlDB->isHidden());
    EXPECT_TRUE(form.splitterDB->isHidden());
    EXPECT_FALSE(form.actViewDB->Checked());
    EXPECT_TRUE(entry->Visible());
}

TEST_F(TaskPageTest, SplittersAndPanelsFollowTheRulesOnScreen)
{
    Show();
    form.pnlTaskPal->show();
    form.splitterPal->show();
    // The pallets' panel and splitter are shown first because the items' splitter picks its target
    // by whether the pallets are shown.
    QApplication::processEvents();
    // The pallets' splitter sizes the vehicles, the items' one the pallets.
    EXPECT_EQ(form.splitterItm->Control(), form.pnlTaskPal);
    for (TSplitter* splitter : {form.splitterAlg, form.splitterPal, form.splitterItm}) {
        SCOPED_TRACE(splitter->objectName().toStdString());
        EXPECT_FALSE(splitter->SizeControl(19));
        EXPECT_TRUE(splitter->SizeControl(20));
    }
    // The limit depends on the other panels' present heights, so it is read from the form rather
    // than written as a number.
    const int most = form.MaxTaskPanelHeight(form.pnlTaskVeh);
    EXPECT_FALSE(form.splitterPal->SizeControl(most + 1));
    EXPECT_TRUE(form.splitterPal->SizeControl(most));
    EXPECT_EQ(form.pnlTaskVeh->height(), most);
    EXPECT_TRUE(form.splitterPal->SizeControl(97));

    TCaptionPanel& alg = *form.pnlTaskAlg;
    alg.SetCollapsed(false);
    // SetHeight reports success even when the height asked for collapses the panel: 39 is under
    // two captions of 20.
    EXPECT_TRUE(alg.SetHeight(39));
    EXPECT_TRUE(alg.Collapsed());
    EXPECT_EQ(alg.height(), 20);
    EXPECT_TRUE(alg.SetHeight(40));
    QApplication::processEvents();
    EXPECT_FALSE(alg.Collapsed());
    EXPECT_EQ(alg.height(), 40);

    form.pnlTaskPal->hide();
    form.splitterPal->hide();
    // With the pallets hidden, the splitter sizes the next panel up, the vehicles.
    EXPECT_EQ(form.splitterItm->Control(), form.pnlTaskVeh);
    EXPECT_TRUE(form.splitterItm->SizeControl(150));
    QApplication::processEvents();
    EXPECT_EQ(form.pnlTaskVeh->height(), 150);
}

TEST_F(TaskPageTest, DraggingTheAlgorithmSplitterDownKeepsEveryCaptionInView)
{
    Show();
    TSplitter& splitter = *form.splitterAlg;
    TCaptionPanel& alg = *form.pnlTaskAlg;
    ASSERT_TRUE(alg.Collapsed());
    // Kept in global coordinates because the splitter moves with the panel it sizes; each step is
    // converted to local ones from where the splitter then stands.
    const QPoint press = splitter.mapToGlobal(QPoint(splitter.width() / 2, 1));
    QTest::mousePress(&splitter, Qt::LeftButton, {}, splitter.mapFromGlobal(press));
    int previous = alg.height();
    // Goes 800 down in steps of 40, meant to pass the limit, so the later steps test that the
    // panel stops growing and does not jump back.
    for (int down = 40; down <= 800; down += 40) {
        const QPoint global = press + QPoint(0, down);
        const QPointF local = splitter.mapFromGlobal(QPointF(global));
        // A move has no button of its own; the held left button goes in the buttons argument,
        // which marks it as a drag.
        QMouseEvent move(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&splitter, &move);
        QApplication::processEvents();
        SCOPED_TRACE(down);
        EXPECT_GE(alg.height(), previous);
        EXPECT_LE(alg.height(), form.MaxTaskPanelHeight(&alg));
        previous = alg.height();
        for (TCaptionPanel* panel : {form.pnlTaskAlg, form.pnlTaskVeh, form.pnlTaskItm}) {
            // Measured against the page, since a panel's own position is relative to its parent.
            const int top = panel->mapTo(form.pageTask, QPoint(0, 0)).y();
            EXPECT_LE(top + panel->CaptionHeight(), form.pageTask->height()) << panel->objectName().toStdString();
        }
    }
    QTest::mouseRelease(&splitter, Qt::LeftButton, {}, splitter.mapFromGlobal(press + QPoint(0, 800)));
    EXPECT_FALSE(alg.Collapsed());
    // A splitter that refuses sizes beyond the limit may stop short of it, but by less than one
    // step of 40.
    EXPECT_GT(alg.height(), form.MaxTaskPanelHeight(&alg) - 40);

    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/task-page-after-drag.png");
    ASSERT_TRUE(form.grab().save(path, "PNG"));
    std::cout << "task page picture: " << path.toStdString() << std::endl;
}

TEST_F(TaskPageTest, HintsBreakTheirLinesAndNoneShowsOverTheTree)
{
    Show();
    QString hint = "one\ntwo\nthree";
    bool canShow = false;
    THintInfo info{form.tbarMain, {}};
    form.hintMainShowHint(hint, canShow, info);
    EXPECT_TRUE(canShow);
    EXPECT_EQ(hint, QString("one<br/>two<br/>three"));
    // The tree's viewport, not the tree itself, is the control under the mouse, so the rule has to
    // recognise it.
    info.control = form.treeDB->viewport();
    form.hintMainShowHint(hint, canShow, info);
    EXPECT_FALSE(canShow);

    // On screen: the tree's own hint stays unshown, a button's shows as HTML.
    form.treeDB->setToolTip("the tree");
    const QPoint inTree(5, 5);
    QHelpEvent overTree(QEvent::ToolTip, inTree, form.treeDB->viewport()->mapToGlobal(inTree));
    QApplication::sendEvent(form.treeDB->viewport(), &overTree);
    EXPECT_FALSE(QToolTip::isVisible());
    form.actNewTask->SetHint("one\ntwo\nthree");
    // The hint was set on the action, and the first button must show it, with the line breaks
    // already turned into HTML.
    auto* button = qobject_cast<QToolButton*>(form.tbarMain->widgetForAction(form.tbarMain->actions().at(0)));
    ASSERT_NE(button, nullptr);
    QHelpEvent overButton(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &overButton);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QString("one<br/>two<br/>three"));
    QToolTip::hideText();
}

TEST_F(TaskPageTest, ToolBarsFollowTheirActionsAndTheOnlineBarsCloseButton)
{
    Show();
    // The bar starts visible, so the first Execute hides it and the second brings it back, with
    // the check mark following both times.
    for (bool shown : {false, true}) {
        EXPECT_TRUE(form.actViewToolBar->Execute());
        EXPECT_EQ(form.tbarMain->isVisible(), shown);
        EXPECT_EQ(form.actViewToolBar->Checked(), shown);
    }

    form.actViewOnlineTbar->setVisible(true);
    EXPECT_TRUE(form.actViewOnlineTbar->Execute());
    EXPECT_TRUE(form.tbarOnline->isVisible());
    EXPECT_TRUE(form.actViewOnlineTbar->Checked());
    ASSERT_NE(form.tbarOnline->CloseButton(), nullptr);
    // Closing the bar by its button must uncheck the action too, or the menu would show a hidden
    // bar as visible.
    QTest::mouseClick(form.tbarOnline->CloseButton(), Qt::LeftButton);
    EXPECT_TRUE(form.tbarOnline->isHidden());
    EXPECT_FALSE(form.actViewOnlineTbar->Checked());
}

TEST_F(TaskPageTest, CellColoursReachTheirManagerAndAChoiceGivesTheGridTheFocus)
{
    for (TGridView* view : {form.gridVeh, form.gridPal}) {
        view->Grid().SetColCount(3);
        view->Grid().SetRowCount(3);
    }
    Take();
    TGridDrawState state;
    state.selected = true;
    TGridBrush brush;
    TGridFont font;
    // The grid takes column before row, so this is column 2 of row 1. The recorder sets the colour
    // and the bold font, which shows that the manager's changes get back to the caller.
    form.gridVeh->Grid().CellColours(2, 1, state, brush, font);
    EXPECT_EQ(Take(), std::vector<std::string>{"Vehicles OnGetCellColor 2 1 0 1"});
    EXPECT_EQ(brush.colour, 0x123456u);
    EXPECT_TRUE(font.bold);
    TGridBrush palBrush;
    TGridFont palFont;
    form.gridPal->Grid().CellColours(2, 1, state, palBrush, palFont);
    EXPECT_TRUE(Take().empty());
    // The pallets grid calls no manager here, so brush and font must come back with their
    // defaults.
    EXPECT_EQ(palBrush.colour, TGridBrush().colour);
    EXPECT_FALSE(palFont.bold);

    // A drop-down entry ends the edit and the grid has the focus again.
    Show();
    form.activateWindow();
    // A widget has the application's focus only in an active window, so the focus check at the end
    // depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TGrid& grid = form.gridVeh->Grid();
    grid.AddComboItem("Lorry");
    grid.AddComboItem("Trailer");
    grid.OnComboChange = [this](TGrid& sender, int) { static_cast<IGridHost&>(form).ComboChange(sender); };
    Vehicles().editor = edComboList;
    // The model takes row before column, the reverse of the grid: index(1, 2) is the cell that
    // Text(2, 1) reads.
    const QModelIndex index = form.gridVeh->model()->index(1, 2);
    form.gridVeh->setCurrentIndex(index);
    form.gridVeh->edit(index);
    auto* combo = qobject_cast<QComboBox*>(form.gridVeh->indexWidget(index));
    ASSERT_NE(combo, nullptr);
    // The focus is moved to the editor first, so finding it on the grid later proves that it was
    // given back.
    combo->setFocus();
    QApplication::processEvents();
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test
    // emits it itself.
    Q_EMIT combo->activated(1);
    QApplication::processEvents();
    // processEvents leaves deferred deletions waiting, so they are sent here to have the closed
    // editor gone before the checks.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form.gridVeh->Driver().Editing());
    EXPECT_EQ(grid.Text(2, 1), "Trailer");
    EXPECT_EQ(QApplication::focusWidget(), form.gridVeh);
    // The handler reaches into the form, so it is removed before the fixture takes the form down.
    grid.OnComboChange = nullptr;
}
