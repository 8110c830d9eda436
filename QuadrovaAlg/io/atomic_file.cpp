#include "io/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace KESL {

namespace {

// The file a link names, so a replacement never turns a link into a file.
std::string ResolveTarget(const std::string& target)
{
    struct stat st{};
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    std::unique_ptr<char, decltype(&std::free)> real(realpath(target.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : target;
}

std::atomic<unsigned> g_serial{0};

thread_local ReplacementFailure t_failure;

// The default action of SIGXFSZ ends the process in the middle of a write,
// leaving the temporary file; ignored, the write fails with EFBIG and the
// replacement is dropped. A handler someone installed stays.
void IgnoreFileSizeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current{};
        if (sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, nullptr);
    });
}

// The digits of text from at up to the character stop; false when there
// are none or something else stands there.
bool Digits(const char* text, std::size_t& at, char stop, long long& value)
{
    const std::size_t start = at;
    value = 0;
    while (text[at] >= '0' && text[at] <= '9') {
        if (at - start >= 18) return false;
        value = value * 10 + (text[at++] - '0');
    }
    return at > start && text[at] == stop;
}

// Removes the temporary files that replacements of the target made in
// processes that are gone (named target.tmp<pid>-<n>); those of running
// processes, this one included, stay.
void RemoveStaleTemporaries(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    const std::string stem = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, stem.c_str(), stem.size()) != 0) continue;
        std::size_t at = stem.size();
        long long pid = 0, serial = 0;
        if (!Digits(name, at, '-', pid)) continue;
        ++at;
        if (!Digits(name, at, '\0', serial)) continue;
        if (pid <= 0 || pid == self || pid > INT_MAX) continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
        const std::string path = (slash == std::string::npos ? std::string() : folder) + name;
        struct stat st{};
        // Only a file it could have made: a plain file, not a link.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    }
    closedir(dir);
}

}  // namespace

ReplacementFailure TakeReplacementFailure()
{
    ReplacementFailure failure = std::move(t_failure);
    t_failure = ReplacementFailure();
    return failure;
}

// Collects small writes into blocks, so each system call carries many.
class FileReplacement::Buffer : public std::streambuf {
public:
    explicit Buffer(FileReplacement& file) : file_(file) { setp(block_, block_ + sizeof block_); }
    bool Drain()
    {
        const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        setp(block_, block_ + sizeof block_);
        return n == 0 || file_.Append(block_, n);
    }

protected:
    int_type overflow(int_type c) override
    {
        if (!Drain()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        if (n >= static_cast<std::streamsize>(sizeof block_)) {
            if (!Drain() || !file_.Append(s, static_cast<std::size_t>(n))) return 0;
            return n;
        }
        return std::streambuf::xsputn(s, n);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    FileReplacement& file_;
    char block_[1 << 16];
};

FileReplacement::FileReplacement(const std::string& target) : target_(ResolveTarget(target))
{
    t_failure = ReplacementFailure();
    IgnoreFileSizeSignal();
    if (target_.empty() || target_.back() == '/') return;
    struct stat old{};
    const bool exists = stat(target_.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return;
    // A file made read-only is never replaced, though its folder would let
    // a rename replace it.
    if (exists && IsReadOnlyFile(target_)) {
        error_ = EACCES;
        t_failure = ReplacementFailure{target_, error_};
        return;
    }
    RemoveStaleTemporaries(target_);
    // Beside the target, so the rename never crosses file systems.
    const std::string stem = target_ + ".tmp" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const std::string name = stem + std::to_string(g_serial.fetch_add(1));
        fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temp_ = name;
        } else if (errno != EEXIST) {
            error_ = errno;
            t_failure = ReplacementFailure{target_, error_};
            return;
        }
    }
    if (fd_ >= 0 && exists) fchmod(fd_, old.st_mode & 07777);
}

FileReplacement::~FileReplacement() { Abandon(); }

const std::string& FileReplacement::HandOverPath()
{
    if (fd_ >= 0 && close(fd_) != 0) failed_ = true;
    fd_ = -1;
    return temp_;
}

std::ostream& FileReplacement::Stream()
{
    if (!stream_) {
        buffer_ = std::make_unique<Buffer>(*this);
        stream_ = std::make_unique<std::ostream>(buffer_.get());
    }
    return *stream_;
}

bool FileReplacement::Append(const std::string& bytes) { return Append(bytes.data(), bytes.size()); }

bool FileReplacement::Append(const char* bytes, std::size_t size)
{
    if (fd_ < 0 || failed_) return false;
    const char* p = bytes;
    std::size_t left = size;
    while (left > 0) {
        const ssize_t n = write(fd_, p, left < SSIZE_MAX ? left : SSIZE_MAX);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of nothing without an error is a full disk.
            if (!error_) error_ = n < 0 ? errno : ENOSPC;
            t_failure = ReplacementFailure{target_, error_};
            failed_ = true;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FileReplacement::Commit()
{
    if (buffer_ && (!buffer_->Drain() || !*stream_)) failed_ = true;
    if (temp_.empty() || failed_) {
        if (error_) t_failure = ReplacementFailure{target_, error_};
        Abandon();
        return false;
    }
    // A writer that opened the path itself has closed it already; sync what
    // it left through a descriptor of our own.
    if (fd_ < 0) fd_ = open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd_ >= 0 && fsync(fd_) == 0;
    if (!ok && !error_) error_ = errno;
    if (fd_ >= 0 && close(fd_) != 0 && ok) {
        ok = false;
        error_ = errno;
    }
    fd_ = -1;
    if (ok && rename(temp_.c_str(), target_.c_str()) == 0) {
        temp_.clear();
        return true;
    }
    if (ok) error_ = errno;
    if (error_) t_failure = ReplacementFailure{target_, error_};
    Abandon();
    return false;
}

void FileReplacement::Abandon()
{
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
}

bool IsReadOnlyFile(const std::string& path)
{
    struct stat st{};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The bits say it for every user, root too; access() for the others.
    return (st.st_mode & 0222) == 0 || (access(path.c_str(), W_OK) != 0 && errno == EACCES);
}

bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    FileReplacement file(path);
    return file.Append(bytes) && file.Commit();
}

}  // namespace KESL
