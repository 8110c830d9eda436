/*
 * Probes or reads a file by its path, accepting only a regular file within the caller's size
 * bound. Both entry points go through Open, which checks the path, opens it and checks the
 * descriptor again. On Ok the descriptor passes to the entry point, which has to close it.
 * Failures of the system calls come back as PlainFile values.
 */
#include "io/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace KESL {

namespace {

PlainFile Kind(const struct stat& st, std::uint64_t bound)
{
    if (!S_ISREG(st.st_mode)) return PlainFile::NotRegular;
    // A size equal to the bound is still accepted.
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > bound) return PlainFile::TooLarge;
    return PlainFile::Ok;
}

// The open descriptor of a checked file, or why there is none.
PlainFile Open(const std::string& path, std::uint64_t bound, int& fd, std::uint64_t& size)
{
    fd = -1;
    struct stat st{};
    // ENOTDIR means that a part of the path is not a folder, so nothing can exist under that name.
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? PlainFile::Missing : PlainFile::Unreadable;
    if (const PlainFile kind = Kind(st, bound); kind != PlainFile::Ok) return kind;
    // Non-blocking: should a FIFO have taken the file's place since, the
    // open comes back at once, and fstat tells it.
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? PlainFile::Missing : PlainFile::Unreadable;
    // This refills st from the descriptor, so the size handed back belongs to the file actually
    // opened, not to whatever the path named before.
    PlainFile kind = fstat(fd, &st) == 0 ? Kind(st, bound) : PlainFile::Unreadable;
    if (kind != PlainFile::Ok) {
        // Keeps the rule the callers rely on: fd is non-negative on return only together with Ok.
        close(fd);
        fd = -1;
        return kind;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return PlainFile::Ok;
}

}  // namespace

PlainFile CheckPlainFile(const std::string& path, std::uint64_t bound)
{
    int fd = -1;
    std::uint64_t size = 0;
    const PlainFile kind = Open(path, bound, fd, size);
    if (fd >= 0) close(fd);
    return kind;
}

PlainFile ReadPlainFile(const std::string& path, std::uint64_t bound, std::string& bytes)
{
    bytes.clear();
    int fd = -1;
    std::uint64_t size = 0;
    const PlainFile kind = Open(path, bound, fd, size);
    if (kind != PlainFile::Ok) return kind;
    // One byte more than announced shows a file that grew meanwhile.
    std::string read(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t got = 0;
    PlainFile result = PlainFile::Ok;
    // A single read may deliver fewer bytes than asked for, so the loop runs until the buffer is
    // full or the file ends.
    while (got < read.size()) {
        const ssize_t n = ::read(fd, read.data() + got, read.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = PlainFile::Unreadable;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (result != PlainFile::Ok) return result;
    // With 10 bytes announced, reading 11 gives TooLarge if the bound is 10 but Unreadable if it
    // is 50; reading 7 gives Unreadable.
    if (got != size) return got > size && got > bound ? PlainFile::TooLarge : PlainFile::Unreadable;
    read.resize(got);
    bytes.swap(read);
    return PlainFile::Ok;
}

const char* PlainFileReason(PlainFile result)
{
    switch (result) {
    case PlainFile::Ok: return "";
    case PlainFile::Missing: return "no such file";
    case PlainFile::NotRegular: return "not a regular file";
    case PlainFile::TooLarge: return "larger than its bound";
    case PlainFile::Unreadable: return "could not be read whole";
    }
    return "";
}

}  // namespace KESL
