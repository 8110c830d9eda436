#pragma once
// Project-wide value types. The stored types are those the files were written
// with on a 32-bit compiler, so every width is fixed here and nowhere else.
#include <cstdint>

namespace KESL {

using Bool = bool;
using Byte = std::uint8_t;
using Char = std::int8_t;
using Short = std::int16_t;
using UShort = std::uint16_t;
using Long = std::int32_t;
using ULong = std::uint32_t;
using Real = double;
using LReal = long double;

// All bits set: "unlimited" quantities and "unset" positions.
inline constexpr ULong kULongMax = 0xFFFFFFFFu;

// Calendar seconds as a value of its own, so that stored fields of this type
// map to their own storage code and never to the plain unsigned one.
struct DateTime {
    ULong value = 0;
    constexpr DateTime() = default;
    constexpr DateTime(ULong v) : value(v) {}
    constexpr operator ULong() const { return value; }
};

// An integer with no storage type (the elements of relation matrices and the
// like): distinct from Long so that descriptors report it as untyped.
struct Int {
    std::int32_t value = 0;
    constexpr Int() = default;
    constexpr Int(std::int32_t v) : value(v) {}
    constexpr operator std::int32_t() const { return value; }
};

// The engine's C-style generator: per thread, values 0..kRandMax.
inline constexpr int kRandMax = 32767;
int Rand();
void SRand(unsigned seed);

}  // namespace KESL
