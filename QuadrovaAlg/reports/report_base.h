#pragma once
// The base of every report section: a stored template and a switch, the
// tags the section answers, and rendering through the template language.
// Progress goes through the method part, so a deadline stops a report.
#include <string>
#include <vector>

#include "core/fields.h"
#include "core/method.h"
#include "reports/section_text.h"

namespace KESL::Q6D {

class ReportBase : public virtual KESL::IStorage, public virtual KESL::IMethod {
public:
    KESL_CLASS_HEAD(ReportBase, "ReportBase")

    // Empty without progress when hidden; else the template substituted
    // between progress 0.0 and 1.0.
    virtual std::string Render();
    // The value text of a tag; empty for a tag the section does not know.
    virtual std::string GetValue(const std::string& tag) = 0;
    // The tags the template editor offers, from the section's table; names
    // and descriptions are empty out of range.
    virtual std::vector<TagInfo> Tags() const { return {}; }
    int TagCount() const { return static_cast<int>(Tags().size()); }
    std::string TagName(int index) const;
    std::string TagDescription(int index) const;
    // Help text of a stored field; classes answer their own fields first.
    virtual std::string DescribeField(const std::string& field) const;

    bool show = true;
    std::string report;

    KESL_STORAGE_BEGIN(ReportBase, KESL::IStorage)
    KESL_FIELD(show)
    KESL_FIELD(report)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
