#pragma once
// Tunable objects as the genetic optimiser sees them: the genome of their
// numeric parameters, the bounds, step and name of every gene, and the
// "GENOM" text form in which a tuned genome is kept in settings.
//
// A GenomableList assembles its genome from members that it names by their
// stored fields, so the genome of an algorithm is the weights of the
// qualificators inside it. Nothing is cached: every call looks the members
// up again, so a member replaced between two calls is seen at once.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/root.h"
#include "core/storage.h"
#include "core/types.h"
#include "genetic/genom.h"

namespace KESL::GEN {

class IGenomable : public virtual Root {
public:
    virtual ULong GenomSize() const = 0;
    // A new genome of the current values, without quality.
    virtual GenomPtr GetGenom() const = 0;
    // Reads the first GenomSize values; true when every part took its values.
    virtual bool SetGenom(const GenomPtr& genom) = 0;
    virtual double GeneMin(const ULong& i) const = 0;
    virtual double GeneMax(const ULong& i) const = 0;
    virtual double GeneStep(const ULong& i) const = 0;
    // One word; "-" for a gene without a name of its own.
    virtual std::string GeneName(const ULong& i) const = 0;
    virtual std::string GeneInfo(const ULong& i) const;
    // "GENOM<TAB>n", then one "name<TAB>value" line per gene.
    virtual std::string WriteGenom() const;
    // Matches entries by position, else by name; applies nothing unless every
    // announced entry was read.
    virtual bool ReadGenom(const std::string& text);
    IGenomable* Self() override { return this; }

    // The first gene of that name; GenomSize for none, "" and "-" included.
    ULong FindGene(const std::string& name) const;
};

// An object whose genome is the genes of named members (object entries:
// RootRef fields holding a genomable object) and of its own numeric fields
// (plain entries), in the order they were added.
class GenomableList : public virtual IGenomable, public virtual KESL::IStorage {
public:
    void AddGenomable(const std::string& field, bool isObject);
    // The genomable object the field holds; null for none.
    Ptr<IGenomable> GetMember(const std::string& field) const;

    // Where the entries' fields are looked up: the object's own fields,
    // unless a class keeps its members in another part's chain. Apart from
    // GetField, which documents and settings find fields through.
    virtual Ptr<KESL::StorageData> GetMemberField(const std::string& name);
    virtual Ptr<const KESL::StorageData> GetMemberFieldConst(const std::string& name) const;

    ULong GenomSize() const override;
    GenomPtr GetGenom() const override;
    bool SetGenom(const GenomPtr& genom) override;
    double GeneMin(const ULong& i) const override;
    double GeneMax(const ULong& i) const override;
    double GeneStep(const ULong& i) const override;
    std::string GeneName(const ULong& i) const override;
    std::string GeneInfo(const ULong& i) const override;
    GenomableList* Self() override { return this; }

private:
    struct Entry {
        std::string field;
        bool isObject;
    };
    // The entry occupying gene i, its member (null for a plain entry) and the
    // gene's index inside it; false beyond the last gene.
    bool Locate(ULong i, const Entry*& entry, Ptr<IGenomable>& member, ULong& local) const;

    std::vector<Entry> entries_;
};

// Weighted criteria keep their weights as plain double members; these serve
// their genome operations from a table of the members in gene order.
template <class C, std::size_t N>
using WeightTable = double C::* const (&)[N];

template <class C, std::size_t N>
GenomPtr WeightsGenom(const C& self, WeightTable<C, N> weights)
{
    GenomPtr g(new Genom(static_cast<ULong>(N), 0.0));
    for (std::size_t i = 0; i < N; ++i) g->SetAt(static_cast<ULong>(i), self.*weights[i]);
    return g;
}

// A null or short genome is refused and the weights stay.
template <class C, std::size_t N>
bool SetWeights(C& self, WeightTable<C, N> weights, const GenomPtr& g)
{
    if (!g || g->Size() < N) return false;
    for (std::size_t i = 0; i < N; ++i) self.*weights[i] = g->GetAt(static_cast<ULong>(i));
    return true;
}

// Gene bounds scaled by the magnitude of a weight's default: +-100 times it,
// stepped by half of it.
inline double ScaledGeneMin(double defaultWeight) { return -100.0 * std::fabs(defaultWeight); }
inline double ScaledGeneMax(double defaultWeight) { return 100.0 * std::fabs(defaultWeight); }
inline double ScaledGeneStep(double defaultWeight) { return 0.5 * std::fabs(defaultWeight); }

// The class name, "::" and the weight's field name; "-" out of range.
std::string WeightGeneName(const std::string& className, const char* const* names, ULong count, ULong i);

}  // namespace KESL::GEN

// The gene operations of a class whose genes are its weights; the class
// answers GenomSize itself and defines these with KESL_WEIGHT_GENES and
// its bounds (KESL_SCALED_GENE_BOUNDS where they scale with the defaults).
#define KESL_GENE_OPERATIONS()                                \
    KESL::GEN::GenomPtr GetGenom() const override;            \
    bool SetGenom(const KESL::GEN::GenomPtr& genom) override; \
    double GeneMin(const KESL::ULong& i) const override;      \
    double GeneMax(const KESL::ULong& i) const override;      \
    double GeneStep(const KESL::ULong& i) const override;     \
    std::string GeneName(const KESL::ULong& i) const override;

// The genome, its reading and the gene names from the class's tables of
// weight members and names, in one order.
#define KESL_WEIGHT_GENES(Class, weights, names)                                                          \
    KESL::GEN::GenomPtr Class::GetGenom() const { return KESL::GEN::WeightsGenom(*this, weights); }       \
    bool Class::SetGenom(const KESL::GEN::GenomPtr& g) { return KESL::GEN::SetWeights(*this, weights, g); } \
    std::string Class::GeneName(const KESL::ULong& i) const                                               \
    {                                                                                                     \
        return KESL::GEN::WeightGeneName(ClassName(), names, GenomSize(), i);                             \
    }

// Bounds scaled from the default weight of gene i, defaultOf(i).
#define KESL_SCALED_GENE_BOUNDS(Class, defaultOf)                                                                   \
    double Class::GeneMin(const KESL::ULong& i) const { return KESL::GEN::ScaledGeneMin(defaultOf(i)); }   \
    double Class::GeneMax(const KESL::ULong& i) const { return KESL::GEN::ScaledGeneMax(defaultOf(i)); }   \
    double Class::GeneStep(const KESL::ULong& i) const { return KESL::GEN::ScaledGeneStep(defaultOf(i)); }
