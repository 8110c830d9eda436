#include "algorithm/quadrova_adv.h"

namespace KESL::Q6D {

Ptr<Root> QuadrovaAdv::PackTask(const Ptr<PackResult>& result, const Ptr<ItemList>& items,
                                const Ptr<IListVehicle>& vehicles, const Ptr<Root>& preproc)
{
    // The core's own task pack; its vehicle passes still run through the
    // layers above it.
    Ptr<Root> record = QuadrovaImpl::PackTask(result, items, vehicles, preproc);
    if (result) result->AfterRead();
    return record;
}

Root* QuadrovaAdv::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<QuadrovaAdv> copy(*this, map, target);
    Axles::Clone(map, copy.get());
    return copy.Record();
}

}  // namespace KESL::Q6D
