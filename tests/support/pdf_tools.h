#pragma once
// What a printed PDF file holds, read with the poppler tools: its page
// count, its text, and how much ink one page carries.
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace testsupport {

inline QByteArray RunTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
    return tool.readAllStandardOutput();
}

// 0 when the file cannot be read.
inline int PdfPages(const QString& file)
{
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {file}));
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    }
    return 0;
}

inline std::string PdfText(const QString& file)
{
    return RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).toStdString();
}

// The pixels of the page (from 1), rendered grey at a low resolution, that
// are darker than paper; -1 when it cannot be rendered.
inline long PdfInkPixels(const QString& file, int page)
{
    const QString number = QString::number(page);
    const QByteArray pgm = RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"),
                                                                QStringLiteral("40"), QStringLiteral("-f"), number,
                                                                QStringLiteral("-l"), number, file});
    // "P5 <width> <height> <max>" and one blank, then a byte per pixel.
    if (!pgm.startsWith("P5")) return -1;
    int fields = 0;
    qsizetype at = 2;
    while (at < pgm.size() && fields < 3) {
        while (at < pgm.size() && QChar(pgm[at]).isSpace()) ++at;
        while (at < pgm.size() && !QChar(pgm[at]).isSpace()) ++at;
        ++fields;
    }
    ++at;
    long ink = 0;
    for (; at < pgm.size(); ++at) {
        if (static_cast<unsigned char>(pgm[at]) < 200) ++ink;
    }
    return ink;
}

// The texts on one page of a PDF file (from 1).
inline std::string PdfPageText(const QString& file, int page)
{
    const QString number = QString::number(page);
    return RunTool(QStringLiteral("pdftotext"),
                                {QStringLiteral("-f"), number, QStringLiteral("-l"), number, file, QStringLiteral("-")})
        .toStdString();
}

// The pictures drawn on one page of a PDF file (from 1).
inline int PdfPagePictures(const QString& file, int page)
{
    const QString number = QString::number(page);
    const QString list = QString::fromUtf8(RunTool(
        QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral("-f"), number, QStringLiteral("-l"), number, file}));
    // Two heading lines, then one per picture.
    int pictures = 0;
    for (const QString& line : list.split(QLatin1Char('\n')).mid(2)) {
        if (line.trimmed().isEmpty()) continue;
        // Smooth masks of a picture are not pictures of their own.
        if (line.simplified().section(QLatin1Char(' '), 2, 2) == QLatin1String("image")) ++pictures;
    }
    return pictures;
}

// A word of a PDF file where pdftotext finds it: its page (from 1), its
// box in points and its text.
struct PdfWord {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
    double Height() const { return yMax - yMin; }
};

inline std::vector<PdfWord> PdfWords(const QString& file)
{
    const QString boxes =
        QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")}));
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = item.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        PdfWord word;
        word.page = page;
        word.xMin = match.captured(1).toDouble();
        word.yMin = match.captured(2).toDouble();
        word.xMax = match.captured(3).toDouble();
        word.yMax = match.captured(4).toDouble();
        // The tool writes the five markup characters as references.
        word.text = match.captured(5)
                        .replace(QLatin1String("&quot;"), QLatin1String("\""))
                        .replace(QLatin1String("&apos;"), QLatin1String("'"))
                        .replace(QLatin1String("&lt;"), QLatin1String("<"))
                        .replace(QLatin1String("&gt;"), QLatin1String(">"))
                        .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.push_back(word);
    }
    return words;
}

// One page (from 1) rendered in colour at a low resolution; null when it
// cannot be rendered.
inline QImage PdfPageImage(const QString& file, int page)
{
    const QString number = QString::number(page);
    const QByteArray png = RunTool(QStringLiteral("pdftoppm"),
                                   {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                                    number, QStringLiteral("-l"), number, QStringLiteral("-singlefile"), file});
    return QImage::fromData(png, "PNG");
}

}  // namespace testsupport
