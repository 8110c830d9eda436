#pragma once
// A BR problem's box types as the engine's items.
#include "br_instances.h"
#include "core/root.h"
#include "model/item_list.h"

namespace brbench {

// Type i of the problem becomes item "i"; a flag allows both faces across
// its dimension as the bottom.
Ptr<KESL::Q6D::ItemList> Items(const Problem& p);

}  // namespace brbench
