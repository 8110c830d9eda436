// The main window's routing of the task grids: events reach the manager of
// their sender, painting is suspended while a cell is edited, row actions
// reach the manager of their category, the colour editor and the undo
// drop-downs are served, and the operations over all grids keep their order.
#include "app/shell/main_form.h"

#include "app/platform/caption_panel.h"
#include "app/platform/colour_selector.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/menu.h"
#include "core/types.h"
#include "recording_mng.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

namespace {

// Overriding SetAsDefault keeps the base handling from running and leaves the order of the calls
// in defaults, so a test can compare the kinds passed.
class RecordingForm : public TMainForm {
public:
    explicit RecordingForm(GridMngMaker* maker) : TMainForm(nullptr, maker) {}
    void SetAsDefault(std::uint8_t kind) override { defaults.push_back(kind); }
    // Held as int because a std::uint8_t would be printed as a character when a comparison fails.
    std::vector<int> defaults;
};

// What the handlers pass by reference, as a grid passes it in.
struct Values {
    TEditorType type = edNormal;
    bool allow = true;
    bool autoHandle = true;
    std::uint16_t key = 13;
    std::string anchor = "a";
    // The comparison covers each field, so a handler that changes the wrong value, or one value
    // too many, fails the test just as a missing change does.
    bool operator==(const Values&) const = default;
};

// Counts the repaint requests of the one grid it is added to. The grid keeps a pointer to it, so
// it has to be removed before it goes out of scope.
class Repaints : public TGridObserver {
public:
    void GridRepaint() override { ++count; }
    int count = 0;
};

// The form is given the address of the maker and asks it for managers while it is being
// constructed, so the maker has to be complete first. Tests then drive the form's handlers
// directly and read what reached the managers from the maker's shared log.
class RoutingTest : public ::testing::Test {
protected:
    // What the window asked while it was made is not routing.
    RoutingTest() : form(&maker) { Take(); }

    // The exchange hands out the log and leaves an empty one, so each call returns only what was
    // logged since the call before. A test that calls it without looking at the result is
    // discarding earlier entries.
    std::vector<std::string> Take() { return std::exchange(maker.log, {}); }
    // The order is settings, vehicles, items, which is not the order in which the managers are
    // notified elsewhere in these tests. The pallet grid is left out.
    std::vector<bool> Suspended()
    {
        return {form.gridAlg->Grid().PaintSuspended(), form.gridVeh->Grid().PaintSuspended(),
                form.gridItm->Grid().PaintSuspended()};
    }

    // Declared before the form, so that it is constructed earlier and destroyed later than the
    // form that holds its address.
    RecordingMaker maker;
    RecordingForm form;
};

// One action that logs its undo and redo.
class LoggedAction : public URAction {
public:
    LoggedAction(std::vector<std::string>& log, int n) : log_(log), n_(n) {}
    void Undo() override { log_.push_back("undo " + std::to_string(n_)); }
    void Redo() override { log_.push_back("redo " + std::to_string(n_)); }

private:
    // A reference to a vector in the test body, which is gone before the fixture's form is
    // destroyed. An action may therefore write here from Undo and Redo but not from a destructor.
    std::vector<std::string>& log_;
    int n_;
};

}  // namespace

