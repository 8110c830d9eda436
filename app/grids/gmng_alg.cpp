/*
 * Shows an algorithm's speed level and feature settings in a grid of fixed rows and writes them
 * back to the job. LoadFromTask fills the cells and speed_ from the job, edits change only the
 * cells and speed_, and StoreToTask carries both back. A level picked by button, by name or by
 * undo goes through SelectSpeed, which keeps the buttons, the name cell and speed_ in step;
 * UpdateAndNotify then refreshes the caption and tells the host. The feature count and the caption
 * are derived from cell texts, so the cells must be written first.
 */
#include "app/grids/gmng_alg.h"

#include <map>
#include <utility>

#include "app/grids/grid_texts.h"
#include "app/platform/grid/grid_driver.h"
#include "model/pack_alg_if.h"

namespace {

constexpr int kRowCount = kAlgFeatureCount;
// A level is its row minus kFirstSpeedRow, so the speed rows must stay adjacent and in level
// order.
constexpr int kFirstSpeedRow = afFast;
constexpr int kLastSpeedRow = afFull;
// The total in the count text, as in "1 / 2". UpdateFeatureCount tests exactly the compaction and
// the door area, so a further feature needs a change in both places.
constexpr int kFeatureCount = 2;
// Room the grid keeps beside its columns for its frame and scroll bar.
constexpr int kResizeMargin = 25;

// The index is the value stored under kParamCompactDir: 0 is "X", 2 is "Z". StoreToTask finds the
// direction by comparing the cell with these same strings.
const char* const kDirections[] = {"X", "Y", "Z"};

std::string OffText() { return GetHintText(22); }

bool IsSpeedRow(int row) { return row >= kFirstSpeedRow && row <= kLastSpeedRow; }

}  // namespace

// Paints nothing and shows every row while the manager rewrites cells; puts
// the groups and the painting back on every way out.
class GridMngAlg::Rewrite {
public:
    explicit Rewrite(GridMngAlg& mng)
        : mng_(mng), suspended_(mng.Host().BeginGridsUpdate(kMaskAlg)), nodes_(mng.SaveNodeStates())
    {
    }
    // The groups are put back before the update ends, so they fold while painting is still
    // suspended.
    ~Rewrite()
    {
        mng_.RestoreNodeStates(nodes_);
        mng_.Host().EndGridsUpdate(suspended_, true);
    }
    Rewrite(const Rewrite&) = delete;
    Rewrite& operator=(const Rewrite&) = delete;

private:
    GridMngAlg& mng_;
    std::uint16_t suspended_;
    std::map<int, bool> nodes_;
};

// Leaves the job unread: speed_ stays kNoSpeed until LoadFromTask runs. The descriptors are built
// before the language table is applied, because the texts are stored in them and looked up by row.
GridMngAlg::GridMngAlg(IGridHost& host, Ptr<KESL::Q6D::Objective> job_, TGrid& grid_, IGridPanel* panel)
    : GridMng(host, std::move(job_), grid_, panel, "AlgSettings")
{
    Host().UndoRedo().AddDesc(URActEditAlgSpeed::kDescId, URActEditAlgSpeed::kFormat, "");
    AlgFeatureDescriptors::Build();
    speed_ = kNoSpeed;
    grid.SetFixedRows(0);
    grid.SetColCount(kColCount);
    grid.SetFixedCols(2);
    grid.SetColWidth(0, 20);
    grid.SetColWidth(1, 110);
    grid.SetColWidth(kHintCol, 70);
    grid.SetRowCount(kRowCount);
    GridTextLanguage().ApplyTable(*this).CollectTable(*this);
    for (int row = kFirstSpeedRow; row <= kLastSpeedRow; ++row) grid.AddRadio(kValueCol, row);
    // The second argument counts the group's own row: 5 rows here, 0 to 4, and 8 - 5 = 3 rows for
    // the features, 5 to 7.
    grid.AddNode(afSpeed, kLastSpeedRow + 1);
    offText_ = OffText();
    grid.SetText(kValueCol, afCompact, offText_);
    grid.AddNode(afFeatures, kRowCount - afFeatures);
    for (int row = 0; row < kRowCount; ++row) grid.SetAlignment(kValueCol, row, TCellAlign::Centre);
    grid.ContractAll();
    UpdateCaption();
}

