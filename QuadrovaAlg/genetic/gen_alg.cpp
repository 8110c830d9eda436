/*
 * Evolves a population of genomes toward higher test quality. Run loads or creates the population
 * and calls Step until the stop rule holds, saving the state after each step. Step lets Breed
 * append children, scores genomes that have no quality yet, sorts best first and moves the surplus
 * into the history, which later breeding consults to avoid repeats. The tests and the history are
 * members shared by these methods: Run sets both up, while a Step called on its own uses whatever
 * tests the object already holds.
 */
#include "genetic/gen_alg.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/baselogger.h"
#include "core/console.h"
#include "core/format.h"
#include "core/mergesort.h"
#include "core/numtext.h"
#include "io/atomic_file.h"

namespace KESL::GEN {

namespace {

// r / 32767 scaled to 0..x, both ends possible.
double Uniform(double x) { return static_cast<double>(KESL::Rand()) * x / KESL::kRandMax; }

// The first genome's length stands for the whole population. Zero means breeding is impossible,
// and testing for it keeps callers from taking a remainder or quotient by zero.
ULong FirstGenes(const Population& p) { return p.empty() || !p.front() ? 0 : p.front()->Size(); }

// Walks from the front, so the cost grows with the index. The index must be below the size;
// nothing here checks it.
const GenomPtr& At(const Population& p, ULong index)
{
    auto it = p.begin();
    for (ULong i = 0; i < index; ++i) ++it;
    return *it;
}

// The entry that r mod the size picks.
const GenomPtr& RandomEntry(const Population& p)
{
    // Needs a population that is not empty, since the remainder by zero is undefined; callers test
    // FirstGenes first.
    return At(p, static_cast<ULong>(KESL::Rand()) % static_cast<ULong>(p.size()));
}

void Print(const std::string& text) { ConsolePrint(text); }

// Toward zero, into the range of the %d columns; 0 for no number.
int Truncated(double v)
{
    // NaN is the only value that differs from itself.
    if (!(v == v)) return 0;
    const double t = std::trunc(v);
    // Limits are applied before the cast because converting a double outside the int range is
    // undefined.
    if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

int AsInt(std::int64_t v)
{
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The front is the best and the back the worst only after Step has sorted the population.
double QualityOf(const Population& p, bool first)
{
    if (p.empty()) return 0.0;
    const GenomPtr& g = first ? p.front() : p.back();
    return g ? g->GetQuality() : 0.0;
}

// Written beside the target and renamed over it once complete and synced, so
// an interruption or a full disk never leaves a cut state file; on any
// failure the old file stays.
void WriteState(const std::string& path, ULong iteration, ULong zero, const Population& p)
{
    std::ostringstream out;
    out << "Iteration: " << std::to_string(iteration) << "\tZero: " << std::to_string(zero) << "\n"
        << "Population: ";
    // The whole text is formed in memory first, so a population that fails to write never reaches
    // the file.
    if (p.Write(out) && out) ReplaceFile(path, out.str());
}

void Append(std::ofstream& out, const std::string& text)
{
    if (!out.is_open()) return;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushed line by line, so finished iterations are on record even if the run is broken off
    // later.
    out.flush();
}

// What a step leaves behind on every way out: the object's own genome and a
// tester without the step's logger and times.
class StepRestore {
public:
    // Must be constructed before the first SetGenom of a step, because the genome kept here is the
    // one put back at the end.
    StepRestore(const Ptr<IGenTester>& tester, const Ptr<IGenomable>& genomable)
        : tester_(tester), genomable_(genomable), kept_(genomable ? genomable->GetGenom() : GenomPtr())
    {
    }
    ~StepRestore()
    {
        // This may run while another exception is unwinding, where a second one escaping would end
        // the program. Step also calls Restore itself, so on the normal path errors do reach the
        // caller.
        try {
            Restore();
        } catch (...) {
        }
    }
    StepRestore(const StepRestore&) = delete;
    StepRestore& operator=(const StepRestore&) = delete;

    // Leaves done_ alone, so it can run after every test while the genome under test stays in
    // place.
    void ClearTester()
    {
        if (!tester_) return;
        tester_->SetStart(0);
        tester_->SetDeadline(0);
        tester_->SetLogger(Ptr<ILogger>());
    }
    void Restore()
    {
        if (done_) return;
        // Set before the work, so the destructor does not try again after an explicit Restore,
        // even one that threw.
        done_ = true;
        ClearTester();
        if (genomable_ && kept_) genomable_->SetGenom(kept_);
    }

private:
    Ptr<IGenTester> tester_;
    Ptr<IGenomable> genomable_;
    GenomPtr kept_;
    bool done_ = false;
};

}  // namespace

// Reads word by word: from "Iteration: 12" it takes the label, then parses 12. The label
// "Population:" must be consumed before the population reads its own part.
bool ReadState(std::istream& in, ULong& iteration, ULong& zero, Population& p)
{
    std::string word, number;
    if (!(in >> word >> number) || !ParseULongWord(number, iteration)) return false;
    if (!(in >> word >> number) || !ParseULongWord(number, zero)) return false;
    if (!(in >> word)) return false;
    return p.Read(in);
}

bool QualityOrder::operator()(const GenomPtr& a, const GenomPtr& b) const
{
    // A genome precedes a null, and two nulls precede neither way, as a strict ordering requires.
    if (!a || !b) return a && !b;
    return highestFirst ? b->GetQuality() < a->GetQuality() : a->GetQuality() < b->GetQuality();
}

GetAlgImpl::GetAlgImpl(std::string statFileName) : stat_file_name(std::move(statFileName)) {}

Population& GetAlgImpl::History()
{
    if (!history) history = new Population;
    return *history;
}

GenomPtr GetAlgImpl::Crossover(const Ptr<Population>& population)
{
    if (!population || FirstGenes(*population) == 0) return GenomPtr();
    const GenomPtr a = RandomEntry(*population);
    const GenomPtr b = RandomEntry(*population);
    if (!a || !b) return GenomPtr();
    const ULong m = FirstGenes(*population);
    GenomPtr child(new Genom(m, 0.0));
    // The cut lies in 0..m-1, so the last gene always comes from b, and a cut of 0 copies b whole.
    // With 5 genes and a draw of 12 the cut is 2: genes 0 and 1 come from a, 2 to 4 from b.
    const ULong cut = static_cast<ULong>(KESL::Rand()) % m;
    for (ULong i = 0; i < m; ++i) child->SetAt(i, i < cut ? a->GetAt(i) : b->GetAt(i));
    return child;
}

GenomPtr GetAlgImpl::Mutate(const Ptr<Population>& population, const Ptr<IGenomable>& genomable)
{
    if (!population || FirstGenes(*population) == 0) return GenomPtr();
    const GenomPtr& parent = RandomEntry(*population);
    if (!parent) return GenomPtr();
    GenomPtr child(dynamic_cast<Genom*>(parent->Clone()));
    const ULong m = FirstGenes(*population);
    const double share = static_cast<double>(m) * mutation_prob;
    // A share that is negative or not a number gives no changes, and a huge one is capped before
    // the cast. With 25 genes and a probability of 0.1 the share is 2.5 and k starts at 2.
    std::int64_t k = !(share > 0.0) ? 0 : share >= 4294967295.0 ? 4294967295LL : static_cast<std::int64_t>(share);
    if (k < static_cast<std::int64_t>(m) - 1) {
        // The fraction of a change left over, so that m * mutation_prob genes
        // change on average.
        const double u = Uniform(1.0 / m);
        // Continuing that example, u lies in 0..0.04 and the threshold is 0.1 - 2/25 = 0.02, so
        // about half the children get a third change.
        if (u < mutation_prob - static_cast<double>(k) / m) ++k;
    }
    const ULong n = child->Size();
    for (std::int64_t c = 0; c < k && n > 0; ++c) {
        const ULong j = static_cast<ULong>(KESL::Rand()) % n;
        // Gives -3 to 3 steps. A draw of 0 changes nothing and a gene may be picked twice, so
        // fewer than k genes can differ in the end.
        const int s = KESL::Rand() % 7 - 3;
        // Skips only after both draws, so the random sequence advances equally with or without an
        // object.
        if (!genomable) continue;
        const double value = child->GetAt(j) + genomable->GeneStep(j) * s;
        // A step beyond the bounds is dropped, not clamped: 9 plus 3 with a maximum of 10 leaves
        // 9.
        if (genomable->GeneMin(j) <= value && value <= genomable->GeneMax(j)) child->SetAt(j, value);
    }
    return child;
}

void GetAlgImpl::Breed(const Ptr<Population>& population, const Ptr<IGenomable>& genomable)
{
    if (!population || FirstGenes(*population) == 0) return;
    Population& p = *population;
    Population& past = History();
    const std::int64_t n = static_cast<std::int64_t>(p.size());
    // From 100 genomes, a setting of 50 aims at 150 and -3 at 300. The target is fixed before the
    // loop, while children already added can become parents.
    const std::int64_t target = pop_grow_size >= 0 ? n + pop_grow_size : -static_cast<std::int64_t>(pop_grow_size) * n;
    int misses = 0;
    while (static_cast<std::int64_t>(p.size()) < target) {
        const std::size_t before = p.size();
        GenomPtr child;
        if (Uniform(1.0) < crossover_prob) {
            child = Crossover(population);
        } else {
            // With 4 genes and a mutation probability of 0.1, u lies in 0..0.25 and about 40% of
            // these children are mutants; above 10 genes all of them are.
            const double u = Uniform(1.0 / FirstGenes(p));
            child = u < mutation_prob ? Mutate(population, genomable) : Crossover(population);
        }
        if (child && !p.Contains(child) && !past.Contains(child)) p.push_back(child);
        if (p.size() == before) {
            // Ends the loop when new combinations have become rare or run out; a null child counts
            // as a miss too.
            if (++misses >= 50) break;
        } else {
            misses = 0;
        }
    }
}

long double GetAlgImpl::Step(const Ptr<Population>& population, const Ptr<IGenTester>& tester,
                             const Ptr<IGenomable>& genomable, ULong iter)
{
    if (!population) return 0.0L;
    Population& p = *population;
    Print(FormatC(64, "\r% 4d: evaluating ...", AsInt(iter)));
    // Cloned before breeding, because the population is changed in place and the distance at the
    // end needs the old one.
    const Ptr<Population> before = DynamicCast<Population>(Ptr<Root>(p.Clone()));
    const std::size_t oldSize = p.size();

    ProcStart("GEN_STEP_EVALUATE", 0.1);
    Breed(population, genomable);
    ProcFinish();
    Progress(0.1);

    StepRestore restore(tester, genomable);
    ProcStart("GEN_STEP_QUALIFY", 0.8);
    std::string resultFile;
    ULong gi = 0;
    for (auto entry = p.begin(); entry != p.end(); ++entry, ++gi) {
        const GenomPtr genom = *entry;
        // Genomes scored in an earlier step keep their quality and cost no new test runs.
        if (!genom || genom->HasQuality() || !tester) continue;
        ProcStart("GEN_STEP_QUALIFY_ITER", 1.0 / static_cast<double>(p.size()));
        long double last = 0.0L;
        ULong ti = 0;
        for (auto test = tests.begin(); test != tests.end(); ++test, ++ti) {
            // A missing test is skipped but still counted, so test numbers match positions in the
            // list.
            if (!*test) continue;
            const std::string when = TimeToText(CurrentTime(), "%d-%H:%M");
            Print(FormatC(1024, "\r%s% 4d: gen #%03d(%03d), tst #%03d(%03d)[%s], q-last=%5.3f ...       ",
                          when.c_str(), AsInt(std::int64_t(iter) + 1), AsInt(std::int64_t(gi) + 1),
                          AsInt(static_cast<std::int64_t>(p.size())), AsInt(std::int64_t(ti) + 1),
                          AsInt(test_per_step), (*test)->Name().c_str(), static_cast<double>(last)));
            tester->SetLogger(MakePtr<ProgLogger>());
            if (genomable) genomable->SetGenom(genom);
            if (test_deadline > 0) {
                // The limit starts afresh for each test: 60 seconds at clock 1000 gives a deadline
                // of 1060.
                const ULong now = ClockSeconds();
                tester->SetStart(now);
                tester->SetDeadline(now + test_deadline);
            }
            resultFile.clear();
            // Numbers in the name start at 1: iteration 0, genome 4, test 1 gives
            // res/i0001g005t002.q6d. Without saving, the tester gets an empty name.
            if (save_test_results)
                resultFile = FormatC(256, "res/i%04dg%03dt%03d.q6d", AsInt(std::int64_t(iter) + 1),
                                     AsInt(std::int64_t(gi) + 1), AsInt(std::int64_t(ti) + 1));
            const long double q = tester->RunTest(*test, genomable, resultFile.c_str());
            last = q;
            genom->AddQuality(static_cast<double>(q));
            restore.ClearTester();
        }
        ProcFinish();
    }
    Progress(1.0);
    ProcFinish();
    // Breeding had a share of 0.1 and qualifying 0.8, which leaves 0.1 for the sorting.
    Progress(0.9);

    ProcStart("GEN_STEP_RESORT", 0.1);
    restore.Restore();
    // Must come before the cut, which removes entries from the back and so has to find the worst
    // there.
    KESL::ListMergeSort(p, QualityOrder{true});
    Population& past = History();
    while (p.size() > oldSize) {
        past.push_back(p.back());
        p.pop_back();
    }
    ProcFinish();
    Progress(1.0);
    return before ? before->MaxNearestDistance(population) : 0.0L;
}

ULong GetAlgImpl::Run(const std::string& stateFile, const Ptr<IGenTester>& tester, const Ptr<IGenomable>& genomableArg)
{
    if (!tester) return 0;
    Ptr<IGenomable> genomable = genomableArg;
    // The state file does not hold the history, so a resumed run starts without the genomes cut
    // earlier.
    history = new Population;
    tests = tester->CreateTests(test_per_step);
    if (!genomable) genomable = tester->Genomable();
    Ptr<Population> p(new Population);
    iteration = 0;
    ULong zero = 0;

    bool resumed = false;
    {
        // The inner scope closes the file before WriteState replaces it, which some platforms
        // refuse while it is open.
        std::ifstream in(stateFile, std::ios::binary);
        if (in.is_open()) resumed = ReadState(in, iteration, zero, *p);
    }
    std::ofstream stats;
    if (resumed) {
        if (!stat_file_name.empty()) stats.open(stat_file_name, std::ios::binary | std::ios::app);
    } else {
        p = tester->CreatePopulation(genomable, initial_pop_size, 1);
        if (!p) p = new Population;
        // Saved before the first step, so a run interrupted during it can resume from the same
        // population.
        WriteState(stateFile, iteration, zero, *p);
        if (!stat_file_name.empty()) {
            stats.open(stat_file_name, std::ios::binary | std::ios::trunc);
            if (stats.is_open()) {
                const std::string date = TimeToText(CurrentTime(), "%Y-%m-%d");
                const std::string description = tester->Description();
                Append(stats, FormatC(1024 + description.size(),
                                      "# %s test_per_step=%d, pop_grow_size=%d, initial_pop_size=%d, %s\n",
                                      date.c_str(), AsInt(test_per_step), static_cast<int>(pop_grow_size),
                                      AsInt(initial_pop_size), description.c_str()));
                Append(stats, "iter\tq-max\tq-min\td-max\td-ave\td-min\tminutes\n");
            }
        }
    }

    Print(FormatC(128, "Start GEN: popul=%d, iterations=%d, z-iterations=%d\n",
                  AsInt(static_cast<std::int64_t>(p->size())), AsInt(iteration), AsInt(zero)));
    MessageF("GEN_Optimization_start", "GEN: start  optimization.");

    const std::int64_t s = stop_criteria;
    // A value of 50 stops at iteration 50, -10 after ten successive unchanged steps. Counters come
    // from the state file, so a resumed run that already meets the rule takes no step.
    while ((s > 0 && std::int64_t(iteration) < s) || (s < 0 && std::int64_t(zero) < -s) || s == 0) {
        const ULong t0 = ClockSeconds();
        const long double q = Step(p, tester, genomable, iteration);
        const ULong t1 = ClockSeconds();
        const KESL::GEN::DistanceStats d = p->DistanceStats();
        const int next = AsInt(std::int64_t(iteration) + 1);
        const double qMax = QualityOf(*p, true), qMin = QualityOf(*p, false);
        const std::string when = TimeToText(t1, "%d-%H:%M");
        Print(FormatC(256, "\r%s% 4d: q-max=%5.3f, q-min=%5.3f, d-max=%d, d-ave=%d, d-min=%d\n", when.c_str(), next,
                      qMax, qMin, Truncated(d.max), Truncated(d.ave), Truncated(d.min)));
        // The deadline is checked here; the caller's procedures are its own.
        CheckDeadline();
        // Counted and saved only after the deadline check, so an exception from it leaves the file
        // at the previous iteration.
        ++iteration;
        zero = q == 0.0L ? zero + 1 : 0;
        WriteState(stateFile, iteration, zero, *p);
        // Whole minutes, cut toward zero: 150 seconds give 2. Signed arithmetic keeps a clock set
        // back from wrapping to a huge value.
        const std::int64_t minutes = (std::int64_t(t1) - std::int64_t(t0)) / 60;
        Append(stats, FormatC(256, "%04d\t%5.3f\t%5.3f\t%d\t%d\t%d\t%d\n", next, qMax, qMin, Truncated(d.max),
                              Truncated(d.ave), Truncated(d.min), AsInt(minutes)));
        if (!fixed_tests) {
            // Qualities from different tests do not compare, so all are cleared and the next step
            // scores every genome again.
            tests = tester->CreateTests(test_per_step);
            for (const GenomPtr& g : *p)
                if (g) g->ResetQuality();
        }
    }

    Progress(1.0);
    MessageF("GEN_Optimization_finish", "OPT: finish optimization.");
    stats.close();
    // Includes the iterations of earlier runs when resumed.
    return iteration;
}

}  // namespace KESL::GEN
