#pragma once
// An engine object as a whole engine XML document in a string, with the
// task vocabulary installed: what a database column or an export file holds.
#include <string>

#include "core/storage.h"

namespace KESL::Q6D {

// Root "kesl" with the attributes "object" and "version" (each left out
// when empty), declared and written in the encoding.
std::string SaveObjectToXmlString(const KESL::IStorage& object, const std::string& objectName,
                                  const std::string& version, const std::string& encoding = "UTF-8");

}  // namespace KESL::Q6D
