#pragma once
// The weighted criteria of the packing in layers: the score of a filled
// plane (which filling a step keeps) and of a plane set (which set is tried
// first). Their weights are at once stored fields and tuning genes.
#include <string>

#include "core/fields.h"
#include "core/quality.h"
#include "genetic/genomable.h"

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

    static std::string TypeId() { return "PlaneQualificator"; }
    std::string ClassName() const override { return TypeId(); }

    // Volume and fill, floor covered per height, and the shape of the front
    // the boxes leave; 0.0 for what is no plane.
    long double Evaluate(KESL::tIQualified<double>& object) override;

    KESL::ULong GenomSize() const override { return kWeights; }
    KESL::GEN::GenomPtr GetGenom() const override;
    bool SetGenom(const KESL::GEN::GenomPtr& genom) override;
    double GeneMin(const KESL::ULong& i) const override;
    double GeneMax(const KESL::ULong& i) const override;
    double GeneStep(const KESL::ULong& i) const override;
    std::string GeneName(const KESL::ULong& i) const override;

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;
    PlaneQualificator* Self() override { return this; }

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

}  // namespace KESL::Q6D
