/*
 * Gives a test its own folder for as long as a ScratchDir object lives, with helpers to read and
 * write whole files as raw bytes.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with its
// content when the test ends.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace testsupport {

class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag)
    {
        // The process id separates test programs running at once, and the counter separates
        // folders within one: tag "a" in process 1234 gives "a-1234-0", then "a-1234-1".
        static std::atomic<unsigned> serial{0};
        path_ = std::filesystem::temp_directory_path() /
                (tag + "-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir()
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string Path() const { return path_.string(); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // The names of the folder's entries.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) names.insert(entry.path().filename());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    // Replaces existing content; the temporary stream closes at the end of the statement, so the
    // bytes can be read back straight away.
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace testsupport
