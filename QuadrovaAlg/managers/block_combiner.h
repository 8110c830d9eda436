#pragma once
// What every block combiner shares: the limits on blocks and on a combining
// run, the run that the outermost combining call opens and closes, and the
// algorithm whose switches the item rules follow.
#include <cstdint>
#include <string>
#include <typeinfo>

#include "core/fields.h"
#include "core/storage.h"
#include "model/block_combiner_if.h"

namespace KESL::Q6D {

class BlockCombinerImpl : public virtual IBlockCombiner, public virtual KESL::IStorage {
public:
    // The counters of the open run; all 0 between runs.
    struct RunState {
        ULong start_time = 0;
        ULong start_size = 0;  // entries the opening call was given; 0 = no run
        ULong result_count = 0;
        ULong enumeration_count = 0;
    };

    KESL_CLASS_HEAD(BlockCombinerImpl, "BlockCombinerImpl")

    // Seconds a run may last; 0 = no limit.
    virtual ULong GetMaxTime() const { return max_time; }
    virtual void SetMaxTime(ULong value) { max_time = value; }
    Long GetMaxQuantity() const override { return max_quantity; }
    void SetMaxQuantity(Long value) override { max_quantity = value; }
    ULong GetMaxEnumeration() const override { return max_enumeration; }
    void SetMaxEnumeration(ULong value) override { max_enumeration = value; }
    ULong GetMaxSize() const override { return max_size_; }
    void SetMaxSize(ULong value) override { max_size_ = value; }
    ULong GetMaxMiddleSize() const override { return max_middle_size_; }
    void SetMaxMiddleSize(ULong value) override { max_middle_size_ = value; }
    ULong GetMinSize() const override { return min_size_; }
    void SetMinSize(ULong value) override { min_size_ = value; }
    double GetMaxMass() const override { return max_mass_; }
    void SetMaxMass(double value) override { max_mass_ = value; }
    double GetMinMass() const override { return min_mass_; }
    void SetMinMass(double value) override { min_mass_ = value; }
    ULong GetMaxUnits() const override { return max_units_; }
    void SetMaxUnits(ULong value) override { max_units_ = value; }
    void ResetLimits() override;
    // The size, mass and unit limits come from the vehicles of each task,
    // never from a document.
    bool AfterRead() override;
    void SetConstraintQuery(IQuadrova* query) override { constraint_query_.alg = query; }
    void Clear() override;

    // The bound on the store of a run without a quantity limit: with every
    // limit open the store would grow until memory runs out. The first limit
    // test past it ends the run as the quantity limit does, so the run keeps
    // at least this many, the batch being merged then included (106,220 on a
    // task of 300 boxes of five kinds). A count, not bytes or seconds, so
    // that the layout is the same on every machine.
    static constexpr ULong kMaxStoredBlocks = 100000;
    // The warning of a run the bound ended, with the bound and the count
    // the run keeps; the calculation page shows it.
    static constexpr const char* kStoreBoundKey = "BlockCombinerImpl_store";
    static constexpr const char* kStoreBoundText =
        "COMBINE: block combining ended at its bound of %u stored blocks, whatever the time and enumeration "
        "limits; the run keeps %u blocks.";

    // The bounds on the work of a run without a quantity limit, whatever it
    // keeps: a merge may keep one block of many built (under presses one
    // covers the others), and a run that so never reaches the store's bound
    // went on pairing ever larger blocks for hours. The first limit test
    // past one ends the run as the store's bound does. Counts, so that the
    // layout is the same on every machine: the blocks built (the run's
    // enumeration count, uniform ones included) and the pairs of parts
    // tried (most pairs of a large pool share no face and build nothing).
    static constexpr ULong kMaxBuiltBlocks = 1200000;
    static constexpr std::uint64_t kMaxPairsTried = 100000000;
    // The warning of a run one of them ended: both bounds and the count the
    // run keeps.
    static constexpr const char* kWorkBoundKey = "BlockCombinerImpl_work";
    static constexpr const char* kWorkBoundText =
        "COMBINE: block combining ended at its bound of %u blocks built or %u pairs tried, whatever the time and "
        "enumeration limits; the run keeps %u blocks.";

    IQuadrova* GetConstraintQuery() const { return constraint_query_.alg; }
    const RunState& GetRunState() const { return run_; }

protected:
    // Opens a run when none is open and, if it opened it, closes it again
    // on every way out, an exception included. Calls made inside an open run
    // count into it.
    class Run {
    public:
        Run(BlockCombinerImpl& combiner, ULong size);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