// The drop-down's handler reaches this manager's host.
GridMngAlg::~GridMngAlg() { grid.OnComboChange = nullptr; }

// The key is a row number here, not a column, since the titles run down column 1. A key of 8 or
// more gives null.
ObjGridColDescr* GridMngAlg::GetColDescr(std::uint8_t key)
{
    return key < kRowCount ? AlgFeatureDescriptors::Find(static_cast<AlgFeatures>(key)) : nullptr;
}

void GridMngAlg::CollectTexts(TextContainer& texts)
{
    for (const auto& [row, descr] : AlgFeatureDescriptors::Entries()) texts[descr.key].AssignColDescr(descr);
}

void GridMngAlg::ApplyTexts(TextContainer& texts)
{
    for (auto& [row, descr] : AlgFeatureDescriptors::Entries()) {
        if (const TextElement* element = texts.Find(descr.key)) descr = *element;
    }
    {
        // Saving the states also opens the groups, so the writes below reach every row by its real
        // number; RestoreNodeStates has to come after the last of them.
        const std::map<int, bool> nodes = SaveNodeStates();
        for (int row = 0; row < kRowCount && row < grid.AllRowCount(); ++row) {
            const ObjGridColDescr* descr = GetColDescr(static_cast<std::uint8_t>(row));
            if (!descr) continue;
            grid.SetHtml(1, row, descr->GetTitleHtml());
            grid.SetHtml(kHintCol, row, descr->GetHintHtml(true));
        }
        // The value cells speak the new language too: the level's name, and
        // the off text, which counting and storing compare with.
        if (grid.AllRowCount() == kRowCount) {
            grid.SetText(kValueCol, afSpeed, SpeedName(speed_));
            const std::string off = OffText();
            // Compared with the old wording before offText_ changes: an old off text is replaced,
            // while "X" does not match and stays. An off text left in the old language would count
            // as a chosen direction.
            if (!offText_.empty() && grid.Text(kValueCol, afCompact) == offText_)
                grid.SetText(kValueCol, afCompact, off);
            if (!offText_.empty()) offText_ = off;
        }
        RestoreNodeStates(nodes);
    }
    UpdateCaption();
}

std::string GridMngAlg::GetTitle() const { return GetHintText(1); }

void GridMngAlg::UpdateCaption()
{
    // Quotes the speed and count cells as they stand, so callers update those first. Without a
    // panel there is no caption to write.
    if (!Panel()) return;
    Panel()->SetCaption("<img src=\"idx:4\"> " +
                        GetHintText(7, grid.Text(kValueCol, afSpeed), grid.Text(kValueCol, afFeatures)));
}

void GridMngAlg::ClearRows()
{
    if (job) job->SetDefaultAlg();
    LoadFromTask();
}

void GridMngAlg::LoadFromTask()
{
    Rewrite rewrite(*this);
    SelectSpeed(job ? job->GetSpeed() : kNoSpeed);
    if (job && job->GetAlg()) {
        const Ptr<KESL::Q6D::IQuadrova>& alg = job->GetAlg();
        KESL::Long dir = 0;
        alg->GetParam(KESL::Q6D::kParamCompactDir, &dir);
        // Refreshed just before the cell is written, so that offText_ is the wording the cell
        // gets.
        offText_ = OffText();
        // Only 0 to 2 may index kDirections: 1 shows as "Y", while -1 or 3 shows the off text.
        grid.SetText(kValueCol, afCompact, dir >= 0 && dir <= 2 ? std::string(kDirections[dir]) : offText_);
        KESL::Long area = 0;
        alg->GetParam(KESL::Q6D::kParamDoorArea, &area);
        grid.SetIntValue(kValueCol, afDoorArea, area);
    }
    UpdateFeatureCount();
    UpdateCaption();
}

