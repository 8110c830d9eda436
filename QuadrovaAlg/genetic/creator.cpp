/*
 * Makes genetic objects by scanning a small constant table for the first equal id; a match
 * constructs a new object, an unknown id gives null.
 */
#include "genetic/creator.h"

#include <vector>

#include "genetic/gen_alg.h"
#include "genetic/genom.h"
#include "genetic/population.h"

namespace KESL::GEN {

Ptr<Root> CreateObject(const std::string& typeId)
{
    static const std::vector<KESL::TypeRegistration> rows = {
        KESL::Registration<Genom>(),
        KESL::Registration<Population>(),
        KESL::Registration<GetAlgImpl>(),
    };
    for (const KESL::TypeRegistration& row : rows)
        if (typeId == row.id) return row.make();
    return Ptr<Root>();
}

}  // namespace KESL::GEN
