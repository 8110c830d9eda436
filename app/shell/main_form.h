#pragma once
// The program's main window. Later work fills in the task page, the actions
// and their handlers; the components keep the names the language texts are
// keyed by.
#include <QMainWindow>

#include "app/platform/action.h"
#include "app/platform/image_list.h"
#include "app/platform/menu.h"
#include "app/platform/pager.h"
#include "app/platform/tool_bar.h"

class TMainForm : public QMainWindow {
public:
    explicit TMainForm(QWidget* owner = nullptr);
    ~TMainForm() override;

    // The edition name, the caption of a new task.
    static constexpr const char* kEditionName = "quadrova-solo";

    TImageList ilistMain;
    TActionList* mainActionManager;
    TMainMenu* menuMain;
    TMenuItem* mnFile;
    TMenuItem* mnView;
    TMenuItem* mnEdit;
    TMenuItem* mnRun;
    TMenuItem* mitmLang;
    TMenuItem* mnHelp;
    TToolBar* tbarMain;
    TPager* pagerMain;
    TPagerPage* pageTask;
    TAction* actExit;

    void UpdateCaption();

private:
    TMenuItem* AddMenu(const QString& name, const QString& caption);
};

// The one main window while it exists.
extern TMainForm* MainForm;
