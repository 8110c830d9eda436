// Text written on an item's colour can be read, whatever the colour: the
// items grid's colour cell and every coloured row of the shipped report
// templates keep a contrast of at least 4.5:1 with the first 20 default
// colours, and the printed "Summary and rest" report shows it (a picture of
// its first page is saved).
#include "app/shell/main_form.h"
#include "support/event_wait.h"

#include "app/alerts/alert_form.h"
#include "app/calc/q6d_thread.h"
#include "app/grids/gmng_items.h"
#include "app/platform/application.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_view.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/report_pages/rep_frame.h"
#include "app/solution/sol_frame.h"
#include "core/logger.h"
#include "io/xml.h"
#include "job/solution.h"
#include "job/task.h"
#include "model/item_impl.h"
#include "model/vehicle_kind.h"
#include "reports/report.h"
#include "summary_report.h"
#include "support/clean_settings.h"
#include "support/pdf_tools.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"
#include "taskxml/q6d_vocab.h"

#include <QFileInfo>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <vector>

namespace {

using testsupport::CleanSettings;

using namespace KESL::Q6D;
namespace fs = std::filesystem;

// Sets both how many item types FillColoured makes and the counts the tests ask for, so raising it
// raises the demands too: 20 grid rows, at least 20 coloured texts in each report and at least 10
// coloured rest rows.
constexpr int kColours = 20;

// WCAG's contrast ratio of two sRGB colours.
double Luminance(const QColor& c)
{
    // The channels are gamma-encoded, so each is made linear before weighting; the weights apply
    // to light, not to stored values. A channel of 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4, about
    // 0.214.
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // The order of the arguments does not matter, since the lighter colour is put on top. Equal
    // colours give 1, black on white gives 1.05 / 0.05 = 21, and the added 0.05 keeps the divisor
    // above zero for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// 20 item types in the first default colours, three of each, in a
// container that holds only part of them: the rest lists most colours.
void FillColoured(Objective& job_)
{
    Objective* job = &job_;
    // A window's job may already hold parts; they go first, so that the rows counted later are
    // exactly the types made here.
    job->GetVehicles()->clear();
    job->GetItems()->clear();
    // One box of 1200 x 1000 x 1000 has a volume of 1.2e9, while the 60 pieces come to 8.91e9.
    // However well they are packed, most pieces stay out, which the checks on the rest depend on.
    const Ptr<IVehicle> box = job->NewVehicle(kKindContainer, "small box", Ptr<IVehicle>());
    box->SetSize(0, 1200);
    box->SetSize(1, 1000);
    box->SetSize(2, 1000);
    box->SetQuantity(1);
    job->GetVehicles()->push_back(box);
    for (int n = 0; n < kColours; ++n) {
        const std::string name = "colour" + std::to_string(n);
        // The last size grows from 400 to 590, so the types differ in size as well as in name and
        // colour.
        job->GetItems()->push_back(
            Ptr<IItem>(new Item3dImpl(name, 600, 500, 400 + 10 * n, 3, DefaultItemColor(n), 5.0)));
    }
}

struct Findings {
    // Counts text fragments, so a cell whose text changes format part way counts more than once.
    // The tests ask for a minimum, because a report without coloured cells would otherwise pass
    // with no faults.
    int colouredCells = 0;
    std::vector<std::string> faults;
};

// Every text in a coloured table cell of the HTML, against the cell's
// background (its own, or the row's that the cell took).
Findings CheckTables(const QString& html)
{
    Findings found;
    QTextDocument document;
    document.setHtml(html);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        // Blocks are walked in document order and text outside a table is skipped. For nested
        // tables this is the innermost one, whose cell the text really stands in.
        QTextTable* table = cursor.currentTable();
        if (!table) continue;
        const QTextTableCell cell = table->cellAt(cursor);
        const QBrush cellBrush = cell.format().background();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.text().trimmed().isEmpty()) continue;
            const QTextCharFormat format = fragment.charFormat();
            // The cell's own background wins; when the cell has none, the background set on the
            // text itself is used.
            QBrush back = cellBrush.style() != Qt::NoBrush ? cellBrush : format.background();
            // Text with no background or a white one is left out, so that plain rows cannot fill
            // up the count of coloured cells.
            if (back.style() == Qt::NoBrush || back.color() == Qt::white) continue;
            // Text without a colour of its own is measured as black.
            const QColor text = format.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : format.foreground().color();
            ++found.colouredCells;
            const double ratio = Contrast(text, back.color());
            if (ratio < 4.5)
                found.faults.push_back(fragment.text().toStdString() + " " + text.name().toStdString() + " on " +
                                       back.color().name().toStdString() + ": " + std::to_string(ratio));
        }
    }
    return found;
}

