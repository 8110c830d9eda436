/*
 * Each packing call is forwarded to the algorithm in alg, after a null check because that pointer
 * can be empty.
 */
#include "algorithm/quadrova.h"

#include "algorithm/quadrova_impl.h"

namespace KESL::Q6D {

Quadrova::Quadrova() : alg(new QuadrovaImpl) { AddGenomable("alg", true); }

Ptr<Root> Quadrova::PackTask(const Ptr<PackResult>& result, const Ptr<ItemList>& items,
                             const Ptr<IListVehicle>& vehicles, const Ptr<Root>& preproc)
{
    if (!alg) return Ptr<Root>();
    // Repeated on every call, since alg is a public field and may have been replaced since the
    // last pack.
    ShareWith(alg.get());
    return alg->PackTask(result, items, vehicles, preproc);
}

// Without an algorithm the && stops early, so value is left unwritten.
bool Quadrova::GetParam(const Byte& code, Long* value) const { return alg && alg->GetParam(code, value); }

void Quadrova::SetParam(const Byte& code, const bool& on, const Long& value)
{
    if (alg) alg->SetParam(code, on, value);
}

ULong Quadrova::GetSpeed() const { return alg ? alg->GetSpeed() : 0; }

bool Quadrova::SetSpeed(const Byte& level) { return alg && alg->SetSpeed(level); }

void Quadrova::SetDefaults()
{
    if (alg) alg->SetDefaults();
}

Root* Quadrova::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<Quadrova> copy(*this, map, target);
    Quadrova* c = copy.Record();
    // When the target is this very object, its algorithm must stay in place rather than be swapped
    // for a copy of itself.
    if (c == this) return c;
    // Replaces the new root's own core driver, or the target's algorithm.
    c->alg = KESL::CopyAs<IQuadrova>(alg, map);
    return c;
}

}  // namespace KESL::Q6D
