#pragma once
// Polymorphic positions in the typed pointer lists (core/ptrlist.h).
//
// tRootIterator<V> is the interface every list's own position class
// implements; V is the Ptr<I> the list hands out. tIter<V> is the value type
// callers pass around: it owns one root iterator of its own, and copying a
// tIter clones that iterator, so two tIter values never move each other.
//
//   for (tIter<Ptr<IBox>> it = list.Begin(); !it.AtEnd(); ++it) use(*it);
//
// The names Get/GetConst, Equal/NotEqual, Next/Prev are the engine's; AtEnd
// is our addition so that loops and pruning need not build an end position.
#include "core/root.h"

template <class V>
class tRootIterator : public virtual Root {
public:
    // The element at the position; null at the end.
    virtual const V& Get() const = 0;
    const V& GetConst() const { return Get(); }
    // Same list object and same position. Positions of another class or of
    // another list are never equal.
    virtual bool Equal(const tRootIterator& other) const = 0;
    virtual bool NotEqual(const tRootIterator& other) const { return !Equal(other); }
    // One step forward or back; never past the end nor before the first entry.
    virtual void Next() = 0;
    virtual void Prev() = 0;
    virtual bool AtEnd() const = 0;

    // A new position at the same place (through Root::Clone, without a map).
    Ptr<tRootIterator> Copy() const
    {
        Ptr<Root> copy(Clone(nullptr, nullptr));
        return DynamicCast<tRootIterator>(copy);
    }
};

template <class V>
class tIter {
public:
    using RootIter = tRootIterator<V>;

    // The empty iterator: equal only to another empty one.
    tIter() = default;
    // A freshly made iterator that nobody holds is taken over; one that is
    // held elsewhere is cloned, so the holder's position stays its own.
    explicit tIter(RootIter* it) : it_(it && it->RefCount() > 0 ? it->Copy() : Ptr<RootIter>(it)) {}
    explicit tIter(const Ptr<RootIter>& it) : it_(it ? it->Copy() : Ptr<RootIter>()) {}
    tIter(const tIter& o) : it_(o.it_ ? o.it_->Copy() : Ptr<RootIter>()) {}
    tIter(tIter&& o) noexcept : it_(o.it_) { o.it_ = nullptr; }
    tIter& operator=(const tIter& o)
    {
        if (this != &o) it_ = o.it_ ? o.it_->Copy() : Ptr<RootIter>();
        return *this;
    }
    tIter& operator=(tIter&& o) noexcept
    {
        if (this != &o) {
            it_ = o.it_;
            o.it_ = nullptr;
        }
        return *this;
    }

    // The empty iterator counts as being at the end.
    bool AtEnd() const { return !it_ || it_->AtEnd(); }
    RootIter* Iterator() const { return it_.get(); }

    const V& Get() const { return it_ ? it_->Get() : Null(); }
    const V& GetConst() const { return Get(); }
    const V& operator*() const { return Get(); }
    const V* operator->() const { return &Get(); }

    tIter& Next()
    {
        if (it_) it_->Next();
        return *this;
    }
    tIter& Prev()
    {
        if (it_) it_->Prev();
        return *this;
    }
    tIter& operator++() { return Next(); }
    tIter& operator--() { return Prev(); }

    bool Equal(const tIter& o) const
    {
        if (!it_ || !o.it_) return !it_ && !o.it_;
        return it_->Equal(*o.it_);
    }
    bool NotEqual(const tIter& o) const { return !Equal(o); }
    bool operator==(const tIter& o) const { return Equal(o); }
    bool operator!=(const tIter& o) const { return !Equal(o); }

private:
    static const V& Null()
    {
        static const V null;
        return null;
    }

    Ptr<RootIter> it_;
};
