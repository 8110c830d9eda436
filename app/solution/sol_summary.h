#pragma once
// A cell of the summary's axle columns.
#include "app/platform/grid/grid.h"
#include "core/types.h"

// The load as a float, the cell light red when overloaded (status 0) and
// light green within the limit (2); status 1 keeps the colour, and -1 (no
// axle data) leaves the cell empty.
void WriteAxleCell(TGrid& grid, int col, int row, KESL::Char status, double load);
