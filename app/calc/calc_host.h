#pragma once
// What the calculation pages need of the main window, which stands above
// them: the server toggle, the debug level, its keyed alerts and the texts
// of server errors. The window registers itself while it lives; without it
// the toggle is off, debugging off, alerts go unseen (answered Cancel) and
// server-error texts are their defaults.
#include <cstdint>
#include <string>

class ICalcHost {
public:
    // Calculations go to a remote server.
    virtual bool ServerToggled() = 0;
    // 0 means debugging is off.
    virtual std::int32_t CalcDebugLevel() = 0;
    // A keyed alert (texts windows-1251): type 0 OK, 4 Yes/No; its answer.
    virtual std::int32_t CalcAlert(const std::string& key, const std::string& text, std::int32_t type) = 0;
    // The language's text of a server-error key; the default enters the
    // language when the key has none.
    virtual std::string ServerErrorText(const std::string& key, const std::string& defaultText) = 0;

protected:
    ~ICalcHost() = default;
};

// Null unregisters.
void SetCalcHost(ICalcHost* host);
// The registered host, or null.
ICalcHost* CalcHost();

// The same through the host, with its fallbacks when there is none.
bool CalcServerToggled();
std::int32_t CalcDebugLevel();
std::int32_t CalcAlert(const std::string& key, const std::string& text, std::int32_t type);
std::string ServerErrorText(const std::string& key, const std::string& defaultText);
