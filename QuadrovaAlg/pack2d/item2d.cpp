/*
 * Constructs the self-typed flat item, passing height 0 to its type, and the light rectangle over
 * a new default item.
 */
#include "pack2d/item2d.h"

namespace KESL::Q6D {

Item2dImpl::Item2dImpl(const std::string& name, ULong length, ULong width, ULong quantity, ULong color,
                       double mass)
    : ItemType(name, length, width, 0, mass), tSelfTypedItem(quantity, color)
{
}

Root* Item2dImpl::Clone(CopyMap* map, Root* target) const { return KESL::CloneSelf(*this, map, target); }

BoxPos2dFake::BoxPos2dFake() : item_(new Item2dImpl) {}

}  // namespace KESL::Q6D
