#pragma once
// The pack manager of a stored result: it only holds the planes that a
// document names under its type id and hands them out like any manager's
// list. It never makes a plane and never closes.
#include <string>

#include "core/fields.h"
#include "core/logger.h"
#include "core/storage.h"
#include "placement/geometry_lists.h"
#include "placement/pack_manager_if.h"

namespace KESL::Q6D {

class PackManagerStub : public PackedSetPtrList,
                        public virtual IPackManager,
                        public virtual Logger,
                        public virtual KESL::IStorage {
public:
    using Entries = PackedSetPtrList::Entries;

    PackManagerStub() = default;

    KESL_CLASS_HEAD(PackManagerStub, "PackManagerStub")

    Entries& GetList() override { return *this; }
    const Entries& GetListConst() const override { return *this; }

    Ptr<IVehicle> GetVehicle() const override { return vehicle; }
    Ptr<IPackArea3d> CurrentArea() override { return Ptr<IPackArea3d>(); }
    void NextPlane() override {}
    Ptr<IBox> FreeArea() override { return Ptr<IBox>(); }
    void Close() override {}
    // The logger's closing of its channels stays reachable beside it.
    using ILogger::Close;
    bool AfterRead() override { return true; }
    // The source itself becomes the vehicle; fill and axis do not matter.
    bool Attach(const Ptr<IVehicle>& source, double, UShort) override
    {
        vehicle = source;
        return true;
    }
    void SetVehicle(const Ptr<IVehicle>& v) override { vehicle = v; }
    Ptr<IPackArea3d> CreatePlane(const Ptr<IPackArea3d>&) override { return Ptr<IPackArea3d>(); }
    double RemainingTonnage() const override { return 0.0; }
    void AddPackedSet(const Ptr<IPackedSet>& set) override { push_back(set); }
    Long GetPackPrinciple() const override { return 0xFFFF; }
    void SetPackPrinciple(Long) override {}
    // Empties the list; the vehicle stays.
    void Detach() { Clear(); }
    // The planes into a stub target, or into a new stub when none is given;
    // a target of another class comes back unchanged. The vehicle is not
    // copied: the result element binds its own after copying.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    Ptr<IVehicle> vehicle;

    KESL_STORAGE_BEGIN(PackManagerStub, KESL::IStorage)
    KESL_FIELD_LIST_AT(plane_list, Entries, static_cast<Entries&>(o))
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
