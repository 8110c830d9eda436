/*
 * Writes the log, warning and error channels as separate XML documents in which nested procedures
 * become nested elements. Open starts the documents and sets the channel mask; each procedure
 * remembers the mask it started under, so its end goes to the same channels. Close ends elements
 * still open and then the root, so messages belong between the two calls. Open elements are also
 * counted per channel, apart from the procedure stack, to recover when an output throws.
 */
#include "core/xmllogger.h"

namespace {

// The order is shared with the type names in Open, the flag arrays and the indexes of
// openElements_.
const std::uint8_t kChannels[3] = {XmlLogger::kLog, XmlLogger::kWrn, XmlLogger::kErr};

// Bytes that no XML document may hold: C0 controls other than tab, line feed
// and carriage return, and 0x98, which has no character in windows-1251.
bool Unrepresentable(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x98; }

std::string Tabs(std::size_t n) { return std::string(n, '\t'); }

}  // namespace

std::string XmlLogger::EscapeAttribute(const std::string& text)
{
    std::string s;
    s.reserve(text.size());
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': s += "&amp;"; break;
        case '<': s += "&lt;"; break;
        case '>': s += "&gt;"; break;
        case '"': s += "&quot;"; break;
        // Referenced so that attribute normalisation keeps them.
        case '\t': s += "&#9;"; break;
        case '\n': s += "&#10;"; break;
        case '\r': s += "&#13;"; break;
        default: s += Unrepresentable(c) ? '?' : ch;
        }
    }
    return s;
}

std::string XmlLogger::CData(const std::string& text)
{
    std::string s = "<![CDATA[";
    s.reserve(text.size() + 12);
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ']' && text.compare(i, 3, "]]>") == 0) {
            // End the section between "]]" and ">" and go on in a new one.
            s += "]]]]><![CDATA[>";
            // Together with the loop's own step this passes all three matched characters.
            i += 2;
        } else {
            s += Unrepresentable(c) ? '?' : text[i];
        }
    }
    s += "]]>";
    return s;
}

void XmlLogger::WriteTo(std::uint8_t channel, const std::string& line)
{
    switch (channel) {
    case kLog: WriteLog(line); break;
    case kWrn: WriteWarning(line); break;
    default: WriteError(line); break;
    }
}

std::string XmlLogger::Attributes()
{
    std::string s;
    // Progress is a fraction: 0.5 is printed as 50.00%, padded to seven characters before the
    // percent sign.
    if (progressMode_ == kProgressInPrefix) s += FormatC(" prg=\"%7.2f%%\" ", progress_ * 100.0);
    if (showDate_ || showTime_) {
        // The clock is read once, so date and time cannot fall on different sides of midnight.
        std::tm tm = LocalNow();
        char buffer[128];
        if (showDate_ && std::strftime(buffer, sizeof buffer, " date=\"%Y/%m/%d\"", &tm)) s += buffer;
        if (showTime_ && std::strftime(buffer, sizeof buffer, " time=\"%H:%M:%S\"", &tm)) s += buffer;
    }
    return s;
}

std::string XmlLogger::Indent() { return Tabs(procs_.size()); }

void XmlLogger::Message(const std::string& text, const char* key)
{
    (void)key;
    WriteLog(Indent() + "<l" + Attributes() + ">" + CData(text) + "</l>");
}

void XmlLogger::Warning(const std::string& text, const char* key)
{
    (void)key;
    WriteWarning(Indent() + "<w" + Attributes() + ">" + CData(text) + "</w>");
}

void XmlLogger::Error(const std::string& text, const char* key)
{
    (void)key;
    WriteError(Indent() + "<e" + Attributes() + ">" + CData(text) + "</e>");
}

