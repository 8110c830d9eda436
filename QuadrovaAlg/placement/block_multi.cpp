/*
 * Answers questions about two parts laid end to end by asking each part and joining the answers. A
 * block axis or side is first turned into the part's own through the part's code. The two ends of
 * axis 0 are treated apart from the other four sides, because there one part rests on the other.
 * Content queries recurse into parts that are blocks, so a link leading back to the block would
 * never end and is refused when parts are set or read.
 */
#include "placement/block_multi.h"

#include <algorithm>
#include <cstdio>

#include "model/item_links.h"

namespace KESL::Q6D {

namespace {

// Block axis a stands for vehicle axis (a + 2) mod 3 when a part's code is
// read: 0 for z, 1 for x, 2 for y.
UShort VehicleAxisOf(unsigned blockAxis) { return static_cast<UShort>((blockAxis + 2) % 3); }

// The part axis along block axis a, and its sense.
UShort PartAxis(UShort code, unsigned a) { return Crank3d::ItemAxisAlong(code, VehicleAxisOf(a)); }
Short PartSense(UShort code, unsigned a) { return Crank3d::SenseAlong(code, VehicleAxisOf(a)); }

// The part's side that lies on block side s.
UShort PartSide(UShort code, UShort s)
{
    // Sides 2a and 2a + 1 are the low and high ends of axis a. A part that runs against the block
    // axis has its ends swapped: for s = 3, a is 1 and h is 1, so a reversed part whose axis 2
    // lies there answers 2 * 2 + 0 = 4.
    const unsigned a = s / 2u, h = s % 2u;
    return static_cast<UShort>(2 * PartAxis(code, a) + (PartSense(code, a) > 0 ? h : 1 - h));
}

ULong PartSize(const IItem3d* part, UShort code, unsigned a) { return part ? part->GetSize(PartAxis(code, a)) : 0; }

double PartMass(const IItem3d* part) { return part ? part->GetMass() : 0.0; }

double PartPress(const IItem3d* part, UShort code, UShort side, const PackAlgPtr& cq)
{
    return part ? part->GetPressPerArea(PartSide(code, side), cq) : kNoPress;
}

bool PartBottom(const IItem3d* part, UShort code, UShort side, const PackAlgPtr& cq)
{
    return part && part->IsBottomAllowed(PartSide(code, side), cq);
}

// The area of the part's faces across block axis 0.
double CrossArea(const IItem3d* part, UShort code)
{
    return static_cast<double>(PartSize(part, code, 1)) * static_cast<double>(PartSize(part, code, 2));
}

double WeightPerArea(double mass, double area) { return area > 0.0 ? mass / area : 0.0; }

// Every item once, in identity order; nulls dropped.
void SortUnique(ItemList& list)
{
    list.remove(Ptr<IItem>());
    list.sort(ItemIdentityLess());
    list.unique();
}

}  // namespace

Block3dMulti::Block3dMulti(const Ptr<IItem3d>& part1, const UShort& code1, const Ptr<IItem3d>& part2,
                           const UShort& code2)
    : item_value1(part1), crank_value1(code1), item_value2(part2), crank_value2(code2)
{
}

bool Block3dMulti::AfterRead()
{
    if (!item_value1 || !item_value2) return false;
    return !LeadsTo(item_value1.get(), this) && !LeadsTo(item_value2.get(), this);
}

// Enough for a block just built: its parts existed before it and cannot point at it, so only their
// depth is checked.
bool Block3dMulti::AfterBuild() const
{
    return item_value1 && item_value2 && LinkHeight(item_value1.get()) <= kMaxItemDepth &&
           LinkHeight(item_value2.get()) <= kMaxItemDepth;
}

bool Block3dMulti::SetPart(Ptr<IItem3d>& part, const Ptr<Root>& value)
{
    // Null empties the part, and AfterRead later refuses a block still lacking one. A refused
    // value leaves the old part in place.
    if (!value) {
        part = nullptr;
        return true;
    }
    auto* item = dynamic_cast<IItem3d*>(value.get());
    if (!item || LeadsTo(item, this)) return false;
    part = item;
    return true;
}

UShort Block3dMulti::ComposeCrank(const UShort& outer, const UShort& inner) const
{
    return Crank3d::ComposeBlockCrank(outer, inner);
}

std::string Block3dMulti::GetName() const
{
    char codes[32];
    std::snprintf(codes, sizeof codes, "<%d-%d>", static_cast<int>(crank_value1), static_cast<int>(crank_value2));
    return "(" + (item_value1 ? item_value1->GetName() : std::string()) + codes +
           (item_value2 ? item_value2->GetName() : std::string()) + ")";
}

double Block3dMulti::GetMass() const { return PartMass(item_value1.get()) + PartMass(item_value2.get()); }

// The scarcest item decides. With 3 of item A and 1 of item B per block and stocks of 10 and 5,
// the quotients are 3 and 5 and the answer is 3. Without usable entries the result stays
// kULongMax.
ULong Block3dMulti::GetQuantity() const
{
    ItemCountMap scratch;
    ULong q = kULongMax;
    for (const auto& [item, count] : ElementCounts(scratch))
        if (item && count) q = std::min(q, item->GetQuantity() / count);
    return q;
}

// The parts' fills are weighted by volume, so space beside a smaller part lowers the result: full
// parts of volume 1000 and 500 in a block of 2000 give 0.75.
double Block3dMulti::GetFill() const
{
    const long double v = GetVolume();
    if (!(v > 0)) return 1.0;
    long double filled = 0;
    for (const IItem3d* part : {item_value1.get(), item_value2.get()})
        if (part) filled += static_cast<long double>(part->GetFill()) * part->GetVolume();
    return static_cast<double>(filled / v);
}

void Block3dMulti::DecQuantity(const ULong& n)
{
    if (item_value1) item_value1->DecQuantity(n);
    if (item_value2) item_value2->DecQuantity(n);
}

ULong Block3dMulti::GetColor() const
{
    const ULong c1 = item_value1 ? item_value1->GetColor() : 0;
    const ULong c2 = item_value2 ? item_value2->GetColor() : 0;
    ULong c = 0;
    // Channels are averaged one at a time so that no carry spills into the next; 0xFF with 0x01
    // gives 0x80.
    for (unsigned shift = 0; shift < 24; shift += 8)
        c |= ((((c1 >> shift) & 0xFFu) + ((c2 >> shift) & 0xFFu)) / 2) << shift;
    return c;
}

UShort Block3dMulti::GetDirRestrict(const UShort& axis, const PackAlgPtr& cq) const
{
    if (axis > 2) return kDirAny;
    const UShort r1 = item_value1 ? item_value1->GetDirRestrict(PartAxis(crank_value1, axis), cq) : kDirAny;
    const UShort r2 = item_value2 ? item_value2->GetDirRestrict(PartAxis(crank_value2, axis), cq) : kDirAny;
    // kDirUnusable from one part survives the merge: against kDirAny it is returned, and against
    // another value it matches or clashes.
    if (r1 == kDirAny) return r2;
    if (r2 == kDirAny) return r1;
    return r1 == r2 ? r1 : kDirUnusable;
}

tPointNd<double, 3> Block3dMulti::GetMassCenter() const
{
    const IItem3d* p1 = item_value1.get();
    const IItem3d* p2 = item_value2.get();
    const double m1 = PartMass(p1), m2 = PartMass(p2);
    // m divides below. GetMass may come from a subclass's cache, so the parts' own masses are
    // tested as well.
    if (GetMass() == 0.0 || (m1 == 0.0 && m2 == 0.0)) return tPointNd<double, 3>();
    const tPointNd<double, 3> c1 = p1 ? p1->GetMassCenter() : tPointNd<double, 3>();
    const tPointNd<double, 3> c2 = p2 ? p2->GetMassCenter() : tPointNd<double, 3>();
    const UShort k1 = crank_value1, k2 = crank_value2;
    const double l1 = PartSize(p1, k1, 0), l2 = PartSize(p2, k2, 0);
    const double m = m1 + m2;
    // An axis offset of a part, in block axis a.
    auto offset = [](const tPointNd<double, 3>& c, UShort code, unsigned a) {
        return PartSense(code, a) * c[PartAxis(code, a)];
    };
    tPointNd<double, 3> r;
    // Along axis 0 the part centres lie at l1 / 2 and l1 + l2 / 2 from the low end, and taking off
    // half the block length moves the origin to the centre. Lengths 10 and 20 with masses 1 and 3
    // and no offsets give (5 + 60) / 4 - 15 = 1.25, towards the heavier part.
    r[0] = (m1 * (l1 / 2 + offset(c1, k1, 0)) + m2 * (l1 + l2 / 2 + offset(c2, k2, 0))) / m -
           static_cast<double>(GetSize(0)) / 2;
    r[1] = (m1 * offset(c1, k1, 1) + m2 * offset(c2, k2, 1)) / m;
    r[2] = (m1 * offset(c1, k1, 2) + m2 * offset(c2, k2, 2)) / m;
    return r;
}

double Block3dMulti::GetPressPerArea(const UShort& side, const PackAlgPtr& cq) const
{
    const IItem3d* p1 = item_value1.get();
    const IItem3d* p2 = item_value2.get();
    const UShort k1 = crank_value1, k2 = crank_value2;
    // A load on the near part (part 1 for side 0, part 2 for side 1) bears on
    // the far part through the near one.
    const auto through = [&](const IItem3d* nearPart, UShort kn, const IItem3d* farPart, UShort kf) {
        // The far part also carries the near part's weight, so that comes off its limit first. A
        // far limit of 60, a near mass of 40 and an area of 2 leave 60 - 20 = 40, which wins over
        // a near limit of 50.
        const double below = PartPress(farPart, kf, side, cq);
        const double own = PartPress(nearPart, kn, side, cq);
        if (below == kNoPress) return own;
        const double left = below - WeightPerArea(PartMass(nearPart), CrossArea(nearPart, kn));
        return own == kNoPress ? left : std::min(own, left);
    };
    switch (side) {
    case 0:
        return through(p1, k1, p2, k2);
    case 1:
        return through(p2, k2, p1, k1);
    case 2:
    case 3:
    case 4:
    case 5:
        // Here the parts lie side by side and both take the load, neither through the other.
        return TighterPress(PartPress(p1, k1, side, cq), PartPress(p2, k2, side, cq));
    default:
        return kNoPress;
    }
}

bool Block3dMulti::IsBottomAllowed(const UShort& side, const PackAlgPtr& cq) const
{
    const IItem3d* p1 = item_value1.get();
    const IItem3d* p2 = item_value2.get();
    if (!p1 || !p2) return false;
    const UShort k1 = crank_value1, k2 = crank_value2;
    switch (side) {
    case 0: {
        // Standing on part 1, with part 2 on top of it.
        if (p2->GetOnly4Bottom(cq) != 0) return false;
        // Part 1 takes the weight of part 2 on its side 1. A mass of 400 on an area of 10 presses
        // with 40, so a limit of 30 refuses and one of 40 still passes.
        const double carry = PartPress(p1, k1, 1, cq);
        if (carry != kNoPress && carry < WeightPerArea(p2->GetMass(), CrossArea(p1, k1))) return false;
        return PartBottom(p1, k1, 0, cq) && PartBottom(p2, k2, 0, cq);
    }
    // The mirror case: part 2 stands below and its side 0 carries part 1.
    case 1: {
        if (p1->GetOnly4Bottom(cq) != 0) return false;
        const double carry = PartPress(p2, k2, 0, cq);
        if (carry != kNoPress && carry < WeightPerArea(p1->GetMass(), CrossArea(p2, k2))) return false;
        return PartBottom(p2, k2, 1, cq) && PartBottom(p1, k1, 1, cq);
    }
    case 2:
    case 3:
    case 4:
    case 5:
        // Both parts stand on the floor, so neither the load nor GetOnly4Bottom is asked.
        return PartBottom(p1, k1, side, cq) && PartBottom(p2, k2, side, cq);
    default:
        return false;
    }
}

ULong Block3dMulti::GetOnly4Bottom(const PackAlgPtr& cq) const
{
    const ULong b1 = item_value1 ? item_value1->GetOnly4Bottom(cq) : 0;
    const ULong b2 = item_value2 ? item_value2->GetOnly4Bottom(cq) : 0;
    if (b1 == 1 || b2 == 1) return 1;
    if (b1 == 2 || b2 == 2) return 2;
    return 0;
}

ULong Block3dMulti::GetSize(const UShort& axis) const
{
    const ULong s1 = PartSize(item_value1.get(), crank_value1, axis);
    const ULong s2 = PartSize(item_value2.get(), crank_value2, axis);
    switch (axis) {
    case 0:
        return s1 + s2;
    case 1:
    case 2:
        return std::max(s1, s2);
    default:
        return 0;
    }
}

Ptr<ItemList> Block3dMulti::GetParts() const
{
    Ptr<ItemList> parts(new ItemList);
    for (const Ptr<IItem3d>& part : {item_value1, item_value2})
        if (part) parts->push_back(part);
    return parts;
}

ULong Block3dMulti::CollectBaseItems(const Ptr<ItemList>& list) const
{
    if (!list) return 0;
    // Collected apart from the list, so that sorting and merging leave the entries already in it
    // alone. The answer counts only the newly appended items.
    std::vector<Ptr<IItem>> found;
    Ptr<ItemList> scratch;
    for (const Ptr<IItem3d>& part : {item_value1, item_value2})
        if (part) AppendBaseItems(part, found, scratch);
    SortUniqueItems(found);
    list->insert(list->end(), found.begin(), found.end());
    return static_cast<ULong>(found.size());
}

void Block3dMulti::AddPartsToMap(ItemCountMap& map, const ULong& factor) const
{
    if (item_value1) item_value1->AddPartsToMap(map, factor);
    if (item_value2) item_value2->AddPartsToMap(map, factor);
}

void Block3dMulti::AddPartsToList(ItemCountList& list, const ULong& factor) const
{
    if (item_value1) item_value1->AddPartsToList(list, factor);
    if (item_value2) item_value2->AddPartsToList(list, factor);
}

Ptr<ItemList> Block3dMulti::NestedItems() const
{
    Ptr<ItemList> items = GetParts();
    for (const Ptr<IItem3d>& part : {item_value1, item_value2})
        if (const auto* block = BlockOf(part))
            if (const Ptr<ItemList> inner = block->NestedItems()) items->splice(items->end(), *inner);
    SortUnique(*items);
    return items;
}

ULong Block3dMulti::CountOf(const Ptr<IItem>& item) const
{
    if (!item) return 0;
    ULong n = 0;
    for (const Ptr<IItem3d>& part : {item_value1, item_value2}) {
        if (!part) continue;
        // A matching part is not searched further, since a block cannot contain itself. One match
        // as part 1 and 3 inside part 2 give 4.
        if (part == item)
            n = AddCount(n, 1);
        else if (const auto* block = BlockOf(part))
            n = AddCount(n, block->CountOf(item));
    }
    return n;
}

ULong Block3dMulti::BaseItemCount() const
{
    ULong n = 0;
    for (const Ptr<IItem3d>& part : {item_value1, item_value2}) {
        if (!part) continue;
        const auto* block = Block3dOf(part);
        // Repeats count here, unlike in CollectBaseItems: one elementary item used as both parts
        // gives 2.
        n = AddCount(n, block ? block->BaseItemCount() : 1);
    }
    return n;
}

ULong Block3dMulti::GetLeafCount() const
{
    return (item_value1 ? item_value1->GetLeafCount() : 0) + (item_value2 ? item_value2->GetLeafCount() : 0);
}

ULong Block3dMulti::GetUnitCount() const
{
    return AddCount(item_value1 ? item_value1->GetUnitCount() : 0, item_value2 ? item_value2->GetUnitCount() : 0);
}

ULong Block3dMulti::PartPositions(BoxPosList& list, Ptr<IBoxPos3d> pos, ULong level) const
{
    if (!pos || level >= kStepNone) return 0;
    const UShort code = pos->GetCrank();
    if (code >= kCrankCount) return 0;
    // The vehicle axis that block axis 0 lies along, and its sense.
    UShort along = kAxisX;
    while (along < 3 && Crank3d::ItemAxisAlong(code, along) != 0) ++along;
    if (along > 2) return 0;
    const bool reversed = Crank3d::SenseAlong(code, along) < 0;

    // When block axis 0 runs against the vehicle axis, part 2 lies at the lower coordinate. Items
    // and codes must swap together.
    const Ptr<IItem3d>& firstItem = reversed ? item_value2 : item_value1;
    const Ptr<IItem3d>& secondItem = reversed ? item_value1 : item_value2;
    const UShort firstCode = reversed ? crank_value2 : crank_value1;
    const UShort secondCode = reversed ? crank_value1 : crank_value2;
    const tPointNd<Long, 3> corner = pos->GetPos();
    const Ptr<BoxPos3dImpl> first(new BoxPos3dImpl(firstItem, ComposeCrank(code, firstCode), corner));
    // The second part starts where the first ends, measured in its final orientation. With the
    // corner at x = 100, axis 0 reversed along x and parts 30 and 20 long, part 2 stands at 100
    // and part 1 at 120.
    const Long shift = static_cast<Long>(IBoxPos3d::SizeAlong(*first, along));
    const Ptr<BoxPos3dImpl> second(
        new BoxPos3dImpl(secondItem, ComposeCrank(code, secondCode), ShiftPoint(corner, along, shift)));

    ULong n = 0;
    for (const Ptr<BoxPos3dImpl>& placed : {first, second}) {
        const Ptr<IItem3d> item = placed->GetItem3d();
        // An elementary part is listed at the layer levels too, as it has nothing to open. Other
        // parts pass the level on to their contents.
        if (level == kStepParts || !item || item->IsElementary()) {
            list.push_back(Ptr<IBoxPos>(placed));
            ++n;
        } else {
            n += placed->CollectItems(list, level);
        }
    }
    return n;
}

Root* Block3dMulti::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target, KESL::kFillOnly);
    const Ptr<IItem3d> part1 = KESL::CopyAs<IItem3d>(item_value1, map);
    const Ptr<IItem3d> part2 = KESL::CopyAs<IItem3d>(item_value2, map);
    // When Make declines, the target is filled by hand. AfterRead comes last because it examines
    // the parts, and a caching class fills its cache there.
    if (!copy.Make(part1, crank_value1, part2, crank_value2)) {
        copy->item_value1 = part1;
        copy->crank_value1 = crank_value1;
        copy->item_value2 = part2;
        copy->crank_value2 = crank_value2;
        copy->AfterRead();
    }
    return copy.Record();
}

void Block3dMulti::Clear()
{
    item_value1 = nullptr;
    item_value2 = nullptr;
}

// --- Block3dM ----------------------------------------------------------------

Block3dM::Block3dM(const Ptr<IItem3d>& part1, const UShort& code1, const Ptr<IItem3d>& part2, const UShort& code2)
    : Block3dMulti(part1, code1, part2, code2)
{
    // The base has stored the parts by now, and the cache is computed from them.
    AfterBuild();
}

// The multi part's clone fills the target's cache through its AfterRead.
Root* Block3dM::Clone(CopyMap* map, Root* target) const
{
    // The target is settled here as a Block3dM, so that the base class fills this object and does
    // not make its own.
    KESL::CloneTarget copy(*this, map, target);
    Block3dMulti::Clone(map, copy.get());
    return copy.Record();
}

}  // namespace KESL::Q6D
