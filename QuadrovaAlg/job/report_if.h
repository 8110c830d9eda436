#pragma once
// What the job needs of a report: the reports live in a later folder, so the
// job makes them by type id and names them through this interface.
#include <string>

#include "core/storage.h"

namespace KESL::Q6D {

class IReport : public virtual KESL::IStorage {
public:
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    IReport* Self() override { return this; }
};

}  // namespace KESL::Q6D
