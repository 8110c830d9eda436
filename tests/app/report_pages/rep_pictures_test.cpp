// The report page's pictures: rendered for the "q6d:" links of a build,
// cached by link and step style, served to the report's view, and printed
// with the report onto a PDF file through the window's print dialog.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <gtest/gtest.h>

#include "app/calc/q6d_thread.h"
#include "app/calc/thr_frame.h"
#include "app/grids/itm_columns.h"
#include "app/grids/veh_columns.h"
#include "app/platform/html_view.h"
#include "app/platform/pager.h"
#include "app/report_pages/rep_frame.h"
#include "app/solution/sol_frame.h"
#include "app/view3d/view_step_style.h"
#include "core/format.h"
#include "core/method.h"
#include "io/cp1251.h"
#include "job/objective.h"
#include "job/task.h"
#include "model/item_list.h"
#include "reports/report_info.h"
#include "reports/report_result.h"
#include "reports/report_tsk.h"
#include "rep_host_fake.h"
#include "support/event_wait.h"
#include "support/pdf_tools.h"
#include "support/scripted_modal.h"
#include "support/pixels.h"
#include "support/small_solution.h"

namespace {

using namespace KESL::Q6D;

constexpr KESL::ULong kBoxColour = 0xFF0000;

// The view's grabs from the top of its page to its end, one under another.
QImage ScrolledThrough(THtmlView& view)
{
    QScrollBar* bar = view.verticalScrollBar();
    std::vector<QImage> grabs;
    for (int at = 0;; at += std::max(1, bar->pageStep())) {
        bar->setValue(at);
        grabs.push_back(view.viewport()->grab().toImage());
        if (bar->value() >= bar->maximum()) break;
    }
    QImage all(grabs.front().width(), grabs.front().height() * int(grabs.size()), QImage::Format_RGB32);
    QPainter painter(&all);
    for (std::size_t i = 0; i < grabs.size(); ++i) painter.drawImage(0, int(i) * grabs.front().height(), grabs[i]);
    return all;
}

// The "q6d:" image sources of a page, as written.
std::vector<std::string> PictureLinks(const std::string& html)
{
    std::vector<std::string> sources, links;
    THtmlView::ReplaceImageSources(html, sources);
    for (const std::string& source : sources) {
        if (source.compare(0, 4, "q6d:") == 0) links.push_back(source);
    }
    return links;
}

class RepPicturesTest : public ::testing::Test {
protected:
    RepPicturesTest() { pager.SetActivePageIndex(repPage.PageIndex()); }
    ~RepPicturesTest() override { TQ6DThread::StopAll(); }

    // A page with a view of the source's solution, as a build starts it.
    TFrameRep* FrameWithView()
    {
        auto* frame = new TFrameRep(&repPage, source, std::string(), Ptr<Report>(new Report));
        frame->view = new GLView(Ptr<PackResult>(source->GetSolution()));
        return frame;
    }

    // A page whose report was built on the worker.
    TFrameRep* BuiltFrame(const std::function<void(Report&)>& prepare = nullptr)
    {
        auto* frame = new TFrameRep(&repPage, source, std::string(), Ptr<Report>(new Report));
        if (prepare) prepare(*frame->report);
        frame->Start(nullptr, nullptr);
        EXPECT_TRUE(ProcessEventsUntil([&] { return frame->GetState() == q6dStateFinished; }, testsupport::kWorkBoundMs));
        EXPECT_TRUE(ProcessEventsUntil([] { return TQ6DThread::Running() == 0; }, testsupport::kWorkBoundMs));
        return frame;
    }

