#pragma once
// The report of a calculation: the root of a section tree, which builds the
// whole page from its template and hands every picture link to a callback.
#include <string>
#include <vector>

#include "core/fields.h"
#include "job/report_if.h"
#include "job/solution.h"
#include "reports/report_base.h"
#include "reports/report_info.h"
#include "reports/report_result.h"
#include "reports/report_tsk.h"
#include "result/pack_result_element.h"

namespace KESL::Q6D {

// Answers the new source of an image, or empty to keep it.
using PictureCallback = std::string (*)(const std::string& source, int width, int height, double scale,
                                        const StepStyle& style, void* context);

// The key a page stores the picture of a link under.
std::string MakePictKey(const std::string& link, const StepStyle& style, int width, int height);

class Report : public ReportBase, public virtual IReport {
public:
    Report();

    KESL_CLASS_HEAD(Report, "Report")

    std::string GetName() const override { return name; }
    void SetName(const std::string& text) override { name = text; }

    std::string GetValue(const std::string& tag) override;
    std::vector<TagInfo> Tags() const override;
    std::string DescribeField(const std::string& field) const override;
    // Builds the page and answers a copy of it.
    std::string Render() override;
    // The text of one image tag, after "<img" up to its ">".
    virtual std::string ImageSource(const std::string& tag);

    // The text stage, then the image stage; html changes only as a stage ends.
    void Build();
    StepStyle GetStepStyle() const;

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    std::string name = "Report";
    Ptr<ReportTsk> tsk;
    Ptr<ReportInfo> inf;
    Ptr<ReportResult> tab;
    Ptr<ReportResult> stp;
    Ptr<ReportTsk> rst;
    Short steps_level = 0;
    Short steps_dir = 0;
    Ptr<Solution> sol;

    // Never stored.
    std::string html;
    PictureCallback picture_callback = nullptr;
    void* picture_context = nullptr;

    KESL_STORAGE_BEGIN(Report, ReportBase)
    KESL_FIELD(name)
    KESL_FIELD_REF(tsk)
    KESL_FIELD_REF(inf)
    KESL_FIELD_REF(tab)
    KESL_FIELD_REF(stp)
    KESL_FIELD_REF(rst)
    KESL_FIELD(steps_level)
    KESL_FIELD(steps_dir)
    KESL_FIELD_REF(sol)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
