#pragma once
// A section with no tags: its template renders with every tag empty. No
// default report holds one; it is kept so that template files naming it load.
#include <string>

#include "reports/report_base.h"

namespace KESL::Q6D {

class ReportTskAlg : public virtual ReportBase {
public:
    static std::string TypeId() { return "ReportTskAlg"; }
    std::string ClassName() const override { return TypeId(); }

    std::string GetValue(const std::string&) override { return std::string(); }
    int TagCount() const override { return 0; }
    std::string TagName(int) const override { return std::string(); }
    std::string TagDescription(int) const override { return std::string(); }
    ReportTskAlg* Self() override { return this; }

    KESL_STORAGE_BEGIN(ReportTskAlg, ReportBase)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
