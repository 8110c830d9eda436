#pragma once
// Placed boxes: an item standing at a position in one orientation, in space
// (what every packing result is made of) or in a plane (the rectangles of the
// flat packing). Extents, corners, the top face and the mass centre follow
// from the item and the orientation code.
//
// Placed boxes are shared through Ptr; the operations that hand out the box
// itself (CollectItems, a block's part positions) need it to be held.
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "core/fields.h"
#include "core/root.h"
#include "core/types.h"
#include "geometry/crank.h"
#include "geometry/point.h"
#include "model/item_if.h"

namespace KESL::Q6D {

class IBoxPos;

using BoxPosList = std::list<Ptr<IBoxPos>>;
// Placed boxes by the key of their position (PointKey). The packed vehicle
// keeps one for its loading steps so that equal boxes are one object; it
// must outlive every placed box it is installed in.
using BoxShareMap = std::map<std::uint64_t, Ptr<IBoxPos>>;

class IBoxPos : public virtual Root {
public:
    virtual UShort Dim() const = 0;
    virtual Long MinCoord(const UShort& axis) const = 0;
    virtual Long MaxCoord(const UShort& axis) const = 0;
    // Null when there is none.
    virtual Ptr<IItem> GetItem() const = 0;
    // An item of the wrong dimension leaves the box without an item.
    virtual void SetItem(const Ptr<IItem>& item) = 0;
    // One new placed box per direct part when the item is a block.
    virtual BoxPosList BlockPartPositions() const = 0;
    // Every non-block item inside, each as a placed box.
    virtual BoxPosList ElementaryPositions() const = 0;
    // Appends what a step level asks for (0: this box) and answers how many.
    virtual ULong CollectItems(BoxPosList& out, ULong level) const = 0;
    // Corner masks: bit 0 x, bit 1 y, bit 2 z; a set bit takes the far side.
    virtual tPointNd<Long, 2> CornerXY(Byte mask) const = 0;
    virtual tPointNd<Long, 3> CornerXYZ(Byte mask) const = 0;
    virtual UShort GetCrank2d() const { return 0; }
    virtual UShort GetCrank3d() const { return 0; }
    // Not owned; null removes it.
    virtual void SetShareMap(BoxShareMap*) {}
};

class IBoxPos3d : public virtual IBoxPos, public Crank3d {
public:
    UShort Dim() const override { return 3; }
    Long MinCoord(const UShort& axis) const override;
    Long MaxCoord(const UShort& axis) const override;
    // Level 0, or an item that is no block: this box itself. Otherwise the
    // block's part positions at that level.
    ULong CollectItems(BoxPosList& out, ULong level) const override;
    tPointNd<Long, 2> CornerXY(Byte mask) const override;
    tPointNd<Long, 3> CornerXYZ(Byte mask) const override;
    UShort GetCrank3d() const override { return GetCrank(); }

    // The corner with the smallest coordinates.
    virtual tPointNd<Long, 3> GetPos() const = 0;
    virtual void SetPos(const tPointNd<Long, 3>& pos) = 0;
    virtual void SetCoord(const UShort& axis, const Long& value) = 0;
    virtual UShort GetCrank() const = 0;
    virtual void SetCrank(const UShort& code) = 0;
    // Press per area the item bears on its face that points up; -1.0 for
    // no limit, and for a box without an item.
    virtual double TopFacePress(const PackAlgPtr& cq) const;
    // In vehicle coordinates; the position itself for a box without an item.
    virtual tPointNd<double, 3> MassCenter() const;

    // Extent along a vehicle axis; 0 without an item.
    static ULong SizeAlong(const IBoxPos3d& b, const UShort& axis);
    // The position for a box without an item.
    static tPointNd<Long, 3> FarCorner(const IBoxPos3d& b);
    static tPointNd<Long, 3> Corner(const IBoxPos3d& b, const Byte& mask);
};

// The extent along each vehicle axis; 0 on every axis without an item.
tPointNd<Long, 3> PlacedSize(const IBoxPos3d& b);

class IBoxPos2d : public virtual IBoxPos, public Crank2d {
public:
    UShort Dim() const override { return 2; }
    Long MinCoord(const UShort& axis) const override;
    Long MaxCoord(const UShort& axis) const override;
    // A rectangle has no boxes to list.
    ULong CollectItems(BoxPosList&, ULong) const override { return 0; }
    tPointNd<Long, 2> CornerXY(Byte mask) const override { return Corner(*this, mask); }
    tPointNd<Long, 3> CornerXYZ(Byte mask) const override;
    UShort GetCrank2d() const override { return GetCrank(); }

