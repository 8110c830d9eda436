#pragma once
// The algorithm settings grid: eight fixed rows in two groups, the speed
// level (four radio buttons, rows 1 to 4, its name in row 0) and the
// features (their count in row 5, the compaction direction in row 6, the
// door area in row 7). Values sit in column 2, the rows' titles in column 1
// and their descriptions in column 3. The grid is the working copy of the
// job's algorithm: read at LoadFromTask, written at StoreToTask.
#include <cstdint>
#include <string>

#include "app/grids/alg_features.h"
#include "app/grids/gmng.h"
#include "app/grids/grid_undo.h"

class GridMngAlg : public GridMng {
public:
    static constexpr int kColCount = 4;
    static constexpr int kValueCol = 2;
    static constexpr int kHintCol = 3;
    // The level of no preset.
    static constexpr std::int8_t kNoSpeed = 4;

    GridMngAlg(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel = nullptr);
    ~GridMngAlg() override;

    std::uint16_t GetGridMask() const override { return kMaskAlg; }
    ObjGridColDescr* GetColDescr(std::uint8_t key) override;
    void CollectTexts(TextContainer& texts) override;
    void ApplyTexts(TextContainer& texts) override;
    std::string GetGridId() const override { return "alg"; }
    std::string GetTitle() const override;
    void UpdateCaption() override;
    // The job's algorithm back to its defaults, made when missing, and shown.
    void ClearRows() override;
    void StoreToTask() override;
    void LoadFromTask() override;
    // An undone or redone cell edit: the count and the caption follow.
    void UpdateCell(int col, int row, bool refreshHeader) override;
    // False while the door area holds no number.
    bool IsCorrect() override;
    // The door area's value, named by its row.
    bool FirstIncorrectCell(int& col, int& row) override;
    std::string CellName(int col, int row) override;
    void OnGetEditorType(int col, int row, TEditorType& type) override;
    void OnEditingDone(int col, int row) override;
    void ShowContextHelp(TGridPoint point) override;
    void OnKeyDown(std::uint16_t& key, TShiftState shift) override;
    void OnRadioClick(int col, int row) override;
    void OnCanClickCell(int row, int col, bool& allow) override;
    void OnPanelResize() override;
    // The rows are fixed.
    int InsertRow(int row, bool flag) override;

    // Selects the level's button (0 to 3) and names it in row 0; any other
    // level clears the buttons and row 0, and is kept as it is.
    void SelectSpeed(std::int8_t level);
    void UpdateFeatureCount();
    void UpdateAndNotify();

    std::int8_t Speed() const { return speed_; }
    // The display name of a level; empty for a level without a speed row.
    static std::string SpeedName(std::int8_t level);

private:
    class Rewrite;

    // The level named in the speed cell's edit, recorded as a radio click
    // records it.
    void ChooseSpeed(const std::string& name);
    // The door area cell's whole number; false when the cell holds none.
    bool DoorArea(std::int32_t& value) const;

    std::int8_t speed_ = kNoSpeed;
    // The compaction's off text as last written, so that a language switch
    // can tell it from a direction.
    std::string offText_;
};

// A speed change of the algorithm settings grid.
class URActEditAlgSpeed : public URActGrid {
public:
    // The old level's name is taken now for a level without a speed row:
    // the text row 0 showed when the click was recorded.
    URActEditAlgSpeed(GridMngAlg& mng, std::int8_t oldSpeed, std::int8_t newSpeed);

    void Undo() override;
    void Redo() override;
    int GetDescId() const override { return kDescId; }
    int GetImageIndex() const override { return 94; }
    std::string GetText() override;

    static constexpr int kDescId = 21;
    static constexpr const char* kFormat = "Edit speed \"%s\"->\"%s\"";

private:
    void Select(std::int8_t level);
    std::string Name(std::int8_t level, const std::string& shown) const;

    std::int8_t oldSpeed_;
    std::int8_t newSpeed_;
    GridMngAlg& alg_;
    std::string oldShown_;
};