    FakeRepHost host;
    TPager pager{nullptr, QStringLiteral("pagerMain"), nullptr};
    TPagerPage solPage{&pager, &pager, QStringLiteral("pageSol")};
    TPagerPage repPage{&pager, &pager, QStringLiteral("pageRep")};
    TFrameSol* source = [this] {
        auto* frame = new TFrameSol(&solPage, testsupport::CalculatedSmallSolutionIn(kBoxColour), 0);
        frame->SetState(q6dStateFinished);
        return frame;
    }();
};

TEST_F(RepPicturesTest, ThePictureSideFollowsTheLargerSizeAtLeast500TimesTheScale)
{
    TFrameRep* frame = FrameWithView();
    const std::string link = "q6d: vehicle=0 view=iso1";
    const StepStyle style(2, 1);
    const std::string key = MakePictKey(link, style, 0, 0);
    struct Case {
        int width, height;
        double scale;
        int side;
    } cases[] = {{500, 500, 1.0, 500}, {300, 200, 1.0, 500}, {800, 600, 0.5, 400}, {600, 700, 1.0, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " * " + std::to_string(c.scale));
        frame->pictures.clear();
        frame->OnPicture(link, c.width, c.height, style, c.scale);
        ASSERT_EQ(frame->pictures.size(), 1u);
        const Q6DPict& picture = frame->pictures.at(key);
        ASSERT_GT(picture.size, 2);
        // Fitted to the scene's shape: the longer side is the side.
        EXPECT_EQ(std::max(picture.width, picture.height), c.side);
    }

    // The same link again with another size is drawn once, at the first.
    frame->pictures.clear();
    frame->OnPicture(link, 500, 500, style, 1.0);
    const unsigned char* first = frame->pictures.at(key).data.get();
    frame->OnPicture(link, 1000, 1000, style, 1.0);
    ASSERT_EQ(frame->pictures.size(), 1u);
    EXPECT_EQ(frame->pictures.at(key).data.get(), first);
    EXPECT_EQ(std::max(frame->pictures.at(key).width, frame->pictures.at(key).height), 500);
}

TEST_F(RepPicturesTest, OnlyLinksOfTheSchemeAsWrittenAreDrawnAndACachedOneOnlySetsTheView)
{
    TFrameRep* frame = FrameWithView();
    const Ptr<PackResultElement> element = source->GetSolution()->GetElements().front();
    for (const char* link : {"Q6D: vehicle=0", " q6d: vehicle=0", "file:///tmp/x.jpg", "q6d"}) {
        SCOPED_TRACE(link);
        frame->OnPicture(link, 500, 500, StepStyle(3, 1), 1.0);
        EXPECT_TRUE(frame->pictures.empty());
        EXPECT_EQ(frame->view->GetStepStyle().level, 0);
        EXPECT_FALSE(frame->view->GetElement());
    }

    // A cached key: the view takes the style and the settings, no drawing.
    const std::string link = "q6d: vehicle=0 step=1 view=x";
    const StepStyle style(2, 1);
    frame->pictures[MakePictKey(link, style, 0, 0)];
    frame->OnPicture(link, 500, 500, style, 1.0);
    EXPECT_EQ(frame->view->GetStepStyle().level, 2);
    EXPECT_EQ(frame->view->GetStepStyle().direction, 1);
    EXPECT_EQ(frame->view->GetElement().get(), element.get());
    EXPECT_EQ(frame->view->GetStep(), 1);
    ASSERT_EQ(frame->pictures.size(), 1u);
    EXPECT_EQ(frame->pictures.begin()->second.size, 0);

    // No view, or no solution page: nothing is drawn.
    frame->pictures.clear();
    const Ptr<GLView> view = frame->view;
    frame->view.reset();
    frame->OnPicture("q6d: vehicle=0", 500, 500, style, 1.0);
    EXPECT_TRUE(frame->pictures.empty());
    frame->view = view;
    delete source;
    frame->OnPicture("q6d: vehicle=0", 500, 500, style, 1.0);
    EXPECT_TRUE(frame->pictures.empty());
}

TEST_F(RepPicturesTest, ABuiltReportHasEveryPictureCachedAndShowsThem)
{
    const std::string header = "q6d: vehicle=0 view=iso1 color.veh_border=#00FFFFFF";
    TFrameRep* frame = BuiltFrame([&](Report& report) {
        report.report = "<img src=' q6d: vehicle=0'><img src='" + header + "' width='300'>" + report.report;
    });
    ASSERT_TRUE(frame->report);
    const std::string& html = frame->report->html;
    const std::vector<std::string> links = PictureLinks(html);
    ASSERT_GT(links.size(), 5u);
    const StepStyle style = frame->report->GetStepStyle();
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        const auto found = frame->pictures.find(MakePictKey(link, style, 0, 0));
        ASSERT_NE(found, frame->pictures.end());
        ASSERT_GE(found->second.size, 2);
        EXPECT_EQ(found->second.data[0], 0xFF);
        EXPECT_EQ(found->second.data[1], 0xD8);
    }

