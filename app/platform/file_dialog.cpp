/*
 * Prepares a file request from the dialog's fields, has the modal runner show it, and takes the
 * answer back into FileName. The folder of an accepted file is kept in one place shared by open
 * and save dialogs, where StartFolder finds it for the next one.
 */
#include "app/platform/file_dialog.h"

#include "app/platform/folders.h"

#include <QFileInfo>

namespace {

// The folder of the file chosen last in any of the dialogs.
QString& LastFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

QString TFileDialog::StartFolder(const QString& initialDir)
{
    if (!initialDir.isEmpty() && QFileInfo(initialDir).isDir()) return initialDir;
    // Never the folder the program was started from, nor one that is gone.
    if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir()) return LastFolder();
    return UserDocumentsFolder();
}

bool TFileDialog::Execute(QWidget* parent)
{
    TFileRequest request;
    request.kind = kind_;
    request.title = Title;
    request.filter = Filter;
    request.filters = ParseFilter(Filter);
    request.defaultExt = DefaultExt;
    request.fileName = FileName;
    request.directory = StartFolder(InitialDir);
    const std::optional<QString> chosen = ModalRunner().File(parent, request);
    // A dismissed dialog or an empty answer leaves both FileName and the remembered folder as they
    // were.
    if (!chosen || chosen->isEmpty()) return false;
    FileName = WithDefaultExt(*chosen, DefaultExt);
    LastFolder() = QFileInfo(FileName).absolutePath();
    return true;
}

QList<TFileFilter> TFileDialog::ParseFilter(const QString& filter)
{
    QList<TFileFilter> filters;
    // Empty pieces are kept, since dropping one would shift every later text and pattern pair.
    // "Map|*.a; *.b|All" gives one filter with the patterns *.a and *.b.
    const QStringList pieces = filter.split(QLatin1Char('|'));
    // A text without its pattern (an odd last piece) offers nothing.
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : pieces[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!pattern.trimmed().isEmpty()) patterns << pattern.trimmed();
        }
        if (!patterns.isEmpty()) filters.append(TFileFilter{pieces[i], patterns});
    }
    return filters;
}

QString TFileDialog::WithDefaultExt(const QString& fileName, const QString& defaultExt)
{
    QString ext = defaultExt;
    while (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    // Only dots after the last slash count: "/a.b/map" with ".txt" becomes "/a.b/map.txt". Without
    // a slash the search starts at 0, and a leading dot counts, so ".map" stays as it is.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const bool hasExt = fileName.indexOf(QLatin1Char('.'), slash + 1) >= 0;
    if (ext.isEmpty() || hasExt) return fileName;
    return fileName + QLatin1Char('.') + ext;
}
