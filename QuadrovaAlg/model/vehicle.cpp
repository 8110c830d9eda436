/*
 * Keeps a plain vehicle's data, copies it between vehicle kinds and passes its limits to a block
 * combiner. Assign reads the source only through IVehicle, so a catalogue record or another kind
 * can be the source. It does not call AfterRead itself; Clone does so once the data is in place.
 */
#include "model/vehicle.h"

#include "model/block_combiner_if.h"

namespace KESL::Q6D {

Vehicle::Vehicle()
{
    db_id = 0;
    for (UShort a = 0; a < 3; ++a) SetSize(a, 0);
    SetTonnage(-1.0);
    SetQuantity(0);
    AfterRead();
}

Vehicle::Vehicle(const std::string& name, const ULong& length, const ULong& width, const ULong& height,
                 const ULong& quantity, const double& tonnage)
{
    SetName(name);
    db_id = 0;
    SetSize(0, length);
    SetSize(1, width);
    SetSize(2, height);
    SetTonnage(tonnage);
    SetQuantity(quantity);
    AfterRead();
}

// Callers pass only axes 0..2; another axis reads 0 and stores nothing rather
// than touching memory beyond the sizes.
ULong Vehicle::Size(const UShort& axis) const { return axis < 3 ? size_value[axis] : 0; }

void Vehicle::SetSize(const UShort& axis, const ULong& value)
{
    if (axis < 3) size_value[axis] = value;
}

void Vehicle::DecQuantity(const ULong& n)
{
    const ULong q = GetQuantity();
    // kULongMax means unlimited, so taking some away leaves it unlimited.
    if (q == kULongMax) return;
    // Stops at 0, since the unsigned difference would wrap: 3 less 5 gives 0.
    SetQuantity(q < n ? 0 : q - n);
}

void Vehicle::Constrain(const Ptr<IBlockCombiner>& combiner)
{
    if (!combiner) return;
    // Finds the axes of the largest and middle size. For 6000 x 2400 x 2600, largest is 0, middle
    // starts as 1 and moves to 2 because 2600 > 2400.
    UShort largest = 0;
    if (Size(1) > Size(0)) largest = 1;
    if (Size(2) > Size(largest)) largest = 2;
    UShort middle = (largest + 1) % 3;
    const UShort other = (largest + 2) % 3;
    if (Size(other) > Size(middle)) middle = other;

    // A combiner limit of 0 counts as not set. Limits are only ever raised here, so after several
    // vehicles the greatest value stands.
    const ULong maxSize = combiner->GetMaxSize();
    if (maxSize == 0 || maxSize < Size(largest)) combiner->SetMaxSize(Size(largest));
    const ULong maxMiddle = combiner->GetMaxMiddleSize();
    if (maxMiddle == 0 || maxMiddle < Size(middle)) combiner->SetMaxMiddleSize(Size(middle));
    const double tonnage = GetTonnage();
    if (tonnage != -1.0) {
        const double maxMass = combiner->GetMaxMass();
        if (maxMass == 0.0 || maxMass < tonnage) combiner->SetMaxMass(tonnage);
    }
}

void Vehicle::Assign(const IVehicle& source)
{
    db_id = source.GetDbId();
    // Written to the field directly, because SetName may be overridden to store the name under a
    // current language.
    name_value = source.GetName();
    for (UShort a = 0; a < 3; ++a) SetSize(a, source.Size(a));
    SetTonnage(source.GetTonnage());
    SetQuantity(source.GetQuantity());
}

Root* Vehicle::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target, *this);
    copy->Vehicle::Assign(static_cast<const IVehicle&>(*this));
    copy->AfterRead();
    return copy.Record();
}

}  // namespace KESL::Q6D
