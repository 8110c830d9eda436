#pragma once
// Descriptor templates: how a stored class declares its fields.
//
// A class lists its stored fields once, after the members they refer to:
//
//     class Frame : public virtual KESL::IStorage {
//         KESL::Long width = 0;
//         Ptr<Point> origin;
//         KESL::ULong size[3] = {};
//         std::list<Ptr<Point>> points;
//     public:
//         KESL_STORAGE_BEGIN(Frame, KESL::IStorage)
//             KESL_FIELD(width)              // plain member, read and written in place
//             KESL_FIELD_REF(origin)         // Ptr<I> member; a set checks the class
//             KESL_FIELD_ARRAY(size)         // fixed array; its length cannot change
//             KESL_FIELD_LIST(points)        // std::list of Ptr<T> or of std::string
//         KESL_STORAGE_END()
//     };
//
// The chain is the listed fields in order, then the chain of the named stored
// base (its GetStorageData called statically on that base part, so virtual
// bases work); for KESL::IStorage the chain ends. A class with no fields of its
// own writes KESL_STORAGE_BEGIN and KESL_STORAGE_END only. The _AT forms take
// the value type and an lvalue expression over `o` (the owner, as Class&)
// where the field is not a plain member of that name, such as the class's own
// list base or an array whose length the owner decides:
//
//     KESL_FIELD_LIST_AT(item_list, ItemPtrList, static_cast<ItemPtrList&>(o))
//     KESL_FIELD_ARRAY_AT(size_value, KESL::ULong, o.size, o.GetDims())
//     KESL_FIELD_FUNC(info_value, std::string, GetInfo, SetInfo)  // o.GetInfo(), o.SetInfo(v)
//     KESL_FIELD_BLOCK(data, T, Size, Resize, GetAt, SetAt)       // numeric block over members
//     KESL_FIELD_BLOCK2D(data, T, Rows, Cols, Resize, GetAt, SetAt)  // rows of numbers
//
// Each field becomes a nested class Class::StorageDataImpl_<name> whose Name
// is the field's identifier; GetStorageData hands out the first of them. Every
// descriptor keeps a held owner alive (a counted reference), only borrows an
// owner that nothing holds, and is made anew on each step.
#include <iterator>
#include <list>
#include <string>
#include <type_traits>

#include "core/storage.h"

