/*
 * Builds and copies trailers and semi-trailers by filling the lorry part from a vehicle and then
 * running AfterRead on the filled fields. The semi-trailer adds an anchor position.
 */
#include "model/trailer.h"

namespace KESL::Q6D {

VehTrailer::VehTrailer(const Ptr<IVehicle>& source)
{
    if (source) VehLorry::Assign(*source);
    AfterRead();
}

Root* VehTrailer::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target);
    copy->VehLorry::Assign(static_cast<const IVehicle&>(*this));
    copy->AfterRead();
    return copy.Record();
}

VehSemiTrailer::VehSemiTrailer()
{
    // With no front axle set, GetFrontAxlePos answers the anchor, here 0.
    front_axle_pos = kNoFrontAxle;
    anchor_pos = 0;
    AfterRead();
}

VehSemiTrailer::VehSemiTrailer(const Ptr<IVehicle>& source)
{
    if (source) Assign(*source);
    AfterRead();
}

Long VehSemiTrailer::GetFrontAxlePos() const { return front_axle_pos != kNoFrontAxle ? front_axle_pos : anchor_pos; }

void VehSemiTrailer::Assign(const IVehicle& source)
{
    VehLorry::Assign(source);
    // The cast gives null for any other vehicle class, so the anchor is reset and no earlier value
    // survives.
    const auto* semi = dynamic_cast<const VehSemiTrailer*>(&source);
    anchor_pos = semi ? semi->anchor_pos : 0;
}

Root* VehSemiTrailer::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target);
    copy->VehSemiTrailer::Assign(static_cast<const IVehicle&>(*this));
    copy->AfterRead();
    return copy.Record();
}

}  // namespace KESL::Q6D