class CountingLog : public ::Logger {
public:
    void Error(const std::string& text, const char* key) override
    {
        // Counted before the message goes on to the base logger, which still handles it as usual.
        ++errors;
        ::Logger::Error(text, key);
    }
    unsigned errors = 0;
};

// Success is judged by the log: the XML document and its adapter write to one counter, and a
// single error from either makes the template count as unread.
bool ReadTemplateFile(Report& report, const std::string& path)
{
    const Ptr<CountingLog> log(new CountingLog);
    KESL::XML doc(path, KESL::IOF::kIn, "", "", "utf-8", Ptr<ILogger>(log));
    if (!doc.IsOpen()) return false;
    const Ptr<XMLAdapterQ6D> adapter(new XMLAdapterQ6D);
    adapter->SetLogger(Ptr<ILogger>(log));
    doc.adapter = Ptr<KESL::IXMLAdapter>(adapter);
    doc.Read(&report);
    doc.Close();
    // Looked at after Close, so an error logged while closing counts as well.
    return log->errors == 0;
}

TEST(ReadableColours, TheItemsGridsColourCellReadsOnEveryDefaultColour)
{
    CleanSettings clean;
    ScriptedModal modal;
    TMainForm form;
    form.timerInit->SetEnabled(false);
    FillColoured(*form.job);
    form.LoadGridsFromTask();
    TGrid& grid = form.gridItm->Grid();
    int rows = 0;
    // Starts below the header rows and stops one short of the end, because the last row is the
    // empty one for new entries and has no item colour.
    for (int row = grid.FixedRows(); row < grid.AllRowCount() - 1; ++row) {
        SCOPED_TRACE(grid.Text(icColor, row));
        TGridDrawState state;
        TGridBrush brush;
        TGridFont font;
        grid.CellColours(icColor, row, state, brush, font);
        const QColor back = TGridView::ScreenColour(brush.colour), text = TGridView::ScreenColour(font.colour);
        // The cell's text is its colour written as #RRGGBB in capitals, so the name of the painted
        // background must equal it. This ties the contrast check to the item's real colour and not
        // to some neutral brush.
        EXPECT_EQ(back.name(QColor::HexRgb).toUpper().toStdString(), grid.Text(icColor, row)) << "shown on its colour";
        EXPECT_GE(Contrast(text, back), 4.5) << text.name().toStdString();
        ++rows;
    }
    // Guards against a loop that saw too few rows and so had nothing to complain about.
    EXPECT_EQ(rows, kColours);
}

TEST(ReadableColours, EveryShippedTemplatesColouredRowsRead)
{
    const Ptr<Objective> job(new Objective);
    FillColoured(*job);
    const Ptr<Solution> solution = job->NewSolution("colours");
    solution->SetDeadline(KESL::CurrentTime() + 120);
    solution->Calculate();
    // Stops here if everything was packed, since the reports' table of the rest would then have no
    // coloured rows to check.
    ASSERT_TRUE(solution->rest && solution->rest->GetItems() && !solution->rest->GetItems()->empty())
        << "some colours are left over";
    int templates = 0;
    for (const auto& entry : fs::recursive_directory_iterator(QUADROVA_PROGRAM_DIR "/lang", fs::directory_options::follow_directory_symlink)) {
        if (entry.path().extension() != ".q6t") continue;
        SCOPED_TRACE(entry.path().string());
        const Ptr<Report> report(new Report);
        ASSERT_TRUE(ReadTemplateFile(*report, entry.path().string()));
        // Every table on, whatever the template shows.
        report->tsk->show = report->rst->show = report->tab->show = true;
        // The item tables sit inside blocks with a switch of their own, so both levels are turned
        // on.
        report->tsk->itm->show = report->rst->itm->show = true;
        report->sol = solution;
        const Findings found = CheckTables(TGridView::ScreenText(report->Render()));
        EXPECT_GE(found.colouredCells, kColours) << "coloured rows were looked at";
        // The text after << is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(found.faults.empty()) << found.faults.front();
        ++templates;
    }
    // An exact count, so a folder that was not found cannot pass unnoticed; adding or removing a
    // shipped template means changing this number.
    EXPECT_EQ(templates, 6);
}

