#pragma once
// Packed sets: groups of placed boxes the packing treats as one unit (a
// plane's layer, or a single placed box). A set is a read-only list of its
// placed boxes; the defaults below work through that list.
#include <string>

#include "core/fields.h"
#include "core/ptrlist.h"
#include "model/item_if.h"
#include "placement/box_pos.h"

namespace KESL::Q6D {

class IPackedSet : public virtual KESL::tIPtrListConst<IBoxPos3d> {
public:
    virtual Long MinCoord(const UShort& axis) const = 0;
    virtual Long MaxCoord(const UShort& axis) const = 0;
    virtual void SetVehicle(const Ptr<IBox>& vehicle) = 0;
    // Mass-weighted over the boxes; (0, 0, 0) when nothing weighs anything.
    virtual tPointNd<double, 3> MassCenter() const;
    // Every box's CollectItems in turn; the total.
    virtual ULong CollectItems(BoxPosList& out, ULong level) const;
    // Every elementary item of the set with its occurrences times factor,
    // blocks counted through their parts.
    virtual void AddItemCounts(ItemCountMap& map, const ULong& factor) const;
    virtual void AddItemCounts(ItemCountList& list, const ULong& factor) const;
    // "set: size=N, pos=[x,y,z]-[x,y,z]".
    virtual std::string Describe() const;
    // Every box moved by dx along the length.
    virtual void ShiftAlongLength(const Long& dx);
    // Once every set of a vehicle has moved: a set that is also the area it
    // was packed in takes the given box as its own, where it has one, and
    // rebuilds what it derives from its boxes.
    virtual void Resettle(const Ptr<IBox>&) {}
};

// What the boxes of a set hold, walked in list order; null entries and boxes
// without an item add nothing, except that a box without an item counts as
// one item.
double GetPackedSetVolume(const IPackedSet& set);
double GetPackedSetMass(const IPackedSet& set);
// Blocks count their base items.
ULong CountPackedSetItems(const IPackedSet& set);
// Every box's item adds itself, or a block its parts, with count.
void AddPackedSetPartsToMap(const IPackedSet& set, ItemCountMap& map, const ULong& count);
void AddPackedSetPartsToList(const IPackedSet& set, ItemCountList& list, const ULong& count);
// The same with count 1 into a fresh map, or list (CollectPackedSetParts<ItemCountList>).
template <class Counts = ItemCountMap>
Counts CollectPackedSetParts(const IPackedSet& set);
template <>
ItemCountMap CollectPackedSetParts<ItemCountMap>(const IPackedSet& set);
template <>
ItemCountList CollectPackedSetParts<ItemCountList>(const IPackedSet& set);
// The set's item counts with factor 1 in a fresh map, which orders the
// items by creation, so lists built from it read the same every run.
ItemCountMap GetPackedSetItemCounts(const IPackedSet& set);
// Every box's position and far corner lie within the bounds, both inclusive.
bool CheckPackedSetBoxes(const IPackedSet& set, const tPointNd<Long, 3>& lower, const tPointNd<Long, 3>& upper);

// A packed set of exactly one placed box. Without its box it is an empty set.
class OneBoxPackedSet : public virtual IPackedSet,
                        public virtual KESL::tArrPtrList<IBoxPos3d>,
                        public virtual KESL::IStorage,
                        public virtual Logger {
public:
    OneBoxPackedSet() = default;

    KESL_CLASS_HEAD(OneBoxPackedSet, "OneBoxPackedSet")

    // 0 on every axis without a box.
    Long MinCoord(const UShort& axis) const override;
    Long MaxCoord(const UShort& axis) const override;
    // The box, whatever the index.
    Ptr<IBoxPos3d> At(Long index) const override;
    // 1, or 0 while there is no box.
    ULong Size() const override { return element ? 1 : 0; }
    void SetElement(const Ptr<IBoxPos3d>& box) { element = box; }
    Ptr<IBoxPos3d> GetElement() const { return element; }
    void SetVehicle(const Ptr<IBox>&) override {}

    // The box through the map, so that a box shared with other objects of
    // the same copy stays shared.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;
    void Clear() override { element = nullptr; }

private:
    Ptr<IBoxPos3d> element;

public:
    KESL_STORAGE_BEGIN(OneBoxPackedSet, KESL::IStorage)
    KESL_FIELD_REF(element)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
