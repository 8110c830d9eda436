#pragma once
// The check for a newer build, once per run: one asynchronous GET of the
// version file on the update server, read on the window thread as it
// arrives, so nothing blocks and no thread of our own runs. When the
// published build is newer than ours, an alert offers the setup file as a
// link; nothing downloaded is ever run or stored.
//
// The server is the setting "Host" under kUpdateKey, an address such as
// "https://updates.example.org" (scheme, host and port only). Without it no
// request is made at all. Only https is accepted, and plain http for a
// loopback host. "Timeout" there bounds the whole request in milliseconds.
#include <QObject>
#include <QUrl>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class LangMulti;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class TAlertForm;

inline constexpr const char* kUpdateKey = "\\Software\\quadrova-solo\\Update";
inline constexpr std::int32_t kOwnBuild = 103;
inline constexpr std::int32_t kDefaultUpdateTimeoutMs = 10000;
// The version file is a few lines; a longer reply is no version file.
inline constexpr std::size_t kVersionFileLimit = 4096;

// The build number in a version file: the digits after the first
// "#define Q6D_BUILD" and one blank, up to the next character that is no
// digit. 0 when the marker, the blank or the digits are missing, or when the
// number does not fit 32 bits.
std::int32_t ParseBuildNumber(const std::string& text);

// The server's address as the check uses it (scheme, host and port), or
// nothing when the setting is not an address the check may ask.
std::optional<QUrl> UpdateServer(const QString& setting);

// Where the check's alert goes: the main window's keyed alert while one is
// installed, else the owning alert window itself.
using TUpdateAlert = std::function<std::int32_t(const std::string& key, const std::string& text, std::int32_t type)>;
void SetUpdateAlert(TUpdateAlert show);

class CheckUpdateThread : public QObject {
public:
    // Starts at once; the owner keeps the object, and destroying it aborts a
    // request still pending without a word.
    CheckUpdateThread(LangMulti& langs, TAlertForm& owner);
    ~CheckUpdateThread() override;

    std::string alertKey = "new_update";
    // The alert's text, empty until a newer build was found.
    std::string message;

    // A request is on its way.
    bool Pending() const { return reply_ != nullptr; }

private:
    void Start();
    void Read();
    void Finish();
    void Abandon();
    void Post(std::int32_t build, int delayMs);
    void Offer(std::int32_t build);

    LangMulti& langs_;
    TAlertForm& owner_;
    QUrl server_;
    QNetworkAccessManager* manager_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    QTimer* timeout_ = nullptr;
    std::string body_;
};
