/*
 * Turns command-line options into one tuning run: the settings file is checked and loaded, its
 * algorithm's genome is evolved by the genetic engine against an ideal-task tester, and the best
 * genome is written back. The population comes back through the state file, whose path goes to the
 * engine and which is read again after the run. The loaded job, the tester and the engine share
 * one algorithm object, so whichever genome was set last is the one tested or saved. Failures
 * before the write leave through an early return, with a message on the error stream.
 */
#include "tune.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "core/format.h"
#include "core/numtext.h"
#include "core/types.h"
#include "engine/init.h"
#include "genetic/gen_alg.h"
#include "genetic/genom.h"
#include "genetic/population.h"
#include "io/xml.h"
#include "job/job_io.h"
#include "job/objective.h"
#include "job/solution.h"
#include "tuning/ideal_tester.h"

namespace quadrova_tune {

namespace {

using KESL::Long;
using KESL::ULong;
using KESL::GEN::GenomPtr;

// Goes to the output stream for a help request and to the error stream after bad options. The
// defaults quoted here are typed by hand, so a changed default in Options has to be changed here
// too.
const char kUsage[] =
    "usage: quadrova-tune [options] SETTINGS\n"
    "Tunes the genome of an algorithm-settings file on ideal tasks (a vehicle cut\n"
    "into boxes that fill it) and writes the best genome back into the file.\n"
    "  --items MIN-MAX     items of a task (default 40-120)\n"
    "  --kinds MIN-MAX     limit on the item kinds of a task (default 5-12); tasks\n"
    "                      of one or two kinds fill alike whatever the genome\n"
    "  --population N      genomes of a new population (default 6)\n"
    "  --grow N            children per step: N >= 0 added to the population size,\n"
    "                      -K the size times K (default -2)\n"
    "  --tests N           tests per step (default 3)\n"
    "  --deadline SECONDS  time for one test run, 0 for none (default 20)\n"
    "  --stop N            N > 0 iterations, N < 0 that many steps in a row\n"
    "                      without change (default 3)\n"
    "  --state FILE        state file to resume from and keep (default SETTINGS.state)\n"
    "  --stats FILE        statistics file (default none)\n";

// The initial values stand for options not given. An empty settings path means none was seen yet,
// and ParseOptions fills an empty state path before it succeeds.
struct Options {
    std::string settings;
    ULong minItems = 40, maxItems = 120;
    ULong minKinds = 5, maxKinds = 12;
    ULong population = 6;
    // The sign picks the meaning: with a population of 6, a value of 4 stands for 6 + 4 = 10
    // children and -2 for 6 * 2 = 12.
    Long grow = -2;
    ULong tests = 3;
    ULong deadline = 20;
    Long stop = 3;
    std::string state;
    std::string stats;
};

// Whole decimal words only, as the engine reads numbers from files.
bool ParseRange(const std::string& text, ULong& lo, ULong& hi)
{
    // Splits at the first dash, so "40-120" gives 40 and 120, while a lone "40" is refused. The
    // low bound may already be stored when the high one fails; the caller then gives up on the
    // whole command line.
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) return false;
    return KESL::ParseULongWord(text.substr(0, dash), lo) && KESL::ParseULongWord(text.substr(dash + 1), hi);
}

// False with a message for anything that cannot be used.
bool ParseOptions(int argc, char** argv, Options& o, std::ostream& err)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Two dashes mark an option; any other word, even one with a single dash, is taken as the
        // settings path.
        if (arg.rfind("--", 0) != 0) {
            if (!o.settings.empty()) {
                err << "only one settings file, not also " << arg << "\n";
                return false;
            }
            o.settings = arg;
            continue;
        }
        if (i + 1 >= argc) {
            err << arg << " needs a value\n";
            return false;
        }
        // The next word is consumed whatever it looks like, which is what lets "--grow -2"
        // through. The increment keeps the loop from reading the value as an argument of its own.
        const char* value = argv[++i];
        // Each branch reports a bad value through this flag, so one message below serves them all.
        // For the two paths the comma expression stores the value and yields true, and an empty
        // word is refused before it is stored.
        bool ok = true;
        if (arg == "--items")
            ok = ParseRange(value, o.minItems, o.maxItems) && o.minItems > 0 && o.maxItems > 0;
        else if (arg == "--kinds")
            ok = ParseRange(value, o.minKinds, o.maxKinds) && o.minKinds > 0 && o.maxKinds > 0;
        else if (arg == "--population")
            ok = KESL::ParseULongWord(value, o.population) && o.population > 0;
        else if (arg == "--grow")
            ok = KESL::ParseLongWord(value, o.grow) && o.grow >= -1000 && o.grow <= 1000000;
        else if (arg == "--tests")
            ok = KESL::ParseULongWord(value, o.tests) && o.tests > 0;
        else if (arg == "--deadline")
            ok = KESL::ParseULongWord(value, o.deadline);
        else if (arg == "--stop")
            // A run without end would never write the settings back.
            ok = KESL::ParseLongWord(value, o.stop) && o.stop != 0 && o.stop >= -1000000 && o.stop <= 1000000;
        else if (arg == "--state")
            ok = *value && (o.state = value, true);
        else if (arg == "--stats")
            ok = *value && (o.stats = value, true);
        else {
            err << "unknown option " << arg << "\n";
            return false;
        }
        if (!ok) {
            err << "bad value for " << arg << ": " << value << "\n";
            return false;
        }
    }
    if (o.settings.empty()) {
        err << "no settings file given\n";
        return false;
    }
    // Done after the loop so that the order of arguments does not matter: "a.xml" gives
    // "a.xml.state" unless a state file was named.
    if (o.state.empty()) o.state = o.settings + ".state";
    return true;
}

