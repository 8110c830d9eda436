#include "result/pack_result_element.h"

#include "core/format.h"

namespace KESL::Q6D {

std::string PackResultElement::GetName() const
{
    const std::string name = VehicleRef::GetName();
    if (index_value == 0) return name;
    return FormatC(name.size() + 16, "%s:%02d", name.c_str(), static_cast<int>(index_value));
}

bool PackResultElement::AfterRead()
{
    if (pset_value) {
        pset_value->SetVehicle(vehicle_value);
        pset_value->AfterRead();
    }
    return true;
}

}  // namespace KESL::Q6D
