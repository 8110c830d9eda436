/*
 * Sums, counts and a minimum over the elementary entries of a list, each found in one pass with
 * nothing kept between calls, so they must be asked again once quantities change.
 */
#include "model/item_list_counts.h"

#include <algorithm>

#include "core/count.h"

namespace KESL::Q6D {

ULong CountItems(const ItemList& items)
{
    ULong sum = 0;
    for (const Ptr<IItem>& item : items)
        if (item && item->IsElementary()) sum = AddCount(sum, item->GetQuantity());
    return sum;
}

ULong CountActiveElements(const ItemList& items, bool nonEmpty)
{
    ULong n = 0;
    for (const Ptr<IItem>& item : items)
        if (item && item->IsElementary() && (!nonEmpty || item->GetQuantity() != 0)) ++n;
    return n;
}

ULong MinElementarySide(const ItemList& items)
{
    bool any = false;
    ULong side = 0;
    for (const Ptr<IItem>& item : items) {
        if (!item || !item->IsElementary()) continue;
        // Quantity is not looked at, so a used-up item still counts; any marks the first item,
        // which lets a true side of 0 stand.
        const ULong s = IBox::MinSize(*item);
        side = any ? std::min(side, s) : s;
        any = true;
    }
    return side;
}

double GetItemsVolume(const ItemList& items)
{
    // Each product is formed in long double and rounded to double before it is added.
    double sum = 0.0;
    for (const Ptr<IItem>& item : items)
        if (item && item->IsElementary())
            sum += static_cast<double>(item->GetVolume() * static_cast<long double>(item->GetQuantity()));
    return sum;
}

double GetItemsMass(const ItemList& items)
{
    double sum = 0.0;
    for (const Ptr<IItem>& item : items)
        if (item && item->IsElementary()) sum += item->GetMass() * static_cast<double>(item->GetQuantity());
    return sum;
}

}  // namespace KESL::Q6D
