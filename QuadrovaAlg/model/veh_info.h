#pragma once
// Catalogue information of a vehicle: name, information and brand texts per
// language, and the file names of a picture and an image. The empty language
// key holds the texts read when the current language has none.
#include <map>
#include <string>

#include "model/freight_car.h"
#include "model/vehicle.h"

namespace KESL::Q6D {

// Language key -> text, ordered by the key's bytes.
using LangTextMap = std::map<std::string, std::string>;

class IVehInfo : public virtual Root {
public:
    virtual std::string GetLang() const { return std::string(); }
    virtual void SetLang(const std::string&) {}
    virtual std::string GetInfo() const = 0;
    virtual void SetInfo(const std::string& text) = 0;
    virtual std::string GetBrand() const = 0;
    virtual void SetBrand(const std::string& text) = 0;
    virtual std::string GetPict() const = 0;
    virtual void SetPict(const std::string& file) = 0;
    virtual std::string GetImage() const = 0;
    virtual void SetImage(const std::string& file) = 0;
    virtual Ptr<IVehicle> GetVehicle() const = 0;
    // One entry under the empty key by default; no name without a vehicle.
    virtual LangTextMap GetNameMap() const;
    virtual LangTextMap GetInfoMap() const;
    virtual LangTextMap GetBrandMap() const;
};

// The text of the key, else that of the empty key, else the empty text.
std::string LookupLangText(const LangTextMap& texts, const std::string& key);

// A vehicle class T (Vehicle or FreightCar) with catalogue information.
template <class T>
class tVehicleWithInfo : public virtual T, public virtual IVehInfo {
public:
    tVehicleWithInfo() = default;
    // T's defaults, then a copy of the source; a null source copies nothing.
    explicit tVehicleWithInfo(const Ptr<IVehicle>& source)
    {
        if (source) Assign(*source);
        this->AfterRead();
    }

    KESL_CLASS_HEAD(tVehicleWithInfo, T::TypeId() + "WithInfo")

    // The setters of the stored text fields: the text goes under the current key.
    bool SetInfoValue(const std::string& text)
    {
        SetInfo(text);
        return true;
    }
    bool SetBrandValue(const std::string& text)
    {
        SetBrand(text);
        return true;
    }

    std::string GetLang() const override { return lang_value; }
    // Any key is accepted; no entry is made.
    void SetLang(const std::string& key) override { lang_value = key; }
    std::string GetName() const override { return LookupLangText(name_map, GetLang()); }
    void SetName(const std::string& name) override { name_map[GetLang()] = name; }
    std::string GetInfo() const override { return LookupLangText(info_map, GetLang()); }
    void SetInfo(const std::string& text) override { info_map[GetLang()] = text; }
    std::string GetBrand() const override { return LookupLangText(brand_map, GetLang()); }
    void SetBrand(const std::string& text) override { brand_map[GetLang()] = text; }
    std::string GetPict() const override { return pict_value; }
    void SetPict(const std::string& file) override { pict_value = file; }
    std::string GetImage() const override { return image_value; }
    void SetImage(const std::string& file) override { image_value = file; }
    Ptr<IVehicle> GetVehicle() const override { return IVehicle::GetVehicle(); }
    LangTextMap GetNameMap() const override { return name_map; }
    LangTextMap GetInfoMap() const override { return info_map; }
    LangTextMap GetBrandMap() const override { return brand_map; }

    // T's level, then the information the source offers through IVehInfo;
    // without it the information is emptied. Maps are replaced, never merged.
    void Assign(const Ptr<IVehicle>& source) { Assign(*source); }
    void Assign(const IVehicle& source)
    {
        T::Assign(source);
        if (const auto* info = dynamic_cast<const IVehInfo*>(&source)) {
            // Each value is fetched before it is stored: safe onto itself.
            lang_value = info->GetLang();
            name_map = info->GetNameMap();
            info_map = info->GetInfoMap();
            brand_map = info->GetBrandMap();
            pict_value = info->GetPict();
            image_value = info->GetImage();
        } else {
            lang_value.clear();
            name_map.clear();
            info_map.clear();
            brand_map.clear();
            pict_value.clear();
            image_value.clear();
        }
    }

    // A target of this class or a derived one is reused (it keeps what this
    // level does not copy); any other makes a new object.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override
    {
        KESL::CloneTarget copy(*this, map, target);
        copy->tVehicleWithInfo::Assign(static_cast<const IVehicle&>(*this));
        copy->AfterRead();
        return copy.Record();
    }

protected:
    std::string lang_value;
    LangTextMap name_map;
    LangTextMap info_map;
    LangTextMap brand_map;
    std::string pict_value;
    std::string image_value;

public:
    KESL_STORAGE_BEGIN(tVehicleWithInfo, T)
    KESL_FIELD_FUNC(info_value, std::string, GetInfo, SetInfoValue)
    KESL_FIELD_FUNC(brand_value, std::string, GetBrand, SetBrandValue)
    KESL_FIELD(pict_value)
    KESL_FIELD(image_value)
    KESL_STORAGE_END()
};

extern template class tVehicleWithInfo<Vehicle>;
extern template class tVehicleWithInfo<FreightCar>;

using VehContainer = tVehicleWithInfo<Vehicle>;
using VehFreightCar = tVehicleWithInfo<FreightCar>;

}  // namespace KESL::Q6D
