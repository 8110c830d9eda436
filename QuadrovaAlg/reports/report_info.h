#pragma once
// The summary of a calculation (times, fills, sums, counts, names, status)
// and the table of its recommendations, which the summary renders through
// its tag recommend. Every tag of both is matched at its start.
#include <string>
#include <vector>

#include "job/solution.h"
#include "reports/report_base.h"

namespace KESL::Q6D {

// Header and footer are rendered with the calculation's status and score,
// each row with status and score 0 and its record as the current one.
class ReportRecommend : public ReportBase {
public:
    ReportRecommend();

    KESL_CLASS_HEAD(ReportRecommend, "ReportRecommend")

    std::string GetValue(const std::string& tag) override;
    std::vector<TagInfo> Tags() const override;
    std::string DescribeField(const std::string& field) const override;

    // The header and footer state: an empty current record.
    void SetSummary(Long status, Long summ);

    std::string statuses;
    std::string header;
    std::string footer;

    // Set while the summary renders the table; never stored.
    Long status = 0;
    Long summ = 0;
    Solution::Recom current;

    KESL_STORAGE_BEGIN(ReportRecommend, ReportBase)
    KESL_FIELD(statuses)
    KESL_FIELD(header)
    KESL_FIELD(footer)
    KESL_STORAGE_END()
};

// Without a calculation, or one lacking its task or rest task, every tag is
// empty.
class ReportInfo : public ReportBase {
public:
    ReportInfo();

    KESL_CLASS_HEAD(ReportInfo, "ReportInfo")

    std::string GetValue(const std::string& tag) override;
    std::vector<TagInfo> Tags() const override;
    std::string DescribeField(const std::string& field) const override;

    std::string unlim;
    std::string statuses;
    Ptr<ReportRecommend> recommend;

    // Set by the owner before each rendering; never stored.
    Ptr<Solution> solution;

    KESL_STORAGE_BEGIN(ReportInfo, ReportBase)
    KESL_FIELD(unlim)
    KESL_FIELD(statuses)
    KESL_FIELD_REF(recommend)
    KESL_STORAGE_END()

private:
    std::string Real(const std::string& tag, const char* name, double value) const;
    std::string Vehicles(const std::string& tag) const;
    std::string Recommendations();
};

}  // namespace KESL::Q6D
