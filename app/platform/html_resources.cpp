/*
 * Decides what a document gets for each resource it names. ProgramResource tries the image list
 * first, then a file that ProgramFile accepts, and otherwise hands out the shared blank picture.
 */
#include "app/platform/html_resources.h"

#include "app/platform/folders.h"
#include "app/platform/image_list.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

namespace {

const QImage& NoPicture()
{
    static const QImage blank = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    }();
    return blank;
}

// A regular file under one of the program's folders; empty otherwise. Only
// its name is looked at before it is known to be a plain file.
QString ProgramFile(const QUrl& name)
{
    QString path;
    if (name.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
        path = name.toLocalFile();
    } else if (name.scheme().isEmpty()) {
        path = name.toString(QUrl::None);
    } else {
        return {};
    }
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    if (!info.isFile()) return {};
    // The canonical path has links and ".." resolved, so the folder test below judges where the
    // file really lies.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty()) return {};
    for (const QString& folder : {ProgramFolder(), UserDataFolder()}) {
        if (folder.isEmpty()) continue;
        const QString root = QFileInfo(folder).canonicalFilePath();
        // The added slash makes the match end at a folder name: with the root "/data",
        // "/data/a.png" passes and "/data2/a.png" does not.
        if (!root.isEmpty() && canonical.startsWith(root + QLatin1Char('/'))) return canonical;
    }
    return {};
}

}  // namespace

QVariant ProgramResource(int type, const QUrl& name, const TImageList* images)
{
    if (type != QTextDocument::ImageResource) return QByteArray();
    if (images) {
        const int index = TImageList::IndexOfSource(name.toString(QUrl::None));
        if (index >= 0) {
            const QPixmap pixmap = images->Pixmap(index);
            if (!pixmap.isNull()) return pixmap;
            // A name that is an image index stops here even when its pixmap is null; it is not
            // tried as a file.
            return NoPicture();
        }
    }
    const QString file = ProgramFile(name);
    if (!file.isEmpty()) {
        QImage picture(file);
        if (!picture.isNull()) return picture;
    }
    return NoPicture();
}