void GridMngAlg::StoreToTask()
{
    Rewrite rewrite(*this);
    if (!job) return;
    job->SetSpeed(speed_);
    // Asked for after SetSpeed, so the parameters go to the algorithm the job holds by then.
    const Ptr<KESL::Q6D::IQuadrova>& alg = job->GetAlg();
    if (!alg) return;
    const std::string compact = grid.Text(kValueCol, afCompact);
    if (compact == OffText()) {
        alg->SetParam(KESL::Q6D::kParamCompactDir, false, 0);
    } else {
        // "Z" stores direction 2. A text that is neither the off text nor a direction matches
        // nothing, and the stored direction stays.
        for (KESL::Long dir = 0; dir < 3; ++dir) {
            if (compact == kDirections[dir]) alg->SetParam(KESL::Q6D::kParamCompactDir, true, dir);
        }
    }
    // A pasted text that is no whole number leaves the door area as it was.
    std::int32_t area = 0;
    // Zero means switched off: 0 is stored as (false, 0), 15 as (true, 15).
    if (DoorArea(area)) alg->SetParam(KESL::Q6D::kParamDoorArea, area != 0, area);
}

void GridMngAlg::UpdateCell(int /*col*/, int /*row*/, bool /*refreshHeader*/)
{
    // The cell's position does not matter, since the count is taken from both feature cells each
    // time.
    UpdateFeatureCount();
    UpdateCaption();
}

void GridMngAlg::OnGetEditorType(int col, int row, TEditorType& type)
{
    GridMng::OnGetEditorType(col, row, type);
    // The row comes as displayed. With the speed group folded, real row 5 is displayed as row 1,
    // so it is converted before it is compared with the feature rows.
    const int real = grid.RealRowIndex(row);
    if (col == kValueCol && real == afSpeed) {
        // The level is chosen in its own cell too, as the compaction is.
        type = edComboList;
        grid.ClearComboItems();
        for (std::int8_t level = 0; level <= kLastSpeedRow - kFirstSpeedRow; ++level)
            grid.AddComboItem(SpeedName(level));
        IGridHost& host = Host();
        grid.OnComboChange = [&host](TGrid& sender, int /*index*/) { host.ComboChange(sender); };
    } else if (col == kValueCol && real == afCompact) {
        type = edComboList;
        grid.ClearComboItems();
        grid.AddComboItem(OffText());
        for (const char* dir : kDirections) grid.AddComboItem(dir);
        IGridHost& host = Host();
        grid.OnComboChange = [&host](TGrid& sender, int /*index*/) { host.ComboChange(sender); };
    } else if (col == kValueCol && real == afDoorArea) {
        type = edPositiveNumeric;
    } else {
        type = edNone;
    }
}

void GridMngAlg::OnEditingDone(int col, int row)
{
    // This return stands before the guard, so a nested call does not clear the flag the outer call
    // still needs.
    if (inEditingDone) return;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{inEditingDone};
    inEditingDone = true;
    // Row 0 shows as row 0 whatever the groups show; the row may come real
    // (an undone step) or displayed (an edit).
    if (col == kValueCol && row == afSpeed) {
        // Returns without the base's handling, because ChooseSpeed records an undo step of its
        // own.
        ChooseSpeed(grid.Text(kValueCol, afSpeed));
        return;
    }
    GridMng::OnEditingDone(col, row);
    if (col != kValueCol) return;
    if (row >= afFeatures && row <= afDoorArea) UpdateFeatureCount();
    UpdateAndNotify();
}

void GridMngAlg::ShowContextHelp(TGridPoint point)
{
    // Stays empty when the point is outside the grid or on no known row; the help is then asked
    // for with the grid's id alone.
    std::string key;
    int col = -1;
    int row = -1;
    IGridPanel* panel = Panel();
    if (panel && point.x >= 0 && point.y >= 0 && point.x < panel->GridClientWidth() &&
        point.y < panel->GridClientHeight() && panel->CellAt(point, col, row) && row >= 0 && row < kRowCount) {
        if (const ObjGridColDescr* descr = GetColDescr(static_cast<std::uint8_t>(row))) key = descr->key;
    }
    Host().ShowContextHelp("tables", GetGridId(), key);
}

