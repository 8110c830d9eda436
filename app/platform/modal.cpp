/*
 * Puts the program's modal questions on screen through one replaceable runner. The free functions
 * at the end pass each request to whatever ModalRunner answers: the installed runner, or the
 * built-in one that shows Qt dialogs. The built-in runner prepares most dialogs with the setup
 * functions here, which do not run them, then waits for the user and turns the outcome into a
 * plain answer, with an empty optional for a cancelled choice.
 */
#include "app/platform/modal.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

QString QtNameFilter(const TFileFilter& filter)
{
    // The program's texts name their patterns already ("XML format (*.xml)");
    // Qt wants them once, at the end, and as the filter really holds them.
    QString text = filter.text.trimmed();
    // Whatever stands in the last brackets is dropped, pattern or not: "Notes (old)" with the
    // pattern *.txt becomes "Notes (*.txt)". A text that is nothing but brackets ends up empty,
    // and the patterns then stand alone.
    if (text.endsWith(QLatin1Char(')'))) {
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        if (open >= 0) text = text.left(open).trimmed();
    }
    const QString patterns = filter.patterns.join(QLatin1Char(' '));
    return text.isEmpty() ? patterns : text + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

std::unique_ptr<QFileDialog> MakeScreenFileDialog(QWidget* parent, const TFileRequest& request)
{
    auto dialog = std::make_unique<QFileDialog>(parent, request.title);
    const bool save = request.kind == TFileRequest::Kind::Save;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The program asks about overwriting itself.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const TFileFilter& filter : request.filters) filters << QtNameFilter(filter);
    // Without filters the dialog keeps Qt's own default instead of getting an empty list.
    if (!filters.isEmpty()) dialog->setNameFilters(filters);
    // A name typed without an extension gets the default one.
    QString suffix = request.defaultExt;
    while (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    // ".xml" arrives here as "xml". When opening, no suffix is set, so a typed name is looked up
    // as written.
    if (save) dialog->setDefaultSuffix(suffix);
    // The folder goes in before the file name: a name that carries its own full path then decides
    // which folder is shown.
    if (!request.directory.isEmpty()) dialog->setDirectory(request.directory);
    if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
    return dialog;
}

std::unique_ptr<QPrintDialog> MakeScreenPrintDialog(QWidget* parent, const TPrintRequest& request)
{
    // Print treats this null like a cancelled dialog. The dialog only borrows the printer, which
    // must outlive it.
    if (!request.printer) return nullptr;
    auto dialog = std::make_unique<QPrintDialog>(request.printer, parent);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The limits are set before the preselected pages, because setFromTo makes up limits of its
    // own while none are set.
    dialog->setMinMax(request.minPage, request.maxPage);
    dialog->setFromTo(request.fromPage, request.toPage);
    return dialog;
}

void SetUpMessageBox(QMessageBox& box, const TMessageRequest& request)
{
    box.setWindowTitle(request.caption);
    // Messages carry file names, cells and language texts: shown as they
    // stand, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);
    switch (request.icon) {
    case TMsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case TMsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case TMsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    if (request.buttons == TMsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
}

namespace {

// Holds no state between calls: every dialog it creates lives for one call only, so a single
// static object can serve the whole program.
class ScreenRunner : public TModalRunner {
public:
    int RunForm(QDialog& form) override { return form.exec(); }

    TMsgAnswer Message(QWidget* parent, const TMessageRequest& request) override
    {
        QMessageBox box(parent);
        SetUpMessageBox(box, request);
        // Escape or closing the box counts as No in a Yes/No box and as Ok in a box with that
        // single button, by Qt's rules for the escape button. Cancel is the fallback for any other
        // result.
        switch (box.exec()) {
        case QMessageBox::Yes: return TMsgAnswer::Yes;
        case QMessageBox::No: return TMsgAnswer::No;
        case QMessageBox::Ok: return TMsgAnswer::Ok;
        default: return TMsgAnswer::Cancel;
        }
    }

    std::optional<QString> File(QWidget* parent, const TFileRequest& request) override
    {
        const std::unique_ptr<QFileDialog> dialog = MakeScreenFileDialog(parent, request);
        // The check for an empty selection guards constFirst, which must not be called on an empty
        // list.
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
        return dialog->selectedFiles().constFirst();
    }

    std::optional<QColor> Colour(QWidget* parent, const QColor& initial) override
    {
        QColorDialog dialog(initial, parent);
        // A cancelled dialog answers nothing rather than the initial colour, so the caller can
        // tell it from the same colour chosen again.
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.selectedColor();
    }

    std::optional<TPrintChoice> Print(QWidget* parent, const TPrintRequest& request) override
    {
        const std::unique_ptr<QPrintDialog> dialog = MakeScreenPrintDialog(parent, request);
        if (!dialog || dialog->exec() != QDialog::Accepted) return std::nullopt;
        TPrintChoice choice;
        // The range is filled in only when the user picked the page range option; the page numbers
        // are not read otherwise.
        if (dialog->printRange() == QAbstractPrintDialog::PageRange)
            choice.range = std::make_pair(dialog->fromPage(), dialog->toPage());
        return choice;
    }
};

ScreenRunner screen;
TModalRunner* installed = nullptr;

}  // namespace

// The choice is made anew on each call, so a runner takes effect from the next question on.
TModalRunner& ModalRunner() { return installed ? *installed : screen; }

// The runner is not owned: it must live for as long as it is installed. Null brings the screen
// dialogs back.
void SetModalRunner(TModalRunner* runner) { installed = runner; }

TMsgAnswer ShowMessage(QWidget* parent, const QString& caption, const QString& text, TMsgIcon icon,
                       TMsgButtons buttons)
{
    return ModalRunner().Message(parent, TMessageRequest{caption, text, icon, buttons});
}

std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial)
{
    return ModalRunner().Colour(parent, initial);
}

std::optional<TPrintChoice> ChoosePrint(QWidget* parent, const TPrintRequest& request)
{
    return ModalRunner().Print(parent, request);
}

// The form stays the caller's and is not deleted after it closes, so its fields can still be read.
int ShowModal(QDialog& form) { return ModalRunner().RunForm(form); }
