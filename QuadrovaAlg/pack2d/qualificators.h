#pragma once
// The weighted criteria of the flat packing: the rank of a flat item (which
// is tried first) and the score of a candidate area (which is committed).
// Their weights are at once stored fields and tuning genes, in one order.
#include <string>

#include "core/fields.h"
#include "core/quality.h"
#include "genetic/genomable.h"

namespace KESL::Q6D {

class Item2dQualificator : public virtual KESL::tIQualificator<double>,
                           public virtual KESL::GEN::IGenomable,
                           public virtual KESL::IStorage {
public:
    double complexity = 10.0;
    double square = 5.0;
    double perimeter = -1.0;
    double lindelta = -1.0;

    KESL_CLASS_HEAD(Item2dQualificator, "Item2dQualificator")

    // Larger, compact, single-part items score highest; 0.0 for what is no
    // flat item. A weight of 0.0 skips its term unasked.
    long double Evaluate(KESL::tIQualified<double>& object) override;

    KESL::ULong GenomSize() const override { return 4; }
    // Fixed bounds: -100 to 100, in steps of 5 for the first weight and 0.5 for the others.
    KESL_GENE_OPERATIONS()

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(Item2dQualificator, KESL::IStorage)
    KESL_FIELD(complexity)
    KESL_FIELD(square)
    KESL_FIELD(perimeter)
    KESL_FIELD(lindelta)
    KESL_STORAGE_END()
};

class PackVol2dQualificator : public virtual KESL::tIQualificator<double>,
                              public virtual KESL::GEN::IGenomable,
                              public virtual KESL::IStorage {
public:
    static constexpr KESL::ULong kWeights = 14;
    // The defaults, also the scale of the gene bounds.
    static constexpr double kDefaults[kWeights] = {10,  -1000, -100, -100, 10, -10,   1000,
                                                   -100000, 100, -10, -10, -1, -1000, -1};

    // Stored and tuned with the others, but no term of the score.
    double item_qval = kDefaults[0];
    double square = kDefaults[1];
    double perimeter = kDefaults[2];
    double dir_length = kDefaults[3];
    double min_depth = kDefaults[4];
    double max_depth = kDefaults[5];
    double nobreak_length = kDefaults[6];
    double reverse_length = kDefaults[7];
    double mean_impasse_w = kDefaults[8];
    double disp_impasse_w = kDefaults[9];
    double mean_impasse_d = kDefaults[10];
    double disp_impasse_d = kDefaults[11];
    double mean_impasse_f = kDefaults[12];
    double disp_impasse_f = kDefaults[13];

    KESL_CLASS_HEAD(PackVol2dQualificator, "PackVol2dQualificator")

    // The shape of the free region: square, front length and turns, depth in
    // front of it, notches. 0.0 for what is no flat pack area.
    long double Evaluate(KESL::tIQualified<double>& object) override;

    KESL::ULong GenomSize() const override { return kWeights; }
    // Bounds from the default weights, never the current ones.
    KESL_GENE_OPERATIONS()

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(PackVol2dQualificator, KESL::IStorage)
    KESL_FIELD(item_qval)
    KESL_FIELD(square)
    KESL_FIELD(perimeter)
    KESL_FIELD(dir_length)
    KESL_FIELD(min_depth)
    KESL_FIELD(max_depth)
    KESL_FIELD(nobreak_length)
    KESL_FIELD(reverse_length)
    KESL_FIELD(mean_impasse_w)
    KESL_FIELD(disp_impasse_w)
    KESL_FIELD(mean_impasse_d)
    KESL_FIELD(disp_impasse_d)
    KESL_FIELD(mean_impasse_f)
    KESL_FIELD(disp_impasse_f)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
