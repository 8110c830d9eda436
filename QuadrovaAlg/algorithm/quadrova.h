#pragma once
// The root of an algorithm document: it holds one packing algorithm in its
// single stored field "alg" and answers every algorithm call by handing it
// on, so a stored algorithm is packed with like any other. Its genome is the
// genome of the algorithm it holds.
#include <string>

#include "core/fields.h"
#include "genetic/genomable.h"
#include "model/pack_alg_if.h"

namespace KESL::Q6D {

class Quadrova : public virtual IQuadrova,
                 public virtual KESL::GEN::GenomableList,
                 public virtual KESL::IStorage {
public:
    // Holds a new core driver with its default members.
    Quadrova();

    KESL_CLASS_HEAD(Quadrova, "Quadrova")

    // Hands the logger and the deadline on first, so the algorithm reports
    // into the same procedures and stops at the same time. Without an
    // algorithm, which a document can leave, nothing is packed and null
    // comes back, as every other call here answers with its no-op.
    Ptr<Root> PackTask(const Ptr<PackResult>& result, const Ptr<ItemList>& items, const Ptr<IListVehicle>& vehicles,
                       const Ptr<Root>& preproc) override;
    // Without an algorithm: false, nothing, 0, false and nothing.
    bool GetParam(const Byte& code, Long* value) const override;
    void SetParam(const Byte& code, const bool& on, const Long& value) override;
    ULong GetSpeed() const override;
    bool SetSpeed(const Byte& level) override;
    void SetDefaults() override;

    // Into a Quadrova target, else a new one; the algorithm through the map,
    // so roots sharing one algorithm give copies sharing one copy.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    Ptr<IQuadrova> alg;

    // Refuses an object that is not an algorithm.
    KESL_STORAGE_BEGIN(Quadrova, KESL::IStorage)
    KESL_FIELD_REF(alg)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
