/*
 * Sets up a search problem with a known answer, so tests can work out in advance what the
 * algorithm should report. A tester scores the genes of the object it is handed against a fixed
 * target, and logs the genes, file name, logger and times of each run that finishes. The object
 * and the tester are shared through Ptr, so a test can read their state after a step or a run. The
 * folder and text helpers let the tests lay down state files and read back what a run wrote.
 */
#pragma once
// Doubles for the genetic algorithm's tests: a tunable object with a few
// bounded genes, a tester whose quality is a known function of the genes,
// and a fresh folder per test.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/baselogger.h"
#include "genetic/gen_alg.h"
#include "support/genes.h"

namespace {

using KESL::ULong;
using KESL::GEN::GenomPtr;
using KESL::GEN::GenTestPtr;
using KESL::GEN::IGenomable;
using KESL::GEN::Population;

// Genes with bounds and steps; SetGenom takes the values.
class Dial : public virtual IGenomable {
public:
    std::vector<double> values, mins, maxs, steps;

    // The sizes come from values, not from v, which has been moved from by then. This works
    // because values is declared before the other vectors and members are initialised in
    // declaration order.
    Dial(std::vector<double> v, double lo, double hi, double step)
        : values(std::move(v)), mins(values.size(), lo), maxs(values.size(), hi), steps(values.size(), step)
    {
    }
    ULong GenomSize() const override { return static_cast<ULong>(values.size()); }
    GenomPtr GetGenom() const override { return testsupport::Genes(values); }
    bool SetGenom(const GenomPtr& g) override
    {
        // A null or too short genome is refused before anything is written, so the old values stay
        // whole. A longer one is accepted and its extra genes are ignored.
        if (!g || g->Size() < values.size()) return false;
        for (ULong i = 0; i < values.size(); ++i) values[i] = g->GetAt(i);
        return true;
    }
    double GeneMin(const ULong& i) const override { return mins[i]; }
    double GeneMax(const ULong& i) const override { return maxs[i]; }
    double GeneStep(const ULong& i) const override { return steps[i]; }
    std::string GeneName(const ULong&) const override { return "-"; }
};

class Case : public KESL::GEN::IGenTest {
public:
    explicit Case(std::string n) : name(std::move(n)) {}
    std::string Name() const override { return name; }
    std::string name;
};

// What the tester saw during one RunTest.
struct Seen {
    // Read from the object passed to RunTest, so they show what it held at that moment.
    std::vector<double> genes;
    std::string file;
    // True if the tester's logger was a ProgLogger while the test ran.
    bool progLogger = false;
    ULong start = 0, deadline = 0;
};

// Quality: minus the squared distance of the object's genes from a target.
// Throws on a chosen RunTest call; every third test can be null.
class TargetTester : public KESL::GEN::IGenTester {
public:
    std::vector<double> target;
    Ptr<Dial> object;
    // Counted from 1 against the length of seen, so clearing seen restarts the count; 0 matches no
    // call.
    int throwOn = 0;
    bool nullThird = false;
    int createTestsCalls = 0;
    std::vector<ULong> populationSizes;
    std::vector<Seen> seen;

    TargetTester(std::vector<double> t, Ptr<Dial> o) : target(std::move(t)), object(std::move(o)) {}

    KESL::GEN::GenTestList CreateTests(ULong n) override
    {
        // Counts the calls for tests, not the tests made; the base class still builds the list.
        ++createTestsCalls;
        return IGenTester::CreateTests(n);
    }
    Ptr<Population> CreatePopulation(const Ptr<IGenomable>& g, ULong n, ULong s) override
    {
        populationSizes.push_back(n);
        return IGenTester::CreatePopulation(g, n, s);
    }
    GenTestPtr CreateTest() override
    {
        ++made_;
        // made_ runs on across lists, so the null is every third test since the tester was built,
        // not the third of each list.
        if (nullThird && made_ % 3 == 0) return GenTestPtr();
        return GenTestPtr(new Case("t" + std::to_string(made_)));
    }
    long double RunTest(const GenTestPtr&, const Ptr<IGenomable>& g, const char* resultFile) override
    {
        // Thrown before anything is recorded, so a failed run leaves no entry in seen.
        if (static_cast<int>(seen.size()) + 1 == throwOn) throw std::runtime_error("test failed");
        Seen s;
        s.genes = testsupport::Values(g->GetGenom());
        s.file = resultFile;
        s.progLogger = DynamicCast<ProgLogger>(GetLogger()).get() != nullptr;
        s.start = GetStart();
        s.deadline = GetDeadline();
        seen.push_back(s);
        return Score(s.genes);
    }
    Ptr<IGenomable> Genomable() const override { return object; }
    std::string Description() const override { return "target tester"; }

    // The best score is 0, at the target itself. For target {5, -5, 2}, genes {5, -5, 0} score -4.
    // If the lengths differ, only the genes both have are compared.
    long double Score(const std::vector<double>& genes) const
    {
        long double sum = 0;
        for (std::size_t i = 0; i < genes.size() && i < target.size(); ++i)
            sum += (genes[i] - target[i]) * (genes[i] - target[i]);
        return -sum;
    }

private:
    int made_ = 0;
};

// A fresh folder, removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gen_alg_XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
        // only after this call.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temp folder");
        path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code e;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, e);
    }
    // A copy would remove the folder while the original still used it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // Names of the files in it, sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> out;
        // Lists one level only; a subfolder appears by its name like a file.
        for (const auto& e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
};

inline std::string FileText(const std::string& path)
{
    // A file that can't be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text can be read back as
    // soon as this returns.
    std::ofstream(path, std::ios::binary) << text;
}

// Keeps the given order and any duplicates; tests rely on both.
inline Ptr<Population> PopulationOf(const std::vector<std::vector<double>>& genomes)
{
    Ptr<Population> p(new Population);
    for (const auto& g : genomes) p->push_back(testsupport::Genes(g));
    return p;
}

// The state file text for these counts and this population.
inline std::string StateText(ULong iteration, ULong zero, const Population& p)
{
    std::ostringstream out;
    out << "Iteration: " << iteration << "\tZero: " << zero << "\nPopulation: ";
    p.Write(out);
    return out.str();
}

}  // namespace
