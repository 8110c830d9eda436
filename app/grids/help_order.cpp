#include "app/grids/help_order.h"

#include "app/grids/alg_features.h"
#include "app/grids/itm_columns.h"
#include "app/grids/veh_columns.h"

namespace {

// Only the keys are read, and they never change: a table the program has
// already built (and translated) is not built again.
template <class Descriptors>
std::vector<std::string> Keys()
{
    if (Descriptors::Entries().empty()) Descriptors::Build();
    std::vector<std::string> keys;
    for (const auto& [position, descr] : Descriptors::Entries()) keys.push_back(descr.key);
    return keys;
}

}  // namespace

HelpTableOrder TaskTableHelpOrder()
{
    return {{"alg", Keys<AlgFeatureDescriptors>()},
            {"itm", Keys<ItmColumnDescriptors>()},
            {"veh", Keys<VehColumnDescriptors>()}};
}