// A table drives every handler with every sender. Each case is called for three senders that have
// a manager, where exactly one log line is expected, and for two that have none, where neither the
// log nor the values may change.
TEST_F(RoutingTest, EachEventReachesItsOperationOfTheSendersManager)
{
    TMainForm& f = form;
    struct Case {
        const char* operation;
        // Chooses the senders: the task panels when true, the grids when false.
        bool panel;
        // Takes the sender and the values as arguments because the same call is repeated for five
        // senders, each time with fresh values.
        std::function<void(QObject*, Values&)> call;
        std::string expected;  // after the manager's name
        Values answered;       // what the manager makes of the values
    };
    const Values in;
    // Builds an expected answer from the untouched input, so that a case names only the field its
    // manager changes and the others are checked to have stayed as they were.
    auto with = [&](auto change) {
        Values v = in;
        change(v);
        return v;
    };
    // Column 4, row 3, real row 7, radio button 9, shift 2.
    const std::vector<Case> cases = {
        {"GetEditorType", false, [&](QObject* s, Values& v) { f.gridGetEditorType(s, 4, 3, v.type); },
         "OnGetEditorType 4 3 0", with([](Values& v) { v.type = edNone; })},
        {"CanSort", false, [&](QObject* s, Values& v) { f.gridCanSort(s, 4, v.allow); }, "OnCanSort 4 1",
         with([](Values& v) { v.allow = false; })},
        {"ClickSort", false, [&](QObject* s, Values&) { f.gridClickSort(s, 4); }, "OnClickSort 4", in},
        {"AnchorClick", false,
         [&](QObject* s, Values& v) { f.gridAnchorClick(s, 3, 4, v.anchor, v.autoHandle); }, "OnAnchorClick 3 4 a",
         with([](Values& v) { v.autoHandle = false; })},
        {"AnchorHint", false, [&](QObject* s, Values& v) { f.gridAnchorHint(s, 3, 4, v.anchor); },
         "OnAnchorHint 3 4 a", with([](Values& v) { v.anchor = "hint:a"; })},
        {"CanDeleteRow", false, [&](QObject* s, Values& v) { f.gridCanDeleteRow(s, 3, v.allow); },
         "OnCanDeleteRow 3 1 1", with([](Values& v) { v.allow = false; })},
        {"CanInsertRow", false, [&](QObject* s, Values& v) { f.gridCanInsertRow(s, 3, v.allow); },
         "OnCanInsertRow 3 1 1", with([](Values& v) { v.allow = false; })},
        {"KeyDown", false, [&](QObject* s, Values& v) { f.gridKeyDown(s, v.key, 2); }, "OnKeyDown 13 2",
         with([](Values& v) { v.key = 0; })},
        {"CheckBoxClick", false, [&](QObject* s, Values&) { f.gridCheckBoxClick(s, 4, 3, true); },
         "OnCheckBoxClick 4 3 1", in},
        {"RadioClick", false, [&](QObject* s, Values&) { f.gridRadioClick(s, 4, 3, 9); }, "OnRadioClick 4 3", in},
        {"ExpandNode", false, [&](QObject* s, Values&) { f.gridExpandNode(s, 3, 7); }, "ToggleNode 3 7 1", in},
        {"ContractNode", false, [&](QObject* s, Values&) { f.gridContractNode(s, 3, 7); }, "ToggleNode 3 7 0", in},
        {"BeforeExpandNode", false, [&](QObject* s, Values& v) { f.gridBeforeExpandNode(s, 3, 7, v.allow); },
         "BeforeToggleNode 3 7 1", with([](Values& v) { v.allow = false; })},
        {"BeforeContractNode", false, [&](QObject* s, Values& v) { f.gridBeforeContractNode(s, 3, 7, v.allow); },
         "BeforeToggleNode 3 7 1", with([](Values& v) { v.allow = false; })},
        {"CanClickCell", false, [&](QObject* s, Values& v) { f.gridCanClickCell(s, 3, 4, v.allow); },
         "OnCanClickCell 3 4 1", with([](Values& v) { v.allow = false; })},
        {"EditingDone", false,
         [&](QObject* s, Values&) {
             // The edit began on the sender's cell 5, 6.
             if (auto* view = dynamic_cast<TGridView*>(s)) f.editRecord = {&view->Grid(), 5, 6, {}};
             // This handler gets no cell as an argument and takes it from editRecord, hence the
             // expected 5 6. For the stranger the cast above gives null, so the record still names
             // the pallet grid from the sender before it.
             f.gridEditingDone(s);
         },
         "OnEditingDone 5 6", in},
        {"panel AnchorHint", true, [&](QObject* s, Values& v) { f.pnlAnchorHint(s, v.anchor); },
         "OnPanelAnchorHint a", with([](Values& v) { v.anchor = "hint:a"; })},
        {"panel AnchorClick", true, [&](QObject* s, Values& v) { f.pnlAnchorClick(s, v.anchor); },
         "OnPanelAnchorClick a", in},
        {"panel Resize", true, [&](QObject* s, Values&) { f.pnlTaskResize(s); }, "OnPanelResize", in},
    };
    // A plain QObject that is neither a grid nor a panel, so the form can find no manager for it.
    QObject stranger;
    // The second member is the name with which that manager begins its log lines. It is joined
    // with the expected text, as in "Items OnClickSort 4".
    const std::vector<std::pair<QObject*, const char*>> grids = {
        {form.gridItm, "Items"}, {form.gridVeh, "Vehicles"}, {form.gridAlg, "AlgSettings"}};
    const std::vector<std::pair<QObject*, const char*>> panels = {
        {form.pnlTaskItm, "Items"}, {form.pnlTaskVeh, "Vehicles"}, {form.pnlTaskAlg, "AlgSettings"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        for (const auto& [sender, name] : c.panel ? panels : grids) {
            SCOPED_TRACE(name);
            Take();
            Values values;
            c.call(sender, values);
            // Comparing the whole log, not searching it, also shows that no second manager heard
            // of the event and that the operation was called once.
            EXPECT_EQ(Take(), std::vector<std::string>{std::string(name) + " " + c.expected});
            EXPECT_TRUE(values == c.answered);
        }
        // The pallet grid and panel are real senders without a manager. Both branches are cast
        // because the conditional operator needs one common type for a panel and a grid.
        QObject* pallets = c.panel ? static_cast<QObject*>(form.pnlTaskPal) : static_cast<QObject*>(form.gridPal);
        for (QObject* sender : {pallets, static_cast<QObject*>(&stranger)}) {
            SCOPED_TRACE(sender->objectName().toStdString());
            Values values;
            c.call(sender, values);
            EXPECT_TRUE(Take().empty());
            // An event without a manager has to leave the caller's values as they came in, since
            // the grid goes on to use them.
            EXPECT_TRUE(values == in);
        }
    }
}

TEST_F(RoutingTest, WebLinksStayWithTheGridAndLateResizesAreIgnored)
{
    const std::pair<const char*, bool> anchors[] = {{"http://x", false}, {"https://x", false}, {"HTTP://x", true},
                                                    {"ht", true},        {"", true},          {"del", true}};
    for (const auto& [anchor, routed] : anchors) {
        SCOPED_TRACE(anchor);
        bool autoHandle = true;
        form.gridAnchorClick(form.gridItm, 3, 4, anchor, autoHandle);
        EXPECT_EQ(Take().size(), routed ? 1u : 0u);
        // For a web link autoHandle stays true and the grid follows the link itself. For a routed
        // anchor the recording manager answers false.
        EXPECT_EQ(autoHandle, !routed);
    }

    // The flag is not a member of the form but shared by the whole program, so it is set back
    // below; otherwise resizes would stay ignored in later tests as well.
    mainFormReady = false;
    form.pnlTaskResize(form.pnlTaskItm);
    EXPECT_TRUE(Take().empty());
    mainFormReady = true;
    form.pnlTaskResize(form.pnlTaskItm);
    EXPECT_EQ(Take(), std::vector<std::string>{"Items OnPanelResize"});

    // The end of another grid's edit: painting resumes, nobody is told.
    form.BeginGridsUpdate(15);
    // The record names the vehicles grid while the items grid reports the end, so the two disagree
    // about whose edit it was.
    form.editRecord = {&form.gridVeh->Grid(), 1, 2, {}};
    form.gridEditingDone(form.gridItm);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Suspended(), (std::vector<bool>{false, false, false}));
}

