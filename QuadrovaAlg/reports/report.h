#pragma once
// The report of a calculation, as the job keeps it beside the calculations:
// for now only its stored name.
#include <string>

#include "core/fields.h"
#include "job/report_if.h"

namespace KESL::Q6D {

class Report : public virtual IReport {
public:
    Report() = default;

    static std::string TypeId() { return "Report"; }
    std::string ClassName() const override { return TypeId(); }

    std::string GetName() const override { return name; }
    void SetName(const std::string& text) override { name = text; }

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;
    Report* Self() override { return this; }

    std::string name = "Report";

    KESL_STORAGE_BEGIN(Report, KESL::IStorage)
    KESL_FIELD(name)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
