/*
 * Derives areas, volume, press, bottom mask and equality from a few basic queries of the item type
 * interface, and answers those queries for the stored type from its fields. The stored press is a
 * total per side and is divided by the face area on demand. Press and direction queries first ask
 * the algorithm whether their option is on, and answer "no limit" or "any direction" when it is
 * off.
 */
#include "model/item_type.h"

#include <cstdint>

namespace KESL::Q6D {

namespace {
// Area of the face across item axis a, in 64 bits so that no size overflows.
double FaceArea(const IItemType& t, unsigned a)
{
    const std::uint64_t s1 = t.GetSize(static_cast<UShort>((a + 1) % 3));
    const std::uint64_t s2 = t.GetSize(static_cast<UShort>((a + 2) % 3));
    return static_cast<double>(s1 * s2);
}
}  // namespace

// --- interface defaults ----------------------------------------------------

long double IItemType::GetSquare() const
{
    // Converted before multiplying, so the product is not formed in ULong, where it could wrap.
    return static_cast<long double>(GetSize(0)) * static_cast<long double>(GetSize(1));
}

long double IItemType::GetVolume() const
{
    return static_cast<long double>(GetSize(0)) * static_cast<long double>(GetSize(1)) *
           static_cast<long double>(GetSize(2));
}

// An unlimited press per area comes out negative (minus the face area), which
// still reads as no limit.
double IItemType::GetPress(const UShort& side, const PackAlgPtr& alg) const
{
    return FaceArea(*this, side / 2u) * GetPressPerArea(side, alg);
}

UShort IItemType::GetBottomMask(const PackAlgPtr& alg) const
{
    UShort mask = 0;
    // Example: an item that may stand only on sides 4 and 5 gives 16 + 32 = 48.
    for (UShort s = 0; s < 6; ++s)
        if (IsBottomAllowed(s, alg)) mask = static_cast<UShort>(mask | (1u << s));
    return mask;
}

bool IItemType::IsEqual(const Ptr<IItemType>& other) const
{
    if (!other) return false;
    const IItemType& o = *other;
    // A null algorithm leaves all options on, so a switched-off constraint cannot hide a
    // difference.
    const PackAlgPtr none;
    UShort n = Dim();
    if (n > 3) n = 3;
    if (GetKind() != o.GetKind()) return false;
    for (UShort a = 0; a < n; ++a)
        if (GetSize(a) != o.GetSize(a)) return false;
    for (UShort a = 0; a < n; ++a)
        if (GetDirRestrict(a, none) != o.GetDirRestrict(a, none)) return false;
    if (!(GetMassCenter() == o.GetMassCenter())) return false;
    for (UShort s = 0; s < 2 * n; ++s)
        if (GetPressPerArea(s, none) != o.GetPressPerArea(s, none)) return false;
    // Masks built from sides 0 to 5 are compared, so stored values 255 and 63 count as equal.
    return GetBottomMask(none) == o.GetBottomMask(none);
}

// --- ItemType ----------------------------------------------------------------

ItemType::ItemType(const std::string& name, ULong length, ULong width, ULong height, double mass)
    : name_value(name), size_value{length, width, height}, mass_value(mass)
{
}

ItemType::ItemType(const IItemType& source)
{
    const PackAlgPtr none;
    SetKind(source.GetKind());
    name_value = source.GetName();
    for (UShort a = 0; a < 3; ++a) size_value[a] = source.GetSize(a);
    mass_value = source.GetMass();
    // Totals are read because press_value holds totals. An unlimited 100 by 200 face may arrive as
    // -20000 from the interface default; the getters turn any negative value back into kNoPress.
    for (UShort s = 0; s < 6; ++s) press_value[s] = source.GetPress(s, none);
    bottom_value = source.GetBottomMask(none);
    for (UShort a = 0; a < 3; ++a) dir_restrict_value[a] = source.GetDirRestrict(a, none);
}

Char ItemType::GetKind() const { return static_cast<Char>(static_cast<Byte>(kind_value & 0xFFu)); }

bool ItemType::SetKind(const Char& kind)
{
    // Sign-extended on storing, while GetKind reads only the low byte; where Char is signed, -1 is
    // stored as 65535 and comes back as -1.
    kind_value = static_cast<UShort>(static_cast<Short>(kind));
    return true;
}

UShort ItemType::GetDirRestrict(const UShort& axis, const PackAlgPtr& alg) const
{
    // An axis out of range answers as free and never reaches the array.
    if (axis >= 3 || !OptionOn(alg, kParamDirRestrict)) return kDirAny;
    return dir_restrict_value[axis];
}

double ItemType::GetPress(const UShort& side, const PackAlgPtr& alg) const
{
    if (side > 5 || !OptionOn(alg, kParamItemPress)) return kNoPress;
    const double p = press_value[side];
    return p >= 0.0 ? p : kNoPress;
}

double ItemType::GetPressPerArea(const UShort& side, const PackAlgPtr& alg) const
{
    if (!OptionOn(alg, kParamItemPress)) return kNoPress;
    if (side > 5) return kNoPress;
    const double p = press_value[side];
    // Written as a negation so that a NaN also ends up as no limit.
    if (!(p >= 0.0)) return kNoPress;
    // Example: side 5 gives a = 2, so the face spans axes 0 and 1; 600 kg on 1200 by 800 mm is 600
    // / 960000 = 0.000625.
    const unsigned a = side / 2u;
    const std::uint64_t area =
        static_cast<std::uint64_t>(size_value[(a + 1) % 3]) * static_cast<std::uint64_t>(size_value[(a + 2) % 3]);
    // A face without area has no meaningful quotient and would divide by zero.
    if (area == 0) return kNoPress;
    return p / static_cast<double>(area);
}

// Bits above side 5 carry nothing.
bool ItemType::IsBottomAllowed(const UShort& side, const PackAlgPtr&) const
{
    return side < 6 && (bottom_value & (1u << side)) != 0;
}

Root* ItemType::Clone(CopyMap* map, Root* target) const { return KESL::CloneSelf(*this, map, target); }

}  // namespace KESL::Q6D
