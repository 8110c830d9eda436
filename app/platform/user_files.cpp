/*
 * Checks and reads files through KESL's plain-file functions and writes a warning for a refused
 * one, while a set of path and reason pairs holds back repeats. One mutex guards the set, which
 * grows until ForgetSkippedFiles empties it.
 */
#include "app/platform/user_files.h"

#include <QtGlobal>
#include <mutex>
#include <set>
#include <utility>

namespace {

// The settings file alone is looked at by every settings access.
std::mutex mutex;
// A path refused for two different reasons has two entries and gives two lines.
std::set<std::pair<std::string, KESL::PlainFile>> logged;

}  // namespace

void ForgetSkippedFiles()
{
    const std::lock_guard<std::mutex> lock(mutex);
    logged.clear();
}

void LogSkippedFile(const std::string& path, KESL::PlainFile why)
{
    if (why == KESL::PlainFile::Ok || why == KESL::PlainFile::Missing) return;
    {
        // The lock covers only the insertion; the warning is written after its release.
        const std::lock_guard<std::mutex> lock(mutex);
        if (!logged.emplace(path, why).second) return;
    }
    qWarning("quadrova-solo: %s skipped: %s", path.c_str(), KESL::PlainFileReason(why));
}

void LogUnlockedSettings(const std::string& lockPath)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Uses the same set, so a path already logged as NotRegular gets no second line here.
        if (!logged.emplace(lockPath, KESL::PlainFile::NotRegular).second) return;
    }
    qWarning("quadrova-solo: %s is no regular file or stays taken: the settings are kept without a lock",
             lockPath.c_str());
}

KESL::PlainFile CheckUserFile(const std::string& path, std::uint64_t bound)
{
    const KESL::PlainFile kind = KESL::CheckPlainFile(path, bound);
    LogSkippedFile(path, kind);
    return kind;
}

KESL::PlainFile ReadUserFile(const std::string& path, std::uint64_t bound, std::string& bytes)
{
    const KESL::PlainFile kind = KESL::ReadPlainFile(path, bound, bytes);
    LogSkippedFile(path, kind);
    return kind;
}
