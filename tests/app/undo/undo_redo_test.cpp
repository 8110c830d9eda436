/*
 * Drives URManager against a host that merely records what it is told, so the history's rules can
 * be checked without real menus. Each table case gets a fresh History, runs its steps, and is then
 * compared on the same figures: a result, the two enabled flags, both menus, the size, the cursor
 * and the number of live actions. That last figure tests ownership, since the manager deletes the
 * actions it drops. Separate tests cover destruction, an action outside a history and an action
 * that throws.
 */
#include "app/undo/undo_redo.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Remembers what the history last showed and how often it rebuilt.
class RecordingHost : public IUndoHost {
public:
    // These start out wrong for an empty history, so a manager that failed to push its state to
    // the host would be noticed.
    bool undoOn = true;
    bool redoOn = true;
    std::vector<UndoMenuEntry> undoMenu{{"stale", "", 0}};
    std::vector<UndoMenuEntry> redoMenu{{"stale", "", 0}};
    int rebuilds = 0;
    int waits = 0;
    // Back at 0 once each BeginWait has had its EndWait, also after a throw.
    int waitDepth = 0;

    void EnableActions(bool undo, bool redo) override
    {
        undoOn = undo;
        redoOn = redo;
    }
    void SetUndoMenu(const std::vector<UndoMenuEntry>& entries) override
    {
        undoMenu = entries;
        ++rebuilds;
    }
    void SetRedoMenu(const std::vector<UndoMenuEntry>& entries) override { redoMenu = entries; }
    void BeginWait() override
    {
        ++waits;
        ++waitDepth;
    }
    void EndWait() override { --waitDepth; }
};

// Counts the live actions and logs its steps: "-a3" undone, "+a3" redone.
struct Log {
    int alive = 0;
    std::vector<std::string> steps;
};

class CountingAction : public URAction {
public:
    // Without a name the action shows its description's text, as the base.
    CountingAction(Log& log, std::string name, int descId = 0) : log_(log), name_(std::move(name)), descId_(descId)
    {
        ++log_.alive;
    }
    ~CountingAction() override { --log_.alive; }
    void Undo() override { log_.steps.push_back("-" + name_); }
    void Redo() override { log_.steps.push_back("+" + name_); }
    int GetDescId() const override { return descId_; }
    std::string GetText() override { return name_.empty() ? URAction::GetText() : name_; }

private:
    Log& log_;
    std::string name_;
    int descId_;
};

struct History {
    // The order matters: members are destroyed in reverse, so the manager goes first and its
    // actions can still count themselves out of the log.
    Log log;
    RecordingHost host;
    URManager manager;
    // No case expects -1, so a run that forgets to set a result fails.
    int result = -1;

    History() { manager.SetHost(&host); }
    void AddNamed(int count)
    {
        for (int i = 1; i <= count; ++i) manager.Add(new CountingAction(log, "a" + std::to_string(i)));
    }
};

std::vector<std::string> Captions(const std::vector<UndoMenuEntry>& entries)
{
    std::vector<std::string> captions;
    for (const UndoMenuEntry& entry : entries) captions.push_back(entry.caption);
    return captions;
}

// Both ends are included and the order follows the arguments: Names(2, 1) gives a2, a1 as an undo
// menu lists them, Names(1, 3) gives a1, a2, a3 as a redo menu does.
std::vector<std::string> Names(int from, int to)
{
    std::vector<std::string> names;
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) names.push_back("a" + std::to_string(i));
    return names;
}

// One row of the table: run drives the history and sets its result, the rest is what must hold
// afterwards. The expected count is compared both with the manager's size and with the live
// actions.
struct HistoryCase {
    const char* name;
    std::function<void(History&)> run;
    int result;
    bool undoOn;
    bool redoOn;
    std::vector<std::string> undoMenu;
    std::vector<std::string> redoMenu;
    int count;
    int cursor;
    // Anything beyond the common figures.
    std::function<void(History&)> check = nullptr;
};

