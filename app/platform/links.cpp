#include "app/platform/links.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace {
TUrlOpener& Opener()
{
    static TUrlOpener opener;
    return opener;
}
}  // namespace

bool IsOpenableLink(const QUrl& url)
{
    if (!url.isValid()) return false;
    const QString scheme = url.scheme();
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
        || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        return !url.host().isEmpty();
    }
    if (scheme.compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0) {
        // An address that hides a query, a fragment or another field in its
        // encoding ("%3F", "%23", "%26", encoded again as "%253F") would
        // bring them back once a mail program decodes it.
        const QString address = url.path(QUrl::FullyDecoded);
        return !address.isEmpty() && !address.contains(QRegularExpression(QStringLiteral("[?#&%]")));
    }
    return false;
}

bool OpenLink(const QString& target)
{
    QUrl url(target, QUrl::StrictMode);
    if (!IsOpenableLink(url)) return false;
    // A mail link's query can ask the mail program to attach local files
    // or fill in a body; only the address goes out.
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0) {
        url.setQuery(QString());
        url.setFragment(QString());
    }
    const TUrlOpener& opener = Opener();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

void SetUrlOpener(TUrlOpener opener) { Opener() = std::move(opener); }
