/*
 * Asks the configured server for its version file and offers the setup link when the published
 * build is above kOwnBuild. Start sends the request, Read gathers the body, Finish judges it, and
 * Post passes the build to Offer through the event loop. A non-null reply_ marks a running
 * request; Abandon clears it on timeout, oversized body, completion and destruction alike.
 * Failures along the way end the check silently.
 */
#include "app/alerts/update_check.h"

#include "app/alerts/alert_form.h"
#include "app/lang/lang.h"
#include "app/platform/registry.h"
#include "core/format.h"
#include "core/strings.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <limits>
#include <utility>

namespace {

// Without the blank that must follow, which ParseBuildNumber tests separately.
constexpr const char* kMarker = "#define Q6D_BUILD";
constexpr const char* kVersionPath = "/ver3/q6d_version.txt";
constexpr const char* kSetupPath = "/ver3/q6d-%s-setup.exe";
constexpr const char* kEdition = "solo";
// Five tries a second while another alert is open.
constexpr int kBusyRetryMs = 200;

// Created on first use, so it exists however early SetUpdateAlert is called; empty until then.
TUpdateAlert& UpdateAlert()
{
    static TUpdateAlert show;
    return show;
}

bool IsLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    // Parses literal addresses only and looks up no name, so a host name other than "localhost"
    // counts as remote.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The built-in text with the server's address; a '%' of the address stays a
// literal character of the format.
std::string DefaultText(const QUrl& server)
{
    const std::string origin = KESL::ReplaceAll(server.toString(QUrl::FullyEncoded).toStdString(), "%", "%%");
    const std::string setup = origin + kSetupPath;
    // The link stands twice, as target and as text, so the format takes the edition twice, then
    // the own build and the new one; 103 prints as "0103".
    return "<b>New update of programm is available:</b><br/><a href=\"" + setup + "\">" + setup +
           "</a><br/>Current build: %04d<br/>Update  build: %04d";
}

}  // namespace

std::int32_t ParseBuildNumber(const std::string& text)
{
    const std::size_t marker = text.find(kMarker);
    if (marker == std::string::npos) return 0;
    std::size_t at = marker + std::char_traits<char>::length(kMarker);
    // Only the first marker counts: if a tab or a further letter follows it, the result is 0 and
    // no later one is tried.
    if (at >= text.size() || text[at] != ' ') return 0;
    ++at;
    // 64 bits wide, so one more digit cannot overflow before the range test: 2147483647 passes,
    // 2147483648 gives 0.
    std::int64_t number = 0;
    const std::size_t first = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        number = number * 10 + (text[at] - '0');
        if (number > std::numeric_limits<std::int32_t>::max()) return 0;
    }
    return at == first ? 0 : static_cast<std::int32_t>(number);
}

std::optional<QUrl> UpdateServer(const QString& setting)
{
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/")) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && IsLoopback(url.host())))
        return std::nullopt;
    // Drops a lone "/", so the paths, which begin with a slash, can be appended directly.
    return url.adjusted(QUrl::RemovePath);
}

void SetUpdateAlert(TUpdateAlert show) { UpdateAlert() = std::move(show); }

CheckUpdateThread::CheckUpdateThread(LangMulti& langs, TAlertForm& owner) : langs_(langs), owner_(owner) { Start(); }

CheckUpdateThread::~CheckUpdateThread() { Abandon(); }

