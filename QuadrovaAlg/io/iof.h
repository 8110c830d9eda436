#pragma once
// Base of the document adapters: a character stream over the adapter's own
// file or over a caller's stream buffer, with the direction of the transfer,
// the kind of object the document holds, the format version and a logger for
// the adapter's messages.
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "core/logger.h"
#include "core/types.h"

namespace KESL {

class FileReplacement;

class IOF : public std::iostream {
public:
    enum : Byte { kNone = 0, kRead = 1, kWrite = 2 };
    // Open-mode bits of the file constructor, as the callers pass them.
    enum : int { kIn = 1, kOut = 2, kAte = 4, kApp = 8, kTrunc = 16, kBinary = 32 };

    // The file is opened with exactly the given bits; a file that cannot be
    // opened leaves the adapter not open, without any message. Written
    // afresh (output without input, appending or positioning at the end), the
    // file is a replacement: the old one stays until Close has written,
    // synced and renamed the new one.
    IOF(const std::string& path, int openMode, const std::string& objectName, const std::string& version);
    // Borrows the caller's buffer; the caller keeps the stream alive.
    IOF(std::ostream& out, const std::string& objectName, const std::string& version);
    explicit IOF(std::istream& in);
    // No stream at all: every read and write fails.
    IOF(Byte mode, const std::string& objectName, const std::string& version);
    IOF(const IOF&) = delete;
    IOF& operator=(const IOF&) = delete;
    // Closes with the base's own steps only.
    ~IOF() override;

    virtual void Open() {}
    // Detaches the stream, closes the own file, forgets mode and names. A
    // replacement that fails here leaves the old file, removes its own and
    // is reported ("IOF_WriteError").
    virtual void Close();
    // A replacement of the own file that could not be completed.
    bool WriteFailed() const { return writeFailed_; }
    virtual std::string FormatName() const = 0;

    // A buffer to work on, and when it is the own file's, an open file.
    bool IsOpen() const;
    Byte Mode() const { return mode_; }
    std::string GetObjectName() const { return objectName_; }
    std::string GetVersion() const { return version_; }
    const Ptr<ILogger>& GetLogger() const { return logger_; }
    void SetLogger(const Ptr<ILogger>& logger) { logger_ = logger; }

    // Formats at most 1023 characters and hands them to the logger as they
    // are; silent without a logger.
    void Error(const std::string& key, const char* format, ...) KESL_PRINTF(3, 4);

protected:
    void SetObjectName(const std::string& name) { objectName_ = name; }
    void SetVersion(const std::string& version) { version_ = version; }

private:
    std::fstream file_;
    std::unique_ptr<FileReplacement> replacement_;
    std::string path_;
    bool writeFailed_ = false;
    Byte mode_ = kNone;
    std::string objectName_;
    std::string version_;
    Ptr<ILogger> logger_;
};

}  // namespace KESL
