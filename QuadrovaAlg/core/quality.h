#pragma once
// Quality values: a running mean with its count, and the criteria that score
// objects carrying one.
#include <cstdint>

#include "core/root.h"

namespace KESL {

template <class T>
class tIQualified : public virtual Root {
public:
    virtual T Quality() const { return quality_; }
    virtual void AddQuality(const T& v)
    {
        if (count_ == 0)
            quality_ = v;
        else
            quality_ = static_cast<T>((static_cast<long double>(static_cast<std::uint64_t>(count_)) * quality_ + v) /
                                      (static_cast<long double>(count_) + 1));
        ++count_;
    }
    virtual void ResetQuality()
    {
        quality_ = 0;
        count_ = 0;
    }
    virtual bool HasQuality() const { return count_ > 0; }
    virtual T GetQuality() const { return quality_; }
    virtual unsigned QualityCount() const { return count_; }
    virtual void SetQuality(const T& v) { quality_ = v; }
    virtual void SetQualityCount(const unsigned& n) { count_ = n; }
    virtual ~tIQualified() = default;

private:
    T quality_ = 0;
    std::uint32_t count_ = 0;
};

template <class T>
class tIQualificator : public virtual Root {
public:
    // The criterion's value for an object; the caller rounds it to T and adds it.
    virtual long double Evaluate(tIQualified<T>& object) = 0;
    virtual ~tIQualificator() = default;
};

}  // namespace KESL
