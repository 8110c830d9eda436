#pragma once
// An error that a calculation server reported, turned into a message in the
// user's language. Nothing here talks to a server: a client hands such an
// error to its page, whose progress frame shows it after the run.
#include <QString>
#include <QStringList>
#include <exception>
#include <string>

class SoapError : public std::exception {
public:
    SoapError() = default;
    SoapError(const SoapError&) = default;
    SoapError& operator=(const SoapError&) = default;
    ~SoapError() override;

    // The message, in the connection header unless withHeader is 0; valid
    // while the object lives and until the next call. Texts windows-1251.
    const char* what() const noexcept override;
    // The message filled into the language's header with address and user.
    std::string FormatWithHeader(const std::string& message) const;

    // empty when the server sent none
    std::string code;
    std::string text;
    // the server called; empty means there is no error
    std::string address;
    std::string user;
    // built by what
    mutable std::string message;
    int withHeader = 1;
};

// The built-in header: address, user, message.
inline constexpr const char* kSoapHeader = "Error SOAP-connection to %s for %s<hr>%s";

// The remote server's settings: values under kServerKey, read at each use,
// each falling back to its default when absent or empty. "OwnHosts" lists
// our own servers' host names, separated by ";".
inline constexpr const char* kServerKey = "\\Software\\quadrova-solo\\Server";
inline constexpr const char* kDefaultServerHost = "calc.quadrova.example";      // "Host"
inline constexpr const char* kDefaultOwnServerHosts = "calc.quadrova.example";  // "OwnHosts"
inline constexpr const char* kDefaultRegisterLink = "https://www.quadrova.example/register";  // "RegisterLink"
inline constexpr const char* kDefaultSiteLink = "https://www.quadrova.example";               // "SiteLink"
QString ServerHost();
QStringList OwnServerHosts();
QString ServerRegisterLink();
QString ServerSiteLink();
// "https://" + the host + "/soap".
QString DefaultServerAddress();
// Whether the address names one of our own servers.
bool IsOwnServer(const std::string& address);
