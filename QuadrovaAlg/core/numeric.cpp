#include "core/numeric.h"

namespace KESL {

Ptr<Root> CreateNumericObject(const std::string& typeId)
{
    if (typeId == Vector::ClassNameOf()) return Ptr<Root>(new Vector);
    if (typeId == lVector::ClassNameOf()) return Ptr<Root>(new lVector);
    if (typeId == iVector::ClassNameOf()) return Ptr<Root>(new iVector);
    if (typeId == Matrix::ClassNameOf()) return Ptr<Root>(new Matrix(0, 0, 0));
    if (typeId == lMatrix::ClassNameOf()) return Ptr<Root>(new lMatrix(0, 0, 0));
    if (typeId == iMatrix::ClassNameOf()) return Ptr<Root>(new iMatrix(0, 0, 0));
    return Ptr<Root>();
}

}  // namespace KESL