TEST_F(RoutingTest, AnOpenEditorSuspendsThePaintingOfAllGridsUntilAnyEditEnds)
{
    TEditorType type = edNormal;
    // Sets the editor type that the recording manager answers with. The form decides about
    // suspending from this answer, not from the type passed in.
    maker.items->editor = edNormal;
    form.gridGetEditorType(form.gridItm, 4, 3, type);
    EXPECT_EQ(Suspended(), (std::vector<bool>{true, true, true}));
    // The settings grid reports the end although the items grid opened the editor. Painting has to
    // resume even so, or the grids would stay frozen.
    form.gridEditingDone(form.gridAlg);
    EXPECT_EQ(Suspended(), (std::vector<bool>{false, false, false}));

    // With edNone no editor opens, so no end of editing would follow to release the grids. They
    // must not be suspended in the first place.
    maker.items->editor = edNone;
    form.gridGetEditorType(form.gridItm, 4, 3, type);
    EXPECT_EQ(type, edNone);
    EXPECT_EQ(Suspended(), (std::vector<bool>{false, false, false}));
}

TEST_F(RoutingTest, GridUpdatesEndOnlyWhatWasSuspended)
{
    Repaints alg, veh, itm;
    form.gridAlg->Grid().AddObserver(&alg);
    form.gridVeh->Grid().AddObserver(&veh);
    form.gridItm->Grid().AddObserver(&itm);

    // Bit 4 belongs to none of the three grids watched here, so nothing is suspended and the
    // returned mask is 0.
    EXPECT_EQ(form.BeginGridsUpdate(4), 0);
    EXPECT_EQ(Suspended(), (std::vector<bool>{false, false, false}));
    // Ending an update that was not begun must not repaint, even though the mask names every grid
    // and a repaint is asked for.
    form.EndGridsUpdate(15, true);
    EXPECT_EQ(alg.count + veh.count + itm.count, 0);

    EXPECT_EQ(form.BeginGridsUpdate(2), 2);
    // The result holds only the grids that this call suspended itself: 15 is asked for, 2 is
    // already suspended and 4 has no effect, which leaves 1 + 8 = 9. A nested caller passes that
    // mask back and so cannot end the outer caller's update.
    EXPECT_EQ(form.BeginGridsUpdate(15), 9);
    form.EndGridsUpdate(9, true);
    EXPECT_EQ(Suspended(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(alg.count, 1);
    // The vehicles grid is still held by the first call, so the inner end neither resumes nor
    // repaints it.
    EXPECT_EQ(veh.count, 0);
    EXPECT_EQ(itm.count, 1);
    // With false the grid resumes without a repaint, so its count stays at 0.
    form.EndGridsUpdate(2, false);
    EXPECT_EQ(Suspended(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(veh.count, 0);

    // The observers are locals and the form outlives the test body, so they are taken off before
    // their storage ends.
    form.gridAlg->Grid().RemoveObserver(&alg);
    form.gridVeh->Grid().RemoveObserver(&veh);
    form.gridItm->Grid().RemoveObserver(&itm);
}

TEST_F(RoutingTest, RowActionsReachTheManagerOfTheirCategory)
{
    EXPECT_TRUE(form.actNewItem->Execute());
    EXPECT_TRUE(form.actDelVehicle->Execute());
    EXPECT_EQ(Take(), (std::vector<std::string>{"Items DoAction actNewItem", "Vehicles DoAction actDelVehicle"}));

    for (TAction* action : form.mainActionManager->Actions()) {
        // actDefAlg is left out because it records a default, which the check after the loop would
        // find. It is executed on its own further down.
        const bool edit = action->Category() == "Edit" && action != form.actDefAlg;
        if (action->Category() != "Pallets" && !edit) continue;
        SCOPED_TRACE(action->Name().toStdString());
        // The handler is called directly with the action as sender, and for these categories it
        // must reach no manager and set no default.
        form.actActionExecute(action);
    }
    // A sender that is not an action at all has to be ignored too.
    form.actActionExecute(form.gridItm);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(form.defaults.empty());

    for (TAction* action : {form.actDefAlg, form.actDefVehicles, form.actDefItems}) EXPECT_TRUE(action->Execute());
    // The kinds are single bits: 1 for settings, 2 for vehicles, 4 for items. They differ from the
    // masks of BeginGridsUpdate, where 4 does not stand for the items grid.
    EXPECT_EQ(form.defaults, (std::vector<int>{1, 2, 4}));
    EXPECT_TRUE(Take().empty());
}

TEST_F(RoutingTest, OperationsOverAllGridsKeepTheirOrder)
{
    std::uint8_t feature = 6;
    // The manager that reports the change is skipped and the others are told in the order items,
    // vehicles, settings. The logged numbers are the feature, the flag and the last argument.
    form.NotifyOtherGrids(maker.items, feature, true, 0);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"Vehicles OnOtherGridCheck 6 1 0", "AlgSettings OnOtherGridCheck 6 1 0"}));
    feature = 1;
    form.NotifyOtherGrids(maker.vehicles, feature, false, 0);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"Items OnOtherGridCheck 1 0 0", "AlgSettings OnOtherGridCheck 1 0 0"}));

    form.LoadGridsFromTask();
    form.StoreGridsToTask();
    // Every grid is loaded before the first is stored, and both passes go through items, vehicles
    // and settings in that order.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Items LoadFromTask", "Vehicles LoadFromTask",
                                                "AlgSettings LoadFromTask", "Items StoreToTask", "Vehicles StoreToTask",
                                                "AlgSettings StoreToTask"}));
}

