/*
 * Lets a test describe stored objects as plain data and have them walked, read and written through
 * the storage interfaces. An object owns a list of field values and hands out a descriptor for the
 * first one; each descriptor is a cursor that makes a new one for the next sibling or for a
 * container's first element. Reads and writes go straight to the owner's list, so a test sees the
 * result in the object's fields afterwards. A scoped factory entry supplies such objects by type
 * id, and recorded log calls can be searched by prefix.
 */
#pragma once
// Hand-made stored objects for the document tests: an object is a list of
// field values, and its descriptors walk that list (containers walk their
// element lists), answering only the accessors of their own type.
#include <string>
#include <utility>
#include <vector>

#include "core/logger.h"
#include "core/storage.h"
#include "io/xml.h"
#include "support/recording_logger.h"

namespace fixture {

using namespace KESL;

// The type decides which of the value members count: number, text, ref or elements. The last three
// members script failures, and the helper functions below leave them at their defaults, so a test
// sets them on the returned field.
struct Field {
    StorageType type = stUnknown;
    std::string name;
    long double number = 0;  // every numeric type, Bool, Char and DateTime
    std::string text;
    Ptr<Root> ref;
    std::vector<Field> elements;  // containers
    // Heeded by the accessors that the two macros generate, for writing as well as reading; the
    // DateTime, string and reference accessors do not look at it.
    bool throws = false;          // reading the value raises ExceptionXML
    bool fixedSize = false;       // a container that refuses every resize
    std::string accepts;          // a reference that takes only objects of this type id
};

inline Field Num(StorageType type, std::string name, long double value)
{
    Field f;
    f.type = type;
    f.name = std::move(name);
    f.number = value;
    return f;
}
inline Field Dbl(std::string name, double value) { return Num(stReal, std::move(name), value); }
inline Field Str(std::string name, std::string value)
{
    Field f;
    f.type = stString;
    f.name = std::move(name);
    f.text = std::move(value);
    return f;
}
inline Field Ref(std::string name, Ptr<Root> value)
{
    Field f;
    f.type = stRootRef;
    f.name = std::move(name);
    f.ref = std::move(value);
    return f;
}
inline Field Block(std::string name, std::vector<Field> elements)
{
    Field f;
    f.type = stBlock;
    f.name = std::move(name);
    f.elements = std::move(elements);
    return f;
}
// Elements of a numeric block.
inline std::vector<Field> Reals(std::initializer_list<double> values)
{
    std::vector<Field> out;
    for (double v : values) out.push_back(Dbl("", v));
    return out;
}

// Owns the field list that its descriptors point into. Replacing or resizing that list while a
// descriptor is in use can leave the descriptor's index past the end.
class Object : public virtual IStorage {
public:
    explicit Object(std::string id, std::vector<Field> f = {}) : fields(std::move(f)), id_(std::move(id)) {}
    std::string ClassName() const override { return id_; }
    Ptr<StorageData> GetStorageData() override;
    Ptr<const StorageData> GetStorageDataConst() const override;

    // Counts the calls and returns the preset result, so a test can check that the hook ran and
    // can also make it report failure.
    bool AfterRead() override
    {
        ++afterReadCalls;
        return afterReadResult;
    }