// Empty when the file is an algorithm-settings document, else what it is.
std::string SettingsProblem(const std::string& path)
{
    std::error_code ec;
    // With the error code argument a failed query does not throw; it gives a status that the
    // checks below can sort out.
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(st)) return "no such file";
    if (std::filesystem::is_directory(st)) return "cannot be read: it is a folder";
    {
        // Opened only to get the system's reason for a failure; the inner scope closes the file
        // again before it is sniffed.
        std::ifstream probe(path, std::ios::binary);
        if (!probe.is_open()) return std::string("cannot be read: ") + std::strerror(errno);
    }
    KESL::Q6D::DocumentForm form = KESL::Q6D::DocumentForm::Unknown;
    const KESL::Q6D::StreamResult sniffed = KESL::Q6D::SniffDocument(path, form);
    if (sniffed == KESL::Q6D::kStreamCannotOpen) return "cannot be read";
    if (sniffed != KESL::Q6D::kStreamOk || form != KESL::Q6D::DocumentForm::EngineXml)
        return "not an algorithm-settings document (not an engine XML document)";
    KESL::XML doc(path, KESL::IOF::kIn, "", "", "windows-1251");
    if (!doc.IsOpen()) return "not an algorithm-settings document (it does not read as XML)";
    const std::string object = doc.GetObjectName();
    // Being readable engine XML is not enough: the name of the stored object must map to the
    // algorithm part.
    if (KESL::Q6D::KindOfObjectName(object) != KESL::Q6D::kPartAlg)
        return "not an algorithm-settings document (it holds \"" + object + "\")";
    return std::string();
}

// The population a run left in its state file.
Ptr<KESL::GEN::Population> ReadState(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    ULong iteration = 0, zero = 0;
    // The iteration and zero values are read only because the reader hands them out with the
    // population. A null result covers both a file that does not open and one that does not parse.
    const Ptr<KESL::GEN::Population> population(new KESL::GEN::Population);
    if (!in.is_open() || !KESL::GEN::ReadState(in, iteration, zero, *population)) return Ptr<KESL::GEN::Population>();
    return population;
}

// The quality the run gave the starting genome. A resumed run may have lost
// it; the genome then runs on the run's tests as a step runs it.
double StartQuality(KESL::GEN::GetAlgImpl& ga, const KESL::GEN::Population& last, const GenomPtr& start,
                    KESL::Q6D::IdealTester& tester, const Ptr<KESL::GEN::IGenomable>& genomable)
{
    // The final population is searched before the history, which may be null, and the first equal
    // genome that has a quality wins.
    const KESL::GEN::Population* const seen[] = {&last, ga.history.get()};
    for (const KESL::GEN::Population* p : seen) {
        if (!p) continue;
        for (const GenomPtr& g : *p)
            if (g && g->HasQuality() && g->Equals(start)) return g->GetQuality();
    }
    // Works on a clone, so resetting and adding quality leaves the starting genome alone. The
    // reset makes the result rest on the tests below and not on a quality copied along.
    const GenomPtr probe = DynamicCast<KESL::GEN::Genom>(Ptr<Root>(start->Clone()));
    probe->ResetQuality();
    for (const KESL::GEN::GenTestPtr& test : ga.tests) {
        if (!test) continue;
        genomable->SetGenom(probe);
        // The option is a duration but the tester takes a point in time: at clock 1000 with 20
        // seconds the deadline is 1020. It is computed anew for each test, so a slow one does not
        // eat into the next.
        if (ga.test_deadline > 0) {
            const ULong now = KESL::ClockSeconds();
            tester.SetStart(now);
            tester.SetDeadline(now + ga.test_deadline);
        }
        probe->AddQuality(static_cast<double>(tester.RunTest(test, genomable, "")));
        // Zero clears the deadline, so none is left behind on the shared tester.
        tester.SetDeadline(0);
    }
    return probe->HasQuality() ? probe->GetQuality() : 0.0;
}

