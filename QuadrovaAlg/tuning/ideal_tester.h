#pragma once
// A tester whose tasks have a known perfect answer: one vehicle cut on a grid
// into boxes that fill it. A test run calculates the task as a solution of
// the job and scores the volume fill, 1.0 being perfect. It owns the
// algorithm that a run without a genomable object tunes.
#include <string>

#include "core/fields.h"
#include "core/method.h"
#include "genetic/tester.h"
#include "model/pack_alg_if.h"

namespace KESL::Q6D {

class IdealTester : public KESL::GEN::IGenTester, public virtual KESL::IStorage {
public:
    // A new algorithm at speed 0 with tonnage, compaction, axle loads,
    // pressure limits and the door area switched off.
    IdealTester();

    KESL_CLASS_HEAD(IdealTester, "IdealTester")

    // A task of one default container and the boxes that fill it. A bound
    // pair given the wrong way round is taken in order.
    KESL::GEN::GenTestPtr CreateTest() override;
    // At most n tasks of distinct names; gives up after 999998 attempts.
    KESL::GEN::GenTestList CreateTests(ULong n) override;
    // Calculates a copy of the task with the algorithm under test (not the
    // own alg) and returns the mean volume fill; with a file name the
    // solution is saved there as a windows-1251 document.
    long double RunTest(const KESL::GEN::GenTestPtr& test, const Ptr<KESL::GEN::IGenomable>& genomable,
                        const char* resultFile) override;
    Ptr<KESL::GEN::IGenomable> Genomable() const override;
    std::string Description() const override;

    // Only a packing algorithm (or nothing) is taken.
    Ptr<IQuadrova> alg;
    ULong min_items = 20;
    ULong max_items = 200;
    ULong min_types = 1;
    ULong max_types = 20;

    KESL_STORAGE_BEGIN(IdealTester, KESL::IStorage)
    KESL_FIELD_REF(alg)
    KESL_FIELD(min_items)
    KESL_FIELD(max_items)
    KESL_FIELD(min_types)
    KESL_FIELD(max_types)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
