/*
 * Runs the worker of one calculation page and shows how it is getting on. Start creates the worker
 * and hands it the job, and btnPlayClick launches or resumes it. Reports arrive through the
 * Q6DProcess methods: progress, depth and errors are kept in fields, while results, pictures and
 * log lines go on to the owner. A timer copies progress and depth to the bars. When the worker
 * ends, onThreadTerminate stores its state and notes, and Finish shows the alerts before the owner
 * is told. The run state itself is kept by the owner, so the handlers ask GetState each time.
 */
#include "app/calc/thr_frame.h"

#include <QLabel>
#include <QPalette>
#include <QResizeEvent>
#include <QToolButton>

#include "app/alerts/alert_form.h"
#include "app/alerts/alert_texts.h"
#include "app/calc/calc_host.h"
#include "app/calc/q6d_thread.h"
#include "app/grids/grid_texts.h"
#include "app/platform/pager.h"
#include "app/platform/progress_bar.h"
#include "app/platform/timer.h"
#include "reports/section_text.h"

using KESL::Q6D::Report;
using KESL::Q6D::Solution;
using KESL::Q6D::StepStyle;

namespace {

constexpr int kPanelWidth = 420;
constexpr int kPanelHeight = 129;
constexpr int kButtonWidth = 161;
constexpr int kButtonHeight = 42;
// The bars above take 41 and 16 pixels and end at 57, clear of the buttons at 72, which end at 114
// within the panel's 129.
constexpr int kButtonTop = 72;
// Shown after an error alert.
constexpr int kErrorShown = 1000;

QString Screen(const std::string& text) { return QString::fromStdString(LangMulti::ToUtf8(text)); }

template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Sets no position: the constructor gives the buttons their top, and FrameResize places them
// sideways.
QToolButton* MakeButton(QWidget* panel, const char* name, const char* caption, const char* hint)
{
    auto* button = Named(new QToolButton(panel), name);
    button->setText(QString::fromLatin1(caption));
    button->setToolTip(QString::fromLatin1(hint));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->resize(kButtonWidth, kButtonHeight);
    return button;
}

// Decodes the five named references and decimal ones of a byte.
std::size_t AppendReference(const std::string& body, std::size_t at, std::string& out)
{
    static const struct {
        const char* name;
        char ch;
    } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& named : kNamed) {
        const std::size_t n = std::char_traits<char>::length(named.name);
        if (body.compare(at, n, named.name) == 0) {
            out += named.ch;
            // Going on behind the whole reference keeps a decoded "&" from being decoded again:
            // "&amp;lt;" becomes "&lt;".
            return at + n;
        }
    }
    if (body.compare(at, 2, "&#") == 0) {
        std::size_t i = at + 2;
        int value = 0;
        // The loop stops as soon as the value reaches 256, so a long row of digits cannot overflow
        // it. "&#65;" gives "A"; "&#300;" stops at 300, fails the test below and stays as written.
        while (i < body.size() && body[i] >= '0' && body[i] <= '9' && value < 256)
            value = value * 10 + (body[i++] - '0');
        if (i > at + 2 && i < body.size() && body[i] == ';' && value < 256) {
            out += static_cast<char>(value);
            return i + 1;
        }
    }
    // Not a known reference: the "&" is kept and the caller copies what follows as plain text.
    out += '&';
    return at + 1;
}

}  // namespace

std::string LogLineText(const std::string& line)
{
    const std::size_t start = line.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || line[start] != '<') return line;
    const std::size_t open = line.find('>', start);
    // The last closing tag is taken, so tags inside the element stay part of the body.
    const std::size_t close = line.rfind("</");
    // An element without a closing tag is returned unchanged, while "<e></e>" passes and gives an
    // empty text.
    if (open == std::string::npos || close == std::string::npos || close <= open) return line;
    const std::string body = line.substr(open + 1, close - open - 1);
    std::string text;
    for (std::size_t i = 0; i < body.size();) {
        if (body.compare(i, 9, "<![CDATA[") == 0) {
            // A text holding "]]>" was split into two sections.
            const std::size_t end = body.find("]]>", i + 9);
            // Section content is copied without decoding references. For "a]]>b" the two sections
            // hold "a]]" and ">b", which join again here. A section without an end runs to the end
            // of the body.
            text += body.substr(i + 9, end == std::string::npos ? std::string::npos : end - i - 9);
            i = end == std::string::npos ? body.size() : end + 3;
        } else if (body[i] == '&') {
            i = AppendReference(body, i, text);
        } else {
            text += body[i++];
        }
    }
    return text;
}

