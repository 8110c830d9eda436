#pragma once
// Engine objects: the reference-counted Root every engine class derives from
// virtually, the owning pointer Ptr, deep copy through a copy map, and the
// factory that makes objects from their type ids.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

class Root;

// Source object -> its copy, for one deep-copy operation. Only looked up,
// never iterated, so keying by address does not leak into any result.
using CopyMap = std::map<Root*, Root*>;

class Root {
public:
    Root();
    Root(const Root&);
    // Assigning state keeps the target's count and identity.
    Root& operator=(const Root&) { return *this; }
    virtual ~Root();

    // The clean-up hook: classes that hold other objects drop them here.
    virtual void Clear() {}
    virtual Root* Self() { return this; }
    // Type id written into documents; by default the normalised class name.
    virtual std::string ClassName() const;
    // Copy into target when it is of the implementing class, else into a new
    // object; records source -> copy in the map. Root itself copies nothing.
    virtual Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const;

    // Other names under which parts of the engine call the clean-up hook.
    virtual void ReleaseMembers() { Clear(); }
    virtual void Detach() { Clear(); }

    Root* AddRef()
    {
        ++count_;
        return this;
    }
    // The last holder (count 1, or 0 for a never-held object) destroys it.
    void Release();
    // Drops a reference without ever destroying.
    void DecRef()
    {
        if (count_ > 0) --count_;
    }
    std::int32_t RefCount() const { return count_; }
    // Creation order; stands in for identity wherever order must be stable.
    std::uint64_t Serial() const { return serial_; }

private:
    std::int32_t count_ = 0;
    std::uint64_t serial_;
};

// Orders objects by creation serial, never by address.
struct RootSerialLess {
    bool operator()(const Root* a, const Root* b) const
    {
        if (!a || !b) return !a && b;
        return a->Serial() < b->Serial();
    }
};

class BasePtr {};

template <class T>
class Ptr : public BasePtr {
public:
    using element_type = T;

    Ptr() = default;
    Ptr(std::nullptr_t) {}
    Ptr(T* p) : p_(p)
    {
        if (p_) RootOf(p_)->AddRef();
    }
    Ptr(const Ptr& o) : Ptr(o.p_) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(const Ptr<U>& o) : Ptr(static_cast<T*>(o.get()))
    {
    }
    ~Ptr() { reset(); }

    Ptr& operator=(const Ptr& o) { return assign(o.p_); }
    Ptr& operator=(T* p) { return assign(p); }
    Ptr& operator=(std::nullptr_t) { return assign(nullptr); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr& operator=(const Ptr<U>& o)
    {
        return assign(static_cast<T*>(o.get()));
    }

    void reset()
    {
        if (T* old = p_) {
            p_ = nullptr;
            RootOf(old)->Release();
        }
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool IsNull() const { return p_ == nullptr; }

    template <class U>
    bool operator==(const Ptr<U>& o) const
    {
        return SameObject(p_, o.get());
    }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }

private:
    template <class P>
    static Root* RootOf(P* p)
    {
        return const_cast<Root*>(static_cast<const Root*>(p));
    }
    template <class A, class B>
    static bool SameObject(A* a, B* b)
    {
        if (!a || !b) return !a && !b;
        return RootOf(a) == RootOf(b);
    }
    // The new object is referenced before the old one is released, so an
    // object reachable only through the old one survives.
    Ptr& assign(T* p)
    {
        if (p == p_) return *this;
        T* old = p_;
        p_ = p;
        if (p_) RootOf(p_)->AddRef();
        if (old) RootOf(old)->Release();
        return *this;
    }

    T* p_ = nullptr;
};

// Run-time cast between pointers to the interfaces of one object.
template <class T, class U>
Ptr<T> DynamicCast(const Ptr<U>& p)
{
    return Ptr<T>(dynamic_cast<T*>(p.get()));
}

namespace KESL {

// The recorded copy when the map holds obj, else obj->Clone(map, target).
Root* CopyObject(const Root* obj, CopyMap* map, Root* target);

// A copy of obj as a T: null for a null object or when the copy is not a T
// (a fresh copy is then destroyed, and its map entries are taken back).
// Without a map, a map local to the call keeps what obj shares shared.
template <class T>
Ptr<T> CopyAs(const Root* obj, CopyMap* map = nullptr, Root* target = nullptr);

// Replaces target by copies of the elements of source, in order; an element
// that is null or whose copy is not a T gives a null entry. One map (a local
// one without it) serves the whole list, so an object standing twice is
// copied once. Source and target may be the same list.
template <class T>
void CloneList(const std::list<Ptr<T>>& source, std::list<Ptr<T>>& target, CopyMap* map = nullptr);

// Normalises a demangled C++ type name to the type-id form: no blank after
// ",", 32-bit "int" spelled "long", remaining blanks and line breaks as "_".
std::string NormaliseTypeName(const std::string& demangled);
// The default type id of a dynamic type, computed once per type.
std::string DefaultTypeId(const std::type_info& type);

// Shared steps of Clone: assign into a target of class C or copy-construct a
// new C, then record source -> copy. Members holding other objects are then
// deep-copied by the caller through the same map.
template <class C>
C* CloneSelf(const C& self, CopyMap* map, Root* target)
{
    C* copy = target ? dynamic_cast<C*>(target) : nullptr;
    if (copy) {
        if (copy != &self) *copy = self;
    } else {
        copy = new C(self);
    }
    if (map) (*map)[const_cast<Root*>(static_cast<const Root*>(&self))] = copy;
    return copy;
}

}  // namespace KESL

namespace KESL {

// A look at an object for a while (a field descriptor's owner, a document's
// table entry): a counted reference when something holds the object, so it
// lives at least as long as the look; a mere borrow when nothing does (count
// 0: a stack object, a member, a fresh object), so letting go never destroys
// what the looker was only shown. Made from a raw pointer only: a Ptr made
// for the occasion would itself count as a holder.
template <class T>
class Keep {
public:
    Keep() = default;
    Keep(std::nullptr_t) {}
    Keep(T* p) { Take(p); }
    Keep(const Keep& o) { Take(o.p_); }
    ~Keep() { Drop(p_, counted_); }

