#pragma once
// Two axles under a vehicle: where they stand, what each may carry and what
// the empty vehicle already puts on each. The front axle is measured from the
// front end of the load space (low x), the back axle from the back end.
#include "model/veh_info.h"

namespace KESL::Q6D {

class IVehAxles : public virtual Root {
public:
    // The vehicle that carries these axles.
    virtual Ptr<IVehicle> GetVehicle() const = 0;
    virtual Long GetFrontAxlePos() const = 0;
    // -1.0: no limit.
    virtual double GetFrontAxleTon() const = 0;
    virtual double GetFrontAxleMas() const = 0;
    virtual Long GetBackAxlePos() const = 0;
    virtual double GetBackAxleTon() const = 0;
    virtual double GetBackAxleMas() const = 0;
    virtual void SetFrontAxlePos(const Long& pos) = 0;
    virtual void SetFrontAxleTon(const double& ton) = 0;
    virtual void SetFrontAxleMas(const double& mass) = 0;
    virtual void SetBackAxlePos(const Long& pos) = 0;
    virtual void SetBackAxleTon(const double& ton) = 0;
    virtual void SetBackAxleMas(const double& mass) = 0;
    // The axles do not cross and at least one of them has a load limit.
    virtual bool HasAxleLimits() const;
};

// A vehicle class T with the six stored axle values; over the container it
// is the lorry.
template <class T>
class tVehicleWithAxles : public virtual T, public virtual IVehAxles {
public:
    tVehicleWithAxles() { this->AfterRead(); }
    // T's defaults, then a copy of the source; a null source copies nothing.
    explicit tVehicleWithAxles(const Ptr<IVehicle>& source)
    {
        if (source) Assign(*source);
        this->AfterRead();
    }

    KESL_CLASS_HEAD(tVehicleWithAxles, T::TypeId() + "WithAxles")

    // Stored and read back without any check.
    Long GetFrontAxlePos() const override { return front_axle_pos; }
    double GetFrontAxleTon() const override { return front_axle_ton; }
    double GetFrontAxleMas() const override { return front_axle_mas; }
    Long GetBackAxlePos() const override { return back_axle_pos; }
    double GetBackAxleTon() const override { return back_axle_ton; }
    double GetBackAxleMas() const override { return back_axle_mas; }
    void SetFrontAxlePos(const Long& pos) override { front_axle_pos = pos; }
    void SetFrontAxleTon(const double& ton) override { front_axle_ton = ton; }
    void SetFrontAxleMas(const double& mass) override { front_axle_mas = mass; }
    void SetBackAxlePos(const Long& pos) override { back_axle_pos = pos; }
    void SetBackAxleTon(const double& ton) override { back_axle_ton = ton; }
    void SetBackAxleMas(const double& mass) override { back_axle_mas = mass; }
    Ptr<IVehicle> GetVehicle() const override { return IVehicle::GetVehicle(); }

    // T's levels, then the axles as the source reports them through
    // IVehAxles, or the defaults of a new lorry when it has none.
    void Assign(const Ptr<IVehicle>& source) { Assign(*source); }
    void Assign(const IVehicle& source)
    {
        T::Assign(source);
        if (const auto* axles = dynamic_cast<const IVehAxles*>(&source)) {
            front_axle_pos = axles->GetFrontAxlePos();
            front_axle_ton = axles->GetFrontAxleTon();
            front_axle_mas = axles->GetFrontAxleMas();
            back_axle_pos = axles->GetBackAxlePos();
            back_axle_ton = axles->GetBackAxleTon();
            back_axle_mas = axles->GetBackAxleMas();
        } else {
            front_axle_pos = 0;
            front_axle_ton = -1.0;
            front_axle_mas = 0.0;
            back_axle_pos = 0;
            back_axle_ton = -1.0;
            back_axle_mas = 0.0;
        }
    }

    // A target of this class or a derived one is reused; any other is
    // ignored and a new lorry is made.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override
    {
        KESL::CloneTarget copy(*this, map, target);
        copy->tVehicleWithAxles::Assign(static_cast<const IVehicle&>(*this));
        copy->AfterRead();
        return copy.Record();
    }

protected:
    Long front_axle_pos = 0;
    double front_axle_ton = -1.0;
    double front_axle_mas = 0.0;
    Long back_axle_pos = 0;
    double back_axle_ton = -1.0;
    double back_axle_mas = 0.0;

public:
    KESL_STORAGE_BEGIN(tVehicleWithAxles, T)
    KESL_FIELD(front_axle_pos)
    KESL_FIELD(front_axle_ton)
    KESL_FIELD(front_axle_mas)
    KESL_FIELD(back_axle_pos)
    KESL_FIELD(back_axle_ton)
    KESL_FIELD(back_axle_mas)
    KESL_STORAGE_END()
};

extern template class tVehicleWithAxles<VehContainer>;

using VehLorry = tVehicleWithAxles<VehContainer>;

}  // namespace KESL::Q6D
