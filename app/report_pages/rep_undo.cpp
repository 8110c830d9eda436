/*
 * Replays and takes back three kinds of edit on a report page: a switched check box, a chosen
 * radio button and an edited template text. Each replay asks the guarded pointer for the page,
 * sets the window's undo lock for its own scope and finds the tree node again by its kind. It then
 * sets the node's switch and calls the page's click handler for it. A text edit restores a stored
 * editor state instead, after opening the editor if needed.
 */
#include "app/report_pages/rep_undo.h"

#include <QPlainTextEdit>
#include <cstdarg>

#include "app/grids/grid_texts.h"
#include "app/platform/caption_panel.h"
#include "app/report_pages/rep_frame.h"
#include "app/report_pages/rep_host.h"
#include "core/format.h"

namespace {

// The descriptions as the page registers them; a language's text that
// asks for values gives way to these, since an action formats none.
const char* BuiltinText(int id)
{
    switch (id) {
        case TFrameRep::kUndoCheckBox: return "Switch check box";
        case TFrameRep::kUndoRadio: return "Switch radio button";
        default: return "Edit template text";
    }
}

// No values follow the format, so a conversion such as "%s" in it would read an argument that was
// never passed. The caller has to hand in a format that takes none.
std::string FormatWithoutValues(std::size_t room, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = KESL::FormatCV(room, format, args);
    va_end(args);
    return text;
}

THtmlTreeNode* NodeOf(const TFrameRep& page, TreeNodeID id) { return page.FindNodeByData(static_cast<std::int32_t>(id)); }

}  // namespace

URActRep::URActRep(TFrameRep* page) : page_(page) {}

URActRep::~URActRep() = default;

std::string URActRep::GetText()
{
    // A flag marks the text as made rather than a non-empty text_, so a description that comes out
    // empty is not formatted again either.
    if (made_) return text_;
    // Without a history there is no description yet; nothing is kept.
    if (!Manager()) return {};
    // The qualified call reaches the base's text; an unqualified one would dispatch back to this
    // override and recurse without end.
    const std::string format = URAction::GetText();
    text_ = FormatWithoutValues(kTextRoom, FittingFormat(format, BuiltinText(GetDescId())));
    made_ = true;
    return text_;
}

URActRep::Step::Step()
{
    // The earlier state is read before the lock is set, so a replay inside an already locked
    // stretch does not unlock it at its end.
    if (IRepHost* host = RepHost()) {
        previous_ = host->RepUndoLock();
        host->SetRepUndoLock(true);
    }
}

URActRep::Step::~Step()
{
    // The host is asked for again rather than remembered, so nothing is written through a host
    // that has been unset meanwhile.
    if (IRepHost* host = RepHost()) host->SetRepUndoLock(previous_);
}

void URActRep::ShowTree(TFrameRep& page) const
{
    // ToggleTree flips the tree's state, so it may run only when the tree cannot be seen; without
    // the test it would close an open tree.
    if (page.treeReport->isHidden() || page.treeReport->width() == 0) page.ToggleTree();
}

// --- check box -----------------------------------------------------------

URActRepCheckBox::URActRepCheckBox(TFrameRep* page, TreeNodeID node, bool checked)
    : URActRep(page), node_(node), checked_(checked)
{
}

// Serves both directions: an action recorded with checked_ true switches the node on for redo and
// off for undo.
void URActRepCheckBox::Apply(bool checked)
{
    TFrameRep* page = Page();
    if (!page) return;
    // The lock needs a named object: an unnamed one would end with this statement and release the
    // lock before the click handler runs.
    const Step step;
    THtmlTreeNode* node = NodeOf(*page, node_);
    if (!node) return;
    page->treeReport->SetSwitch(node, checked);
    page->treeReportCheckBoxClick(nullptr, node, checked);
    ShowTree(*page);
    page->treeReport->SelectNode(node);
}

void URActRepCheckBox::Undo() { Apply(!checked_); }
void URActRepCheckBox::Redo() { Apply(checked_); }

// --- radio button --------------------------------------------------------

URActRepRadioBox::URActRepRadioBox(TFrameRep* page, std::int32_t previousValue, TreeNodeID next)
    : URActRep(page), previousValue_(previousValue), next_(next)
{
}

std::optional<TreeNodeID> URActRepRadioBox::PreviousNode() const
{
    // Only a value of the group's range has a node: a level of 7 plus 3
    // would otherwise name a direction.
    const bool level = next_ >= tnPlanes && next_ <= tnZLayers;
    // A level value is its node number less 2 plus the range start shift of 3, a direction value
    // its number less 10. Value 1 gives node 4 (tnUnifiedBlocks) in the level group and node 11
    // (tnYDirection) in the other.
    const std::int32_t first = level ? tnPlanes : tnXDirection;
    const std::int32_t last = level ? tnZLayers : tnZDirection;
    const std::int32_t id = previousValue_ + (level ? 3 : 10);
    if (id < first || id > last) return std::nullopt;
    return static_cast<TreeNodeID>(id);
}

void URActRepRadioBox::Undo()
{
    TFrameRep* page = Page();
    if (!page) return;
    const Step step;
    // The chosen node may be missing from the tree; the value can still be taken back, so a null
    // is not a reason to stop here.
    THtmlTreeNode* next = NodeOf(*page, next_);
    const std::optional<TreeNodeID> previousId = PreviousNode();
    THtmlTreeNode* previous = previousId ? NodeOf(*page, *previousId) : nullptr;
    if (previous) {
        // Turning the earlier one on turns the chosen one off.
        page->treeReport->SetSwitch(previous, true);
        ShowTree(*page);
        page->treeReport->SelectNode(previous);
        page->treeReportRadioClick(nullptr, previous);
        return;
    }
    // The earlier value had no radio button: the group shows none and the
    // value itself comes back.
    if (next) page->treeReport->SetSwitch(next, false);
    if (!page->report) return;
    const bool level = next_ >= tnPlanes && next_ <= tnZLayers;
    (level ? page->report->steps_level : page->report->steps_dir) = static_cast<KESL::Short>(previousValue_);
    ShowTree(*page);
    // With no radio button to select, the selection goes to the group that holds the choice.
    if (next && next->parent()) page->treeReport->SelectNode(static_cast<THtmlTreeNode*>(next->parent()));
    // This path calls no click handler, so the change has to be reported here.
    page->SetReportChanged();
}

void URActRepRadioBox::Redo()
{
    TFrameRep* page = Page();
    if (!page) return;
    const Step step;
    THtmlTreeNode* next = NodeOf(*page, next_);
    if (!next) return;
    page->treeReport->SetSwitch(next, true);
    ShowTree(*page);
    page->treeReport->SelectNode(next);
    page->treeReportRadioClick(nullptr, next);
}

// --- template text -------------------------------------------------------

URActRepTempl::URActRepTempl(TFrameRep* page, const MemoURVal& after) : URActRep(page), after_(after)
{
    // Copied at construction, so the action must be made before the page moves lastEditorState on
    // to the new text.
    if (page) before_ = page->lastEditorState;
}

void URActRepTempl::Restore(const MemoURVal& state)
{
    TFrameRep* page = Page();
    if (!page || !state.HoldsCaret()) return;
    const Step step;
    // The editor is opened before the state is restored, and the focus follows last.
    if (page->pnlEditReport->isHidden() || page->pnlEditReport->ExpandedHeight() == 0) page->ToggleEditor();
    page->RestoreEditorState(state);
    page->memoTemplate->setFocus();
}

void URActRepTempl::Undo() { Restore(before_); }
void URActRepTempl::Redo() { Restore(after_); }
