#include "app/platform/file_stamp.h"

#include <QCryptographicHash>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::int64_t ModifiedNs(const struct stat& st)
{
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Size and time from the descriptor that is read, so the three belong to
// one file even when another is renamed over the name meanwhile.
TFileStamp StampOpened(int fd, const struct stat& st)
{
    TFileStamp stamp;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char block[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return TFileStamp{};
        if (got == 0) break;
        hash.addData(QByteArrayView(block, got));
    }
    stamp.known = true;
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.modifiedNs = ModifiedNs(st);
    stamp.digest = hash.result();
    return stamp;
}

}  // namespace

TFileStamp StampFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return TFileStamp{};
    struct stat st {};
    TFileStamp stamp;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) stamp = StampOpened(fd, st);
    close(fd);
    if (stamp.known) stamp.path = path;
    return stamp;
}

bool FileChangedSince(const TFileStamp& stamp, const std::string& path)
{
    if (!stamp.known || stamp.path != path) return false;
    struct stat st {};
    // Gone, or out of reach: the save says what it finds.
    if (stat(path.c_str(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) return true;
    if (static_cast<std::uint64_t>(st.st_size) != stamp.size || ModifiedNs(st) != stamp.modifiedNs) return true;
    const TFileStamp now = StampFile(path);
    return !now.known || now.size != stamp.size || now.modifiedNs != stamp.modifiedNs || now.digest != stamp.digest;
}
