// The end of the program's start, once the window and its message loop run:
// the command line, the default task parts, the documents named on the
// command line and the examples window; and the examples on demand.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/alerts/alert_texts.h"
#include "app/grids/help_order.h"
#include "app/help/examp_form.h"
#include "app/help/help_images.h"
#include "app/platform/folders.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/modal.h"
#include "app/platform/timer.h"
#include "app/platform/user_files.h"
#include "core/method.h"
#include "job/task.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <climits>
#include <cstdint>

namespace {

constexpr const char* kShowExamp = "show_examp";

// White space, an optional sign, then digits up to the first non-digit;
// none gives 0. Past the 32-bit range the level stays at its end.
std::int32_t DebugLevel(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > std::int64_t{INT32_MAX} + 1) value = std::int64_t{INT32_MAX} + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<std::int32_t>(value);
}

// Whether the job holds a default part of the kind: one that did not read
// leaves none.
bool HasDefault(const KESL::Q6D::Objective& job, KESL::Q6D::PartKind kind)
{
    switch (kind) {
    case KESL::Q6D::kPartAlg: return !!job.GetDefAlg();
    case KESL::Q6D::kPartVehicles: return !!job.GetDefVehicles();
    case KESL::Q6D::kPartItems: return !!job.GetDefItems();
    default: return false;
    }
}

}  // namespace

void TMainForm::RouteStartEvents()
{
    timerInit->OnTimer = [this](TTimer* sender) { timerInitTimer(sender); };
    actHelpExamp->OnExecute = [this](TAction* sender) { actHelpExampExecute(sender); };
    actHelpExamp->OnUpdate = [this](TAction* sender) { actHelpExampUpdate(sender); };
}

void TMainForm::timerInitTimer(QObject* /*sender*/)
{
    timerInit->SetEnabled(false);
    const QStringList& args = commandLine;
    // A help build is the whole run.
    if (args.size() >= 2 && args[1].startsWith(QLatin1String("--gh="))) {
        const ImageListHelpImages images(ilistMain);
        langs.GenerateHelp(LangMulti::UserHelpFolder(), args[1].mid(5).toStdString(), images, TaskTableHelpOrder());
        close();
        return;
    }

    LoadDefaultParts();
    job->New();
    // The grids show the default task before any document is read: a load
    // stores them into the job first, and one that fails keeps what they
    // show.
    LoadGridsFromTask();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg.startsWith(QLatin1String("--debug="))) {
            debugLevel = DebugLevel(arg.mid(8));
        } else if (arg == QLatin1String("--debug")) {
            debugLevel = 5;
        } else if (arg.startsWith(QLatin1String("--rest_autosave="))) {
            // Written by the solution pages as it stands, as any local path.
            restAutosave = QFile::encodeName(arg.mid(16)).toStdString();
        } else if (arg.startsWith(QLatin1Char('-')) || arg.startsWith(QLatin1Char('\\'))) {
            // Switches of other programs and network names; an absolute
            // path begins with "/" here and is a document.
            continue;
        } else {
            const std::string name = TGridView::EngineText(arg);
            const KESL::Q6D::PartKind whole = KESL::Q6D::kPartData;
            if (LoadFile(name.c_str(), &whole)) RememberDocument(name);
        }
    }
    LoadGridsFromTask();
    ShowExamples(true);
}

void TMainForm::LoadDefaultParts()
{
    // The user's own part wins over the shipped one of its kind, while it
    // reads; one that does not gives the shipped part and one message.
    const std::string user = QFile::encodeName(UserDataFolder()).toStdString();
    const struct {
        KESL::Q6D::PartKind kind;
        const char* file;
    } parts[] = {{KESL::Q6D::kPartAlg, "/def_alg.xml"},
                 {KESL::Q6D::kPartVehicles, "/def_veh.xml"},
                 {KESL::Q6D::kPartItems, "/def_itm.xml"}};
    for (const auto& part : parts) {
        // Checked and read in one step, within its bound: a file that
        // reports one size and yields another is not taken.
        const std::string own = user + part.file;
        std::string document;
        const KESL::PlainFile kind = ReadUserFile(own, kDefaultPartBound, document);
        if (kind == KESL::PlainFile::Ok) {
            job->LoadDefaultPart(part.kind, document);
            if (HasDefault(*job, part.kind)) continue;
        }
        std::string shipped;
        ReadUserFile(exeDir + part.file, kDefaultPartBound, shipped);
        job->LoadDefaultPart(part.kind, shipped);
        // A FIFO or a device there is no part of his, only a line in the log.
        if (kind == KESL::PlainFile::Missing || kind == KESL::PlainFile::NotRegular) continue;
        const std::string shown = TGridView::EngineText(QFile::decodeName(QByteArray::fromStdString(own)));
        TellFileMessage(DefaultPartRefusalText(shown, kind == KESL::PlainFile::TooLarge,
                                               static_cast<int>(kDefaultPartBound / kMiB)));
    }
}

void TMainForm::ShowExamples(bool atStart)
{
    if (!ExampForm) return;
    if (atStart) {
        const std::int32_t answer = AlertForm ? AlertForm->ReadAnswer(kShowExamp) : 0;
        ExampForm->chkNotShow->setChecked(answer != 0);
        if (answer != 0) return;
    }
    if (!ExampForm->isLoaded) return;
    ShowModal(*ExampForm);
    // Only the box's choice is kept; nothing is asked.
    if (AlertForm)
        AlertForm->StoreAnswer(kShowExamp, kAnswerOk, KeyedAlertText(kShowExamp), kAlertOk,
                               ExampForm->chkNotShow->isChecked());
}

void TMainForm::OpenExample(const std::string& file)
{
    const std::string name = TGridView::EngineText(QString::fromStdString(file));
    if (!OpenDocument(name.c_str())) return;
    // The shipped example stays as it was shipped; the new task is made now,
    // as File > New makes one.
    if (fileName == name || fileName.empty()) {
        KeepAsNewTask(name);
        if (job && job->GetTask()) job->GetTask()->SetCreateTime(KESL::CurrentTime());
    }
    if (pagerMain->PageCount() > 1) pagerMain->SetActivePageIndex(1);
}

void TMainForm::actHelpExampExecute(QObject* /*sender*/) { ShowExamples(false); }

void TMainForm::actHelpExampUpdate(QObject* /*sender*/) { actHelpExamp->setEnabled(ExampForm && ExampForm->isLoaded); }
