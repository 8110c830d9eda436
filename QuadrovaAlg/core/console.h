#pragma once
// Progress on the standard output. A terminal gets lines that redraw
// themselves (carriage returns, backspaced counters); a file or a pipe gets
// the same texts as plain lines, so a redirected run stays readable.
#include <string>

namespace KESL {

// True when the standard output is a terminal, or is taken for one.
bool ConsoleRedraws();

// Takes the standard output for a terminal (1), for a file (0), or asks it
// again (-1, the default): for tests of either form.
void SetConsoleTerminal(int mode);

// Writes the text and flushes. Off a terminal a leading carriage return ends
// the line before it (when one is open) and backspaces are left out.
void ConsolePrint(const std::string& text);

}  // namespace KESL