void GridMngAlg::OnKeyDown(std::uint16_t& key, TShiftState /*shift*/)
{
    // Left folds an open group and Right opens a folded one. Both keys are consumed even when the
    // row is no group.
    if (key != kKeyLeft && key != kKeyRight) return;
    const int row = FirstSelectedRow();
    if (row >= 0 && row < grid.AllRowCount() && grid.IsNode(row)) {
        const bool expanded = grid.NodeExpanded(row);
        if (key == kKeyLeft && expanded) grid.ContractNode(row);
        if (key == kKeyRight && !expanded) grid.ExpandNode(row);
    }
    key = 0;
}

void GridMngAlg::OnRadioClick(int col, int row)
{
    if (col != kValueCol) return;
    const int real = grid.RealRowIndex(row);
    if (IsSpeedRow(real)) {
        const auto level = static_cast<std::int8_t>(real - kFirstSpeedRow);
        if (level == speed_) return;
        // The record is filled before the step is made, because the step's constructor copies
        // editText from it. SelectSpeed comes last, as it overwrites both that cell and speed_,
        // the old level.
        TGridEditRecord& record = Host().EditRecord();
        record.editGrid = &grid;
        record.editCol = kValueCol;
        record.editRow = afSpeed;
        record.editText = grid.Text(kValueCol, afSpeed);
        Host().UndoRedo().Add(new URActEditAlgSpeed(*this, speed_, level));
        SelectSpeed(level);
    }
    UpdateAndNotify();
}

void GridMngAlg::ChooseSpeed(const std::string& name)
{
    // An empty name never matches, so a level whose descriptor has no name cannot be chosen by
    // clearing the cell.
    std::int8_t level = kNoSpeed;
    for (std::int8_t l = 0; l <= kLastSpeedRow - kFirstSpeedRow; ++l) {
        if (!name.empty() && SpeedName(l) == name) level = l;
    }
    // Another text (a cancelled edit, a paste) is put back to the level's name.
    if (level == kNoSpeed || level == speed_) {
        grid.SetText(kValueCol, afSpeed, SpeedName(speed_));
        return;
    }
    // The edit record holds the cell's text from before the edit, which the
    // step names a level without a speed row by.
    Host().UndoRedo().Add(new URActEditAlgSpeed(*this, speed_, level));
    SelectSpeed(level);
    UpdateAndNotify();
}

void GridMngAlg::OnCanClickCell(int row, int col, bool& allow)
{
    if (col == 0 || col == 1) {
        allow = true;
        return;
    }
    // A click on the level opens its group, where the levels are chosen.
    if (col == kValueCol && row == afSpeed && !grid.NodeExpanded(afSpeed)) {
        TGridDriver(grid).ExpandNode(row);
        return;
    }
    // A click on a level's description counts as a click on its button.
    if (col == kHintCol && IsSpeedRow(grid.RealRowIndex(row))) OnRadioClick(kValueCol, row);
}

void GridMngAlg::OnPanelResize()
{
    // The base places the grid in its panel; column 3 takes what is left.
    GridMng::OnPanelResize();
    if (!Panel()) return;
    // With a panel width of 500 and a value column of 100, the descriptions get 500 - 20 - 110 -
    // 100 - 25 = 245.
    grid.SetColWidth(kHintCol, GridWidthInPanel() - grid.ColWidth(0) - grid.ColWidth(1) - grid.ColWidth(kValueCol) -
                                   kResizeMargin);
}

int GridMngAlg::InsertRow(int /*row*/, bool /*flag*/) { return 0; }

