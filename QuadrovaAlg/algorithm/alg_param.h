#pragma once
// The algorithm a calculation holds: the user's parameters over the
// post-processing layer. Its stored fields are facades over the parameter
// codes, the speed level and the genome text, so a document carries the
// settings but not the combiner or the layer packing themselves.
#include <string>

#include "algorithm/quadrova_adv.h"

namespace KESL::Q6D {

// Told when a faster level's plan loads more than the level's own.
inline constexpr const char* kKeptPlanKey = "AlgParam_kept";
inline constexpr const char* kKeptPlanText = "PACK: the plan of speed %d loads more than that of speed %d and is kept.";

class AlgParam : public QuadrovaAdv {
public:
    AlgParam() = default;

    KESL_CLASS_HEAD(AlgParam, "AlgParam")

    // Logs the parameter line, then packs as the layer below; at a preset
    // level above 0 it packs at each faster level too and keeps the plan
    // that loads most.
    Ptr<Root> PackTask(const Ptr<PackResult>& result, const Ptr<ItemList>& items, const Ptr<IListVehicle>& vehicles,
                       const Ptr<Root>& preproc) override;

    // The preset the settings match, 4 for none; applying one needs the
    // default combiner, layer and flat packing classes.
    ULong GetSpeed() const override;
    bool SetSpeed(const Byte& level) override;
    // Speed 0, principle 0, tonnage, compaction along x, axles, press
    // limits, direction restrictions, door area 500.
    void SetDefaults() override;

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    // The genome's members are fields of the layers, which this class's own
    // chain does not hold.
    Ptr<KESL::StorageData> GetMemberField(const std::string& name) override;
    Ptr<const KESL::StorageData> GetMemberFieldConst(const std::string& name) const override;

    virtual std::string GetGenomText() const;
    virtual bool SetGenomText(const std::string& text);

    // The facades' getters and setters; every setter over a parameter code
    // answers true whatever the layers made of the value.
    ULong GetSpeedValue() const { return GetSpeed(); }
    bool SetSpeedValue(const ULong& level);
    bool GetTonnage() const { return GetParam(kParamTonnage, nullptr); }
    bool SetTonnage(const bool& on);
    UShort GetCompact() const;
    bool SetCompact(const UShort& dir);
    bool GetAxles() const { return GetParam(kParamAxles, nullptr); }
    bool SetAxles(const bool& on);
    UShort GetPackPrincipleValue() const;
    bool SetPackPrincipleValue(const UShort& principle);
    ULong GetDoorArea() const;
    bool SetDoorArea(const ULong& area);
    bool GetItemPress() const { return GetParam(kParamItemPress, nullptr); }
    bool SetItemPress(const bool& on);
    bool GetDirRestrict() const { return GetParam(kParamDirRestrict, nullptr); }
    bool SetDirRestrict(const bool& on);

private:
    // Levels 0 to level in turn, each from the task as given; the plan that
    // loads most stays in the result, its quantities in the lists and its
    // lines in the log.
    Ptr<Root> PackKeepingBest(const Ptr<PackResult>& result, const Ptr<ItemList>& items,
                              const Ptr<IListVehicle>& vehicles, ULong level);

public:
    KESL_STORAGE_BEGIN(AlgParam, KESL::IStorage)
    KESL_FIELD_FUNC(speed, ULong, GetSpeedValue, SetSpeedValue)
    KESL_FIELD_FUNC(tonnage, bool, GetTonnage, SetTonnage)
    KESL_FIELD_FUNC(compact, UShort, GetCompact, SetCompact)
    KESL_FIELD_FUNC(axles, bool, GetAxles, SetAxles)
    KESL_FIELD_FUNC(pack_principle, UShort, GetPackPrincipleValue, SetPackPrincipleValue)
    KESL_FIELD_FUNC(door_area, ULong, GetDoorArea, SetDoorArea)
    KESL_FIELD_FUNC(item_press, bool, GetItemPress, SetItemPress)
    KESL_FIELD_FUNC(dir_restrict, bool, GetDirRestrict, SetDirRestrict)
    KESL_FIELD_FUNC(genom, std::string, GetGenomText, SetGenomText)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
