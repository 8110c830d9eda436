#pragma once
// Typed pointer lists: the engine's collections of shared objects.
//
//   tIPtrListConst<I>   read-only list interface: Begin, End, Size, Front, Back.
//                       The list's copy is Root::Clone, answered by the owner.
//   tIPtrList<I>        modifiable interface: PushBack, PushFront, Erase, Clear,
//                       Resize, Remove, RemoveEmpty, SkipEmpty, Qualify, Sort,
//                       StableSort.
//   tStdPtrList<T,I>    both interfaces over a std::list<Ptr<T>> that the owner
//                       supplies (GetList, GetListConst), elements handed out
//                       as Ptr<I> (AsInterface, FromInterface).
//   tArrPtrList<I>      read-only list over an indexed store the owner answers
//                       (At, Size).
//   ApplyCriterion<T>   adds a criterion's value to the quality of each element
//                       of a range that carries one.
//
// Every list is a Root with virtual bases only, so an owner may derive from
// several interfaces (and from the std::list it supplies) and still have one
// Root. Positions are tIter values (core/iterator.h); the list classes' own
// root iterators are RootIteratorImpl and ArrIteratorImpl. A position keeps
// its list alive while some Ptr holds the list (a list nobody holds, such as
// one on the stack, is only pointed to); an owner that stores a position in
// its own list must drop it in Clear, or it holds itself.
//
// One name per operation. Other names in use for the same operations, which
// this code does not use:
//   Clear        Cleanup, Reset; it is also Root's clean-up hook, which
//                other parts call ReleaseMembers or Detach
//   AsInterface  ToInterface
//   GetListConst the const overload of GetList
//   RemoveEmpty  RemoveNulls, RemoveNull, RemoveInvalid
//   SkipEmpty    RemoveNullsFrom, RemoveEmptyFrom, SkipNull, SkipInvalid
//
// Null entries are always empty, and so is an entry that cannot be handed out
// as an I. An owner that counts more entries as empty (a vehicle of quantity
// 0, a packed set without boxes) overrides IsEmptyEntry rather than
// RemoveEmpty alone: RemoveEmpty and SkipEmpty both ask it, so the position
// SkipEmpty returns is never one that RemoveEmpty takes out.
//
// Sort and StableSort order by tIQualified<double>::Quality, strictly: an
// element moves ahead of another only when its quality is greater
// (descending) or smaller (ascending), so equal qualities keep their order.
// Elements without a quality (null, or not a tIQualified<double>) go after
// all others in their original order. Sort moves the list's nodes, so positions follow
// their elements; StableSort writes the sorted elements back into the nodes,
// so positions keep their places.
#include <cstdint>
#include <list>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/iterator.h"
#include "core/mergesort.h"
#include "core/quality.h"
#include "core/root.h"
#include "core/types.h"

namespace KESL {

namespace detail {

template <class It>
bool RangeDone(const It& at, const It& last)
{
    return at == last;
}
// A last position of another list is never reached; stop at the end.
template <class V>
bool RangeDone(const tIter<V>& at, const tIter<V>& last)
{
    return at.AtEnd() || at == last;
}

struct QualityKey {
    bool has = false;
    double quality = 0;
};

template <class P>
QualityKey KeyOf(const P& p)
{
    const auto* q = dynamic_cast<const tIQualified<double>*>(p.get());
    return q ? QualityKey{true, q->Quality()} : QualityKey{};
}

inline bool QualityBefore(const QualityKey& a, const QualityKey& b, bool descending)
{
    if (!a.has) return false;
    if (!b.has) return true;
    return descending ? a.quality > b.quality : a.quality < b.quality;
}

}  // namespace detail

// For each entry from first up to, not including, last whose object is also a
// tIQualified<double>, adds the criterion's value to its quality. Positions
// are std::list<Ptr<T>> iterators or tIter<Ptr<T>>.
template <class T, class It>
void ApplyCriterion(tIQualificator<double>& criterion, It first, It last)
{
    for (; !detail::RangeDone(first, last); ++first) {
        const Ptr<T>& p = *first;
        if (auto* q = dynamic_cast<tIQualified<double>*>(p.get()))
            q->AddQuality(static_cast<double>(criterion.Evaluate(*q)));
    }
}

template <class I>
class tIPtrListConst : public virtual Root {
public:
    using Iter = tIter<Ptr<I>>;

    virtual Iter Begin() const = 0;
    virtual Iter End() const = 0;
    virtual ULong Size() const = 0;
    // Null for an empty list.
    virtual Ptr<I> Front() const = 0;
    virtual Ptr<I> Back() const = 0;
};

template <class I>
class tIPtrList : public virtual tIPtrListConst<I> {
public:
    using Iter = tIter<Ptr<I>>;

