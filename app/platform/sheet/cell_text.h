#pragma once
// How the readers turn a cell's value into its text.
#include <string>

// The shortest C-locale text that reads back as the same number ("12", "1.5").
std::string NumberText(double value);
