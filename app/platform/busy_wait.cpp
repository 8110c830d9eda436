/*
 * Runs a function on a second thread while the calling thread turns a nested event loop, which
 * ends when that thread reports itself finished. A timer puts up the form if the work outlasts its
 * delay, and both ways to cancel set the shared atomic flag that the work is to look at. Form,
 * event filter and busy cursor last for one call, which returns only after the thread has ended.
 */
#include "app/platform/busy_wait.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

TBusyForm::TBusyForm(QWidget* owner, const QString& text) : QDialog(owner)
{
    setObjectName(QStringLiteral("BusyForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    lblText = new QLabel(text, this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setTextFormat(Qt::PlainText);
    layout->addWidget(lblText);
    auto* bar = new QProgressBar(this);
    // No end is known: the bar only moves.
    bar->setRange(0, 0);
    layout->addWidget(bar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    btnCancel = buttons->button(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
}

namespace {

// Until the form shows (and is modal), the user's input to every other
// window is dropped: nothing may start a second read meanwhile.
class InputGate : public QObject {
public:
    explicit InputGate(const QWidget& open) : open_(open) { qApp->installEventFilter(this); }
    ~InputGate() override { qApp->removeEventFilter(this); }
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::Close: {
            const auto* widget = qobject_cast<const QWidget*>(watched);
            return !(widget && (widget == &open_ || open_.isAncestorOf(widget)));
        }
        default: return false;
        }
    }

private:
    const QWidget& open_;
};

}  // namespace

bool RunAside(QWidget* owner, const QString& text, std::atomic<bool>& cancel, const std::function<void()>& work,
              int showAfterMs)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    // The signal is raised on the worker thread, so quit is queued to the thread that owns the
    // loop. If the work ends between the isFinished test and exec, the queued quit is still
    // waiting and ends the loop at once.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    TBusyForm form(owner, text);
    bool cancelled = false;
    QObject::connect(form.btnCancel, &QPushButton::clicked, &form, [&] {
        cancelled = true;
        cancel = true;
        form.btnCancel->setEnabled(false);
    });
    // Closing the form is a Cancel too.
    QObject::connect(&form, &QDialog::rejected, &form, [&] {
        cancelled = true;
        cancel = true;
    });
    QTimer show;
    show.setSingleShot(true);
    // With the default 300 ms, work of 200 ms ends the loop before the timer is due and no form
    // flashes up; work of two seconds shows it after 300.
    QObject::connect(&show, &QTimer::timeout, &form, [&] {
        if (thread->isRunning()) form.show();
    });
    // Declared after the form, so destroyed before it: the reference it holds stays good.
    const InputGate gate(form);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    thread->start();
    show.start(showAfterMs);
    // The finished signal may have come before the loop runs.
    if (!thread->isFinished()) loop.exec(QEventLoop::DialogExec);
    // The finished signal comes shortly before the thread has really ended, and destroying a
    // QThread that still runs aborts the program.
    thread->wait();
    show.stop();
    form.hide();
    QApplication::restoreOverrideCursor();
    return cancelled;
}
