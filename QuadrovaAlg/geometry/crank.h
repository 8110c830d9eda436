#pragma once
// Orientation codes: the 24 rotations of a box standing with its edges along
// the vehicle axes, and the six-character text they are written as.
//
// For code c: k = c >> 3, p = bit 2. Along x lies item axis k mod 3, along y
// (k + 1 + p) mod 3, along z (k + 2 - p) mod 3. The item axis along x runs
// against x when bit 0 of c is set, the one along y when bit 0 of
// (c + 1) >> 1 is set, the one along z when bit 0 of (c + 2) >> 2 is set.
#include <string>

#include "core/types.h"

namespace KESL::Q6D {

// Codes 0..23 are orientations; 24 (and anything above) is none.
inline constexpr UShort kCrankCount = 24;
inline constexpr UShort kNoCrank = 24;

// The three-dimensional rules, for the classes that interpret codes.
class Crank3d {
public:
    // The item axis (0 length, 1 width, 2 height) along a vehicle axis; 3
    // for an axis above z.
    static UShort ItemAxisAlong(const UShort& code, const UShort& axis);
    // +1 or -1: the sense of that item axis; 0 for an axis above z.
    static Short SenseAlong(const UShort& code, const UShort& axis);
    // The code of an item standing with code inner inside a block standing
    // with code outer. Inner codes are read in the block's frame, where block
    // axis 0 takes the place of z, 1 of x and 2 of y; outer places block axes
    // 0, 1, 2 as it would place an item's length, width and height. An outer
    // code without orientation gives none.
    static UShort ComposeBlockCrank(const UShort& outer, const UShort& inner);
};

// The rules of a rectangle in a plane: only bit 0 counts, no sense.
class Crank2d {
public:
    // Item axis (code & 1) along x, ((code + 1) & 1) along y; 2 otherwise.
    static UShort ItemAxisAlong(const UShort& code, const UShort& axis);
};

// The same, axis first, as the drawing and the step texts ask it. Inside a
// class derived from Crank3d the member (code first) hides this one.
inline UShort ItemAxisAlong(const UShort& axis, const UShort& code) { return Crank3d::ItemAxisAlong(code, axis); }

// The code of an item lying in a plane: a names the item axis a mod 3 that
// stands vertical, upwards below 3 and downwards from 3 on; b is the flat
// rotation of its rectangle (bit 0 a quarter turn). Pairs beyond a = 5,
// b = 3 give 6.
UShort ComposeCrank(const UShort& a, const UShort& b);

// Per item axis (length, width, height) a sense "+"/"-" and the letter of the
// vehicle axis it lies along; six blanks for no orientation.
std::string CrankToText(const UShort& code);
// Reads what CrankToText writes; 24 when the text cannot be read. Only "-"
// reads as negative, letters are lower case, the item axis along z and
// anything after six characters are not looked at.
UShort TextToCrank(const std::string& text);

}  // namespace KESL::Q6D
