#pragma once
// Web and mail links leave the program through one door: only http, https
// and mailto URLs reach the desktop's default handler; any other target
// (files, scripts, help topics, unknown schemes) is refused.
#include <QString>
#include <QUrl>
#include <functional>

// True when the target was handed to the desktop.
bool OpenLink(const QString& target);
// Whether OpenLink would hand the target on.
bool IsOpenableLink(const QUrl& url);

// What hands a URL to the desktop; QDesktopServices unless replaced.
using TUrlOpener = std::function<bool(const QUrl& url)>;
// An empty opener restores QDesktopServices.
void SetUrlOpener(TUrlOpener opener);