int Tune(const Options& o, std::ostream& out, std::ostream& err)
{
    initKESL();
    // The file is written back as settings alone, so a whole job would lose
    // everything else; only a settings document is taken.
    const std::string problem = SettingsProblem(o.settings);
    if (!problem.empty()) {
        err << o.settings << ": " << problem << "\n";
        return 1;
    }
    const Ptr<KESL::Q6D::Objective> job(new KESL::Q6D::Objective);
    const KESL::Q6D::StreamResult read = job->Load(o.settings.c_str(), KESL::Q6D::kPartAlg);
    if (!KESL::Q6D::StreamSucceeded(read)) {
        err << o.settings << ": not read as algorithm settings (code " << int(read) << ")\n";
        return 1;
    }
    // The same algorithm object seen through its genome interface; null when it has none. Setting
    // a genome here therefore changes what the tester runs and what the job writes.
    const Ptr<KESL::GEN::IGenomable> genomable = DynamicCast<KESL::GEN::IGenomable>(job->GetAlg());
    if (!genomable || genomable->GenomSize() == 0) {
        err << o.settings << ": the algorithm has no genome\n";
        return 1;
    }
    // Fetched before the engine gets the algorithm, since StartQuality needs it once the run is
    // over.
    const GenomPtr start = genomable->GetGenom();

    const Ptr<KESL::Q6D::IdealTester> tester(new KESL::Q6D::IdealTester);
    tester->alg = job->GetAlg();
    tester->min_items = o.minItems;
    tester->max_items = o.maxItems;
    tester->min_types = o.minKinds;
    tester->max_types = o.maxKinds;

    const Ptr<KESL::GEN::GetAlgImpl> ga(new KESL::GEN::GetAlgImpl(o.stats));
    ga->test_per_step = o.tests;
    ga->test_deadline = o.deadline;
    ga->pop_grow_size = o.grow;
    ga->initial_pop_size = o.population;
    ga->stop_criteria = o.stop;
    const ULong iterations = ga->Run(o.state, Ptr<KESL::GEN::IGenTester>(tester.get()), genomable);

    const Ptr<KESL::GEN::Population> last = ReadState(o.state);
    // An unreadable state, an empty population and a null first entry all end here, before the
    // settings file is touched.
    if (!last || last->empty() || !last->front()) {
        err << o.state << ": no population to take the best genome from\n";
        return 1;
    }
    // The front entry is taken as the best without comparing qualities, so this relies on the
    // state keeping the best genome first.
    const GenomPtr best = last->front();
    // Has to come before the best genome is set: the fallback tests put the starting genome into
    // the algorithm, and that one would be saved instead.
    const double startQuality = StartQuality(*ga, *last, start, *tester, genomable);

    if (!genomable->SetGenom(best)) {
        err << o.settings << ": the best genome does not fit the algorithm\n";
        return 1;
    }
    // Written whole beside the old file and renamed over it.
    const KESL::Q6D::StreamResult written =
        job->WriteXml(o.settings.c_str(), KESL::Q6D::kPartAlg, Ptr<KESL::Q6D::Solution>());
    if (!KESL::Q6D::StreamSucceeded(written)) {
        err << o.settings << ": not written (code " << int(written) << ")\n";
        return 1;
    }
    // The cast makes the argument match %u whatever the width of ULong. A best genome without a
    // quality is reported as 0.
    out << KESL::FormatC(160, "iterations: %u\nstart quality: %.6f\nbest quality: %.6f\n",
                         static_cast<unsigned>(iterations), startQuality,
                         best->HasQuality() ? best->GetQuality() : 0.0);
    return 0;
}

}  // namespace

int TuneMain(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    Options options;
    // Help is recognised only as the sole argument; beside others these words go through
    // ParseOptions like the rest.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        out << kUsage;
        return 0;
    }
    if (!ParseOptions(argc, argv, options, err)) {
        err << kUsage;
        return 2;
    }
    // Exceptions from the run end here as a message and code 1, so the caller gets a return value
    // in their place.
    try {
        return Tune(options, out, err);
    } catch (const std::exception& e) {
        err << "tuning failed: " << e.what() << "\n";
    } catch (...) {
        err << "tuning failed\n";
    }
    return 1;
}

}  // namespace quadrova_tune
