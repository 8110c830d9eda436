/*
 * Converts whole texts between two character sets. The constructor settles the route once: equal
 * names pass texts through, a windows-1251 and UTF-8 pair in either order goes to the Cp1251
 * functions, and other pairs run through the iconv loop in Convert. Encode and Decode then follow
 * that choice in opposite directions.
 */
#include "io/string_encoder.h"

#include <strings.h>

#include <cerrno>
#include <initializer_list>

#include "io/cp1251.h"

namespace KESL {

namespace {
const IconvCalls kLibraryCalls = {&::iconv_open, &::iconv_close};
// Each encoder copies this pointer when it is built, so a later swap does not reach encoders that
// already exist.
const IconvCalls* gCalls = &kLibraryCalls;

bool NameIs(const std::string& name, std::initializer_list<const char*> forms)
{
    for (const char* form : forms)
        if (strcasecmp(name.c_str(), form) == 0) return true;
    return false;
}
bool IsCp1251(const std::string& name) { return NameIs(name, {"CP1251", "WINDOWS-1251", "WINDOWS1251"}); }
bool IsUtf8(const std::string& name) { return NameIs(name, {"UTF-8", "UTF8"}); }

}  // namespace

const IconvCalls& CurrentIconvCalls() { return *gCalls; }

// Keeps the address of calls, not a copy, so calls must outlive this object and the encoders built
// meanwhile. Nested swaps must end in reverse order, as each puts back what it found.
ScopedIconvCalls::ScopedIconvCalls(const IconvCalls& calls) : previous_(gCalls) { gCalls = &calls; }
ScopedIconvCalls::~ScopedIconvCalls() { gCalls = previous_; }

StringEncoder::StringEncoder(const std::string& first, const std::string& second)
    : first_(first), second_(second), calls_(gCalls)
{
    // The match is exact: "UTF-8" with "utf8" counts as two sets and does open descriptors.
    if (first == second) {
        without_ = true;
        return;
    }
    if (IsCp1251(first) && IsUtf8(second)) codec_ = 1;
    if (IsUtf8(first) && IsCp1251(second)) codec_ = -1;
    // iconv_open takes the target set first, hence the swapped order.
    forward_ = calls_->open(second.c_str(), first.c_str());
    backward_ = calls_->open(first.c_str(), second.c_str());
}

StringEncoder::~StringEncoder()
{
    if (without_) return;
    if (ForwardOpen()) calls_->close(forward_);
    if (BackwardOpen()) calls_->close(backward_);
}

std::string StringEncoder::Encode(const std::string& text) const
{
    if (without_) return text;
    if (codec_ == 1) return Cp1251ToUtf8(text);
    if (codec_ == -1) return Utf8ToCp1251(text);
    return ForwardOpen() ? Convert(forward_, text, IsUtf8(first_)) : text;
}

std::string StringEncoder::Decode(const std::string& text) const
{
    if (without_) return text;
    if (codec_ == 1) return Utf8ToCp1251(text);
    if (codec_ == -1) return Cp1251ToUtf8(text);
    return BackwardOpen() ? Convert(backward_, text, IsUtf8(second_)) : text;
}

std::string StringEncoder::Convert(iconv_t cd, const std::string& text, bool fromUtf8)
{
    std::string out;
    out.reserve(text.size());
    // A fresh shift state for every text.
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[4096];
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const bool failed = ::iconv(cd, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1);
        const int error = failed ? errno : 0;
        // Appended before the error is looked at, because iconv may have converted part of the
        // text before it stopped. On E2BIG, in and inLeft already stand at the rest, so the next
        // pass goes on with an empty buffer.
        out.append(buffer, sizeof buffer - toLeft);
        if (!failed || error == E2BIG) continue;
        if (error != EILSEQ && error != EINVAL) break;
        // An unconvertible or cut sequence: one substitute, and on after its
        // first byte (a UTF-8 character's continuation bytes with it). The
        // targets in use are ASCII-compatible.
        out += '?';
        // For example, an unconvertible E2 82 AC in UTF-8 is skipped as three bytes and leaves one
        // "?"; from another source set only one byte is skipped.
        do {
            ++in;
            --inLeft;
        } while (fromUtf8 && inLeft && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    }
    // What a stateful target still holds.
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    ::iconv(cd, nullptr, nullptr, &to, &toLeft);
    out.append(buffer, sizeof buffer - toLeft);
    return out;
}

}  // namespace KESL