void CheckUpdateThread::Start()
{
    TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(kUpdateKey), false)) return;
    const std::optional<QUrl> server = UpdateServer(registry.ReadString(QStringLiteral("Host")).value_or(QString()));
    std::int32_t timeout = registry.ReadInteger(QStringLiteral("Timeout")).value_or(kDefaultUpdateTimeoutMs);
    registry.CloseKey();
    if (!server) return;
    // Zero or a negative setting would end the request at once, so it gets the default like a
    // missing one.
    if (timeout <= 0) timeout = kDefaultUpdateTimeoutMs;
    server_ = *server;

    manager_ = new QNetworkAccessManager(this);
    // A loopback server is reached directly, whatever proxy the desktop names.
    if (IsLoopback(server_.host())) manager_->setProxy(QNetworkProxy::NoProxy);
    QUrl address = server_;
    address.setPath(QString::fromLatin1(kVersionPath));
    QNetworkRequest request(address);
    // A redirect could lead anywhere, plain http included.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    reply_ = manager_->get(request);
    // One byte above the limit, so that a reply that is too long can be told from one that just
    // fits.
    reply_->setReadBufferSize(static_cast<qint64>(kVersionFileLimit) + 1);
    connect(reply_, &QNetworkReply::readyRead, this, &CheckUpdateThread::Read);
    connect(reply_, &QNetworkReply::finished, this, &CheckUpdateThread::Finish);
    timeout_ = new QTimer(this);
    timeout_->setSingleShot(true);
    connect(timeout_, &QTimer::timeout, this, &CheckUpdateThread::Abandon);
    timeout_->start(timeout);
}

void CheckUpdateThread::Read()
{
    if (!reply_) return;
    // With 4000 bytes held, 97 more are read. A body of 4096 passes; 4097 abandons the request, so
    // room stays above zero at each later call.
    const qint64 room = static_cast<qint64>(kVersionFileLimit + 1 - body_.size());
    body_ += reply_->read(room).toStdString();
    if (body_.size() > kVersionFileLimit) Abandon();
}

void CheckUpdateThread::Finish()
{
    if (!reply_) return;
    Read();
    // The last Read may have abandoned an oversized reply.
    if (!reply_) return;
    // Read before Abandon lets go of the reply. A redirect, which is not followed, fails the test
    // for 200.
    const bool fetched = reply_->error() == QNetworkReply::NoError &&
                         reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    Abandon();
    const std::int32_t build = fetched ? ParseBuildNumber(body_) : 0;
    body_.clear();
    if (build <= kOwnBuild) return;
    // Shown from the event loop, not from inside the network's signal.
    Post(build, 0);
}

void CheckUpdateThread::Post(std::int32_t build, int delayMs)
{
    // Tied to this object, so a pending offer is dropped when the check is destroyed.
    QTimer::singleShot(delayMs, this, [this, build] {
        try {
            Offer(build);
        } catch (...) {
            // A check that fails says nothing.
        }
    });
}

void CheckUpdateThread::Abandon()
{
    if (timeout_) timeout_->stop();
    if (!reply_) return;
    // Cleared and disconnected before abort(), which emits finished at once and would otherwise
    // re-enter Finish.
    QNetworkReply* reply = std::exchange(reply_, nullptr);
    reply->disconnect(this);
    reply->abort();
    // Deleted later, because this may be running inside one of the reply's own signals.
    reply->deleteLater();
}

void CheckUpdateThread::Offer(std::int32_t build)
{
    // The one alert window may be waiting for the answer to another alert;
    // the offer must not take over its text and buttons.
    if (owner_.Showing() || (AlertForm && AlertForm->Showing())) {
        Post(build, kBusyRetryMs);
        return;
    }
    const std::string builtin = DefaultText(server_);
    std::string format = builtin;
    if (LangText* lang = CurrentLanguage(langs_)) {
        std::string& stored = lang->others["alert"]["new-update"].name;
        if (stored.empty()) stored = builtin;
        format = stored;
    }
    // A translation that does not take the edition twice and the two builds
    // falls back to the built-in text.
    const char* checked = KESL::CheckedPrintfFormat(format.c_str(), builtin.c_str());
    message = KESL::FormatC(std::char_traits<char>::length(checked) + 64, checked, kEdition, kEdition, kOwnBuild, build);
    // A copy: the main window may go while its alert is open.
    if (const TUpdateAlert show = UpdateAlert())
        show(alertKey, message, kAlertOk);
    else
        owner_.Execute(alertKey, message, kAlertOk);
}
