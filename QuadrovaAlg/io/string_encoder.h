#pragma once
// The text encoder of the calculation requests: two conversion descriptors
// between a pair of character sets, opened together at construction and
// closed together at destruction. The conversion library is reached through
// a small seam, so tests can count what is opened and closed.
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
    // Names equal without regard to case: nothing is opened and texts pass
    // unchanged. Otherwise first -> second, then second -> first.
    StringEncoder(const std::string& first, const std::string& second);
    // Closes first -> second, then the reverse, each once; a descriptor
    // that failed to open is never closed.
    ~StringEncoder();
    StringEncoder(const StringEncoder&) = delete;
    StringEncoder& operator=(const StringEncoder&) = delete;

    bool WithoutDescriptors() const { return without_; }
    // A conversion through a descriptor that failed to open must not call
    // the library: it is to give the text back unchanged and report the
    // failure, as a conversion error would.
    bool ForwardOpen() const { return forward_ != Invalid(); }
    bool BackwardOpen() const { return backward_ != Invalid(); }

private:
    static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }

    // Closed through the calls they were opened with.
    const IconvCalls* calls_;
    iconv_t forward_ = Invalid();
    iconv_t backward_ = Invalid();
    bool without_ = false;
};

}  // namespace KESL
