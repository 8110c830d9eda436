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

// What xmllint's HTML parser says about a file; empty when it has no
// complaint. It exits 0 on most HTML errors, so only its messages tell.
inline std::string XmllintHtmlMessages(const std::string& path)
{
    std::string messages;
    if (FILE* pipe = popen(("xmllint --html --noout '" + path + "' 2>&1").c_str(), "r")) {
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) messages.append(buffer, n);
        if (pclose(pipe) != 0 && messages.empty()) messages = "xmllint failed";
    } else {
        messages = "xmllint did not start";
    }
    return messages;
}
