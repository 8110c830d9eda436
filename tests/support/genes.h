#pragma once
// Genomes from and to plain vectors, for the tests of tunable objects.
#include <vector>

#include "genetic/genom.h"

namespace testsupport {

inline KESL::GEN::GenomPtr Genes(std::vector<double> v)
{
    KESL::GEN::GenomPtr g(new KESL::GEN::Genom(static_cast<KESL::ULong>(v.size()), 0.0));
    for (KESL::ULong i = 0; i < v.size(); ++i) g->SetAt(i, v[i]);
    return g;
}

inline std::vector<double> Values(const KESL::GEN::GenomPtr& g)
{
    std::vector<double> out;
    for (KESL::ULong i = 0; i < g->Size(); ++i) out.push_back(g->GetAt(i));
    return out;
}

}  // namespace testsupport
