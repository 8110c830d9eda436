#pragma once
// A stand-in for a helper program: a shell script that writes a given
// answer on its standard output, then runs a line of its own (such as
// "exec sleep 60", to keep the pipe open).
#include <sys/stat.h>

#include <string>

#include "support/scratch_dir.h"

namespace testsupport {

// The script `name` in the folder, its answer kept beside it; its path, or
// "" when it could not be made runnable.
inline std::string StandInProgram(const ScratchDir& dir, const std::string& name, const std::string& answer,
                                  const std::string& then = "")
{
    const std::string answerFile = dir.File(name + ".answer");
    const std::string program = dir.File(name);
    WriteBytes(answerFile, answer);
    WriteBytes(program, "#!/bin/sh\ncat '" + answerFile + "'\n" + then + "\n");
    return chmod(program.c_str(), 0700) == 0 ? program : std::string();
}

}  // namespace testsupport
