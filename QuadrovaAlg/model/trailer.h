#pragma once
// The trailer, a lorry under a class of its own, and the semi-trailer, whose
// anchor point stands in for the front axle while no front axle is set.
#include "model/axles.h"

namespace KESL::Q6D {

class VehTrailer : public virtual VehLorry {
public:
    VehTrailer() { AfterRead(); }
    // The lorry's copy of the source; a null source copies nothing.
    explicit VehTrailer(const Ptr<IVehicle>& source);

    KESL_CLASS_HEAD(VehTrailer, "VehTrailer")
    Ptr<IVehicle> GetVehicle() const override { return IVehicle::GetVehicle(); }
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(VehTrailer, VehLorry)
    KESL_STORAGE_END()
};

// The stored front axle position -1 means no front axle.
inline constexpr Long kNoFrontAxle = -1;

class VehSemiTrailer : public virtual VehTrailer {
public:
    VehSemiTrailer();
    explicit VehSemiTrailer(const Ptr<IVehicle>& source);

    KESL_CLASS_HEAD(VehSemiTrailer, "VehSemiTrailer")
    // The stored position, or the anchor when it is -1.
    Long GetFrontAxlePos() const override;
    Long GetAnchorPos() const { return anchor_pos; }
    void SetAnchorPos(const Long& pos) { anchor_pos = pos; }
    Ptr<IVehicle> GetVehicle() const override { return IVehicle::GetVehicle(); }

    // The lorry's copy, then the anchor of a semi-trailer source (else 0).
    void Assign(const Ptr<IVehicle>& source) { Assign(*source); }
    void Assign(const IVehicle& source);

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

protected:
    Long anchor_pos = 0;

public:
    KESL_STORAGE_BEGIN(VehSemiTrailer, VehTrailer)
    KESL_FIELD(anchor_pos)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
