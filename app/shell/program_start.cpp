/*
 * Builds the main window and its dialogs at start, gives them to one owning object and sets the
 * application's title and hint pause. The main window comes first because the dialogs take its
 * languages, images or folder as they are constructed. Callbacks then lead help requests and a
 * chosen example back to it.
 */
#include "app/shell/program_start.h"

#include "app/platform/user_files.h"

#include "app/alerts/alert_form.h"
#include "app/alerts/alert_set_form.h"
#include "app/calc/soap_form.h"
#include "app/help/about_box.h"
#include "app/help/examp_form.h"
#include "app/platform/application.h"
#include "app/report_pages/dlg_report.h"
#include "app/shell/main_form.h"

namespace {

// A hint stays up to a minute.
constexpr int kHintHidePause = 60000;

// The slot owns the window before the callback runs, so a callback that throws does not leak it.
template <class Window>
Window& Made(std::unique_ptr<Window>& slot, std::unique_ptr<Window> window, const TWindowMade& made)
{
    slot = std::move(window);
    if (made) made(*slot);
    return *slot;
}

}  // namespace

TProgramWindows::~TProgramWindows()
{
    exampForm.reset();
    alertSetForm.reset();
    soapForm.reset();
    alertForm.reset();
    aboutBox.reset();
    dlgReport.reset();
    mainForm.reset();
}

std::unique_ptr<TProgramWindows> CreateProgramWindows(const TWindowMade& made)
{
    // Each start tells of each file it passed by, once.
    ForgetSkippedFiles();
    auto windows = std::make_unique<TProgramWindows>();
    TMainForm& form = Made(windows->mainForm, std::make_unique<TMainForm>(), made);
    Made(windows->dlgReport, std::make_unique<TDlgReport>(&form), made);
    TAboutBox& about = Made(windows->aboutBox, std::make_unique<TAboutBox>(form.langs, form.exeDir, &form), made);
    // The lambda refers to the main window itself, not to this function's local name, so it stays
    // valid after the return for as long as mainForm lives.
    about.OnShowHelpTopic = [&form](const std::string& topic) { return form.ShowHelpTopic(topic); };
    about.OnHelpTopicExists = [&form](const std::string& topic) { return form.HelpTopicExists(topic); };
    Made(windows->alertForm, std::make_unique<TAlertForm>(form.langs, &form.ilistMain), made);
    Made(windows->soapForm, std::make_unique<TSoapForm>(form.langs, &form.ilistMain, &form), made);
    Made(windows->alertSetForm, std::make_unique<TAlertSetForm>(form.langs, &form.ilistMain, &form), made);
    TExampForm& examples = Made(windows->exampForm, std::make_unique<TExampForm>(form.langs, form.exeDir, &form), made);
    examples.OnOpenExample = [&form](const std::string& file) { form.OpenExample(file); };
    return windows;
}

void PrepareProgram(QApplication& app)
{
    // The settings keep "quadrova-solo"; only the title changes.
    app.setApplicationDisplayName(QStringLiteral("Quadrova"));
    // A plain QApplication has no such field and is left as it is.
    if (auto* program = dynamic_cast<TApplication*>(&app)) program->hintHidePause = kHintHidePause;
}
