/*
 * Runs the tuning program inside the test process and judges it by its exit code, its printed text
 * and the files it leaves. A test first calls initKESL(), then works in its own scratch directory,
 * usually on a settings file that a new Objective has written. The program keeps its progress in a
 * state file, and the first genome there is the yardstick: the genes loaded back from the settings
 * file must match it. RunTune starts the program, while StateBest and StoredGenome read the two
 * files.
 */
#include "tune.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/init.h"
#include "genetic/gen_alg.h"
#include "genetic/genomable.h"
#include "genetic/population.h"
#include "job/objective.h"
#include "job/solution.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"
#include "tuning/ideal_tester.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// The arguments are taken by value because the program name is put in front and argv needs
// writable characters. Both output strings are optional and are overwritten, not appended to.
int RunTune(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr)
{
    args.insert(args.begin(), "quadrova-tune");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until TuneMain
    // returns.
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream o, e;
    const int rc = quadrova_tune::TuneMain(static_cast<int>(argv.size()), argv.data(), o, e);
    if (out) *out = o.str();
    if (err) *err = e.str();
    return rc;
}

// Finds the number printed after "label: ". For "best quality", 12 characters long and found at p,
// it starts at p + 14. A missing label gives NaN, which fails the comparisons made with it, so
// callers need no separate check.
double Reported(const std::string& out, const std::string& label)
{
    const std::size_t at = out.find(label + ": ");
    return at == std::string::npos ? std::nan("") : std::stod(out.substr(at + label.size() + 2));
}

// The first genome of a state file's population; null when it does not read.
GEN::GenomPtr StateBest(const std::string& path, ULong* iteration)
{
    std::ifstream in(path, std::ios::binary);
    ULong zero = 0;
    const Ptr<GEN::Population> population(new GEN::Population);
    // An empty population counts as unreadable too, since front() needs an element. The zero
    // counter is read because ReadState delivers it, and is then dropped.
    if (!GEN::ReadState(in, *iteration, zero, *population) || population->empty()) return GEN::GenomPtr();
    return population->front();
}

// Loads the algorithm part into a new Objective, so the genes come from the file and not from an
// object still in memory. The result is null when loading fails or the algorithm has no genome.
GEN::GenomPtr StoredGenome(const std::string& settings)
{
    const Ptr<Objective> back(new Objective);
    if (!StreamSucceeded(back->Load(settings.c_str(), kPartAlg))) return GEN::GenomPtr();
    const Ptr<GEN::IGenomable> alg = DynamicCast<GEN::IGenomable>(back->GetAlg());
    return alg ? alg->GetGenom() : GEN::GenomPtr();
}

// The tolerance is relative for large genes and absolute for small ones: a gene of 500 may differ
// by 0.0005, one of 0.2 by 0.000001.
void ExpectSameGenes(const GEN::GenomPtr& stored, const GEN::GenomPtr& best)
{
    ASSERT_TRUE(stored && best);
    ASSERT_EQ(stored->Size(), best->Size());
    for (ULong i = 0; i < best->Size(); ++i)
        EXPECT_NEAR(stored->GetAt(i), best->GetAt(i), 1e-6 * std::max(1.0, std::fabs(best->GetAt(i)))) << i;
}

const std::vector<std::string> kTiny = {"--items", "4-8", "--kinds", "1-2", "--population", "4", "--grow", "2",
                                        "--tests", "2", "--deadline", "3"};

