#pragma once
// The genetic algorithm: a step breeds a population by crossover and
// mutation, runs the new genomes on the tests, ranks the population best
// first and cuts it back; a run repeats steps until its stop rule, keeping a
// state file it can resume from and an optional statistics file.
#include <istream>
#include <string>

#include "core/fields.h"
#include "core/method.h"
#include "genetic/genomable.h"
#include "genetic/population.h"
#include "genetic/tester.h"

namespace KESL::GEN {

class IGenAlg : public virtual KESL::IStorage {
public:
    KESL_CLASS_HEAD(IGenAlg, "IGenAlg")

    // Breeds, evaluates, ranks and cuts the population in place; returns how
    // far it moved (0.0 when every old genome is still in it).
    virtual long double Step(const Ptr<Population>& population, const Ptr<IGenTester>& tester,
                             const Ptr<IGenomable>& genomable, ULong iteration) = 0;
    // Steps until the stop rule holds; returns the iteration count.
    virtual ULong Run(const std::string& stateFile, const Ptr<IGenTester>& tester,
                      const Ptr<IGenomable>& genomable) = 0;

    ULong test_per_step = 20;
    // Seconds for one test run; 0 = no limit.
    ULong test_deadline = 0;
    // 0 or more is added to the population size; -k multiplies it by k.
    Long pop_grow_size = -3;
    ULong initial_pop_size = 100;
    bool save_test_results = false;
    // Above 0 a number of iterations, below 0 a number of successive steps
    // without change, 0 no end.
    Long stop_criteria = 0;
    // Not stored. When false every iteration draws new tests and clears the
    // qualities.
    bool fixed_tests = true;

    KESL_STORAGE_BEGIN(IGenAlg, KESL::IStorage)
    KESL_FIELD(test_per_step)
    KESL_FIELD(test_deadline)
    KESL_FIELD(pop_grow_size)
    KESL_FIELD(initial_pop_size)
    KESL_FIELD(save_test_results)
    KESL_FIELD(stop_criteria)
    KESL_STORAGE_END()
};

// Ranks genomes by quality value (a genome without quality counts with its
// value); a null entry goes after every genome.
struct QualityOrder {
    bool highestFirst = true;
    bool operator()(const GenomPtr& a, const GenomPtr& b) const;
};

// A state file as a run keeps it: its line of counters, then the population.
// The counts keep what was read before a failure.
bool ReadState(std::istream& in, ULong& iteration, ULong& zero, Population& p);

class GetAlgImpl : public virtual IGenAlg, public virtual KESL::IMethod {
public:
    // An empty name writes no statistics file.
    explicit GetAlgImpl(std::string statFileName = "");

    KESL_CLASS_HEAD(GetAlgImpl, "GetAlgImpl")

    long double Step(const Ptr<Population>& population, const Ptr<IGenTester>& tester,
                     const Ptr<IGenomable>& genomable, ULong iteration) override;
    ULong Run(const std::string& stateFile, const Ptr<IGenTester>& tester,
              const Ptr<IGenomable>& genomable) override;
    // Appends children until the population reaches its target size or 50
    // children in a row were duplicates. Adds nothing to an empty population
    // or one whose first genome is missing or has no genes.
    virtual void Breed(const Ptr<Population>& population, const Ptr<IGenomable>& genomable);
    // A clone of a random parent, quality included, with some genes stepped
    // within the object's bounds; null for a null parent or a population that
    // Breed would not grow. A null object changes no gene.
    virtual GenomPtr Mutate(const Ptr<Population>& population, const Ptr<IGenomable>& genomable);
    // Head of one random parent, tail of another, no quality; null as for Mutate.
    virtual GenomPtr Crossover(const Ptr<Population>& population);

    double mutation_prob = 0.1;
    double crossover_prob = 0.3;

    // Not stored.
    GenTestList tests;
    // Genomes cut from the population during the run; breeding avoids them.
    Ptr<Population> history;
    ULong iteration = 0;
    std::string stat_file_name;

    KESL_STORAGE_BEGIN(GetAlgImpl, IGenAlg)
    KESL_FIELD(mutation_prob)
    KESL_FIELD(crossover_prob)
    KESL_STORAGE_END()

private:
    // Step and Breed work also on an algorithm that never ran.
    Population& History();
};

}  // namespace KESL::GEN
