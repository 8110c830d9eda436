/*
 * Compares genomes, measures the distance between them, turns them into text lines and back, and
 * copies runs of genes between genomes of different lengths. Write and Read share one layout, so a
 * change to one needs the same change in the other. Read expects a genome already sized to the
 * number of genes in the line. SubGenom cuts a part out of a larger genome, and CopyGenes puts one
 * back in.
 */
#include "genetic/genom.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <vector>

#include "core/numtext.h"

namespace KESL::GEN {

Root* Genom::Clone(CopyMap* map, Root* target) const { return KESL::CloneSelf(*this, map, target); }

bool Genom::Equals(const GenomPtr& other) const
{
    if (!other || other->Size() != Size()) return false;
    // The test is negated so that a NaN gene, for which the comparison is false, makes the genomes
    // unequal.
    for (ULong i = 0; i < Size(); ++i)
        if (!(std::fabs(GetAt(i) - other->GetAt(i)) <= 1e-5)) return false;
    return true;
}

double Genom::Distance(const GenomPtr& other) const
{
    if (!other) return 0.0;
    const ULong n = std::min(Size(), other->Size());
    double sum = 0.0;
    for (ULong i = 0; i < n; ++i) {
        const double d = GetAt(i) - other->GetAt(i);
        sum += d * d;
    }
    return std::sqrt(sum);
}

bool Genom::Write(std::ostream& out) const
{
    if (out.fail()) return false;
    std::string line = HasQuality() ? FormatReal(GetQuality()) : std::string("NaN");
    line += '\t';
    line += std::to_string(QualityCount());
    line += '\t';
    for (ULong i = 0; i < Size(); ++i) {
        line += FormatReal(GetAt(i));
        line += '\t';
    }
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    return !out.fail();
}

bool Genom::Read(std::istream& in)
{
    if (in.fail()) return false;
    std::string quality, count, word;
    ULong n = 0;
    double q = 0.0;
    if (!(in >> quality >> count) || !ParseULongWord(count, n)) return false;
    // "NaN" is a genome without quality; its count is read but not used.
    const bool none = quality == "NaN";
    if (!none && !ParseRealWord(quality, q)) return false;
    // Genes are parsed into a buffer first, so a bad word halfway leaves this genome untouched.
    std::vector<double> genes(Size());
    for (double& g : genes)
        if (!(in >> word) || !ParseRealWord(word, g)) return false;

    for (ULong i = 0; i < Size(); ++i) SetAt(i, genes[i]);
    if (none) {
        ResetQuality();
    } else {
        SetQuality(q);
        SetQualityCount(n);
    }
    return true;
}

GenomPtr SubGenom(const GenomPtr& g, ULong first, ULong count)
{
    GenomPtr part(new Genom(count, 0.0));
    // The second test ends the loop if first + i wraps past the largest ULong, which would
    // otherwise continue from gene 0.
    if (g)
        for (ULong i = 0; i < count && first + i >= first; ++i) part->SetAt(i, g->GetAt(first + i));
    return part;
}

void CopyGenes(Genom& target, ULong offset, const Genom& source)
{
    for (ULong i = 0; i < source.Size(); ++i) {
        const ULong at = offset + i;
        // A position that wrapped round is smaller than offset, so it also ends the copy.
        if (at < offset || at >= target.Size()) break;
        target.SetAt(at, source.GetAt(i));
    }
}

}  // namespace KESL::GEN
