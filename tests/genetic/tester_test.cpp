/*
 * Checks how a tester builds its starting population and its list of tests, and how objects are
 * created by id. Stepped supplies the genes to walk from, and CountingTester numbers the tests it
 * is asked for. The walk is random, so the expected genomes are worked out by seeding the
 * generator again and repeating the same draws in the same order. A change in the number or order
 * of draws therefore breaks these tests even if the results stay in range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/types.h"
#include "engine/init.h"
#include "genetic/creator.h"
#include "genetic/tester.h"
#include "support/genes.h"

namespace {

using KESL::GEN::GenomPtr;
using KESL::GEN::GenTestPtr;
using KESL::GEN::IGenomable;
using KESL::GEN::Population;
using KESL::ULong;

using testsupport::Genes;
using testsupport::Values;

// Genes with their own steps and tight bounds the starting population ignores.
class Stepped : public virtual IGenomable {
public:
    // Both must have the same length: the gene count comes from values, and steps is indexed
    // without a check.
    std::vector<double> values, steps;

    ULong GenomSize() const override { return static_cast<ULong>(values.size()); }
    GenomPtr GetGenom() const override { return Genes(values); }
    bool SetGenom(const GenomPtr&) override { return true; }
    // Lower and upper bound are both the current value, so a walk held to the bounds could not
    // move at all.
    double GeneMin(const ULong& i) const override { return values[i]; }
    double GeneMax(const ULong& i) const override { return values[i]; }
    double GeneStep(const ULong& i) const override { return steps[i]; }
    std::string GeneName(const ULong&) const override { return "-"; }
};

class NamedCase : public KESL::GEN::IGenTest {
public:
    explicit NamedCase(std::string n) : name(std::move(n)) {}
    std::string Name() const override { return name; }
    std::string name;
};

// Its tests are numbered in the order they were asked for, or all null.
class CountingTester : public KESL::GEN::IGenTester {
public:
    bool nullTests = false;
    int made = 0;

    GenTestPtr CreateTest() override
    {
        ++made;
        // The counter has already gone up, so the first test is named "1".
        return nullTests ? GenTestPtr() : GenTestPtr(new NamedCase(std::to_string(made)));
    }
    long double RunTest(const GenTestPtr&, const Ptr<IGenomable>&, const char*) override { return 0; }
    Ptr<IGenomable> Genomable() const override { return Ptr<IGenomable>(); }
    std::string Description() const override { return ""; }
};

Ptr<Stepped> Object(std::vector<double> values, std::vector<double> steps)
{
    Ptr<Stepped> g(new Stepped);
    g->values = std::move(values);
    g->steps = std::move(steps);
    return g;
}

std::vector<std::vector<double>> Genomes(const Population& p)
{
    std::vector<std::vector<double>> out;
    for (const GenomPtr& g : p) {
        // A new genome has not been tested yet, so it must carry no quality. Null entries are not
        // expected, as each one is dereferenced.
        EXPECT_FALSE(g->HasQuality());
        out.push_back(Values(g));
    }
    return out;
}

TEST(StartingPopulation, EachGenomeARandomWalkFromTheOneBefore)
{
    CountingTester tester;
    // Gene 0: value 10, step 2; gene 1 has step 0.0 and keeps its value.
    const Ptr<Stepped> object = Object({10, 5}, {2, 0});
    for (unsigned seed : {1u, 7u, 12345u, 99u}) {
        KESL::SRand(seed);
        const Ptr<Population> p = tester.CreatePopulation(object, 3, 1);
        // One draw per gene, genome by genome: spans 3 and then 5.
        KESL::SRand(seed);
        // The remainder 0 to 2, less 1, gives -1, 0 or 1 steps of 2, so gene 0 becomes 8, 10 or
        // 12.
        const double g1 = 10 + 2 * (KESL::Rand() % 3 - 1);
        // The gene with step 0 uses up a draw as well; without this call the later draws would be
        // out of line.
        KESL::Rand();
        // The second walk starts from g1, not from 10, and reaches two steps either way: from 12,
        // a remainder of 4 gives 12 + 2 * 2 = 16.
        const double g2 = g1 + 2 * (KESL::Rand() % 5 - 2);
        KESL::Rand();
        EXPECT_EQ(Genomes(*p), (std::vector<std::vector<double>>{{10, 5}, {g1, 5}, {g2, 5}})) << seed;
        EXPECT_TRUE(g1 == 8 || g1 == 10 || g1 == 12) << g1;
    }

    // Spans past the generator's range keep only its offsets.
    KESL::SRand(3);
    // The span is 2 * 20000 + 1 = 40001. A draw below that passes through the remainder unchanged,
    // so the gene is simply the draw minus 20000.
    const Ptr<Population> wide = tester.CreatePopulation(Object({0}, {1}), 2, 20000);
    KESL::SRand(3);
    EXPECT_EQ(Values(wide->back()), std::vector<double>{KESL::Rand() - 20000.0});

    // 0 and 1 give the current genome alone, drawing nothing.
    for (ULong n : {0u, 1u}) {
        KESL::SRand(5);
        EXPECT_EQ(Genomes(*tester.CreatePopulation(object, n, 1)), (std::vector<std::vector<double>>{{10, 5}}));
        // If the call had drawn anything, this would not be the first number after seed 5.
        const int next = KESL::Rand();
        KESL::SRand(5);
        EXPECT_EQ(next, KESL::Rand());
    }
    // A null object gives an empty population, not a null pointer.
    EXPECT_TRUE(tester.CreatePopulation(Ptr<IGenomable>(), 3, 1)->empty());
}

TEST(TestList, CreateTestCalledOncePerTestInOrder)
{
    CountingTester tester;
    EXPECT_TRUE(tester.CreateTests(0).empty());
    std::vector<std::string> names;
    for (const GenTestPtr& t : tester.CreateTests(3)) names.push_back(t->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3"}));

    tester.nullTests = true;
    // Null tests stay in the list and count towards its size, so users of the list have to check
    // its entries.
    const KESL::GEN::GenTestList nulls = tester.CreateTests(3);
    ASSERT_EQ(nulls.size(), 3u);
    for (const GenTestPtr& t : nulls) EXPECT_FALSE(t);
}

TEST(GeneticCreator, MakesGenomesAndPopulationsByExactId)
{
    for (const char* id : {"Genom", "Population"}) {
        Ptr<Root> made = KESL::GEN::CreateObject(id);
        ASSERT_TRUE(made) << id;
        // The caller's pointer is the sole holder; a higher count would keep the object from ever
        // being freed.
        EXPECT_EQ(made->RefCount(), 1);
        EXPECT_EQ(made->ClassName(), id);
    }
    EXPECT_TRUE(DynamicCast<Population>(KESL::GEN::CreateObject("Population"))->empty());
    for (const char* unknown : {"genom", "GenomX", "Genom ", "population", "", "tVector<double>"})
        EXPECT_FALSE(KESL::GEN::CreateObject(unknown)) << '"' << unknown << '"';

    // The engine's factory knows them.
    initKESL();
    EXPECT_TRUE(DynamicCast<KESL::GEN::Genom>(RootFactory::Create("Genom")));
    EXPECT_TRUE(DynamicCast<Population>(RootFactory::Create("Population")));
}

}  // namespace
