/*
 * Loads local HTML pages itself, turning windows-1251 bytes into UTF-8, and leaves pictures, style
 * sheets and pages that are not local to QTextBrowser.
 */
#include "app/help/help_view.h"

#include <QFile>
#include <QTextDocument>

#include "app/platform/user_files.h"
#include "io/cp1251.h"

void THelpView::OpenFile(const QString& path) { setSource(QUrl::fromLocalFile(path)); }

QVariant THelpView::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::HtmlResource) {
        // Before the first page source() is not valid, so the name is taken as given.
        const QUrl url = source().isValid() ? source().resolved(name) : name;
        if (url.isLocalFile()) {
            std::string bytes;
            if (ReadUserFile(QFile::encodeName(url.toLocalFile()).toStdString(), kHelpFileBound, bytes) !=
                KESL::PlainFile::Ok)
                return {};
            return QString::fromStdString(KESL::Cp1251ToUtf8(bytes));
        }
    }
    return QTextBrowser::loadResource(type, name);
}
