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

// The built-in texts of the rest items' reason column: its title, a unit too
// big for every vehicle, too heavy for every vehicle, no room left, the lead
// of an axle limit, and the front and the back axle over its limit (the
// vehicle's name, the load, the limit).
inline constexpr int kRestReasonCount = 7;
inline constexpr const char* kRestReasonDefaults[kRestReasonCount] = {
    "Why left",
    "Too big for every vehicle",
    "Too heavy for every vehicle",
    "No room left",
    "Axle limit:",
    "the front axle of %s would carry %.0f, over its limit of %.0f",
    "the back axle of %s would carry %.0f, over its limit of %.0f"};