TEST(ReadableColours, ThePrintedSummaryAndRestReadsAndHeadsItsRest)
{
    CleanSettings clean;
    ScriptedModal modal;
    TMainForm form;
    form.timerInit->SetEnabled(false);
    TAlertForm alerts(form.langs, &form.ilistMain);
    testsupport::ScratchDir dir("readable-colours");
    form.langs.baseFolder = QUADROVA_PROGRAM_DIR "/lang";
    form.langs.LoadLanguages(form.langs.baseFolder);
    FillColoured(*form.job);
    form.LoadGridsFromTask();
    ASSERT_TRUE(form.actRun->Execute());
    TFrameSol* frame = form.FindFrameSol(form.pagerMain->ActivePage());
    ASSERT_TRUE(frame);
    // The run goes on while this thread handles events, so the test pumps them until the page
    // reports the finished state, up to a time limit.
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame->GetState() == q6dStateFinished; }, testsupport::kWorkBoundMs));
    // The solution page's Rest grid writes each colour's name on it.
    TGrid& rest = frame->gridRestItm->Grid();
    int restColours = 0;
    for (int row = rest.FixedRows(); row < rest.AllRowCount(); ++row) {
        // Rows whose colour cell has no colour are passed over and not counted.
        if (!rest.CellColour(3, row)) continue;
        SCOPED_TRACE(rest.Text(3, row));
        TGridDrawState state;
        TGridBrush brush;
        TGridFont font;
        rest.CellColours(3, row, state, brush, font);
        EXPECT_GE(Contrast(TGridView::ScreenColour(font.colour), TGridView::ScreenColour(brush.colour)), 4.5);
        ++restColours;
    }
    // Which pieces fit is up to the packing, so half of the types, 10, is asked for and not an
    // exact number.
    EXPECT_GE(restColours, kColours / 2);
    form.BuildReportTemplateMenu();
    TFrameRep* report = BuildSummaryReport(form);
    ASSERT_TRUE(report);
    ASSERT_TRUE(ProcessEventsUntil([&] { return report->ShowsReport(); }, testsupport::kWorkBoundMs));
    const Findings found = CheckTables(TGridView::ScreenText(report->htmlReport->Text()));
    EXPECT_GE(found.colouredCells, kColours);
    EXPECT_TRUE(found.faults.empty()) << found.faults.front();

    const QString pdf = QString::fromStdString(dir.File("summary.pdf"));
    // The answer to the print dialog has to be waiting before the action runs; it sends the pages
    // to the PDF file.
    modal.printAnswers = {ScriptedPrint{std::nullopt, pdf}};
    ASSERT_TRUE(form.actPrintReport->Execute());
    const std::string text = testsupport::PdfText(pdf);
    EXPECT_NE(text.find("Items not loaded"), std::string::npos) << "the rest under its heading";
    EXPECT_NE(text.find("colour1"), std::string::npos);
    // The page that lists the rest, as a picture.
    int restPage = 0;
    for (int page = 1; page <= testsupport::PdfPages(pdf) && restPage == 0; ++page)
        if (testsupport::PdfPageText(pdf, page).find("Items not loaded") != std::string::npos) restPage = page;
    // Pages count from 1, so 0 means that the heading was found on no page.
    ASSERT_GT(restPage, 0);
    const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/summary-and-rest");
    const QString number = QString::number(restPage);
    // First and last page are the same number, so one page is drawn. With -singlefile the tool
    // adds no page number to the name, which is why the file is looked for as the picture's path
    // plus ".png".
    testsupport::RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"),
                                                       QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                                       QStringLiteral("-singlefile"), pdf, picture});
    ASSERT_TRUE(QFileInfo::exists(picture + ".png"));
    std::cout << "summary and rest picture: " << picture.toStdString() << ".png" << std::endl;
    form.CloseResultPages();
    // Closing the pages may leave calculation threads winding down, so the test waits until none
    // runs before the form is destroyed.
    ASSERT_TRUE(ProcessEventsUntil([] { return TQ6DThread::Running() == 0; }, testsupport::kWorkBoundMs));
}

}  // namespace