namespace KESL {

// Overrides the one accessor pair that matches a value type; types without a
// storage code override nothing, so every typed access of them fails.
template <class T>
class TypedAccess : public virtual StorageData {
protected:
    virtual bool GetValue(T& out) const = 0;
    virtual bool SetValue(const T& value) = 0;
};

#define KESL_TYPED_ACCESS(N, T)                                          \
    template <>                                                          \
    class TypedAccess<T> : public virtual StorageData {                  \
    public:                                                              \
        bool Get##N(T& out) const override { return GetValue(out); }     \
        bool Set##N(const T& value) override { return SetValue(value); } \
                                                                         \
    protected:                                                           \
        virtual bool GetValue(T& out) const = 0;                         \
        virtual bool SetValue(const T& value) = 0;                       \
    };
KESL_TYPED_ACCESS(Bool, bool)
KESL_TYPED_ACCESS(Byte, Byte)
KESL_TYPED_ACCESS(Short, Short)
KESL_TYPED_ACCESS(UShort, UShort)
KESL_TYPED_ACCESS(Long, Long)
KESL_TYPED_ACCESS(ULong, ULong)
KESL_TYPED_ACCESS(Real, Real)
KESL_TYPED_ACCESS(LReal, LReal)
KESL_TYPED_ACCESS(String, std::string)
KESL_TYPED_ACCESS(RootRef, Ptr<Root>)
KESL_TYPED_ACCESS(DateTime, DateTime)
#undef KESL_TYPED_ACCESS

// Common base of every descriptor of a part of an X: the owner, kept alive
// while the descriptor lives when something holds it, only borrowed when
// nothing does, so asking an unheld object for its fields never destroys it.
template <class X>
class StorageDataImplBase : public virtual StorageData {
public:
    explicit StorageDataImplBase(const Keep<X>& o) : owner(o) {}
    StorageDataImplBase(const StorageDataImplBase&) = default;
    StorageDataImplBase& operator=(const StorageDataImplBase&) = default;
    std::string Name() const override { return ""; }
    StorageType Type() const override { return stUnknown; }

protected:
    Keep<X> owner;
};

// --- value kinds -----------------------------------------------------------

template <class T, class X>
class StorageDataImplAttr : public StorageDataImplBase<X>, public TypedAccess<T> {
public:
    StorageDataImplAttr(const Keep<X>& o, T* member) : StorageDataImplBase<X>(o), attr_ptr(member) {}
    StorageType Type() const override { return StorageTypeOf<T>(); }

protected:
    bool GetValue(T& out) const override
    {
        out = *attr_ptr;
        return true;
    }
    bool SetValue(const T& value) override
    {
        *attr_ptr = value;
        return true;
    }

private:
    T* attr_ptr;
};

template <class T, class X>
class StorageDataImplFunc : public StorageDataImplBase<X>, public TypedAccess<T> {
public:
    using Getter = T (*)(const X&);
    using Setter = bool (*)(X&, const T&);
    StorageDataImplFunc(const Keep<X>& o, Getter g, Setter s) : StorageDataImplBase<X>(o), getter(g), setter(s) {}
    StorageType Type() const override { return StorageTypeOf<T>(); }

protected:
    bool GetValue(T& out) const override
    {
        out = getter(*this->owner);
        return true;
    }
    bool SetValue(const T& value) override { return setter(*this->owner, value); }

private:
    Getter getter;
    Setter setter;
};

// Reference fields: an empty value clears the member; an object that is not
// an I is refused and the member keeps its value.
template <class I>
Ptr<Root> GetRootOf(const Ptr<I>& member)
{
    return member ? Ptr<Root>(const_cast<std::remove_const_t<I>*>(member.get())) : Ptr<Root>();
}

template <class I>
bool SetRootOf(Ptr<I>& member, const Ptr<Root>& value)
{
    if (!value) {
        member = nullptr;
        return true;
    }
    I* typed = dynamic_cast<I*>(value.get());
    if (!typed) return false;
    member = typed;
    return true;
}

// --- element kinds ---------------------------------------------------------

template <class T, class X>
class StorageDataImplArrayIndex : public StorageDataImplBase<X>, public TypedAccess<T> {
public:
    StorageDataImplArrayIndex(const Keep<X>& o, T* first, ULong n)
        : StorageDataImplBase<X>(o), count(n), first_ptr(first)
    {
    }
    StorageType Type() const override { return StorageTypeOf<T>(); }
    Ptr<StorageData> Next() override { return Ptr<StorageData>(Advance()); }
    Ptr<const StorageData> NextConst() const override { return Ptr<const StorageData>(Advance()); }
    Root* Clone(CopyMap* map, Root* target) const override { return CloneSelf(*this, map, target); }

protected:
    bool GetValue(T& out) const override
    {
        if (index >= count) return false;
        out = first_ptr[index];
        return true;
    }
    bool SetValue(const T& value) override
    {
        if (index >= count) return false;
        first_ptr[index] = value;
        return true;
    }

private:
    StorageDataImplArrayIndex* Advance() const
    {
        if (index + 1 >= count) return nullptr;
        auto* next = new StorageDataImplArrayIndex(*this);
        ++next->index;
        return next;
    }

