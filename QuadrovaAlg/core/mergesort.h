#pragma once
// The engine's own stable merge sort. The engine's comparisons are not always
// strict weak orderings (qualities may be NaN, "no quality" ties with
// everything), which std::sort and friends do not allow; a plain merge is
// well defined for any comparison and keeps equal elements in order.
#include <algorithm>
#include <cstddef>
#include <list>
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

namespace detail {

// Merges later into earlier: an element of later goes ahead of the current
// element of earlier only when before(it, current).
template <class T, class A, class Before>
void MergeRunInto(std::list<T, A>& earlier, std::list<T, A>& later, Before& before)
{
    auto at = earlier.begin();
    while (at != earlier.end() && !later.empty()) {
        if (before(later.front(), *at))
            earlier.splice(at, later, later.begin());
        else
            ++at;
    }
    earlier.splice(earlier.end(), later);
}

}  // namespace detail

// The bottom-up list merge: elements are taken from the front one by one and
// carried into slots holding sorted runs of 1, 2, 4, ... elements; at the end
// the slots are merged from the smallest up. Where the comparison is no
// strict weak ordering the outcome depends on exactly this merge pattern, so
// results that must not change are sorted with it. Nodes are moved, not
// copied.
template <class T, class A, class Before>
void ListMergeSort(std::list<T, A>& list, Before before)
{
    if (list.size() < 2) return;
    std::list<T, A> carry;
    std::vector<std::list<T, A>> slots;
    while (!list.empty()) {
        carry.splice(carry.begin(), list, list.begin());
        std::size_t k = 0;
        for (; k < slots.size() && !slots[k].empty(); ++k) {
            detail::MergeRunInto(slots[k], carry, before);
            carry.swap(slots[k]);
        }
        if (k == slots.size()) slots.emplace_back();
        carry.swap(slots[k]);
    }
    for (std::size_t k = 1; k < slots.size(); ++k) detail::MergeRunInto(slots[k], slots[k - 1], before);
    list.swap(slots.back());
}

}  // namespace KESL