TEST_F(RoutingTest, UndoDropDownEntriesTakeBackAsManyStepsAsTheirPlace)
{
    std::vector<std::string> log;
    for (int n = 1; n <= 5; ++n) form.undoRedo.Add(new LoggedAction(log, n));
    ASSERT_EQ(form.pmenuUndo->Count(), 5);
    // The newest action stands first in the drop-down, so the entry at index 2 takes back three
    // steps: 5, 4 and 3. Actions 1 and 2 remain to be undone.
    form.pmenuUndo->Items(2)->Shown()->trigger();
    EXPECT_EQ(log, (std::vector<std::string>{"undo 5", "undo 4", "undo 3"}));
    log.clear();
    // The three actions just undone are now offered for redo, with the last one undone, 3, at
    // index 0. Redoing it leaves 1 to 3 done.
    ASSERT_EQ(form.pmenuRedo->Count(), 3);
    form.pmenuRedo->Items(0)->Shown()->trigger();
    EXPECT_EQ(log, std::vector<std::string>{"redo 3"});
    log.clear();

    // Neither sender is an entry of a drop-down menu, so there is no place to count steps from and
    // nothing may be undone or redone.
    form.undoMenuClick(form.gridItm);
    form.redoMenuClick(form.actEditUndo);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(form.actEditUndo->Execute());
    EXPECT_TRUE(form.actEditRedo->Execute());
    EXPECT_EQ(log, (std::vector<std::string>{"undo 3", "redo 3"}));
    log.clear();

    // Entries made elsewhere reach the same handlers.
    TMenuItem menu(nullptr);
    for (int i = 0; i < 2; ++i) menu.Add(new TMenuItem(&menu));
    // The number of steps comes from the entry's place in its own parent menu. Index 1 undoes two
    // steps, 3 and 2, and index 0 then redoes one, which is 2.
    SetUndoMenuClick(&form, menu.Items(1));
    SetRedoMenuClick(&form, menu.Items(0));
    menu.Items(1)->Shown()->trigger();
    menu.Items(0)->Shown()->trigger();
    EXPECT_EQ(log, (std::vector<std::string>{"undo 3", "undo 2", "redo 2"}));
}

