#pragma once
// The order the task tables' help pages list their columns in: as each grid
// shows them, left to right (the algorithm settings top to bottom).
#include "app/lang/help_builder.h"

HelpTableOrder TaskTableHelpOrder();
