#include "app/shell/program_texts.h"

#include <QDialog>

#include "app/alerts/alert_form.h"
#include "app/calc/q6d_callback.h"
#include "app/calc/q6d_thread.h"
#include "app/help/about_box.h"
#include "app/platform/action.h"
#include "app/platform/application.h"
#include "app/platform/modal.h"
#include "app/platform/timer.h"
#include "app/report_pages/rep_frame.h"
#include "app/shell/main_form.h"
#include "app/solution/sol_frame.h"

namespace {

// A report of the small documents this runs on is built in seconds; a hang
// must not keep the caller for ever.
constexpr int kReportBoundMs = 300000;

// Every dialog closes at once, as cancelled; what the windows asked is kept,
// since a collection that had to ask something did not run as designed.
class ClosingModal : public TModalRunner {
public:
    ClosingModal() : previous_(&ModalRunner()) { SetModalRunner(this); }
    ~ClosingModal() override { SetModalRunner(previous_); }
    ClosingModal(const ClosingModal&) = delete;
    ClosingModal& operator=(const ClosingModal&) = delete;

    int RunForm(QDialog& /*form*/) override { return QDialog::Rejected; }
    TMsgAnswer Message(QWidget* /*parent*/, const TMessageRequest& request) override
    {
        asked += request.text.toStdString() + "\n";
        return request.buttons == TMsgButtons::YesNo ? TMsgAnswer::No : TMsgAnswer::Ok;
    }
    std::optional<QString> File(QWidget* /*parent*/, const TFileRequest& request) override
    {
        asked += "file dialog: " + request.title.toStdString() + "\n";
        return std::nullopt;
    }

    std::string asked;

private:
    TModalRunner* previous_;
};

TProgramTexts Failed(std::string why, const ClosingModal& modal)
{
    if (!modal.asked.empty()) why += "; the windows asked:\n" + modal.asked;
    return {std::nullopt, std::move(why)};
}

TProgramTexts Collect(TMainForm& form, const std::string& document, ClosingModal& modal)
{
    // Nothing of the start-up timer's (examples, default parts) runs here.
    form.timerInit->SetEnabled(false);
    if (!form.langs.baseFolder.empty())
        return Failed("the program's folder holds languages (" + form.langs.baseFolder +
                      "): the collection would start from them", modal);

    // As an example opens: its first result in front.
    form.OpenExample(document);
    TFrameSol* solution = form.FindFrameSol();
    if (!solution) return Failed("no solution page from " + document, modal);
    if (solution->GetState() != q6dStateFinished)
        return Failed("the solution page of " + document + " holds no result", modal);

    form.actBuildReport->Execute();
    TFrameRep* report = form.FindFrameRep();
    if (!report) return Failed("Build Report made no report page", modal);
    if (!ProcessEventsUntil([report] { return report->GetState() == q6dStateFinished; }, kReportBoundMs))
        return Failed("the report page was not built", modal);

    form.actTextEdit->Execute();
    // The help window comes on first use, as the editor does.
    form.HelpWindow();
    // The connection dialog is made at start but takes its texts as it shows.
    form.actSetServerExecute(nullptr);
    // So are the alert settings and the About page.
    form.actSetAlert->Execute();
    if (AboutBox) AboutBox->FormShow();

    LangText* lang = CurrentLanguage(form.langs);
    if (!lang) return Failed("no current language", modal);
    // As the window does when it closes.
    lang->CollectUndoRedo(form.undoRedo);
    if (!modal.asked.empty()) return Failed("the windows asked on the way", modal);
    return {*lang, std::string()};
}

}  // namespace

TProgramTexts CollectProgramTexts(const std::string& document, const TWindowMade& made)
{
    ClosingModal modal;
    TProgramTexts result;
    {
        const std::unique_ptr<TProgramWindows> windows = CreateProgramWindows(made);
        result = Collect(*windows->mainForm, document, modal);
        // No thread object may go while its thread still runs.
        TQ6DThread::StopAll();
    }
    return result;
}