    ULong index = 0;
    ULong count;
    T* first_ptr;
};

namespace detail {
template <class E>
struct ListElement;
template <class T>
struct ListElement<Ptr<T>> {
    static constexpr StorageType code = stRootRef;
    static Ptr<Root> AsRoot(const Ptr<T>& e) { return GetRootOf(e); }
    // An object of another class leaves the element empty.
    static bool FromRoot(Ptr<T>& e, const Ptr<Root>& v)
    {
        e = v ? dynamic_cast<T*>(v.get()) : nullptr;
        return true;
    }
};
template <>
struct ListElement<std::string> {
    static constexpr StorageType code = stString;
    static Ptr<Root> AsRoot(const std::string&) { return Ptr<Root>(); }
    static bool FromRoot(std::string&, const Ptr<Root>&) { return false; }
};
}  // namespace detail

template <class It, class X>
class StorageDataImplIterIndex : public StorageDataImplBase<X> {
    using E = typename std::iterator_traits<It>::value_type;
    using Traits = detail::ListElement<E>;

public:
    StorageDataImplIterIndex(const Keep<X>& o, It cur, It last) : StorageDataImplBase<X>(o), current(cur), end(last) {}
    StorageType Type() const override { return Traits::code; }

    bool GetRootRef(Ptr<Root>& out) const override
    {
        if (current == end) return false;
        out = Traits::AsRoot(*current);
        return true;
    }
    bool SetRootRef(const Ptr<Root>& value) override
    {
        if (current == end) return false;
        return Traits::FromRoot(*current, value);
    }
    bool GetString(std::string& out) const override
    {
        if constexpr (std::is_same_v<E, std::string>) {
            if (current == end) return false;
            out = *current;
            return true;
        } else {
            return StorageData::GetString(out);
        }
    }
    bool SetString(const std::string& value) override
    {
        if constexpr (std::is_same_v<E, std::string>) {
            if (current == end) return false;
            *current = value;
            return true;
        } else {
            return StorageData::SetString(value);
        }
    }
    // The element in the list's own type, for code that knows the element class.
    bool Get(E& out) const
    {
        if (current == end) return false;
        out = *current;
        return true;
    }
    bool Set(const E& value)
    {
        if (current == end) return false;
        *current = value;
        return true;
    }

    Ptr<StorageData> Next() override { return Ptr<StorageData>(Advance()); }
    Ptr<const StorageData> NextConst() const override { return Ptr<const StorageData>(Advance()); }
    Root* Clone(CopyMap* map, Root* target) const override { return CloneSelf(*this, map, target); }

private:
    StorageDataImplIterIndex* Advance() const
    {
        if (current == end) return nullptr;
        It next = std::next(current);
        if (next == end) return nullptr;
        auto* copy = new StorageDataImplIterIndex(*this);
        copy->current = next;
        return copy;
    }

    It current;
    It end;
};

// --- container kinds -------------------------------------------------------

template <class T, class X>
class StorageDataImplArray : public StorageDataImplBase<X> {
public:
    StorageDataImplArray(const Keep<X>& o, T* first, ULong n) : StorageDataImplBase<X>(o), count(n), first_ptr(first) {}
    StorageType Type() const override { return stBlock; }
    ULong ULongValue() const override { return count; }
    // A fixed array keeps its length.
    bool SetULongValue(const ULong& n) override { return n == count; }
    Ptr<StorageData> FirstElement() override { return Ptr<StorageData>(First()); }
    Ptr<const StorageData> FirstElementConst() const override { return Ptr<const StorageData>(First()); }

private:
    StorageData* First() const
    {
        if (count == 0 || !first_ptr) return nullptr;
        return new StorageDataImplArrayIndex<T, X>(this->owner, first_ptr, count);
    }

