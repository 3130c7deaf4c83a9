#pragma once
// std::vector on 64-byte aligned storage, so FFTW's SIMD plans apply to the work arrays.

#include <cstddef>
#include <new>
#include <vector>

template <typename T>
struct AlignedAllocator {
    using value_type = T;
    static constexpr std::align_val_t Alignment{64};

    AlignedAllocator() = default;
    template <typename U>
    AlignedAllocator(const AlignedAllocator<U>&) noexcept {}

    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), Alignment)); }
    // The unsized aligned delete: clang declares the sized one only with -fsized-deallocation.
    void deallocate(T* p, size_t) noexcept { ::operator delete(p, Alignment); }

    template <typename U>
    bool operator==(const AlignedAllocator<U>&) const noexcept { return true; }
};

template <typename T>
using AlignedVector = std::vector<T, AlignedAllocator<T>>;
