#include "core/numeric.h"

namespace KESL {

Ptr<Root> CreateNumericObject(const std::string& typeId)
{
    if (typeId == Vector::TypeId()) return Ptr<Root>(new Vector);
    if (typeId == lVector::TypeId()) return Ptr<Root>(new lVector);
    if (typeId == iVector::TypeId()) return Ptr<Root>(new iVector);
    if (typeId == Matrix::TypeId()) return Ptr<Root>(new Matrix(0, 0, 0));
    if (typeId == lMatrix::TypeId()) return Ptr<Root>(new lMatrix(0, 0, 0));
    if (typeId == iMatrix::TypeId()) return Ptr<Root>(new iMatrix(0, 0, 0));
    return Ptr<Root>();
}

}  // namespace KESL
