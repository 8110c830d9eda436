#include "io/string_encoder.h"

#include <strings.h>

namespace KESL {

namespace {
const IconvCalls kLibraryCalls = {&::iconv_open, &::iconv_close};
const IconvCalls* gCalls = &kLibraryCalls;
}  // namespace

const IconvCalls& CurrentIconvCalls() { return *gCalls; }

ScopedIconvCalls::ScopedIconvCalls(const IconvCalls& calls) : previous_(gCalls) { gCalls = &calls; }
ScopedIconvCalls::~ScopedIconvCalls() { gCalls = previous_; }

StringEncoder::StringEncoder(const std::string& first, const std::string& second) : calls_(gCalls)
{
    if (strcasecmp(first.c_str(), second.c_str()) == 0) {
        without_ = true;
        return;
    }
    forward_ = calls_->open(second.c_str(), first.c_str());
    backward_ = calls_->open(first.c_str(), second.c_str());
}

StringEncoder::~StringEncoder()
{
    if (without_) return;
    if (ForwardOpen()) calls_->close(forward_);
    if (BackwardOpen()) calls_->close(backward_);
}

}  // namespace KESL
