#include "pack2d/item2d.h"

namespace KESL::Q6D {

Item2dImpl::Item2dImpl(const std::string& name, ULong length, ULong width, ULong quantity, ULong color,
                       double mass)
    : ItemType(name, length, width, 0, mass), quantity_value(quantity), color_value(color)
{
}

void Item2dImpl::AddPartsToMap(ItemCountMap& map, const ULong& factor) const { map[SelfPtr()] += factor; }

void Item2dImpl::AddPartsToList(ItemCountList& list, const ULong& factor) const
{
    ItemCountList::Add(list, SelfPtr(), factor);
}

Root* Item2dImpl::Clone(CopyMap* map, Root* target) const { return KESL::CloneSelf(*this, map, target); }

BoxPos2dFake::BoxPos2dFake() : item_(new Item2dImpl) {}

}  // namespace KESL::Q6D
