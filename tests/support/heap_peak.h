#pragma once
// The most the heap grew while a piece of a test ran, counted through the
// sanitizer's allocation hooks; -1 in a build without them (the caller then
// skips its check, or bounds the address space of a child instead).
#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUADROVA_HEAP_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUADROVA_HEAP_HOOKS 1
#endif
#ifdef QUADROVA_HEAP_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace testsupport {

namespace heapdetail {
inline std::atomic<bool> counting{false};
inline std::atomic<long long> now{0}, peak{0};
#ifdef QUADROVA_HEAP_HOOKS
inline void OnMalloc(const volatile void*, std::size_t size)
{
    if (!counting) return;
    const long long grown = now += static_cast<long long>(size);
    long long top = peak;
    while (grown > top && !peak.compare_exchange_weak(top, grown)) {
    }
}
inline void OnFree(const volatile void* p)
{
    if (counting && p) now -= static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
}
#endif
}  // namespace heapdetail

template <class Run>
long long HeapPeak(Run&& run)
{
#ifdef QUADROVA_HEAP_HOOKS
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(&heapdetail::OnMalloc, &heapdetail::OnFree) != 0;
    if (!installed) {
        run();
        return -1;
    }
    heapdetail::now = 0, heapdetail::peak = 0;
    heapdetail::counting = true;
    run();
    heapdetail::counting = false;
    return heapdetail::peak;
#else
    run();
    return -1;
#endif
}

}  // namespace testsupport
