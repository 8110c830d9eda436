/*
 * Turns an error reported by a server into message text and looks up the server's host, links and
 * address. The settings come from the registry with built-in fallbacks, and the list of own hosts
 * drives IsOwnServer. SoapError::what picks the wording by code, and FormatWithHeader wraps it
 * with address and user; both use separate text keys when the address is an own server.
 */
#include "app/calc/soap_error.h"

#include <cstdio>
#include <optional>

#include "app/calc/calc_host.h"
#include "app/platform/registry.h"
#include "core/format.h"

namespace {

QString Setting(const char* name, const char* fallback)
{
    TRegistry registry;
    if (registry.OpenKey(QString::fromLatin1(kServerKey), false)) {
        const std::optional<QString> value = registry.ReadString(QString::fromLatin1(name));
        if (value && !value->isEmpty()) return *value;
    }
    return QString::fromLatin1(fallback);
}

}  // namespace

QString ServerHost() { return Setting("Host", kDefaultServerHost); }

QStringList OwnServerHosts()
{
    QStringList hosts;
    for (const QString& host : Setting("OwnHosts", kDefaultOwnServerHosts).split(QLatin1Char(';'))) {
        // Blank parts are dropped, so "a; ;b" gives a and b. An empty host would match every
        // address in IsOwnServer.
        if (!host.trimmed().isEmpty()) hosts << host.trimmed();
    }
    return hosts;
}

QString ServerRegisterLink() { return Setting("RegisterLink", kDefaultRegisterLink); }
QString ServerSiteLink() { return Setting("SiteLink", kDefaultSiteLink); }
QString DefaultServerAddress() { return QStringLiteral("https://") + ServerHost() + QStringLiteral("/soap"); }

bool IsOwnServer(const std::string& address)
{
    const QString text = QString::fromLatin1(address.data(), static_cast<qsizetype>(address.size()));
    for (const QString& host : OwnServerHosts()) {
        if (text.contains(host)) return true;
    }
    return false;
}

SoapError::~SoapError() = default;

const char* SoapError::what() const noexcept
{
    if (code.empty() && text.empty()) {
        message = ServerErrorText("unknown", "Unknown error.");
    } else if (code.empty()) {
        message = text;
    } else {
        // From an own server the code "user_pass" is looked up as "q6d_user_pass"; other codes
        // keep their plain key.
        const std::string key = (code == "user_pass" && IsOwnServer(address)) ? "q6d_" + code : code;
        const std::string translated = ServerErrorText(key, text);
        message = translated.empty() ? code : translated;
    }
    // The body was rebuilt above, so repeated calls do not nest headers.
    if (withHeader != 0) message = FormatWithHeader(message);
    return message.c_str();
}

std::string SoapError::FormatWithHeader(const std::string& body) const
{
    const std::string stored = ServerErrorText(IsOwnServer(address) ? "q6d_header" : "header", kSoapHeader);
    // A translation taking other arguments than three texts is not used.
    const char* format = KESL::CheckedPrintfFormat(stored.c_str(), kSoapHeader);
    // This first pass only measures; the count leaves out the terminating zero, hence the + 1
    // below.
    const int needed = std::snprintf(nullptr, 0, format, address.c_str(), user.c_str(), body.c_str());
    if (needed < 0) return body;
    return KESL::FormatC(static_cast<std::size_t>(needed) + 1, format, address.c_str(), user.c_str(), body.c_str());
}
