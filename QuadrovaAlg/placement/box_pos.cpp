/*
 * Works out where a placed item's corners, top face and mass centre lie by reading the item's
 * sizes through the orientation code, in space and in the plane. The two stored box types keep
 * just item, code and position as their data, so extents are asked of the item each time. For a
 * block, the box hands itself to the block, which lists its parts. ElementaryPositions descends
 * through those parts and caches what it finds until a setter, a read or Clear drops it.
 */
#include "placement/box_pos.h"

#include <cmath>

#include "model/item_rules.h"
#include "placement/block_if.h"

namespace KESL::Q6D {

// A box holds a placed box when both of its corners lie inside; the box
// interface only declares this, placed boxes being a later layer.
bool IBox::ContainsBox(const Ptr<IBoxPos3d>& b) const
{
    // The near corner is tested first, so a null box or one that starts outside is answered
    // without asking its item for sizes. A box without an item is judged by its position alone.
    if (!b || !Contains(b->GetPos())) return false;
    return Contains(IBoxPos3d::FarCorner(*b));
}

// --- IBoxPos3d ---------------------------------------------------------------

ULong IBoxPos3d::SizeAlong(const IBoxPos3d& b, const UShort& axis)
{
    const Ptr<IItem> item = b.GetItem();
    if (!item || axis > 2) return 0;
    // The item's sizes run along its own axes, so the vehicle axis is mapped first: an item of 100
    // × 50 × 20 turned with its width along x answers 50 for axis 0.
    return item->GetSize(Crank3d::ItemAxisAlong(b.GetCrank(), axis));
}

tPointNd<Long, 3> IBoxPos3d::FarCorner(const IBoxPos3d& b)
{
    tPointNd<Long, 3> far = b.GetPos();
    const Ptr<IItem> item = b.GetItem();
    if (!item) return far;
    const UShort code = b.GetCrank();
    // The far corner is position plus extent, one past the last unit covered: position (10, 0, 5)
    // with extents 40, 30 and 20 gives (50, 30, 25).
    for (UShort a = 0; a < 3; ++a)
        far[a] = detail::WrapAdd(far[a], static_cast<Long>(item->GetSize(Crank3d::ItemAxisAlong(code, a))));
    return far;
}

tPointNd<Long, 3> PlacedSize(const IBoxPos3d& b)
{
    tPointNd<Long, 3> size;
    for (UShort a = 0; a < 3; ++a) size[a] = static_cast<Long>(IBoxPos3d::SizeAlong(b, a));
    return size;
}

tPointNd<Long, 3> IBoxPos3d::Corner(const IBoxPos3d& b, const Byte& mask)
{
    tPointNd<Long, 3> c = b.GetPos();
    // Bits above the third are ignored, and a mask without axis bits needs no item lookup. Mask 5
    // takes x and z from the far corner and y from the near one.
    if ((mask & 7u) == 0) return c;
    const tPointNd<Long, 3> far = FarCorner(b);
    for (int a = 0; a < 3; ++a)
        if (mask & (1u << a)) c[a] = far[a];
    return c;
}

Long IBoxPos3d::MinCoord(const UShort& axis) const { return axis < 3 ? GetPos()[axis] : 0; }

Long IBoxPos3d::MaxCoord(const UShort& axis) const
{
    if (axis > 2) return 0;
    return detail::WrapAdd(GetPos()[axis], static_cast<Long>(SizeAlong(*this, axis)));
}

ULong IBoxPos3d::CollectItems(BoxPosList& out, ULong level) const
{
    auto* self = const_cast<IBoxPos3d*>(this);
    // At kStepParts even a block counts as one entry. At other levels the block appends its own
    // entries and its count is returned instead of 1.
    if (level != kStepParts) {
        const Ptr<IItem> item = GetItem();
        if (const auto* block = dynamic_cast<const IBlock3d*>(item.get()))
            return block->PartPositions(out, Ptr<IBoxPos3d>(self), level);
    }
    out.push_back(Ptr<IBoxPos>(self));
    return 1;
}

tPointNd<Long, 2> IBoxPos3d::CornerXY(Byte mask) const
{
    const tPointNd<Long, 3> c = Corner(*this, static_cast<Byte>(mask & 3u));
    return tPointNd<Long, 2>(c[0], c[1]);
}

tPointNd<Long, 3> IBoxPos3d::CornerXYZ(Byte mask) const { return Corner(*this, mask); }

double IBoxPos3d::TopFacePress(const PackAlgPtr& cq) const
{
    const Ptr<IItem> item = GetItem();
    if (!item) return kNoPress;
    const UShort code = GetCrank();
    const UShort g = Crank3d::ItemAxisAlong(code, kAxisZ);
    // Each item axis has two sides, 2 · axis and 2 · axis + 1, the odd one being asked when that
    // axis points up. With height (axis 2) pointing up this is side 5, and upside down it is side
    // 4.
    const UShort side = static_cast<UShort>(2 * g + (Crank3d::SenseAlong(code, kAxisZ) > 0 ? 1 : 0));
    return item->GetPressPerArea(side, cq);
}

tPointNd<double, 3> IBoxPos3d::MassCenter() const
{
    const tPointNd<Long, 3> pos = GetPos();
    tPointNd<double, 3> r(pos);
    const Ptr<IItem> item = GetItem();
    if (!item) return r;
    const tPointNd<double, 3> m = item->GetMassCenter();
    const UShort code = GetCrank();
    for (UShort a = 0; a < 3; ++a) {
        const UShort i = Crank3d::ItemAxisAlong(code, a);
        const double half = static_cast<double>(item->GetSize(i) / 2u);
        // The item gives its mass centre as an offset from its middle along its own axes, so the
        // offset changes sign where the item axis runs against the vehicle axis. Position 100,
        // size 40 and offset 3 give 123, or 117 when reversed.
        r[a] += half + Crank3d::SenseAlong(code, a) * m[i];
    }
    return r;
}

// --- IBoxPos2d ---------------------------------------------------------------

tPointNd<Long, 2> IBoxPos2d::FarCorner(const IBoxPos2d& b)
{
    tPointNd<Long, 2> far = b.GetPos();
    const Ptr<IItem> item = b.GetItem();
    if (!item) return far;
    const UShort code = b.GetCrank();
    far[0] = detail::WrapAdd(far[0], static_cast<Long>(item->Size(Crank2d::ItemAxisAlong(code, 0))));
    far[1] = detail::WrapAdd(far[1], static_cast<Long>(item->Size(Crank2d::ItemAxisAlong(code, 1))));
    return far;
}

tPointNd<Long, 2> IBoxPos2d::Corner(const IBoxPos2d& b, const Byte& mask)
{
    tPointNd<Long, 2> c = b.GetPos();
    if ((mask & 3u) == 0) return c;
    const tPointNd<Long, 2> far = FarCorner(b);
    if (mask & 1u) c[0] = far[0];
    if (mask & 2u) c[1] = far[1];
    return c;
}

Long IBoxPos2d::MinCoord(const UShort& axis) const { return axis < 2 ? GetPos()[axis] : 0; }

Long IBoxPos2d::MaxCoord(const UShort& axis) const { return axis < 2 ? FarCorner(*this)[axis] : 0; }

tPointNd<Long, 3> IBoxPos2d::CornerXYZ(Byte mask) const
{
    const tPointNd<Long, 2> c = Corner(*this, mask);
    return tPointNd<Long, 3>(c[0], c[1], 0);
}

// --- BoxPos3dImpl ------------------------------------------------------------

BoxPos3dImpl::BoxPos3dImpl(const Ptr<IItem3d>& item, const UShort& code, const tPointNd<Long, 3>& pos)
    : item_value(item), crank_value(code), pos_value(pos)
{
}

void BoxPos3dImpl::SetPos(const tPointNd<Long, 3>& pos)
{
    pos_value = pos;
    // Elementary positions are absolute, so those computed for the old place no longer hold.
    elements_.clear();
}

void BoxPos3dImpl::SetCoord(const UShort& axis, const Long& value)
{
    if (axis < 3) pos_value[axis] = value;
    elements_.clear();
}

void BoxPos3dImpl::SetCrank(const UShort& code)
{
    crank_value = code;
    elements_.clear();
}

void BoxPos3dImpl::SetItem(const Ptr<IItem>& item)
{
    item_value = DynamicCast<IItem3d>(item);
    elements_.clear();
}

BoxPosList BoxPos3dImpl::BlockPartPositions() const
{
    BoxPosList parts;
    if (const auto* block = dynamic_cast<const IBlock3d*>(item_value.get()))
        block->PartPositions(parts, Ptr<IBoxPos3d>(const_cast<BoxPos3dImpl*>(this)), kStepParts);
    return parts;
}

BoxPosList BoxPos3dImpl::ElementaryPositions() const
{
    // The list is copied but its boxes are shared with the cache, so moving a returned box also
    // changes what later calls answer.
    if (!elements_.empty()) return elements_;
    const BoxPosList parts = BlockPartPositions();
    BoxPosList found;
    if (parts.empty()) {
        // A new box rather than this one, because a Ptr to itself in its own cache would keep this
        // box alive. An item that is no block, a missing item and a block that lists no parts all
        // end here.
        found.push_back(MakePtr<BoxPos3dImpl>(item_value, crank_value, pos_value));
    } else {
        for (const Ptr<IBoxPos>& part : parts) {
            if (!part) continue;
            const Ptr<IItem> item = part->GetItem();
            // A part that is itself a block is opened in turn, so blocks nested in blocks come out
            // as their innermost items.
            if (dynamic_cast<const IBlock*>(item.get()))
                found.splice(found.end(), part->ElementaryPositions());
            else
                found.push_back(part);
        }
    }
    if (share_ && !share_->empty()) {
        // A box found in the share map under the same near corner replaces the one computed here,
        // so boxes using one map hand out the same objects. This happens before caching, so a map
        // installed later has no effect until the cache is dropped.
        for (Ptr<IBoxPos>& e : found) {
            auto it = share_->find(PointKey(e->CornerXYZ(0)));
            if (it != share_->end() && it->second && !(it->second == e)) e = it->second;
        }
    }
    elements_ = found;
    return found;
}

bool BoxPos3dImpl::AfterRead()
{
    elements_.clear();
    return true;
}

Root* BoxPos3dImpl::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target, KESL::kFillOnly);
    const Ptr<IItem3d> item = KESL::CopyAs<IItem3d>(item_value, map);
    if (!copy.Make(item, crank_value, pos_value)) {
        copy->item_value = item;
        copy->crank_value = crank_value;
        copy->pos_value = pos_value;
    }
    // Done on both paths, since a target filled in place may still hold a share map and positions
    // computed for its former item.
    copy->share_ = nullptr;
    copy->elements_.clear();
    return copy.Record();
}

void BoxPos3dImpl::Clear()
{
    elements_.clear();
    item_value = nullptr;
}

// --- BoxPos2dImpl ------------------------------------------------------------

BoxPos2dImpl::BoxPos2dImpl(const Ptr<IItem2d>& item, const UShort& code, const tPointNd<Long, 2>& pos)
    : item_value(item), crank_value(code), pos_value(pos)
{
}

void BoxPos2dImpl::SetCoord(const UShort& axis, const Long& value)
{
    if (axis < 2) pos_value[axis] = value;
}

Root* BoxPos2dImpl::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target, KESL::kFillOnly);
    const Ptr<IItem2d> item = KESL::CopyAs<IItem2d>(item_value, map);
    if (!copy.Make(item, crank_value, pos_value)) {
        copy->item_value = item;
        copy->crank_value = crank_value;
        copy->pos_value = pos_value;
    }
    return copy.Record();
}

}  // namespace KESL::Q6D
