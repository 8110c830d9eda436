#pragma once
// Stand-ins for the packing algorithm and for item types with an off-centre
// mass, shared by the model tests.
#include "model/item_type.h"
#include "model/pack_alg_if.h"

namespace model_test {

using namespace KESL;
using namespace KESL::Q6D;

// An algorithm whose press (6) and direction (7) switches the test sets.
class FakeAlg : public virtual IPackAlg {
public:
    FakeAlg(bool press, bool dir) : press_(press), dir_(dir) {}
    bool GetParam(const Byte& code, Long*) const override
    {
        if (code == kParamItemPress) return press_;
        if (code == kParamDirRestrict) return dir_;
        return false;
    }
    void SetParam(const Byte&, const bool&, const Long&) override {}

private:
    bool press_, dir_;
};

inline PackAlgPtr Alg(bool press, bool dir) { return PackAlgPtr(new FakeAlg(press, dir)); }

class OffCentreType : public ItemType {
public:
    explicit OffCentreType(const tPointNd<double, 3>& c) : centre(c) {}
    tPointNd<double, 3> GetMassCenter() const override { return centre; }
    tPointNd<double, 3> centre;
};

inline Ptr<ItemType> Type(ULong l, ULong w, ULong h)
{
    return Ptr<ItemType>(new ItemType("t", l, w, h, 1.0));
}

}  // namespace model_test
