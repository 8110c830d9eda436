#include "reports/report_base.h"

#include "reports/template.h"

namespace KESL::Q6D {

std::string ReportBase::Render()
{
    if (!show) return std::string();
    Progress(0.0);
    std::string text = Substitute(*this, report);
    Progress(1.0);
    return text;
}

std::string ReportBase::DescribeField(const std::string& field) const
{
    if (field == "report") return "Main template of this report.";
    return std::string();
}

}  // namespace KESL::Q6D
