#pragma once
// xmllint's verdict on a document. A missing xmllint fails the check: the
// build installs it, so its absence must not pass as well-formed.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline bool XmllintAcceptsFile(const std::string& path)
{
    return std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()) == 0;
}

// Writes the text to a temporary file of this process and checks it.
inline bool XmllintAccepts(const std::string& text)
{
    static std::atomic<int> serial{0};
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("xmllint-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".xml"))
                                 .string();
    std::ofstream(path, std::ios::binary) << text;
    const bool ok = XmllintAcceptsFile(path);
    std::remove(path.c_str());
    return ok;
}
