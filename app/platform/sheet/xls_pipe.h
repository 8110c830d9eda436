#pragma once
// What the .xls reader program sends back over its pipe: records of a tag
// byte and native 32-bit fields, in this order: kSheetCount, then per sheet
// kSheet and its cells, then kEnd. A text is sent once as kText, numbered
// from 0 in order, and every cell that shows it names its number, so a
// string that many cells share crosses the pipe once. Rows and columns
// count from 1. The parent trusts none of it.
#include <cstdint>

namespace xlspipe {

constexpr char kSheetCount = 'N';  // u32 sheets
constexpr char kSheet = 'W';       // u32 length, the sheet's name (UTF-8)
constexpr char kText = 'S';        // u32 length, the text (UTF-8)
constexpr char kTextCell = 'C';    // u32 row, u32 column, u32 text number
constexpr char kIntCell = 'I';     // u32 row, u32 column, i32 value
constexpr char kRealCell = 'D';    // u32 row, u32 column, double value
constexpr char kEnd = 'E';

// The program's arguments after its name: the file, the address space in
// MiB, the CPU seconds, the rows and the columns read from each sheet, and
// the most cells all sheets together may declare within them.
constexpr int kArguments = 6;

// Exit codes besides 0: the library refused the file, the arguments were
// wrong, the sheets declare more cells than the bound.
constexpr int kExitDamaged = 3;
constexpr int kExitUsage = 4;
constexpr int kExitTooManyCells = 5;

}  // namespace xlspipe