class HistoryTable : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryTable, FollowsTheCursor)
{
    const HistoryCase& c = GetParam();
    {
        History h;
        c.run(h);
        EXPECT_EQ(h.result, c.result);
        EXPECT_EQ(h.host.undoOn, c.undoOn);
        EXPECT_EQ(h.host.redoOn, c.redoOn);
        EXPECT_EQ(Captions(h.host.undoMenu), c.undoMenu);
        EXPECT_EQ(Captions(h.host.redoMenu), c.redoMenu);
        EXPECT_EQ(h.manager.Count(), c.count);
        EXPECT_EQ(h.manager.Cursor(), c.cursor);
        EXPECT_EQ(h.log.alive, c.count);
        EXPECT_EQ(h.host.waitDepth, 0);
        if (c.check) c.check(h);
    }
}

const std::vector<std::string> none;

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryTable,
    ::testing::Values(
        HistoryCase{"Empty",
                    [](History& h) {
                        EXPECT_EQ(h.manager.Undo(1), 0);
                        h.result = h.manager.Redo(1);
                    },
                    0, false, false, none, none, 0, 0},
        HistoryCase{"UndoMoreThanDone",
                    [](History& h) {
                        h.AddNamed(3);
                        // Five steps are asked of three, so the cursor stops at 0 and 3 comes
                        // back. The whole run shows one wait, not one per step.
                        h.result = h.manager.Undo(5);
                    },
                    3, false, true, none, Names(1, 3), 3, 0,
                    [](History& h) {
                        EXPECT_EQ(h.log.steps, (std::vector<std::string>{"-a3", "-a2", "-a1"}));
                        EXPECT_EQ(h.host.waits, 1);
                    }},
        HistoryCase{"RedoPart",
                    [](History& h) {
                        h.AddNamed(3);
                        h.manager.Undo(3);
                        // From cursor 0 two steps lead to 2: a1 and a2 are redone oldest first,
                        // and a3 stays in the redo menu.
                        h.result = h.manager.Redo(2);
                    },
                    2, true, true, Names(2, 1), Names(3, 3), 3, 2,
                    [](History& h) {
                        EXPECT_EQ(h.log.steps, (std::vector<std::string>{"-a3", "-a2", "-a1", "+a1", "+a2"}));
                    }},
        HistoryCase{"AddAfterUndoDropsTheRedoBranch",
                    [](History& h) {
                        h.AddNamed(5);
                        // The cursor goes from 5 to 3, and the new action takes fourth place. a4
                        // and a5 can no longer be redone and are deleted, which the live count of
                        // 4 confirms.
                        h.result = h.manager.Undo(2);
                        h.manager.Add(new CountingAction(h.log, "new"));
                    },
                    2, true, false, {"new", "a3", "a2", "a1"}, none, 4, 4},
        HistoryCase{"MenusStopAtTheLimit",
                    [](History& h) {
                        // Names(25, 6) is twenty entries: the menu is cut there, while the history
                        // keeps all 25 actions.
                        h.AddNamed(25);
                        h.result = 0;
                    },
                    0, true, false, Names(25, 6), none, 25, 25},
        HistoryCase{"TwentiethEntryUndoesTwenty",
                    [](History& h) {
                        h.AddNamed(25);
                        // The entry at index 19 takes 19 + 1 steps.
                        h.result = h.manager.Undo(19 + 1);
                    },
                    20, true, true, Names(5, 1), Names(6, 25), 25, 5},
        HistoryCase{"AddNullChangesNothing",
                    [](History& h) {
                        h.AddNamed(2);
                        // The result here is the number of rebuilds, and a null action must cause
                        // none.
                        const int rebuilds = h.host.rebuilds;
                        h.manager.Add(nullptr);
                        h.result = h.host.rebuilds - rebuilds;
                    },
                    0, true, false, Names(2, 1), none, 2, 2},
        HistoryCase{"UndoZeroRebuilds",
                    [](History& h) {
                        h.AddNamed(2);
                        // Emptying the recorded menu proves the refill: it holds a2, a1 again only
                        // if the manager sent it anew. Zero and negative counts take no step, yet
                        // each call rebuilds once, hence the result 2.
                        h.host.undoMenu.clear();
                        const int rebuilds = h.host.rebuilds;
                        EXPECT_EQ(h.manager.Undo(0), 0);
                        EXPECT_EQ(h.manager.Undo(-3), 0);
                        h.result = h.host.rebuilds - rebuilds;
                    },
                    2, true, false, Names(2, 1), none, 2, 2,
                    [](History& h) { EXPECT_TRUE(h.log.steps.empty()); }},
        HistoryCase{"FirstDescriptionWins",
                    [](History& h) {
                        // A second AddDesc for an id already present changes neither its text nor
                        // its hint.
                        h.manager.AddDesc(1, "first", "first hint");
                        h.manager.AddDesc(1, "second", "second hint");
                        h.manager.Add(new CountingAction(h.log, "", 1));
                        h.result = 0;
                    },
                    0, true, false, {"first"}, none, 1, 1,
                    [](History& h) { EXPECT_EQ(h.host.undoMenu.at(0).hint, "first hint"); }},
        HistoryCase{"UndescribedIdFallsBackToZero",
                    [](History& h) {
                        h.manager.Add(new CountingAction(h.log, "", 8));
                        h.result = 0;
                    },
                    0, true, false, {"action"}, none, 1, 1},
        HistoryCase{"WithoutIdZeroTheTextIsEmpty",
                    [](History& h) {
                        h.manager.GetDescriptions().erase(0);
                        h.manager.Add(new CountingAction(h.log, "", 8));
                        h.result = 0;
                    },
                    0, true, false, {""}, none, 1, 1},
        HistoryCase{"ClearKeepsTheDescriptions",
                    [](History& h) {
                        h.manager.AddDesc(7, "Clear %s", "");
                        h.AddNamed(3);
                        // Leaves two actions done and one undone, so Clear has to delete on both
                        // sides of the cursor.
                        h.manager.Undo(1);
                        h.manager.Clear();
                        h.result = 0;
                    },
                    0, false, false, none, none, 0, 0,
                    [](History& h) {
                        ASSERT_EQ(h.manager.GetDescriptions().count(7), 1u);
                        EXPECT_EQ(h.manager.GetDescriptions().at(7).format, "Clear %s");
                        EXPECT_EQ(h.manager.GetDescriptions().at(0).format, "action");
                    }}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

// Destroying the history destroys every action it holds, done or undone.
TEST(URManager, DestroysItsActions)
{
    // Declared outside the block so that the count can be read after the manager is gone.
    Log log;
    {
        URManager manager;
        for (int i = 0; i < 4; ++i) manager.Add(new CountingAction(log, "a"));
        manager.Undo(2);
        EXPECT_EQ(log.alive, 4);
    }
    EXPECT_EQ(log.alive, 0);
}

// An action's texts come from the history it belongs to.
TEST(URAction, TextsNeedAHistory)
{
    Log log;
    // Lives on the stack, so it must not be added to a manager, which would delete it.
    CountingAction loose(log, "", 0);
    EXPECT_EQ(loose.GetText(), "");
    EXPECT_EQ(loose.GetHint(), "");
    EXPECT_EQ(loose.GetImageIndex(), 64);
    EXPECT_EQ(loose.Manager(), nullptr);
}

// Has no text of its own and no log, so the menus show it as "action" and the logged steps never
// mention it.
class ThrowingAction : public URAction {
public:
    void Undo() override { throw std::runtime_error("undo failed"); }
    void Redo() override {}
};

// A failing step still takes the wait cursor down and leaves the controls
// in line with the cursor, so the history goes on working.
TEST(URManager, ThrowingActionLeavesTheHistoryUsable)
{
    History h;
    h.manager.Add(new CountingAction(h.log, "first"));
    h.manager.Add(new ThrowingAction);
    h.manager.Add(new CountingAction(h.log, "last"));
    // The newest goes first: "last" takes the cursor from 3 to 2, the failing action takes it to 1
    // before it throws, and "first" is not reached.
    EXPECT_THROW(h.manager.Undo(3), std::runtime_error);
    EXPECT_EQ(h.host.waitDepth, 0);
    // The failed step counts as taken: the cursor had passed it.
    EXPECT_EQ(h.manager.Cursor(), 1);
    EXPECT_EQ(Captions(h.host.undoMenu), (std::vector<std::string>{"first"}));
    EXPECT_EQ(Captions(h.host.redoMenu), (std::vector<std::string>{"action", "last"}));
    EXPECT_EQ(h.manager.Undo(1), 1);
    EXPECT_EQ(h.manager.Redo(3), 3);
    EXPECT_EQ(h.log.steps, (std::vector<std::string>{"-last", "-first", "+first", "+last"}));
}

}  // namespace
