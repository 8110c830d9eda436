#include "app/platform/html_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QPalette>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include "app/platform/image_list.h"
#include "io/cp1251.h"

THtmlView::THtmlView(QWidget* parent, const QString& name, const TImageList* images)
    : QTextBrowser(parent), images_(images)
{
    setObjectName(name);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // The owner sees the target as the page wrote it.
        const QString target = link.toString(QUrl::None);
        if (OnHotSpotClick && OnHotSpotClick(target)) return;
        FollowLink(link);
    });
}

namespace {

// The scheme of the keys that stand for the page's image sources.
const std::string kKeyScheme = "x-qimg:";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':'; }

bool SameLetters(const std::string& text, std::size_t at, const char* word)
{
    for (std::size_t i = 0; word[i]; ++i) {
        if (at + i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    }
    return true;
}

}  // namespace

std::string THtmlView::ReplaceImageSources(const std::string& text, std::vector<std::string>& sources,
                                           const std::string& prefix)
{
    sources.clear();
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        std::size_t p = at + 1;
        if (!SameLetters(text, p, "img") || (p + 3 < text.size() && IsNameChar(text[p + 3]))) {
            at = p;
            continue;
        }
        p += 3;
        // Attributes up to the tag's end; quoted values may hold ">".
        while (p < text.size() && text[p] != '>') {
            if (IsBlank(text[p]) || text[p] == '/') {
                ++p;
                continue;
            }
            const std::size_t nameStart = p;
            while (p < text.size() && !IsBlank(text[p]) && text[p] != '=' && text[p] != '>' && text[p] != '/') ++p;
            const std::size_t nameEnd = p;
            std::size_t q = p;
            while (q < text.size() && IsBlank(text[q])) ++q;
            if (q >= text.size() || text[q] != '=') continue;
            ++q;
            while (q < text.size() && IsBlank(text[q])) ++q;
            std::size_t valueStart = q, valueEnd = q, after = q;
            if (q < text.size() && (text[q] == '"' || text[q] == '\'')) {
                valueStart = q + 1;
                valueEnd = text.find(text[q], valueStart);
                if (valueEnd == std::string::npos) valueEnd = text.size();
                after = std::min(valueEnd + 1, text.size());
            } else {
                while (valueEnd < text.size() && !IsBlank(text[valueEnd]) && text[valueEnd] != '>') ++valueEnd;
                after = valueEnd;
            }
            if (nameEnd - nameStart == 3 && SameLetters(text, nameStart, "src")) {
                out.append(text, copied, nameStart - copied);
                out += "src=\"";
                out += prefix;
                out += std::to_string(sources.size());
                out += '"';
                sources.push_back(text.substr(valueStart, valueEnd - valueStart));
                copied = after;
            }
            p = after;
        }
        at = p;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

void THtmlView::LoadFromString(const std::string& text)
{
    std::vector<std::string> sources;
    ++generation_;
    const std::string keyed = ReplaceImageSources(text, sources, kKeyScheme + std::to_string(generation_) + ".");
    std::vector<QString> decoded;
    for (const std::string& source : sources) decoded.push_back(QString::fromStdString(KESL::Cp1251ToUtf8(source)));
    ShowKeyed(QString::fromStdString(KESL::Cp1251ToUtf8(keyed)), std::move(sources), std::move(decoded));
    text_ = text;
}

void THtmlView::LoadFromHtml(const QString& html)
{
    ++generation_;
    ShowKeyed(html, {}, {});
    text_.clear();
}

void THtmlView::ShowKeyed(const QString& html, std::vector<std::string> sources, std::vector<QString> decoded)
{
    sources_ = std::move(sources);
    decoded_ = std::move(decoded);
    setSearchPaths({});
    document()->setBaseUrl(QUrl());
    setHtml(html);
}

void THtmlView::SetBackground(std::uint32_t colour)
{
    background_ = colour & 0xFFFFFFu;
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(int(background_ & 0xFF), int(background_ >> 8 & 0xFF), int(background_ >> 16 & 0xFF)));
    setPalette(p);
}

void THtmlView::SetLocalFolder(const QString& folder)
{
    localFolder_.clear();
    if (folder.isEmpty()) return;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty()) localFolder_ = canonical + QLatin1Char('/');
}

QString THtmlView::LocalFile(const QUrl& name) const
{
    if (localFolder_.isEmpty()) return {};
    QString path;
    if (name.scheme() == QLatin1String("file")) {
        path = name.toLocalFile();
    } else if (name.scheme().isEmpty()) {
        // A plain path: a "#" or "?" in it is part of the name.
        path = name.toString(QUrl::None);
    } else {
        return {};
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(localFolder_)) return {};
    // Regular files only: a fifo or a device below the folder would block
    // or never end.
    if (!QFileInfo(canonical).isFile()) return {};
    return canonical;
}

