#include "app/platform/html_resources.h"

#include "app/platform/folders.h"
#include "app/platform/image_list.h"

#include <QApplication>
#include <QByteArray>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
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
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty()) return {};
    for (const QString& folder : {ProgramFolder(), UserDataFolder()}) {
        if (folder.isEmpty()) continue;
        const QString root = QFileInfo(folder).canonicalFilePath();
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

namespace {

// A document that answers nothing and counts what it was asked.
class AskingDocument : public QTextDocument {
public:
    int asked = 0;

protected:
    QVariant loadResource(int type, const QUrl&) override
    {
        ++asked;
        if (type == QTextDocument::ImageResource) return NoPicture();
        return QByteArray();
    }
};

class ToolTipGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QString text = widget->toolTip();
        // Without a tip of its own the widget passes the event on (an item
        // view shows its items' tips).
        if (text.isEmpty()) return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), SafeToolTip(text), widget, QRect(),
                           widget->toolTipDuration());
        return true;
    }
};

}  // namespace

QString SafeToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text)) return text;
    AskingDocument document;
    document.setHtml(text);
    // Drawn, so that every picture and background is asked for, sized or not.
    QImage canvas(1, 1, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    document.drawContents(&painter);
    painter.end();
    if (document.asked == 0) return text;
    return Qt::convertFromPlainText(document.toPlainText(), Qt::WhiteSpaceNormal);
}

void GuardToolTips()
{
    static ToolTipGuard* guard = nullptr;
    if (guard || !qApp) return;
    guard = new ToolTipGuard(qApp);
    qApp->installEventFilter(guard);
}
