/*
 * Presents the plain texts of a catalogue record as language maps with one entry under the empty
 * key, the form that tVehicleWithInfo::Assign copies, and looks texts up with a fallback to that
 * key.
 */
#include "model/veh_info.h"

namespace KESL::Q6D {

LangTextMap IVehInfo::GetNameMap() const
{
    LangTextMap names;
    if (const Ptr<IVehicle> vehicle = GetVehicle()) names[""] = vehicle->GetName();
    return names;
}

LangTextMap IVehInfo::GetInfoMap() const { return LangTextMap{{"", GetInfo()}}; }

LangTextMap IVehInfo::GetBrandMap() const { return LangTextMap{{"", GetBrand()}}; }

std::string LookupLangText(const LangTextMap& texts, const std::string& key)
{
    auto it = texts.find(key);
    // An entry with an empty text still counts as found and stops the fallback.
    if (it != texts.end()) return it->second;
    it = texts.find("");
    return it != texts.end() ? it->second : std::string();
}

template class tVehicleWithInfo<Vehicle>;
template class tVehicleWithInfo<FreightCar>;

}  // namespace KESL::Q6D
