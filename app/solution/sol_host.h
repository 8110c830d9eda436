#pragma once
// What the solution pages need of the main window, which stands above them:
// its image list, the actions on a page's tool bar, the modified flag and
// the message on a failed result. The window registers itself while it
// lives; without it a page has no pictures and no action buttons, and the
// flag and the message go nowhere. The debug level is the calculation
// host's (app/calc/calc_host.h).
#include <cstdint>
#include <string>

class TAction;
class TImageList;
class TMenuItem;

// The window's actions a solution page's tool bar carries; null for none.
struct SolToolActions {
    TAction* restoreTask = nullptr;
    TAction* buildReportDef = nullptr;
    TAction* buildReport = nullptr;
    // the drop-down of buildReport: the report templates
    TMenuItem* reportTemplates = nullptr;
    TAction* debugCheck = nullptr;
};

class ISolHost {
public:
    virtual const TImageList* SolImages() = 0;
    virtual SolToolActions SolActions() = 0;
    // The kinds of the window's modified state; 4 means a result was added.
    virtual void SolModified(std::uint8_t kind) = 0;
    // A finished result that failed.
    virtual void SolCalcError() = 0;
    // A finished result that breaks a rule of its task, which its page names.
    virtual void SolCalcBreaks() { SolCalcError(); }
    // Where a loaded result writes its rest items; empty for nowhere.
    virtual std::string SolRestFile() { return {}; }
    // The window's shared menu of step levels or directions, null for none,
    // and its fillers: the level (-1 to 5) or the direction (0 to 2) given
    // is the checked item.
    virtual TMenuItem* SolStepMenu() { return nullptr; }
    virtual void SolBuildStepLevelMenu(TMenuItem* /*menu*/, int /*level*/) {}
    virtual void SolBuildStepDirMenu(TMenuItem* /*menu*/, int /*direction*/) {}

protected:
    ~ISolHost() = default;
};

// Null unregisters.
void SetSolHost(ISolHost* host);
// The registered host, or null.
ISolHost* SolHost();
