#pragma once
// The packing engine's test cases and tester for the genetic tuning: a test
// is one vehicle and the items to load into it; the tester stores nothing.
// Both are made from their type ids, so stored tests read back as any other
// engine object.
#include <string>

#include "core/fields.h"
#include "core/method.h"
#include "model/item_list.h"
#include "model/vehicle_if.h"

namespace KESL::Q6D {

class QuadrovaTest : public virtual KESL::IStorage {
public:
    QuadrovaTest() = default;

    static std::string TypeId() { return "QuadrovaTest"; }
    std::string ClassName() const override { return TypeId(); }
    QuadrovaTest* Self() override { return this; }

    Ptr<IVehicle> veh;
    Ptr<ItemList> ilist;

    // Each reference refuses an object of another interface.
    KESL_STORAGE_BEGIN(QuadrovaTest, KESL::IStorage)
    KESL_FIELD_REF(veh)
    KESL_FIELD_REF(ilist)
    KESL_STORAGE_END()
};

class QuadrovaTester : public virtual KESL::IMethod, public virtual KESL::IStorage {
public:
    QuadrovaTester() = default;

    static std::string TypeId() { return "QuadrovaTester"; }
    std::string ClassName() const override { return TypeId(); }
    QuadrovaTester* Self() override { return this; }

    // No stored field: the chain is empty.
    KESL_STORAGE_BEGIN(QuadrovaTester, KESL::IStorage)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