    // The view's requests: the source as the page wrote it, blanks and "#"
    // included; one without an entry gets nothing.
    ASSERT_NE(std::find(links.begin(), links.end(), header), links.end()) << ::testing::PrintToString(links);
    QByteArray stream;
    frame->htmlReportImageRequest(frame->htmlReport, header, stream);
    EXPECT_TRUE(stream.startsWith("\xFF\xD8"));
    for (const std::string& other : {std::string("q6d: vehicle=0 view=iso1"), std::string("idx:3"), std::string()}) {
        QByteArray none;
        frame->htmlReportImageRequest(frame->htmlReport, other, none);
        EXPECT_TRUE(none.isEmpty()) << other;
    }

    // The pictures reach the screen: the same page without them has no box
    // colour.
    std::vector<std::string> asked;
    const auto served = frame->htmlReport->OnImageRequest;
    frame->htmlReport->OnImageRequest = [&](const std::string& source) {
        asked.push_back(source);
        return served(source);
    };
    frame->htmlReport->LoadFromString(html);
    repPage.resize(900, 900);
    repPage.show();
    frame->resize(repPage.size());
    THtmlView bare(nullptr, QStringLiteral("htmlBare"), nullptr);
    bare.resize(frame->htmlReport->size());
    bare.show();
    bare.LoadFromString(html);
    const QImage shown = frame->htmlReport->grab().toImage();
    EXPECT_EQ(RedPixels(bare.grab().toImage()), 0);
    EXPECT_EQ(RedPixels(ScrolledThrough(bare)), 0);
    EXPECT_GT(RedPixels(ScrolledThrough(*frame->htmlReport)), 2000);
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0], " q6d: vehicle=0");
    EXPECT_EQ(asked[1], header);
    const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/report_pictures.png");
    ASSERT_TRUE(shown.save(picture));
    std::cout << "report with pictures: " << picture.toStdString() << std::endl;

    // Without a report nothing is served.
    frame->report.reset();
    QByteArray after;
    frame->htmlReportImageRequest(frame->htmlReport, header, after);
    EXPECT_TRUE(after.isEmpty());
}

