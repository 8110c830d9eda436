#pragma once
// Node helpers shared by the task vocabulary's handlers; not for other users.
// Numbers are written in fixed forms of their own and never follow the
// process locale.
#include <string>

#include <libxml/tree.h>

#include "core/types.h"
#include "io/xml.h"

namespace KESL::Q6D::vocab {

// An element of that name, ignoring letter case.
bool IsElement(xmlNodePtr node, const char* name);
// A new empty element made the last child of parent; null without a parent.
xmlNodePtr AddChild(xmlNodePtr parent, const char* name);
// "%d" of the value (unsigned values as their 32-bit signed form).
xmlNodePtr AddWhole(xmlNodePtr parent, const char* name, Long value);
// Fixed notation with that many decimals, a point as separator.
xmlNodePtr AddReal(xmlNodePtr parent, const char* name, double value, int decimals);
std::string WholeText(Long value);
std::string RealText(double value, int decimals);

// The node's whole text content as the document holds it (UTF-8).
std::string Content(xmlNodePtr node);
// Nothing but white space.
bool IsBlank(const std::string& text);
// The leading number of the text; 0 when it does not start with one. One
// beyond the 32-bit forms is clamped as IntegerOfType says, never wrapped,
// with the warning "XML_NumberOutOfRange" to the log when one is given.
ULong WholeOf(const std::string& text, Logger* log = nullptr);
// A quantity: as WholeOf, and a negative one other than -1 (the unlimited
// count) is out of range too, read as 0.
ULong CountOf(const std::string& text, Logger* log);
inline Real RealOf(const std::string& text) { return DecimalReal(text.c_str()); }
// A measure that cannot be negative (a mass, a tonnage): a text that is no
// number in range reads as 0 with the warning "XML_NotANumber", a negative
// one as 0 with "XML_NumberOutOfRange".
Real MeasureOf(const std::string& text, Logger* log);

// An element read with "val" enters its object in the table under that id,
// replacing what was there.
void RegisterVal(IStorage* object, xmlNodePtr node, RefTable* refs);

}  // namespace KESL::Q6D::vocab
