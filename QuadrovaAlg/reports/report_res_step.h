#pragma once
// One loading step of a packed vehicle: a sentence on what goes where and
// five picture links with the step's box marked; pointed at no valid step,
// the header of the whole vehicle with one picture.
#include <string>
#include <vector>

#include "placement/box_pos.h"
#include "placement/packed_set.h"
#include "reports/report_base.h"
#include "result/pack_result.h"

namespace KESL::Q6D {

class ReportResStep : public ReportBase {
public:
    ReportResStep();

    KESL_CLASS_HEAD(ReportResStep, "ReportResStep")

    // Points the section at a step of the element (a negative step: at the
    // element as a whole). The result is the one that holds the element.
    void SetStep(const Ptr<PackResult>& result, const Ptr<PackResultElement>& element, Long step,
                 const StepStyle& style);

    // Empty without a result; the header when the step is negative or past
    // the element's steps, else the step. No progress of its own.
    std::string Render() override;
    std::string GetValue(const std::string& tag) override;
    std::vector<TagInfo> Tags() const override;
    std::string DescribeField(const std::string& field) const override;

    std::string header;
    std::string footer;
    std::string i_descr;
    std::string u_descr;
    std::string m_descr;
    std::string c_descr;
    std::string l_descr;
    std::string f_descr;
    std::string h_report;
    std::string pl_descr;

    // The step shown, set by SetStep; never stored. Before the first
    // SetStep: no result, no step.
    Ptr<PackResult> result;
    Long element_index = 0;
    Long step = -1;
    Ptr<PackResultElement> element;
    // At most one of them: the plane in the plane style, else the box.
    Ptr<IBoxPos3d> box;
    Ptr<IPackedSet> plane;
    // Set while a description fills, so descriptions never nest.
    bool describing = false;
    StepStyle step_style;

    KESL_STORAGE_BEGIN(ReportResStep, ReportBase)
    KESL_FIELD(header)
    KESL_FIELD(footer)
    KESL_FIELD(i_descr)
    KESL_FIELD(u_descr)
    KESL_FIELD(m_descr)
    KESL_FIELD(c_descr)
    KESL_FIELD(l_descr)
    KESL_FIELD(f_descr)
    KESL_FIELD(h_report)
    KESL_FIELD(pl_descr)
    KESL_STORAGE_END()

private:
    // The template filled unless a description is filling already.
    std::string Describe(const std::string& text);
    ItemCountList StepItems() const;
    std::string VehicleValue(const std::string& tag, bool& taken);
    std::string BoxValue(const std::string& tag, bool& taken);
    std::string PlaneValue(const std::string& tag, bool& taken);
};

// The plane style: one step per packed set.
inline bool IsPlaneStyle(const StepStyle& style) { return style.level == -1; }

// "non" below 0 or not a number, else the percentage with two decimals.
std::string FillText(double fill);

}  // namespace KESL::Q6D
