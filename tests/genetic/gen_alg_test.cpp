/*
 * Pins down the algorithm's stored parameters, its breeding operators and a single Step, each
 * apart from a whole run. Parameters are checked by writing them to XML and by walking the field
 * list. The breeding tests seed the generator, call an operator, then seed it again and repeat the
 * draws by hand, so the number and order of random draws are part of what they fix. The Step tests
 * set genome qualities by hand to control which genomes are run, then look at the ranking, the
 * history and what the tester recorded.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "alg_doubles.h"
#include "core/console.h"
#include "core/method.h"
#include "core/types.h"
#include "genetic/creator.h"
#include "genetic/gen_alg.h"
#include "io/xml.h"

namespace {

using KESL::GEN::Genom;
using KESL::GEN::GetAlgImpl;
using testsupport::Genes;
using testsupport::Values;

using Triple = std::tuple<std::string, std::string, std::string>;

// type, name and text of every field element, in document order.
std::vector<Triple> Fields(const std::string& xml)
{
    std::vector<Triple> out;
    // Matches only elements that carry both attributes in this order and whose text has no nested
    // tag, so enclosing elements are passed over. The regex is a named variable because the
    // iterator keeps a pointer to it.
    const std::regex element("<element type=\"(\\w+)\" name=\"(\\w+)\">([^<]*)</element>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element); it != std::sregex_iterator(); ++it)
        out.emplace_back((*it)[1], (*it)[2], (*it)[3]);
    return out;
}

std::string WriteXml(const KESL::IStorage& object)
{
    std::ostringstream out;
    {
        KESL::XML doc(out, "data", "1.4", "UTF-8");
        doc.Write(&object);
    }
    return out.str();
}

// The order matters as much as the values: the two probabilities come first, then the six fields
// of the IGenAlg part. fixed_tests must not appear in the XML at all.
TEST(GenAlgParameters, NewAlgorithmWritesEightFieldsInOrder)
{
    const Ptr<GetAlgImpl> alg = DynamicCast<GetAlgImpl>(KESL::GEN::CreateObject("GetAlgImpl"));
    ASSERT_TRUE(alg);
    EXPECT_EQ(alg->ClassName(), "GetAlgImpl");
    EXPECT_TRUE(alg->fixed_tests);
    EXPECT_TRUE(alg->stat_file_name.empty());
    EXPECT_TRUE(alg->tests.empty());
    EXPECT_FALSE(alg->history);

    const std::string xml = WriteXml(*alg);
    EXPECT_EQ(Fields(xml), (std::vector<Triple>{{"Real", "mutation_prob", "0.1"},
                                               {"Real", "crossover_prob", "0.3"},
                                               {"ULong", "test_per_step", "20"},
                                               {"ULong", "test_deadline", "0"},
                                               {"Long", "pop_grow_size", "-3"},
                                               {"ULong", "initial_pop_size", "100"},
                                               {"Bool", "save_test_results", "0"},
                                               {"Long", "stop_criteria", "0"}}))
        << xml;
    EXPECT_EQ(xml.find("fixed_tests"), std::string::npos);

    // Read back into a fresh one, changed values included.
    alg->pop_grow_size = 7;
    alg->mutation_prob = 0.25;
    alg->save_test_results = true;
    const Ptr<GetAlgImpl> back(new GetAlgImpl);
    std::istringstream in(WriteXml(*alg));
    KESL::XML doc(in, "");
    doc.Read(back.get());
    EXPECT_EQ(back->pop_grow_size, 7);
    EXPECT_EQ(back->mutation_prob, 0.25);
    EXPECT_TRUE(back->save_test_results);
}

TEST(GenAlgParameters, FieldsByNameEndWithStopCriteria)
{
    GetAlgImpl alg;
    alg.stop_criteria = -4;
    // The field is a live view of the member: it reads -4 from alg, and setting 12 through it
    // changes alg itself. Next() is empty because stop_criteria is last in the chain.
    const Ptr<KESL::StorageData> stop = alg.GetField("stop_criteria");
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->Type(), KESL::stLong);
    EXPECT_EQ(stop->LongValue(), -4);
    EXPECT_FALSE(stop->Next());
    EXPECT_TRUE(stop->SetLongValue(12));
    EXPECT_EQ(alg.stop_criteria, 12);
    EXPECT_FALSE(alg.GetField("fixed_tests"));
    EXPECT_FALSE(alg.GetFieldConst("history"));

    // An IGenAlg part alone hands out its six fields.
    std::vector<std::string> names;
    // The qualified call bypasses virtual dispatch, so the chain starts at the base part and lacks
    // mutation_prob and crossover_prob.
    for (Ptr<const KESL::StorageData> f = alg.IGenAlg::GetStorageDataConst(); f; f = f->NextConst())
        names.push_back(f->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"test_per_step", "test_deadline", "pop_grow_size", "initial_pop_size",
                                               "save_test_results", "stop_criteria"}));
}

// --- breeding ---------------------------------------------------------------

// n genomes of three genes, all different.
Ptr<Population> Distinct(int n)
{
    std::vector<std::vector<double>> g;
    for (int i = 0; i < n; ++i) g.push_back({double(i), double(2 * i), double(i % 7)});
    return PopulationOf(g);
}

// A target of zero or more is added to the size, as 100 with 5 gives 105. A negative one
// multiplies the size by its absolute value, so 10 with -3 gives 30 and -1 leaves 10 as it was.
TEST(GenAlgBreed, GrowsToItsTarget)
{
    const Ptr<Dial> object(new Dial({0, 0, 0}, -1000, 1000, 1));
    struct Row {
        KESL::Long grow;
        int size, expected;
    };
    for (const Row& row : {Row{0, 10, 10}, Row{-1, 10, 10}, Row{5, 100, 105}, Row{-3, 10, 30}, Row{2, 2, 4}}) {
        KESL::SRand(11);
        GetAlgImpl alg;
        alg.pop_grow_size = row.grow;
        const Ptr<Population> p = Distinct(row.size);
        // The copy is taken before Breed, which adds children to p itself.
        const Ptr<Population> old = DynamicCast<Population>(Ptr<Root>(p->Clone()));
        alg.Breed(p, object);
        ASSERT_EQ(p->size(), std::size_t(row.expected)) << row.grow;
        // The old genomes stay in front, in order; children are all new.
        auto it = p->begin();
        for (const GenomPtr& g : *old) EXPECT_EQ(Values(*it++), Values(g));
        for (; it != p->end(); ++it) EXPECT_FALSE(old->Contains(*it));
    }

    // Every child a duplicate: 50 misses in a row, then it gives up.
    GetAlgImpl alg;
    alg.pop_grow_size = 5;
    // All parents are {1, 2, 3} and the step is 0, so mutation and crossover can only give {1, 2,
    // 3} again. The target is 105, yet the size stays at 100 and the call still returns.
    const Ptr<Population> same = PopulationOf(std::vector<std::vector<double>>(100, {1, 2, 3}));
    KESL::SRand(3);
    alg.Breed(same, Ptr<IGenomable>(new Dial({1, 2, 3}, -10, 10, 0)));
    EXPECT_EQ(same->size(), 100u);
}

TEST(GenAlgBreed, NoChildEqualToThePopulationOrTheHistory)
{
    // Steps of 0: a mutant equals its parent. Crossover of (0,0) and (1,1)
    // gives only copies, (0,1) or (1,0).
    const Ptr<Dial> object(new Dial({0, 0}, -10, 10, 0));
    GetAlgImpl alg;
    alg.pop_grow_size = 2;
    const Ptr<Population> open = PopulationOf({{0, 0}, {1, 1}});
    KESL::SRand(5);
    alg.Breed(open, object);
    // The target is 2 + 2 = 4 and only two new genomes exist, so reaching it means both were found
    // and neither was added twice.
    ASSERT_EQ(open->size(), 4u);
    EXPECT_TRUE(open->Contains(Genes({0, 1})));
    EXPECT_TRUE(open->Contains(Genes({1, 0})));

    // The two possible children are now in the history, each off by 0.5e-5 in one gene. They must
    // still count as equal, so the comparison has a tolerance and the population stays at two.
    alg.history = PopulationOf({{0, 1 + 0.5e-5}, {1 - 0.5e-5, 0}});
    for (unsigned seed : {1u, 5u, 99u}) {
        KESL::SRand(seed);
        const Ptr<Population> p = PopulationOf({{0, 0}, {1, 1}});
        alg.Breed(p, object);
        EXPECT_EQ(p->size(), 2u) << seed;
    }
}

// Three inputs with nothing to breed from: no genomes, a null first genome, and genomes without
// genes. Each must come back at its old size, with null from both operators.
TEST(GenAlgBreed, DegeneratePopulationsBreedNothing)
{
    GetAlgImpl alg;
    alg.pop_grow_size = 3;
    const Ptr<Dial> object(new Dial({0}, -1, 1, 1));
    Ptr<Population> nullFirst(new Population);
    nullFirst->push_back(GenomPtr());
    nullFirst->push_back(Genes({1}));
    for (const Ptr<Population>& p : {Ptr<Population>(new Population), nullFirst, PopulationOf({{}, {}})}) {
        const std::size_t size = p->size();
        KESL::SRand(2);
        alg.Breed(p, object);
        EXPECT_FALSE(alg.Mutate(p, object));
        EXPECT_FALSE(alg.Crossover(p));
        EXPECT_EQ(p->size(), size);
        // Nothing drawn.
        const int next = KESL::Rand();
        KESL::SRand(2);
        EXPECT_EQ(next, KESL::Rand());
    }
    EXPECT_FALSE(alg.Crossover(Ptr<Population>()));
}

TEST(GenAlgMutate, StaysInsideTheBoundsAndKeepsTheParentsQuality)
{
    // Gene bounds 0..3 with step 1 from the edges: most steps would leave them.
    const Ptr<Dial> object(new Dial({0, 3, 1}, 0, 3, 1));
    GetAlgImpl alg;
    alg.mutation_prob = 1.0;
    const Ptr<Population> p = PopulationOf({{0, 3, 1}, {3, 0, 2}});
    // The qualities differ in sign so that a child, which carries its parent's quality, shows
    // below which parent it came from.
    p->front()->AddQuality(4.0);
    p->back()->AddQuality(-2.0);
    KESL::SRand(8);
    int changed = 0;
    for (int n = 0; n < 500; ++n) {
        const GenomPtr child = alg.Mutate(p, object);
        ASSERT_TRUE(child);
        for (double v : Values(child)) {
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 3.0);
        }
        const GenomPtr& parent = child->GetQuality() > 0 ? p->front() : p->back();
        EXPECT_TRUE(child->HasQuality());
        EXPECT_EQ(child->QualityCount(), 1u);
        // A mutant may equal its parent, since a drawn step can be zero. The count is there so
        // that an operator returning plain copies would not pass on the bounds checks alone.
        changed += !child->Equals(parent);
    }
    EXPECT_GT(changed, 100);
}

// Repeats the operator's draws by hand: the parent, the number of changes, then a gene and a step
// for each change. A draw added, dropped or moved in Mutate breaks the match.
TEST(GenAlgMutate, DrawOrder)
{
    const Ptr<Dial> object(new Dial({0, 0, 0, 0, 0}, -100, 100, 2));
    GetAlgImpl alg;
    alg.mutation_prob = 0.3;  // k = 1, and at most one more change
    const Ptr<Population> p = PopulationOf({{0, 0, 0, 0, 0}, {10, 10, 10, 10, 10}});
    for (unsigned seed : {1u, 4u, 77u, 4242u}) {
        KESL::SRand(seed);
        const GenomPtr child = alg.Mutate(p, object);
        KESL::SRand(seed);
        std::vector<double> expected = KESL::Rand() % 2 ? std::vector<double>(5, 10) : std::vector<double>(5, 0);
        // u lies between 0 and 1/5. The probability 0.3 covers one whole fifth and leaves 0.1, so
        // a second change is made when u is below 0.1. A draw of 10000 gives u = 0.061 and two
        // changes; 20000 gives 0.122 and one.
        const double u = KESL::Rand() * (1.0 / 5) / 32767;
        const int k = u < 0.3 - 1.0 / 5 ? 2 : 1;
        for (int c = 0; c < k; ++c) {
            const int j = KESL::Rand() % 5;
            // The offset is -3 to 3 steps of 2, so -6 to 6. Both changes may fall on the same gene
            // and add up: at most 10 + 12 = 22, far inside the bounds of 100, so no draw here
            // meets a limit.
            expected[j] += 2 * (KESL::Rand() % 7 - 3);
        }
        EXPECT_EQ(Values(child), expected) << seed;
        // Nothing else drawn.
        const int next = KESL::Rand();
        KESL::SRand(seed);
        alg.Mutate(p, object);
        EXPECT_EQ(KESL::Rand(), next) << seed;
    }
}

TEST(GenAlgCrossover, HeadOfOneParentTailOfTheOther)
{
    GetAlgImpl alg;
    const Ptr<Population> p = PopulationOf({{1, 2, 3, 4}, {10, 20, 30, 40}, {100, 200, 300, 400}});
    p->front()->AddQuality(5);
    for (unsigned seed : {1u, 2u, 3u, 50u, 999u}) {
        KESL::SRand(seed);
        const GenomPtr child = alg.Crossover(p);
        KESL::SRand(seed);
        // Two parents, then the cut. Genes before c come from a and the rest from b, so a = 0, b =
        // 2, c = 1 gives {1, 200, 300, 400}. With c = 0 the child is a copy of b, and since c is
        // at most 3 the last gene is b's in every case.
        const int a = KESL::Rand() % 3, b = KESL::Rand() % 3, c = KESL::Rand() % 4;
        std::vector<double> expected;
        for (int i = 0; i < 4; ++i) expected.push_back((i < c ? Values(*std::next(p->begin(), a))
                                                              : Values(*std::next(p->begin(), b)))[i]);
        EXPECT_EQ(Values(child), expected) << seed;
        // Unlike a mutant, a crossover child starts without a quality, even though the first
        // genome has one.
        EXPECT_FALSE(child->HasQuality());
    }
}

// --- step ---------------------------------------------------------------------

struct StepFixture : public ::testing::Test {
    Ptr<Dial> object{new Dial({0, 0, 0}, -100, 100, 1)};
    Ptr<TargetTester> tester{new TargetTester({5, -5, 2}, object)};
    Ptr<GetAlgImpl> alg{new GetAlgImpl};

    void SetUp() override
    {
        KESL::SRand(1);
        alg->tests = tester->CreateTests(3);
    }
};

TEST_F(StepFixture, RanksBestFirstKeepsTiesInOrderAndCutsIntoTheHistory)
{
    alg->pop_grow_size = 0;
    const Ptr<Population> p = Distinct(5);
    // Two ties on purpose: 3 at places 1 and 3, and 1 at places 0 and 2. Ranked best first with
    // ties in their old order, the places read 1, 3, 4, 0, 2. Pointers are compared, so genomes
    // must be moved, not rebuilt.
    const double q[] = {1, 3, 1, 3, 2};
    std::vector<Genom*> before;
    int i = 0;
    for (const GenomPtr& g : *p) {
        g->AddQuality(q[i++]);
        before.push_back(g.get());
    }
    // With no growth and every quality known, nothing is bred, run or cut, and the step returns 0.
    EXPECT_EQ(alg->Step(p, tester, object, 0), 0.0L);
    EXPECT_TRUE(tester->seen.empty());
    std::vector<Genom*> after;
    for (const GenomPtr& g : *p) after.push_back(g.get());
    EXPECT_EQ(after, (std::vector<Genom*>{before[1], before[3], before[4], before[0], before[2]}));
    // Created on the first step.
    ASSERT_TRUE(alg->history);
    EXPECT_TRUE(alg->history->empty());

    // Tripled by breeding, evaluated and cut back to five.
    alg->pop_grow_size = -3;
    // Breeding takes 5 genomes to 15, and the cut back to 5 sends 10 to the history, none of them
    // better than the worst one kept.
    const long double moved = alg->Step(p, tester, object, 1);
    ASSERT_EQ(p->size(), 5u);
    for (auto a = p->begin(), b = std::next(a); b != p->end(); ++a, ++b)
        EXPECT_GE((*a)->GetQuality(), (*b)->GetQuality());
    for (const GenomPtr& g : *p) EXPECT_TRUE(g->HasQuality());
    EXPECT_EQ(alg->history->size(), 10u);
    for (const GenomPtr& g : *alg->history) EXPECT_LE(g->GetQuality(), p->back()->GetQuality());
    EXPECT_GE(moved, 0.0L);
}

TEST_F(StepFixture, OnlyGenomesWithoutQualityRunOnEveryTest)
{
    tester->nullThird = true;
    // SetUp has already made three tests, so these are numbers 4 to 7, and the null one, number 6,
    // is again third in its list.
    alg->tests = tester->CreateTests(4);  // the third is null
    alg->pop_grow_size = 1;
    const Ptr<Population> p = Distinct(4);
    // So low that the one child run is sure to rank first, which is how the test finds it below.
    for (const GenomPtr& g : *p) g->AddQuality(-1e9);
    const std::vector<double> start = object->values;

    // A crossover child, run on the three real tests; the object held it.
    alg->crossover_prob = 2.0;
    alg->Step(p, tester, object, 0);
    ASSERT_EQ(tester->seen.size(), 3u);
    const GenomPtr best = p->front();
    EXPECT_EQ(best->QualityCount(), 3u);
    for (const Seen& s : tester->seen) EXPECT_EQ(s.genes, Values(best));
    // The three runs score the same genes and so agree; their combined quality must equal a single
    // score.
    EXPECT_EQ(best->GetQuality(), static_cast<double>(tester->Score(Values(best))));
    EXPECT_EQ(object->values, start);

    // A mutant arrives with its parent's quality and is not run.
    alg->crossover_prob = -1.0;
    alg->mutation_prob = 1.0;
    tester->seen.clear();
    alg->Step(p, tester, object, 1);
    EXPECT_TRUE(tester->seen.empty());
    // Each of the two steps grew the population from four to five and cut one genome into the
    // history.
    EXPECT_EQ(alg->history->size(), 2u);
}

TEST_F(StepFixture, ResultFileNamesTimesAndLoggerPerTestRun)
{
    // A fixed clock makes the times exact: the start is 5000 and the deadline 5000 + 30 = 5030.
    KESL::FakeClock clock(5000);
    alg->pop_grow_size = 0;
    const Ptr<Population> p = Distinct(3);
    p->front()->AddQuality(1.0);  // skipped, but counted
    alg->save_test_results = true;
    alg->test_deadline = 30;
    alg->Step(p, tester, object, 0);
    // Two genomes without quality on three tests make six runs. Entry 2 is the second genome's
    // last test and entry 3 the third genome's first. The iteration in the name is the argument
    // plus one, and genomes are numbered by place, counting the skipped one.
    ASSERT_EQ(tester->seen.size(), 6u);
    EXPECT_EQ(tester->seen[2].file, "res/i0001g002t003.q6d");
    EXPECT_EQ(tester->seen[3].file, "res/i0001g003t001.q6d");
    for (const Seen& s : tester->seen) {
        EXPECT_TRUE(s.progLogger);
        EXPECT_EQ(s.start, 5000u);
        EXPECT_EQ(s.deadline, 5030u);
    }
    // What Step sets on the tester for a run must be gone when it returns.
    EXPECT_FALSE(tester->GetLogger());
    EXPECT_EQ(tester->GetDeadline(), 0u);
    EXPECT_EQ(tester->GetStart(), 0u);

    alg->save_test_results = false;
    alg->test_deadline = 0;
    tester->seen.clear();
    for (const GenomPtr& g : *p) g->ResetQuality();
    // With the qualities reset, all three genomes run on three tests. Saving is off, so the file
    // name is empty, and without a deadline the start time isn't set either.
    alg->Step(p, tester, object, 4);
    ASSERT_EQ(tester->seen.size(), 9u);
    for (const Seen& s : tester->seen) {
        EXPECT_EQ(s.file, "");
        EXPECT_EQ(s.deadline, 0u);
        EXPECT_EQ(s.start, 0u);
    }
}

TEST_F(StepFixture, ConsoleShowsTestPerStepAsTheTotal)
{
    alg->test_per_step = 20;
    alg->pop_grow_size = 0;
    const Ptr<Population> p = Distinct(2);
    KESL::SetConsoleTerminal(1);
    testing::internal::CaptureStdout();
    alg->Step(p, tester, object, 6);
    const std::string out = testing::internal::GetCapturedStdout();
    KESL::SetConsoleTerminal(-1);
    EXPECT_EQ(out.rfind("\r   6: evaluating ...", 0), 0u) << out;
    // The total after the test number is test_per_step, 20, although only three tests exist. The
    // leading 7 is the step's argument 6 plus one, and t3 is the name of the last test.
    EXPECT_NE(out.find("   7: gen #002(002), tst #003(020)[t3], q-last="), std::string::npos) << out;
    EXPECT_NE(out.find(" ...       \r"), std::string::npos) << out;
}

TEST_F(StepFixture, AFailedTestRunLeavesTheObjectAndTesterAsBefore)
{
    KESL::FakeClock clock;
    alg->test_deadline = 10;
    alg->pop_grow_size = 0;
    object->values = {7, 8, 9};
    const Ptr<Population> p = Distinct(3);
    // The first genome finishes its first test and fails on its second. Nothing has been ranked
    // yet, so p->front() is still that genome and holds one result.
    tester->throwOn = 2;
    EXPECT_THROW(alg->Step(p, tester, object, 0), std::runtime_error);
    EXPECT_EQ(object->values, (std::vector<double>{7, 8, 9}));
    EXPECT_FALSE(tester->GetLogger());
    EXPECT_EQ(tester->GetDeadline(), 0u);
    EXPECT_EQ(tester->GetStart(), 0u);
    // The first result stays with its genome.
    EXPECT_EQ(p->front()->QualityCount(), 1u);
}

}  // namespace
