#include "managers/block_combiner_u.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "model/item_rules.h"
#include "placement/block_uni.h"

namespace KESL::Q6D {

namespace {

// Counts run in 64 bits: a quantity may be the unlimited 4294967295, and the
// counters must still stop after it.
using Count = std::uint64_t;

// The first count along an axis of length d whose side is longer than the
// smallest-side limit; above n when no count up to n is.
Count FirstCount(ULong minSize, ULong d, Count n)
{
    if (minSize == 0) return 1;
    if (d == 0) return n + 1;
    return Count{minSize / d} + 1;
}

// A side of count units of length d passes the largest-side limit; measured
// wide, so that a side past 32 bits is never taken for a short one.
bool WithinSize(ULong maxSize, Count count, ULong d) { return maxSize == 0 || count * d <= maxSize; }

bool WithinMass(double maxMass, Count units, double w)
{
    return !(maxMass > 0.0) || static_cast<double>(units) * w <= maxMass;
}

// A mass as the start line prints it: truncated, kept in the printed range.
int TruncatedMass(double m)
{
    if (std::isnan(m)) return 0;
    return static_cast<int>(std::clamp(m, -2147483648.0, 2147483647.0));
}

}  // namespace

bool BlockCombinerU::FitsMiddleSide(ULong a, ULong b, ULong c) const
{
    if (max_middle_size_ == 0) return true;
    const ULong middle = std::max(std::min(a, b), std::min(std::max(a, b), c));
    return middle <= max_middle_size_;
}

IBlockCombiner::Position BlockCombinerU::FindEquivalent(const Ptr<IItem>& block, const EquivalenceIndex& index,
                                                        EquivalenceIndex::Position last, const PackAlgPtr& cq)
{
    return block ? index.Find(*block, cq, last) : last;
}

Ptr<ItemList> BlockCombinerU::CombineItem(const Ptr<IItem>& item, Position, Position, ULong)
{
    MessageF("BlockCombinerU", "COMB-UI: start for items=%s.", item ? item->GetName().c_str() : "");
    Run run(*this, 1);
    Ptr<ItemList> result(new ItemList);
    if (max_units_ == 1) return result;
    const Ptr<IItem3d> unit(item ? item->As3d() : nullptr);
    if (!unit || unit->GetQuantity() == 0) return result;
    if (const IBlock* block = unit->AsBlock(); block && block->AsUniform()) {
        WarningF("Q6D_BlockCombinerU_uni", "Can't create blocks from unified item %s.", unit->GetName().c_str());
        return result;
    }

    Count n = unit->GetQuantity();
    if (max_units_ != 0 && max_units_ < n) n = max_units_;
    const ULong dx = unit->GetSize(0), dy = unit->GetSize(1), dz = unit->GetSize(2);
    const double w = unit->GetMass();
    const PackAlgPtr cq = QueryAlg();
    EquivalenceIndex index;
    // No grid of a massless item is heavier than a smallest mass.
    const bool noGrid = min_mass_ != 0.0 && w == 0.0;

    const Count firstNx = FirstCount(min_size_, dx, n);
    for (Count nx = firstNx; nx <= n && !noGrid; ++nx) {
        if (!WithinSize(max_size_, nx, dx) || !WithinMass(max_mass_, nx, w)) break;
        ProcStart("UNI-x", 1.0 / static_cast<double>(n));
        MessageF("BlockCombinerU", "COMB-Ux: %d (from %d to %d), %d blocks created, %d time left.",
                 static_cast<int>(nx), static_cast<int>(firstNx), static_cast<int>(n),
                 static_cast<int>(result->size()), static_cast<int>(RunSeconds()));
        bool stop = false;
        const Count nyEnd = n / nx;
        for (Count ny = FirstCount(min_size_, dy, n); ny <= nyEnd && !stop; ++ny) {
            if (!WithinSize(max_size_, ny, dy) || !WithinMass(max_mass_, nx * ny, w)) break;
            ProcStart("UNI-y", 1.0 / static_cast<double>(nyEnd));
            const Count nzEnd = n / (nx * ny);
            Count firstNz = FirstCount(min_size_, dz, n);
            if (min_mass_ != 0.0) {
                // The block must be heavier than the smallest mass; compared
                // as a real, so a huge start only ends the loop.
                const double massStart = std::trunc(min_mass_ / (static_cast<double>(nx * ny) * w)) + 1.0;
                if (massStart > static_cast<double>(nzEnd)) firstNz = nzEnd + 1;
                else if (massStart > static_cast<double>(firstNz)) firstNz = static_cast<Count>(massStart);
            }
            for (Count nz = firstNz; nz <= nzEnd; ++nz) {
                if (!WithinSize(max_size_, nz, dz) || !WithinMass(max_mass_, nx * ny * nz, w)) break;
                const ULong sx = static_cast<ULong>(nx * dx), sy = static_cast<ULong>(ny * dy),
                            sz = static_cast<ULong>(nz * dz);
                if ((nx == 1 && ny == 1 && nz == 1) || !FitsMiddleSide(sx, sy, sz)) continue;
                ProcStart("UNI-z", 1.0 / static_cast<double>(nzEnd));
                const Ptr<IItem> block(
                    new Block3dU(unit, static_cast<ULong>(nx), static_cast<ULong>(ny), static_cast<ULong>(nz)));
                CountEnumeration();
                if (block->GetQuantity() > 0 && MatchDirRestrict(*block, cq) &&
                    FindEquivalent(block, index, result->end(), cq) == result->end()) {
                    result->push_back(block);
                    index.Add(std::prev(result->end()));
                    stop = !run.LimitsHold(static_cast<ULong>(result->size()));
                }
                Progress(1.0);
                ProcFinish();
                if (stop) break;
            }
            stop = stop || !run.LimitsHold(static_cast<ULong>(result->size()));
            Progress(1.0);
            ProcFinish();
        }
        stop = stop || !run.LimitsHold(static_cast<ULong>(result->size()));
        Progress(1.0);
        ProcFinish();
        if (stop) break;
    }
    Progress(1.0);
    return result;
}

Ptr<ItemList> BlockCombinerU::CombineList(const Ptr<ItemList>& list)
{
    const ULong size = static_cast<ULong>(list->size());
    MessageF("BlockCombinerU", "COMB-U: start items-%d, time=%d, quant=%d, enum=%d, sz=%d/%d-%d, m=%d-%d.",
             static_cast<int>(size), static_cast<int>(max_time), static_cast<int>(max_quantity),
             static_cast<int>(max_enumeration), static_cast<int>(max_size_), static_cast<int>(max_middle_size_),
             static_cast<int>(min_size_), TruncatedMass(max_mass_), TruncatedMass(min_mass_));
    Run run(*this, size);
    Ptr<ItemList> result(new ItemList);
    if (max_units_ == 1) return result;
    ULong i = 0;
    for (const Ptr<IItem>& entry : *list) {
        ProcStart("UNI-I", 1.0 / size);
        // The uniform combiner's own item step, also inside a uni-multi combiner.
        Ptr<ItemList> blocks = BlockCombinerU::CombineItem(entry, list->cend(), list->cend(), 1);
        result->splice(result->end(), *blocks);
        ProcFinish();
        Progress(static_cast<double>(++i) / size);
        if (!run.LimitsHold(static_cast<ULong>(result->size()))) break;
    }
    MessageF("Q6D_CombineItemList_f", "COMB-U: Finish uni-combine. Start-size=%d, Result-size=%d.",
             static_cast<int>(size), static_cast<int>(result->size()));
    const ULong total = size + static_cast<ULong>(result->size());
    run.Close(static_cast<ULong>(result->size()));
    MessageF("BlockCombinerU", "COMB-U: finish uni-combine items - %d.", static_cast<int>(total));
    return result;
}

Root* BlockCombinerU::Clone(CopyMap* map, Root* target) const
{
    return CloneCombiner(*this, map, target, [](BlockCombinerU&) {});
}

}  // namespace KESL::Q6D
