/*
 * Writes a settings object as name=value pairs and applies such text back to its fields. ToText
 * walks the storage chain and descends into nested settings, joining names with dots; FromText
 * splits the text and hands the pairs to SetValue, which follows the dots down to the field. Both
 * directions convert values through the paired per-type methods at the end, so a change to one
 * side of a pair needs the matching change in the other.
 */
#include "io/settings_text.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "core/numtext.h"

namespace KESL {

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Vertical tab and form feed count as blanks inside a value but do not separate pairs.
bool IsWhite(char c) { return IsSeparator(c) || c == '\v' || c == '\f'; }

// Sign and magnitude of the leading decimal integer; the magnitude saturates
// just above every 32-bit range, so out-of-range values stay recognisable.
struct Integer {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

// Text after the digits is ignored and no digits at all mean zero: "-12x" reads as minus 12, "abc"
// as 0.
Integer ReadInteger(const std::string& text)
{
    Integer r;
    std::size_t i = 0;
    while (i < text.size() && IsWhite(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) r.negative = text[i++] == '-';
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        r.magnitude = r.magnitude * 10 + static_cast<unsigned>(text[i] - '0');
        // Clamping after each digit keeps the next step, at most 2^33 * 10 + 9, well inside 64
        // bits however long the number is.
        if (r.magnitude > (std::uint64_t(1) << 33)) r.magnitude = std::uint64_t(1) << 33;
    }
    return r;
}

// A value out of range becomes 0 and not the nearest limit: for a 16-bit T, 40000 gives 0 while
// -32768 is kept.
template <class T>
T ToSigned(const Integer& n)
{
    using L = std::numeric_limits<T>;
    const std::int64_t v =
        n.negative ? -static_cast<std::int64_t>(n.magnitude) : static_cast<std::int64_t>(n.magnitude);
    return v < L::min() || v > L::max() ? T(0) : static_cast<T>(v);
}

// A minus sign negates modulo the type's range: -1 is all bits set.
template <class T>
T ToUnsigned(const Integer& n)
{
    // The magnitude is tested before the sign is applied: for a 16-bit T, -1 gives 65535 and
    // -65535 gives 1, but 65536 gives 0 with either sign.
    if (n.magnitude > std::numeric_limits<T>::max()) return 0;
    const T v = static_cast<T>(n.magnitude);
    return n.negative ? static_cast<T>(T(0) - v) : v;
}

char FirstNonWhite(const std::string& text)
{
    for (char c : text)
        if (!IsWhite(c)) return c;
    return 0;
}

template <class T>
std::string Decimal(T value)
{
    // Ample for a 64-bit integer with its sign, so the error code of to_chars needs no test. It
    // writes no terminator, hence the end taken from r.ptr.
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

}  // namespace

// Each pair starts with its own space, so nested texts can be appended without a joining step.
// With prefix "a", a field n holding 5 gives " a.n=5".
std::string ISettings::ToText(const std::string& prefix) const
{
    const std::string q = prefix.empty() ? std::string() : prefix + ".";
    std::string text;
    for (Ptr<const StorageData> d = GetStorageDataConst(); d; d = d->NextConst()) {
        std::string value;
        switch (d->Type()) {
        case stBool: value = BoolToText(d->BoolValue()); break;
        case stByte: value = ByteToText(d->ByteValue()); break;
        case stChar: value = CharToText(d->CharValue()); break;
        case stShort: value = ShortToText(d->ShortValue()); break;
        case stUShort: value = UShortToText(d->UShortValue()); break;
        case stLong: value = LongToText(d->LongValue()); break;
        case stULong: value = ULongToText(d->ULongValue()); break;
        case stReal: value = RealToText(d->RealValue()); break;
        case stLReal: value = LRealToText(d->LRealValue()); break;
        case stString: value = StringToText(d->StringValue()); break;
        case stRootRef: {
            Ptr<Root> ref = d->RootRefValue();
            // The nested object writes complete pairs under the longer prefix: from prefix "a",
            // field b passes "a.b". A null reference, or an object that is not ISettings, adds
            // nothing.
            if (auto* nested = dynamic_cast<const ISettings*>(ref.get())) text += nested->ToText(q + d->Name());
            continue;
        }
        // Here continue moves the field loop on, past the appending below, so a field of another
        // type leaves no pair behind.
        default: continue;
        }
        text += ' ';
        text += q;
        text += d->Name();
        text += '=';
        text += value;
    }
    return text;
}

// Pairs are applied from left to right, so a repeated name is set again by the later one. The
// result of SetValue is not used, and an unknown name does not stop the rest.
void ISettings::FromText(const std::string& text)
{
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && IsSeparator(text[i])) ++i;
        if (i >= text.size()) return;
        std::size_t end = i;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        // The search may run past this piece into a later one; the comparison with end below
        // rejects that case. It also rejects "a=", which leaves the field as it was, while "a=b=c"
        // sets a to "b=c".
        const std::size_t eq = text.find('=', i);
        // Taken only with a name before the first "=" and a value after it.
        if (eq != std::string::npos && eq > i && eq + 1 < end)
            SetValue(text.substr(i, eq - i), text.substr(eq + 1, end - eq - 1));
        i = end;
    }
}

