#pragma once
// Item quantities and unit counts. All bits set means "unlimited" and stays
// so under sums and products; a finite result that would reach it stops one
// below, so a large finite count never wraps to a small one or turns into
// "unlimited".
#include <cstdint>

#include "core/types.h"

namespace KESL {

// The largest finite count.
inline constexpr ULong kCountMax = kULongMax - 1;

constexpr ULong AddCount(const ULong& a, const ULong& b)
{
    if (a == kULongMax || b == kULongMax) return kULongMax;
    const std::uint64_t sum = static_cast<std::uint64_t>(a) + b;
    return sum > kCountMax ? kCountMax : static_cast<ULong>(sum);
}

// None of anything is none, even of an unlimited count.
constexpr ULong ScaleCount(const ULong& count, const ULong& factor)
{
    if (count == 0 || factor == 0) return 0;
    if (count == kULongMax || factor == kULongMax) return kULongMax;
    const std::uint64_t product = static_cast<std::uint64_t>(count) * factor;
    return product > kCountMax ? kCountMax : static_cast<ULong>(product);
}

}  // namespace KESL
