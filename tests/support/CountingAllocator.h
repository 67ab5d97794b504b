#pragma once
// Replaces the global operator new and delete of a program with forms that count every
// allocation, for the programs that measure what a frame takes from the heap. Replacement
// functions may be defined only once per program: include this header in one source
// file of the program, its main one.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace test {

// Heap allocations made so far by the program.
inline std::atomic<std::uint64_t> allocations{0};
// Called with each allocation's number if set; it must not allocate.
inline void (*onAllocation)(std::uint64_t number) = nullptr;

namespace detail {
inline void count() {
    const std::uint64_t number = allocations.fetch_add(1, std::memory_order_relaxed);
    if (onAllocation) onAllocation(number);
}

inline void* allocate(std::size_t size) {
    count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

inline void* allocateAligned(std::size_t size, std::align_val_t align) {
    count();
    const auto a = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}
} // namespace detail

} // namespace test

// Every form, so that nothing is taken by one allocator and given back to another.
void* operator new(std::size_t size) { return test::detail::allocate(size); }
void* operator new[](std::size_t size) { return test::detail::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    test::detail::count();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    test::detail::count();
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return test::detail::allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return test::detail::allocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
