#pragma once
// The packing engine's test cases and tester for the genetic tuning: a test
// is one vehicle and the items to load into it; the tester stores nothing.
// Both are made from their type ids, so stored tests read back as any other
// engine object.
#include <string>

#include "core/fields.h"
#include "core/method.h"
#include "genetic/tester.h"
#include "model/item_list.h"
#include "model/vehicle_if.h"

namespace KESL::Q6D {

class QuadrovaTest : public KESL::GEN::IGenTest, public virtual KESL::IStorage {
public:
    QuadrovaTest() = default;

    KESL_CLASS_HEAD(QuadrovaTest, "QuadrovaTest")

    Ptr<IVehicle> veh;
    Ptr<ItemList> ilist;

    // Each reference refuses an object of another interface.
    KESL_STORAGE_BEGIN(QuadrovaTest, KESL::IStorage)
    KESL_FIELD_REF(veh)
    KESL_FIELD_REF(ilist)
    KESL_STORAGE_END()
};

// The score of a finished packing: fill counts far more than time; a
// negative time scores 0.
long double PackingScore(double fill, double seconds);

// Scores packing algorithms on random one-vehicle tasks whose items hold at
// least the vehicle's volume.
class QuadrovaTester : public KESL::GEN::IGenTester, public virtual KESL::IStorage {
public:
    QuadrovaTester() = default;

    // A random vehicle, then random items until they hold its volume.
    KESL::GEN::GenTestPtr CreateTest() override;
    // Packs the test's items with the algorithm and scores the fill against
    // the time; a deadline scores 0. The test's quantities are put back.
    // A test or object of another class, or a test without item volume,
    // scores 0 without packing.
    long double RunTest(const KESL::GEN::GenTestPtr& test, const Ptr<KESL::GEN::IGenomable>& genomable,
                        const char* resultFile) override;
    Ptr<KESL::GEN::IGenomable> Genomable() const override { return Ptr<KESL::GEN::IGenomable>(); }
    std::string Description() const override { return ""; }

    KESL_CLASS_HEAD(QuadrovaTester, "QuadrovaTester")

    // No stored field: the chain is empty.
    KESL_STORAGE_BEGIN(QuadrovaTester, KESL::IStorage)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
