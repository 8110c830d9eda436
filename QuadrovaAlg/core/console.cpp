#include "core/console.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace KESL {

namespace {

// Whether the last plain text left a line open; progress comes from one
// thread at a time, the flag only keeps a stray second writer defined.
std::atomic<bool> lineOpen{false};
std::atomic<int> forced{-1};

}  // namespace

// Asked each time: the output can be redirected while the process runs.
bool ConsoleRedraws()
{
    const int mode = forced.load();
    return mode >= 0 ? mode == 1 : ::isatty(STDOUT_FILENO) == 1;
}

void SetConsoleTerminal(int mode)
{
    forced = mode;
    lineOpen = false;
}

void ConsolePrint(const std::string& text)
{
    if (ConsoleRedraws()) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    std::string plain;
    plain.reserve(text.size() + 1);
    for (const char c : text) {
        if (c == '\b') continue;
        if (c == '\r') {
            if (lineOpen.load() || !plain.empty()) {
                if (plain.empty() || plain.back() != '\n') plain += '\n';
            }
            lineOpen = false;
            continue;
        }
        plain += c;
    }
    if (plain.empty()) return;
    lineOpen = plain.back() != '\n';
    std::fputs(plain.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace KESL
