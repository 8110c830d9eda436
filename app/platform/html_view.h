#pragma once
// An HTML viewer for the engine's windows-1251 pages: "idx:N" images come
// from the image list, and it loads nothing else of its own (no file, no
// network, no link followed) unless it is given a local folder: then the
// pictures and pages under that folder are loaded too, and a link to a page
// there is followed.
#include <QTextBrowser>
#include <cstdint>
#include <functional>
#include <string>

class TImageList;

class THtmlView : public QTextBrowser {
public:
    THtmlView(QWidget* parent, const QString& name, const TImageList* images);

    // The text as loaded, windows-1251; no base reference is set.
    void LoadFromString(const std::string& text);
    // A page already decoded.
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

    QVariant loadResource(int type, const QUrl& name) override;

private:
    const TImageList* images_;
    std::string text_;
    std::uint32_t background_ = 0xFFFFFF;
    QString localFolder_;
};
