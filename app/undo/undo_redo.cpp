/*
 * Keeps the history as one vector split by a cursor: the actions below it are done, those from it
 * on can be redone. Undo and Redo walk the cursor, Add cuts off the tail and appends, and
 * UpdateMenus then hands the new state to the host. An action finds its texts through its manager
 * pointer, which Add sets.
 */
#include "app/undo/undo_redo.h"

#include <cstddef>

std::string URAction::GetText()
{
    const URActDesc* desc = manager_ ? manager_->FindDesc(GetDescId()) : nullptr;
    return desc ? desc->format : std::string();
}

std::string URAction::GetHint() const
{
    const URActDesc* desc = manager_ ? manager_->FindDesc(GetDescId()) : nullptr;
    return desc ? desc->hint : std::string();
}

namespace {
// The wait cursor for the length of an undo or redo, taken down also when
// an action throws.
class WaitCursor {
public:
    explicit WaitCursor(IUndoHost* host) : host_(host)
    {
        if (host_) host_->BeginWait();
    }
    ~WaitCursor()
    {
        if (host_) host_->EndWait();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    // Its own copy, so EndWait reaches the host that got BeginWait even if an action changes the
    // manager's host.
    IUndoHost* host_;
};
}  // namespace

// FindDesc falls back to id 0. It is registered first, and try_emplace keeps the first entry, so a
// later AddDesc for 0 changes nothing.
URManager::URManager() { AddDesc(0, "action", ""); }

URManager::~URManager() = default;

int URManager::Undo(int n)
{
    WaitCursor wait(host_);
    int count = 0;
    try {
        while (count < n && cursor_ > 0) {
            // Moved before the call, so an action that throws here counts as undone. Redo moves
            // the cursor after its call, so there too the failed action stays on the redo side.
            --cursor_;
            history_[cursor_]->Undo();
            ++count;
        }
    } catch (...) {
        // The controls follow the cursor even after a failed step.
        UpdateMenus();
        throw;
    }
    UpdateMenus();
    return count;
}

int URManager::Redo(int n)
{
    WaitCursor wait(host_);
    int count = 0;
    try {
        while (count < n && cursor_ < history_.size()) {
            history_[cursor_]->Redo();
            ++cursor_;
            ++count;
        }
    } catch (...) {
        UpdateMenus();
        throw;
    }
    UpdateMenus();
    return count;
}

void URManager::Add(URAction* action)
{
    if (!action) return;
    std::unique_ptr<URAction> owned(action);
    // With five actions and the cursor at 3, actions 3 and 4 go, the new one becomes number 3 and
    // the cursor ends at 4.
    history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(cursor_), history_.end());
    owned->manager_ = this;
    history_.push_back(std::move(owned));
    cursor_ = history_.size();
    UpdateMenus();
}

void URManager::AddDesc(int id, const std::string& format, const std::string& hint)
{
    descs_.try_emplace(id, format, hint);
}

void URManager::Clear()
{
    history_.clear();
    cursor_ = 0;
    UpdateMenus();
}

void URManager::SetHost(IUndoHost* host)
{
    host_ = host;
    UpdateMenus();
}

const URActDesc* URManager::FindDesc(int id) const
{
    auto found = descs_.find(id);
    if (found == descs_.end()) found = descs_.find(0);
    return found == descs_.end() ? nullptr : &found->second;
}

UndoMenuEntry URManager::EntryOf(URAction& action) const
{
    return {action.GetText(), action.GetHint(), action.GetImageIndex()};
}

void URManager::UpdateMenus()
{
    if (!host_) return;
    host_->EnableActions(cursor_ > 0, cursor_ < history_.size());

    // Entry k is k + 1 steps away, so choosing it takes that many.
    const std::size_t limit = kMenuLimit;
    std::vector<UndoMenuEntry> undo;
    // Newest first: with the cursor at 25 the entries are actions 24 down to 5, which makes the
    // limit of 20.
    for (std::size_t i = cursor_; i > 0 && undo.size() < limit; --i) undo.push_back(EntryOf(*history_[i - 1]));
    host_->SetUndoMenu(undo);

    std::vector<UndoMenuEntry> redo;
    for (std::size_t i = cursor_; i < history_.size() && redo.size() < limit; ++i)
        redo.push_back(EntryOf(*history_[i]));
    host_->SetRedoMenu(redo);
}
