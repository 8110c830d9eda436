#pragma once
// Placing rules of items: which orientations an item may take, whether it
// can be placed at all, whether it may stand on an axis, its symmetries, and
// the key under which positions are filed. Every rule reads the item through
// its item type view and hands the algorithm on, so a constraint the
// algorithm switches off is off here too.
#include <cstdint>

#include "geometry/point.h"
#include "model/item_type.h"

namespace KESL::Q6D {

// Either face across the vertical item axis of the code may be the bottom
// (for a block with a press limit, only the face the code puts at the
// bottom), and every restricted item axis lies along its vehicle axis. A
// code without orientation (24 and above) is never allowed.
bool IsCrankAllowed(const IItemType& item, const UShort& code, const PackAlgPtr& alg);
// Some face may be the bottom, no axis is unusable, no two restricted axes
// claim the same vehicle axis.
bool MatchDirRestrict(const IItemType& item, const PackAlgPtr& alg);
bool HasAnyBottom(const IItemType& item, const PackAlgPtr& alg);
// The item may stand with item axis `axis` vertical.
bool CanStandOnAxis(const IItemType& item, const UShort& axis, const PackAlgPtr& alg);
// Both faces across the axis look alike: centred mass, same bottom
// permission, same press per area.
bool IsAxisSymmetric(const IItemType& item, UShort axis, const PackAlgPtr& alg);
// The mass centre lies on the centre plane across the axis; the algorithm is
// not asked.
bool IsMassCentred(const IItemType& item, UShort axis, const PackAlgPtr& alg = PackAlgPtr());

// The same for items held by pointer; a null item passes no rule.
bool IsCrankAllowed(const Ptr<IItemType>& item, const UShort& code, const PackAlgPtr& alg);
bool MatchDirRestrict(const Ptr<IItemType>& item, const PackAlgPtr& alg);
bool HasAnyBottom(const Ptr<IItemType>& item, const PackAlgPtr& alg);
bool CanStandOnAxis(const Ptr<IItemType>& item, const UShort& axis, const PackAlgPtr& alg);
bool IsAxisSymmetric(const Ptr<IItemType>& item, UShort axis, const PackAlgPtr& alg);
bool IsMassCentred(const Ptr<IItemType>& item, UShort axis, const PackAlgPtr& alg = PackAlgPtr());

// (x << 40) | (y << 20) | z, each coordinate sign-extended to 64 bits first.
// Unique and ordered for x below 2^24 and y, z below 2^20, none negative; a
// negative coordinate sets every bit above its field.
std::uint64_t PointKey(const tPointNd<Long, 3>& p);

}  // namespace KESL::Q6D