        bool Opened() const { return opened_; }
        // Closes the run now if this call opened it; kept is the size of
        // the list it returns, said when the store bound ended the run.
        void Close(ULong kept);
        // The limit test after a unit of work, with the size of the list
        // this call builds: the opening call records it as the run's result.
        bool LimitsHold(ULong size);

    private:
        BlockCombinerImpl& combiner_;
        bool opened_;
    };

    BlockCombinerImpl() = default;
    BlockCombinerImpl(const BlockCombinerImpl&) = default;
    BlockCombinerImpl& operator=(const BlockCombinerImpl&) = delete;

    // The run limits with x more result entries.
    bool RunLimitsHold(ULong x) const;
    // The limit test after a unit of work: the count joins the measure of
    // how far the run has come, then the limits are asked.
    bool TestRunLimits(ULong x);
    // The store bound holds the run of this count back.
    bool StoreBoundReached(ULong count) const;
    // No quantity limit: only the store's bound ends the run.
    bool StoreBoundOnly() const { return max_quantity == 0; }
    void CountEnumeration() { ++run_.enumeration_count; }
    void CountPairs(std::uint64_t n = 1) { pairs_tried_ += n; }
    // The run has built as many blocks as it may: its enumeration limit, or
    // without a quantity limit the bound on blocks built.
    bool EnumerationEnded() const
    {
        return (max_enumeration != 0 && run_.enumeration_count >= max_enumeration) ||
               (StoreBoundOnly() && run_.enumeration_count >= kMaxBuiltBlocks);
    }
    // The work bounds hold the run back (a run with a quantity limit has none).
    bool WorkBoundReached() const
    {
        return StoreBoundOnly() && (run_.enumeration_count >= kMaxBuiltBlocks || pairs_tried_ >= kMaxPairsTried);
    }
    // Clock seconds since the run's start.
    ULong RunSeconds() const;
    // The largest share of a limit the open run has used (time, blocks
    // built, result size), 0 without limits, at most 1.
    double RunBudgetUsed() const;
    // Long steps call it: the procedure the run was opened in has done at
    // least the share of the limits the run has used, since the run ends
    // when one is reached, however many steps remain.
    void ReportRunBudget();
    // The constraint query as the item rules take it; empty when none is set.
    PackAlgPtr QueryAlg() const;

    // The Clone of class C: into a target of exactly class C the limits and,
    // through copyOwn, C's own members, the target's run state cleared and its
    // query kept; otherwise a new member-wise copy. A combiner of another
    // class, a base of C included, is never copied into.
    template <class C, class CopyOwn>
    static Root* CloneCombiner(const C& self, CopyMap* map, Root* target, CopyOwn copyOwn)
    {
        C* same = target && typeid(*target) == typeid(C) ? dynamic_cast<C*>(target) : nullptr;
        KESL::CloneTarget<C> copy(self, map, same, self);
        if (copy.Reused() && copy.get() != &self) {
            self.CopyLimitsTo(*copy.get());
            copyOwn(*copy.get());
        }
        return copy.Record();
    }

    ULong max_time = 0;
    Long max_quantity = 0;
    ULong max_enumeration = 0;
    ULong max_size_ = 0;
    ULong max_middle_size_ = 0;
    ULong min_size_ = 0;
    double max_mass_ = 0.0;
    double min_mass_ = 0.0;
    ULong max_units_ = 0;

private:
    void CopyLimitsTo(BlockCombinerImpl& target) const;

    // A copy belongs to another algorithm, often on another thread: it
    // starts without a query rather than point at the source's algorithm.
    struct Query {
        IQuadrova* alg = nullptr;
        Query() = default;
        Query(const Query&) {}
        Query& operator=(const Query&) = delete;
    };

    RunState run_;
    // procedures open when the run was opened
    unsigned run_depth_ = 0;
    // The largest count a limit test of the open run has seen, the lists
    // being built by nested calls included: the quantity limit ends the run
    // when it passes it, so it measures how far the run has come.
    ULong run_tested_ = 0;
    // The store bound ended the open run; said in the log when it closes.
    bool store_full_ = false;
    // Likewise a work bound.
    bool work_full_ = false;
    std::uint64_t pairs_tried_ = 0;
    Query constraint_query_;

    // Only the three run limits are stored; AfterRead clears the rest.
    KESL_STORAGE_BEGIN(BlockCombinerImpl, KESL::IStorage)
    KESL_FIELD(max_quantity)
    KESL_FIELD(max_enumeration)
    KESL_FIELD(max_time)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
