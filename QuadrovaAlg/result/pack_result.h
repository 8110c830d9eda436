#pragma once
// The result of a packing: its packed vehicles in order, the limits their
// vehicles set on the block combiner, and the time the packing took.
#include <list>
#include <string>

#include "core/logger.h"
#include "core/storage.h"
#include "model/combine_constrainer.h"
#include "result/pack_result_element.h"

namespace KESL::Q6D {

// The units per elementary item in the element's packed sets from the
// first-th on (0: all of them), a block counted as its items.
ItemCountMap CountItems(const PackResultElement& element, ULong first);
// The units of the counts together.
ULong SumItemCounts(const ItemCountMap& counts);

class PackResult : public virtual ICombineConstrainer, public virtual Logger, public virtual KESL::IStorage {
public:
    using Elements = std::list<Ptr<PackResultElement>>;
    using Position = Elements::iterator;

    PackResult() = default;

    static std::string TypeId() { return "PackResult"; }
    std::string ClassName() const override { return TypeId(); }

    Elements& GetElements() { return elements_; }
    const Elements& GetElements() const { return elements_; }
    ULong Size() const { return static_cast<ULong>(elements_.size()); }
    Position Insert(Position before, const Ptr<PackResultElement>& element) { return elements_.insert(before, element); }
    // The position after the removed element.
    Position Remove(Position pos) { return elements_.erase(pos); }
    void Append(const Ptr<PackResultElement>& element) { elements_.push_back(element); }

    // Each element's vehicle in turn.
    void Constrain(const Ptr<IBlockCombiner>& combiner) override;
    // The greatest load height among the closed vehicles of the elements;
    // 0 without any.
    ULong GetMaxLoadHeight() const;

    // Seconds the packing took.
    double GetWorkTime() const { return work_time_; }
    void SetWorkTime(double seconds) { work_time_ = seconds; }

    // A plain result has nothing to recount.
    bool AfterRead() override { return true; }

    void Clear() override { elements_.clear(); }

private:
    Elements elements_;
    double work_time_ = 0.0;
};

}  // namespace KESL::Q6D
