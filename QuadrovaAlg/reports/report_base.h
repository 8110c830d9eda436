#pragma once
// The base of every report section: a stored template and a switch, the
// tags the section answers, and rendering through the template language.
// Progress goes through the method part, so a deadline stops a report.
#include <string>

#include "core/fields.h"
#include "core/method.h"

namespace KESL::Q6D {

class ReportBase : public virtual KESL::IStorage, public virtual KESL::IMethod {
public:
    static std::string TypeId() { return "ReportBase"; }
    std::string ClassName() const override { return TypeId(); }

    // Empty without progress when hidden; else the template substituted
    // between progress 0.0 and 1.0.
    virtual std::string Render();
    // The value text of a tag; empty for a tag the section does not know.
    virtual std::string GetValue(const std::string& tag) = 0;
    // The tags the template editor offers; names and descriptions are empty
    // out of range.
    virtual int TagCount() const = 0;
    virtual std::string TagName(int index) const = 0;
    virtual std::string TagDescription(int index) const = 0;
    // Help text of a stored field; classes answer their own fields first.
    virtual std::string DescribeField(const std::string& field) const;
    ReportBase* Self() override { return this; }

    bool show = true;
    std::string report;

    KESL_STORAGE_BEGIN(ReportBase, KESL::IStorage)
    KESL_FIELD(show)
    KESL_FIELD(report)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
