#pragma once
// The one seam every modal form, message box and file dialog runs through.
// On screen they run as Qt's own; tests install a runner that records what
// was asked and answers from a script, so nothing ever blocks.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QList>
#include <memory>
#include <optional>
#include <utility>

class QDialog;
class QFileDialog;
class QMessageBox;
class QPrintDialog;
class QPrinter;
class QWidget;

enum class TMsgIcon { Information, Error, Question };
enum class TMsgButtons { Ok, YesNo };
// The window library's answer codes.
enum class TMsgAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct TMessageRequest {
    QString caption;
    QString text;
    TMsgIcon icon = TMsgIcon::Information;
    TMsgButtons buttons = TMsgButtons::Ok;
};

struct TFileFilter {
    QString text;
    QStringList patterns;
};

// A filter as Qt's file dialog shows it: the text with its patterns once.
QString QtNameFilter(const TFileFilter& filter);

struct TFileRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    // The filter as the program wrote it, and as parsed.
    QString filter;
    QList<TFileFilter> filters;
    QString defaultExt;
    QString fileName;
    // The folder the dialog opens in; empty for the one it chose last.
    QString directory;
};

// The print dialog's question: the pages the document has, the range it
// offers, and the printer that the answer sets up.
struct TPrintRequest {
    int minPage = 1;
    int maxPage = 1;
    int fromPage = 1;
    int toPage = 1;
    QPrinter* printer = nullptr;
};

// A confirmed print dialog: the pages chosen, from and to, or nothing for
// every page.
struct TPrintChoice {
    std::optional<std::pair<int, int>> range;
};

class TModalRunner {
public:
    virtual ~TModalRunner() = default;
    // The form's modal result.
    virtual int RunForm(QDialog& form) = 0;
    virtual TMsgAnswer Message(QWidget* parent, const TMessageRequest& request) = 0;
    // The chosen file name, or nothing when the user cancelled.
    virtual std::optional<QString> File(QWidget* parent, const TFileRequest& request) = 0;
    // The colour dialog, opened on a colour: the confirmed colour, or
    // nothing when the user cancelled. A runner that offers none cancels.
    virtual std::optional<QColor> Colour(QWidget* /*parent*/, const QColor& /*initial*/) { return std::nullopt; }
    // The print dialog over the request's printer: the choice, or nothing
    // when the user cancelled. A runner that offers none cancels.
    virtual std::optional<TPrintChoice> Print(QWidget* /*parent*/, const TPrintRequest& /*request*/)
    {
        return std::nullopt;
    }
};

// The dialogs the screen runner shows for a request, set up as it shows
// them; Qt draws them in the language of its installed translation.
std::unique_ptr<QFileDialog> MakeScreenFileDialog(QWidget* parent, const TFileRequest& request);
// Null without a printer.
std::unique_ptr<QPrintDialog> MakeScreenPrintDialog(QWidget* parent, const TPrintRequest& request);

// The runner in use; the screen runner unless another is installed.
TModalRunner& ModalRunner();
// Installs a runner (the caller keeps it); nullptr restores the screen runner.
void SetModalRunner(TModalRunner* runner);

// A box set up as the screen shows the request, its text as plain text.
void SetUpMessageBox(QMessageBox& box, const TMessageRequest& request);
// A message box through the seam.
TMsgAnswer ShowMessage(QWidget* parent, const QString& caption, const QString& text, TMsgIcon icon,
                       TMsgButtons buttons = TMsgButtons::Ok);
// The colour dialog through the seam.
std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial);
// The print dialog through the seam.
std::optional<TPrintChoice> ChoosePrint(QWidget* parent, const TPrintRequest& request);
// A modal form through the seam; its modal result.
int ShowModal(QDialog& form);
