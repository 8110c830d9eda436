#pragma once
// The self-contained flat item, its own item type: the probe of the flat
// packing's pre-check and the strips that gap closing offers an area. And
// the light placed rectangle that owns one.
#include <string>

#include "model/item_impl.h"
#include "placement/box_pos.h"

namespace KESL::Q6D {

class Item2dImpl : public tSelfTypedItem<IItem2d, 2>, public virtual Logger, public virtual KESL::IStorage {
public:
    Item2dImpl() : tSelfTypedItem(1, kWhite) {}
    // Height 0; the other type fields at their defaults.
    Item2dImpl(const std::string& name, ULong length, ULong width, ULong quantity, ULong color, double mass);

    KESL_CLASS_HEAD(Item2dImpl, "Item2dImpl")

    // Type fields, quantity, colour and quality.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(Item2dImpl, ItemType)
    KESL_FIELD(quantity_value)
    KESL_FIELD(color_value)
    KESL_STORAGE_END()
};

// The light rectangle of the flat packing's inner loop: no storage, no type
// id, and always the code 0.
class BoxPos2dFake : public IBoxPos2d {
public:
    // Over a new item of its own.
    BoxPos2dFake();
    BoxPos2dFake(const Ptr<IItem2d>& item, const tPointNd<Long, 2>& pos) : item_(item), pos_(pos) {}

    tPointNd<Long, 2> GetPos() const override { return pos_; }
    void SetPos(const tPointNd<Long, 2>& pos) override { pos_ = pos; }
    void SetCoord(const UShort& axis, const Long& value) override
    {
        if (axis < 2) pos_[axis] = value;
    }
    UShort GetCrank() const override { return 0; }
    void SetCrank(const UShort&) override {}
    Ptr<IItem> GetItem() const override { return Ptr<IItem>(item_); }
    void SetItem(const Ptr<IItem>&) override {}
    BoxPosList BlockPartPositions() const override { return BoxPosList(); }
    BoxPosList ElementaryPositions() const override { return BoxPosList(); }

    // Shares the item, like the candidate it stands for.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override
    {
        return KESL::CloneSelf(*this, map, target);
    }

private:
    Ptr<IItem2d> item_;
    tPointNd<Long, 2> pos_;
};

}  // namespace KESL::Q6D
