/*
 * Supplies the behaviour a field descriptor has until a concrete class overrides it: typed
 * accessors refuse with a logged error and false. The value forms run through the virtual Get and
 * Set pair, so overriding that pair serves both. Named lookup walks the descriptor chain, and the
 * numeric conversions switch on the type code to reach the matching typed accessor.
 */
#include "core/storage.h"

#include <cstdint>

namespace KESL {

std::string StorageTypeName(const StorageType& code)
{
    // Indexed by the type code, so the order must follow the enum: 14 gives "Blob", while 15 is
    // past the end and gives "Unknown".
    static const char* const names[] = {"Unknown", "Bool",   "Byte",    "Char",     "Short", "UShort", "Long", "ULong",
                                        "Real",    "LReal",  "String",  "RootRef",  "DateTime", "Block", "Blob"};
    return code < sizeof names / sizeof names[0] ? names[code] : "Unknown";
}

Ptr<Root> StorageData::CreateObject(const std::string& typeId) const { return RootFactory::Create(typeId); }
Ptr<StorageData> StorageData::FirstElement() { return Ptr<StorageData>(); }
Ptr<const StorageData> StorageData::FirstElementConst() const { return Ptr<const StorageData>(); }

bool StorageData::ReadTypeError(const char* type) const
{
    // Getters are const but the report goes through a non-const descriptor; the stored value is
    // not touched here.
    const_cast<StorageData*>(this)->ErrorF("StorageData_R", "Incorrect type (\"%s\") of StorageData \"%s\" for read.",
                                           type, Name().c_str());
    return false;
}

bool StorageData::WriteTypeError(const char* type)
{
    ErrorF("StorageData_W", "Incorrect type (\"%s\") of StorageData \"%s\" for write.", type, Name().c_str());
    return false;
}

// The value getter starts from T{} and ignores the result of Get, so a refused read yields zero,
// an empty string or a null pointer. The name N also becomes the type text in the error message.
#define KESL_DEFINE_ACCESSORS(N, T)                                              \
    bool StorageData::Get##N(T&) const { return ReadTypeError(#N); }             \
    bool StorageData::Set##N(const T&) { return WriteTypeError(#N); }            \
    T StorageData::N##Value() const                                              \
    {                                                                            \
        T value{};                                                               \
        Get##N(value);                                                           \
        return value;                                                            \
    }                                                                            \
    bool StorageData::Set##N##Value(const T& value) { return Set##N(value); }
KESL_STORAGE_TYPES(KESL_DEFINE_ACCESSORS)
#undef KESL_DEFINE_ACCESSORS

Ptr<StorageData> IStorage::GetField(const std::string& name)
{
    // With duplicate names the one nearest the head wins. Holding d as a Ptr keeps the descriptor
    // alive while it is asked for its successor.
    for (Ptr<StorageData> d = GetStorageData(); d; d = d->Next())
        if (d->Name() == name) return d;
    return Ptr<StorageData>();
}

Ptr<const StorageData> IStorage::GetFieldConst(const std::string& name) const
{
    for (Ptr<const StorageData> d = GetStorageDataConst(); d; d = d->NextConst())
        if (d->Name() == name) return d;
    return Ptr<const StorageData>();
}

bool GetAsDouble(const StorageData& field, double& out)
{
    // A type without a case, such as String or DateTime, returns false and leaves out as it was.
    switch (field.Type()) {
    case stBool: out = field.BoolValue() ? 1.0 : 0.0; return true;
    case stByte: out = field.ByteValue(); return true;
    case stChar: out = field.CharValue(); return true;
    case stShort: out = field.ShortValue(); return true;
    case stLong: out = field.LongValue(); return true;
    case stULong: out = field.ULongValue(); return true;
    case stReal: out = field.RealValue(); return true;
    case stLReal: out = static_cast<double>(field.LRealValue()); return true;
    default: return false;
    }
}

namespace {
// Truncation toward zero to 64 bits, then the low bits: -1.0 on a ULong is
// all bits set. Values outside the 64-bit range saturate instead of being
// undefined.
std::uint64_t Truncate64(double v)
{
    // Only NaN differs from itself; it becomes 0.
    if (!(v == v)) return 0;
    // The bound is 2^63, the first double too large for the signed type. After narrowing,
    // saturation shows as low bits: 1e20 gives a ULong 0xFFFFFFFF, -1e20 gives 0.
    if (v >= 9.2233720368547758e18) return static_cast<std::uint64_t>(INT64_MAX);
    if (v <= -9.2233720368547758e18) return static_cast<std::uint64_t>(INT64_MIN);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
}
}  // namespace

bool SetFromDouble(StorageData& field, const double& value)
{
    // Integers wrap instead of clamping, because just the low bits are kept: 300.0 in a Byte
    // becomes 44, and 40000.0 in a Short becomes -25536. Bool is true for anything but zero, NaN
    // included.
    switch (field.Type()) {
    case stBool: field.SetBoolValue(value != 0.0); return true;
    case stByte: field.SetByteValue(static_cast<Byte>(Truncate64(value))); return true;
    case stChar: field.SetCharValue(static_cast<Char>(static_cast<Byte>(Truncate64(value)))); return true;
    case stShort: field.SetShortValue(static_cast<Short>(static_cast<UShort>(Truncate64(value)))); return true;
    case stLong: field.SetLongValue(static_cast<Long>(static_cast<ULong>(Truncate64(value)))); return true;
    case stULong: field.SetULongValue(static_cast<ULong>(Truncate64(value))); return true;
    case stReal: field.SetRealValue(value); return true;
    case stLReal: field.SetLRealValue(static_cast<LReal>(value)); return true;
    default: return false;
    }
}

}  // namespace KESL
