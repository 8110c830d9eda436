#include "reports/report.h"

namespace KESL::Q6D {

Root* Report::Clone(CopyMap* map, Root* target) const { return KESL::CloneSelf(*this, map, target); }

}  // namespace KESL::Q6D
