#include "result/pack_result_element.h"

namespace KESL::Q6D {

bool PackResultElement::AfterRead()
{
    if (pset_value) {
        pset_value->SetVehicle(vehicle_value);
        pset_value->AfterRead();
    }
    return true;
}

}  // namespace KESL::Q6D
