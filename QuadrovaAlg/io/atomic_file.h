#pragma once
// Replacing a file without ever leaving it half written: the new content goes
// into a fresh file in the same folder, which is renamed over the target only
// after it was written, synced and closed without error. Until then the old
// file stays as it was; a failed or abandoned replacement removes its file,
// and the files that replacements of a process that died left beside the
// target are removed at its next replacement. A write past the process's
// file-size limit fails (EFBIG) instead of ending the process.
#include <memory>
#include <ostream>
#include <string>

namespace KESL {

class FileReplacement {
public:
    // Makes the temporary file beside the target (a link is followed to the
    // file it names). An existing target's permission bits are kept; a
    // read-only one (IsReadOnlyFile) is not replaced.
    explicit FileReplacement(const std::string& target);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // Removes the temporary file unless it was committed.
    ~FileReplacement();

    bool IsOpen() const { return !temp_.empty(); }
    // The temporary file for a writer that opens paths itself; our own
    // descriptor is closed first, so Append no longer works.
    const std::string& HandOverPath();

    // Appends bytes to the temporary file; false on any short write.
    bool Append(const std::string& bytes);
    bool Append(const char* bytes, std::size_t size);
    // A buffered stream onto the temporary file, for writers that stream: a
    // failed write fails the stream and the replacement; Commit flushes it.
    std::ostream& Stream();
    // Syncs and closes the temporary file and renames it over the target;
    // false (the target untouched, the temporary file gone) on any failure.
    bool Commit();
    // Drops the temporary file; the target stays as it was.
    void Abandon();
    // The errno of the step that failed, 0 while none did.
    int Error() const { return error_; }

private:
    class Buffer;
    std::string target_;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
};

// The last replacement of this thread that failed, and why (an errno); a
// new replacement clears it. Taking it clears it as well.
struct ReplacementFailure {
    std::string target;
    int error = 0;
};
ReplacementFailure TakeReplacementFailure();

// A regular file that is not to be written: no write bit at all, or none
// for this user. A replacement of it fails with EACCES.
bool IsReadOnlyFile(const std::string& path);

// The whole content of a file in one replacement; false when it failed.
bool ReplaceFile(const std::string& path, const std::string& bytes);

}  // namespace KESL
