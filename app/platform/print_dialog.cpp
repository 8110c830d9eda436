/*
 * Carries the page bounds and range to the modal seam and brings the answer back into both the
 * fields and the printer, so the two agree after a confirmed dialog. A cancelled one leaves the
 * fields alone.
 */
#include "app/platform/print_dialog.h"

#include "app/platform/modal.h"

#include <QPrinter>
#include <algorithm>

TPrintDialog::TPrintDialog() = default;
TPrintDialog::~TPrintDialog() = default;

QPrinter& TPrintDialog::Printer()
{
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool TPrintDialog::Execute(QWidget* parent)
{
    QPrinter& printer = Printer();
    const std::optional<TPrintChoice> choice =
        ChoosePrint(parent, TPrintRequest{minPage, maxPage, fromPage, toPage, &printer});
    if (!choice) return false;
    if (!choice->range) {
        printRange = TPrintRange::AllPages;
        printer.setPrintRange(QPrinter::AllPages);
        // Zeros clear a page range left by an earlier run; fromPage and toPage keep theirs.
        printer.setFromTo(0, 0);
        return true;
    }
    const int low = std::min(minPage, maxPage);
    const int high = std::max(minPage, maxPage);
    const int from = std::clamp(choice->range->first, low, high);
    // Clamped from the start page up, so a reversed answer of 5 to 3 becomes 5 to 5.
    const int to = std::clamp(choice->range->second, from, high);
    printRange = TPrintRange::PageNums;
    fromPage = from;
    toPage = to;
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(from, to);
    return true;
}
