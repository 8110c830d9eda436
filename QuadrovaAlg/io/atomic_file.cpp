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

bool FileReplacement::Append(const std::string& bytes)
{
    if (fd_ < 0 || failed_) return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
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
