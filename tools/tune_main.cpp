/*
 * Runs TuneMain on the standard streams; its result becomes the exit status.
 */
#include <iostream>

#include "tune.h"

int main(int argc, char** argv) { return quadrova_tune::TuneMain(argc, argv, std::cout, std::cerr); }
