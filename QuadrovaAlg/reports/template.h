#pragma once
// The template language of the report sections: "<%tag%>" placeholders
// replaced by the section's values, "<%if:cond%>...<%else%>...<%fi%>" blocks,
// and the suffixes that format numeric and time tags. Templates are edited by
// users and loaded from files, so nothing in them reaches printf or strftime
// unchecked, and every number prints in the C form.
#include <cstddef>
#include <string>

#include "core/types.h"

namespace KESL::Q6D {

class ReportBase;

// The text of the template for the section. Each tag opens a procedure
// "Key_<tag>" on the section, so a passed deadline stops at a tag boundary.
// Blocks nest 64 deep; a deeper one gives the empty text.
std::string Substitute(ReportBase& section, const std::string& text);
// One block of Substitute: start is just after its "<%", position comes in
// at the "%>" that closes "<%if:...", and goes out where copying resumes.
std::string SubstituteIf(ReportBase& section, const std::string& text, std::size_t start, std::size_t& position);
// The first of "=!<>" splits the condition; "[tag]" operands are the
// section's values; < and > compare the leading integers.
bool EvalCondition(ReportBase& section, const std::string& condition);

// Value texts of numeric tags; name is the part of tag the section matched,
// the rest is the suffix. A real or time text that would pass 127
// characters is empty, as is the time 0; a format text that would pass 127
// characters gives way to the default one.
std::string FormatInt(const std::string& tag, const std::string& name, Long value);
std::string FormatDouble(const std::string& tag, const std::string& name, double value);
std::string FormatTime(const std::string& tag, const std::string& name, DateTime value);

}  // namespace KESL::Q6D
