#include "genetic/creator.h"

#include <vector>

#include "genetic/genom.h"
#include "genetic/population.h"

namespace KESL::GEN {

Ptr<Root> CreateObject(const std::string& typeId)
{
    // The genetic algorithm takes its place here when it lands.
    static const std::vector<KESL::TypeRegistration> rows = {
        KESL::Registration<Genom>(),
        KESL::Registration<Population>(),
    };
    for (const KESL::TypeRegistration& row : rows)
        if (typeId == row.id) return row.make();
    return Ptr<Root>();
}

}  // namespace KESL::GEN
