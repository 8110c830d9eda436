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
// Where the user keeps his documents: the XDG documents folder, made when
// it is missing, else the home folder where it cannot be made.
QString UserDocumentsFolder();
// Whether the path lies inside the program's folder, by its name or by
// where its links lead: nothing of the program's own may be written over.
bool InsideProgramFolder(const QString& path);
