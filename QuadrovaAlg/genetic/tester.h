#pragma once
// What the genetic optimiser measures genomes with: a tester supplies the
// tests, the starting population and the quality of one test run; a test is
// one case it runs the tuned object on.
#include <list>
#include <string>

#include "core/method.h"
#include "core/root.h"
#include "core/types.h"
#include "genetic/genomable.h"
#include "genetic/population.h"

namespace KESL::GEN {

class IGenTest : public virtual Root {
public:
    // Shown between brackets in the optimiser's console line.
    virtual std::string Name() const { return ""; }
};

using GenTestPtr = Ptr<IGenTest>;
using GenTestList = std::list<GenTestPtr>;

class IGenTester : public virtual KESL::IMethod {
public:
    // n genomes (at least one): the object's current genome, then each a
    // random walk from the one before, genome j moving every gene by up to
    // s * j of its steps. No bounds apply and no genome has a quality.
    virtual Ptr<Population> CreatePopulation(const Ptr<IGenomable>& genomable, ULong n, ULong s);
    // n results of CreateTest in call order, null ones included.
    virtual GenTestList CreateTests(ULong n);
    // May be null: the optimiser skips a null test.
    virtual GenTestPtr CreateTest() = 0;
    // Runs the object, which already holds the genome under test; resultFile
    // is empty unless the result is to be saved. Larger is better.
    virtual long double RunTest(const GenTestPtr& test, const Ptr<IGenomable>& genomable, const char* resultFile) = 0;
    // The object tuned when the run names none; null when there is none.
    virtual Ptr<IGenomable> Genomable() const = 0;
    // One line on the tester and its settings.
    virtual std::string Description() const = 0;
};

}  // namespace KESL::GEN
