#pragma once
// The values a task grid and its managers exchange: editor types, colours,
// key codes, the draw state, the grid's errors and the bases of what a cell
// may point at. No Qt here: grid managers and their tests use these without
// a display.
#include <cstdint>
#include <stdexcept>
#include <string>

// Editor types by their codes in the managers' column tables.
enum TEditorType : std::uint8_t {
    edNormal = 0,
    edComboList = 3,
    edPositiveNumeric = 12,
    edFloat = 13,
    edCustom = 25,
    edNone = 27,
};

// Colours in the window system's order, 0x00BBGGRR.
using TGridColour = std::uint32_t;
constexpr TGridColour kGridWindowColour = 0xFFFFFF;
constexpr TGridColour kGridFixedColour = 0xF0F0F0;
constexpr TGridColour kGridTextColour = 0x000000;
constexpr TGridColour kGridCommentColour = 0x0000FF;

// 0xRRGGBB and the window colour word 0x00BBGGRR into each other: red and
// blue exchanged, the top byte cleared.
constexpr std::uint32_t ColorToRgb(std::uint32_t colour)
{
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

enum class TCellAlign : std::uint8_t { Left, Centre, Right };

// Key codes as the window system numbers them; events carry these.
constexpr std::uint16_t kKeyTab = 9;
constexpr std::uint16_t kKeyReturn = 13;
constexpr std::uint16_t kKeyEscape = 27;
constexpr std::uint16_t kKeyLeft = 37;
constexpr std::uint16_t kKeyUp = 38;
constexpr std::uint16_t kKeyRight = 39;
constexpr std::uint16_t kKeyDown = 40;
constexpr std::uint16_t kKeyInsert = 45;
constexpr std::uint16_t kKeyDelete = 46;

using TShiftState = std::uint8_t;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;

struct TGridDrawState {
    bool fixed = false;
    bool selected = false;
    bool focused = false;
};

struct TGridBrush {
    TGridColour colour = kGridWindowColour;
};

struct TGridFont {
    TGridColour colour = kGridTextColour;
    bool bold = false;
    bool italic = false;
};

// Columns left to right and rows top to bottom, both ends included; rows are
// real rows.
struct TGridRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool operator==(const TGridRect&) const = default;
};

// Base of what a cell's object slot points at, so that a checked cast tells
// a manager's row object from anything else. The grid never owns or deletes
// one.
class TGridObject {
public:
    virtual ~TGridObject() = default;
};

// Base of what a drag carries onto a grid.
class TGridDragObject {
public:
    virtual ~TGridDragObject() = default;
};

// The grid's own failures: a text that is no number, an index outside the
// grid. Managers catch the conversion error where a cell may hold anything.
class TGridError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TGridConversionError : public TGridError {
public:
    using TGridError::TGridError;
};

class TGridIndexError : public TGridError {
public:
    TGridIndexError() : TGridError("Invalid row accessed") {}
};
