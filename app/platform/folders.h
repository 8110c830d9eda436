#pragma once
// Where the program finds its files: the read-only resources beside the
// executable, and the user's own config and data folders.
#include <QString>

// The folder of the running executable (from /proc/self/exe).
QString ProgramFolder();
// $XDG_CONFIG_HOME/quadrova-solo and $XDG_DATA_HOME/quadrova-solo (with
// the XDG defaults when unset); not created here.
QString UserConfigFolder();
QString UserDataFolder();
