/*
 * Turns each box type into one engine item named by its index in `types`, not by the number given
 * in the file, and folds the three vertical flags into one mask.
 */
#include "br_items.h"

#include <string>

#include "core/types.h"
#include "model/item_impl.h"

namespace brbench {

using namespace KESL;
using namespace KESL::Q6D;

Ptr<ItemList> Items(const Problem& p)
{
    Ptr<ItemList> items(new ItemList);
    for (size_t i = 0; i < p.types.size(); ++i) {
        const BoxType& t = p.types[i];
        Ptr<Item3dImpl> item(new Item3dImpl(std::to_string(i), static_cast<ULong>(t.size[0]),
                                            static_cast<ULong>(t.size[1]), static_cast<ULong>(t.size[2]),
                                            static_cast<ULong>(t.quantity), 0x808080, 1.0));
        // Two bits per dimension: flags true, false, true give 3 | 3 << 4 = 51.
        UShort mask = 0;
        for (int a = 0; a < 3; ++a)
            if (t.vertical[a]) mask = static_cast<UShort>(mask | (3u << (2 * a)));
        item->bottom_value = mask;
        items->push_back(Ptr<IItem>(item.get()));
    }
    return items;
}

}  // namespace brbench
