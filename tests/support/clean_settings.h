#pragma once
// The program's settings emptied, so that a test starts without what an
// earlier one left and leaves nothing behind.
#include "app/platform/registry.h"

#include <QSettings>

namespace testsupport {

inline void ClearSettings() { QSettings(TRegistry().FileName(), QSettings::IniFormat).clear(); }

// No settings before the window is made, nor after it is gone: a member
// declared before the window.
struct CleanSettings {
    CleanSettings() { ClearSettings(); }
    ~CleanSettings() { ClearSettings(); }
};

}  // namespace testsupport
