#include "app/help/help_view.h"

#include <QFile>
#include <QTextDocument>

#include "io/cp1251.h"

void THelpView::OpenFile(const QString& path) { setSource(QUrl::fromLocalFile(path)); }

QVariant THelpView::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::HtmlResource) {
        const QUrl url = source().isValid() ? source().resolved(name) : name;
        if (url.isLocalFile()) {
            QFile file(url.toLocalFile());
            if (!file.open(QIODevice::ReadOnly)) return {};
            const QByteArray bytes = file.readAll();
            return QString::fromStdString(KESL::Cp1251ToUtf8(std::string_view(bytes.constData(), bytes.size())));
        }
    }
    return QTextBrowser::loadResource(type, name);
}