    std::vector<Field> fields;
    int afterReadCalls = 0;
    bool afterReadResult = true;

private:
    std::string id_;
};

// A position in a field list, kept as the list's address and an index instead of a pointer to the
// field, so it survives a reallocation of that same list. Growing an outer list moves the fields
// in it together with their nested element lists, so descriptors into those must be fetched again.
class Desc : public virtual StorageData {
public:
    // Keeps a held owner alive and only borrows one that nothing holds, as
    // the engine's descriptors do.
    Desc(const KESL::Keep<Object>& owner, std::vector<Field>* list, std::size_t index)
        : owner_(owner), list_(list), index_(index)
    {
    }
    StorageType Type() const override { return field().type; }
    std::string Name() const override { return field().name; }
    Ptr<StorageData> Next() override { return Step(); }
    Ptr<const StorageData> NextConst() const override { return Step(); }
    Ptr<StorageData> FirstElement() override { return First(); }
    Ptr<const StorageData> FirstElementConst() const override { return First(); }
    // For a container this is the element count, the counterpart of SetULongValue, which resizes
    // it.
    ULong ULongValue() const override
    {
        if (field().type == stBlock) return static_cast<ULong>(field().elements.size());
        return StorageData::ULongValue();
    }

// The type is checked before the throwing flag, so a mismatched accessor gets the base class's
// answer and raises nothing here. The stored number is cast to the requested type: a stBool field
// holding 2 reads as true.
#define FIXTURE_GET(N, T, code)                              \
    bool Get##N(T& out) const override                       \
    {                                                        \
        if (field().type != code) return StorageData::Get##N(out); \
        if (field().throws) throw ExceptionXML();            \
        out = static_cast<T>(field().number);                \
        return true;                                         \
    }
    FIXTURE_GET(Bool, bool, stBool)
    FIXTURE_GET(Byte, Byte, stByte)
    FIXTURE_GET(Char, Char, stChar)
    FIXTURE_GET(Short, Short, stShort)
    FIXTURE_GET(UShort, UShort, stUShort)
    FIXTURE_GET(Long, Long, stLong)
    FIXTURE_GET(ULong, ULong, stULong)
    FIXTURE_GET(Real, Real, stReal)
    FIXTURE_GET(LReal, LReal, stLReal)
#undef FIXTURE_GET
    bool GetDateTime(DateTime& out) const override
    {
        if (field().type != stDateTime) return StorageData::GetDateTime(out);
        // The date travels through number as its ULong form, and SetDateTime stores it the same
        // way.
        out = DateTime(static_cast<ULong>(field().number));
        return true;
    }
    bool GetString(std::string& out) const override
    {
        if (field().type != stString) return StorageData::GetString(out);
        out = field().text;
        return true;
    }
    bool GetRootRef(Ptr<Root>& out) const override
    {
        if (field().type != stRootRef) return StorageData::GetRootRef(out);
        out = field().ref;
        return true;
    }

// Mirrors the getters: type first, then the throwing flag, and the old number stays when either
// check stops the write.
#define FIXTURE_SET(N, T, code)                                    \
    bool Set##N(const T& value) override                           \
    {                                                              \
        if (field().type != code) return StorageData::Set##N(value); \
        if (field().throws) throw ExceptionXML();                  \
        field().number = value;                                    \
        return true;                                               \
    }
    FIXTURE_SET(Bool, bool, stBool)
    FIXTURE_SET(Byte, Byte, stByte)
    FIXTURE_SET(Char, Char, stChar)
    FIXTURE_SET(Short, Short, stShort)
    FIXTURE_SET(UShort, UShort, stUShort)
    FIXTURE_SET(Long, Long, stLong)
    FIXTURE_SET(ULong, ULong, stULong)
    FIXTURE_SET(Real, Real, stReal)
    FIXTURE_SET(LReal, LReal, stLReal)
#undef FIXTURE_SET
    bool SetDateTime(const DateTime& value) override
    {
        if (field().type != stDateTime) return StorageData::SetDateTime(value);
        field().number = static_cast<ULong>(value);
        return true;
    }
    bool SetString(const std::string& value) override
    {
        if (field().type != stString) return StorageData::SetString(value);
        field().text = value;
        return true;
    }
    bool SetRootRef(const Ptr<Root>& value) override
    {
        if (field().type != stRootRef) return StorageData::SetRootRef(value);
        // A null reference passes whatever type id is asked for; a refused object leaves the
        // earlier reference in place.
        if (value && !field().accepts.empty() && value->ClassName() != field().accepts) return false;
        field().ref = value;
        return true;
    }
    // A container grows with copies of its first element (empty ones of
    // type Unknown when it has none).
    bool SetULongValue(const ULong& n) override
    {
        if (field().type != stBlock) return StorageData::SetULongValue(n);
        if (field().fixedSize) return false;
        std::vector<Field>& elements = field().elements;
        // Copied before the resize, since shrinking to zero destroys the first element. Elements
        // 1.0 and 2.0 resized to 4 become 1.0, 2.0, 1.0, 1.0; resized to 1, only 1.0 stays. After
        // a resize to 0 the pattern is lost, and later growth gives Unknown fields.
        const Field proto = elements.empty() ? Field() : elements.front();
        elements.resize(n, proto);
        return true;
    }

private:
    const Field& field() const { return (*list_)[index_]; }
    Field& field() { return (*list_)[index_]; }
    Ptr<StorageData> Step() const
    {
        // A null result ends the walk. Adding to the index instead of subtracting from the size
        // avoids unsigned wrap-around on an empty list.
        if (index_ + 1 >= list_->size()) return Ptr<StorageData>();
        return Ptr<StorageData>(new Desc(owner_, list_, index_ + 1));
    }
    Ptr<StorageData> First() const
    {
        // Null both for a field that is no container and for an empty container, so the element
        // count is needed to tell an empty block apart.
        if (field().type != stBlock || field().elements.empty()) return Ptr<StorageData>();
        // The new descriptor walks the nested list but keeps the same owner, because the nested
        // list lives inside that object's fields.
        return Ptr<StorageData>(new Desc(owner_, &(*list_)[index_].elements, 0));
    }

    KESL::Keep<Object> owner_;
    std::vector<Field>* list_;
    std::size_t index_;
};

// Defined after Desc because it needs the complete class. An object without fields gives null, as
// there is no first field to stand on.
inline Ptr<StorageData> Object::GetStorageData()
{
    if (fields.empty()) return Ptr<StorageData>();
    return Ptr<StorageData>(new Desc(KESL::Keep<Object>(this), &fields, 0));
}

inline Ptr<const StorageData> Object::GetStorageDataConst() const
{
    // Descriptors hold a mutable list pointer, so constness is cast away here and restored by the
    // return type, which offers callers only the const accessors.
    return const_cast<Object*>(this)->GetStorageData();
}

inline Ptr<Object> Make(std::string id, std::vector<Field> fields = {})
{
    return Ptr<Object>(new Object(std::move(id), std::move(fields)));
}

// Objects of the type id get copies of these fields when a document
// creates them, for as long as the result lives.
[[nodiscard]] inline RootFactory::Scoped Prototype(const std::string& id, std::vector<Field> fields)
{
    // The lambda owns the fields and each created object copies them, so filling one object
    // changes neither the prototype nor the next object. Any other type id gets null.
    return RootFactory::Scoped([id, fields = std::move(fields)](const std::string& typeId) -> Ptr<Root> {
        return typeId == id ? Ptr<Root>(new Object(typeId, fields)) : Ptr<Root>();
    });
}

using RecLogger = RecordingLogger;

// Whether some recorded call starts with the prefix ("E:key:...").
inline bool Has(const RecordingLogger& log, const std::string& prefix)
{
    // A call shorter than the prefix compares unequal, so it is no match; an empty prefix matches
    // as soon as anything was recorded.
    for (const auto& c : log.calls)
        if (c.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

}  // namespace fixture
