#pragma once
// The headless tuning run: the genome of an algorithm-settings file tuned on
// ideal tasks and stored back into the file.
#include <iosfwd>

namespace quadrova_tune {

// The program as a call: argv as main gets it, the report lines to out and
// the errors to err. 0 on success, 1 when the run failed, 2 for bad usage.
int TuneMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace quadrova_tune
