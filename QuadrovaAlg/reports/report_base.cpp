/*
 * Renders a section by substituting its template against the section itself, and looks up its tag
 * names and descriptions by index.
 */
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

std::string ReportBase::TagName(int index) const
{
    // Tags is virtual, so the index runs through the derived section's table; the answer is a copy
    // that outlives this temporary vector.
    const std::vector<TagInfo> tags = Tags();
    return index >= 0 && static_cast<std::size_t>(index) < tags.size() ? tags[index].name : std::string();
}

std::string ReportBase::TagDescription(int index) const
{
    const std::vector<TagInfo> tags = Tags();
    return index >= 0 && static_cast<std::size_t>(index) < tags.size() ? tags[index].description : std::string();
}

std::string ReportBase::DescribeField(const std::string& field) const
{
    if (field == "report") return "Main template of this report.";
    return std::string();
}

}  // namespace KESL::Q6D
