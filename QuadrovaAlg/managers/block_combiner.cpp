/*
 * Measures a block combining run against its limits. The outermost Run opens the shared run state,
 * nested ones find it open and only count into it, and Close or the destructor resets it. Between
 * units of work the limit tests compare blocks kept, blocks built, pairs tried and seconds with
 * the limits, and note which fixed bound was hit so that Close can warn. The same counters yield
 * the share of the budget used, which is reported as progress.
 */
#include "managers/block_combiner.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "core/method.h"

namespace KESL::Q6D {

// Zero leaves each of these limits open; max_time, max_quantity and max_enumeration keep their
// values.
void BlockCombinerImpl::ResetLimits()
{
    max_size_ = 0;
    max_middle_size_ = 0;
    min_size_ = 0;
    max_mass_ = 0.0;
    min_mass_ = 0.0;
    max_units_ = 0;
}

bool BlockCombinerImpl::AfterRead()
{
    ResetLimits();
    return true;
}

void BlockCombinerImpl::Clear()
{
    // The query is a plain pointer that is not owned here, so it is dropped, not deleted.
    constraint_query_.alg = nullptr;
    IBlockCombiner::Clear();
}

BlockCombinerImpl::Run::Run(BlockCombinerImpl& combiner, ULong size)
    : combiner_(combiner), opened_(combiner.run_.start_size == 0)
{
    if (!opened_) return;
    // A nonzero start size is what tells nested calls that a run is open.
    combiner_.run_.start_size = size;
    combiner_.run_.result_count = 0;
    combiner_.run_.enumeration_count = 0;
    combiner_.run_.start_time = ClockSeconds();
    combiner_.run_depth_ = combiner_.Depth();
    combiner_.run_tested_ = 0;
    combiner_.store_full_ = false;
    combiner_.work_full_ = false;
    combiner_.pairs_tried_ = 0;
}

BlockCombinerImpl::Run::~Run()
{
    // Unwinding, nothing is said: the logger may be what threw, and would
    // throw again. Left early otherwise, the run's own count is what it keeps.
    if (std::uncaught_exceptions() > 0) combiner_.store_full_ = combiner_.work_full_ = false;
    // After an explicit Close this does nothing, since opened_ is already false.
    Close(combiner_.run_.result_count);
}

void BlockCombinerImpl::Run::Close(ULong kept)
{
    if (opened_) {
        // The flags must be read before the reset below; at most one warning is given, the store's
        // first.
        if (combiner_.store_full_)
            combiner_.WarningF(kStoreBoundKey, kStoreBoundText, static_cast<unsigned>(kMaxStoredBlocks),
                               static_cast<unsigned>(kept));
        else if (combiner_.work_full_)
            combiner_.WarningF(kWorkBoundKey, kWorkBoundText, static_cast<unsigned>(kMaxBuiltBlocks),
                               static_cast<unsigned>(kMaxPairsTried), static_cast<unsigned>(kept));
        combiner_.run_ = RunState();
        combiner_.run_tested_ = 0;
        combiner_.store_full_ = false;
        combiner_.work_full_ = false;
        combiner_.pairs_tried_ = 0;
    }
    opened_ = false;
}

bool BlockCombinerImpl::Run::LimitsHold(ULong size)
{
    // A nested list is tested on top of what the opener last recorded: with 500 recorded and 40 in
    // the nested list, 540 is tested. The opener records its own size and passes 0, so nothing
    // counts twice.
    if (!opened_) return combiner_.TestRunLimits(size);
    combiner_.run_.result_count = size;
    return combiner_.TestRunLimits(0);
}

bool BlockCombinerImpl::TestRunLimits(ULong x)
{
    // Past its enumeration limit the run has ended where it stood.
    if (max_enumeration != 0 && run_.enumeration_count >= max_enumeration) return false;
    if (WorkBoundReached()) {
        work_full_ = true;
        return false;
    }
    // Keeps the peak, because a nested list's count never enters result_count.
    run_tested_ = std::max(run_tested_, run_.result_count + x);
    const bool holds = RunLimitsHold(x);
    // A time limit passed while the count is within the store bound leaves the flag unset, so no
    // warning follows.
    if (!holds && StoreBoundReached(run_.result_count + x)) store_full_ = true;
    return holds;
}

bool BlockCombinerImpl::StoreBoundReached(ULong count) const
{
    // Only a run without a quantity limit is bounded so: the limits of the
    // other levels already end theirs, and their layouts stay as they were.
    return StoreBoundOnly() && count > kMaxStoredBlocks;
}

bool BlockCombinerImpl::RunLimitsHold(ULong x) const
{
    if (max_enumeration != 0 && run_.enumeration_count >= max_enumeration) return false;
    const ULong count = run_.result_count + x;
    if (max_quantity > 0 && count > static_cast<ULong>(max_quantity)) return false;
    if (max_quantity < 0) {
        // A run opened with no entries is measured as one of one entry.
        const ULong entries = run_.start_size != 0 ? run_.start_size : 1;
        // A negative quantity is a limit per entry, and the division rounds down: with -3 and 10
        // entries, 39 blocks give 3 and pass, 40 give 4 and end the run.
        if (count / entries > 0u - static_cast<ULong>(max_quantity)) return false;
    }
    if (StoreBoundReached(count) || WorkBoundReached()) return false;
    // Summed wide: a long limit late in the clock's range does not wrap.
    if (max_time != 0 && run_.start_time != 0 &&
        std::uint64_t{ClockSeconds()} >= std::uint64_t{run_.start_time} + max_time)
        return false;
    return true;
}

ULong BlockCombinerImpl::RunSeconds() const { return ClockSeconds() - run_.start_time; }

double BlockCombinerImpl::RunBudgetUsed() const
{
    // Also keeps the per-entry share below from dividing by zero.
    if (run_.start_size == 0) return 0.0;
    double used = 0.0;
    if (max_enumeration != 0)
        used = std::max(used, static_cast<double>(run_.enumeration_count) / static_cast<double>(max_enumeration));
    const double count = static_cast<double>(std::max(run_.result_count, run_tested_));
    if (max_quantity > 0) {
        used = std::max(used, count / static_cast<double>(max_quantity));
    } else if (max_quantity < 0) {
        // For -3 and 10 entries this is 30, so the share is already full at 30 blocks although the
        // limit test passes up to 39.
        const double allowed = static_cast<double>(run_.start_size) * -static_cast<double>(max_quantity);
        used = std::max(used, count / allowed);
    }
    if (max_quantity == 0) {
        used = std::max(used, count / static_cast<double>(kMaxStoredBlocks));
        used = std::max(used, static_cast<double>(run_.enumeration_count) / static_cast<double>(kMaxBuiltBlocks));
        used = std::max(used, static_cast<double>(pairs_tried_) / static_cast<double>(kMaxPairsTried));
    }
    if (max_time != 0 && run_.start_time != 0)
        used = std::max(used, static_cast<double>(RunSeconds()) / static_cast<double>(max_time));
    // The largest share counts, not the sum: 300 of 1000 blocks built and 30 of 60 seconds give
    // 0.5.
    return std::min(used, 1.0);
}

void BlockCombinerImpl::ReportRunBudget()
{
    if (run_.start_size != 0) ProgressFloor(run_depth_, RunBudgetUsed());
}

PackAlgPtr BlockCombinerImpl::QueryAlg() const { return PackAlgPtr(constraint_query_.alg); }

void BlockCombinerImpl::CopyLimitsTo(BlockCombinerImpl& target) const
{
    target.max_time = max_time;
    target.max_quantity = max_quantity;
    target.max_enumeration = max_enumeration;
    target.max_size_ = max_size_;
    target.max_middle_size_ = max_middle_size_;
    target.min_size_ = min_size_;
    target.max_mass_ = max_mass_;
    target.min_mass_ = min_mass_;
    target.max_units_ = max_units_;
    // An empty state lets the next Run on the target open its own; that constructor clears the
    // remaining counters.
    target.run_ = RunState();
}

}  // namespace KESL::Q6D
