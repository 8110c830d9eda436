#pragma once
// The base logger writing its three channels (log, warnings, errors) as XML
// documents in windows-1251: procedures as nested p elements, messages as
// l, w and e elements with their text in CDATA. The three outputs stay with
// the subclass, which decides where the document lines go.
#include <cstdint>
#include <string>

#include "core/baselogger.h"

class XmlLogger : public BaseLogger {
public:
    enum Channel : std::uint8_t { kLog = 1, kWrn = 2, kErr = 4 };

    XmlLogger() = default;
    // Writes nothing: closing the documents is the owner's business.
    ~XmlLogger() override = default;

    void Message(const std::string& text, const char* key) override;
    void Warning(const std::string& text, const char* key) override;
    void Error(const std::string& text, const char* key) override;
    // Writes the document header on every selected channel, then switches
    // the procedure elements of each channel on or off as given.
    void Open(bool log, bool wrn, bool err) override;
    // Closes the elements of procedures still open on every selected channel,
    // then its root element.
    void Close(bool log, bool wrn, bool err) override;
    void ProcStart(const std::string& name, double part) override;
    bool ProcFinish() override;
    void ProcUnwind(const std::string& name) override;
    // Only ever closes procedures.
    void SetDepth(unsigned n) override;

    std::string MessagePrefix() override { return ""; }
    std::string WarningPrefix() override { return ""; }
    std::string ErrorPrefix() override { return ""; }
    XmlLogger* Self() override { return this; }

    // Progress, date and time attributes of an element, as switched on.
    virtual std::string Attributes();
    // One tab per open procedure.
    virtual std::string Indent();

    bool IsLogOpen() const { return (open_ & kLog) != 0; }
    bool IsWrnOpen() const { return (open_ & kWrn) != 0; }
    bool IsErrOpen() const { return (open_ & kErr) != 0; }

    // Byte text made safe for an XML attribute value in windows-1251.
    static std::string EscapeAttribute(const std::string& text);
    // A CDATA section holding any byte text; "]]>" is split across sections.
    static std::string CData(const std::string& text);

private:
    void WriteTo(std::uint8_t channel, const std::string& line);
    // Removes the innermost record and closes its elements.
    void CloseInnermost(bool restoreScale);

    // channels whose procedure elements are switched on
    std::uint8_t open_ = 0;
    // p elements opened and not yet closed, per channel (log, wrn, err)
    unsigned openElements_[3] = {0, 0, 0};
};
