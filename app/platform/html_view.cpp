#include "app/platform/html_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPalette>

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

void THtmlView::LoadFromString(const std::string& text)
{
    LoadFromHtml(QString::fromStdString(KESL::Cp1251ToUtf8(text)));
    text_ = text;
}

void THtmlView::LoadFromHtml(const QString& html)
{
    text_.clear();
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
    return canonical;
}

bool THtmlView::FollowLink(const QUrl& link)
{
    const QString file = LocalFile(link);
    if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
    QFile page(file);
    if (!page.open(QIODevice::ReadOnly)) return false;
    LoadFromString(page.readAll().toStdString());
    return true;
}

QVariant THtmlView::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource) return {};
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