    virtual void PushBack(const Ptr<I>& p) = 0;
    virtual void PushFront(const Ptr<I>& p) = 0;
    // Removes the entry at a position of this list and returns the position
    // after it; any other position (another list's, the end, an empty one)
    // comes back unchanged and nothing is removed.
    virtual Iter Erase(const Iter& pos) = 0;
    // Removes and releases every entry.
    void Clear() override = 0;
    // New entries at the end are null; surplus ones go from the end.
    virtual void Resize(ULong n) = 0;
    // Removes every entry holding the same object as p (null entries for null).
    virtual ULong Remove(const Ptr<I>& p) = 0;

    // Asked of entries that hold an object; null entries are always empty.
    virtual bool IsEmptyEntry(const Ptr<I>&) const { return false; }
    bool IsEmptyAt(const Ptr<I>& p) const { return !p || IsEmptyEntry(p); }

    // Removes the empty entries; returns how many.
    virtual ULong RemoveEmpty()
    {
        ULong removed = 0;
        Iter it = this->Begin();
        while (!it.AtEnd()) {
            if (IsEmptyAt(*it)) {
                const ULong before = this->Size();
                Iter next = Erase(it);
                if (this->Size() < before) {
                    it = std::move(next);
                    ++removed;
                    continue;
                }
            }
            it.Next();
        }
        return removed;
    }
    // Moves a copy of from past empty entries (never past the end), then
    // removes every empty entry; the copy stays valid and is returned.
    virtual Iter SkipEmpty(const Iter& from)
    {
        Iter it = from;
        while (!it.AtEnd() && IsEmptyAt(*it)) it.Next();
        RemoveEmpty();
        return it;
    }

    virtual void Qualify(tIQualificator<double>& criterion) = 0;
    virtual void Sort(bool descending) = 0;
    virtual void StableSort(bool descending) = 0;
};

template <class T, class I = T, template <class...> class C = std::list>
class tStdPtrList : public virtual tIPtrList<I> {
public:
    using List = C<Ptr<T>>;
    using Iter = tIter<Ptr<I>>;
    class RootIteratorImpl;

    // The owner's list; every operation works on it.
    virtual List& GetList() = 0;
    virtual const List& GetListConst() const = 0;

    // Plain copies when T is I; a T that is not an I hands out null, and
    // FromInterface gives null for an object that is not a T.
    virtual Ptr<I> AsInterface(const Ptr<T>& p) const
    {
        if constexpr (std::is_convertible_v<T*, I*>)
            return Ptr<I>(p.get());
        else
            return Ptr<I>(dynamic_cast<I*>(p.get()));
    }
    virtual Ptr<T> FromInterface(const Ptr<I>& p) const
    {
        if constexpr (std::is_convertible_v<I*, T*>)
            return Ptr<T>(p.get());
        else
            return Ptr<T>(dynamic_cast<T*>(p.get()));
    }

    Iter Begin() const override { return MakeIter(GetListConst().begin()); }
    Iter End() const override { return MakeIter(GetListConst().end()); }
    ULong Size() const override { return static_cast<ULong>(GetListConst().size()); }
    Ptr<I> Front() const override
    {
        const List& l = GetListConst();
        return l.empty() ? Ptr<I>() : AsInterface(l.front());
    }
    Ptr<I> Back() const override
    {
        const List& l = GetListConst();
        return l.empty() ? Ptr<I>() : AsInterface(l.back());
    }

    // An object that is not a T is still added, as a null entry.
    void PushBack(const Ptr<I>& p) override { GetList().push_back(FromInterface(p)); }
    void PushFront(const Ptr<I>& p) override { GetList().push_front(FromInterface(p)); }

    Iter Erase(const Iter& pos) override
    {
        auto* at = dynamic_cast<RootIteratorImpl*>(pos.Iterator());
        if (!at || at->Owner() != this || at->AtEnd()) return pos;
        return MakeIter(GetList().erase(at->GetPosition()));
    }

    // The entries are released after the list is empty, so an element's
    // destructor never sees a half-cleared list.
    void Clear() override
    {
        List old;
        old.swap(GetList());
    }

    void Resize(ULong n) override { GetList().resize(n); }