// The extra arguments go behind the shared ones, which leaves the settings file last on the
// command line. kTiny itself is copied and stays as it is.
std::vector<std::string> Args(std::vector<std::string> more)
{
    std::vector<std::string> args = kTiny;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(TuneProgram, TunedGenomeIsStoredInTheSettingsFile)
{
    initKESL();
    testsupport::ScratchDir dir("tune");
    const std::string settings = dir.File("alg.q6a");
    const std::string state = dir.File("run.state");
    const std::string stats = dir.File("run.stats");
    // The settings file has to exist before the run, as a missing one is refused with exit code 1.
    ASSERT_EQ(Ptr<Objective>(new Objective)->WriteXml(settings.c_str(), kPartAlg, Ptr<Solution>()), kStreamOk);

    std::string out;
    ASSERT_EQ(RunTune(Args({"--stop", "2", "--state", state, "--stats", stats, settings}), &out), 0) << out;
    // Equality is allowed, since two iterations need not find anything better than the start.
    EXPECT_GE(Reported(out, "best quality"), Reported(out, "start quality")) << out;
    ULong iteration = 0;
    const GEN::GenomPtr best = StateBest(state, &iteration);
    EXPECT_EQ(iteration, 2u);
    ExpectSameGenes(StoredGenome(settings), best);
    // The exact set of names also shows that no temporary file stays behind.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"alg.q6a", "run.state", "run.stats"}));
}

// A state that does not hold the file's own genome, which could otherwise
// win the run again: the file must take the state's first genome.
TEST(TuneProgram, ResumedRunStoresTheFirstGenomeOfItsState)
{
    initKESL();
    testsupport::ScratchDir dir("tune-resume");
    const std::string settings = dir.File("alg.q6a");
    const Ptr<Objective> job(new Objective);
    ASSERT_EQ(job->WriteXml(settings.c_str(), kPartAlg, Ptr<Solution>()), kStreamOk);
    const Ptr<GEN::IGenomable> alg = DynamicCast<GEN::IGenomable>(job->GetAlg());
    const GEN::GenomPtr own = alg->GetGenom();
    const Ptr<GEN::Population> walk = Ptr<IdealTester>(new IdealTester)->CreatePopulation(alg, 5, 3);
    // Taking the front genome away is what keeps the file's own genome out of the state; the last
    // comparison with it depends on this.
    walk->pop_front();
    std::ostringstream text;
    // This is the heading that ReadState expects before the genomes: iteration, zero counter,
    // population.
    text << "Iteration: 0\tZero: 0\nPopulation: ";
    ASSERT_TRUE(walk->Write(text));
    // Without --state the program uses the settings path with ".state" added, so a file placed
    // there beforehand makes the run continue from it.
    testsupport::WriteBytes(settings + ".state", text.str());

    std::string out;
    ASSERT_EQ(RunTune(Args({"--stop", "1", settings}), &out), 0) << out;
    ULong iteration = 0;
    const GEN::GenomPtr best = StateBest(settings + ".state", &iteration);
    // The state started at iteration 0 and --stop is 1, so one iteration was added.
    EXPECT_EQ(iteration, 1u);
    // The own genome, run again on the same tests, may beat the whole state;
    // the best reported is the state's first.
    ASSERT_TRUE(best && best->HasQuality());
    EXPECT_NEAR(Reported(out, "best quality"), best->GetQuality(), 1e-6) << out;
    EXPECT_GE(Reported(out, "start quality"), 0.0) << out;
    const GEN::GenomPtr stored = StoredGenome(settings);
    ExpectSameGenes(stored, best);
    // Without this check, a run that left the settings file alone could go unnoticed if the
    // state's first genome happened to equal the old one.
    EXPECT_FALSE(stored->Equals(own));
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"alg.q6a", "alg.q6a.state"}));
}

