#pragma once
// The result part of a report: the packed vehicles of a result with the
// result's totals, and for each vehicle its loading steps, its items table
// and its figures.
#include <string>
#include <vector>

#include "reports/report_base.h"
#include "reports/report_res_step.h"
#include "reports/report_tsk.h"
#include "result/pack_result.h"

namespace KESL::Q6D {

// One packed vehicle. Without an element only the index tags answer.
class ReportResElem : public ReportBase {
public:
    ReportResElem();

    KESL_CLASS_HEAD(ReportResElem, "ReportResElem")

    std::string GetValue(const std::string& tag) override;
    std::vector<TagInfo> Tags() const override;

    Ptr<ReportResStep> step;
    Ptr<ReportTskItm> item;

    // Set by the owner before each rendering; never stored.
    Ptr<PackResult> result;
    Long element_index = 0;
    Ptr<PackResultElement> element;
    StepStyle step_style;

    KESL_STORAGE_BEGIN(ReportResElem, ReportBase)
    KESL_FIELD_REF(step)
    KESL_FIELD_REF(item)
    KESL_STORAGE_END()

private:
    // One step per plane in the plane style (none without a manager), else
    // the entries of the style's step list.
    ULong StepCount() const;
    std::string Steps(bool increasing);
    std::string ItemsTable();
};

// The packed vehicles of a result and its totals. Without a result every
// tag is empty.
class ReportResult : public ReportBase {
public:
    ReportResult();

    KESL_CLASS_HEAD(ReportResult, "ReportResult")

    std::string GetValue(const std::string& tag) override;
    std::vector<TagInfo> Tags() const override;

    Ptr<ReportResElem> veh;

    // Set by the owner before each rendering; never stored.
    Ptr<PackResult> result;
    StepStyle step_style;

    KESL_STORAGE_BEGIN(ReportResult, ReportBase)
    KESL_FIELD_REF(veh)
    KESL_STORAGE_END()

private:
    std::string Vehicles();
};

}  // namespace KESL::Q6D