TEST_F(RepPicturesTest, PrintingToPdfTakesTheDialogsRangeAndCarriesThePictures)
{
    ScriptedModal modal;
    testsupport::ScratchDir dir("rep-print");
    // A picture at the top, so the first page carries one.
    TFrameRep* frame = BuiltFrame([](Report& report) {
        report.inf->show = false;
        report.tsk->show = true;
        report.report = "<img src='q6d: vehicle=0 view=iso1' width='500'>" + report.report;
    });
    const std::string vehicle = source->GetSolution()->GetElements().front()->GetVehicle()->GetName();
    const QString all = QString::fromStdString(dir.Path() + "/all.pdf");
    const QString first = QString::fromStdString(dir.Path() + "/first.pdf");
    const QString cancelled = QString::fromStdString(dir.Path() + "/cancelled.pdf");
    const QString bare = QString::fromStdString(dir.Path() + "/bare.pdf");

    modal.printAnswers = {ScriptedPrint{std::nullopt, all}, ScriptedPrint{std::make_pair(1, 1), first},
                          std::nullopt};
    frame->PrintReport();
    ASSERT_EQ(modal.prints.size(), 1u);
    const int pages = modal.prints[0].maxPage;
    EXPECT_GT(pages, 1);
    EXPECT_EQ(modal.prints[0].minPage, 1);
    EXPECT_EQ(modal.prints[0].fromPage, 1);
    EXPECT_EQ(modal.prints[0].toPage, pages);
    EXPECT_EQ(testsupport::PdfPages(all), pages);
    const std::string text = testsupport::PdfText(all);
    EXPECT_NE(text.find(frame->report->name), std::string::npos);
    EXPECT_NE(text.find(vehicle), std::string::npos) << vehicle;

    frame->PrintReport();
    EXPECT_EQ(testsupport::PdfPages(first), 1);
    host.print.Printer().setOutputFileName(cancelled);
    frame->PrintReport();
    EXPECT_EQ(modal.prints.size(), 3u);
    EXPECT_FALSE(QFile::exists(cancelled));

    // The pictures reach the paper.
    frame->pictures.clear();
    frame->htmlReport->LoadFromString(frame->report->html);
    modal.printAnswers = {ScriptedPrint{std::make_pair(1, 1), bare}};
    frame->PrintReport();
    // The pictures reach the paper, in their colours (the item list's rows
    // are in them too).
    const int withPictures = RedPixels(testsupport::PdfPageImage(first, 1));
    const int without = RedPixels(testsupport::PdfPageImage(bare, 1));
    EXPECT_GT(withPictures, without + 500) << withPictures << " against " << without;
    EXPECT_GT(testsupport::PdfInkPixels(bare, 1), 0);
}

TEST(ViewStepStyle, AShownElementIsShownAgainAtItsLastStepOfTheNewStyle)
{
    const Ptr<Solution> solution = testsupport::CalculatedSmallSolution();
    const Ptr<PackResultElement> element = solution->GetElements().front();
    const Ptr<GLView> view(new GLView(Ptr<PackResult>(solution)));
    view->SelectElement(element, 0);
    SetViewStepStyle(view, StepStyle(2, 0));
    const int items = static_cast<int>(element->GetStep(StepStyle(2, 0)).size());
    ASSERT_GT(items, 1);
    EXPECT_EQ(view->GetElement().get(), element.get());
    EXPECT_EQ(view->GetStep(), items);

    // An equal style changes nothing, not even the step.
    view->SelectElement(element, 1);
    SetViewStepStyle(view, StepStyle(2, 0));
    EXPECT_EQ(view->GetStep(), 1);

    // All elements shown: only the style is taken.
    view->SelectElement(nullptr, 0);
    SetViewStepStyle(view, StepStyle(-1, 2));
    EXPECT_EQ(view->GetStepStyle().level, -1);
    EXPECT_EQ(view->GetStepStyle().direction, 2);
    EXPECT_FALSE(view->GetElement());
    EXPECT_EQ(view->GetStep(), 0);
}

}  // namespace