    virtual tPointNd<Long, 2> GetPos() const = 0;
    virtual void SetPos(const tPointNd<Long, 2>& pos) = 0;
    virtual void SetCoord(const UShort& axis, const Long& value) = 0;
    virtual UShort GetCrank() const = 0;
    virtual void SetCrank(const UShort& code) = 0;

    // The position for a box without an item.
    static tPointNd<Long, 2> FarCorner(const IBoxPos2d& b);
    static tPointNd<Long, 2> Corner(const IBoxPos2d& b, const Byte& mask);
};

// The stored placed box of the three-dimensional results.
class BoxPos3dImpl : public virtual IBoxPos3d, public virtual KESL::IStorage, public virtual Logger {
public:
    BoxPos3dImpl() = default;
    BoxPos3dImpl(const Ptr<IItem3d>& item, const UShort& code, const tPointNd<Long, 3>& pos);

    KESL_CLASS_HEAD(BoxPos3dImpl, "BoxPos3dImpl")

    tPointNd<Long, 3> GetPos() const override { return pos_value; }
    UShort GetCrank() const override { return crank_value; }
    Ptr<IItem> GetItem() const override { return Ptr<IItem>(item_value); }
    Ptr<IItem3d> GetItem3d() const { return item_value; }
    // Each of these drops the elementary positions computed so far.
    void SetPos(const tPointNd<Long, 3>& pos) override;
    void SetCoord(const UShort& axis, const Long& value) override;
    void SetCrank(const UShort& code) override;
    void SetItem(const Ptr<IItem>& item) override;
    void SetShareMap(BoxShareMap* map) override { share_ = map; }

    BoxPosList BlockPartPositions() const override;
    // Computed once (until the box changes); answers copies of the list.
    BoxPosList ElementaryPositions() const override;

    // Fields written by a reader may have changed what was computed.
    bool AfterRead() override;
    // The item through the map; the copy has no share map and computes its
    // elementary positions afresh.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;
    void Clear() override;

private:
    Ptr<IItem3d> item_value;
    UShort crank_value = 0;
    tPointNd<Long, 3> pos_value;
    BoxShareMap* share_ = nullptr;
    mutable BoxPosList elements_;

public:
    KESL_STORAGE_BEGIN(BoxPos3dImpl, KESL::IStorage)
    KESL_FIELD_REF(item_value)
    KESL_FIELD(crank_value)
    KESL_FIELD_ARRAY_AT(pos_value, KESL::Long, o.pos_value, o.pos_value.kDim)
    KESL_STORAGE_END()
};

// The stored placed rectangle of the flat packing.
class BoxPos2dImpl : public virtual IBoxPos2d, public virtual KESL::IStorage, public virtual Logger {
public:
    BoxPos2dImpl() = default;
    BoxPos2dImpl(const Ptr<IItem2d>& item, const UShort& code, const tPointNd<Long, 2>& pos);

    KESL_CLASS_HEAD(BoxPos2dImpl, "BoxPos2dImpl")

    tPointNd<Long, 2> GetPos() const override { return pos_value; }
    void SetPos(const tPointNd<Long, 2>& pos) override { pos_value = pos; }
    void SetCoord(const UShort& axis, const Long& value) override;
    UShort GetCrank() const override { return crank_value; }
    void SetCrank(const UShort& code) override { crank_value = code; }
    Ptr<IItem> GetItem() const override { return Ptr<IItem>(item_value); }
    void SetItem(const Ptr<IItem>& item) override { item_value = DynamicCast<IItem2d>(item); }
    BoxPosList BlockPartPositions() const override { return BoxPosList(); }
    BoxPosList ElementaryPositions() const override { return BoxPosList(); }

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;
    void Clear() override { item_value = nullptr; }

private:
    Ptr<IItem2d> item_value;
    UShort crank_value = 0;
    tPointNd<Long, 2> pos_value;

public:
    KESL_STORAGE_BEGIN(BoxPos2dImpl, KESL::IStorage)
    KESL_FIELD_REF(item_value)
    KESL_FIELD(crank_value)
    KESL_FIELD_ARRAY_AT(pos_value, KESL::Long, o.pos_value, o.pos_value.kDim)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