void XmlLogger::Open(bool log, bool wrn, bool err)
{
    static const char* const kTypes[3] = {"log", "wrn", "err"};
    const bool on[3] = {log, wrn, err};
    for (int i = 0; i < 3; ++i) {
        if (!on[i]) continue;
        WriteTo(kChannels[i], "<?xml version=\"1.0\" encoding=\"windows-1251\"?>");
        WriteTo(kChannels[i], std::string("<kesl_log type=\"") + kTypes[i] + "\">");
    }
    // The mask is replaced, not extended: procedures started from now on write elements just to
    // the channels named in this call.
    open_ = static_cast<std::uint8_t>((log ? kLog : 0) | (wrn ? kWrn : 0) | (err ? kErr : 0));
}

void XmlLogger::Close(bool log, bool wrn, bool err)
{
    const bool on[3] = {log, wrn, err};
    for (int i = 0; i < 3; ++i) {
        if (!on[i]) continue;
        const std::uint8_t ch = kChannels[i];
        // A document must not end inside a procedure element.
        for (std::size_t d = procs_.size(); d-- > 0;) {
            // Walks from the innermost procedure outwards, with d as its indent. A procedure
            // started while this channel was not open has no element here and is skipped.
            if (!(procs_[d].channels & ch)) continue;
            // The procedure stays on the stack; clearing its bit keeps a later finish from writing
            // a second end line.
            procs_[d].channels = static_cast<std::uint8_t>(procs_[d].channels & ~ch);
            if (openElements_[i] > 0) --openElements_[i];
            WriteTo(ch, Tabs(d) + "</p>");
        }
        // Elements whose procedure is gone but whose closing line was never
        // written, because an output failed on the way.
        while (openElements_[i] > 0) {
            --openElements_[i];
            WriteTo(ch, Tabs(openElements_[i]) + "</p>");
        }
        WriteTo(ch, "</kesl_log>");
    }
}

void XmlLogger::ProcStart(const std::string& name, double part)
{
    // Built before the push, so the indent counts just the enclosing procedures.
    const std::string line =
        Indent() + "<p name=\"" + EscapeAttribute(name) + "\" p=\"" + FormatC("%lf", part) + "\"" + Attributes() + ">";
    // Counted before the write: an output may throw once its line is out, and
    // Close then still ends that element.
    for (int i = 0; i < 3; ++i) {
        if (!(open_ & kChannels[i])) continue;
        ++openElements_[i];
        WriteTo(kChannels[i], line);
    }
    PushProc(name, part);
    procs_.back().channels = open_;
    Progress(0.0);
}

void XmlLogger::CloseInnermost(bool restoreScale)
{
    Proc p = restoreScale ? PopProc() : DropInnermost();
    // Built after the removal, so the indent matches that of the start line.
    const std::string line = Indent() + "</p>";
    for (int i = 0; i < 3; ++i) {
        const std::uint8_t ch = kChannels[i];
        if (!(p.channels & ch)) continue;
        // Lowered before the write. If an output throws here, the channels after it are still
        // counted although the procedure is gone, and Close ends their elements.
        if (openElements_[i] > 0) --openElements_[i];
        WriteTo(ch, line);
    }
}

bool XmlLogger::ProcFinish()
{
    // A finish without a matching start counts as success and writes nothing.
    if (procs_.empty()) return true;
    Progress(1.0);
    // Read now, because the entry holding the error count is removed by the next call.
    const bool ok = procs_.back().errors == 0;
    CloseInnermost(true);
    return ok;
}

void XmlLogger::ProcUnwind(const std::string& name)
{
    while (!procs_.empty()) {
        // Compared before the entry is removed. With A, B, C open, unwinding to B closes C and B
        // and leaves A; a name not on the stack closes everything.
        const bool last = procs_.back().name == name;
        CloseInnermost(false);
        if (last) break;
    }
}

// Closes from the innermost outwards until n procedures remain; a depth at or above the current
// one changes nothing.
void XmlLogger::SetDepth(unsigned n)
{
    while (procs_.size() > n) CloseInnermost(false);
}