namespace {

int Count(const std::string& text, const std::string& word)
{
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(RepPicturesTest, APrintedReportKeepsItsColoursAndEachCaptionWithItsPicture)
{
    ScriptedModal modal;
    TFrameRep* frame = BuiltFrame();
    // Kept for review beside the picture of its first page.
    const QString pdf = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/report_printed.pdf");
    // The printer printed grey before: the page sets its own mode.
    host.print.Printer().setColorMode(QPrinter::GrayScale);
    modal.printAnswers = {ScriptedPrint{std::nullopt, pdf}};
    frame->PrintReport();
    const int pages = testsupport::PdfPages(pdf);
    ASSERT_GT(pages, 1);

    // The first page as a reviewer sees it, in colour.
    const QImage first = testsupport::PdfPageImage(pdf, 1);
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(RedPixels(first), 500);
    const QString png = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/report_printed_page1.png");
    ASSERT_TRUE(first.save(png));
    std::cout << "printed report, page 1: " << png.toStdString() << std::endl;

    // Every caption of a step's view stands on the page of its picture, and
    // the pictures share the pages instead of each taking one.
    const std::vector<std::string> captions = {"Left View", "Right View", "X View", "Y View", "Z View"};
    int shownCaptions = 0, pictures = 0;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const std::string text = testsupport::PdfPageText(pdf, page);
        int onPage = 0;
        for (const std::string& caption : captions) onPage += Count(text, caption);
        const int drawn = testsupport::PdfPagePictures(pdf, page);
        EXPECT_GE(drawn, onPage);
        shownCaptions += onPage;
        pictures += drawn;
    }
    EXPECT_GT(shownCaptions, 5);
    EXPECT_GE(pictures, shownCaptions);
    EXPECT_LE(pages * 2, pictures + 1) << pages << " pages for " << pictures << " pictures";
}

namespace {

// Pixels of a hue (degrees) in clear colour.
int PixelsOfHue(const QImage& image, int hue)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y).toHsv();
            const int apart = std::abs(c.hsvHue() - hue);
            if (c.hsvHue() >= 0 && std::min(apart, 360 - apart) <= 15 && c.hsvSaturation() > 100 && c.value() > 80)
                ++count;
        }
    }
    return count;
}

// The words of a text, as the PDF's text gives them.
QStringList WordsOf(const std::string& html)
{
    return QTextDocumentFragment::fromHtml(QString::fromStdString(KESL::Cp1251ToUtf8(html)))
        .toPlainText()
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Where the words stand one after another on one page of the PDF, from the
// first word of the run; -1 for nowhere.
int RunAt(const std::vector<testsupport::PdfWord>& pdf, const QStringList& words)
{
    for (std::size_t start = 0; start + words.size() <= pdf.size(); ++start) {
        bool all = true;
        for (qsizetype i = 0; i < words.size() && all; ++i) {
            const testsupport::PdfWord& word = pdf[start + std::size_t(i)];
            all = word.text == words[i] && word.page == pdf[start].page;
        }
        if (all) return int(start);
    }
    return -1;
}

// The lines of a PDF, each its words from left to right.
std::vector<QStringList> LinesOf(std::vector<testsupport::PdfWord> words)
{
    std::stable_sort(words.begin(), words.end(), [](const testsupport::PdfWord& a, const testsupport::PdfWord& b) {
        if (a.page != b.page) return a.page < b.page;
        if (std::abs(a.yMin - b.yMin) > 1.0) return a.yMin < b.yMin;
        return a.xMin < b.xMin;
    });
    std::vector<QStringList> lines;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool same = i > 0 && words[i].page == words[i - 1].page && std::abs(words[i].yMin - words[i - 1].yMin) <= 1.0;
        if (!same) lines.emplace_back();
        lines.back() << words[i].text;
    }
    return lines;
}

}  // namespace

