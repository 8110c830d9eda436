/*
 * Answers placement questions about an item by combining its permitted bottoms, axis restrictions,
 * press limits and mass centre. The overloads taking a reference hold the logic; those taking a
 * pointer test for null and forward to them. Nothing is kept between calls, so they can be made in
 * any order. PointKey stands apart and folds a position into one 64-bit number.
 */
#include "model/item_rules.h"

#include "geometry/crank.h"

namespace KESL::Q6D {

namespace {

bool HasPressLimit(const IItemType& item, const PackAlgPtr& alg)
{
    // A limit of 0 counts as a limit here, since only kNoPress stands for none.
    for (UShort side = 0; side < 6; ++side)
        if (item.GetPressPerArea(side, alg) != kNoPress) return true;
    return false;
}

}  // namespace

bool IsCrankAllowed(const IItemType& item, const UShort& code, const PackAlgPtr& alg)
{
    // Tested first, so the Crank3d lookups below get only codes that name an orientation.
    if (code >= kCrankCount) return false;
    const UShort az = Crank3d::ItemAxisAlong(code, kAxisZ);
    // t = 1 when the vertical item axis runs downward: its high-end face is at the bottom.
    const UShort t = Crank3d::SenseAlong(code, kAxisZ) < 0 ? 1 : 0;
    // Example: with item axis 2 vertical and running downward, t = 1 gives side 2 * 2 + 1 = 5;
    // running upward gives side 4. The fallback below tests the other one of the pair.
    const auto bottom = static_cast<UShort>(2 * az + t);
    if (!item.IsBottomAllowed(bottom, alg)) {
        if (!item.IsBottomAllowed(static_cast<UShort>(2 * az + 1 - t), alg)) return false;
        // Either face will do for a single box; a block standing on the
        // other face may have a part under a load it cannot bear.
        if (item.GetKind() == kBlockKind && HasPressLimit(item, alg)) return false;
    }
    for (UShort v = 0; v < 3; ++v) {
        const UShort d = item.GetDirRestrict(v, alg);
        if (d == kDirAny) continue;
        // Searches for the vehicle axis m along which item axis v lies. An axis marked
        // kDirUnusable (4) matches no m, so it rules out every code.
        UShort m = 3;
        for (UShort a = 0; a < 3; ++a)
            if (Crank3d::ItemAxisAlong(code, a) == v) {
                m = a;
                break;
            }
        if (d != m) return false;
    }
    return true;
}

bool HasAnyBottom(const IItemType& item, const PackAlgPtr& alg)
{
    for (UShort s = 0; s < 6; ++s)
        if (item.IsBottomAllowed(s, alg)) return true;
    return false;
}

bool MatchDirRestrict(const IItemType& item, const PackAlgPtr& alg)
{
    if (!HasAnyBottom(item, alg)) return false;
    UShort d[3];
    for (UShort a = 0; a < 3; ++a) {
        d[a] = item.GetDirRestrict(a, alg);
        // Has to precede the comparisons below, which would let {4, 3, 3} through.
        if (d[a] == kDirUnusable) return false;
    }
    // kDirAny may repeat, so only restricted axes are compared: {0, 3, 3} passes, {0, 3, 0} fails.
    if (d[0] != kDirAny && (d[0] == d[1] || d[0] == d[2])) return false;
    if (d[1] != kDirAny && (d[1] == d[0] || d[1] == d[2])) return false;
    if (d[2] == kDirAny) return true;
    return d[2] != d[0] && d[2] != d[1];
}

bool CanStandOnAxis(const IItemType& item, const UShort& axis, const PackAlgPtr& alg)
{
    if (!item.IsBottomAllowed(static_cast<UShort>(2 * axis), alg) &&
        !item.IsBottomAllowed(static_cast<UShort>(2 * axis + 1), alg))
        return false;
    const UShort d = item.GetDirRestrict(axis, alg);
    if (d != kAxisZ && d != kDirAny) return false;
    // A free axis still cannot stand if another axis claims the vertical: axis 0 fails when item
    // axis 2 is bound to vehicle z.
    if (item.GetDirRestrict(static_cast<UShort>((axis + 1) % 3), alg) == kAxisZ) return false;
    if (item.GetDirRestrict(static_cast<UShort>((axis + 2) % 3), alg) == kAxisZ) return false;
    return true;
}

bool IsAxisSymmetric(const IItemType& item, UShort axis, const PackAlgPtr& alg)
{
    // Guards the index into the three-element mass centre.
    if (axis >= 3) return false;
    if (item.GetMassCenter()[axis] != 0.0) return false;
    const UShort lo = static_cast<UShort>(2 * axis), hi = static_cast<UShort>(2 * axis + 1);
    if (item.IsBottomAllowed(lo, alg) != item.IsBottomAllowed(hi, alg)) return false;
    // With press limits switched off both sides can answer kNoPress, which counts as equal.
    return item.GetPressPerArea(lo, alg) == item.GetPressPerArea(hi, alg);
}

bool IsMassCentred(const IItemType& item, UShort axis, const PackAlgPtr&)
{
    return axis < 3 && item.GetMassCenter()[axis] == 0.0;
}

bool IsCrankAllowed(const Ptr<IItemType>& item, const UShort& code, const PackAlgPtr& alg)
{
    return item && IsCrankAllowed(*item, code, alg);
}

bool MatchDirRestrict(const Ptr<IItemType>& item, const PackAlgPtr& alg) { return item && MatchDirRestrict(*item, alg); }

bool HasAnyBottom(const Ptr<IItemType>& item, const PackAlgPtr& alg) { return item && HasAnyBottom(*item, alg); }

bool CanStandOnAxis(const Ptr<IItemType>& item, const UShort& axis, const PackAlgPtr& alg)
{
    return item && CanStandOnAxis(*item, axis, alg);
}

bool IsAxisSymmetric(const Ptr<IItemType>& item, UShort axis, const PackAlgPtr& alg)
{
    return item && IsAxisSymmetric(*item, axis, alg);
}

bool IsMassCentred(const Ptr<IItemType>& item, UShort axis, const PackAlgPtr& alg)
{
    return item && IsMassCentred(*item, axis, alg);
}

std::uint64_t PointKey(const tPointNd<Long, 3>& p)
{
    // Widening through the signed type keeps the sign before the shifts. Example: (1, 2, 3) gives
    // 2^40 + 2 * 2^20 + 3 = 1099513724931.
    const auto field = [](Long c) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(c)); };
    return (field(p[0]) << 40) | (field(p[1]) << 20) | field(p[2]);
}

}  // namespace KESL::Q6D
