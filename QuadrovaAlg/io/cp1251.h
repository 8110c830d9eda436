#pragma once
// The one converter between the engine's windows-1251 strings and UTF-8, used
// at the XML boundary and the window boundary. Built on a fixed table so that
// the result never depends on the process locale or the system's converters.
#include <string>
#include <string_view>

namespace KESL {

// Every byte has a form: 0x98, which windows-1251 leaves unassigned, stands
// for U+0098 so that any string survives the round trip unchanged.
std::string Cp1251ToUtf8(std::string_view text);

// Characters without a windows-1251 form, and bytes that are not well-formed
// UTF-8 (one substitute per bad sequence), become the substitute character.
std::string Utf8ToCp1251(std::string_view text, char substitute = '?');

// The code point of a windows-1251 byte.
char32_t Cp1251CodePoint(unsigned char byte);

}  // namespace KESL
