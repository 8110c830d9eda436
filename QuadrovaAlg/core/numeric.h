#pragma once
// Numeric vectors and matrices: arrays of numbers that are also stored engine
// objects, written element by element as one field "data".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <valarray>

#include "core/fields.h"

namespace KESL {

template <class T>
class tVector : public std::valarray<T>, public virtual IStorage {
public:
    tVector() = default;
    tVector(ULong n, const T& fill) : std::valarray<T>(fill, n) {}
    tVector(const tVector&) = default;
    tVector& operator=(const tVector&) = default;

    KESL_CLASS_HEAD(tVector, "tVector<" + StorageTypeName(StorageTypeOf<T>()) + ">")

    ULong Size() const { return static_cast<ULong>(this->size()); }
    // Keeps the leading elements, fills new ones with zero.
    bool Resize(ULong n)
    {
        ResizeKeeping(n);
        return true;
    }
    // T() out of range.
    T GetAt(ULong i) const { return i < Size() ? std::valarray<T>::operator[](i) : T(); }
    bool SetAt(ULong i, const T& v)
    {
        if (i >= Size()) return false;
        std::valarray<T>::operator[](i) = v;
        return true;
    }

    // Element-wise arithmetic over the shorter of the two lengths, where the
    // plain array operators would read past the shorter one.
    tVector Difference(const tVector& o) const
    {
        const ULong n = std::min(Size(), o.Size());
        tVector d(n, T());
        for (ULong i = 0; i < n; ++i) d.SetAt(i, GetAt(i) - o.GetAt(i));
        return d;
    }
    tVector& Add(const tVector& o)
    {
        const ULong n = std::min(Size(), o.Size());
        for (ULong i = 0; i < n; ++i) std::valarray<T>::operator[](i) += o.GetAt(i);
        return *this;
    }
    // Both summed in double from 0.0.
    double Dot(const tVector& o) const
    {
        const ULong n = std::min(Size(), o.Size());
        double s = 0.0;
        for (ULong i = 0; i < n; ++i) s += static_cast<double>(GetAt(i)) * static_cast<double>(o.GetAt(i));
        return s;
    }
    double Distance(const tVector& o) const
    {
        const ULong n = std::min(Size(), o.Size());
        double s = 0.0;
        for (ULong i = 0; i < n; ++i) {
            const double d = static_cast<double>(GetAt(i)) - static_cast<double>(o.GetAt(i));
            s += d * d;
        }
        return std::sqrt(s);
    }

    Root* Clone(CopyMap* map, Root* target) const override
    {
        // Only an exact vector takes the numbers in place: a matrix target
        // would lose its shape.
        Root* exact = target && typeid(*target) == typeid(tVector) ? target : nullptr;
        CloneTarget copy(*this, map, exact, *this);
        if (copy.Reused()) {
            copy->ResizeKeeping(Size());
            for (ULong i = 0; i < Size(); ++i) copy->SetAt(i, GetAt(i));
        }
        return copy.Record();
    }

    KESL_STORAGE_BEGIN(tVector, IStorage)
    KESL_FIELD_BLOCK(data, T, Size, Resize, GetAt, SetAt)
    KESL_STORAGE_END()

protected:
    void ResizeKeeping(ULong n)
    {
        if (n == Size()) return;
        if (n == 0) {
            std::valarray<T>().swap(*this);
            return;
        }
        std::valarray<T> grown(T(), n);
        for (ULong i = 0, m = std::min(n, Size()); i < m; ++i) grown[i] = GetAt(i);
        grown.swap(*this);
    }
};

// Row-major: element (r, c) is element r * Cols() + c of the vector.
template <class T>
class tMatrix : public tVector<T> {
public:
    // A shape beyond kMaxElements makes an empty 0 x 0 matrix.
    tMatrix(ULong rows = 0, ULong cols = 0, T fill = T())
        : tVector<T>(Fits(rows, cols) ? rows * cols : 0, fill), rows_(Fits(rows, cols) ? rows : 0),
          cols_(Fits(rows, cols) ? cols : 0)
    {
    }
    tMatrix(const tMatrix&) = default;
    tMatrix& operator=(const tMatrix&) = default;

    KESL_CLASS_HEAD(tMatrix, "tMatrix<" + StorageTypeName(StorageTypeOf<T>()) + ">")

    // The row's first element; the row's columns follow it. No bounds test.
    T* operator[](ULong row) { return &std::valarray<T>::operator[](row * cols_); }
    const T* operator[](ULong row) const { return &std::valarray<T>::operator[](row * cols_); }

    ULong Rows() const { return rows_; }
    ULong Cols() const { return cols_; }
    // More elements than this are refused: a document's ragged rows widen
    // the whole matrix, and rows x cols must not wrap in 32 bits.
    static constexpr std::uint64_t kMaxElements = std::uint64_t(1) << 22;
    static constexpr bool Fits(ULong rows, ULong cols) { return std::uint64_t(rows) * cols <= kMaxElements; }

    // Keeps the leading elements in storage order, so 2 x 3 -> 3 x 2 moves
    // nothing. False, and nothing changed, beyond kMaxElements.
    bool Resize(ULong rows, ULong cols)
    {
        if (!Fits(rows, cols)) return false;
        this->ResizeKeeping(rows * cols);
        rows_ = rows;
        cols_ = cols;
        return true;
    }
    // T() out of range.
    T GetAt(ULong row, ULong col) const
    {
        if (row >= rows_ || col >= cols_) return T();
        return tVector<T>::GetAt(row * cols_ + col);
    }
    bool SetAt(ULong row, ULong col, const T& v)
    {
        if (row >= rows_ || col >= cols_) return false;
        return tVector<T>::SetAt(row * cols_ + col, v);
    }

    Root* Clone(CopyMap* map, Root* target) const override
    {
        CloneTarget copy(*this, map, target, *this);
        if (copy.Reused()) {
            copy->Resize(0, 0);
            copy->Resize(rows_, cols_);
            for (ULong i = 0; i < this->Size(); ++i) copy->tVector<T>::SetAt(i, tVector<T>::GetAt(i));
        }
        return copy.Record();
    }

    // Only the rows of numbers: the vector's own "data" is not repeated.
    KESL_STORAGE_BEGIN(tMatrix, IStorage)
    KESL_FIELD_BLOCK2D(data, T, Rows, Cols, Resize, GetAt, SetAt)
    KESL_STORAGE_END()

private:
    ULong rows_ = 0;
    ULong cols_ = 0;
};

using Vector = tVector<Real>;
using lVector = tVector<LReal>;
using iVector = tVector<Long>;
using Matrix = tMatrix<Real>;
using lMatrix = tMatrix<LReal>;
using iMatrix = tMatrix<Long>;

// Makes the six stored numeric containers from their type ids; the untyped
// integer instances are never made from a document.
Ptr<Root> CreateNumericObject(const std::string& typeId);

}  // namespace KESL
