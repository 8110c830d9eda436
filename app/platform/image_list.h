#pragma once
// The main window's image list: small pictures by index, shared by actions,
// menus, pages and every HTML text that writes "idx:N" as an image source.
#include <QIcon>
#include <QPixmap>
#include <QTextDocument>
#include <QVariant>
#include <map>

class TImageList {
public:
    // Every index from 0 to Count() - 1 has a picture; the texts of the
    // program name indices up to 206.
    static constexpr int kCount = 256;
    static constexpr int kSize = 16;

    // The picture of an index, null for an index outside the list.
    QPixmap Pixmap(int index) const;
    QIcon Icon(int index) const;
    int Count() const { return kCount; }

    // The index named by an image source "idx:N", or -1 when the source is
    // not of that form.
    static int IndexOfSource(const QString& source);

private:
    mutable std::map<int, QPixmap> cache_;
};

// A text document whose "idx:N" images come from an image list; it loads
// nothing else but the program's own pictures (html_resources.h).
class TImageDocument : public QTextDocument {
public:
    explicit TImageDocument(const TImageList* images, QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    const TImageList* images_;
};
