#pragma once
// Points of the packing geometry: integer points in the plane and in space,
// and the real point of mass centres and the view. A point is a full engine
// object but stores nothing by itself; owners store its coordinates.
#include <cmath>
#include <limits>
#include <type_traits>

#include "core/logger.h"
#include "core/root.h"
#include "core/storage.h"
#include "core/types.h"

namespace KESL::Q6D {

// Vehicle axes: x along the length, y across, z up (the floor is z = 0).
inline constexpr UShort kAxisX = 0;
inline constexpr UShort kAxisY = 1;
inline constexpr UShort kAxisZ = 2;

namespace detail {

// Integer coordinates wrap around in 32 bits instead of overflowing: signed
// overflow is undefined, and positions read from files can be anything.
template <class T>
T WrapAdd(T a, T b)
{
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
    } else {
        return a + b;
    }
}

template <class T>
T WrapSub(T a, T b)
{
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
    } else {
        return a - b;
    }
}

template <class T>
T WrapMul(T a, T b)
{
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(static_cast<U>(a) * static_cast<U>(b)));
    } else {
        return a * b;
    }
}

// Truncates toward zero; the one overflowing quotient (minimum / -1) wraps.
template <class T>
T WrapDiv(T a, T b)
{
    if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        if (b == -1) return WrapSub<T>(0, a);
    }
    return a / b;
}

// Toward zero into 32 bits, whatever the rounding mode; NaN gives 0 and
// values beyond the range stop at its ends, as the cast alone is undefined
// there.
inline Long TruncToLong(double v)
{
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<Long>::min())) return std::numeric_limits<Long>::min();
    if (v >= static_cast<double>(std::numeric_limits<Long>::max())) return std::numeric_limits<Long>::max();
    return static_cast<Long>(v);
}

}  // namespace detail

template <class T, int N>
class tPointNd : public virtual Root, public virtual Logger, public virtual KESL::IStorage {
    static_assert(N >= 1, "a point has at least one axis");

public:
    using value_type = T;
    static constexpr int kDim = N;

    tPointNd() = default;
    tPointNd(const T& x, const T& y)
        requires(N == 2)
        : c_{x, y}
    {
    }
    tPointNd(const T& x, const T& y, const T& z)
        requires(N == 3)
        : c_{x, y, z}
    {
    }
    // The real point of an integer position.
    template <class L>
        requires(N == 3 && std::is_floating_point_v<T> && std::is_same_v<L, Long>)
    tPointNd(const tPointNd<L, 3>& p) : c_{static_cast<T>(p[0]), static_cast<T>(p[1]), static_cast<T>(p[2])}
    {
    }
    // Copy and assignment take the coordinates and the logger links; the
    // count and identity stay the object's own (Root).
    tPointNd(const tPointNd&) = default;
    tPointNd& operator=(const tPointNd&) = default;

    T& operator[](int axis) { return c_[axis]; }
    const T& operator[](int axis) const { return c_[axis]; }
    // Contiguous coordinates in axis order, for array fields of owners.
    T* data() { return c_; }
    const T* data() const { return c_; }

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override
    {
        return KESL::CloneSelf(*this, map, target);
    }

    tPointNd& operator+=(const tPointNd& o)
    {
        for (int a = 0; a < N; ++a) c_[a] = detail::WrapAdd(c_[a], o.c_[a]);
        return *this;
    }
    tPointNd& operator-=(const tPointNd& o)
    {
        for (int a = 0; a < N; ++a) c_[a] = detail::WrapSub(c_[a], o.c_[a]);
        return *this;
    }
    tPointNd& operator*=(const T& s)
    {
        for (int a = 0; a < N; ++a) c_[a] = detail::WrapMul(c_[a], s);
        return *this;
    }
    // Dividing an integer point by 0 is the caller's error.
    tPointNd& operator/=(const T& s)
    {
        for (int a = 0; a < N; ++a) c_[a] = detail::WrapDiv(c_[a], s);
        return *this;
    }

    friend tPointNd operator+(const tPointNd& a, const tPointNd& b)
    {
        tPointNd r(a);
        return r += b;
    }
    friend tPointNd operator-(const tPointNd& a, const tPointNd& b)
    {
        tPointNd r(a);
        return r -= b;
    }
    friend tPointNd operator*(const tPointNd& p, const T& s)
    {
        tPointNd r(p);
        return r *= s;
    }
    friend tPointNd operator*(const T& s, const tPointNd& p)
    {
        tPointNd r(p);
        return r *= s;
    }
    friend tPointNd operator/(const tPointNd& p, const T& s)
    {
        tPointNd r(p);
        return r /= s;
    }
    // Equal when every coordinate is equal exactly.
    friend bool operator==(const tPointNd& a, const tPointNd& b)
    {
        for (int i = 0; i < N; ++i)
            if (!(a.c_[i] == b.c_[i])) return false;
        return true;
    }

private:
    T c_[N] = {};
};

// A copy of p moved by delta along one axis.
inline tPointNd<Long, 3> ShiftPoint(const tPointNd<Long, 3>& p, const UShort& axis, Long delta)
{
    tPointNd<Long, 3> r(p);
    if (axis < 3) r[axis] = detail::WrapAdd(r[axis], delta);
    return r;
}

// A copy of p moved along one axis by delta truncated toward zero.
inline tPointNd<Long, 3> ShiftPointReal(const tPointNd<Long, 3>& p, const UShort& axis, double delta)
{
    return ShiftPoint(p, axis, detail::TruncToLong(delta));
}

// A copy of p moved along axisA, then along axisB, each delta truncated
// toward zero on its own.
inline tPointNd<Long, 3> ShiftPoint2(const tPointNd<Long, 3>& p, const UShort& axisA, const UShort& axisB,
                                     double deltaA, double deltaB)
{
    return ShiftPointReal(ShiftPointReal(p, axisA, deltaA), axisB, deltaB);
}

}  // namespace KESL::Q6D