    ULong Remove(const Ptr<I>& p) override
    {
        const Ptr<I> object = p;  // p may be an entry of this list
        List& l = GetList();
        ULong removed = 0;
        for (auto it = l.begin(); it != l.end();) {
            if (*it == object) {
                it = l.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
        return removed;
    }

    // An entry that cannot be handed out as an I counts as empty as well.
    ULong RemoveEmpty() override
    {
        List& l = GetList();
        ULong removed = 0;
        for (auto it = l.begin(); it != l.end();) {
            if (!*it || this->IsEmptyAt(AsInterface(*it))) {
                it = l.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
        return removed;
    }

    void Qualify(tIQualificator<double>& criterion) override
    {
        const List& l = GetListConst();
        ApplyCriterion<T>(criterion, l.begin(), l.end());
    }

    void Sort(bool descending) override
    {
        List& l = GetList();
        if (l.size() < 2) return;
        struct Entry {
            detail::QualityKey key;
            typename List::iterator node;
        };
        std::vector<Entry> order;
        order.reserve(l.size());
        for (auto it = l.begin(); it != l.end(); ++it) order.push_back({detail::KeyOf(*it), it});
        StableMergeSort(order, [descending](const Entry& a, const Entry& b) {
            return detail::QualityBefore(a.key, b.key, descending);
        });
        for (const Entry& e : order) l.splice(l.end(), l, e.node);
    }

    void StableSort(bool descending) override
    {
        List& l = GetList();
        if (l.size() < 2) return;
        struct Entry {
            detail::QualityKey key;
            Ptr<T> element;
        };
        std::vector<Entry> order;
        order.reserve(l.size());
        for (const Ptr<T>& p : l) order.push_back({detail::KeyOf(p), p});
        StableMergeSort(order, [descending](const Entry& a, const Entry& b) {
            return detail::QualityBefore(a.key, b.key, descending);
        });
        auto it = l.begin();
        for (const Entry& e : order) *it++ = e.element;
    }

    // A position in the list: the list node, the list, and the element there
    // as an I (read afresh on every Get, null at the end).
    class RootIteratorImpl : public tRootIterator<Ptr<I>> {
    public:
        using Position = typename List::const_iterator;

        // Holds a reference to the list while the list is held by a Ptr;
        // a list nobody holds (on the stack, being built) is only pointed to.
        RootIteratorImpl(const tStdPtrList* list, Position pos) : pos_(pos), list_(list)
        {
            if (list_ && list_->RefCount() > 0) keep_ = list_;
        }

        const Ptr<I>& Get() const override
        {
            value_ = AtEnd() ? Ptr<I>() : list_->AsInterface(*pos_);
            return value_;
        }
        bool Equal(const tRootIterator<Ptr<I>>& other) const override
        {
            const auto* o = dynamic_cast<const RootIteratorImpl*>(&other);
            return o && o->list_ == list_ && o->pos_ == pos_;
        }
        void Next() override
        {
            if (!AtEnd()) ++pos_;
        }
        void Prev() override
        {
            if (list_ && pos_ != list_->GetListConst().begin()) --pos_;
        }
        bool AtEnd() const override { return !list_ || pos_ == list_->GetListConst().end(); }
        Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override
        {
            return CloneSelf(*this, map, target);
        }

        const tStdPtrList* Owner() const { return list_; }
        Position GetPosition() const { return pos_; }

    private:
        Position pos_;
        const tStdPtrList* list_;
        Ptr<const Root> keep_;
        mutable Ptr<I> value_;
    };

protected:
    Iter MakeIter(typename List::const_iterator pos) const { return Iter(new RootIteratorImpl(this, pos)); }
};

template <class I>
class tArrPtrList : public virtual tIPtrListConst<I> {
public:
    using Iter = tIter<Ptr<I>>;
    class ArrIteratorImpl;

    // The entry at index 0 .. Size() - 1; the owner answers it and Size.
    virtual Ptr<I> At(Long index) const = 0;

    Iter Begin() const override { return MakeIter(0); }
    Iter End() const override { return MakeIter(EndIndex()); }
    Ptr<I> Front() const override { return EndIndex() > 0 ? At(0) : Ptr<I>(); }
    Ptr<I> Back() const override
    {
        const Long n = EndIndex();
        return n > 0 ? At(n - 1) : Ptr<I>();
    }

    // A position by index: the list, the index, and the element there.
    class ArrIteratorImpl : public tRootIterator<Ptr<I>> {
    public:
        ArrIteratorImpl(const tArrPtrList* list, Long index) : index_(index), list_(list)
        {
            if (list_ && list_->RefCount() > 0) keep_ = list_;
        }

        const Ptr<I>& Get() const override
        {
            value_ = InRange() ? list_->At(index_) : Ptr<I>();
            return value_;
        }
        bool Equal(const tRootIterator<Ptr<I>>& other) const override
        {
            const auto* o = dynamic_cast<const ArrIteratorImpl*>(&other);
            return o && o->list_ == list_ && o->index_ == index_;
        }
        void Next() override
        {
            if (!AtEnd()) ++index_;
        }
        void Prev() override
        {
            if (list_ && index_ > 0) --index_;
        }
        bool AtEnd() const override { return !list_ || index_ >= list_->EndIndex(); }
        Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override
        {
            return CloneSelf(*this, map, target);
        }

    private:
        bool InRange() const { return list_ && index_ >= 0 && index_ < list_->EndIndex(); }

        Long index_;
        const tArrPtrList* list_;
        Ptr<const Root> keep_;
        mutable Ptr<I> value_;
    };

protected:
    Iter MakeIter(Long index) const { return Iter(new ArrIteratorImpl(this, index)); }

private:
    Long EndIndex() const
    {
        const ULong n = this->Size();
        return n > static_cast<ULong>(INT32_MAX) ? INT32_MAX : static_cast<Long>(n);
    }
};

}  // namespace KESL
