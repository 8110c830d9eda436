#pragma once
// Makes the genetic module's classes from their type ids. The engine asks
// this creator before every other, so its ids win where two modules share one.
#include <string>

#include "core/root.h"

namespace KESL::GEN {

// A new empty object for a known id (exact bytes), else null.
Ptr<Root> CreateObject(const std::string& typeId);

}  // namespace KESL::GEN
