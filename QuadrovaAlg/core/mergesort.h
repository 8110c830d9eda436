#pragma once
// The engine's own stable merge sort. The engine's comparisons are not always
// strict weak orderings (qualities may be NaN, "no quality" ties with
// everything), which std::sort and friends do not allow; a plain merge is
// well defined for any comparison and keeps equal elements in order.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace KESL {

// Sorts v so that b goes ahead of a only when before(b, a); elements for which
// neither is before the other keep their order.
template <class E, class Before>
void StableMergeSort(std::vector<E>& v, Before before)
{
    const std::size_t n = v.size();
    if (n < 2) return;
    std::vector<E> buf(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) buf[k++] = before(v[j], v[i]) ? std::move(v[j++]) : std::move(v[i++]);
            while (i < mid) buf[k++] = std::move(v[i++]);
            while (j < hi) buf[k++] = std::move(v[j++]);
        }
        v.swap(buf);
    }
}

}  // namespace KESL
