/*
 * Stands in for the window and panel around a grid manager, so that a test can drive the manager
 * and then inspect plain public members. The host answers with state the test may preset and
 * appends requests to lists in the order they arrive. The panel reports sizes taken from its
 * members, creates and owns the fake buttons, and keeps the last bounds given to the grid. Nothing
 * is drawn or laid out by these classes.
 */
#pragma once
// A main window and a grid panel for grid manager tests: the fake host keeps
// the history, the edit-start record and the action list, and records the
// grid updates, help pages and notifications asked of it; the fake panel
// records where the grid and its buttons are placed.
#include "app/grids/gmng.h"
#include "app/platform/action.h"
#include "app/undo/undo_redo.h"

#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

class FakeGridHost : public IGridHost {
public:
    URManager& UndoRedo() override { return undoRedo; }
    bool UndoLock() const override { return undoLock; }
    void SetUndoLock(bool lock) override { undoLock = lock; }
    TGridEditRecord& EditRecord() override { return record; }
    // Returns only the bits this call newly suspended. With 0x01 suspended, a mask of 0x03 returns
    // 0x02 and leaves 0x03 set; ending with the returned 0x02 then keeps the outer 0x01 suspended.
    std::uint16_t BeginGridsUpdate(std::uint16_t mask) override
    {
        updates.push_back({'B', mask});
        const std::uint16_t set = mask & ~suspended;
        suspended |= mask;
        return set;
    }
    void EndGridsUpdate(std::uint16_t mask, bool repaint) override
    {
        // R marks an end that asks for a repaint, E one that does not; the entry is made even when
        // none of the bits were suspended.
        updates.push_back({repaint ? 'R' : 'E', mask});
        suspended &= ~mask;
    }
    void NotifyModified(std::uint8_t kind) override { modified.push_back(kind); }
    // Records the feature as received and leaves the caller's variable unchanged, though it is
    // passed by reference.
    void NotifyOtherGrids(GridMng*, std::uint8_t& feature, bool, std::int32_t) override
    {
        features.push_back(feature);
    }
    bool ShowContextHelp(const std::string& section, const std::string& table, const std::string& key) override
    {
        helps.push_back({section, table, key});
        // Claims that a help page was shown, whatever section was asked for.
        return true;
    }
    void ShowTaskPage() override { ++taskPageShown; }
    TActionList& ActionList() override { return actions; }
    void ComboChange(TGrid&) override { ++comboChanges; }
    TGridEditLink* ColourEditLink() override { return nullptr; }
    void SetSelectorColour(TGridColour colour) override { selectorColour = colour; }

    URManager undoRedo;
    bool undoLock = false;
    TGridEditRecord record;
    // Must stay declared before actions, whose initializer takes its address; members are
    // destroyed in reverse order, so the window also outlives the list.
    QWidget window;
    TActionList actions{&window, nullptr};
    std::vector<std::pair<char, std::uint16_t>> updates;
    std::uint16_t suspended = 0;
    std::vector<std::uint8_t> modified;
    std::vector<std::uint8_t> features;
    std::vector<std::array<std::string, 3>> helps;
    int taskPageShown = 0;
    int comboChanges = 0;
    TGridColour selectorColour = 0;
};

class FakeSpeedButton : public TSpeedButton {
public:
    // The action is borrowed and must outlive its use through the button.
    explicit FakeSpeedButton(TAction* action) : action_(action) {}
    TAction* Action() const override { return action_; }
    void SetBounds(int l, int t, int w, int h) override
    {
        left = l;
        top = t;
        width = w;
        height = h;
    }
    void SetVisible(bool shown) override { visible = shown; }

    // The -1 position shows that SetBounds has not been called yet.
    int left = -1;
    int top = -1;
    int width = 0;
    int height = 0;
    bool visible = false;

private:
    TAction* action_;
};

class FakeGridPanel : public IGridPanel {
public:
    std::string Caption() const override { return caption; }
    void SetCaption(const std::string& html) override { caption = html; }
    int CaptionHeight() const override { return captionHeight; }
    int ClientWidth() const override { return width; }
    int ClientHeight() const override { return height; }
    void PlaceGrid(int l, int t, int w, int h) override { gridBounds = {l, t, w, h}; }
    TSpeedButton* CreateButton(TAction* action) override
    {
        made.push_back(std::make_unique<FakeSpeedButton>(action));
        // The panel keeps ownership. The pointer stays valid when the vector grows, since only the
        // unique_ptrs move and not the buttons.
        return made.back().get();
    }
    int GridClientWidth() const override { return gridClientWidth; }
    int GridClientHeight() const override { return gridClientHeight; }
    // Cells of a fixed size, from the grid's top left corner.
    bool CellAt(TGridPoint point, int& col, int& row) const override
    {
        // Negative points are refused first, because integer division would turn -10 / 50 into
        // column 0. There is no upper limit: with the default sizes, point (120, 45) gives column
        // 2, row 2, and points beyond the client area still get a cell.
        if (point.x < 0 || point.y < 0) return false;
        col = point.x / cellWidth;
        row = point.y / cellHeight;
        return true;
    }

    // Buttons are numbered from 0 in order of creation; an index past the last one throws
    // std::out_of_range.
    FakeSpeedButton& Button(std::size_t i) { return *made.at(i); }

    std::string caption;
    int captionHeight = 20;
    int width = 400;
    int height = 150;
    // Left, top, width and height from the latest PlaceGrid call; all -1 until the first.
    std::array<int, 4> gridBounds{-1, -1, -1, -1};
    // Set by the test alone: placing the grid does not change the client size reported.
    int gridClientWidth = 300;
    int gridClientHeight = 100;
    int cellWidth = 50;
    int cellHeight = 20;
    std::vector<std::unique_ptr<FakeSpeedButton>> made;
};
