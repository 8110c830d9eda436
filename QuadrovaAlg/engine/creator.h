#pragma once
// Makes default objects of the packing model and of the algorithm module
// from their stored type ids.
#include <string>
#include <vector>

#include "core/root.h"

namespace KESL::Q6D {

// A new default object for a known id (exact bytes), else null.
Ptr<Root> CreateModelObject(const std::string& typeId);
// The same for the algorithm module: algorithms, combiners, qualificators,
// the tuning's test and tester, and the calculation-request key.
Ptr<Root> CreateAlgObject(const std::string& typeId);

// Every id each creator knows, older aliases included, in its order.
std::vector<std::string> ModelTypeIds();
std::vector<std::string> AlgTypeIds();

}  // namespace KESL::Q6D
