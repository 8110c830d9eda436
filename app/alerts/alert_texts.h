#pragma once
// The English texts of the program's keyed alerts, by key. They enter every
// language at start, so each language carries and translates the whole set,
// and a caller shows its alert's stored text, this one where that is empty.
#include <string>
#include <string_view>
#include <vector>

class LangText;

struct TKeyedAlertText {
    std::string key;
    std::string text;
};

// Why an item text was refused is keyed by this and the refusal's code.
inline constexpr char kTextRefusalPrefix[] = "txt_";

// Every keyed alert with a fixed English text, in no particular order.
const std::vector<TKeyedAlertText>& KeyedAlertTexts();
// The English text of the key; "" for a key that is not one of them.
const std::string& KeyedAlertText(std::string_view key);
// Fills each empty text of the language's "alert" container with its
// English one; texts it holds stay.
void RegisterAlertTexts(LangText& lang);
