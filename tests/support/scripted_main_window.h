#pragma once
// The main window as the shell tests meet it: no settings before it is made
// nor after it is gone, every question answered from a script, and the
// alert window beside it. A test fixture takes it as a base, so that its
// tests name the parts as their own.
#include "app/alerts/alert_form.h"
#include "app/shell/main_form.h"
#include "support/clean_settings.h"
#include "support/scripted_modal.h"

namespace testsupport {

struct ScriptedMainWindow {
    CleanSettings clean;
    ScriptedModal modal;
    TMainForm form;
    TAlertForm alerts{form.langs, &form.ilistMain};
};

}  // namespace testsupport
