/*
 * Compiles tBoxImpl for two and three axes here, matching the header's extern declarations.
 */
#include "placement/box_impl.h"

namespace KESL::Q6D {

template class tBoxImpl<2>;
template class tBoxImpl<3>;

}  // namespace KESL::Q6D
