/*
 * Grows blocks from a list of items by alternating two ways of building: grids of one item, and
 * pairs stacked on each other. Each iteration makes grids of the working items, pairs the grids,
 * pairs the working items, then crosses everything gathered with the grids. The new blocks of that
 * cross become the next iteration's working items. The result and its index span all iterations,
 * so each merge is checked against the blocks already kept.
 */
#include "managers/block_combiner_um.h"

#include "core/mergesort.h"

namespace KESL::Q6D {

namespace {

// Larger blocks first, so they are the lower parts of the pairs; stable.
bool VolumeGreater(const Ptr<IItem>& a, const Ptr<IItem>& b) { return a->GetVolume() > b->GetVolume(); }

}  // namespace

// Yields an empty list whatever the item; combining starts from a whole list, and a call here is
// reported as an error unless the unit limit is 1.
Ptr<ItemList> BlockCombinerUM::CombineItem(const Ptr<IItem>&, Position, Position, ULong)
{
    Ptr<ItemList> result(new ItemList);
    if (max_units_ != 1) ErrorF("BlockCombinerUM_item_cobmine", "Wrong function call.");
    return result;
}

Ptr<ItemList> BlockCombinerUM::CombineList(const Ptr<ItemList>& list)
{
    MessageF("BlockCombinerUM",
             "COMBINE: max_iter=%d, max_multi_iter=%d, max_multi_warp=%d, max_q=%d, max_e=%d, max_t=%d.",
             static_cast<int>(max_iter), static_cast<int>(max_multi_iter), static_cast<int>(max_multi_warp),
             static_cast<int>(max_quantity), static_cast<int>(max_enumeration), static_cast<int>(max_time));
    const ULong iterations = GetMaxIter();
    // With no iterations allowed, the answer is the plain grids, with no pairing.
    if (iterations == 0) return BlockCombinerU::CombineList(list);

    const ULong size = static_cast<ULong>(list->size());
    Run run(*this, size);
    // Symmetries are kept when this call runs inside an already open run.
    if (run.Opened()) ForgetSymmetries();
    Ptr<ItemList> result(new ItemList);
    if (max_units_ == 1) return result;

    Ptr<ItemList> work(new ItemList);
    // A list of its own, so the later sort and splice leave the caller's list as it was.
    work->assign(list->cbegin(), list->cend());
    EquivalenceIndex index;
    ULong i = 0;
    double g = 1.0;
    const auto seconds = [this] { return static_cast<int>(RunSeconds()); };
    const auto holds = [&] { return run.LimitsHold(static_cast<ULong>(result->size())); };
    while (!work->empty() && i < iterations) {
        ++i;
        // Each iteration gets half of the progress still left: 0.5, then 0.25, so progress stands
        // at 0.5, then 0.75 after them.
        g /= 2;
        ProcStart("Q6D_CombineItemUM_iter", g);
        MessageF("BlockCombinerUM", "COMB-UM: Start iteration %d of (time = %d)", static_cast<int>(i), seconds());

        ProcStart("Q6D_CombineItemUM_1", 0.25);
        MessageF("BlockCombinerUM", "COMB-UM: Start UNI on iteration %d (time = %d)", static_cast<int>(i), seconds());
        const Ptr<ItemList> uni = BlockCombinerU::CombineList(work);
        ProcFinish();
        // Pruning also shortens uni itself, before the pairing and the cross step below use it.
        MergeAndPrune(*result, index, *uni, 0.25, 0.25);
        Progress(0.25);
        if (!holds()) {
            ProcFinish();
            break;
        }

        ProcStart("Q6D_CombineItemUM_2", 0.25);
        MessageF("BlockCombinerUM", "COMB-UM: Start MULTI1 on iteration %d (time = %d)", static_cast<int>(i),
                 seconds());
        ListMergeSort(*uni, VolumeGreater);
        const Ptr<ItemList> multi = BlockCombinerM::CombineList(uni);
        ProcFinish();
        Progress(0.5);
        if (!holds()) {
            // The limit check came before these pairs were merged, so they are added before
            // leaving.
            MergeAndPrune(*result, index, *multi, 0.5, 0.5);
            ProcFinish();
            break;
        }

        ProcStart("Q6D_CombineItemUM_3", 0.25);
        MessageF("BlockCombinerUM", "COMB-UM: Start MULTI2 on iteration %d (time = %d)", static_cast<int>(i),
                 seconds());
        const Ptr<ItemList> multi2 = BlockCombinerM::CombineList(work);
        multi->splice(multi->end(), *multi2);
        ProcFinish();
        Progress(0.75);
        MergeAndPrune(*result, index, *multi, 0.75, 0.75);
        if (!holds()) {
            ProcFinish();
            break;
        }

        // The cross step is the iteration's last quarter: its passes report
        // their own share of it, not of the whole iteration.
        ProcStart("Q6D_CombineItemUM_4", 0.25);
        // multi was pruned by its merge, so outdone pairs do not enter the cross step.
        work->splice(work->end(), *multi);
        ListMergeSort(*work, VolumeGreater);
        work = BlockCombinerM::CombineTwoLists(work, uni);
        ProcFinish();
        MergeAndPrune(*result, index, *work, 1.0, 1.0);
        if (!holds()) {
            ProcFinish();
            break;
        }

        Progress(1.0);
        ProcFinish();
        Progress(1 - g);
        MessageF("Q6D_CombineItemListUM_i",
                 "COMB-UM: Finish %d iteration of uni-multi-combine. Start-size=%d, Result-size=%d.",
                 static_cast<int>(i), static_cast<int>(size), static_cast<int>(result->size()));
    }
    Progress(1.0);
    MessageF("Q6D_CombineItemListUM_f", "COMB-UM: Finish uni-multi-combine. Start-size=%d, Result-size=%d.",
             static_cast<int>(size), static_cast<int>(result->size()));
    run.Close(static_cast<ULong>(result->size()));
    return result;
}

Root* BlockCombinerUM::Clone(CopyMap* map, Root* target) const
{
    // Remembered symmetries are not carried over; the clone works them out anew.
    return CloneCombiner(*this, map, target, [this](BlockCombinerUM& copy) {
        copy.max_iter = max_iter;
        copy.max_multi_iter = max_multi_iter;
        copy.max_multi_warp = max_multi_warp;
    });
}

}  // namespace KESL::Q6D