// The boxes example's report from the shipped default template, its task
// switched on, printed to a PDF file and read back: text at the sizes a
// reader expects, the title larger, the steps' sentences whole, the items'
// colours on the first page, and the task's tables under the grids' column
// titles with the grids' three decimals.
TEST_F(RepPicturesTest, ThePrintedExampleReadsAtPrintSizesWithItsColoursAndItsTaskTables)
{
    ScriptedModal modal;
    const Ptr<Objective> job(new Objective);
    ASSERT_EQ(job->Load(QUADROVA_PROGRAM_DIR "/examp/en/boxes.q6d", kPartData), kStreamOk);
    const Ptr<Solution> solution = job->NewSolution("example");
    solution->SetDeadline(KESL::CurrentTime() + 600);
    solution->Calculate();
    ASSERT_EQ(solution->GetStatus(), Solution::kPacked);
    delete source;
    source = new TFrameSol(&solPage, solution, 0);
    source->SetState(q6dStateFinished);
    host.shipped = QUADROVA_PROGRAM_DIR "/lang/en/reports/";
    auto* frame = new TFrameRep(&repPage, source, "Report", Ptr<Report>(new Report));
    ASSERT_EQ(frame->report->name, "Report");
    frame->report->tsk->show = true;
    frame->Start(nullptr, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame->GetState() == q6dStateFinished; }, testsupport::kWorkBoundMs));
    ASSERT_TRUE(ProcessEventsUntil([] { return TQ6DThread::Running() == 0; }, testsupport::kWorkBoundMs));
    const std::string html = frame->report->html;

    const QString pdf = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/boxes_report_printed.pdf");
    modal.printAnswers = {ScriptedPrint{std::nullopt, pdf}};
    frame->PrintReport();
    const std::vector<testsupport::PdfWord> words = testsupport::PdfWords(pdf);
    ASSERT_GT(words.size(), 200u);
    std::vector<double> heights;
    for (const testsupport::PdfWord& word : words) heights.push_back(word.Height());
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const double median = heights[heights.size() / 2];
    EXPECT_GE(median, 8.0);
    EXPECT_LE(median, 12.0);
    std::cout << "median word height " << median << " pt, title " << words.front().Height() << " pt" << std::endl;
    // The title, the report's name, stands first.
    EXPECT_EQ(words.front().text, QStringLiteral("Report"));
    EXPECT_EQ(words.front().page, 1);
    EXPECT_GT(words.front().Height(), 1.4 * median);

    // The first step's sentence, every word of it on its page.
    const std::size_t step = html.find("<b>Step 1</b>: ");
    ASSERT_NE(step, std::string::npos);
    const std::size_t end = html.find("</td>", step);
    const QStringList sentence = WordsOf(html.substr(step, end - step));
    ASSERT_GT(sentence.size(), 20) << sentence.join(' ').toStdString();
    EXPECT_GE(RunAt(words, sentence), 0) << sentence.join(' ').toStdString();

    // The item colours on the first page, which is kept for review.
    const QImage first = testsupport::PdfPageImage(pdf, 1);
    ASSERT_FALSE(first.isNull());
    const QString png = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/boxes_report_printed_page1.png");
    ASSERT_TRUE(first.save(png));
    std::cout << "printed boxes report, page 1: " << png.toStdString() << std::endl;
    for (const Ptr<IItem>& item : *job->GetItems()) {
        const QColor colour(QRgb(item->GetColor()));
        EXPECT_GT(PixelsOfHue(first, colour.hsvHue()), 200) << item->GetName();
    }

    // The task's tables: the grids' column titles, and the numbers as the
    // grids show them.
    ItmColumnDescriptors::Build();
    VehColumnDescriptors::Build();
    QStringList vehicleTitles{QStringLiteral("No.")}, itemTitles{QStringLiteral("No.")};
    for (VehGridColumns column : {vcName, vcKind, vcQuantity, vcLength, vcWidth, vcHeight, vcTonnage})
        vehicleTitles << QString::fromStdString(GetVehColDescr(column).name);
    for (ItmGridColumns column : {icName, icQuantity, icLength, icWidth, icHeight, icMass})
        itemTitles << QString::fromStdString(GetItmColDescr(column).name);
    const std::vector<QStringList> lines = LinesOf(words);
    const auto line = [&lines](const QStringList& wanted) {
        return std::find(lines.begin(), lines.end(), wanted) != lines.end();
    };
    EXPECT_TRUE(line(vehicleTitles)) << vehicleTitles.join(' ').toStdString();
    EXPECT_TRUE(line(itemTitles)) << itemTitles.join(' ').toStdString();
    EXPECT_TRUE(line({QStringLiteral("1"), QStringLiteral("20'"), QStringLiteral("container"),
                      QStringLiteral("Container"), QStringLiteral("1"), QStringLiteral("5898"),
                      QStringLiteral("2352"), QStringLiteral("2393"), QStringLiteral("21770.000")}));
    int row = 0;
    for (const Ptr<IItem>& item : *job->GetItems()) {
        SCOPED_TRACE(item->GetName());
        const QString mass = QString::fromStdString(KESL::FormatC(32, "%.3f", item->GetMass()));
        const auto found = std::find_if(lines.begin(), lines.end(), [&](const QStringList& words) {
            return words.size() > 2 && words.front() == QString::number(row + 1) && words.back() == mass;
        });
        EXPECT_NE(found, lines.end()) << mass.toStdString();
        ++row;
    }
    EXPECT_EQ(testsupport::PdfText(pdf).find(".000000"), std::string::npos);
}

