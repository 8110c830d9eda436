/*
 * Makes an empty vector or matrix for a stored type id, compared with each class's own TypeId; an
 * id that matches none of them gives null.
 */
#include "core/numeric.h"

namespace KESL {

Ptr<Root> CreateNumericObject(const std::string& typeId)
{
    if (typeId == Vector::TypeId()) return MakePtr<Vector>();
    if (typeId == lVector::TypeId()) return MakePtr<lVector>();
    if (typeId == iVector::TypeId()) return MakePtr<iVector>();
    if (typeId == Matrix::TypeId()) return MakePtr<Matrix>(0, 0, 0);
    if (typeId == lMatrix::TypeId()) return MakePtr<lMatrix>(0, 0, 0);
    if (typeId == iMatrix::TypeId()) return MakePtr<iMatrix>(0, 0, 0);
    return Ptr<Root>();
}

}  // namespace KESL