TEST_F(RoutingTest, ColourSelectorOffersRandomFortySwatchesAndMore)
{
    const TColourSelector& selector = *form.selectorColor;
    // One random entry, forty swatches and one entry for more colours make 42. The check is fatal
    // because the items are indexed below.
    ASSERT_EQ(selector.Items().size(), 42u);
    EXPECT_EQ(selector.count(), 42);
    const char* swatches[] = {
        "#000000", "#993300", "#333300", "#003300", "#003366", "#000080", "#333335", "#333333", "#800000", "#FF6600",
        "#808000", "#008000", "#008080", "#0000FF", "#666699", "#808080", "#FF0000", "#FF9900", "#99CC00", "#339966",
        "#33CCCC", "#3366FF", "#800080", "#999999", "#FF00FF", "#FFCC00", "#FFFF00", "#00FF00", "#00FFFF", "#00CCFF",
        "#993366", "#C0C0C0", "#FF99CC", "#FFCC99", "#FFFF99", "#CCFFCC", "#CCFFFF", "#99CCFF", "#CC99FF", "#FFFFFF"};
    EXPECT_EQ(selector.Item(0)->caption, QString("Random"));
    // The first and last entries carry no colour of their own; it is settled only when they are
    // chosen.
    EXPECT_FALSE(selector.Item(0)->colour);
    for (int i = 1; i <= 40; ++i) {
        const TColourSelectorItem& item = *selector.Item(i);
        EXPECT_EQ(item.caption, QString(swatches[i - 1]));
        ASSERT_TRUE(item.colour);
        // The window library's colour: red in the low byte.
        EXPECT_EQ(item.caption, QString("#%1").arg(ColorToRgb(*item.colour), 6, 16, QChar('0')).toUpper());
    }
    EXPECT_EQ(selector.Item(41)->caption, QString("More Colors..."));
    EXPECT_FALSE(selector.Item(41)->colour);
    EXPECT_EQ(selector.Item(42), nullptr);

    // A swatch becomes the colour and the colour chosen.
    form.selectorColorSelect(form.selectorColor, 17, selector.Item(17));
    EXPECT_EQ(selector.Colour(), 0x0000FFu);
    EXPECT_EQ(selector.SelectedColour(), 0x0000FFu);
    // A selection without an item leaves the colour as it was.
    form.selectorColorSelect(form.selectorColor, 3, nullptr);
    EXPECT_EQ(selector.Colour(), 0x0000FFu);

    // Random parts come red, green, blue, each below 255.
    KESL::SRand(11);
    // The declarators are initialised from left to right, so the draws come in a fixed order.
    // Inside a single expression the order of the three calls would be unspecified.
    const TGridColour red = KESL::Rand() % 255, green = KESL::Rand() % 255, blue = KESL::Rand() % 255;
    // The same seed again makes the form's handler draw the same three numbers.
    KESL::SRand(11);
    form.selectorColorSelect(form.selectorColor, 0, selector.Item(0));
    EXPECT_EQ(selector.Colour(), red | green << 8 | blue << 16);
    // The remainder of a division by 255 is at most 254, so no part may reach 255. Many draws are
    // made because a single one would seldom show a wrong range.
    for (int draw = 0; draw < 300; ++draw) {
        form.selectorColorSelect(form.selectorColor, 0, selector.Item(0));
        for (int shift : {0, 8, 16}) ASSERT_LT((selector.Colour() >> shift) & 0xFF, 255u);
    }
}

