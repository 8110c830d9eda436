#pragma once
// Counts over an item list that the packing passes steer by. Entries without
// an item are passed over, and blocks never count: their units are those of
// the elementary items they are made of.
#include "core/types.h"
#include "model/item_list.h"

namespace KESL::Q6D {

// The units still to pack: the quantities of the elementary items together.
ULong CountItems(const ItemList& items);
// The entries holding an elementary item; with nonEmpty, only those whose
// quantity is not 0.
ULong CountActiveElements(const ItemList& items, bool nonEmpty);
// The shortest side of the elementary items; 0 without any.
ULong MinElementarySide(const ItemList& items);
// The volume still to pack: unit volume times quantity over the elementary
// items.
double GetItemsVolume(const ItemList& items);
// The mass still to pack: unit mass times quantity over the elementary items.
double GetItemsMass(const ItemList& items);

}  // namespace KESL::Q6D
