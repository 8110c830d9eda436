#pragma once
// The undo/redo history of the task grids and the report pages: each edit
// that can be taken back is one URAction, the manager keeps them in order
// with a cursor and the descriptions their menu texts come from. It reaches
// the main window's undo and redo controls only through IUndoHost, so it
// runs without a window. Texts are engine texts (windows-1251).
#include <map>
#include <memory>
#include <string>
#include <vector>

class URManager;

class URAction {
public:
    URAction() = default;
    URAction(const URAction&) = delete;
    URAction& operator=(const URAction&) = delete;
    virtual ~URAction() = default;

    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual int GetDescId() const { return 0; }
    virtual int GetImageIndex() const { return 64; }
    // The format text of the description; derived actions format their
    // values into it. Empty while the action belongs to no history.
    virtual std::string GetText();
    virtual std::string GetHint() const;

    // The history the action was added to, or null.
    URManager* Manager() const { return manager_; }

private:
    friend class URManager;
    URManager* manager_ = nullptr;
};

struct URActDesc {
    URActDesc() = default;
    URActDesc(std::string format, std::string hint) : format(std::move(format)), hint(std::move(hint)) {}
    std::string format;
    std::string hint;
};

// One entry of a drop-down menu, as the history hands it to its host.
struct UndoMenuEntry {
    std::string caption;
    std::string hint;
    int image = -1;
};

// The main window's side of the history: the two actions, the two drop-down
// menus (whose entries report their index when chosen) and the wait cursor.
class IUndoHost {
public:
    virtual ~IUndoHost() = default;
    virtual void EnableActions(bool undo, bool redo) = 0;
    // Replace every entry of the menu; the first is the next step.
    virtual void SetUndoMenu(const std::vector<UndoMenuEntry>& entries) = 0;
    virtual void SetRedoMenu(const std::vector<UndoMenuEntry>& entries) = 0;
    // Show the wait cursor; every call is matched by one EndWait.
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
};

class URManager {
public:
    static constexpr int kMenuLimit = 20;
    using Descriptions = std::map<int, URActDesc>;

    URManager();
    URManager(const URManager&) = delete;
    URManager& operator=(const URManager&) = delete;
    virtual ~URManager();

    // Each returns the number of steps actually taken; a count of 0 or less
    // takes none but still refreshes the controls.
    virtual int Undo(int n);
    virtual int Redo(int n);
    // Takes ownership and makes the action the newest done one, dropping
    // whatever could have been redone. Null is ignored.
    virtual void Add(URAction* action);
    // The first registration of an id wins, and so does a language's text
    // set before it.
    virtual void AddDesc(int id, const std::string& format, const std::string& hint);
    // Destroys every action; the descriptions stay.
    virtual void Clear();
    void UpdateMenus();

    // Without a host nothing is shown; setting one brings it up to date.
    void SetHost(IUndoHost* host);
    IUndoHost* Host() const { return host_; }

    // By id in ascending order; the language part reads and fills it.
    Descriptions& GetDescriptions() { return descs_; }
    const Descriptions& GetDescriptions() const { return descs_; }
    // The description of an id, else that of id 0, else null.
    const URActDesc* FindDesc(int id) const;

    int Count() const { return static_cast<int>(history_.size()); }
    // The actions before the cursor are done, those from it on undone.
    int Cursor() const { return static_cast<int>(cursor_); }

private:
    UndoMenuEntry EntryOf(URAction& action) const;

    std::vector<std::unique_ptr<URAction>> history_;
    std::size_t cursor_ = 0;
    Descriptions descs_;
    IUndoHost* host_ = nullptr;
};
