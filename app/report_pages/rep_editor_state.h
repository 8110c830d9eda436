#pragma once
// What the template editor shows at one moment: the caret, the whole text,
// and the section and field the text belongs to. The section is held, so a
// state kept in the undo history stays valid whatever the report does.
#include <cstdint>
#include <string>

#include "core/root.h"
#include "reports/report_base.h"

struct MemoURVal {
    // -1 and -1: the state holds nothing.
    std::int32_t column = -1;
    std::int32_t line = -1;
    // Engine text (windows-1251), lines joined by line feeds.
    std::string text;
    Ptr<KESL::Q6D::ReportBase> section;
    std::string field;

    bool HoldsCaret() const { return column >= 0 && line >= 0; }
};