namespace {

// Every section of the report and every table in it on.
void SwitchEverythingOn(Report& report)
{
    report.show = true;
    for (ReportTsk* task : {report.tsk.get(), report.rst.get()}) {
        if (!task) continue;
        task->show = true;
        if (task->veh) task->veh->show = true;
        if (task->itm) task->itm->show = true;
    }
    if (report.inf) {
        report.inf->show = true;
        if (report.inf->recommend) report.inf->recommend->show = true;
    }
    for (ReportResult* result : {report.tab.get(), report.stp.get()}) {
        if (!result) continue;
        result->show = true;
        if (!result->veh) continue;
        result->veh->show = true;
        if (result->veh->step) result->veh->step->show = true;
        if (result->veh->item) result->veh->item->show = true;
    }
}

// The texts of the page's headings, in order, each as one line of words.
std::vector<QString> Headings(const std::string& html)
{
    static const QRegularExpression heading(QStringLiteral("<h([1-6])[^>]*>(.*?)</h\\1>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    std::vector<QString> texts;
    const QString page = QString::fromStdString(KESL::Cp1251ToUtf8(html));
    for (auto it = heading.globalMatch(page); it.hasNext();) {
        const QString text = QTextDocumentFragment::fromHtml(it.next().captured(2)).toPlainText().simplified();
        if (!text.isEmpty()) texts.push_back(text);
    }
    return texts;
}

// The boxes example of a language, with more of its last item than the
// container holds, so that the rest lists what is left.
Ptr<Solution> ExampleWithARest(const std::string& code)
{
    const Ptr<Objective> job(new Objective);
    const std::string example = QUADROVA_PROGRAM_DIR "/examp/" + code + "/boxes.q6d";
    EXPECT_EQ(job->Load(example.c_str(), kPartData), kStreamOk) << example;
    if (job->GetItems()->empty()) return {};
    job->GetItems()->back()->SetQuantity(60);
    const Ptr<Solution> solution = job->NewSolution("example");
    solution->SetDeadline(KESL::CurrentTime() + 600);
    solution->Calculate();
    EXPECT_TRUE(solution->rest && solution->rest->GetItems() && !solution->rest->GetItems()->empty());
    return solution;
}

// The names of the templates a language ships, as the page names them.
std::vector<std::string> ShippedTemplates(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".q6t") names.push_back(KESL::Utf8ToCp1251(entry.path().stem().string()));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

class ShippedPrintTest : public RepPicturesTest {
protected:
    // The shipped template of the language built over the solution, with
    // every table on when asked; its page's headings and its printed text.
    void BuildAndPrint(const Ptr<Solution>& solution, const std::string& code, const std::string& name,
                       bool everything, std::vector<QString>& headings, QString& printed, std::string* html = nullptr)
    {
        delete source;
        source = new TFrameSol(&solPage, solution, 0);
        source->SetState(q6dStateFinished);
        host.shipped = QUADROVA_PROGRAM_DIR "/lang/" + code + "/reports/";
        ScriptedModal modal;
        auto* frame = new TFrameRep(&repPage, source, name, Ptr<Report>(new Report));
        ASSERT_EQ(frame->report->name, name);
        if (everything) SwitchEverythingOn(*frame->report);
        frame->Start(nullptr, nullptr);
        ASSERT_TRUE(ProcessEventsUntil([&] { return frame->GetState() == q6dStateFinished; }, testsupport::kWorkBoundMs));
        ASSERT_TRUE(ProcessEventsUntil([] { return TQ6DThread::Running() == 0; }, testsupport::kWorkBoundMs));
        headings = Headings(frame->report->html);
        if (html) *html = frame->report->html;
        // A file per test: the tests of this fixture may run side by side.
        const QString pdf = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/shipped_report_printed_") +
                            QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                            QStringLiteral(".pdf");
        QFile::remove(pdf);
        modal.printAnswers = {ScriptedPrint{std::nullopt, pdf}};
        frame->PrintReport();
        printed = QString::fromStdString(testsupport::PdfText(pdf)).simplified();
        delete frame;
    }
};

// "Summary and rest" with every table on, printed in both languages: the
// rest table's heading is on paper as on the page.
TEST_F(ShippedPrintTest, TheSummaryAndRestReportPrintsItsRestHeading)
{
    const struct {
        const char* code;
        const char* name;     // UTF-8
        const char* heading;  // UTF-8
    } languages[] = {{"en", "Summary and rest", "Items not loaded"}, {"ru", "Итоги и остаток", "Незагруженные грузы"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.code);
        const Ptr<Solution> solution = ExampleWithARest(language.code);
        ASSERT_TRUE(solution);
        std::vector<QString> headings;
        QString printed;
        BuildAndPrint(solution, language.code, KESL::Utf8ToCp1251(language.name), true, headings, printed);
        const QString heading = QString::fromUtf8(language.heading);
        ASSERT_NE(std::find(headings.begin(), headings.end(), heading), headings.end());
        ASSERT_FALSE(printed.isEmpty());
        EXPECT_TRUE(printed.contains(heading)) << language.heading;
    }
}

// Each of the six templates the program ships, built over the boxes example
// with items left over and printed: every heading of its page is printed,
// and every other text of it.
TEST_F(ShippedPrintTest, EveryHeadingAndTextOfEachShippedTemplatesPageIsPrinted)
{
    int templates = 0;
    for (const char* code : {"en", "ru"}) {
        SCOPED_TRACE(code);
        const Ptr<Solution> solution = ExampleWithARest(code);
        ASSERT_TRUE(solution);
        for (const std::string& name : ShippedTemplates(QUADROVA_PROGRAM_DIR "/lang/" + std::string(code) + "/reports/")) {
            SCOPED_TRACE(KESL::Cp1251ToUtf8(name));
            std::vector<QString> headings;
            QString printed;
            std::string html;
            BuildAndPrint(solution, code, name, false, headings, printed, &html);
            ASSERT_FALSE(headings.empty());
            ASSERT_FALSE(printed.isEmpty());
            for (const QString& heading : headings) EXPECT_TRUE(printed.contains(heading)) << heading.toStdString();
            // Every letter of the page is on paper as often as on the page
            // (the tool that reads the paper joins some words).
            std::map<QChar, int> missing;
            for (const QString& word : WordsOf(html))
                for (const QChar c : word) ++missing[c];
            for (const QChar c : printed) --missing[c];
            missing.erase(QChar(QChar::ObjectReplacementCharacter));
            QString unprinted;
            for (const auto& [letter, count] : missing)
                if (count > 0) unprinted += QString(count, letter);
            EXPECT_TRUE(unprinted.isEmpty()) << "not printed: " << unprinted.toStdString();
            ++templates;
        }
    }
    EXPECT_EQ(templates, 6);
}