    ULong count;
    T* first_ptr;
};

template <class L, class X>
class StorageDataImplIter : public StorageDataImplBase<X> {
    using It = typename L::iterator;

public:
    StorageDataImplIter(const Keep<X>& o, L* l) : StorageDataImplBase<X>(o), list(l) {}
    StorageType Type() const override { return stBlock; }
    ULong ULongValue() const override { return static_cast<ULong>(list->size()); }
    // Shrinks from the back; grows with empty references or texts.
    bool SetULongValue(const ULong& n) override
    {
        list->resize(n);
        return true;
    }
    Ptr<StorageData> FirstElement() override { return Ptr<StorageData>(First()); }
    Ptr<const StorageData> FirstElementConst() const override { return Ptr<const StorageData>(First()); }

private:
    StorageData* First() const
    {
        if (list->empty() || list->begin() == list->end()) return nullptr;
        return new StorageDataImplIterIndex<It, X>(this->owner, list->begin(), list->end());
    }

    L* list;
};

// A one-dimensional numeric block over four operations of its owner. The
// size is asked anew on every access, so a resize during a walk is seen.
template <class T, class X>
struct BlockOps {
    ULong (*size)(const X&);
    bool (*resize)(X&, ULong);
    T (*get)(const X&, ULong);
    bool (*set)(X&, ULong, const T&);
};

template <class T, class X>
class StorageDataImplIndex : public StorageDataImplBase<X>, public TypedAccess<T> {
public:
    StorageDataImplIndex(const Keep<X>& o, const BlockOps<T, X>& f, ULong i)
        : StorageDataImplBase<X>(o), ops(f), index(i)
    {
    }
    StorageType Type() const override { return StorageTypeOf<T>(); }
    Ptr<StorageData> Next() override { return Ptr<StorageData>(Advance()); }
    Ptr<const StorageData> NextConst() const override { return Ptr<const StorageData>(Advance()); }
    Root* Clone(CopyMap* map, Root* target) const override { return CloneSelf(*this, map, target); }

protected:
    bool GetValue(T& out) const override
    {
        if (index >= ops.size(*this->owner)) return false;
        out = ops.get(*this->owner, index);
        return true;
    }
    bool SetValue(const T& value) override
    {
        if (index >= ops.size(*this->owner)) return false;
        return ops.set(*this->owner, index, value);
    }

private:
    StorageDataImplIndex* Advance() const
    {
        if (index + 1 >= ops.size(*this->owner)) return nullptr;
        auto* next = new StorageDataImplIndex(*this);
        ++next->index;
        return next;
    }

    BlockOps<T, X> ops;
    ULong index;
};

template <class T, class X>
class StorageDataImplBlock : public StorageDataImplBase<X> {
public:
    StorageDataImplBlock(const Keep<X>& o, const BlockOps<T, X>& f) : StorageDataImplBase<X>(o), ops(f) {}
    StorageType Type() const override { return stBlock; }
    ULong ULongValue() const override { return ops.size(*this->owner); }
    bool SetULongValue(const ULong& n) override { return ops.resize(*this->owner, n); }
    Ptr<StorageData> FirstElement() override { return Ptr<StorageData>(First()); }
    Ptr<const StorageData> FirstElementConst() const override { return Ptr<const StorageData>(First()); }

private:
    StorageData* First() const
    {
        if (ops.size(*this->owner) == 0) return nullptr;
        return new StorageDataImplIndex<T, X>(this->owner, ops, 0);
    }

