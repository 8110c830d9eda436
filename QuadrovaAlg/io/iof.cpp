/*
 * Chooses, checks and tears down the stream buffer behind a document adapter: its own file, a
 * replacement beside the target, or a buffer borrowed from the caller. The constructor makes the
 * choice, and Close detaches the buffer and commits a replacement, so a file written afresh takes
 * its place only then.
 */
#include "io/iof.h"

#include <cstdarg>
#include <cstdio>

#include "core/format.h"
#include "io/atomic_file.h"

namespace KESL {

namespace {

std::ios::openmode ToOpenMode(int bits)
{
    std::ios::openmode m{};
    if (bits & IOF::kIn) m |= std::ios::in;
    if (bits & IOF::kOut) m |= std::ios::out;
    if (bits & IOF::kAte) m |= std::ios::ate;
    if (bits & IOF::kApp) m |= std::ios::app;
    if (bits & IOF::kTrunc) m |= std::ios::trunc;
    if (bits & IOF::kBinary) m |= std::ios::binary;
    return m;
}

// Both directions together give kNone, as does neither; such a file is opened directly and not
// through a replacement.
Byte ModeOf(int bits)
{
    const bool in = bits & IOF::kIn, out = bits & IOF::kOut;
    if (in && !out) return IOF::kRead;
    if (out && !in) return IOF::kWrite;
    return IOF::kNone;
}

}  // namespace

IOF::IOF(const std::string& path, int openMode, const std::string& objectName, const std::string& version)
    : std::iostream(nullptr), mode_(ModeOf(openMode)), objectName_(objectName), version_(version)
{
    // Appending and positioning at the end need the existing content, so those modes work on the
    // file itself.
    if (mode_ == kWrite && !(openMode & (kApp | kAte))) {
        // Opening would already empty the user's file: the new one is made beside it.
        replacement_ = std::make_unique<FileReplacement>(path);
        path_ = path;
        if (replacement_->IsOpen()) {
            rdbuf(replacement_->Stream().rdbuf());
            return;
        }
        // With the replacement dropped, Close has nothing to commit, and the unopened own file
        // makes IsOpen answer false.
        replacement_.reset();
        rdbuf(file_.rdbuf());
        // Must follow rdbuf, which clears the error state.
        setstate(std::ios::badbit);
        return;
    }
    file_.open(path, ToOpenMode(openMode));
    rdbuf(file_.rdbuf());
    // A failed open leaves the buffer without a file: every transfer fails.
    if (!file_.is_open()) setstate(std::ios::badbit);
    // When reading, the names passed in are discarded; a derived adapter can set them with
    // SetObjectName and SetVersion.
    if (mode_ == kRead) {
        objectName_.clear();
        version_.clear();
    }
}

IOF::IOF(std::ostream& out, const std::string& objectName, const std::string& version)
    : std::iostream(out.rdbuf()), mode_(kWrite), objectName_(objectName), version_(version)
{
}

IOF::IOF(std::istream& in) : std::iostream(in.rdbuf()), mode_(kRead) {}

IOF::IOF(Byte mode, const std::string& objectName, const std::string& version)
    : std::iostream(nullptr), mode_(mode), objectName_(objectName), version_(version)
{
}

IOF::~IOF()
{
    // The logger is released only after closing, so a failed commit can still be reported.
    IOF::Close();
    logger_.reset();
}

void IOF::Close()
{
    // Detaching comes first so that the stream no longer points at a buffer about to be closed or
    // destroyed; a null buffer also sets badbit. A second Close finds nothing left to commit.
    rdbuf(nullptr);
    if (file_.is_open()) file_.close();
    if (replacement_) {
        if (!replacement_->Commit()) {
            writeFailed_ = true;
            Error("IOF_WriteError", "Can't write the file \"%s\"; the earlier file stays as it was.", path_.c_str());
        }
        replacement_.reset();
    }
    mode_ = kNone;
    objectName_.clear();
    version_.clear();
}

bool IOF::IsOpen() const
{
    std::streambuf* buf = rdbuf();
    if (!buf) return false;
    // The own file's buffer exists even with no file open, so it alone needs the extra test.
    return buf != file_.rdbuf() || file_.is_open();
}

void IOF::Error(const std::string& key, const char* format, ...)
{
    if (!logger_) return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatCV(1024, format, args);
    va_end(args);
    // The text may hold document content: it must not be read as a format again.
    logger_->ErrorF(key.c_str(), "%s", text.c_str());
}

}  // namespace KESL
