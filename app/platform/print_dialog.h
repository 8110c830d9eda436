#pragma once
// The print dialog as the program keeps it: the page bounds and range it
// offers, the range the user chose and the printer it sets up. It is asked
// through the modal seam, so tests answer it without a dialog.
#include <memory>

class QPrinter;
class QWidget;

enum class TPrintRange { AllPages, PageNums };

class TPrintDialog {
public:
    TPrintDialog();
    ~TPrintDialog();
    TPrintDialog(const TPrintDialog&) = delete;
    TPrintDialog& operator=(const TPrintDialog&) = delete;

    int minPage = 1;
    int maxPage = 1;
    int fromPage = 1;
    int toPage = 1;
    TPrintRange printRange = TPrintRange::AllPages;

    // Made when first asked for: finding the printers takes a while.
    QPrinter& Printer();
    // False when the user cancelled. Confirmed, the chosen range (kept
    // within the bounds) becomes fromPage, toPage and the printer's pages;
    // without one the printer prints every page.
    bool Execute(QWidget* parent = nullptr);

private:
    std::unique_ptr<QPrinter> printer_;
};