    BlockOps<T, X> ops;
};

// A two-dimensional numeric block over five operations of its owner; one
// column count for the whole matrix. Nothing is cached: every count and
// bounds test asks the owner again.
template <class T, class X>
struct Block2dOps {
    ULong (*rows)(const X&);
    ULong (*cols)(const X&);
    bool (*resize)(X&, ULong, ULong);
    T (*get)(const X&, ULong, ULong);
    bool (*set)(X&, ULong, ULong, const T&);
};

template <class T, class X>
class StorageDataImplIndex2d : public StorageDataImplBase<X>, public TypedAccess<T> {
public:
    StorageDataImplIndex2d(const Keep<X>& o, const Block2dOps<T, X>& f, ULong r, ULong c)
        : StorageDataImplBase<X>(o), row(r), col(c), ops(f)
    {
    }
    StorageType Type() const override { return StorageTypeOf<T>(); }
    // Never moves on to the next row.
    Ptr<StorageData> Next() override { return Ptr<StorageData>(Advance()); }
    Ptr<const StorageData> NextConst() const override { return Ptr<const StorageData>(Advance()); }
    Root* Clone(CopyMap* map, Root* target) const override { return CloneSelf(*this, map, target); }

protected:
    bool GetValue(T& out) const override
    {
        if (!Inside()) return false;
        out = ops.get(*this->owner, row, col);
        return true;
    }
    bool SetValue(const T& value) override
    {
        if (!Inside()) return false;
        return ops.set(*this->owner, row, col, value);
    }

private:
    bool Inside() const { return ops.rows(*this->owner) > row && ops.cols(*this->owner) > col; }
    StorageDataImplIndex2d* Advance() const
    {
        if (ops.cols(*this->owner) <= col + 1) return nullptr;
        auto* next = new StorageDataImplIndex2d(*this);
        ++next->col;
        return next;
    }

    ULong row;
    ULong col;
    Block2dOps<T, X> ops;
};

// One row: a block (its values) and an element of the matrix (it has a next).
template <class T, class X>
class StorageDataImplSubBlock2d : public StorageDataImplBase<X> {
public:
    StorageDataImplSubBlock2d(const Keep<X>& o, const Block2dOps<T, X>& f, ULong r)
        : StorageDataImplBase<X>(o), ops(f), row(r)
    {
    }
    StorageType Type() const override { return stBlock; }
    ULong ULongValue() const override { return ops.cols(*this->owner); }
    // A row never narrows the matrix; a longer row widens every row.
    bool SetULongValue(const ULong& n) override
    {
        if (ops.cols(*this->owner) >= n) return true;
        return ops.resize(*this->owner, ops.rows(*this->owner), n);
    }
    Ptr<StorageData> FirstElement() override { return Ptr<StorageData>(First()); }
    Ptr<const StorageData> FirstElementConst() const override { return Ptr<const StorageData>(First()); }
    Ptr<StorageData> Next() override { return Ptr<StorageData>(Advance()); }
    Ptr<const StorageData> NextConst() const override { return Ptr<const StorageData>(Advance()); }
    Root* Clone(CopyMap* map, Root* target) const override { return CloneSelf(*this, map, target); }

private:
    StorageData* First() const
    {
        if (ops.cols(*this->owner) == 0) return nullptr;
        return new StorageDataImplIndex2d<T, X>(this->owner, ops, row, 0);
    }
    StorageDataImplSubBlock2d* Advance() const
    {
        if (ops.rows(*this->owner) <= row + 1) return nullptr;
        auto* next = new StorageDataImplSubBlock2d(*this);
        ++next->row;
        return next;
    }

    Block2dOps<T, X> ops;
    ULong row;
};

template <class T, class X>
class StorageDataImplBlock2d : public StorageDataImplBase<X> {
public:
    StorageDataImplBlock2d(const Keep<X>& o, const Block2dOps<T, X>& f) : StorageDataImplBase<X>(o), ops(f) {}
    StorageType Type() const override { return stBlock; }
    ULong ULongValue() const override { return ops.rows(*this->owner); }
    // Sets the row count, keeping the column count.
    bool SetULongValue(const ULong& n) override { return ops.resize(*this->owner, n, ops.cols(*this->owner)); }
    Ptr<StorageData> FirstElement() override { return Ptr<StorageData>(First()); }
    Ptr<const StorageData> FirstElementConst() const override { return Ptr<const StorageData>(First()); }

private:
    StorageData* First() const
    {
        if (ops.rows(*this->owner) == 0) return nullptr;
        return new StorageDataImplSubBlock2d<T, X>(this->owner, ops, 0);
    }

