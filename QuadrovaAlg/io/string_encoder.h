#pragma once
// The text encoder of the calculation requests: two conversion descriptors
// between a pair of character sets, opened together at construction and
// closed together at destruction. The conversion library is reached through
// a small seam, so tests can count what is opened and closed.
//
// Texts are converted whole. Between windows-1251 and UTF-8 the engine's one
// codec converts, so a request's texts come out as the XML boundary gives
// them; other pairs go through the descriptors. What cannot be converted is
// substituted, never a reason to stop.
#include <iconv.h>

#include <string>

namespace KESL {

struct IconvCalls {
    iconv_t (*open)(const char* to, const char* from);
    int (*close)(iconv_t cd);
};

// The calls encoders use: the C library's by default.
const IconvCalls& CurrentIconvCalls();

// Other calls for as long as this object lives (tests).
class ScopedIconvCalls {
public:
    explicit ScopedIconvCalls(const IconvCalls& calls);
    ~ScopedIconvCalls();
    ScopedIconvCalls(const ScopedIconvCalls&) = delete;
    ScopedIconvCalls& operator=(const ScopedIconvCalls&) = delete;

private:
    const IconvCalls* previous_;
};

class StringEncoder {
public:
    // Equal names: nothing is opened and texts pass unchanged. Otherwise
    // first -> second, then second -> first.
    StringEncoder(const std::string& first, const std::string& second);
    // Closes first -> second, then the reverse, each once; a descriptor
    // that failed to open is never closed.
    ~StringEncoder();
    StringEncoder(const StringEncoder&) = delete;
    StringEncoder& operator=(const StringEncoder&) = delete;

    // First -> second, and back. A text that cannot be converted in part
    // has a substitute ("?") there; a direction whose descriptor failed to
    // open gives the text back unchanged.
    std::string Encode(const std::string& text) const;
    std::string Decode(const std::string& text) const;

    const std::string& First() const { return first_; }
    const std::string& Second() const { return second_; }
    bool WithoutDescriptors() const { return without_; }
    bool ForwardOpen() const { return forward_ != Invalid(); }
    bool BackwardOpen() const { return backward_ != Invalid(); }

private:
    static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }
    static std::string Convert(iconv_t cd, const std::string& text, bool fromUtf8);

    std::string first_;
    std::string second_;
    // Closed through the calls they were opened with.
    const IconvCalls* calls_;
    iconv_t forward_ = Invalid();
    iconv_t backward_ = Invalid();
    bool without_ = false;
    // +1: first is windows-1251 and second UTF-8; -1 the other way round.
    int codec_ = 0;
};

}  // namespace KESL