// Neither records a step nor notifies the host; callers do so where it is wanted. That lets
// loading and undo use it too. Level 2 sets the button in row 3, and kNoSpeed, being 4, matches no
// row.
void GridMngAlg::SelectSpeed(std::int8_t level)
{
    for (int row = kFirstSpeedRow; row <= kLastSpeedRow; ++row) {
        const bool chosen = level == row - kFirstSpeedRow;
        grid.SetRadioState(kValueCol, row, chosen);
    }
    // A level without a speed row names none, so the caption names none.
    grid.SetText(kValueCol, afSpeed, SpeedName(level));
    speed_ = level;
}

void GridMngAlg::UpdateFeatureCount()
{
    // Compaction "Y" with a door area of 15 gives "2 / 2"; the off text with 0 gives "0 / 2". An
    // unreadable area is not counted.
    int on = grid.Text(kValueCol, afCompact) != OffText() ? 1 : 0;
    std::int32_t area = 0;
    if (DoorArea(area) && area != 0) ++on;
    grid.SetText(kValueCol, afFeatures, std::to_string(on) + " / " + std::to_string(kFeatureCount));
    // A door area that is no number keeps its text and shows the alarm.
    if (ObjGridColDescr* descr = AlgFeatureDescriptors::Find(afDoorArea)) {
        bool failed = false;
        descr->CheckIntValue(grid, afDoorArea, failed, kValueCol);
    }
}

bool GridMngAlg::IsCorrect()
{
    // Read from the cell at each call, so there is no stored flag to keep up to date.
    std::int32_t area = 0;
    return DoorArea(area);
}

bool GridMngAlg::FirstIncorrectCell(int& col, int& row)
{
    if (IsCorrect()) return false;
    col = kValueCol;
    row = afDoorArea;
    return true;
}

std::string GridMngAlg::CellName(int col, int row)
{
    if (row >= 0 && row <= afDoorArea) {
        if (const ObjGridColDescr* descr = AlgFeatureDescriptors::Find(static_cast<AlgFeatures>(row)))
            return descr->name;
    }
    return GridMng::CellName(col, row);
}

void GridMngAlg::UpdateAndNotify()
{
    UpdateCaption();
    Host().NotifyModified(1);
}

std::string GridMngAlg::SpeedName(std::int8_t level)
{
    // kNoSpeed ends here with an empty name, which the undo step's Name takes as the sign to use
    // the recorded text.
    if (level < 0 || level > kLastSpeedRow - kFirstSpeedRow) return {};
    const ObjGridColDescr* descr = AlgFeatureDescriptors::Find(static_cast<AlgFeatures>(level + kFirstSpeedRow));
    return descr ? descr->name : std::string();
}

bool GridMngAlg::DoorArea(std::int32_t& value) const
{
    try {
        // When the conversion throws, value is not assigned, so callers set it beforehand.
        value = grid.IntValue(kValueCol, afDoorArea);
        return true;
    } catch (const TGridConversionError&) {
        return false;
    }
}

// The speed change.

URActEditAlgSpeed::URActEditAlgSpeed(GridMngAlg& mng, std::int8_t oldSpeed, std::int8_t newSpeed)
    : URActGrid(mng), oldSpeed_(oldSpeed), newSpeed_(newSpeed), alg_(mng), oldShown_(Host().EditRecord().editText)
{
}

// Goes straight to SelectSpeed, so that undoing or redoing records no new step.
void URActEditAlgSpeed::Select(std::int8_t level)
{
    alg_.SelectSpeed(level);
    alg_.UpdateAndNotify();
}

void URActEditAlgSpeed::Undo() { Select(oldSpeed_); }
void URActEditAlgSpeed::Redo() { Select(newSpeed_); }

std::string URActEditAlgSpeed::Name(std::int8_t level, const std::string& shown) const
{
    const std::string name = GridMngAlg::SpeedName(level);
    return name.empty() ? shown : name;
}

std::string URActEditAlgSpeed::GetText()
{
    // The new level needs no recorded text: both places that make a step pass a level from 0 to 3.
    return Text(kFormat, Name(oldSpeed_, oldShown_), Name(newSpeed_, std::string()));
}
