#pragma once
// The files the program reads from the user's folders, each only when it
// is a regular file within its bound (docs/files.md, docs/settings.md): a
// FIFO, a device or a socket in their place, or a file too large, is passed
// by with one line in the log (standard error) and never waited on.
#include <cstdint>
#include <string>

#include "io/plain_file.h"

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;
// The settings file (its recent files, alerts and layout come to a few KiB).
constexpr std::uint64_t kSettingsFileBound = 4 * kMiB;
// container-keys: a line of 52 bytes for each of at most 256 selectors.
constexpr std::uint64_t kContainerKeysBound = 64 * kKiB;
// A language's text.xml and each of its .obj.xml texts.
constexpr std::uint64_t kLanguageFileBound = 16 * kMiB;
// def_alg.xml, def_veh.xml, def_itm.xml: about 10,000 kinds of items.
constexpr std::uint64_t kDefaultPartBound = 4 * kMiB;
// A page of the help or a picture on it.
constexpr std::uint64_t kHelpFileBound = 16 * kMiB;

// As KESL::CheckPlainFile and KESL::ReadPlainFile; a file that is there
// but not taken is logged, once for each file and reason in a start.
KESL::PlainFile CheckUserFile(const std::string& path, std::uint64_t bound);
KESL::PlainFile ReadUserFile(const std::string& path, std::uint64_t bound, std::string& bytes);
// The log line alone, for a caller that checked the file itself.
void LogSkippedFile(const std::string& path, KESL::PlainFile why);
// The settings' lock file is no regular file, or stays taken: the settings
// are written without it. Logged once in a start.
void LogUnlockedSettings(const std::string& lockPath);
// A new start logs every file again.
void ForgetSkippedFiles();
