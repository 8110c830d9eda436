#pragma once
// What every item of single boxes answers alike: its own quantity, one unit,
// part and leaf, and itself as its only part.
#include "model/item_if.h"

namespace KESL::Q6D {

// View is the item's interface of its dimension, IItem3d or IItem2d.
template <class View>
class tElementaryItem : public virtual View {
public:
    ULong GetQuantity() const override { return quantity_value; }
    void SetQuantity(const ULong& n) override { quantity_value = n; }
    void DecQuantity(const ULong& n) override { quantity_value = n <= quantity_value ? quantity_value - n : 0; }
    bool IsElementary() const override { return true; }
    ULong GetUnitCount() const override { return 1; }
    ULong GetPartCount() const override { return 1; }
    ULong GetLeafCount() const override { return 1; }
    ULong GetMinMaxSide() const override { return IBox::MinSize(*this); }
    void AddPartsToMap(ItemCountMap& map, const ULong& factor) const override;
    void AddPartsToList(ItemCountList& list, const ULong& factor) const override;

    // Stored by each item class among its own fields.
    ULong quantity_value;

protected:
    explicit tElementaryItem(ULong quantity) : quantity_value(quantity) {}
};

extern template class tElementaryItem<IItem3d>;
extern template class tElementaryItem<IItem2d>;

using ElementaryItem = tElementaryItem<IItem3d>;

}  // namespace KESL::Q6D
