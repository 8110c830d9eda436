#pragma once
// What a file on the disk was when this window last read or wrote it, so a
// save can tell whether someone else has written it since: its size and
// modification time, and a digest of its bytes for the writes those cannot
// tell apart (the same size within one tick of the clock).
#include <QByteArray>
#include <cstdint>
#include <string>

struct TFileStamp {
    bool known = false;
    // The name it was taken under: a stamp speaks for that file only.
    std::string path;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    QByteArray digest;
};

// The stamp of a regular file; an unknown one for anything else. Never
// waits: a FIFO or a device in its place is not read.
TFileStamp StampFile(const std::string& path);

// Whether the file is no longer the one stamped: another regular file, or
// something other than a regular file. A file that is gone or cannot be
// looked at, and a stamp that is unknown or of another name, is no change:
// nothing stamped there would be lost, and a save that fails says so itself.
bool FileChangedSince(const TFileStamp& stamp, const std::string& path);