    Keep& operator=(const Keep& o) { return Assign(o.p_); }
    Keep& operator=(T* p) { return Assign(p); }
    Keep& operator=(std::nullptr_t) { return Assign(nullptr); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Whether this look holds a reference (false for a borrow or for null).
    bool Counted() const { return counted_; }

private:
    static Root* RootOf(T* p) { return const_cast<Root*>(static_cast<const Root*>(p)); }
    void Take(T* p)
    {
        p_ = p;
        counted_ = p && RootOf(p)->RefCount() > 0;
        if (counted_) RootOf(p)->AddRef();
    }
    static void Drop(T* p, bool counted)
    {
        if (p && counted) RootOf(p)->Release();
    }
    // The new object is looked at before the old one is let go, as Ptr does.
    Keep& Assign(T* p)
    {
        if (p == p_) return *this;
        T* old = p_;
        const bool oldCounted = counted_;
        Take(p);
        Drop(old, oldCounted);
        return *this;
    }

    T* p_ = nullptr;
    bool counted_ = false;
};

}  // namespace KESL

using Creator = std::function<Ptr<Root>(const std::string&)>;

// The global list of object creators, asked in registration order.
class RootFactory {
public:
    static void Register(Creator creator);
    static Ptr<Root> Create(const std::string& typeId);
    static std::size_t Count();

private:
    static std::vector<Creator>& Creators();
};

// ---------------------------------------------------------------------------

namespace KESL {

namespace detail {
// Destroys a copy of the wrong class that nobody holds, and takes back the map
// entries of it and of the member copies that die with it.
void DropFailedCopy(CopyMap* map, Root* copy);
}  // namespace detail

template <class T>
Ptr<T> CopyAs(const Root* obj, CopyMap* map, Root* target)
{
    if (!obj) return Ptr<T>();
    CopyMap local;
    if (!map) map = &local;
    Root* copy = CopyObject(obj, map, target);
    if (!copy) return Ptr<T>();
    if (T* typed = dynamic_cast<T*>(copy)) return Ptr<T>(typed);
    // A recorded copy held elsewhere or the caller's own target survives.
    if (copy != target && copy->RefCount() == 0) detail::DropFailedCopy(map, copy);
    return Ptr<T>();
}

template <class T, class U>
Ptr<T> CopyAs(const Ptr<U>& obj, CopyMap* map = nullptr, Root* target = nullptr)
{
    return CopyAs<T>(obj ? static_cast<const Root*>(obj.get()) : nullptr, map, target);
}

template <class T>
void CloneList(const std::list<Ptr<T>>& source, std::list<Ptr<T>>& target, CopyMap* map)
{
    CopyMap local;
    if (!map) map = &local;
    // The old entries go only after the copies are made; when source is
    // target, they are what is copied.
    std::list<Ptr<T>> old;
    old.swap(target);
    const std::list<Ptr<T>>& from = &source == &target ? old : source;
    for (const Ptr<T>& p : from) target.push_back(CopyAs<T>(p, map));
}

}  // namespace KESL
