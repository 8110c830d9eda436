#pragma once
// The stored-field interface: every stored object hands out a chain of field
// descriptors (name, type code, typed get and set, next). Savers, loaders,
// editors and the genetic tuning touch stored objects only through it.
#include <cstdint>
#include <string>

#include "core/logger.h"
#include "core/types.h"

namespace KESL {

using StorageType = std::uint8_t;

enum : StorageType {
    stUnknown = 0,
    stBool = 1,
    stByte = 2,
    stChar = 3,
    stShort = 4,
    stUShort = 5,
    stLong = 6,
    stULong = 7,
    stReal = 8,
    stLReal = 9,
    stString = 10,
    stRootRef = 11,
    stDateTime = 12,
    stBlock = 13,
    stBlob = 14,
};

std::string StorageTypeName(const StorageType& code);

// The code of a value type; 0 for a type outside the table (KESL::Int among
// them). No value type maps to Char, Block or Blob.
template <class T> constexpr StorageType StorageTypeOf() { return stUnknown; }
template <> constexpr StorageType StorageTypeOf<bool>() { return stBool; }
template <> constexpr StorageType StorageTypeOf<Byte>() { return stByte; }
template <> constexpr StorageType StorageTypeOf<Short>() { return stShort; }
template <> constexpr StorageType StorageTypeOf<UShort>() { return stUShort; }
template <> constexpr StorageType StorageTypeOf<Long>() { return stLong; }
template <> constexpr StorageType StorageTypeOf<ULong>() { return stULong; }
template <> constexpr StorageType StorageTypeOf<Real>() { return stReal; }
template <> constexpr StorageType StorageTypeOf<LReal>() { return stLReal; }
template <> constexpr StorageType StorageTypeOf<std::string>() { return stString; }
template <> constexpr StorageType StorageTypeOf<Ptr<Root>>() { return stRootRef; }
template <> constexpr StorageType StorageTypeOf<DateTime>() { return stDateTime; }

// The twelve accessor groups: X(N, T) for every type with accessors.
#define KESL_STORAGE_TYPES(X) \
    X(Bool, bool)             \
    X(Byte, KESL::Byte)       \
    X(Char, KESL::Char)       \
    X(Short, KESL::Short)     \
    X(UShort, KESL::UShort)   \
    X(Long, KESL::Long)       \
    X(ULong, KESL::ULong)     \
    X(Real, KESL::Real)       \
    X(LReal, KESL::LReal)     \
    X(String, std::string)    \
    X(RootRef, Ptr<Root>)     \
    X(DateTime, KESL::DateTime)

class StorageData : public virtual Root, public virtual Logger {
public:
    virtual StorageType Type() const = 0;
    virtual std::string Name() const = 0;
    virtual Ptr<StorageData> Next() = 0;
    virtual Ptr<const StorageData> NextConst() const = 0;
    // A new object of the given type id, from the object creators.
    virtual Ptr<Root> CreateObject(const std::string& typeId) const;
    // Element 0 of a container; empty for anything else.
    virtual Ptr<StorageData> FirstElement();
    virtual Ptr<const StorageData> FirstElementConst() const;

#define KESL_DECLARE_ACCESSORS(N, T)          \
    virtual bool Get##N(T& out) const;        \
    virtual bool Set##N(const T& value);      \
    virtual T N##Value() const;               \
    virtual bool Set##N##Value(const T& value);
    KESL_STORAGE_TYPES(KESL_DECLARE_ACCESSORS)
#undef KESL_DECLARE_ACCESSORS

protected:
    // The keyed messages of a descriptor asked for a type it does not hold.
    bool ReadTypeError(const char* type) const;
    bool WriteTypeError(const char* type);
};

class IStorage : public virtual Root, public virtual Logger {
public:
    virtual Ptr<StorageData> GetStorageData() { return Ptr<StorageData>(); }
    virtual Ptr<const StorageData> GetStorageDataConst() const { return Ptr<const StorageData>(); }
    // First descriptor of the top chain with exactly this name.
    virtual Ptr<StorageData> GetField(const std::string& name);
    virtual Ptr<const StorageData> GetFieldConst(const std::string& name) const;
    // Run by readers once every field is set; false = the object is unusable.
    virtual bool AfterRead() { return true; }
};

// Numeric fields as doubles, for the genetic tuning and the editors.
bool GetAsDouble(const StorageData& field, double& out);
bool SetFromDouble(StorageData& field, const double& value);

}  // namespace KESL