bool THtmlView::FollowLink(const QUrl& link)
{
    const QString file = LocalFile(link);
    if (file.isEmpty()) return false;
    QFile page(file);
    if (!page.open(QIODevice::ReadOnly)) return false;
    LoadFromString(page.readAll().toStdString());
    return true;
}

QVariant THtmlView::loadResource(int type, const QUrl& name)
{
    // A null answer would let the document read "file:" references itself,
    // and an image that does not load would be read from its name as a
    // path: an image not served is the usual missing-picture sign.
    if (type != QTextDocument::ImageResource) return QByteArray();
    static const QImage missing = [] {
        QImage sign(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"));
        if (sign.isNull()) {
            sign = QImage(1, 1, QImage::Format_ARGB32);
            sign.fill(Qt::transparent);
        }
        return sign;
    }();
    const QVariant nothing = missing;
    const QString text = name.toString(QUrl::None);
    if (text.startsWith(QString::fromStdString(kKeyScheme))) {
        // "<generation>.<index>": keys of an earlier page find nothing.
        const QStringList parts = text.mid(qsizetype(kKeyScheme.size())).split(QLatin1Char('.'));
        bool ok = parts.size() == 2 && parts[0] == QString::number(generation_);
        const qsizetype index = ok ? parts[1].toLongLong(&ok) : -1;
        if (!ok || index < 0 || std::size_t(index) >= sources_.size()) return nothing;
        const std::string& source = sources_[std::size_t(index)];
        const QString& decoded = decoded_[std::size_t(index)];
        if (images_ && TImageList::IndexOfSource(decoded) >= 0) {
            const QVariant image = ImageFor(QUrl(decoded, QUrl::TolerantMode));
            return image.isNull() ? nothing : image;
        }
        if (OnImageRequest) {
            const QByteArray bytes = OnImageRequest(source);
            QImage picture;
            if (!bytes.isEmpty() && picture.loadFromData(bytes)) return picture;
        }
        const QVariant image = ImageFor(QUrl(decoded, QUrl::TolerantMode));
        return image.isNull() ? nothing : image;
    }
    const QVariant image = ImageFor(name);
    return image.isNull() ? nothing : image;
}

QVariant THtmlView::ImageFor(const QUrl& name)
{
    if (images_) {
        const int index = TImageList::IndexOfSource(name.toString());
        if (index >= 0) return images_->Pixmap(index);
    }
    // Pictures only from the local folder, nothing from anywhere else.
    const QString file = LocalFile(name);
    if (file.isEmpty()) return {};
    QImage picture(file);
    if (picture.isNull()) return {};
    return picture;
}

std::unique_ptr<QTextDocument> THtmlView::PrintDocument(QPrinter& printer)
{
    // The printer is shared: every page sets the mode it prints in.
    printer.setColorMode(printMonochrome ? QPrinter::GrayScale : QPrinter::Color);
    const double margin = printMarginCm * 10.0;
    printer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
    printer.setFullPage(false);
    // A child of the page's document: images it has not loaded yet are asked
    // of this view as well.
    std::unique_ptr<QTextDocument> copy(document()->clone(document()));
    QFont font = copy->defaultFont();
    font.setFamily(QStringLiteral("Times New Roman"));
    copy->setDefaultFont(font);
    PointSizedFonts(*copy, logicalDpiY());
    copy->documentLayout()->setPaintDevice(&printer);
    copy->setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    FitPictures(*copy, printer);
    return copy;
}

void THtmlView::PointSizedFonts(QTextDocument& copy, int screenDpi)
{
    // A pixel size stays so many pixels on any device, which at a printer's
    // resolution is a speck: the sizes become the points they are on the
    // screen the page was made for.
    if (screenDpi <= 0) return;
    const auto points = [screenDpi](int pixels) { return pixels * 72.0 / screenDpi; };
    QFont font = copy.defaultFont();
    if (font.pixelSize() > 0) {
        font.setPointSizeF(points(font.pixelSize()));
        copy.setDefaultFont(font);
    }
    // Gathered first: a new format splits and joins the fragments walked.
    std::vector<std::pair<std::pair<int, int>, QTextCharFormat>> sized;
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().hasProperty(QTextFormat::FontPixelSize)) continue;
            QTextCharFormat format = fragment.charFormat();
            const int pixels = format.intProperty(QTextFormat::FontPixelSize);
            format.clearProperty(QTextFormat::FontPixelSize);
            if (pixels > 0) format.setFontPointSize(points(pixels));
            sized.push_back({{fragment.position(), fragment.length()}, format});
        }
    }
    QTextCursor cursor(&copy);
    for (const auto& [span, format] : sized) {
        cursor.setPosition(span.first);
        cursor.setPosition(span.first + span.second, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

void THtmlView::FitPictures(QTextDocument& copy, const QPrinter& printer) const
{
    // The layout is made in steps. A change before the last step lays out
    // only the paragraphs it touches and moves the others as they are, so a
    // paragraph no step had reached would keep no lines and print nothing:
    // the whole copy is laid out before anything of it changes.
    copy.documentLayout()->documentSize();
    // Picture sizes are screen pixels, which the layout scales to the printer.
    const double scale = printer.logicalDpiY() / 96.0;
    const QSizeF page = copy.pageSize();
    const double most = printPictureShare > 0.0 ? printPictureShare * page.height() / scale : 0.0;
    const double widest = page.width() / scale;
    // Gathered first: a new format splits and joins the fragments walked.
    std::vector<std::pair<std::pair<int, int>, QTextImageFormat>> smaller;
    std::vector<int> blocks;
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
        bool picture = false;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
            picture = true;
            if (most <= 0.0) continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            // The picture keeps its own shape within the box the page gives it.
            const QVariant data = copy.resource(QTextDocument::ImageResource, QUrl(image.name()));
            QSizeF own;
            if (data.typeId() == QMetaType::QImage) own = data.value<QImage>().size();
            if (data.typeId() == QMetaType::QPixmap) own = data.value<QPixmap>().size();
            QSizeF size(image.width(), image.height());
            if (own.isEmpty()) {
                if (size.width() <= 0.0 || size.height() <= 0.0) continue;
            } else if (size.width() > 0.0 && size.height() > 0.0) {
                size = own.scaled(size, Qt::KeepAspectRatio);
            } else if (size.width() > 0.0) {
                size = QSizeF(size.width(), size.width() * own.height() / own.width());
            } else if (size.height() > 0.0) {
                size = QSizeF(size.height() * own.width() / own.height(), size.height());
            } else {
                size = own;
            }
            const double shrink = std::min({1.0, most / size.height(), widest / size.width()});
            image.setWidth(size.width() * shrink);
            image.setHeight(size.height() * shrink);
            smaller.push_back({{fragment.position(), fragment.length()}, image});
        }
        if (picture) blocks.push_back(block.position());
    }
    QTextCursor cursor(&copy);
    for (const auto& [span, image] : smaller) {
        cursor.setPosition(span.first);
        cursor.setPosition(span.first + span.second, QTextCursor::KeepAnchor);
        cursor.setCharFormat(image);
    }
    // A paragraph with a picture that the layout splits between two pages
    // (a table cell's may be) starts on the second one instead, unless it is
    // too tall for any page. In order, so each sees the moves before it. The
    // first paragraph of a cell takes no top margin (and a cell repeats its
    // padding on every page), so an empty one goes before it.
    QAbstractTextDocumentLayout* layout = copy.documentLayout();
    const double pageHeight = page.height();
    int inserted = 0;
    for (const int written : blocks) {
        int position = written + inserted;
        cursor.setPosition(position);
        QTextBlockFormat format = cursor.blockFormat();
        format.setNonBreakableLines(true);
        cursor.setBlockFormat(format);
        QRectF box = layout->blockBoundingRect(copy.findBlock(position));
        const int firstPage = static_cast<int>(box.top() / pageHeight);
        if (box.height() >= 0.9 * pageHeight || static_cast<int>((box.bottom() - 1.0) / pageHeight) == firstPage)
            continue;
        const QTextTable* table = cursor.currentTable();
        if (table && table->cellAt(position).firstPosition() == position) {
            QTextBlockFormat empty = format;
            empty.setTopMargin(0.0);
            empty.setBottomMargin(0.0);
            cursor.insertBlock(empty);
            ++inserted;
            ++position;
            box = layout->blockBoundingRect(copy.findBlock(position));
        }
        const double down = ((firstPage + 1) * pageHeight - box.top()) / scale + copy.documentMargin();
        if (down <= 0.0) continue;
        cursor.setPosition(position);
        format.setTopMargin(format.topMargin() + down);
        cursor.setBlockFormat(format);
    }
}

int THtmlView::NumPrinterPages(QPrinter& printer)
{
    return std::max(1, PrintDocument(printer)->pageCount());
}

bool THtmlView::Print(QPrinter& printer, int first, int last)
{
    const std::unique_ptr<QTextDocument> copy = PrintDocument(printer);
    const int pages = std::max(1, copy->pageCount());
    first = std::clamp(first, 1, pages);
    last = std::clamp(last, first, pages);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QSizeF page = copy->pageSize();
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    for (int number = first; number <= last; ++number) {
        if (number != first) printer.newPage();
        const QRectF shown(0.0, (number - 1) * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0.0, -shown.top());
        painter.setClipRect(shown);
        context.clip = shown;
        copy->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end();
}
