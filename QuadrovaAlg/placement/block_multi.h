#pragma once
// Two-part blocks: two items (elementary or blocks) laid side by side along
// the block's axis 0, each standing in its own orientation inside the block.
// Part 1 takes the low end of axis 0, part 2 the high end; across axes 1 and
// 2 both start at the block's corner.
//
// A part's code is read in the block's frame: block axis 0 takes the part of
// vehicle z, block axis 1 that of x and block axis 2 that of y. Code 8 thus
// lays a part's length, width and height along block axes 0, 1 and 2.
//
// Block3dMulti computes every answer from its parts; Block3dM, what the
// block combiner builds, answers sizes, mass and counts from its cache.
#include <string>

#include "core/fields.h"
#include "geometry/crank.h"
#include "placement/block_cache.h"
#include "placement/block_if.h"

namespace KESL::Q6D {

class Block3dMulti : public virtual IBlock3d, public virtual KESL::IStorage, public Crank3d {
public:
    Block3dMulti() = default;
    Block3dMulti(const Ptr<IItem3d>& part1, const UShort& code1, const Ptr<IItem3d>& part2, const UShort& code2);

    KESL_CLASS_HEAD(Block3dMulti, "Block3dMulti")

    // Refuses a block that lacks a part or one of whose parts leads back to
    // the block or too deep (model/item_links.h).
    bool AfterRead() override;
    // AfterRead's answer for a block nothing leads to.
    bool AfterBuild() const;
    void AddLinks(std::vector<const IItemType*>& links) const override
    {
        links.push_back(item_value1.get());
        links.push_back(item_value2.get());
    }

    // The code of an item standing with code inner in a block standing with
    // code outer.
    virtual UShort ComposeCrank(const UShort& outer, const UShort& inner) const;

    Ptr<IItem3d> GetItem1() const { return item_value1; }
    Ptr<IItem3d> GetItem2() const { return item_value2; }
    UShort GetCrank1() const { return crank_value1; }
    UShort GetCrank2() const { return crank_value2; }

    // "(" name 1 "<code1-code2>" name 2 ")".
    std::string GetName() const override;
    void SetName(const std::string&) override {}
    double GetMass() const override;
    // Whole blocks the items' quantities still allow.
    ULong GetQuantity() const override;
    double GetFill() const override;
    // Passed on to both parts; an item in both parts is decreased twice.
    void DecQuantity(const ULong& n) override;
    // The mean of the parts' channels.
    ULong GetColor() const override;
    void SetColor(const ULong&) override {}
    // 0..2 a vehicle axis, 3 any, 4 when the parts ask for different axes.
    UShort GetDirRestrict(const UShort& axis, const PackAlgPtr& cq) const override;
    // In block axes from the block's centre; (0, 0, 0) without mass.
    tPointNd<double, 3> GetMassCenter() const override;
    double GetPressPerArea(const UShort& side, const PackAlgPtr& cq) const override;
    bool IsBottomAllowed(const UShort& side, const PackAlgPtr& cq) const override;
    ULong GetOnly4Bottom(const PackAlgPtr& cq) const override;
    ULong GetSize(const UShort& axis) const override;

    Ptr<ItemList> GetParts() const override;
    // The distinct elementary items, each once, in identity order.
    ULong CollectBaseItems(const Ptr<ItemList>& list) const override;
    void AddPartsToMap(ItemCountMap& map, const ULong& factor) const override;
    void AddPartsToList(ItemCountList& list, const ULong& factor) const override;
    // Every item inside at any depth, each once, in identity order.
    Ptr<ItemList> NestedItems() const override;
    ULong CountOf(const Ptr<IItem>& item) const override;
    ULong BaseItemCount() const override;
    ULong GetLeafCount() const override;
    // The two parts placed in increasing coordinate along the vehicle axis of
    // block axis 0; at levels 1 to 5 the parts that are blocks go on into
    // their own contents. Nothing for a placement without orientation.
    ULong PartPositions(BoxPosList& list, Ptr<IBoxPos3d> pos, ULong level) const override;
    ULong GetUnitCount() const override;
    const Block3dMulti* AsTwoPart() const override { return this; }

    // Parts through one map, so one object as both parts stays one.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;
    void Clear() override;

protected:
    Ptr<IItem3d> item_value1;
    UShort crank_value1 = kNoCrank;
    Ptr<IItem3d> item_value2;
    UShort crank_value2 = kNoCrank;

private:
    Ptr<Root> GetPart1Root() const { return KESL::GetRootOf(item_value1); }
    Ptr<Root> GetPart2Root() const { return KESL::GetRootOf(item_value2); }
    bool SetPart1Root(const Ptr<Root>& value) { return SetPart(item_value1, value); }
    bool SetPart2Root(const Ptr<Root>& value) { return SetPart(item_value2, value); }
    // Refuses anything but a three-dimensional item, and one that leads
    // back to this block.
    bool SetPart(Ptr<IItem3d>& part, const Ptr<Root>& value);

public:
    KESL_STORAGE_BEGIN(Block3dMulti, KESL::IStorage)
    KESL_FIELD_FUNC(item_value1, Ptr<Root>, GetPart1Root, SetPart1Root)
    KESL_FIELD(crank_value1)
    KESL_FIELD_FUNC(item_value2, Ptr<Root>, GetPart2Root, SetPart2Root)
    KESL_FIELD(crank_value2)
    KESL_STORAGE_END()
};

class Block3dM : public virtual tBlock3dCache<Block3dMulti> {
public:
    Block3dM() = default;
    // Fills the cache at once.
    Block3dM(const Ptr<IItem3d>& part1, const UShort& code1, const Ptr<IItem3d>& part2, const UShort& code2);

    KESL_CLASS_HEAD(Block3dM, "Block3dM")
    // Into a Block3dM target, or a new one, with its cache filled.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(Block3dM, Block3dMulti)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
