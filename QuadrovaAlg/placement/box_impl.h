#pragma once
// A box value that owns its position: the regions the pack managers describe
// and the result writer writes. Its fields are set directly by its users.
#include <array>
#include <string>

#include "core/fields.h"
#include "geometry/box.h"
#include "model/vehicle_if.h"

namespace KESL::Q6D {

template <int N>
class tBoxImpl : public virtual IBox, public virtual Logger, public virtual KESL::IStorage {
    static_assert(N == 2 || N == 3, "boxes have two or three axes");

public:
    tBoxImpl() = default;
    // A copy takes the four fields, not the logger links.
    tBoxImpl(const tBoxImpl& o) : Root() { *this = o; }
    tBoxImpl& operator=(const tBoxImpl& o)
    {
        if (this == &o) return *this;
        pos_value = o.pos_value;
        size_value = o.size_value;
        dir_value = o.dir_value;
        vehicle_value = o.vehicle_value;
        return *this;
    }

    KESL_CLASS_HEAD(tBoxImpl, "BoxImpl" + std::to_string(N) + "d")

    UShort Dim() const override { return N; }
    UShort GetDir() const override { return dir_value; }
    ULong Size(const UShort& axis) const override { return axis < N ? size_value[axis] : 0; }
    tPointNd<Long, 3> GetPos() const override
    {
        if constexpr (N == 3)
            return pos_value;
        else
            return tPointNd<Long, 3>(pos_value[0], pos_value[1], 0);
    }
    Ptr<IVehicle> GetVehicle() const override { return vehicle_value; }

    // The vehicle goes through the copy map, so boxes of one vehicle cloned
    // in one operation share one copied vehicle.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override
    {
        tBoxImpl* copy = KESL::CloneSelf(*this, map, target);
        if (copy != this) copy->vehicle_value = KESL::CopyAs<IVehicle>(vehicle_value, map);
        return copy;
    }

    tPointNd<Long, N> pos_value;
    std::array<ULong, N> size_value{};
    // Low bits an axis 0..2; 0x8000 for the negative sense along it.
    UShort dir_value = 0;
    Ptr<IVehicle> vehicle_value;

    KESL_STORAGE_BEGIN(tBoxImpl, KESL::IStorage)
    KESL_FIELD_ARRAY_AT(pos_value, KESL::Long, o.pos_value, o.pos_value.kDim)
    KESL_FIELD_ARRAY_AT(size_value, KESL::ULong, o.size_value, o.size_value.size())
    KESL_FIELD(dir_value)
    KESL_FIELD_REF(vehicle_value)
    KESL_STORAGE_END()
};

extern template class tBoxImpl<2>;
extern template class tBoxImpl<3>;

}  // namespace KESL::Q6D
