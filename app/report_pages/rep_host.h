#pragma once
// What the report pages need of the main window, which stands above them:
// its image list, the actions on a page's tool bar, the modified flag, the
// undo history with its lock and the folders of the report templates. The window
// registers itself while it lives; without it a page has no pictures and
// no action buttons, registers no undo texts, flags nothing and finds no
// template.
#include <cstdint>
#include <string>
#include <vector>

class TAction;
class TFrameRep;
class TImageList;
class TPrintDialog;
class URManager;

// The window's actions a report page's tool bar carries; null for none.
struct RepToolActions {
    TAction* rebuildReport = nullptr;
    TAction* loadTemplate = nullptr;
    TAction* saveTemplate = nullptr;
    TAction* reportHtml = nullptr;
};

class IRepHost {
public:
    virtual const TImageList* RepImages() = 0;
    virtual RepToolActions RepActions() = 0;
    // The kinds of the window's modified state; 5 means a report page.
    virtual void RepModified(std::uint8_t kind) = 0;
    virtual URManager& RepUndo() = 0;
    // Set while the history replays an action: the page's handlers that
    // the replay calls then record none.
    virtual bool RepUndoLock() const = 0;
    virtual void SetRepUndoLock(bool lock) = 0;
    // The shipped templates of the current language and the user's own,
    // each a folder ending in "/"; empty for none.
    virtual std::string RepReportsDir() = 0;
    virtual std::string RepUserReportsDir() = 0;
    // The window's print dialog, null for none.
    virtual TPrintDialog* RepPrintDialog() { return nullptr; }
    // The names of the templates the dialog offers, the default one first;
    // none without a window.
    virtual std::vector<std::string> RepTemplateNames() { return {}; }
    // The template dialog on the page: true reads a template into its
    // report, false saves its report as one. Nothing without a window.
    virtual void RepTemplateDialog(TFrameRep& /*page*/, bool /*open*/) {}

protected:
    ~IRepHost() = default;
};

// Null unregisters.
void SetRepHost(IRepHost* host);
// The registered host, or null.
IRepHost* RepHost();
