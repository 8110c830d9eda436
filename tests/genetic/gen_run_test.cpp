/*
 * Checks whole runs by what they leave on disk: the state file that lets a run continue and the
 * statistics with a row per iteration. A subclass of the algorithm steps in at the start of every
 * iteration and notes the files as Run left them, then performs the real step or returns a
 * scripted value. Scripts make the stop rules and timing exact, while real steps cover tests,
 * qualities and failures. Each test has its own folder, and a state file left in it decides
 * whether the next run starts anew or resumes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "alg_doubles.h"
#include "core/method.h"
#include "genetic/gen_alg.h"
#include "support/recording_logger.h"

namespace {

using KESL::GEN::GetAlgImpl;

// Looks at the state file and the folder at the start of every step. With a
// script it returns the script's values instead of stepping, advancing the
// fake clock by the given seconds.
class WatchedAlg : public GetAlgImpl {
public:
    WatchedAlg(const TempFolder& f, std::string stats) : GetAlgImpl(std::move(stats)), folder(f) {}

    long double Step(const Ptr<Population>& p, const Ptr<KESL::GEN::IGenTester>& t, const Ptr<IGenomable>& g,
                     ULong i) override
    {
        states.push_back(FileText(folder / "state.txt"));
        std::ostringstream pop;
        p->Write(pop);
        populations.push_back(pop.str());
        steps.push_back(i);
        files.push_back(folder.Files());
        bool any = false;
        for (const GenomPtr& genom : *p) any = any || genom->HasQuality();
        anyQuality.push_back(any);
        // Everything is recorded before this point, so real and scripted steps are observed alike.
        if (script.empty()) return GetAlgImpl::Step(p, t, g, i);
        // Moving the clock inside the step makes the time count as part of that step.
        if (clock) clock->Advance(seconds);
        // Indexed by the steps this object has made, not by i, so a run resumed at iteration 7
        // still begins with the first value. at() throws if the run goes on longer than the
        // script.
        return script.at(steps.size() - 1);
    }

    // A reference, so the folder must outlive the algorithm; RunFixture declares it first and so
    // destroys it last.
    const TempFolder& folder;
    std::vector<long double> script;
    // Not owned, and used only together with a script.
    KESL::FakeClock* clock = nullptr;
    ULong seconds = 0;

    std::vector<std::string> states, populations;
    std::vector<ULong> steps;
    std::vector<std::vector<std::string>> files;
    std::vector<bool> anyQuality;
};

// The newline that ends the text adds no empty last line, so the size is the number of lines
// written.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The tab-separated columns of a statistics row.
std::vector<std::string> Columns(const std::string& row)
{
    std::vector<std::string> out;
    std::istringstream in(row);
    for (std::string c; std::getline(in, c, '\t');) out.push_back(c);
    return out;
}

struct RunFixture : public ::testing::Test {
    TempFolder dir;
    Ptr<Dial> object{new Dial({0, 0, 0}, -100, 100, 1)};
    Ptr<TargetTester> tester{new TargetTester({6, -4, 3}, object)};
    Ptr<WatchedAlg> alg{new WatchedAlg(dir, dir / "stats.txt")};
    std::string state = dir / "state.txt";

    void SetUp() override
    {
        KESL::SRand(1);
        alg->initial_pop_size = 6;
        alg->test_per_step = 2;
        alg->pop_grow_size = -2;
    }
    ULong RunQuietly()
    {
        testing::internal::CaptureStdout();
        // No object is passed, so the run depends on the one the tester's Genomable() gives.
        const ULong n = alg->Run(state, tester, Ptr<IGenomable>());
        testing::internal::GetCapturedStdout();
        return n;
    }
};

TEST_F(RunFixture, NewRunWritesItsStateFirstAndAfterEveryIteration)
{
    KESL::FakeClock clock;
    alg->stop_criteria = 3;
    EXPECT_EQ(RunQuietly(), 3u);
    EXPECT_EQ(tester->populationSizes, std::vector<ULong>{6});
    EXPECT_EQ(tester->createTestsCalls, 1);
    EXPECT_EQ(alg->steps, (std::vector<ULong>{0, 1, 2}));

    ASSERT_EQ(alg->states.size(), 3u);
    EXPECT_EQ(alg->states[0].rfind("Iteration: 0\tZero: 0\nPopulation: 6 x 3\n", 0), 0u) << alg->states[0];
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string head = "Iteration: " + std::to_string(k) + "\tZero: ";
        // The state read at step k must already carry the count k, so it was written before the
        // step began, the first one included.
        EXPECT_EQ(alg->states[k].rfind(head, 0), 0u) << alg->states[k];
        // The 13 is the length of "\nPopulation: ", so what is left is the population alone. It
        // must match the one handed to the step character for character.
        EXPECT_EQ(alg->states[k].substr(alg->states[k].find("\nPopulation: ") + 13), alg->populations[k]);
        // Exactly these two names also means that no helper file from writing the state is left
        // behind.
        EXPECT_EQ(alg->files[k], (std::vector<std::string>{"state.txt", "stats.txt"}));
    }
    EXPECT_EQ(FileText(state).rfind("Iteration: 3\tZero: ", 0), 0u);
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"state.txt", "stats.txt"}));

    const std::vector<std::string> stats = Lines(FileText(dir / "stats.txt"));
    // A comment line with the settings, a line of titles and one row for each of the three
    // iterations.
    ASSERT_EQ(stats.size(), 5u);
    EXPECT_EQ(stats[0].rfind("# ", 0), 0u);
    EXPECT_NE(stats[0].find(" test_per_step=2, pop_grow_size=-2, initial_pop_size=6, target tester"),
              std::string::npos)
        << stats[0];
    EXPECT_EQ(stats[1], "iter\tq-max\tq-min\td-max\td-ave\td-min\tminutes");
    for (int k = 0; k < 3; ++k) {
        const std::vector<std::string> c = Columns(stats[2 + k]);
        ASSERT_EQ(c.size(), 7u) << stats[2 + k];
        EXPECT_EQ(c[0], "000" + std::to_string(k + 1));
        // The fake clock doesn't move in this test, so each step takes 0 minutes.
        EXPECT_EQ(c[6], "0");
    }
}

// A step returning 0 raises the count and any other value clears it; the run ends when the count
// reaches the absolute value of the criterion. For {0, 1, 0, 0, 5} with -2 the count goes 1, 0, 1,
// 2, so the run stops after four steps and the 5 is not used.
TEST_F(RunFixture, NegativeStopCountsSuccessiveZeroSteps)
{
    struct Row {
        std::vector<long double> script;
        KESL::Long stop;
        ULong iterations;
        std::string zeroAfter;
    };
    for (const Row& row : {Row{{0, 1, 0, 0, 5}, -2, 4, "2"}, Row{{0, 0, 1}, -2, 2, "2"},
                           Row{{0, 0.5, 0, 7, 0}, -1, 1, "1"}, Row{{2, 0, 0, 0}, -3, 4, "3"}}) {
        const Ptr<WatchedAlg> a(new WatchedAlg(dir, ""));
        a->initial_pop_size = 4;
        a->script = row.script;
        a->stop_criteria = row.stop;
        // The rows share one folder, and a state left by the row before would be resumed.
        std::remove(state.c_str());
        testing::internal::CaptureStdout();
        EXPECT_EQ(a->Run(state, tester, object), row.iterations);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Lines(FileText(state))[0],
                  "Iteration: " + std::to_string(row.iterations) + "\tZero: " + row.zeroAfter);
    }
}

TEST_F(RunFixture, ResumesFromItsStateAndAppendsRows)
{
    // Seven iterations done, one zero step counted, two genomes of three genes. The first has the
    // quality -1 from one result; the second has NaN and a count of 0, so no quality yet.
    const std::string resumed = "Iteration: 7\tZero: 1\nPopulation: 2 x 3\n-1\t1\t0\t0\t0\t\nNaN\t0\t1\t1\t1\t\n";
    WriteFile(state, resumed);
    // A second name of the old file: a new state file replaces it rather
    // than rewriting it in place.
    std::filesystem::create_hard_link(state, dir / "kept.txt");
    WriteFile(dir / "stats.txt", "old row\n");
    alg->stop_criteria = -2;
    // One more zero step takes the count from 1 to 2, which meets the criterion of -2, so the run
    // ends at iteration 8.
    alg->script = {0};
    EXPECT_EQ(RunQuietly(), 8u);
    // The genomes came from the file, so the tester was asked for none.
    EXPECT_TRUE(tester->populationSizes.empty());
    EXPECT_EQ(alg->populations, std::vector<std::string>{"2 x 3\n-1\t1\t0\t0\t0\t\nNaN\t0\t1\t1\t1\t\n"});
    EXPECT_EQ(Lines(FileText(state))[0], "Iteration: 8\tZero: 2");
    EXPECT_EQ(FileText(dir / "kept.txt"), resumed);
    const std::vector<std::string> stats = Lines(FileText(dir / "stats.txt"));
    // A resumed run adds its row under the old text and writes no heading lines again.
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0], "old row");
    EXPECT_EQ(Columns(stats[1]), (std::vector<std::string>{"0008", "-1.000", "0.000", "1", "1", "1", "0"}));

    // Already past a positive stop: no step at all.
    alg->stop_criteria = 5;
    // The state says 8, which is beyond 5. The run returns the stored count, and steps still holds
    // only the entry of the first run.
    EXPECT_EQ(RunQuietly(), 8u);
    EXPECT_EQ(alg->steps.size(), 1u);
}

TEST_F(RunFixture, DamagedPopulationGivesANewOneAndKeepsTheCounts)
{
    // The y spoils the size line of the population, while the counts above it can still be read.
    // The run therefore continues at iteration 4 with six new genomes and makes one step to reach
    // 5.
    WriteFile(state, "Iteration: 4\tZero: 0\nPopulation: 2 y 3\n-1\t1\t0\t0\t0\t\n");
    alg->stop_criteria = 5;
    EXPECT_EQ(RunQuietly(), 5u);
    EXPECT_EQ(tester->populationSizes, std::vector<ULong>{6});
    ASSERT_EQ(alg->states.size(), 1u);
    EXPECT_EQ(alg->states[0].rfind("Iteration: 4\tZero: 0\nPopulation: 6 x 3\n", 0), 0u);
    const std::vector<std::string> stats = Lines(FileText(dir / "stats.txt"));
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[2].rfind("0005\t", 0), 0u);
}

TEST_F(RunFixture, MinutesAreWholeMinutesOfTheStep)
{
    // Divided and cut off, not rounded: 59 seconds give 0, 61 give 1 and 179 give 2.
    for (ULong seconds : {59u, 61u, 179u}) {
        KESL::FakeClock clock;
        const Ptr<WatchedAlg> a(new WatchedAlg(dir, dir / "minutes.txt"));
        a->script = {1};
        a->clock = &clock;
        a->seconds = seconds;
        a->stop_criteria = 1;
        // Without a state each round is a new run, which also starts the statistics over: three
        // lines every time, although minutes.txt is there from the round before.
        std::remove(state.c_str());
        testing::internal::CaptureStdout();
        a->Run(state, tester, object);
        testing::internal::GetCapturedStdout();
        const std::vector<std::string> stats = Lines(FileText(dir / "minutes.txt"));
        ASSERT_EQ(stats.size(), 3u);
        EXPECT_EQ(Columns(stats[2]).back(), std::to_string(seconds / 60)) << seconds;
    }
}

TEST_F(RunFixture, CallersProcedureStaysOpenAndTheRunReports)
{
    const Ptr<RecordingLogger> log(new RecordingLogger);
    // Opened as the caller's own procedure, at depth 1. The run must close what it opens and no
    // more, so the depth is 1 again afterwards.
    log->ProcStart("CALLER", 1.0);
    alg->SetLogger(log);
    alg->stop_criteria = 3;
    testing::internal::CaptureStdout();
    EXPECT_EQ(alg->Run(state, tester, object), 3u);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log->depth, 1u);
    EXPECT_EQ(log->calls[1], "M:GEN_Optimization_start:GEN: start  optimization.");
    EXPECT_EQ(log->calls.back(), "M:GEN_Optimization_finish:OPT: finish optimization.");
    EXPECT_NE(out.find("Start GEN: popul=6, iterations=0, z-iterations=0\n"), std::string::npos) << out;
    for (const char* n : {"   1: q-max=", "   2: q-max=", "   3: q-max="})
        EXPECT_NE(out.find(n), std::string::npos) << n;
}

TEST_F(RunFixture, FixedTestsOncePerRunOtherwiseNewTestsAndNoQualities)
{
    alg->stop_criteria = 3;
    RunQuietly();
    EXPECT_EQ(tester->createTestsCalls, 1);
    // Only the first step sees genomes without any quality; with fixed tests the results stay
    // valid and are carried on.
    EXPECT_EQ(alg->anyQuality, (std::vector<bool>{false, true, true}));

    // A new tester, so its counts don't include the run above.
    const Ptr<TargetTester> fresh(new TargetTester({6, -4, 3}, object));
    const Ptr<WatchedAlg> a(new WatchedAlg(dir, ""));
    a->initial_pop_size = 5;
    a->test_per_step = 2;
    a->pop_grow_size = 0;
    a->fixed_tests = false;
    a->stop_criteria = 3;
    // The first run left a state at iteration 3, and resuming it with a criterion of 3 would make
    // no step.
    std::remove(state.c_str());
    testing::internal::CaptureStdout();
    a->Run(state, fresh, object);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fresh->createTestsCalls, 4);
    // Old qualities belong to old tests, so they must be cleared before each step, the second and
    // third included.
    EXPECT_EQ(a->anyQuality, (std::vector<bool>{false, false, false}));
    // Every genome runs on the new tests of every iteration.
    EXPECT_EQ(fresh->seen.size(), 3u * 5u * 2u);
    // The state keeps the qualities of the last step.
    EXPECT_EQ(FileText(state).find("NaN"), std::string::npos);
}

// Holds because the score depends on the genes alone, a genome keeps its quality between steps and
// the cut keeps the best. With new tests in each iteration the qualities would be worked out
// afresh.
TEST_F(RunFixture, BestQualityNeverFallsWithFixedTests)
{
    alg->stop_criteria = 12;
    alg->initial_pop_size = 8;
    RunQuietly();
    const std::vector<std::string> stats = Lines(FileText(dir / "stats.txt"));
    // Two heading lines and twelve rows; column 1 of a row is q-max.
    ASSERT_EQ(stats.size(), 14u);
    std::vector<double> best;
    for (std::size_t k = 2; k < stats.size(); ++k) best.push_back(std::stod(Columns(stats[k])[1]));
    for (std::size_t k = 1; k < best.size(); ++k) EXPECT_GE(best[k], best[k - 1]) << k;
    EXPECT_GT(best.back(), best.front());
}

TEST_F(RunFixture, StateThatCannotBeReplacedIsSkipped)
{
    // A folder in the state file's place: nothing replaces it.
    std::filesystem::create_directory(state);
    alg->stop_criteria = 2;
    // The run goes through both iterations although no state can be stored, and the listing below
    // shows that nothing extra stays in the folder.
    EXPECT_EQ(RunQuietly(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(state));
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"state.txt", "stats.txt"}));

    state = dir / "missing/state.txt";
    // There is no state to resume here either, so it is two full iterations again. The missing
    // folder must not be created.
    EXPECT_EQ(RunQuietly(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(RunFixture, AnExceptionLeavesTheLastCompletedIteration)
{
    // Every step runs six genomes on two tests; the second one fails.
    alg->pop_grow_size = 0;
    // New tests force every genome to run again in each iteration. With fixed tests and no growth
    // the second iteration would run nothing, and the failure would not come.
    alg->fixed_tests = false;
    // The first iteration takes 6 * 2 = 12 runs, so run 14 is the second one of the second
    // iteration. The tester's record isn't cleared between iterations, so its count goes on.
    tester->throwOn = 6 * 2 + 2;
    alg->stop_criteria = 5;
    testing::internal::CaptureStdout();
    EXPECT_THROW(alg->Run(state, tester, object), std::runtime_error);
    testing::internal::GetCapturedStdout();
    // The broken iteration leaves no trace: the state still says 1, and the statistics end with
    // the first row.
    EXPECT_EQ(Lines(FileText(state))[0].rfind("Iteration: 1\t", 0), 0u);
    const std::vector<std::string> stats = Lines(FileText(dir / "stats.txt"));
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[2].rfind("0001\t", 0), 0u);
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"state.txt", "stats.txt"}));
}

}  // namespace
