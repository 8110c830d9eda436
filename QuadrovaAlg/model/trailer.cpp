#include "model/trailer.h"

namespace KESL::Q6D {

VehTrailer::VehTrailer(const Ptr<IVehicle>& source)
{
    if (source) VehLorry::Assign(*source);
    AfterRead();
}

Root* VehTrailer::Clone(CopyMap* map, Root* target) const
{
    VehTrailer* copy = target ? dynamic_cast<VehTrailer*>(target) : nullptr;
    if (!copy) copy = new VehTrailer();
    copy->VehLorry::Assign(static_cast<const IVehicle&>(*this));
    copy->AfterRead();
    RecordCopy(map, this, copy);
    return copy;
}

VehSemiTrailer::VehSemiTrailer()
{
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
    const auto* semi = dynamic_cast<const VehSemiTrailer*>(&source);
    anchor_pos = semi ? semi->anchor_pos : 0;
}

Root* VehSemiTrailer::Clone(CopyMap* map, Root* target) const
{
    VehSemiTrailer* copy = target ? dynamic_cast<VehSemiTrailer*>(target) : nullptr;
    if (!copy) copy = new VehSemiTrailer();
    copy->VehSemiTrailer::Assign(static_cast<const IVehicle&>(*this));
    copy->AfterRead();
    RecordCopy(map, this, copy);
    return copy;
}

}  // namespace KESL::Q6D
