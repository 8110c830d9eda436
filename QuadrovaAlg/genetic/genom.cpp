#include "genetic/genom.h"

namespace KESL::GEN {

Root* Genom::Clone(CopyMap* map, Root* target) const { return KESL::CloneSelf(*this, map, target); }

GenomPtr SubGenom(const GenomPtr& g, ULong first, ULong count)
{
    GenomPtr part(new Genom(count, 0.0));
    if (g)
        for (ULong i = 0; i < count && first + i >= first; ++i) part->SetAt(i, g->GetAt(first + i));
    return part;
}

void CopyGenes(Genom& target, ULong offset, const Genom& source)
{
    for (ULong i = 0; i < source.Size(); ++i) {
        const ULong at = offset + i;
        if (at < offset || at >= target.Size()) break;
        target.SetAt(at, source.GetAt(i));
    }
}

}  // namespace KESL::GEN