// Exit code 2 stands for a command line that cannot be used, 1 for a settings file that cannot.
TEST(TuneProgram, RefusesWhatItCannotUse)
{
    initKESL();
    testsupport::ScratchDir dir("tune-bad");
    const std::string missing = dir.File("none.q6a");
    const std::string whole = dir.File("job.q6d");
    ASSERT_EQ(Ptr<Objective>(new Objective)->WriteXml(whole.c_str(), kPartData, Ptr<Solution>()), kStreamOk);
    const std::string jobText = testsupport::ReadBytes(whole);
    const std::string folder = dir.File("folder.q6a");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string noise = dir.File("noise.q6a");
    std::ofstream(noise, std::ios::binary) << "not a document at all";
    struct Case {
        std::vector<std::string> args;
        int rc;
        std::string says;
    };
    // In {"--tests", missing} the path is swallowed as the option's value, hence a bad value; with
    // the two swapped, nothing follows the option. The rows that pair a bad option with the
    // missing file expect the option to be reported, so options are judged before the file is
    // looked at.
    const Case cases[] = {
        {{}, 2, "no settings file given"},
        {{"--stop", "0", missing}, 2, "bad value for --stop"},
        {{"--items", "8", missing}, 2, "bad value for --items"},
        {{"--tests", missing}, 2, "bad value for --tests"},
        {{missing, "--tests"}, 2, "--tests needs a value"},
        {{missing}, 1, "none.q6a: no such file"},
        {{folder}, 1, "folder.q6a: cannot be read"},
        {{noise}, 1, "noise.q6a: not an algorithm-settings document (not an engine XML document)"},
        // A whole job is not overwritten with its settings alone.
        {{whole}, 1, "job.q6d: not an algorithm-settings document (it holds \"data\")"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(RunTune(c.args, nullptr, &err), c.rc) << c.says;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    // No refused run may create a state file or touch the job, whose bytes are compared with those
    // read before.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"folder.q6a", "job.q6d", "noise.q6a"}));
    EXPECT_EQ(testsupport::ReadBytes(whole), jobText);
}

// Redirected into a file, the progress is plain lines: a terminal's redraws
// (carriage returns, backspaced counters) would fill the file with noise.
TEST(TuneProgram, RedirectedProgressIsPlainLines)
{
    initKESL();
    testsupport::ScratchDir dir("tune-redirect");
    const std::string settings = dir.File("alg.q6a");
    ASSERT_EQ(Ptr<Objective>(new Objective)->WriteXml(settings.c_str(), kPartAlg, Ptr<Solution>()), kStreamOk);
    const std::string log = dir.File("out.txt");
    // Redirecting standard output affects the whole process, so it is done in a child. The child
    // answers with an error text, and an empty one means success.
    const std::string failure = testsupport::InChild([&]() -> std::string {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) return "no redirection";
        // The progress goes to the real standard output and not to the stream RunTune captures,
        // which is why the descriptor itself is redirected.
        const int rc = RunTune(Args({"--stop", "1", settings}));
        // Output to a file is held in a buffer, so it is flushed before the child ends.
        std::fflush(stdout);
        return rc == 0 ? std::string() : "tuning failed";
    });
    ASSERT_EQ(failure, "");
    const std::string text = testsupport::ReadBytes(log);
    // These two finds prove that progress arrived; an empty file would pass the last check as
    // well.
    EXPECT_NE(text.find("Start GEN"), std::string::npos) << text;
    EXPECT_NE(text.find("q-max="), std::string::npos) << text;
    EXPECT_EQ(text.find_first_of("\b\r"), std::string::npos) << text;
}

// The settings file that ships beside the program is the default algorithm as
// a new job writes it; when the defaults change, write it anew.
TEST(TuneProgram, ShippedSettingsAreTheDefaultAlgorithm)
{
    initKESL();
    testsupport::ScratchDir dir("tune-shipped");
    const std::string fresh = dir.File("default.q6a");
    ASSERT_EQ(Ptr<Objective>(new Objective)->WriteXml(fresh.c_str(), kPartAlg, Ptr<Solution>()), kStreamOk);
    // The build supplies the directory as a string macro. The comparison is byte for byte, so even
    // a changed line ending fails.
    const std::string shipped = std::string(QUADROVA_PROGRAM_DIR) + "/examp/default-algorithm.q6a";
    EXPECT_EQ(testsupport::ReadBytes(shipped), testsupport::ReadBytes(fresh)) << shipped;
}

}  // namespace
