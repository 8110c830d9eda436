#pragma once
// The weighted criteria of the packing in layers: the score of a filled
// plane (which filling a step keeps) and of a plane set (which set is tried
// first). Their weights are at once stored fields and tuning genes.
#include <map>
#include <string>

#include "core/fields.h"
#include "core/quality.h"
#include "genetic/genomable.h"
#include "model/item_if.h"

namespace KESL::Q6D {

class PlaneQualificator : public virtual KESL::tIQualificator<double>,
                          public virtual KESL::GEN::IGenomable,
                          public virtual KESL::IStorage {
public:
    static constexpr KESL::ULong kWeights = 9;
    // The defaults, also the scale of the gene bounds.
    static constexpr double kDefaults[kWeights] = {10000, 100, -10, -10, 100, -100, -1, -10, -10000};

    double volume = kDefaults[0];
    double rel_square = kDefaults[1];
    double perimeter = kDefaults[2];
    double dir_length = kDefaults[3];
    double min_depth = kDefaults[4];
    double max_depth = kDefaults[5];
    double top_depth = kDefaults[6];
    double nobreak_length = kDefaults[7];
    double reverse_length = kDefaults[8];

    KESL_CLASS_HEAD(PlaneQualificator, "PlaneQualificator")

    // Volume and fill, floor covered per height, and the shape of the front
    // the boxes leave; 0.0 for what is no plane.
    long double Evaluate(KESL::tIQualified<double>& object) override;

    KESL::ULong GenomSize() const override { return kWeights; }
    KESL_GENE_OPERATIONS()

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(PlaneQualificator, KESL::IStorage)
    KESL_FIELD(volume)
    KESL_FIELD(rel_square)
    KESL_FIELD(perimeter)
    KESL_FIELD(dir_length)
    KESL_FIELD(min_depth)
    KESL_FIELD(max_depth)
    KESL_FIELD(top_depth)
    KESL_FIELD(nobreak_length)
    KESL_FIELD(reverse_length)
    KESL_STORAGE_END()
};

class PlaneSet3dElement;

// What one plane set credits to one item: occurrences and summed measures.
struct ItemStatistic {
    ULong count = 0;
    double square_sum = 0.0;
    double volume_sum = 0.0;
    double perimeter_sum = 0.0;
};
// By item identity in creation order, so sums are added in one order every run.
using ItemStatistics = std::map<Ptr<IItem>, ItemStatistic, ItemIdentityLess>;

// An element's measures credited to its item, or a block's spread over its
// elementary parts by their counts.
void AddElementStatistic(ItemStatistics& map, const PlaneSet3dElement& element);

class PlaneSet3dQualificator : public virtual KESL::tIQualificator<double>,
                               public virtual KESL::GEN::IGenomable,
                               public virtual KESL::IStorage {
public:
    static constexpr KESL::ULong kWeights = 17;
    static constexpr double kDefaults[kWeights] = {100000, 10,  10,   1,    0.000001, 0.00001, 0.0001, 100, 100,
                                                   10,     -100, -100, -1, -1,       -1,      -10,    -10};

    double height = kDefaults[0];
    double pure_volume = kDefaults[1];
    double pure_square = kDefaults[2];
    double pure_perimeter = kDefaults[3];
    double full_volume = kDefaults[4];
    double full_square = kDefaults[5];
    double full_perimeter = kDefaults[6];
    double mean_volume = kDefaults[7];
    double mean_square = kDefaults[8];
    double mean_perimeter = kDefaults[9];
    double mean_lindelta = kDefaults[10];
    double mean_sqrdelta = kDefaults[11];
    double disp_volume = kDefaults[12];
    double disp_square = kDefaults[13];
    double disp_perimeter = kDefaults[14];
    double disp_lindelta = kDefaults[15];
    double disp_sqrdelta = kDefaults[16];

    KESL_CLASS_HEAD(PlaneSet3dQualificator, "PlaneSet3dQualificator")

    // The key height and the statistics of the set's elements and items;
    // 0.0 for what is no plane set.
    long double Evaluate(KESL::tIQualified<double>& object) override;

    KESL::ULong GenomSize() const override { return kWeights; }
    KESL_GENE_OPERATIONS()

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(PlaneSet3dQualificator, KESL::IStorage)
    KESL_FIELD(height)
    KESL_FIELD(pure_volume)
    KESL_FIELD(pure_square)
    KESL_FIELD(pure_perimeter)
    KESL_FIELD(full_volume)
    KESL_FIELD(full_square)
    KESL_FIELD(full_perimeter)
    KESL_FIELD(mean_volume)
    KESL_FIELD(mean_square)
    KESL_FIELD(mean_perimeter)
    KESL_FIELD(mean_lindelta)
    KESL_FIELD(mean_sqrdelta)
    KESL_FIELD(disp_volume)
    KESL_FIELD(disp_square)
    KESL_FIELD(disp_perimeter)
    KESL_FIELD(disp_lindelta)
    KESL_FIELD(disp_sqrdelta)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
