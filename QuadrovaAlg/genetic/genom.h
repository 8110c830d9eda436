#pragma once
// A genome: the gene values of a tunable object, with the quality that the
// genome reached on tests.
#include <iosfwd>
#include <string>

#include "core/fields.h"
#include "core/numeric.h"
#include "core/quality.h"

namespace KESL::GEN {

class Genom;
using GenomPtr = Ptr<Genom>;

class Genom : public KESL::tVector<double>, public virtual KESL::tIQualified<double> {
public:
    Genom() = default;
    Genom(ULong n, const double& fill) : tVector<double>(n, fill) {}
    Genom(const Genom&) = default;
    Genom& operator=(const Genom&) = default;

    KESL_CLASS_HEAD(Genom, "Genom")

    // Genes, quality and count; a genome target keeps its identity.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    // Every gene within 1e-5 of the other's; genomes of different lengths
    // (and a null one) are never equal.
    bool Equals(const GenomPtr& other) const;
    // Euclidean, over the genes both have; 0.0 when either has none.
    double Distance(const GenomPtr& other) const;
    // One line of the population text: quality ("NaN" for none), count,
    // then each gene, every one followed by a tab.
    bool Write(std::ostream& out) const;
    // Such a line with exactly Size() genes. Every number must read, or the
    // genome stays as it was and the answer is false.
    bool Read(std::istream& in);

    // The genes only: quality and count are not stored.
    KESL_STORAGE_BEGIN(Genom, KESL::tVector<double>)
    KESL_STORAGE_END()
};

// count genes of g from first on, without quality; genes past g's end are 0.0.
GenomPtr SubGenom(const GenomPtr& g, ULong first, ULong count);
// Copies every gene of source into target from offset on, as far as target reaches.
void CopyGenes(Genom& target, ULong offset, const Genom& source);

}  // namespace KESL::GEN
