// The HTML view: image sources handed to the owner exactly as the page wrote
// them, nothing loaded on its own, and printing whose page count is what the
// printer gets.
#include "app/platform/html_view.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/pdf_tools.h"
#include "support/planted_fifo.h"
#include "support/scratch_dir.h"

namespace {

// Encodes a plain 40 by 40 picture in memory, so no test needs a picture file on disk. PNG keeps
// the colour exact, while JPG may shift it slightly, which the tolerance in PixelsOf absorbs.
QByteArray PictureBytes(const QColor& colour, const char* format = "PNG")
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Pixels near the colour in a grab of the view.
int PixelsOf(THtmlView& view, const QColor& colour)
{
    // The fixed size makes the counts of different pages comparable, and showing the view before
    // the grab lets it lay out and paint, which is when pictures must have arrived.
    view.resize(300, 300);
    view.show();
    const QImage grab = view.grab().toImage();
    int count = 0;
    for (int y = 0; y < grab.height(); ++y) {
        for (int x = 0; x < grab.width(); ++x) {
            const QColor c = grab.pixelColor(x, y);
            // A pixel counts when each channel differs by less than 40. For red (255, 0, 0), a
            // pixel of (230, 20, 10) counts, but the white of an empty page (255, 255, 255) does
            // not, since its green is 255 away.
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

TEST(HtmlViewImages, EverySourceIsKeyedAsWritten)
{
    struct Case {
        const char* html;
        // The sources expected, in page order and byte for byte: spaces stay, as in " lead #x",
        // and so do bytes that are not UTF-8. Quotes, tag case, a line break inside the tag and a
        // ">" inside another attribute must not disturb the search.
        std::vector<std::string> sources;
    } cases[] = {
        {"<img src='q6d: vehicle=0 color.veh_border=#00FFFFFF' width='500'>",
         {"q6d: vehicle=0 color.veh_border=#00FFFFFF"}},
        {"<IMG alt=\"a > b\" SRC=\" lead #x\">", {" lead #x"}},
        {"<img src=plain.png><img\nsrc = \"idx:3\"/>", {"plain.png", "idx:3"}},
        {"<img src=\"\xC0\xE1\xE2 \xE3.jpg\">", {"\xC0\xE1\xE2 \xE3.jpg"}},
        // No image tag, or no source attribute.
        {"<imgx src='a'><p data-src='b'>src='c'</p><img data-src='d'>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        std::vector<std::string> sources;
        // The call gives two results: the page with its sources replaced, and the original sources
        // appended to the list.
        const std::string keyed = THtmlView::ReplaceImageSources(c.html, sources);
        EXPECT_EQ(sources, c.sources);
        for (const std::string& source : c.sources) {
            // An empty text is found at position 0 of any string, so an empty source would fail
            // the check below without meaning anything.
            if (!source.empty()) {
                EXPECT_EQ(keyed.find(source), std::string::npos) << keyed;
            }
        }
    }
}

TEST(HtmlViewImages, TheRequestSeesTheWindows1251SourceAndItsBytesAreShown)
{
    THtmlView view(nullptr, QStringLiteral("htmlTest"), nullptr);
    std::vector<std::string> asked;
    view.OnImageRequest = [&](const std::string& source) {
        // Every request is recorded, including one that gets an empty array as its answer, so the
        // order and the number of requests can be checked after painting.
        asked.push_back(source);
        // The comparison uses the single byte E0, so it matches only if the source arrives in the
        // page's own encoding and not as UTF-8. The answer is a JPG although the source has no
        // file ending, so the format has to come from the bytes.
        return source == "q6d: #1 \xE0" ? PictureBytes(Qt::red, "JPG") : QByteArray();
    };
    view.LoadFromString("<p>text</p><img src='q6d: #1 \xE0' width='60' height='60'><img src='none here'>");
    // The picture is drawn at 60 by 60, about 3600 pixels, so the bound of 1000 leaves ample room
    // for blurred edges.
    EXPECT_GT(PixelsOf(view, Qt::red), 1000);
    // This is checked after the view has painted: a source asked again during layout or painting
    // would make the list longer than two.
    EXPECT_EQ(asked, (std::vector<std::string>{"q6d: #1 \xE0", "none here"}));

    // A new page asks again: nothing of the page before is kept.
    asked.clear();
    view.OnImageRequest = [&](const std::string& source) {
        asked.push_back(source);
        // These bytes decode as no picture. The source is the same as on the first page, so red
        // pixels here could only come from a picture kept from before.
        return QByteArray("no picture");
    };
    view.LoadFromString("<img src='q6d: #1 \xE0'>");
    EXPECT_EQ(PixelsOf(view, Qt::red), 0);
    EXPECT_EQ(asked.size(), 1u);
}

TEST(HtmlViewImages, NothingIsLoadedOfItsOwn)
{
    testsupport::ScratchDir dir("html-view");
    const QString picture = QString::fromStdString(dir.Path() + "/green.png");
    const QString style = QString::fromStdString(dir.Path() + "/green.css");
    {
        // The inner block closes both files before the view is created, so their buffered bytes
        // are on disk by the time anything could read them.
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PictureBytes(Qt::green));
        QFile sheet(style);
        ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
        sheet.write("body { background-color: #00FF00; }");
    }
    const QString url = QUrl::fromLocalFile(picture).toString();
    const QString sheetUrl = QUrl::fromLocalFile(style).toString();
    // The page tries three ways in: a stylesheet by URL, a picture by URL and a picture by plain
    // path. All of them are green, so one count of green pixels catches whichever gets through.
    const QString page = QStringLiteral("<html><head><link rel='stylesheet' type='text/css' href='%1'></head>"
                                        "<body><img src='%2' width='80' height='80'><img src='%3'></body></html>")
                             .arg(sheetUrl, url, picture);

    THtmlView view(nullptr, QStringLiteral("htmlTest"), nullptr);
    view.LoadFromString(page.toStdString());
    EXPECT_EQ(PixelsOf(view, Qt::green), 0);
    // The second entry point takes the page as a QString and has to hold back the same three
    // references.
    view.LoadFromHtml(page);
    EXPECT_EQ(PixelsOf(view, Qt::green), 0);

    // Shown only once the folder is allowed.
    view.SetLocalFolder(QString::fromStdString(dir.Path()));
    // The page is loaded again because the folder is set after the earlier loads. The 80 by 80
    // picture alone covers 6400 pixels, well over the bound.
    view.LoadFromString(page.toStdString());
    EXPECT_GT(PixelsOf(view, Qt::green), 1000);
}

TEST(HtmlViewImages, AFifoBelowTheFolderIsNeitherAPictureNorAPage)
{
    testsupport::ScratchDir dir("html-view-fifo");
    // Opening a FIFO for reading normally blocks until a writer comes, so a view that merely tried
    // it could hang. It lies inside the allowed folder, which means the refusal must rest on the
    // kind of file and not on its place.
    testsupport::PlantedFifo fifo(dir.File("zero"));
    ASSERT_TRUE(fifo.Planted());
    const QString path = QString::fromStdString(fifo.Path());
    THtmlView view(nullptr, QStringLiteral("htmlTest"), nullptr);
    view.SetLocalFolder(QString::fromStdString(dir.Path()));
    // Both spellings, the plain path and the file URL, go through the picture route and the link
    // route.
    for (const QString& source : {path, QUrl::fromLocalFile(path).toString()}) {
        view.LoadFromString(QStringLiteral("<img src='%1' width='8' height='8'>x").arg(source).toStdString());
        // The count is not needed; the call is there to make the view lay out and paint the page,
        // so that any picture loading would really happen.
        PixelsOf(view, Qt::green);
        EXPECT_FALSE(view.FollowLink(QUrl(source)));
    }
    EXPECT_EQ(fifo.Opened(), 0);
}

TEST(HtmlViewPrinting, ThePrinterGetsThePagesCountedAndARangeOfThem)
{
    testsupport::ScratchDir dir("html-print");
    std::string text = "<h1>Printed title</h1>";
    // Numbered lines fill several pages and let the test look for the last one, 149, to show that
    // the end of the text was not cut off.
    for (int i = 0; i < 150; ++i) text += "<p>Line " + std::to_string(i) + " of the printed page.</p>";
    THtmlView view(nullptr, QStringLiteral("htmlTest"), nullptr);
    view.LoadFromString(text);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString all = QString::fromStdString(dir.Path() + "/all.pdf");
    printer.setOutputFileName(all);
    const int pages = view.NumPrinterPages(printer);
    EXPECT_GT(pages, 2);
    // Counting the pages has already set the printer to grey and to margins of 20 mm, before Print
    // is called. The count and the print therefore work on the same page layout, and pages can be
    // compared with the finished file.
    EXPECT_EQ(printer.colorMode(), QPrinter::GrayScale);
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    EXPECT_NEAR(margins.left(), 20.0, 0.01);
    EXPECT_NEAR(margins.top(), 20.0, 0.01);
    ASSERT_TRUE(view.Print(printer));
    EXPECT_EQ(testsupport::PdfPages(all), pages);
    const std::string printed = testsupport::PdfText(all);
    EXPECT_NE(printed.find("Printed title"), std::string::npos);
    EXPECT_NE(printed.find("Line 149 of"), std::string::npos);

    struct Case {
        // The range includes both ends, so 2 to 3 gives two pages. A first page of 0 gives the
        // same as 1. The title stands on page one, so a null holds means it must be missing from
        // the part.
        int first, last, pages;
        const char* holds;
    } cases[] = {{2, 2, 1, nullptr}, {2, 3, 2, nullptr}, {1, 1, 1, "Printed title"}, {0, 1, 1, "Printed title"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        const QString part = QString::fromStdString(dir.Path() + "/part.pdf");
        // The same printer serves every case, and each one overwrites part.pdf. The file has to be
        // read before the next round.
        printer.setOutputFileName(part);
        ASSERT_TRUE(view.Print(printer, c.first, c.last));
        EXPECT_EQ(testsupport::PdfPages(part), c.pages);
        const std::string partText = testsupport::PdfText(part);
        EXPECT_EQ(partText.find("Printed title") != std::string::npos, c.holds != nullptr);
    }
}

// Pictures the printing fits to the page, in table cells, and the texts
// between the tables: every text of the page is printed, the ones after the
// last table too.
TEST(HtmlViewPrinting, TextsBetweenTablesOfPicturesArePrinted)
{
    testsupport::ScratchDir dir("html-print-texts");
    std::string text = "<h1>First heading</h1>";
    std::vector<std::string> texts = {"First heading"};
    for (int table = 0; table < 3; ++table) {
        text += "<table width='100%'>";
        for (int row = 0; row < 8; ++row)
            text += "<tr><td>Row " + std::to_string(row) + " of the table, with a sentence long enough to give the page "
                    "some length</td><td><img src='pic' width='500' height='500'/></td></tr>";
        const std::string after = "Heading after table " + std::to_string(table);
        text += "</table><hr/><h2>" + after + "</h2>";
        // Each heading is recorded as it is added to the page, so the list checked at the end
        // cannot drift from what was written.
        texts.push_back(after);
    }
    text += "<p>The last line</p>";
    texts.push_back("The last line");
    THtmlView view(nullptr, QStringLiteral("htmlTest"), nullptr);
    const QByteArray picture = PictureBytes(Qt::red);
    // One picture answers for all 24 cells, three tables of eight rows. At 500 by 500 each, the
    // tables are tall enough to run over several pages.
    view.OnImageRequest = [&picture](const std::string&) { return picture; };
    view.printPictureShare = 0.3;
    view.LoadFromString(text);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QString::fromStdString(dir.Path() + "/texts.pdf");
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(view.Print(printer));
    const std::string printed = testsupport::PdfText(pdf);
    // The loop does not stop at the first missing text, so a failure names each one that was lost.
    for (const std::string& shown : texts) EXPECT_NE(printed.find(shown), std::string::npos) << shown;
}

}  // namespace
