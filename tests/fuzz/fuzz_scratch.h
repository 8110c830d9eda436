/*
 * Gives a fuzz target file names of its own, writes and reads whole files, and ends the process
 * when a check fails.
 */
#pragma once
// Files of one fuzz run: a folder of the process's own under $TMPDIR, and
// the input written into it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace fuzzing {

inline std::string Scratch(const char* target, const std::string& name)
{
    // Built once per process, so the first call's target stays in every later path. It is a name
    // prefix, not a directory: "/tmp/demo-42-" plus "a.txt".
    static const std::string folder = [target] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + target + "-" + std::to_string(getpid()) + "-";
    }();
    return folder + name;
}

inline void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

[[noreturn]] inline void Fail(const char* target, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", target, what);
    // Aborting makes the fuzzer record the current input as a crash.
    std::abort();
}

}  // namespace fuzzing