    Block2dOps<T, X> ops;
};

template <int N>
struct FieldIndex {};

// The chain of a stored base, bound statically to that base's own override.
template <class B, class X>
Ptr<StorageData> BaseChain(X* owner)
{
    return static_cast<B*>(owner)->B::GetStorageData();
}
template <class B, class X>
Ptr<const StorageData> BaseChainConst(const X* owner)
{
    return static_cast<const B*>(owner)->B::GetStorageDataConst();
}

// The owner of a chain, from the object itself (read-only chains included).
template <class X>
Keep<X> OwnerOf(const X* self)
{
    return Keep<X>(const_cast<X*>(self));
}

}  // namespace KESL

// --- declaration macros ----------------------------------------------------

#define KESL_STORAGE_BEGIN(Class, Base)                                                                   \
public:                                                                                                   \
    using StorageSelf = Class;                                                                            \
    using StorageBase = Base;                                                                             \
    static constexpr int kStorageFirst = __COUNTER__;                                                     \
    /* Head of the chain: lives only while GetStorageData asks it for the first field. */                \
    class StorageDataImplStub : public KESL::StorageDataImplBase<Class> {                                 \
    public:                                                                                               \
        explicit StorageDataImplStub(Class* o) : KESL::StorageDataImplBase<Class>(KESL::OwnerOf(o)) {}       \
        explicit StorageDataImplStub(const Class* o) : KESL::StorageDataImplBase<Class>(KESL::OwnerOf(o)) \
        {                                                                                                 \
        }                                                                                                 \
        Ptr<KESL::StorageData> Next() override                                                            \
        {                                                                                                 \
            return Class::StorageMake(KESL::FieldIndex<0>{}, this->owner);                                \
        }                                                                                                 \
        Ptr<const KESL::StorageData> NextConst() const override                                           \
        {                                                                                                 \
            return Class::StorageMakeConst(KESL::FieldIndex<0>{}, this->owner);                           \
        }                                                                                                 \
    };                                                                                                    \
    Ptr<KESL::StorageData> GetStorageData() override                                                      \
    {                                                                                                     \
        Ptr<KESL::StorageData> stub(new StorageDataImplStub(this));                                       \
        return stub->Next();                                                                              \
    }                                                                                                     \
    Ptr<const KESL::StorageData> GetStorageDataConst() const override                                     \
    {                                                                                                     \
        Ptr<const KESL::StorageData> stub(new StorageDataImplStub(this));                                 \
        return stub->NextConst();                                                                         \
    }

// The entry after the last own field continues with the stored base's chain.
#define KESL_STORAGE_END() KESL_STORAGE_END_N(__COUNTER__)
#define KESL_STORAGE_END_N(C)                                                                             \
    static Ptr<KESL::StorageData> StorageMake(KESL::FieldIndex<(C)-kStorageFirst - 1>,                     \
                                              const KESL::Keep<StorageSelf>& o)                                 \
    {                                                                                                     \
        return KESL::BaseChain<StorageBase>(o.get());                                                     \
    }                                                                                                     \
    static Ptr<const KESL::StorageData> StorageMakeConst(KESL::FieldIndex<(C)-kStorageFirst - 1>,          \
                                                         const KESL::Keep<StorageSelf>& o)                      \
    {                                                                                                     \
        return KESL::BaseChainConst<StorageBase>(o.get());                                                \
    }