TFrameThr::TFrameThr(QWidget* parent, Q6DProcess* ownerPage) : QWidget(parent), owner(ownerPage)
{
    setObjectName(QStringLiteral("FrameThr"));
    resize(451, 304);

    labOnServer = Named(new QLabel(this), "labOnServer");
    labOnServer->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    labOnServer->setWordWrap(true);
    labOnServer->hide();

    pnlProgress = Named(new QWidget(this), "pnlProgress");
    pnlProgress->resize(kPanelWidth, kPanelHeight);
    labProgress = Named(new QLabel(pnlProgress), "labProgress");
    labProgress->setAlignment(Qt::AlignCenter);
    labProgress->setAutoFillBackground(true);
    QPalette white = labProgress->palette();
    white.setColor(QPalette::Window, Qt::white);
    labProgress->setPalette(white);
    labProgress->resize(kPanelWidth, 41);
    labProgress->hide();
    pbarProgress = Named(new TProgressBar(pnlProgress, true), "pbarProgress");
    pbarProgress->setRange(0, 100);
    pbarProgress->setToolTip(QStringLiteral("Progress of calculation process"));
    pbarProgress->resize(kPanelWidth, 41);
    pbarDeep = Named(new TProgressBar(pnlProgress), "pbarDeep");
    pbarDeep->setRange(0, 12);
    pbarDeep->setFormat(QStringLiteral("deep"));
    pbarDeep->setToolTip(QStringLiteral("Deep of calculation process"));
    pbarDeep->resize(kPanelWidth, 16);

    btnPlay = MakeButton(pnlProgress, "btnPlay", "Play", "Continue calculation process");
    btnPause = MakeButton(pnlProgress, "btnPause", "Pause", "Pause of calculation process");
    // Play and Pause share one place, and only one of them is shown at a time.
    btnPause->hide();
    btnCancel = MakeButton(pnlProgress, "btnCancel", "Cancel", "Cancel of calculation process");
    for (QToolButton* button : {btnPlay, btnPause, btnCancel}) button->move(button->x(), kButtonTop);
    connect(btnPlay, &QToolButton::clicked, this, [this] { btnPlayClick(btnPlay); });
    connect(btnPause, &QToolButton::clicked, this, [this] { btnPauseClick(btnPause); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { btnCancelClick(btnCancel); });

    timerUpdate = new TTimer(this, QStringLiteral("timerUpdate"), 1000, true);
    timerUpdate->OnTimer = [this](TTimer* sender) { timerUpdateTimer(sender); };

    textComponents.Add(labOnServer, TextKind::Label);
    textComponents.Add(pnlProgress, TextKind::Panel);
    textComponents.Add(labProgress, TextKind::Label);
    textComponents.Add(pbarProgress, TextKind::AdvProgressBar);
    textComponents.Add(pbarDeep, TextKind::AdvProgressBar);
    for (QToolButton* button : {btnPlay, btnPause, btnCancel}) textComponents.Add(button, TextKind::SpeedButton);
    textComponents.Add(timerUpdate, TextKind::Timer);
    GridTextLanguage().ApplyForm(textComponents).CollectForm(textComponents);
    // Layout comes after the texts, because the height of labOnServer depends on its wrapped text.
    FrameResize(this);
}

TFrameThr::~TFrameThr()
{
    // Without the owner's state: the owner may be half gone already.
    if (!thread) return;
    // Cut first, so that a worker ending now cannot call onThreadTerminate on a frame being
    // destroyed.
    disconnect(thread, nullptr, this, nullptr);
    if (!launched_) {
        // Never started: nothing else will free it.
        delete thread;
    } else {
        // A launched worker frees itself, so it is told to stop and let go, not deleted.
        thread->Stop();
        thread->Detach();
    }
    thread = nullptr;
}

// --- Q6DProcess ----------------------------------------------------------

QString TFrameThr::GetLogName() { return owner ? owner->GetLogName() : QString(); }

// Nothing to do: a cancelled run is dealt with in onThreadTerminate through the worker's state.
void TFrameThr::OnCancelled(int) {}

int TFrameThr::OnProgress(int percent, int)
{
    // Once the user has cancelled the remote job, later percentages must not overwrite the code;
    // returning it passes the request to the caller.
    if (progress == kQ6DCancelRemote) return kQ6DCancelRemote;
    progress = percent;
    // The queue text needs both a job at 0 percent and the server switched on. Only the stored
    // value changes for the bar; the timer moves it.
    if (percent > 0 || !CalcServerToggled()) {
        labProgress->hide();
        pbarProgress->show();
    } else {
        pbarProgress->hide();
        TextElement& queued = GridTextLanguage().others["online"]["in_queue"];
        if (queued.name.empty()) queued.name = "task in queue of calculations ...";
        labProgress->setText(Screen(queued.name));
        labProgress->show();
    }
    // The label and the bar replace each other, so the panel is stacked again.
    ArrangePanel();
    return progress;
}

void TFrameThr::OnDepth(int value, int) { depth = value; }

void TFrameThr::OnLogLine(const std::string& line, char level)
{
    // A later error line replaces an earlier one, so Finish shows only the last. The owner gets
    // the line as received, with its markup.
    if (level == q6dLogError) lastError = LogLineText(line);
    if (owner) owner->OnLogLine(line, level);
}

void TFrameThr::OnServerError(const SoapError& error) { serverError = error; }

void TFrameThr::OnResult(Solution* solution, Report* report, int pageId)
{
    if (owner) owner->OnResult(solution, report, pageId);
}

void TFrameThr::OnPicture(const std::string& source, int width, int height, const StepStyle& style, double scale)
{
    if (owner) owner->OnPicture(source, width, height, style, scale);
}

// Without an owner the state reads as new, and SetState has no effect.
char TFrameThr::GetState() { return owner ? owner->GetState() : static_cast<char>(q6dStateNew); }

void TFrameThr::SetState(char state)
{
    if (owner) owner->SetState(state);
}

void TFrameThr::Start(Solution* solution, Report* report)
{
    // The caller handed its references over: held here until the worker
    // has them, and let go when none is made.
    const Ptr<Solution> sol(solution);
    const Ptr<Report> rep(report);
    if (!thread) {
        // With the server switched on, a worker is made only for a job that brings a report.
        // Otherwise thread stays null and btnPlayClick below returns at once.
        if (!CalcServerToggled() || rep) {
            thread = new TQ6DThread(this, kQ6DPageId, CalcDebugLevel());
            labOnServer->hide();
            // A frame used again: the failure of its last run is not this one's.
            lastError.clear();
            serverError = SoapError();
            runNotes.clear();
            progress = 0;
        }
        if (thread) {
            thread->SetJob(sol, rep);
            // Makes btnPlayClick launch this worker instead of resuming it, and lets the
            // destructor delete it if that never happens.
            launched_ = false;
            connect(thread, &TQ6DThread::Ended, this, [this](TQ6DThread* ended) { onThreadTerminate(ended); });
        }
        pbarProgress->SetPosition(0);
        pbarDeep->SetPosition(0);
    }
    // The owner's state must not be running, finished or cancelled by now, or btnPlayClick returns
    // without launching the job.
    btnPlayClick(nullptr);
    FrameResize(this);
}

void TFrameThr::Cancel() { btnCancelClick(nullptr); }

void TFrameThr::Stop()
{
    // A paused worker is resumed first. That sets the state to running, so the next test covers
    // both cases.
    if (GetState() == q6dStatePaused) btnPlayClick(nullptr);
    if (GetState() == q6dStateRunning && thread) thread->Stop();
}

void TFrameThr::Finish(const std::string& text)
{
    // Tested before the blocks below set progress to 1000, so an error shown there does not also
    // raise this alert.
    if (progress > kQ6DProgressFailed) CalcAlert("calc_error", "Incorrect result of calculation.", kAlertOk);
    if (!lastError.empty()) {
        // The text as written, not as markup.
        CalcAlert(std::string(), KESL::Q6D::EscapeHtml(lastError), kAlertOk);
        progress = kErrorShown;
    }
    if (!serverError.address.empty()) {
        CalcAlert(std::string(), serverError.what(), kAlertOk);
        progress = kErrorShown;
    }
    // The owner is told after the alerts, whether or not there were errors.
    if (owner) owner->Finish(text);
}

// --- handlers ------------------------------------------------------------

bool TFrameThr::RemoteDisplay() const { return pbarDeep->isHidden(); }

void TFrameThr::btnPlayClick(QObject*)
{
    if (!thread) return;
    const char state = GetState();
    // A new job or a paused one gets past this point.
    if (state == q6dStateRunning || state == q6dStateFinished || state == q6dStateCancelled) return;
    // Set before the worker starts or resumes, so it does not run while the owner still holds the
    // old state.
    SetState(q6dStateRunning);
    if (launched_) {
        thread->Resume();
    } else {
        // The worker frees itself once it has ended.
        launched_ = true;
        thread->Launch();
    }
    // The remote display has no Pause, so its buttons are left alone.
    if (!RemoteDisplay()) {
        btnPause->show();
        btnPlay->hide();
    }
}

void TFrameThr::btnPauseClick(QObject*)
{
    if (RemoteDisplay() || !thread || GetState() != q6dStateRunning) return;
    SetState(q6dStatePaused);
    thread->Pause();
    btnPause->hide();
    btnPlay->show();
}

void TFrameThr::btnCancelClick(QObject* sender)
{
    // Only a click asks the question; Cancel() passes no sender and skips it. Either answer goes
    // on to leave the page.
    if (RemoteDisplay() && sender &&
        CalcAlert("cancel_remote", KeyedAlertText("cancel_remote"), kAlertYesNo) == kAnswerYes)
        progress = kQ6DCancelRemote;
    // A local job is paused here, not ended; Stop is what ends it. In the remote display
    // btnPauseClick returns without effect.
    if (GetState() == q6dStateRunning) btnPauseClick(nullptr);
    // With a parent that is no pager page, the frame stays where it is.
    if (auto* page = dynamic_cast<TPagerPage*>(parentWidget())) {
        page->SetTabVisible(false);
        if (page->Pager()) page->Pager()->SetActivePageIndex(0);
    }
}

void TFrameThr::onThreadTerminate(TQ6DThread* sender)
{
    // Stored before Finish, so the owner finds the final state when it is told.
    SetState(sender->RunState());
    runNotes = sender->Notes();
    // A cancelled run ends quietly, with no alerts and no Finish for the owner.
    if (sender->RunState() != q6dStateCancelled) Finish(std::string());
    // The worker frees itself, so the pointer must not be kept. Until this line a Start called
    // from within Finish makes no new worker.
    thread = nullptr;
}

void TFrameThr::timerUpdateTimer(QObject*)
{
    if (pbarProgress->Position() != progress) pbarProgress->SetPosition(progress);
    // The owner is told at every tick, changed or not, and gets the raw value, which may be a
    // result code such as 1000 and not a percentage.
    if (owner) owner->OnProgress(progress, kQ6DPageId);
    if (pbarDeep->Position() != depth) pbarDeep->SetPosition(depth);
    if (owner) owner->OnDepth(depth, kQ6DPageId);
}

void TFrameThr::FrameResize(QObject*)
{
    // A frame 304 high puts the panel at 87; one lower than the panel would give a negative top,
    // so 0 is used.
    const int top = (height() - pnlProgress->height()) / 2;
    pnlProgress->setGeometry(10, top < 0 ? 0 : top, width() - 20, pnlProgress->height());
    const int half = pnlProgress->width() / 2;
    if (!RemoteDisplay()) {
        // At a frame width of 451 the panel is 431 wide and half is 215: Cancel starts at 220,
        // Play and Pause at 49. In the remote display Cancel stands alone at 135.
        btnCancel->move(half + 5, btnCancel->y());
        btnPlay->move(half - 5 - btnPlay->width(), btnPlay->y());
        btnPause->move(half - 5 - btnPause->width(), btnPause->y());
    } else {
        btnCancel->move(half - btnCancel->width() / 2, btnCancel->y());
    }
    labOnServer->setGeometry(0, 0, width(), labOnServer->heightForWidth(width()));
    // Comes last, as it uses the panel width set above.
    ArrangePanel();
}

void TFrameThr::ArrangePanel()
{
    int top = 0;
    for (QWidget* control : {static_cast<QWidget*>(labProgress), static_cast<QWidget*>(pbarProgress),
                             static_cast<QWidget*>(pbarDeep)}) {
        // isHidden tells whether a control itself was hidden. isVisible would be false for all of
        // them while the frame is not on screen, as when the constructor runs the layout.
        if (control->isHidden()) continue;
        control->setGeometry(0, top, pnlProgress->width(), control->height());
        top += control->height();
    }
}

void TFrameThr::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FrameResize(this);
}

// --- texts ---------------------------------------------------------------

void TFrameThr::CollectTexts(TextContainer& container) { container.name = GetHintText(kTitleHint); }

void TFrameThr::ApplyTexts(TextContainer& container)
{
    for (QWidget* control : {static_cast<QWidget*>(pbarProgress), static_cast<QWidget*>(pbarDeep),
                             static_cast<QWidget*>(btnCancel), static_cast<QWidget*>(btnPlay),
                             static_cast<QWidget*>(btnPause)})
        ::SetFontCharset(control, container.charset);
    // Set here as in CollectTexts, so a name the container arrived with is replaced by the hint
    // text.
    container.name = GetHintText(kTitleHint);
}
