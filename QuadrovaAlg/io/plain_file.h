#pragma once
// Reading a file that someone else may have put there: only a regular file
// within a bound is read, and nothing waits on the way. A FIFO, a device or
// a socket is never opened (its type is known before the open), the open
// itself never blocks, and the type and size are checked again on what was
// opened before a byte is read.
#include <cstdint>
#include <string>

namespace KESL {

enum class PlainFile {
    Ok,
    Missing,     // nothing of that name (or a link to nothing)
    NotRegular,  // a folder, FIFO, device or socket, or a link to one
    TooLarge,    // more bytes than the bound
    Unreadable,  // no access, or not read whole
};

// Whether the file could be read: Ok when it is a regular file of at most
// bound bytes that opens for reading; nothing of it is read.
PlainFile CheckPlainFile(const std::string& path, std::uint64_t bound);

// The whole file into bytes (emptied unless Ok); a file that changes size
// while it is read is Unreadable or TooLarge, never taken in part.
PlainFile ReadPlainFile(const std::string& path, std::uint64_t bound, std::string& bytes);

// A few words on why a file was not read ("not a regular file"); "" for Ok.
const char* PlainFileReason(PlainFile result);

}  // namespace KESL
