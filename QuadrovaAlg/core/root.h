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
#include <utility>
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

// The head of an engine class with a fixed type id, the id written once:
// its static TypeId, the ClassName that documents carry, and Self.
#define KESL_CLASS_HEAD(Class, id)                               \
    static std::string TypeId() { return id; }                   \
    std::string ClassName() const override { return TypeId(); } \
    Class* Self() override { return this; }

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

// A new T held at once: Ptr<T>(new T(args...)).
template <class T, class... Args>
Ptr<T> MakePtr(Args&&... args)
{
    return Ptr<T>(new T(std::forward<Args>(args)...));
}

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
// Appends copies of the elements of source to target, keeping what target
// held; otherwise as CloneList.
template <class T>
void AppendCopies(const std::list<Ptr<T>>& source, std::list<Ptr<T>>& target, CopyMap* map = nullptr);

// Normalises a demangled C++ type name to the type-id form: no blank after
// ",", 32-bit "int" spelled "long", remaining blanks and line breaks as "_".
std::string NormaliseTypeName(const std::string& demangled);
// The default type id of a dynamic type, computed once per type.
std::string DefaultTypeId(const std::type_info& type);

// Enters source -> copy in the map, replacing an earlier entry; without a
// map nothing is recorded.
inline void RecordCopy(CopyMap* map, const Root* source, Root* copy)
{
    if (map && copy) (*map)[const_cast<Root*>(source)] = copy;
}

struct FillOnly {};
inline constexpr FillOnly kFillOnly{};

// The preamble every Clone shares. Without a map, map is pointed at one local
// to this copy, so what the source shares stays shared in the copy. The copy
// is the target when that is a C (or derived from it), else a new C made
// from args; an abstract C makes none, so the copy stays null. The class
// then runs its own copying steps and calls Record, before the member copies
// where they may lead back to the source.
template <class C>
class CloneTarget {
public:
    template <class... Args>
    CloneTarget(const C& source, CopyMap*& map, Root* target, Args&&... args)
        : source_(&source), map_(map ? map : &local_),
          copy_(target ? dynamic_cast<C*>(target) : nullptr), reused_(copy_ != nullptr)
    {
        map = map_;
        if constexpr (!std::is_abstract_v<C>)
            if (!copy_) copy_ = new C(std::forward<Args>(args)...);
    }
    // Fills only a target of class C: a base level of a class that makes
    // its own objects gets no new one.
    CloneTarget(const C& source, CopyMap*& map, Root* target, FillOnly)
        : source_(&source), map_(map ? map : &local_),
          copy_(target ? dynamic_cast<C*>(target) : nullptr), reused_(copy_ != nullptr)
    {
        map = map_;
    }
    CloneTarget(const CloneTarget&) = delete;
    CloneTarget& operator=(const CloneTarget&) = delete;

    // A new C from args when no target was taken, for a class whose
    // constructor needs member copies made through the map first; false
    // when the target is reused.
    template <class... Args>
    bool Make(Args&&... args)
    {
        if (copy_) return false;
        copy_ = new C(std::forward<Args>(args)...);
        return true;
    }

    // Whether the copy is the caller's target rather than a new object.
    bool Reused() const { return reused_; }
    // Whether there is nothing to fill: no copy, or the source cloned into itself.
    bool Done() const { return !copy_ || copy_ == source_; }
    C* get() const { return copy_; }
    C* operator->() const { return copy_; }
    // The map of this copy: the caller's, or the local one.
    CopyMap* Map() const { return map_; }
    // Records source -> copy and gives the copy.
    C* Record() const
    {
        RecordCopy(map_, source_, copy_);
        return copy_;
    }

private:
    CopyMap local_;
    const C* source_;
    CopyMap* map_;
    C* copy_;
    bool reused_;
};

// Clone of a class whose state is its copy: assigned into a target of class
// C, else copy-constructed. Members holding other objects are then
// deep-copied by the caller through the caller's map.
template <class C>
C* CloneSelf(const C& self, CopyMap* map, Root* target)
{
    CloneTarget<C> copy(self, map, target, self);
    if (copy.Reused() && copy.get() != &self) *copy.get() = self;
    return copy.Record();
}

}  // namespace KESL

namespace KESL {

// Holds an object for the length of a call without ever destroying it, so
// that a Ptr to it can be handed out even when nothing else holds it (a
// stack object, a member, a fresh object).
class CallHold {
public:
    explicit CallHold(Root* r) : r_(r) { r_->AddRef(); }
    ~CallHold() { r_->DecRef(); }
    CallHold(const CallHold&) = delete;
    CallHold& operator=(const CallHold&) = delete;

private:
    Root* r_;
};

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
    // For good: the engine start registers its creators this way.
    static void Register(Creator creator);
    static Ptr<Root> Create(const std::string& typeId);
    static std::size_t Count();

    // A creator asked after those before it for as long as this object
    // lives; it is taken out again when the object dies.
    class Scoped {
    public:
        explicit Scoped(Creator creator);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        std::uint64_t key_;
    };

private:
    struct Entry {
        std::uint64_t key;  // 0 for a permanent creator
        Creator creator;
    };
    static std::vector<Entry>& Creators();
    static std::uint64_t Add(Creator creator, bool scoped);
};

namespace KESL {

// What the object creator knows of a class: its type id and how to make a
// default object of it.
struct TypeRegistration {
    std::string id;
    Ptr<Root> (*make)();
};

template <class C>
Ptr<Root> MakeDefault()
{
    return Ptr<Root>(static_cast<Root*>(new C));
}

// The registration of a class with a fixed id (its static TypeId).
template <class C>
TypeRegistration Registration()
{
    return {C::TypeId(), &MakeDefault<C>};
}

// Another id under which the creator makes class C.
template <class C>
TypeRegistration Alias(std::string id)
{
    return {std::move(id), &MakeDefault<C>};
}

}  // namespace KESL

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

template <class T>
void AppendCopies(const std::list<Ptr<T>>& source, std::list<Ptr<T>>& target, CopyMap* map)
{
    CopyMap local;
    if (!map) map = &local;
    // Taken first: a list appended to itself copies its entries once.
    const std::list<Ptr<T>> from(source);
    for (const Ptr<T>& p : from) target.push_back(CopyAs<T>(p, map));
}

}  // namespace KESL
