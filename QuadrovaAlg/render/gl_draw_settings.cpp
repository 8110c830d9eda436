/*
 * Converts colours and option switches between their values and settings text. Colours are written
 * with eight padded hex digits, the form their reader expects after one leading character.
 */
#include "render/gl_draw_settings.h"

#include <cstdio>

#include "core/numtext.h"

namespace KESL::Q6D {

Root* GLDrawColors::Clone(CopyMap* map, Root* target) const { return KESL::CloneSelf(*this, map, target); }

ULong GLDrawColors::TextToULong(const std::string& text) const
{
    if (text.size() < 2) return 0;
    const std::string digits = text.substr(1, 8);
    return LeadingHex(digits.c_str());
}

std::string GLDrawColors::ULongToText(const ULong& value) const
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%08X", static_cast<unsigned>(value));
    return buffer;
}

Root* GLDrawOptions::Clone(CopyMap* map, Root* target) const { return KESL::CloneSelf(*this, map, target); }

Byte GLDrawOptions::TextToByte(const std::string& text) const
{
    // An empty text also takes this way out, before its first character is looked at.
    if (text.empty() || text[0] < '0' || text[0] > '9') return ISettings::TextToByte(text);
    const ULong n = TextToULong(text);
    return n > 255 ? Byte(0) : static_cast<Byte>(n);
}

// The byte is widened and written as a number, not as a character.
std::string GLDrawOptions::ByteToText(const Byte& value) const { return ULongToText(value); }

}  // namespace KESL::Q6D
