#pragma once
// An HTML viewer for the engine's windows-1251 pages: "idx:N" images come
// from the image list, other images from the owner's image request, and it
// loads nothing else of its own (no file, no network, no link followed)
// unless it is given a local folder: then the pictures and pages under that
// folder are loaded too, and a link to a page there is followed. It prints
// its page onto a printer, a PDF file among them.
#include <QByteArray>
#include <QTextBrowser>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPrinter;
class TImageList;

class THtmlView : public QTextBrowser {
public:
    THtmlView(QWidget* parent, const QString& name, const TImageList* images);

    // The text as loaded, windows-1251; no base reference is set. Every
    // image source is swapped for a private key first, so the image request
    // sees it exactly as written, before any decoding or URL parsing.
    void LoadFromString(const std::string& text);
    // A page already decoded; its sources stay as written and reach no
    // image request.
    void LoadFromHtml(const QString& html);
    const std::string& Text() const { return text_; }
    // A window colour word, 0x00BBGGRR.
    void SetBackground(std::uint32_t colour);
    std::uint32_t Background() const { return background_; }

    // Files under the folder (after resolving "..") may be shown; empty for
    // none.
    void SetLocalFolder(const QString& folder);
    // The local file a reference names ("file:" URL or plain path), empty
    // when it is not under the local folder.
    QString LocalFile(const QUrl& name) const;

    // A clicked link, exactly as written; true when the owner took it.
    // Otherwise a link to a page under the local folder is followed.
    std::function<bool(const QString& target)> OnHotSpotClick;
    // Follows a link that no owner took: false when it leads nowhere allowed.
    bool FollowLink(const QUrl& link);

    // The data of an image whose source (windows-1251, as the page wrote
    // it) is neither an "idx:" image nor a local picture: JPEG (or any
    // readable picture) bytes, or empty for none.
    std::function<QByteArray(const std::string& source)> OnImageRequest;

    // The printing settings of the page: margins in centimetres on every
    // side, whether it prints in grey (else in colour), and the most of a
    // page's height one picture may take, 0 for no bound (a larger one is
    // scaled down). A paragraph holding a picture, such as a caption and
    // its picture, is never split between two pages.
    double printMarginCm = 2.0;
    bool printMonochrome = true;
    double printPictureShare = 0.0;
    // The pages the printer gets of the page laid out on it, at least 1.
    int NumPrinterPages(QPrinter& printer);
    // Prints the pages from first to last (from 1; kept within the pages
    // there are); false when the printer could not be started.
    bool Print(QPrinter& printer, int first = 0, int last = 999999);

    QVariant loadResource(int type, const QUrl& name) override;

    // The page's text with every image source replaced by the prefix and
    // its number, and the sources as written, in that order.
    static std::string ReplaceImageSources(const std::string& text, std::vector<std::string>& sources,
                                           const std::string& prefix = "x-qimg:");

private:
    // The layout of a copy of the page on the printer, set up for printing.
    std::unique_ptr<QTextDocument> PrintDocument(QPrinter& printer);
    // The copy's pixel-sized fonts in the points they have on a screen of
    // that resolution.
    static void PointSizedFonts(QTextDocument& copy, int screenDpi);
    // The pictures of the printed copy within the page's share, and each
    // paragraph that holds one kept on one page.
    void FitPictures(QTextDocument& copy, const QPrinter& printer) const;
    QVariant ImageFor(const QUrl& name);
    void ShowKeyed(const QString& html, std::vector<std::string> sources, std::vector<QString> decoded);

    const TImageList* images_;
    std::string text_;
    std::uint32_t background_ = 0xFFFFFF;
    QString localFolder_;
    // The page's image sources by key number: windows-1251 for the owner,
    // and decoded.
    std::vector<std::string> sources_;
    std::vector<QString> decoded_;
    // Part of every key: the document keeps what it loaded under a key
    // beyond the page that asked for it.
    unsigned generation_ = 0;
};
