// Waiting on the window thread in tests: the program's own wait.
#pragma once

#include "app/platform/application.h"
