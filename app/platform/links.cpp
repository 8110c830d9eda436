#include "app/platform/links.h"

#include <QDesktopServices>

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
    if (scheme.compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0) return !url.path().isEmpty();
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
