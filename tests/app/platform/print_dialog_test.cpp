// The print dialog through the modal seam: what it offers, and what a
// confirmed choice makes the printer print.
#include "app/platform/print_dialog.h"

#include "app/platform/modal.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The page objects of a PDF file, not its page tree.
int PdfPages(const QByteArray& pdf)
{
    // Matches "/Type /Page" but not "/Type /Pages", because the lookahead refuses a following "s".
    // A file of three pages with one page tree thus gives 3 and not 4.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    int pages = 0;
    // Latin-1 turns every byte into exactly one character, so the binary parts of the file cannot
    // upset the search.
    for (QRegularExpressionMatchIterator match = page.globalMatch(QString::fromLatin1(pdf)); match.hasNext();
         match.next())
        ++pages;
    return pages;
}

}  // namespace

TEST(PrintDialog, PrintsThePagesChosenIntoTheRunnersPdf)
{
    testsupport::ScratchDir dir("print");
    QTextDocument document;
    // Forced page breaks make it three pages whatever font is used.
    document.setHtml(QStringLiteral("<p>one</p><p style=\"page-break-before: always\">two</p>"
                                    "<p style=\"page-break-before: always\">three</p>"));
    const struct Case {
        const char* name;
        // No value means that no range was chosen, which must lead to AllPages. The range 2 to 9
        // goes past the end of the three pages and prints only pages 2 and 3.
        std::optional<std::pair<int, int>> range;
        bool confirmed;
        int pages;
        TPrintRange printRange;
    } cases[] = {
        {"first page", std::make_pair(1, 1), true, 1, TPrintRange::PageNums},
        {"every page", std::nullopt, true, 3, TPrintRange::AllPages},
        {"pages past the end", std::make_pair(2, 9), true, 2, TPrintRange::PageNums},
        {"cancelled", std::nullopt, false, 0, TPrintRange::AllPages},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own script, so exactly one recorded request is expected below.
        ScriptedModal modal;
        const QString pdf = QString::fromStdString(dir.File(std::string(c.name) + ".pdf"));
        if (c.confirmed) {
            modal.printAnswers.push_back(ScriptedPrint{c.range, pdf});
        } else {
            // An empty answer plays the user cancelling, so Execute must return false.
            modal.printAnswers.push_back(std::nullopt);
        }
        TPrintDialog dialog;
        dialog.minPage = 1;
        dialog.maxPage = 3;
        dialog.fromPage = 1;
        dialog.toPage = 3;
        const bool printed = dialog.Execute();
        ASSERT_EQ(printed, c.confirmed);
        ASSERT_EQ(modal.prints.size(), 1u);
        const TPrintRequest& asked = modal.prints[0];
        EXPECT_EQ(asked.minPage, 1);
        EXPECT_EQ(asked.maxPage, 3);
        EXPECT_EQ(asked.fromPage, 1);
        EXPECT_EQ(asked.toPage, 3);
        // The request carries the dialog's own printer, the one the document is printed with
        // below, so what was chosen there takes effect without being copied.
        EXPECT_EQ(asked.printer, &dialog.Printer());
        EXPECT_EQ(dialog.printRange, c.printRange);
        if (printed) document.print(&dialog.Printer());

        QFile file(pdf);
        if (!c.confirmed) {
            // A cancelled dialog must leave no file behind, and there is nothing further to read.
            EXPECT_FALSE(file.exists());
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_EQ(PdfPages(bytes), c.pages);
    }
}
