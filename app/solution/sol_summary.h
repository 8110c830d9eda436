#pragma once
// A cell of the summary's axle columns.
#include <string>

#include "app/platform/grid/grid.h"
#include "core/types.h"

// The load as a float, the cell light red when overloaded (status 0) and
// light green within the limit (2); status 1 keeps the colour, and -1 (no
// axle data) leaves the cell empty.
void WriteAxleCell(TGrid& grid, int col, int row, KESL::Char status, double load);

// The built-in comments of the front and the back axle cell over its limit.
inline constexpr const char* kAxleOverFormats[2] = {"Front axle over its limit of %.3f",
                                                    "Back axle over its limit of %.3f"};

// The comment of an axle cell over its limit: `format` with the limit, the
// built-in format where `format` takes other arguments.
void WriteAxleComment(TGrid& grid, int col, int row, const std::string& format, const char* builtin, double limit);
