#pragma once
// A population: an ordered list of genomes (best first after a genetic
// step), the distances between them, the text form of the run's state file
// and the stored block of one row per genome.
#include <cstdint>
#include <iosfwd>
#include <list>
#include <string>

#include "core/fields.h"
#include "genetic/genom.h"

namespace KESL::GEN {

struct DistanceStats {
    double min = 0.0;
    double ave = 0.0;
    double max = 0.0;
};

class Population : public std::list<GenomPtr>, public virtual KESL::IStorage {
public:
    // Genomes times (genes + 2) beyond this are refused by Read and SetSize:
    // a damaged or hostile count must not make them allocate.
    static constexpr std::uint64_t kMaxValues = std::uint64_t(1) << 22;

    Population() = default;

    KESL_CLASS_HEAD(Population, "Population")

    // Every genome copied on its own (never shared with the source, never
    // entered in the map); a null entry stays null. A population target is
    // emptied first.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    // Null entries are passed over by all four.
    bool Contains(const GenomPtr& genom) const;
    // -1.0 when there is no genome to measure to.
    double NearestDistance(const GenomPtr& genom) const;
    // The farthest any genome of this one lies from its nearest in other;
    // 0.0 for a null or empty other.
    double MaxNearestDistance(const Ptr<Population>& other) const;
    // Over every unordered pair of distinct genome objects; all zeros when
    // there is no such pair.
    KESL::GEN::DistanceStats DistanceStats() const;

    // "N x n", then one genome line per entry. A null entry is written as a
    // genome of n zero genes without quality.
    bool Write(std::ostream& out) const;
    // All or nothing: a header that does not read, a count of 0 or beyond
    // kMaxValues, or any genome line that does not read in full leaves the
    // population as it was.
    bool Read(std::istream& in);

    // The stored block: a row per entry, columns quality, count, genes.
    ULong Rows() const;
    ULong Cols() const;
    // Every entry holds a genome of cols - 2 genes afterwards (none below 2
    // columns); false and nothing changed beyond kMaxValues.
    bool SetSize(ULong rows, ULong cols);
    // 0.0 past the list, for a null entry and past the genome's genes.
    double GetValue(ULong row, ULong col) const;
    // False out of the block and past the genome's genes.
    bool SetValue(ULong row, ULong col, double value);

    KESL_STORAGE_BEGIN(Population, KESL::IStorage)
    KESL_FIELD_BLOCK2D(data, double, Rows, Cols, SetSize, GetValue, SetValue)
    KESL_STORAGE_END()

private:
    // The entry of row r, or null past the list.
    const GenomPtr* Entry(ULong row) const;
};

using PopulationPtr = Ptr<Population>;

}  // namespace KESL::GEN
