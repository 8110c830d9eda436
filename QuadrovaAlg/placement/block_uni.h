#pragma once
// Uniform blocks: nx × ny × nz copies of one item laid out on a grid along
// the item's own axes (length, width, height). The block's axes are the
// item's; block axis a holds amount_value[a] items side by side.
//
// Block3dUni computes every answer from its item; Block3dU, what the block
// combiner builds, answers sizes, mass and counts from its cache.
#include <string>

#include "core/fields.h"
#include "placement/block_cache.h"
#include "placement/block_if.h"

namespace KESL::Q6D {

// A document may not ask for blocks of more items than this.
inline constexpr ULong kMaxBlockItems = 1000000;

class Block3dUni : public virtual IBlock3d, public virtual KESL::IStorage {
public:
    Block3dUni() = default;
    Block3dUni(const Ptr<IItem3d>& item, const ULong& nx, const ULong& ny, const ULong& nz);

    KESL_CLASS_HEAD(Block3dUni, "Block3dUni")

    // Refuses a block without an item, with a count of 0 or of more than
    // kMaxBlockItems items, or whose item leads back to the block or too
    // deep (model/item_links.h).
    bool AfterRead() override;
    // AfterRead's answer for a block nothing leads to.
    bool AfterBuild() const;
    void AddLinks(std::vector<const IItemType*>& links) const override { links.push_back(item_value.get()); }

    Ptr<IItem3d> GetItem() const { return item_value; }
    ULong GetAmount(const UShort& axis) const { return axis < 3 ? amount_value[axis] : 0; }
    // nx · ny · nz, wrapping like 32-bit counts.
    ULong ItemsPerBlock() const;

    // The item's name followed by "[nx:ny:nz]".
    std::string GetName() const override;
    void SetName(const std::string&) override {}
    double GetMass() const override;
    // Whole blocks the item's quantity still allows.
    ULong GetQuantity() const override;
    double GetFill() const override;
    void DecQuantity(const ULong& n) override;
    // The item's: the item is shared, so a colour set here shows in every
    // block of it.
    ULong GetColor() const override;
    void SetColor(const ULong& color) override;
    // Identical items on a grid keep the item's offset from the centre.
    tPointNd<double, 3> GetMassCenter() const override;
    // The item's limit less the weight of the rest of a column across the
    // side's axis, per item face area.
    double GetPressPerArea(const UShort& side, const PackAlgPtr& cq) const override;
    bool IsBottomAllowed(const UShort& side, const PackAlgPtr& cq) const override;
    UShort GetDirRestrict(const UShort& axis, const PackAlgPtr& cq) const override;
    ULong GetOnly4Bottom(const PackAlgPtr& cq) const override;
    ULong GetSize(const UShort& axis) const override;

    Ptr<ItemList> GetParts() const override;
    ULong CollectBaseItems(const Ptr<ItemList>& list) const override;
    void AddPartsToMap(ItemCountMap& map, const ULong& factor) const override;
    void AddPartsToList(ItemCountList& list, const ULong& factor) const override;
    // The chain of items from the block's part down to the elementary item.
    Ptr<ItemList> NestedItems() const override;
    ULong CountOf(const Ptr<IItem>& item) const override;
    ULong BaseItemCount() const override;
    ULong GetLeafCount() const override;
    ULong GetUnitCount() const override;
    const Block3dUni* AsUniform() const override { return this; }

    // The block at pos cut into single layers across a vehicle axis: one
    // placed box per layer, all holding one copy of the block with a count
    // of 1 on that axis. A block one layer thick answers pos itself.
    virtual ULong LayerPositions(BoxPosList& list, const Ptr<IBoxPos3d>& pos, const UShort& axis) const;
    ULong PartPositions(BoxPosList& list, Ptr<IBoxPos3d> pos, ULong level) const override;

    void Clear() override { item_value = nullptr; }
    // The item through the map; into a uniform block target, or a new one.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

protected:
    Ptr<IItem3d> item_value;
    ULong amount_value[3] = {0, 0, 0};

private:
    // An item, and counts within kMaxBlockItems.
    bool CountsFit() const;
    Ptr<Root> GetItemRoot() const { return KESL::GetRootOf(item_value); }
    // Refuses anything but a three-dimensional item, and an item that leads
    // back to this block.
    bool SetItemRoot(const Ptr<Root>& value);

public:
    KESL_STORAGE_BEGIN(Block3dUni, KESL::IStorage)
    KESL_FIELD_FUNC(item_value, Ptr<Root>, GetItemRoot, SetItemRoot)
    KESL_FIELD_ARRAY(amount_value)
    KESL_STORAGE_END()
};

class Block3dU : public virtual tBlock3dCache<Block3dUni> {
public:
    Block3dU() = default;
    // Fills the cache at once.
    Block3dU(const Ptr<IItem3d>& item, const ULong& nx, const ULong& ny, const ULong& nz);

    KESL_CLASS_HEAD(Block3dU, "Block3dU")
    // Into a Block3dU target, or a new one, with its cache filled.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(Block3dU, Block3dUni)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
