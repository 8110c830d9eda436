/*
 * Hands out one plane at a time to fill, each new one made from the plane before it. The
 * constructor opens the first on a box of the vehicle's size. NextPlane files a filled plane in
 * the inherited list and opens another; after an empty plane, Close or Clear there is no current
 * plane, and NextPlane then does nothing. Each plane's tonnage comes from RemainingTonnage, which
 * counts filed sets only.
 */
#pragma once
// A pack manager for tests and benchmarks: planes stacked straight up from
// the floor of the vehicle's inner box. A plane that stays empty ends the
// vehicle.
#include <list>
#include <string>

#include "core/root.h"
#include "pack3d/plane.h"
#include "placement/box_impl.h"
#include "placement/pack_manager_if.h"

namespace testsupport {

// The manager is its own list: push_back, clear and the loop over *this work on the inherited
// std::list, which GetList hands out by reference.
class StackingManager : public KESL::Q6D::IPackManager,
                        public KESL::tStdPtrList<KESL::Q6D::IPackedSet>,
                        public std::list<Ptr<KESL::Q6D::IPackedSet>> {
public:
    using Sets = std::list<Ptr<KESL::Q6D::IPackedSet>>;

    explicit StackingManager(const Ptr<KESL::Q6D::IVehicle>& vehicle) : vehicle_(vehicle)
    {
        free_ = new KESL::Q6D::tBoxImpl<3>;
        for (KESL::UShort a = 0; a < 3; ++a) free_->size_value[a] = vehicle->Size(a);
        // The list is still empty here, so the first plane gets the vehicle's whole tonnage.
        current_ = new KESL::Q6D::PlaneImpl(Ptr<KESL::Q6D::IBox>(free_.get()), RemainingTonnage(),
                                            Ptr<KESL::Q6D::IPlane>());
        current_->SetVehicle(Ptr<KESL::Q6D::IBox>(vehicle.get()));
    }

    std::string ClassName() const override { return "StackingManager"; }
    Sets& GetList() override { return *this; }
    const Sets& GetListConst() const override { return *this; }

    Ptr<KESL::Q6D::IVehicle> GetVehicle() const override { return vehicle_; }
    Ptr<KESL::Q6D::IPackArea3d> CurrentArea() override { return Ptr<KESL::Q6D::IPackArea3d>(current_.get()); }
    Ptr<KESL::Q6D::IBox> FreeArea() override { return current_ ? Ptr<KESL::Q6D::IBox>(free_.get()) : nullptr; }

    void NextPlane() override
    {
        if (!current_) return;
        if (current_->empty()) {
            current_ = nullptr;
            return;
        }
        // Filed before the next plane is made, so that RemainingTonnage counts it: of a tonnage of
        // 1000, a plane of 400 leaves 600.
        push_back(Ptr<KESL::Q6D::IPackedSet>(current_.get()));
        Ptr<KESL::Q6D::PlaneImpl> below = current_;
        current_ = new KESL::Q6D::PlaneImpl(Ptr<KESL::Q6D::IPlane>(below.get()), RemainingTonnage(),
                                            Ptr<KESL::Q6D::IPlane>());
    }

    void Close() override { current_ = nullptr; }
    bool AfterRead() override { return true; }
    // Bound to its vehicle for good when made.
    bool Attach(const Ptr<KESL::Q6D::IVehicle>&, double, KESL::UShort) override { return true; }
    void SetVehicle(const Ptr<KESL::Q6D::IVehicle>& vehicle) override { vehicle_ = vehicle; }
    Ptr<KESL::Q6D::IPackArea3d> CreatePlane(const Ptr<KESL::Q6D::IPackArea3d>& base) override
    {
        // Null when the base is not an IPlane. The new plane is neither filed nor made current.
        const Ptr<KESL::Q6D::IPlane> below(dynamic_cast<KESL::Q6D::IPlane*>(base.get()));
        return Ptr<KESL::Q6D::IPackArea3d>(new KESL::Q6D::PlaneImpl(below, RemainingTonnage(), Ptr<KESL::Q6D::IPlane>()));
    }
    void AddPackedSet(const Ptr<KESL::Q6D::IPackedSet>& set) override { push_back(set); }
    KESL::Long GetPackPrinciple() const override { return 0; }
    void SetPackPrinciple(KESL::Long) override {}

    double RemainingTonnage() const override
    {
        double left = vehicle_->GetTonnage();
        // -1 is passed on as it is, with no mass taken off.
        if (left == -1.0) return -1.0;
        for (const Ptr<KESL::Q6D::IPackedSet>& set : *this) {
            if (!set) continue;
            const double mass = KESL::Q6D::GetPackedSetMass(*set);
            // Stops at 0, so that no subtraction can end below zero and be read as the -1 above.
            if (mass > left) return 0.0;
            left -= mass;
        }
        return left;
    }

    void Clear() override
    {
        clear();
        current_ = nullptr;
    }

    KESL::Q6D::PlaneImpl* Current() const { return current_.get(); }

private:
    Ptr<KESL::Q6D::IVehicle> vehicle_;
    Ptr<KESL::Q6D::tBoxImpl<3>> free_;
    Ptr<KESL::Q6D::PlaneImpl> current_;
};

}  // namespace testsupport
