#pragma once
// The solution page's texts in the language store: elements added only where
// a key is missing, and the page's two report sections kept as whole engine
// XML documents among the language's object texts.
#include <cstdint>
#include <string>

#include "app/lang/lang_text.h"
#include "core/storage.h"

// Inserts the element with these texts when the key is missing; an existing
// element is left as it is.
void AddMissingElement(TextContainer& container, const std::string& key, const std::string& name,
                       const std::string& desc, std::int32_t image);
// The same with the name only.
void AddMissingCaption(TextContainer& container, const std::string& key, const std::string& name);

// The object as an engine XML document declared and written in windows-1251,
// as the language's texts are held.
std::string SaveObjectToLangText(const KESL::IStorage& object, const std::string& objectName,
                                 const std::string& version);
// Reads the document's first object into the object. What the reader finds
// wrong in the text it reports itself, setting what it could; true then.
// False only when a standard exception ended the read.
bool LoadObjectFromLangText(const std::string& text, KESL::IStorage& object);
