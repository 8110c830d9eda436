#pragma once
// Names put into the pages' HTML captions: "&", "<" and ">" escaped, quotation
// marks left as they are (unlike the engine's report escaping).
#include <string>

std::string HtmlEscape(const std::string& text);
