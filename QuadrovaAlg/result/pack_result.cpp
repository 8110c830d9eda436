#include "result/pack_result.h"

#include <algorithm>

#include "core/count.h"

namespace KESL::Q6D {

ItemCountMap CountItems(const PackResultElement& element, ULong first)
{
    ItemCountMap counts;
    if (!element.pset_value) return counts;
    ULong index = 0;
    for (tIter<Ptr<IPackedSet>> it = element.pset_value->Begin(); !it.AtEnd(); ++it, ++index) {
        if (index < first) continue;
        if (const Ptr<IPackedSet>& set = *it) set->AddItemCounts(counts, 1);
    }
    return counts;
}

ULong SumItemCounts(const ItemCountMap& counts)
{
    ULong sum = 0;
    for (const auto& entry : counts) sum = AddCount(sum, entry.second);
    return sum;
}

void PackResult::Constrain(const Ptr<IBlockCombiner>& combiner)
{
    for (const Ptr<PackResultElement>& element : elements_) {
        if (!element) continue;
        if (const Ptr<IVehicle> vehicle = element->GetVehicle()) vehicle->Constrain(combiner);
    }
}

ULong PackResult::GetMaxLoadHeight() const
{
    ULong height = 0;
    for (const Ptr<PackResultElement>& element : elements_) {
        if (!element) continue;
        const Ptr<IVehicle> vehicle = element->GetVehicle();
        if (vehicle && !vehicle->IsOpen()) height = std::max(height, vehicle->GetLoadHeight());
    }
    return height;
}

}  // namespace KESL::Q6D
