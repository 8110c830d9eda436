/*
 * Answers questions about one item repeated in a grid, with the items standing as the block
 * stands, so block axes are the item's axes and many answers are the item's own scaled by grid
 * counts. CountsFit limits the product of the counts, and ItemsPerBlock relies on that. Load
 * answers also allow for the weight of the other items in a column. PartPositions opens a placed
 * block into cells, layers or deeper contents, with LayerPositions cutting the layers.
 */
#include "placement/block_uni.h"

#include <cstdint>
#include <cstdio>

#include "geometry/point.h"
#include "model/item_links.h"

namespace KESL::Q6D {

namespace {
// The face area of the item across axis a, in floating point.
double FaceArea(const IItemType& item, unsigned a)
{
    return static_cast<double>(item.GetSize(static_cast<UShort>((a + 1) % 3))) *
           static_cast<double>(item.GetSize(static_cast<UShort>((a + 2) % 3)));
}

// The weight per item face area of k more items stacked across the face.
double ColumnLoad(ULong k, double mass, double area)
{
    // Three more items of mass 20 on a face of 4 load it with 3 * 20 / 4 = 15.
    if (k == 0 || !(area > 0.0)) return 0.0;
    return static_cast<double>(k) * mass / area;
}

UShort Opposite(UShort side) { return static_cast<UShort>(2 * (side / 2) + (side + 1) % 2); }
}  // namespace

Block3dUni::Block3dUni(const Ptr<IItem3d>& item, const ULong& nx, const ULong& ny, const ULong& nz)
    : item_value(item), amount_value{nx, ny, nz}
{
}

// CountsFit runs first because it refuses a missing item before the links are followed.
bool Block3dUni::AfterRead() { return CountsFit() && !LeadsTo(item_value.get(), this); }

bool Block3dUni::AfterBuild() const { return CountsFit() && LinkHeight(item_value.get()) <= kMaxItemDepth; }

bool Block3dUni::CountsFit() const
{
    if (!item_value) return false;
    std::uint64_t n = 1;
    for (ULong a : amount_value) {
        if (a == 0) return false;
        n *= a;
        // Checked after each factor, so an oversized product is refused before the next
        // multiplication. With zero counts refused too, a block that passes holds at least one
        // item.
        if (n > kMaxBlockItems) return false;
    }
    return true;
}

bool Block3dUni::SetItemRoot(const Ptr<Root>& value)
{
    if (!value) {
        item_value = nullptr;
        return true;
    }
    auto* item = dynamic_cast<IItem3d*>(value.get());
    if (!item || LeadsTo(item, this)) return false;
    item_value = item;
    return true;
}

ULong Block3dUni::ItemsPerBlock() const { return amount_value[0] * amount_value[1] * amount_value[2]; }

std::string Block3dUni::GetName() const
{
    char counts[48];
    std::snprintf(counts, sizeof counts, "[%d:%d:%d]", static_cast<int>(static_cast<Long>(amount_value[0])),
                  static_cast<int>(static_cast<Long>(amount_value[1])),
                  static_cast<int>(static_cast<Long>(amount_value[2])));
    return (item_value ? item_value->GetName() : std::string()) + counts;
}

double Block3dUni::GetMass() const
{
    return item_value ? item_value->GetMass() * static_cast<double>(ItemsPerBlock()) : 0.0;
}

ULong Block3dUni::GetQuantity() const
{
    // Only whole blocks count: a stock of 25 with 12 items per block gives 2. A zero product
    // answers 0 and avoids the division.
    const ULong n = ItemsPerBlock();
    return item_value && n ? item_value->GetQuantity() / n : 0;
}

// Equal items fill the grid without gaps, so the item's fill is also the block's.
double Block3dUni::GetFill() const { return item_value ? item_value->GetFill() : 1.0; }

void Block3dUni::DecQuantity(const ULong& n)
{
    if (item_value) item_value->DecQuantity(ScaleCount(n, ItemsPerBlock()));
}

ULong Block3dUni::GetColor() const { return item_value ? item_value->GetColor() : 0; }

void Block3dUni::SetColor(const ULong& color)
{
    if (item_value) item_value->SetColor(color);
}

tPointNd<double, 3> Block3dUni::GetMassCenter() const
{
    // The cells lie evenly around the block's centre and share one orientation, so the item's own
    // offset holds for the whole block.
    return item_value ? item_value->GetMassCenter() : tPointNd<double, 3>();
}

double Block3dUni::GetPressPerArea(const UShort& side, const PackAlgPtr& cq) const
{
    if (!item_value) return kNoPress;
    const double p = item_value->GetPressPerArea(side, cq);
    // No limit must stay no limit, and a side above 5 has no count to look up.
    if (p == kNoPress || side > 5) return p;
    const unsigned a = side / 2u;
    const ULong count = amount_value[a];
    // The item at the far end also carries the others of its column. With a limit of 100, 3 items
    // in the column, a mass of 20 and a face of 2, that leaves 100 - 2 * 20 / 2 = 80.
    return p - ColumnLoad(count ? count - 1 : 0, item_value->GetMass(), FaceArea(*item_value, a));
}

bool Block3dUni::IsBottomAllowed(const UShort& side, const PackAlgPtr& cq) const
{
    if (!item_value || side > 5) return false;
    const unsigned a = side / 2u;
    const ULong count = amount_value[a];
    // The lowest item is loaded on the side opposite the one it stands on, by the count - 1 items
    // above it. A load equal to the limit passes.
    const double p = item_value->GetPressPerArea(Opposite(side), cq);
    if (p != kNoPress && ColumnLoad(count ? count - 1 : 0, item_value->GetMass(), FaceArea(*item_value, a)) > p)
        return false;
    if (item_value->GetOnly4Bottom(cq) == 1 && count > 1) return false;
    return item_value->IsBottomAllowed(side, cq);
}

UShort Block3dUni::GetDirRestrict(const UShort& axis, const PackAlgPtr& cq) const
{
    return item_value ? item_value->GetDirRestrict(axis, cq) : kDirAny;
}

ULong Block3dUni::GetOnly4Bottom(const PackAlgPtr& cq) const
{
    return item_value ? item_value->GetOnly4Bottom(cq) : 0;
}

ULong Block3dUni::GetSize(const UShort& axis) const
{
    if (!item_value || axis > 2) return 0;
    return item_value->GetSize(axis) * amount_value[axis];
}

Ptr<ItemList> Block3dUni::GetParts() const
{
    Ptr<ItemList> parts(new ItemList);
    if (item_value) parts->push_back(item_value);
    return parts;
}

ULong Block3dUni::CollectBaseItems(const Ptr<ItemList>& list) const
{
    if (!list || !item_value) return 0;
    // The grid counts play no part: the item, or what a nested block yields, is appended once.
    if (const auto* block = BlockOf(item_value)) return block->CollectBaseItems(list);
    list->push_back(item_value);
    return 1;
}

void Block3dUni::AddPartsToMap(ItemCountMap& map, const ULong& factor) const
{
    if (!item_value) return;
    // Each count is scaled by factor times the items per block: factor 2, a grid of 12 and a
    // nested count of 3 add 72.
    const ULong scale = ScaleCount(factor, ItemsPerBlock());
    for (const auto& [item, count] : IItem::GetElementCounts(*item_value))
        map[item] = AddCount(map[item], ScaleCount(count, scale));
}

void Block3dUni::AddPartsToList(ItemCountList& list, const ULong& factor) const
{
    if (!item_value) return;
    const ULong scale = ScaleCount(factor, ItemsPerBlock());
    for (const auto& [item, count] : IItem::GetElementCountList(*item_value))
        ItemCountList::Add(list, item, ScaleCount(count, scale));
}

Ptr<ItemList> Block3dUni::NestedItems() const
{
    Ptr<ItemList> items(new ItemList);
    if (!item_value) return items;
    items->push_back(item_value);
    if (const auto* block = BlockOf(item_value)) {
        const Ptr<ItemList> inner = block->NestedItems();
        if (inner) items->splice(items->end(), *inner);
    }
    return items;
}

ULong Block3dUni::CountOf(const Ptr<IItem>& item) const
{
    if (!item_value || !item) return 0;
    if (item_value == item) return ItemsPerBlock();
    if (const auto* block = BlockOf(item_value))
        return ScaleCount(block->CountOf(item), ItemsPerBlock());
    return 0;
}

ULong Block3dUni::BaseItemCount() const
{
    if (const auto* block = BlockOf(item_value))
        return ScaleCount(block->BaseItemCount(), ItemsPerBlock());
    return item_value ? ItemsPerBlock() : 0;
}

// Not scaled by the grid, unlike GetUnitCount and BaseItemCount: repeats share the item's leaves.
ULong Block3dUni::GetLeafCount() const { return item_value ? item_value->GetLeafCount() : 0; }

ULong Block3dUni::GetUnitCount() const
{
    return item_value ? ScaleCount(item_value->GetUnitCount(), ItemsPerBlock()) : 0;
}

ULong Block3dUni::LayerPositions(BoxPosList& list, const Ptr<IBoxPos3d>& pos, const UShort& axis) const
{
    if (!pos || !item_value || axis > 2) return 0;
    const UShort code = pos->GetCrank();
    // The block axis lying along the given vehicle axis picks both the count and the step.
    const UShort b = Crank3d::ItemAxisAlong(code, axis);
    const ULong layers = amount_value[b];
    if (layers == 1) {
        list.push_back(Ptr<IBoxPos>(pos));
        return 1;
    }
    // One copy of the same class for every layer, cut to a single layer.
    const Ptr<Root> copyRoot(Clone(nullptr, nullptr));
    const Ptr<Block3dUni> layer = DynamicCast<Block3dUni>(copyRoot);
    if (!layer) return 0;
    layer->amount_value[b] = 1;
    // Must follow the change of count, since a caching class would otherwise keep the answers of
    // the full block.
    layer->AfterRead();
    const Ptr<IItem3d> layerItem(layer.get());
    const tPointNd<Long, 3> at = pos->GetPos();
    const ULong step = item_value->GetSize(b);
    // The layers share one item and differ only in position: 3 layers of thickness 40 stand at
    // offsets 0, 40 and 80.
    for (ULong i = 0; i < layers; ++i)
        list.push_back(MakePtr<BoxPos3dImpl>(layerItem, code, ShiftPoint(at, axis, static_cast<Long>(i * step))));
    return layers;
}

ULong Block3dUni::PartPositions(BoxPosList& list, Ptr<IBoxPos3d> pos, ULong level) const
{
    if (!pos || !item_value) return 0;
    if (level == kStepParts) {
        const UShort code = pos->GetCrank();
        const UShort ax = Crank3d::ItemAxisAlong(code, kAxisX);
        const UShort ay = Crank3d::ItemAxisAlong(code, kAxisY);
        const UShort az = Crank3d::ItemAxisAlong(code, kAxisZ);
        const ULong sx = item_value->GetSize(ax), sy = item_value->GetSize(ay), sz = item_value->GetSize(az);
        const tPointNd<Long, 3> at = pos->GetPos();
        ULong n = 0;
        // The cells run fastest along vehicle z and slowest along x. The sense of the axes is not
        // needed, since a reversed row of equal items covers the same cells.
        for (ULong i = 0; i < amount_value[ax]; ++i)
            for (ULong j = 0; j < amount_value[ay]; ++j)
                for (ULong l = 0; l < amount_value[az]; ++l) {
                    const tPointNd<Long, 3> p(detail::WrapAdd(at[0], static_cast<Long>(i * sx)),
                                              detail::WrapAdd(at[1], static_cast<Long>(j * sy)),
                                              detail::WrapAdd(at[2], static_cast<Long>(l * sz)));
                    list.push_back(MakePtr<BoxPos3dImpl>(item_value, code, p));
                    ++n;
                }
        return n;
    }
    if (level >= kStepNone) return 0;
    // With an elementary item this is a lowest block: level 1 lists the placement itself, level 2
    // its cells, and levels 3 to 5 its layers, so level 4 cuts across axis 4 - 3 = 1, vehicle y.
    if (item_value->IsElementary()) {
        if (level == kStepLowestBlocks) {
            list.push_back(Ptr<IBoxPos>(pos));
            return 1;
        }
        if (level == kStepElements) return PartPositions(list, pos, kStepParts);
        return LayerPositions(list, pos, static_cast<UShort>(level - kStepLayersX));
    }
    // The nested blocks are placed in a list of their own, so that only what they open into at
    // this level reaches the caller's list.
    BoxPosList parts;
    PartPositions(parts, pos, kStepParts);
    ULong n = 0;
    for (const Ptr<IBoxPos>& part : parts) n += part->CollectItems(list, level);
    return n;
}

Root* Block3dUni::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target, KESL::kFillOnly);
    const Ptr<IItem3d> item = KESL::CopyAs<IItem3d>(item_value, map);
    if (!copy.Make(item, amount_value[0], amount_value[1], amount_value[2])) {
        // No AfterRead here, as this class keeps nothing computed; Block3dU::Clone runs it
        // afterwards.
        copy->item_value = item;
        for (int a = 0; a < 3; ++a) copy->amount_value[a] = amount_value[a];
    }
    return copy.Record();
}

// --- Block3dU ----------------------------------------------------------------

Block3dU::Block3dU(const Ptr<IItem3d>& item, const ULong& nx, const ULong& ny, const ULong& nz)
    : Block3dUni(item, nx, ny, nz)
{
    AfterBuild();
}

Root* Block3dU::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target);
    Block3dUni::Clone(map, copy.get());
    // The item and counts are complete only now, so the cache can be filled from them.
    copy->AfterRead();
    return copy.Record();
}

}  // namespace KESL::Q6D
