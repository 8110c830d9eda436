#pragma once
// Settings objects: their stored fields double as named settings that are
// written as one line of name=value tokens and set again from such a line.
// A reference field to another settings object adds that object's fields
// under the field's name and a ".", so one flat text reaches a whole tree.
#include <string>

#include "core/fields.h"

namespace KESL {

class ISettings : public virtual IStorage {
public:
    KESL_CLASS_HEAD(ISettings, "ISettings")

    KESL_STORAGE_BEGIN(ISettings, IStorage)
    KESL_STORAGE_END()

    // " name=value" per settable field, nested objects under prefix.name;
    // empty when nothing is settable.
    virtual std::string ToText(const std::string& prefix) const;
    // Calls SetValue for each well-formed token in text order.
    virtual void FromText(const std::string& text);
    // Sets the field that the path names; false when nothing took the value.
    virtual bool SetValue(const std::string& name, const std::string& text);

    // Text to value: a text that does not read gives the type's zero.
    virtual bool TextToBool(const std::string& text) const;
    virtual Byte TextToByte(const std::string& text) const;
    virtual Char TextToChar(const std::string& text) const;
    virtual Short TextToShort(const std::string& text) const;
    virtual UShort TextToUShort(const std::string& text) const;
    virtual Long TextToLong(const std::string& text) const;
    virtual ULong TextToULong(const std::string& text) const;
    virtual Real TextToReal(const std::string& text) const;
    virtual LReal TextToLReal(const std::string& text) const;
    virtual std::string BoolToText(const bool& value) const;
    virtual std::string ByteToText(const Byte& value) const;
    virtual std::string CharToText(const Char& value) const;
    virtual std::string ShortToText(const Short& value) const;
    virtual std::string UShortToText(const UShort& value) const;
    virtual std::string LongToText(const Long& value) const;
    virtual std::string ULongToText(const ULong& value) const;
    virtual std::string RealToText(const Real& value) const;
    virtual std::string LRealToText(const LReal& value) const;
    virtual std::string TextToString(const std::string& text) const;
    virtual std::string StringToText(const std::string& value) const;
    ~ISettings() override = default;
};

}  // namespace KESL