TEST_F(RoutingTest, MoreColorsAsksTheDialogAndTheItemsGridTakesTheFocus)
{
    form.show();
    form.activateWindow();
    // Keyboard focus is given only in an active window, so the focus checks below would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ScriptedModal modal;
    // The first dialog is answered with a colour and the second is cancelled.
    modal.colourAnswers = {QColor(1, 2, 3), std::nullopt};
    form.SetSelectorColour(0x0000FF);
    const TColourSelector& selector = *form.selectorColor;

    // The focus is moved away before each selection, so that finding it on the items grid
    // afterwards shows that the handler put it there.
    form.edtUserList->setFocus();
    form.selectorColorSelect(form.selectorColor, 41, selector.Item(41));
    ASSERT_EQ(modal.colours.size(), 1u);
    // The dialog opens on the current colour: 0x0000FF has red in its low byte and so becomes
    // QColor(255, 0, 0).
    EXPECT_EQ(modal.colours[0], QColor(255, 0, 0));
    EXPECT_EQ(selector.Colour(), 0x030201u);
    EXPECT_EQ(selector.SelectedColour(), 0x030201u);
    EXPECT_TRUE(form.gridItm->hasFocus());

    form.edtUserList->setFocus();
    form.selectorColorSelect(form.selectorColor, 41, selector.Item(41));
    EXPECT_EQ(modal.colours.size(), 2u);
    // Cancelling keeps the earlier colour, but the focus still returns to the grid.
    EXPECT_EQ(selector.Colour(), 0x030201u);
    EXPECT_TRUE(form.gridItm->hasFocus());

    form.edtUserList->setFocus();
    form.selectorColorSelect(form.selectorColor, 5, selector.Item(5));
    EXPECT_TRUE(form.gridItm->hasFocus());
}

