#pragma once
// A section with no tags: its template renders with every tag empty. No
// default report holds one; it is kept so that template files naming it load.
#include <string>

#include "reports/report_base.h"

namespace KESL::Q6D {

class ReportTskAlg : public virtual ReportBase {
public:
    KESL_CLASS_HEAD(ReportTskAlg, "ReportTskAlg")

    std::string GetValue(const std::string&) override { return std::string(); }

    KESL_STORAGE_BEGIN(ReportTskAlg, ReportBase)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
