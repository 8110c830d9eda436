#include "job/solution.h"

namespace KESL::Q6D {

Root* Solution::Clone(CopyMap* map, Root* target) const
{
    // A new copy leaves without a reference: the caller takes it over.
    KESL::CloneTarget<Solution> made(*this, map, target, 0, 0);
    Solution* copy = made.get();
    PackResult::Clone(map, copy);
    copy->alg = KESL::CopyAs<IQuadrova>(alg, map);
    copy->task = KESL::CopyAs<ITask>(task, map);
    copy->rest = KESL::CopyAs<ITask>(rest, map);
    if (copy != this) copy->recommendations = recommendations;
    // A trial calculation and the item type belong to the source's task.
    for (Recom& r : copy->recommendations) {
        r.type = nullptr;
        r.solution = nullptr;
    }
    copy->status_value = status_value;
    copy->user_value = user_value;
    copy->host_value = host_value;
    copy->success_min_value = success_min_value;
    copy->success_max_value = success_max_value;
    copy->func_value = func_value;
    return made.Record();
}

}  // namespace KESL::Q6D