TEST_F(RoutingTest, ColourEditorValueIsTheSelectorsColourRedFirst)
{
    TGrid& items = form.gridItm->Grid();
    // The low byte is written first, so 0x030201 gives "#010203". The last pair has its top byte
    // set, which must not appear in the text.
    const std::pair<TGridColour, const char*> colours[] = {{0x0000FF, "#FF0000"}, {0x030201, "#010203"},
                                                           {0xFF030201, "#010203"}};
    for (const auto& [colour, text] : colours) {
        form.SetSelectorColour(colour);
        form.editRecord.editGrid = &items;
        std::string value = "kept";
        form.elinkColorGetEditorValue(form.elinkColor.get(), items, value);
        EXPECT_EQ(value, text);
        // With no grid in the edit record, or with a grid other than the one asking, the value has
        // to stay untouched.
        for (TGrid* grid : {static_cast<TGrid*>(nullptr), &form.gridPal->Grid()}) {
            form.editRecord.editGrid = grid;
            value = "kept";
            form.elinkColorGetEditorValue(form.elinkColor.get(), items, value);
            EXPECT_EQ(value, "kept");
        }
    }

    // The link is the host's colour editor: an edCustom cell takes its value.
    items.SetColCount(3);
    // The edit below is in column 1, row 2, so the grid needs at least two columns and three rows.
    items.SetRowCount(4);
    items.SetEditLink(static_cast<IGridHost&>(form).ColourEditLink());
    maker.items->editor = edCustom;
    form.SetSelectorColour(0x00FF00);
    form.gridItm->Driver().BeginEdit(1, 2);
    form.gridItm->Driver().EndEdit();
    EXPECT_EQ(items.Text(1, 2), "#00FF00");
}

TEST_F(RoutingTest, ADoubleClickOnTheShownItemsGridEditsThroughItsManager)
{
    TGrid& items = form.gridItm->Grid();
    items.SetColCount(4);
    items.SetRowCount(4);
    maker.items->editor = edNormal;
    // Clicks are let through as the grid lets them.
    maker.items->answer = false;
    form.resize(817, 729);
    form.show();
    // The cell's rectangle and the mouse positions are meaningful only once the window has been
    // laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::processEvents();
    const QRect cell = form.gridItm->CellRect(2, 2);
    ASSERT_FALSE(cell.isEmpty());
    Take();

    // A double click as the window system delivers it: press, release,
    // then the double-click press.
    QWidget* viewport = form.gridItm->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
    const QPointF at(cell.center());
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &twice);
    // The in-place editor is the widget the view holds for that index. Null here means that the
    // double click opened no editor.
    auto* editor = qobject_cast<QLineEdit*>(form.gridItm->indexWidget(form.gridItm->model()->index(2, 2)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Suspended(), (std::vector<bool>{true, true, true}));
    QTest::keyClicks(editor, "5");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();

    std::vector<std::string> edits;
    // The clicks and keys reach the manager as well. Only the lines about the editor and the end
    // of editing are kept, so that the test does not depend on the others.
    for (const std::string& line : Take())
        if (line.find("Editing") != std::string::npos || line.find("Editor") != std::string::npos)
            edits.push_back(line);
    // The editor type comes in as the grid's default.
    const std::string asked = "Items OnGetEditorType 2 2 " + std::to_string(int(items.DefaultEditor()));
    EXPECT_EQ(edits, (std::vector<std::string>{asked, "Items OnEditingDone 2 2"}));
    EXPECT_EQ(items.Text(2, 2), "5");
    EXPECT_EQ(Suspended(), (std::vector<bool>{false, false, false}));
}