// Finds the field by walking the chain and returns what its setter answers, or false when no field
// takes the name. Once a nested object's prefix matches, its answer is final and later fields are
// not tried.
bool ISettings::SetValue(const std::string& name, const std::string& text)
{
    for (Ptr<StorageData> d = GetStorageData(); d; d = d->Next()) {
        const StorageType type = d->Type();
        if (type == stRootRef) {
            // The dot is part of the comparison, so that a field "net" does not claim the name
            // "network.port".
            const std::string fieldPrefix = d->Name() + ".";
            Ptr<Root> ref = d->RootRefValue();
            auto* nested = dynamic_cast<ISettings*>(ref.get());
            if (nested && name.compare(0, fieldPrefix.size(), fieldPrefix) == 0)
                return nested->SetValue(name.substr(fieldPrefix.size()), text);
            continue;
        }
        // Reached only by plain fields; a reference cannot be set as a whole, only through the
        // names inside it.
        if (d->Name() != name) continue;
        switch (type) {
        case stBool: return d->SetBoolValue(TextToBool(text));
        case stByte: return d->SetByteValue(TextToByte(text));
        case stChar: return d->SetCharValue(TextToChar(text));
        case stShort: return d->SetShortValue(TextToShort(text));
        case stUShort: return d->SetUShortValue(TextToUShort(text));
        case stLong: return d->SetLongValue(TextToLong(text));
        case stULong: return d->SetULongValue(TextToULong(text));
        case stReal: return d->SetRealValue(TextToReal(text));
        case stLReal: return d->SetLRealValue(TextToLReal(text));
        case stString: return d->SetStringValue(TextToString(text));
        // A field of a type without a text form does not end the search; a later field of the same
        // name may still match.
        default: continue;
        }
    }
    return false;
}

// Only a number equal to 1 is true: "1", "+1" and "01" are, while "2", "-1" and "true" are not.
bool ISettings::TextToBool(const std::string& text) const
{
    const Integer n = ReadInteger(text);
    return !n.negative && n.magnitude == 1;
}
// The text is taken as a character and not as a number: "65" gives the code of '6', which is 54.
// Blank text gives 0.
Byte ISettings::TextToByte(const std::string& text) const { return static_cast<Byte>(FirstNonWhite(text)); }
Char ISettings::TextToChar(const std::string& text) const { return static_cast<Char>(FirstNonWhite(text)); }
Short ISettings::TextToShort(const std::string& text) const { return ToSigned<Short>(ReadInteger(text)); }
UShort ISettings::TextToUShort(const std::string& text) const { return ToUnsigned<UShort>(ReadInteger(text)); }
Long ISettings::TextToLong(const std::string& text) const { return ToSigned<Long>(ReadInteger(text)); }
ULong ISettings::TextToULong(const std::string& text) const { return ToUnsigned<ULong>(ReadInteger(text)); }
Real ISettings::TextToReal(const std::string& text) const { return ParseReal(text); }
LReal ISettings::TextToLReal(const std::string& text) const { return ParseLReal(text); }
std::string ISettings::TextToString(const std::string& text) const { return text; }

std::string ISettings::BoolToText(const bool& value) const { return value ? "1" : "0"; }
// Mirrors TextToByte: the byte is written as one raw character, so the value 54 appears as "6".
std::string ISettings::ByteToText(const Byte& value) const { return std::string(1, static_cast<char>(value)); }
std::string ISettings::CharToText(const Char& value) const { return std::string(1, static_cast<char>(value)); }
std::string ISettings::ShortToText(const Short& value) const { return Decimal(value); }
std::string ISettings::UShortToText(const UShort& value) const { return Decimal(value); }
std::string ISettings::LongToText(const Long& value) const { return Decimal(value); }
std::string ISettings::ULongToText(const ULong& value) const { return Decimal(value); }
std::string ISettings::RealToText(const Real& value) const { return FormatReal(value); }
std::string ISettings::LRealToText(const LReal& value) const { return FormatLReal(value); }
std::string ISettings::StringToText(const std::string& value) const { return value; }

}  // namespace KESL
