/*
 * Builds the starting population as a chain: each genome is cloned from the one before, and its
 * genes are shifted by a random whole number of steps. Shifts therefore add up along the list.
 * Without a genome to start from, the population stays empty.
 */
#include "genetic/tester.h"

#include <cstdint>

namespace KESL::GEN {

Ptr<Population> IGenTester::CreatePopulation(const Ptr<IGenomable>& genomable, ULong n, ULong s)
{
    Ptr<Population> pop(new Population);
    GenomPtr previous = genomable ? genomable->GetGenom() : GenomPtr();
    if (!previous) return pop;
    pop->push_back(previous);
    for (ULong j = 1; j < n; ++j) {
        GenomPtr next(dynamic_cast<Genom*>(previous->Clone()));
        // Offsets run from -s*j to s*j; the generator's range cuts wider spans.
        const std::uint64_t reach = std::uint64_t(s) * j;
        for (ULong i = 0; i < next->Size(); ++i) {
            const double step = genomable->GeneStep(i);
            const std::uint64_t r = static_cast<std::uint64_t>(KESL::Rand());
            // With s = 2 and j = 3, reach is 6: r % 13 gives 0 to 12, and subtracting 6 gives -6
            // to 6 steps.
            const std::uint64_t drawn = reach > KESL::kRandMax / 2 ? r : r % (2 * reach + 1);
            const double offset = static_cast<double>(drawn) - static_cast<double>(reach);
            next->SetAt(i, next->GetAt(i) + step * offset);
        }
        pop->push_back(next);
        previous = next;
    }
    return pop;
}

GenTestList IGenTester::CreateTests(ULong n)
{
    GenTestList tests;
    for (ULong i = 0; i < n; ++i) tests.push_back(CreateTest());
    return tests;
}

}  // namespace KESL::GEN
