#include "io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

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

}  // namespace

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
    if (target_.empty() || target_.back() == '/') return;
    struct stat old{};
    const bool exists = stat(target_.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return;
    // Beside the target, so the rename never crosses file systems.
    const std::string stem = target_ + ".tmp" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const std::string name = stem + std::to_string(g_serial.fetch_add(1));
        fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            temp_ = name;
        else if (errno != EEXIST)
            return;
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
        Abandon();
        return false;
    }
    // A writer that opened the path itself has closed it already; sync what
    // it left through a descriptor of our own.
    if (fd_ < 0) fd_ = open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd_ >= 0 && fsync(fd_) == 0;
    if (fd_ >= 0 && close(fd_) != 0) ok = false;
    fd_ = -1;
    if (ok && rename(temp_.c_str(), target_.c_str()) == 0) {
        temp_.clear();
        return true;
    }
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

bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    FileReplacement file(path);
    return file.Append(bytes) && file.Commit();
}

}  // namespace KESL