// One field: the nested descriptor class over its kind (an alias declared
// just before), and the two factories the previous descriptor calls.
#define KESL_FIELD_DESCRIPTOR(name, N, ...)                                                               \
    class StorageDataImpl_##name : public StorageKind_##name {                                            \
    public:                                                                                               \
        explicit StorageDataImpl_##name(const KESL::Keep<StorageSelf>& ow) : StorageKind_##name(ow, __VA_ARGS__) \
        {                                                                                                 \
        }                                                                                                 \
        std::string Name() const override { return #name; }                                               \
        Ptr<KESL::StorageData> Next() override                                                            \
        {                                                                                                 \
            return StorageSelf::StorageMake(KESL::FieldIndex<(N) + 1>{}, this->owner);                    \
        }                                                                                                 \
        Ptr<const KESL::StorageData> NextConst() const override                                           \
        {                                                                                                 \
            return StorageSelf::StorageMakeConst(KESL::FieldIndex<(N) + 1>{}, this->owner);               \
        }                                                                                                 \
    };                                                                                                    \
    static Ptr<KESL::StorageData> StorageMake(KESL::FieldIndex<(N)>, const KESL::Keep<StorageSelf>& o)            \
    {                                                                                                     \
        return Ptr<KESL::StorageData>(new StorageDataImpl_##name(o));                                     \
    }                                                                                                     \
    static Ptr<const KESL::StorageData> StorageMakeConst(KESL::FieldIndex<(N)>, const KESL::Keep<StorageSelf>& o) \
    {                                                                                                     \
        return Ptr<const KESL::StorageData>(new StorageDataImpl_##name(o));                               \
    }

#define KESL_FIELD_INDEX(C) ((C)-kStorageFirst - 1)

// Plain member; the _AT form gives the value type and an lvalue over o.
// The value type is named at class scope: inside the descriptor's lambda a
// decltype of the member would be looked up in the nested class, which some
// compilers refuse in templates.
#define KESL_FIELD(name)                                       \
    using StorageValue_##name = std::remove_cv_t<decltype(name)>; \
    KESL_FIELD_AT(name, StorageValue_##name, o.name)
#define KESL_FIELD_AT(name, T, expr) KESL_FIELD_AT_N(name, T, expr, __COUNTER__)
#define KESL_FIELD_AT_N(name, T, expr, C)                                     \
    using StorageKind_##name = KESL::StorageDataImplAttr<T, StorageSelf>;     \
    KESL_FIELD_DESCRIPTOR(name, KESL_FIELD_INDEX(C), [](StorageSelf& o) -> T* { return &(expr); }(*ow))

// Getter and setter of the owner: o.get() -> T, o.set(const T&) -> bool.
#define KESL_FIELD_FUNC(name, T, get, set) KESL_FIELD_FUNC_N(name, T, get, set, __COUNTER__)
#define KESL_FIELD_FUNC_N(name, T, get, set, C)                                                 \
    using StorageKind_##name = KESL::StorageDataImplFunc<T, StorageSelf>;                       \
    KESL_FIELD_DESCRIPTOR(name, KESL_FIELD_INDEX(C), [](const StorageSelf& o) -> T { return o.get(); }, \
                          [](StorageSelf& o, const T& v) -> bool { return o.set(v); })

// Ptr<I> member (or lvalue over o): a RootRef field that accepts only an I.
#define KESL_FIELD_REF(name) KESL_FIELD_REF_AT(name, o.name)
#define KESL_FIELD_REF_AT(name, expr) KESL_FIELD_REF_AT_N(name, expr, __COUNTER__)
#define KESL_FIELD_REF_AT_N(name, expr, C)                                                      \
    using StorageKind_##name = KESL::StorageDataImplFunc<Ptr<Root>, StorageSelf>;               \
    KESL_FIELD_DESCRIPTOR(                                                                      \
        name, KESL_FIELD_INDEX(C),                                                              \
        [](const StorageSelf& co) -> Ptr<Root> {                                                \
            auto& o = const_cast<StorageSelf&>(co);                                             \
            return KESL::GetRootOf(expr);                                                       \
        },                                                                                      \
        [](StorageSelf& o, const Ptr<Root>& v) -> bool { return KESL::SetRootOf(expr, v); })

// Fixed array member; the _AT form gives the element type, the array over o
// and its length (an expression over o).
#define KESL_FIELD_ARRAY(name)                                                          \
    using StorageValue_##name = std::remove_cv_t<std::remove_extent_t<decltype(name)>>; \
    KESL_FIELD_ARRAY_AT(name, StorageValue_##name, o.name, std::size(o.name))
#define KESL_FIELD_ARRAY_AT(name, T, expr, count) KESL_FIELD_ARRAY_AT_N(name, T, expr, count, __COUNTER__)
#define KESL_FIELD_ARRAY_AT_N(name, T, expr, count, C)                                              \
    using StorageKind_##name = KESL::StorageDataImplArray<T, StorageSelf>;                          \
    KESL_FIELD_DESCRIPTOR(name, KESL_FIELD_INDEX(C), [](StorageSelf& o) -> T* { return &(expr)[0]; }(*ow), \
                          [](StorageSelf& o) { return static_cast<KESL::ULong>(count); }(*ow))

// std::list member of Ptr<T> or std::string; the _AT form gives the list
// type and an lvalue over o.
#define KESL_FIELD_LIST(name)                    \
    using StorageValue_##name = decltype(name); \
    KESL_FIELD_LIST_AT(name, StorageValue_##name, o.name)
#define KESL_FIELD_LIST_AT(name, L, expr) KESL_FIELD_LIST_AT_N(name, L, expr, __COUNTER__)
#define KESL_FIELD_LIST_AT_N(name, L, expr, C)                                 \
    using StorageKind_##name = KESL::StorageDataImplIter<L, StorageSelf>;      \
    KESL_FIELD_DESCRIPTOR(name, KESL_FIELD_INDEX(C), [](StorageSelf& o) -> L* { return &(expr); }(*ow))

// Numeric block over four owner members: size() -> ULong, resize(ULong) -> bool,
// get(ULong) -> T, set(ULong, const T&) -> bool.
#define KESL_FIELD_BLOCK(name, T, size, resize, get, set) \
    KESL_FIELD_BLOCK_N(name, T, size, resize, get, set, __COUNTER__)
#define KESL_FIELD_BLOCK_N(name, T, size, resize, get, set, C)                                   \
    using StorageKind_##name = KESL::StorageDataImplBlock<T, StorageSelf>;                       \
    KESL_FIELD_DESCRIPTOR(name, KESL_FIELD_INDEX(C),                                             \
                          KESL::BlockOps<T, StorageSelf>{                                        \
                              [](const StorageSelf& o) -> KESL::ULong { return o.size(); },      \
                              [](StorageSelf& o, KESL::ULong n) -> bool { return o.resize(n); }, \
                              [](const StorageSelf& o, KESL::ULong i) -> T { return o.get(i); }, \
                              [](StorageSelf& o, KESL::ULong i, const T& v) -> bool { return o.set(i, v); }})

// Two-dimensional numeric block over five owner members: rows() -> ULong,
// cols() -> ULong, resize(ULong rows, ULong cols) -> bool,
// get(ULong, ULong) -> T, set(ULong, ULong, const T&) -> bool.
#define KESL_FIELD_BLOCK2D(name, T, rows, cols, resize, get, set) \
    KESL_FIELD_BLOCK2D_N(name, T, rows, cols, resize, get, set, __COUNTER__)
#define KESL_FIELD_BLOCK2D_N(name, T, rows, cols, resize, get, set, C)                                         \
    using StorageKind_##name = KESL::StorageDataImplBlock2d<T, StorageSelf>;                                   \
    KESL_FIELD_DESCRIPTOR(name, KESL_FIELD_INDEX(C),                                                           \
                          KESL::Block2dOps<T, StorageSelf>{                                                    \
                              [](const StorageSelf& o) -> KESL::ULong { return o.rows(); },                    \
                              [](const StorageSelf& o) -> KESL::ULong { return o.cols(); },                    \
                              [](StorageSelf& o, KESL::ULong r, KESL::ULong c) -> bool { return o.resize(r, c); }, \
                              [](const StorageSelf& o, KESL::ULong r, KESL::ULong c) -> T { return o.get(r, c); }, \
                              [](StorageSelf& o, KESL::ULong r, KESL::ULong c, const T& v) -> bool {           \
                                  return o.set(r, c, v);                                                       \
                              }})
