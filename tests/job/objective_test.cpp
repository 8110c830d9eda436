/*
 * Exercises the job object from construction through storage, copying, merging and extraction. A
 * job holds an algorithm, a task with vehicle, item and item-type lists, an ordered list of
 * entries (calculations and reports) and a running count for new items. The fixture registers the
 * object creators before a test body runs, because a job asks them for its algorithm as it is
 * constructed. Much of the checking compares raw pointers, since the difference between a shared
 * object and a copy is what separates the job's operations from one another. Optional parts are
 * set to null on purpose to pin what is then supplied, refused or left missing.
 */
#include "job/objective.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/method.h"
#include "engine/creator.h"
#include "genetic/creator.h"
#include "job/solution.h"
#include "model/axles.h"
#include "model/item_impl.h"
#include "model/veh_info.h"
#include "model/vehicle_kind.h"
#include "support/model_xml.h"
#include "support/stored_chain.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Every creator a job reaches: the default algorithm, its presets, the
// report and the objects a document names.
class JobTest : public ::testing::Test {
protected:
    // Members are built before the test body and released after it, so jobs made inside a test
    // find these creators. With the algorithm creator absent, a new job has no algorithm, as the
    // last test shows.
    RootFactory::Scoped models{&CreateModelObject};
    RootFactory::Scoped algs{&CreateAlgObject};
    RootFactory::Scoped genetic{&KESL::GEN::CreateObject};

    static Ptr<IVehicle> Vehicle(VehicleKind kind, const std::string& name, ULong quantity)
    {
        // A null prototype asks for a vehicle with the defaults of its kind, such as the length of
        // 10000 that later tests rely on.
        Ptr<IVehicle> v = MakeVehicle(kind, Ptr<IVehicle>());
        v->SetName(name);
        v->SetQuantity(quantity);
        return v;
    }
    static Ptr<IItem> Item(const std::string& name, ULong quantity)
    {
        return Ptr<IItem>(new Item3dImpl(name, 400, 300, 200, quantity, 0x112233, 2.5));
    }
    static Ptr<Solution> Calc() { return Ptr<Solution>(new Solution(0, 0)); }
    // Entries are told apart by their reports' names; any other entry is
    // "calc".
    static std::string EntryName(const Ptr<IStorage>& entry)
    {
        // The report cast is tried first, so a null entry has to pass through it as a null report
        // before the next line names it.
        if (const Ptr<IReport> r = DynamicCast<IReport>(entry)) return r->GetName();
        return entry ? "calc" : "null";
    }
    static std::vector<std::string> EntryNames(const Objective& job)
    {
        std::vector<std::string> out;
        for (const Ptr<IStorage>& e : job.GetEntries()) out.push_back(EntryName(e));
        return out;
    }
    // Reads the speed from a freshly created algorithm instead of a literal, so the tests follow a
    // change of the default. The cast to Char matches the type in which the job's speed is
    // compared.
    static Char DefaultSpeed()
    {
        const Ptr<IQuadrova> alg = DynamicCast<IQuadrova>(CreateAlgObject("AlgParam"));
        alg->SetDefaults();
        return static_cast<Char>(alg->GetSpeed());
    }
};

TEST_F(JobTest, NewJobHoldsAnEmptyTaskAndTheDefaultAlgorithm)
{
    const Ptr<Objective> job(new Objective);
    EXPECT_EQ(job->ClassName(), "Objective");
    EXPECT_TRUE(job->GetEntries().empty());
    ASSERT_TRUE(job->GetAlg());
    EXPECT_EQ(job->GetAlg()->ClassName(), "AlgParam");
    EXPECT_EQ(job->GetSpeed(), DefaultSpeed());
    const Ptr<ITask> task = job->GetTask();
    // The interface pointer hides the concrete class, so the cast checks which task class the job
    // made.
    ASSERT_TRUE(dynamic_cast<TaskSimple*>(task.get()));
    ASSERT_TRUE(task->GetVehicles() && task->GetItemTypes() && task->GetItems());
    EXPECT_TRUE(task->GetVehicles()->empty() && task->GetItemTypes()->empty() && task->GetItems()->empty());
    // The job hands out the task's own lists. Pushing into the list from GetVehicles or GetItems
    // therefore changes the task, and the rest of the tests fill jobs that way.
    EXPECT_EQ(job->GetVehicles(), task->GetVehicles());
    EXPECT_EQ(job->GetItems(), task->GetItems());
    EXPECT_TRUE(job->IsEmpty());

    EXPECT_TRUE(job->SetSpeed(2));
    EXPECT_EQ(job->GetSpeed(), 2);

    // One entry makes a job not empty, even with an empty task; so does one
    // item or vehicle whatever its quantity.
    const Ptr<Objective> withEntry(new Objective);
    const Ptr<IReport> report = withEntry->NewReport("r");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetName(), "r");
    // A report straight from the creator is named "Report", so the "r" above shows that NewReport
    // set the name itself.
    EXPECT_EQ(DynamicCast<IReport>(CreateModelObject("Report"))->GetName(), "Report");
    withEntry->AddReport(report);
    EXPECT_FALSE(withEntry->IsEmpty());
    const Ptr<Objective> withItem(new Objective);
    withItem->GetItems()->push_back(Item("a", 0));
    EXPECT_FALSE(withItem->IsEmpty());
    const Ptr<Objective> withVehicle(new Objective);
    withVehicle->GetVehicles()->push_back(Vehicle(kKindContainer, "c", 0));
    EXPECT_FALSE(withVehicle->IsEmpty());

    // With no algorithm the job answers with speed 4 and refuses a new speed. It does not create
    // an algorithm to hold the value, which the last check confirms.
    job->SetAlg(nullptr);
    EXPECT_EQ(job->GetSpeed(), 4);
    EXPECT_FALSE(job->SetSpeed(1));
    EXPECT_FALSE(job->GetAlg());
}

TEST_F(JobTest, ANewItemTakesNoColourAnItemOfTheJobHas)
{
    const Ptr<Objective> job(new Objective);
    // Items of the first three default colours, as a file read restarts
    // the count.
    for (Long n : {0, 2, 1}) {
        // The colour given by NewItem is overwritten, so the stored items have colours 0, 2 and 1
        // in that order, whatever the count had reached.
        const Ptr<IItem3d> item = job->NewItem();
        item->SetColor(DefaultItemColor(n));
        job->GetItems()->push_back(Ptr<IItem>(item));
    }
    // Restarts the count while the items stay, which makes the next colour by count collide with
    // one in the list.
    job->AfterRead();
    // The count proposes colour 0, which is taken. Walking on from the start passes 1 and 2, also
    // taken, and ends at 3.
    EXPECT_EQ(job->NewItem()->GetColor(), DefaultItemColor(3));
    // Walked from the first default colour; one no item has stays the count's.
    job->GetItems()->pop_front();
    // Colour 0 has just left with the first item, and the count now proposes colour 1. That one is
    // still taken, so the walk begins at the start and finds 0 free at once.
    EXPECT_EQ(job->NewItem()->GetColor(), DefaultItemColor(0));
    job->GetItems()->clear();
    // This is the third new item since AfterRead, so the count proposes colour 2. With the list
    // empty nothing collides and the proposal stands.
    EXPECT_EQ(job->NewItem()->GetColor(), DefaultItemColor(2));
    // The list holds the taken colours and the optional number is the proposal. With 0 and 1 taken
    // and no proposal given the answer is 2; with nothing taken, a proposal of 7 is returned as it
    // is.
    EXPECT_EQ(UnusedItemColor({DefaultItemColor(0), DefaultItemColor(1)}), DefaultItemColor(2));
    EXPECT_EQ(UnusedItemColor({}, 7), DefaultItemColor(7));
}

TEST_F(JobTest, NewItemsAreNumberedCubesInTheDefaultColours)
{
    struct Case {
        int index;
        const char* name;
        ULong color;
    };
    // The name shows the index plus one, padded to two digits: index 0 gives "item01" and index 99
    // gives "item100". Index 149 is the last one with a fixed colour.
    const Case cases[] = {
        {0, "item01", 0xBF0000}, {1, "item02", 0x00BF00}, {2, "item03", 0x0000BF}, {12, "item13", 0xBF5F2F},
        {30, "item31", 0xA10000}, {99, "item100", 0x656532}, {149, "item150", 0x234700},
    };
    const Ptr<Objective> job(new Objective);
    std::vector<Ptr<IItem3d>> made;
    // Makes 151 items so that index 150 is the first past the table. They are kept here and not
    // added to the job, so their colours do not count as taken.
    for (int i = 0; i < 151; ++i) made.push_back(job->NewItem());
    for (const Case& c : cases) {
        const Ptr<IItem3d>& item = made[c.index];
        EXPECT_EQ(item->GetName(), c.name);
        EXPECT_EQ(item->GetColor(), c.color) << c.name;
        EXPECT_EQ(DefaultItemColor(c.index), c.color) << c.name;
    }
    // Past the table the colours are random and dark.
    const ULong random = made[150]->GetColor();
    // The shift leaves the top byte in the value, so this bound also proves that nothing is set
    // above the 24 colour bits.
    EXPECT_LE(random >> 16, 63u);
    EXPECT_LE((random >> 8) & 0xFF, 63u);
    EXPECT_LE(random & 0xFF, 63u);
    // A negative index falls back to the first colour instead of reading before the table.
    EXPECT_EQ(DefaultItemColor(-5), 0xBF0000u);

    const Ptr<IItem3d>& first = made[0];
    EXPECT_TRUE(dynamic_cast<Item3dImpl*>(first.get()));
    EXPECT_EQ(first->GetSize(0), 1000u);
    EXPECT_EQ(first->GetSize(1), 1000u);
    EXPECT_EQ(first->GetSize(2), 1000u);
    EXPECT_EQ(first->GetQuantity(), 1u);
    EXPECT_EQ(first->GetMass(), 1.0);
    // After 151 calls the job is still empty, because NewItem leaves adding the item to the
    // caller.
    EXPECT_TRUE(job->IsEmpty());

    // Renewing and reading a whole job start the numbering again.
    job->New();
    EXPECT_EQ(job->NewItem()->GetName(), "item01");
    // Moves the count on again, so that the "item01" below can come from AfterRead and not from
    // the renewal before it.
    job->NewItem();
    ASSERT_TRUE(job->AfterRead());
    const Ptr<IItem3d> again = job->NewItem();
    EXPECT_EQ(again->GetName(), "item01");
    EXPECT_EQ(again->GetColor(), 0xBF0000u);
}

TEST_F(JobTest, NewSolutionWorksOnCopiesOfTaskAndAlgorithm)
{
    // Fixes the time that NewSolution stamps on its task. The clock has to stand before that call
    // for the exact comparison below to hold.
    const FakeClock clock(5000000);
    const Ptr<Objective> job(new Objective);
    // Gives the job's task a status different from the 3 expected on the copy, so that a write to
    // the wrong task would show.
    job->GetTask()->SetStatus(1);
    job->AddReport(job->NewReport("r"));
    const Ptr<Solution> s = job->NewSolution("Solution");
    ASSERT_TRUE(s);
    // The calculation's own status is 1 while the status of the task inside it is 3; the two are
    // separate fields.
    EXPECT_EQ(s->GetStatus(), 1);
    ASSERT_TRUE(s->task && s->alg);
    EXPECT_EQ(s->task->GetName(), "Solution");
    EXPECT_EQ(s->task->GetStatus(), 3u);
    EXPECT_EQ(s->task->GetConfirmTime(), 5000000u);
    EXPECT_NE(s->task.get(), job->GetTask().get());
    // The lists are copied along with the task, so editing the job's items later does not reach
    // into this calculation.
    EXPECT_NE(s->task->GetItems().get(), job->GetItems().get());
    EXPECT_NE(s->alg.get(), job->GetAlg().get());
    EXPECT_EQ(job->GetTask()->GetStatus(), 1u);
    EXPECT_EQ(job->GetTask()->GetConfirmTime(), 0u);
    // The one entry is the report added above. NewSolution does not file its result, so the caller
    // has to call AddSolution.
    EXPECT_EQ(job->GetEntries().size(), 1u);

    // A copy without item-type list gets an empty one.
    job->GetTask()->SetItemTypes(nullptr);
    const Ptr<Solution> typed = job->NewSolution("t");
    ASSERT_TRUE(typed->task->GetItemTypes());
    // The empty list was made for the copy; the job's own task still has none.
    EXPECT_FALSE(job->GetTask()->GetItemTypes());
}

TEST_F(JobTest, NewVehicleIsMadeButNotAdded)
{
    const Ptr<Objective> job(new Objective);
    const Ptr<IVehicle> lorry = job->NewVehicle(kKindLorry, "truck", Ptr<IVehicle>());
    ASSERT_TRUE(lorry);
    EXPECT_TRUE(dynamic_cast<IVehAxles*>(lorry.get()));
    EXPECT_EQ(lorry->GetName(), "truck");
    EXPECT_EQ(lorry->Size(0), 10000u);
    EXPECT_EQ(lorry->Size(1), 2000u);
    EXPECT_EQ(lorry->Size(2), 2000u);
    EXPECT_EQ(lorry->GetQuantity(), 1u);
    EXPECT_EQ(lorry->GetTonnage(), -1.0);
    EXPECT_TRUE(job->GetVehicles()->empty());

    // A copy takes the new name too.
    lorry->SetSize(0, 7000);
    // The length of 7000 instead of the default 10000 shows that sizes come from the given
    // vehicle. The lorry keeps the name "truck", so the renaming touches the copy alone.
    const Ptr<IVehicle> copy = job->NewVehicle(kKindContainer, "box", lorry);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), lorry.get());
    EXPECT_EQ(copy->GetName(), "box");
    EXPECT_EQ(copy->Size(0), 7000u);
    EXPECT_EQ(lorry->GetName(), "truck");

    // An unknown kind gives null, and the next line shows that a vehicle to copy from does not
    // rescue a bad kind. Callers have to check the result before using it.
    EXPECT_FALSE(job->NewVehicle(9, "none", Ptr<IVehicle>()));
    EXPECT_FALSE(job->NewVehicle(-1, "none", lorry));
}

TEST_F(JobTest, NewStartsFromCopiesOfTheDefaultParts)
{
    const Ptr<Objective> job(new Objective);
    const Ptr<VehicleList> defVehicles(new VehicleList);
    defVehicles->push_back(Vehicle(kKindContainer, "c1", 1));
    defVehicles->push_back(Vehicle(kKindLorry, "l1", 2));
    job->SetDefVehicles(defVehicles);
    const Ptr<ItemList> defItems(new ItemList);
    defItems->push_back(Item("box", 4));
    job->SetDefItems(defItems);
    const Ptr<IQuadrova> defAlg = DynamicCast<IQuadrova>(CreateAlgObject("AlgParam"));
    // The default algorithm gets speed 1 and the job's present one speed 2 below, so the speed
    // after New tells which of them was the source.
    ASSERT_TRUE(defAlg->SetSpeed(1));
    job->SetDefAlg(defAlg);

    // New replaces the job's algorithm, so this reference is kept to look at the old object
    // afterwards.
    const Ptr<IQuadrova> before = job->GetAlg();
    ASSERT_TRUE(before->SetSpeed(2));
    // This entry, the item type and the advanced count below have no default counterpart, so New
    // has to clear them.
    job->AddSolution(Calc());
    job->GetTask()->GetItemTypes()->push_back(Ptr<ItemType>(new ItemType));
    job->NewItem();
    job->New();

    // The changed algorithm was reset before the default one's copy came.
    EXPECT_EQ(static_cast<Char>(before->GetSpeed()), DefaultSpeed());
    ASSERT_TRUE(job->GetAlg());
    EXPECT_NE(job->GetAlg().get(), defAlg.get());
    EXPECT_NE(job->GetAlg().get(), before.get());
    EXPECT_EQ(job->GetSpeed(), 1);
    EXPECT_TRUE(job->GetEntries().empty());
    EXPECT_TRUE(job->GetTask()->GetItemTypes()->empty());
    EXPECT_EQ(job->NewItem()->GetName(), "item01");

    const Ptr<VehicleList> vehicles = job->GetVehicles();
    ASSERT_EQ(vehicles->size(), 2u);
    // Both levels are checked: the list is a new one, and the vehicles in it are new too. A copied
    // list of shared vehicles would pass here and fail on the next line.
    EXPECT_NE(vehicles.get(), defVehicles.get());
    EXPECT_NE(vehicles->front().get(), defVehicles->front().get());
    EXPECT_EQ(vehicles->back()->GetName(), "l1");
    // Alters one vehicle and the list of the job. The defaults still show length 10000 and two
    // vehicles, so a user's edits cannot leak into the next new job.
    vehicles->front()->SetSize(0, 1234);
    vehicles->push_back(Vehicle(kKindContainer, "c2", 1));
    EXPECT_EQ(defVehicles->front()->Size(0), 10000u);
    EXPECT_EQ(defVehicles->size(), 2u);
    ASSERT_EQ(job->GetItems()->size(), 1u);
    EXPECT_NE(job->GetItems()->front().get(), defItems->front().get());

    // A second renewal copies the defaults again, untouched.
    job->New();
    EXPECT_EQ(job->GetVehicles()->size(), 2u);
    EXPECT_EQ(job->GetVehicles()->front()->Size(0), 10000u);
}

TEST_F(JobTest, AfterReadSuppliesWhatIsMissing)
{
    const Ptr<Objective> job(new Objective);
    job->GetTask()->SetItems(nullptr);
    job->GetTask()->SetItemTypes(nullptr);
    // Kept to show that AfterRead adds the missing list to the existing task and does not replace
    // the task.
    const Ptr<ITask> task = job->GetTask();
    EXPECT_TRUE(job->AfterRead());
    EXPECT_EQ(job->GetTask().get(), task.get());
    ASSERT_TRUE(job->GetItems());
    EXPECT_TRUE(job->GetItems()->empty());
    // A missing item-type list stays missing.
    EXPECT_FALSE(job->GetTask()->GetItemTypes());

    // With both parts gone, AfterRead has to make a whole task, lists included, and a default
    // algorithm.
    job->SetTask(nullptr);
    job->SetAlg(nullptr);
    EXPECT_TRUE(job->AfterRead());
    ASSERT_TRUE(dynamic_cast<TaskSimple*>(job->GetTask().get()));
    EXPECT_TRUE(job->GetVehicles() && job->GetItems());
    ASSERT_TRUE(job->GetAlg());
    EXPECT_EQ(job->GetSpeed(), DefaultSpeed());
}

// The job that the pre-calculation check looks at, built from a recipe.
struct CheckCase {
    // Printed when a check fails, because the cases share one loop and a line number alone would
    // not tell them apart.
    const char* what;
    bool task = true;
    // Holds one item per quantity, so {0, 0} means two items that are both unavailable and {}
    // means no items.
    std::vector<ULong> items = {3};
    // Vehicle kind and quantity; a lorry gets a front axle limit when asked.
    std::vector<std::pair<VehicleKind, ULong>> vehicles = {{kKindContainer, 1}};
    // Applies to vehicles that have axles; containers ignore it.
    bool axleLimit = true;
    bool alg = true;
    bool compactOff = false;
    bool axlesOff = false;
    // Whether Check is handed an existing calculation, which lifts the demand for vehicles.
    bool calc = false;
    // 0 lets the calculation go ahead, 1 comes with a question whether to continue, and 2 comes
    // with a message about a missing part.
    Byte verdict = 0;
    const char* code = "";
};

TEST_F(JobTest, CheckReportsTheFirstFinding)
{
    // The message is compared character for character, line breaks included, so a change to the
    // wording in the job has to be made here as well.
    const std::string ask = "It is impossible to take care about axles and make compactization of items.\n"
                            "Items will not be compatized.\nDo you want continue calculation?";
    const std::vector<std::pair<VehicleKind, ULong>> lorry = {{kKindContainer, 1}, {kKindLorry, 1}};
    const ULong unlimited = 0xFFFFFFFFu;
    std::vector<CheckCase> cases;
    // Fields left out of a case keep their defaults, which describe a job that passes: one item of
    // quantity 3, one container and an algorithm. Named fields have to follow the order of
    // declaration.
    auto add = [&](CheckCase c) { cases.push_back(c); };
    add({.what = "no task", .task = false, .verdict = 2, .code = "no_items"});
    add({.what = "items of quantity 0", .items = {0, 0}, .verdict = 2, .code = "no_items"});
    // Items, vehicles and algorithm are missing at once, yet the items are reported. Together with
    // the cases below this fixes the order: items, vehicles, algorithm, then compaction against
    // axles.
    add({.what = "nothing at all", .items = {}, .vehicles = {}, .alg = false, .verdict = 2, .code = "no_items"});
    add({.what = "no vehicles", .vehicles = {}, .verdict = 2, .code = "no_vehicles"});
    add({.what = "vehicles of quantity 0", .vehicles = {{kKindContainer, 0}, {kKindLorry, 0}}, .verdict = 2,
         .code = "no_vehicles"});
    // With a calculation at hand the missing vehicles are accepted. The next case shows that the
    // algorithm is still demanded.
    add({.what = "no vehicles, a calculation given", .vehicles = {}, .calc = true});
    add({.what = "no vehicles, a calculation, no algorithm", .vehicles = {}, .alg = false, .calc = true,
         .verdict = 2, .code = "no_alg"});
    // Quantities of 0 and 0xFFFFFFFF side by side count as available, so one usable vehicle is
    // enough.
    add({.what = "one unlimited among zeros", .vehicles = {{kKindContainer, 0}, {kKindContainer, unlimited}}});
    add({.what = "no algorithm", .alg = false, .verdict = 2, .code = "no_alg"});
    add({.what = "compaction against axles", .vehicles = lorry, .verdict = 1, .code = "compact_vs_axles"});
    // A lorry of quantity 0 still raises the question, so this finding looks at the axle limit and
    // not at the quantity.
    add({.what = "compaction against axles, zero lorry", .vehicles = {{kKindContainer, 1}, {kKindLorry, 0}},
         .verdict = 1, .code = "compact_vs_axles"});
    // The question needs three things together: compaction, use of axles and a limit on some
    // vehicle. This case and the axles and limits cases below each take one of them away.
    add({.what = "no compaction", .vehicles = lorry, .compactOff = true});
    add({.what = "axles not in use", .vehicles = lorry, .axlesOff = true});
    add({.what = "only containers", .vehicles = {{kKindContainer, 1}, {kKindFreightCar, 1}}});
    add({.what = "lorries without limits", .vehicles = lorry, .axleLimit = false});

    for (const CheckCase& c : cases) {
        const Ptr<Objective> job(new Objective);
        // Without a task there are no lists to fill, which is why the filling below depends on the
        // same flag.
        if (!c.task) job->SetTask(nullptr);
        if (c.task) {
            for (ULong q : c.items) job->GetItems()->push_back(Item("i", q));
            for (const auto& [kind, quantity] : c.vehicles) {
                const Ptr<IVehicle> v = Vehicle(kind, "v", quantity);
                // The cast is null for a vehicle without axle data, so the limit is set just where
                // the interface exists.
                auto* axles = dynamic_cast<IVehAxles*>(v.get());
                if (axles && c.axleLimit) axles->SetFrontAxleTon(5000.0);
                job->GetVehicles()->push_back(v);
            }
        }
        // Parameters are set while the algorithm is still there. Dropping the algorithm has to
        // stay after these two lines, since they call through it.
        if (c.compactOff) job->GetAlg()->SetParam(kParamCompactDir, false, 3);
        if (c.axlesOff) job->GetAlg()->SetParam(kParamAxles, false, 0);
        if (!c.alg) job->SetAlg(nullptr);
        const Ptr<Solution> calc = c.calc ? Calc() : Ptr<Solution>();

        // The marker text tells an untouched output from one that was cleared: on verdict 0 both
        // strings must still read "before".
        std::string code = "before", message = "before";
        EXPECT_EQ(job->Check(calc, &code, &message), c.verdict) << c.what;
        if (c.verdict == 0) {
            EXPECT_EQ(code, "before") << c.what;
            EXPECT_EQ(message, "before") << c.what;
        } else {
            EXPECT_EQ(code, c.code) << c.what;
        }
        // Verdict 1 is tested first because its code matches none of the three texts below and
        // would otherwise fall through to "before".
        const std::string expected = c.verdict == 1                       ? ask
                                     : std::string(c.code) == "no_items"    ? "No avalible items for calculation."
                                     : std::string(c.code) == "no_vehicles" ? "No avalible vehicles for calculation."
                                     : std::string(c.code) == "no_alg"      ? "Paramters of algorithm is not defined."
                                                                            : "before";
        EXPECT_EQ(message, expected) << c.what;
        // The verdict alone with null outputs; the job stays as it was.
        EXPECT_EQ(job->Check(calc, nullptr, nullptr), c.verdict) << c.what;
        EXPECT_EQ(job->Check(calc, &code, nullptr), c.verdict) << c.what;
    }
}

// A job with entries calculation, report, calculation, and a task with one
// vehicle and one item.
Ptr<Objective> StockedJob()
{
    // The job and its report come from the registered creators, so call this while the fixture's
    // registrations are alive. The entry order calculation, report, calculation and the item
    // quantity of 5 are relied on by the tests that use it.
    const Ptr<Objective> job(new Objective);
    job->AddSolution(Ptr<Solution>(new Solution(0, 0)));
    job->AddReport(job->NewReport("rep"));
    job->AddSolution(Ptr<Solution>(new Solution(0, 0)));
    job->GetVehicles()->push_back(MakeVehicle(kKindLorry, Ptr<IVehicle>()));
    job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl("box", 10, 20, 30, 5, 0x123456, 1.5)));
    job->GetTask()->SetName("stock");
    return job;
}

TEST_F(JobTest, StoredFieldsAreAlgorithmTaskAndEntries)
{
    const Ptr<Objective> job = StockedJob();
    // Default vehicles and the item count are given values here to show that neither is stored:
    // the field chain below has three names, and the job read back has no default vehicles.
    job->SetDefVehicles(Ptr<VehicleList>(new VehicleList));
    job->NewItem();
    EXPECT_EQ(testsupport::ChainOf(*job), (std::vector<std::string>{"alg:11", "tsk:11", "solutions:13"}));
    const std::string text = testsupport::Written(*job);
    EXPECT_EQ(testsupport::TopFields(text),
              (std::vector<std::string>{"alg=AlgParam", "tsk=TaskSimple", "solutions"}));

    const Ptr<Objective> back(new Objective);
    // Advances the reader's count, so the "item01" at the end proves that reading restarted it.
    back->NewItem();
    const Ptr<RecordingLogger> log = testsupport::ReadWithAll(text, *back);
    // An empty log means that reading back raised no message; otherwise the first one is printed.
    EXPECT_TRUE(log->calls.empty()) << (log->calls.empty() ? "" : log->calls.front());
    std::vector<std::string> ids;
    for (const Ptr<IStorage>& e : back->GetEntries()) ids.push_back(e ? e->ClassName() : "null");
    EXPECT_EQ(ids, (std::vector<std::string>{"Solution", "Report", "Solution"}));
    EXPECT_EQ(EntryNames(*back), (std::vector<std::string>{"calc", "rep", "calc"}));
    EXPECT_EQ(back->GetTask()->GetName(), "stock");
    EXPECT_EQ(back->GetVehicles()->size(), 1u);
    EXPECT_EQ(back->GetItems()->size(), 1u);
    EXPECT_FALSE(back->GetDefVehicles());
    EXPECT_EQ(back->NewItem()->GetName(), "item01");
}

TEST_F(JobTest, StoredReferencesRefuseTheWrongKindAndListsResize)
{
    const Ptr<Objective> job = StockedJob();
    const Ptr<IQuadrova> alg = job->GetAlg();
    const Ptr<ITask> task = job->GetTask();
    // A reference of the wrong class is refused with false and the old object stays, so a document
    // with swapped parts cannot leave a job holding the wrong kind.
    EXPECT_FALSE(job->GetField("alg")->SetRootRef(Ptr<Root>(task.get())));
    EXPECT_FALSE(job->GetField("tsk")->SetRootRef(Ptr<Root>(alg.get())));
    EXPECT_EQ(job->GetAlg().get(), alg.get());
    EXPECT_EQ(job->GetTask().get(), task.get());
    EXPECT_EQ(job->GetField("alg")->RootRefValue().get(), static_cast<Root*>(alg.get()));

    // Null is accepted, unlike a wrong class, and clears the algorithm. AfterRead then fills the
    // gap with the default one.
    EXPECT_TRUE(job->GetField("alg")->SetRootRef(Ptr<Root>()));
    EXPECT_FALSE(job->GetAlg());
    EXPECT_TRUE(job->AfterRead());
    ASSERT_TRUE(job->GetAlg());
    EXPECT_EQ(job->GetSpeed(), DefaultSpeed());

    const Ptr<StorageData> entries = job->GetField("solutions");
    // For a list field the number value is its length, and writing that number resizes the list.
    EXPECT_EQ(entries->ULongValue(), 3u);
    const Ptr<IStorage> first = job->GetEntries().front();
    // Shrinking from 3 to 1 drops entries from the end; the first one stays the same object.
    EXPECT_TRUE(entries->SetULongValue(1));
    ASSERT_EQ(job->GetEntries().size(), 1u);
    EXPECT_EQ(job->GetEntries().front().get(), first.get());

    const Ptr<Objective> grown = StockedJob();
    // Growing from 3 to 5 appends null entries. Code that walks the entries after a resize has to
    // expect them.
    EXPECT_TRUE(grown->GetField("solutions")->SetULongValue(5));
    std::vector<std::string> names;
    for (const Ptr<IStorage>& e : grown->GetEntries()) names.push_back(e ? e->ClassName() : "null");
    EXPECT_EQ(names, (std::vector<std::string>{"Solution", "Report", "Solution", "null", "null"}));
}

TEST_F(JobTest, CloneIntoAJobReplacesEverythingAndTakesTheCounters)
{
    const Ptr<Objective> source = StockedJob();
    // Files the report a second time, so the same object stands at positions two and four.
    source->AddReport(DynamicCast<IReport>(*std::next(source->GetEntries().begin())));
    const Ptr<VehicleList> defVehicles(new VehicleList);
    defVehicles->push_back(MakeVehicle(kKindContainer, Ptr<IVehicle>()));
    source->SetDefVehicles(defVehicles);
    // Three new items here against seven in the target below: the name "item04" after the clone
    // can come from the source's count, while the target's own would give "item08".
    for (int i = 0; i < 3; ++i) source->NewItem();

    const Ptr<Objective> target(new Objective);
    // An entry of the target's own, which has to be gone after the clone instead of standing
    // before the copied ones.
    target->AddReport(target->NewReport("gone"));
    const Ptr<IQuadrova> targetAlg = target->GetAlg();
    for (int i = 0; i < 7; ++i) target->NewItem();
    ASSERT_EQ(source->Clone(nullptr, target.get()), static_cast<Root*>(target.get()));

    EXPECT_EQ(EntryNames(*target), (std::vector<std::string>{"calc", "rep", "calc", "rep"}));
    // An entry standing twice is copied once.
    const Ptr<IStorage> report = *std::next(target->GetEntries().begin());
    // The two places hold one object in the copy as well, so a repeated entry keeps its identity
    // and does not become two separate reports.
    EXPECT_EQ(report.get(), target->GetEntries().back().get());
    EXPECT_NE(report.get(), std::next(source->GetEntries().begin())->get());
    ASSERT_TRUE(target->GetAlg() && target->GetTask());
    EXPECT_NE(target->GetAlg().get(), source->GetAlg().get());
    EXPECT_NE(target->GetAlg().get(), targetAlg.get());
    EXPECT_NE(target->GetTask().get(), source->GetTask().get());
    EXPECT_EQ(target->GetTask()->GetName(), "stock");
    ASSERT_TRUE(target->GetDefVehicles());
    EXPECT_NE(target->GetDefVehicles().get(), defVehicles.get());
    EXPECT_EQ(target->GetDefVehicles()->size(), 1u);
    // A default part the source lacks stays null in the target.
    EXPECT_FALSE(target->GetDefItems());
    EXPECT_EQ(target->NewItem()->GetName(), "item04");
    // Second new item after the clone, so the count of 3 has moved to 4; the colour follows the
    // same count as the name.
    EXPECT_EQ(target->NewItem()->GetColor(), DefaultItemColor(4));

    // The copy is independent of its source.
    target->GetTask()->SetName("changed");
    target->GetItems()->front()->SetQuantity(1);
    EXPECT_EQ(source->GetTask()->GetName(), "stock");
    EXPECT_EQ(source->GetItems()->front()->GetQuantity(), 5u);
}

TEST_F(JobTest, CloneLendsWhatTheMapMapsButCopiesTheDefaultsAfresh)
{
    const Ptr<Objective> source(new Objective);
    // The default algorithm is the very object the job calculates with.
    source->SetDefAlg(source->GetAlg());
    // The map below holds raw pointers, so this reference keeps the lent algorithm alive while the
    // clone runs.
    const Ptr<Root> lent = CreateAlgObject("AlgParam");
    CopyMap map;
    // Tells the clone to use the lent object wherever the source's algorithm is referred to.
    map[source->GetAlg().get()] = lent.get();
    Root* made = source->Clone(&map, nullptr);
    ASSERT_TRUE(made);
    // With no target given, the clone makes a new job and returns it as a raw pointer, which is
    // taken into a reference here.
    const Ptr<Objective> copy(dynamic_cast<Objective*>(made));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), source.get());
    EXPECT_EQ(static_cast<Root*>(copy->GetAlg().get()), lent.get());
    ASSERT_TRUE(copy->GetDefAlg());
    // The default algorithm is the same key in the map, yet it does not become the lent object.
    // The defaults are copied apart from the map, so the copy's default and working algorithm are
    // two objects.
    EXPECT_NE(static_cast<Root*>(copy->GetDefAlg().get()), lent.get());
    EXPECT_NE(copy->GetDefAlg().get(), source->GetDefAlg().get());
    // The clone enters itself in the map, so later copies made with that map can find it.
    EXPECT_EQ(map[source.get()], made);
}

TEST_F(JobTest, MergeTakesOnePartOfAnotherJob)
{
    const Ptr<Objective> other(new Objective);
    for (const char* name : {"x", "y", "z"}) other->GetVehicles()->push_back(Vehicle(kKindContainer, name, 1));
    other->GetItems()->push_back(Item("i", 2));
    const Ptr<Objective> job(new Objective);
    for (const char* name : {"a", "b"}) job->GetVehicles()->push_back(Vehicle(kKindContainer, name, 1));

    job->MergePart(kPartVehicles, other);
    const Ptr<VehicleList> vehicles = job->GetVehicles();
    ASSERT_EQ(vehicles->size(), 5u);
    // Raw pointers are collected because identity matters here: merged vehicles are the other
    // job's own objects, and a later change to one shows in both jobs.
    std::vector<IVehicle*> tail, theirs;
    // Skips "a" and "b", the two vehicles the job had before the merge.
    for (auto it = std::next(vehicles->begin(), 2); it != vehicles->end(); ++it) tail.push_back(it->get());
    for (const Ptr<IVehicle>& v : *other->GetVehicles()) theirs.push_back(v.get());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(tail[i], theirs[i]);
    // Merging again does not look for duplicates: 5 vehicles plus the same 3 make 8. The list held
    // since before this call shows the growth, so it is extended in place.
    job->MergePart(kPartVehicles, other);
    ASSERT_EQ(vehicles->size(), 8u);
    EXPECT_EQ(vehicles->back().get(), theirs.back());
    EXPECT_EQ(other->GetVehicles()->size(), 3u);

    job->MergePart(kPartItems, other);
    ASSERT_EQ(job->GetItems()->size(), 1u);
    EXPECT_EQ(job->GetItems()->front().get(), other->GetItems()->front().get());

    // No list on this side: nothing is made.
    job->GetTask()->SetVehicles(nullptr);
    job->MergePart(kPartVehicles, other);
    EXPECT_FALSE(job->GetVehicles());

    // An algorithm: a copy, or the default one when the other has none.
    other->GetAlg()->SetSpeed(3);
    job->MergePart(kPartAlg, other);
    ASSERT_TRUE(job->GetAlg());
    EXPECT_NE(job->GetAlg().get(), other->GetAlg().get());
    EXPECT_EQ(job->GetSpeed(), 3);
    // The job still has the merged algorithm of speed 3, so the default speed afterwards shows
    // that it was replaced and not kept.
    other->SetAlg(nullptr);
    job->MergePart(kPartAlg, other);
    ASSERT_TRUE(job->GetAlg());
    EXPECT_EQ(job->GetSpeed(), DefaultSpeed());
}

TEST_F(JobTest, MergeAppendsCopiesOfEntriesAndIgnoresOtherKinds)
{
    const Ptr<Objective> other = StockedJob();
    const Ptr<Objective> job(new Objective);
    job->AddReport(job->NewReport("mine"));
    job->MergePart(kPartResults, other);
    EXPECT_EQ(EntryNames(*job), (std::vector<std::string>{"mine", "calc", "rep", "calc"}));
    // Position two is the "rep" that came from the other job. Entries are copied by a merge,
    // unlike vehicles and items, so renaming it leaves the other job alone.
    const Ptr<IReport> merged = DynamicCast<IReport>(*std::next(job->GetEntries().begin(), 2));
    EXPECT_NE(merged.get(), std::next(other->GetEntries().begin())->get());
    merged->SetName("changed");
    EXPECT_EQ(EntryNames(*other), (std::vector<std::string>{"calc", "rep", "calc"}));

    const Ptr<IQuadrova> alg = job->GetAlg();
    const Ptr<ITask> task = job->GetTask();
    // None of these kinds names a part that can be merged; they include plain numbers outside the
    // named kinds. The 4 entries and the kept pointers show that the job is left as it was.
    for (PartKind kind : {PartKind{3}, kPartSolution, kPartReport, kPartPlan, PartKind{-1}}) {
        job->MergePart(kind, other);
        EXPECT_EQ(job->GetEntries().size(), 4u) << int(kind);
        EXPECT_EQ(job->GetAlg().get(), alg.get()) << int(kind);
        EXPECT_EQ(job->GetTask().get(), task.get()) << int(kind);
        EXPECT_TRUE(job->GetItems()->empty()) << int(kind);
    }

    // The whole job: a copy of the other one.
    job->MergePart(kPartData, other);
    // Three entries and not seven: this kind replaces the job's content, "mine" included, where
    // the results kind appended.
    EXPECT_EQ(job->GetEntries().size(), 3u);
    EXPECT_EQ(job->GetTask()->GetName(), "stock");
    EXPECT_NE(job->GetTask().get(), other->GetTask().get());
}

TEST_F(JobTest, ExtractKeepsOnlyOnePart)
{
    struct Case {
        PartKind kind;
        bool alg;
        bool task;
        std::size_t vehicles;
        std::size_t items;
        std::size_t entries;
    };
    const Ptr<Objective> job = StockedJob();
    // Gives the task an item type, which has to survive in the parts that keep a task, even when
    // vehicles or items are emptied.
    job->GetTask()->GetItemTypes()->push_back(Ptr<ItemType>(new ItemType));
    for (const Case& c : {Case{kPartData, true, true, 1, 1, 3}, Case{kPartAlg, true, false, 0, 0, 0},
                          Case{kPartVehicles, false, true, 1, 0, 0}, Case{kPartItems, false, true, 0, 1, 0},
                          Case{kPartResults, false, false, 0, 0, 3}, Case{kPartReport, false, false, 0, 0, 0},
                          Case{3, false, false, 0, 0, 0}}) {
        const Ptr<Objective> part = job->ExtractPart(c.kind, Ptr<Solution>());
        // A kind with nothing to extract, such as 3, still yields a job, just one without parts.
        ASSERT_TRUE(part);
        EXPECT_NE(part.get(), job.get());
        EXPECT_EQ(bool(part->GetAlg()), c.alg) << int(c.kind);
        // Has to stop the test on a mismatch, because the lists below are reached through the task
        // and are null without it.
        ASSERT_EQ(bool(part->GetTask()), c.task) << int(c.kind);
        if (c.task) {
            EXPECT_NE(part->GetTask().get(), job->GetTask().get());
            EXPECT_EQ(part->GetVehicles()->size(), c.vehicles) << int(c.kind);
            EXPECT_EQ(part->GetItems()->size(), c.items) << int(c.kind);
            EXPECT_EQ(part->GetTask()->GetItemTypes()->size(), 1u) << int(c.kind);
        }
        EXPECT_EQ(part->GetEntries().size(), c.entries) << int(c.kind);
        if (c.alg) {
            EXPECT_NE(part->GetAlg().get(), job->GetAlg().get());
        }
    }
    // This job is not changed.
    EXPECT_EQ(job->GetEntries().size(), 3u);
    EXPECT_EQ(job->GetVehicles()->size(), 1u);
    EXPECT_EQ(job->GetItems()->size(), 1u);
}

TEST_F(JobTest, ExtractOneCalculation)
{
    const Ptr<Objective> job(new Objective);
    const Ptr<Solution> second = Calc();
    job->AddReport(job->NewReport("A"));
    job->AddSolution(second);
    job->AddReport(job->NewReport("C"));

    // Extracts for one calculation and returns the names of the kept entries. It also checks that
    // the job's own calculation object is not among them, so what is kept is a copy.
    const auto only = [&](const Ptr<Solution>& calc) {
        const Ptr<Objective> part = job->ExtractPart(kPartSolution, calc);
        EXPECT_FALSE(part->GetAlg());
        EXPECT_FALSE(part->GetTask());
        std::vector<std::string> names;
        for (const Ptr<IStorage>& e : part->GetEntries()) {
            names.push_back(EntryName(e));
            EXPECT_NE(e.get(), static_cast<IStorage*>(second.get()));
        }
        return names;
    };
    EXPECT_EQ(only(second), (std::vector<std::string>{"calc"}));
    // A null calculation takes the last entry of the list, here the report "C".
    EXPECT_EQ(only(Ptr<Solution>()), (std::vector<std::string>{"C"}));
    // A calculation that is not among the entries gives a job without entries and does not fall
    // back to the last one.
    EXPECT_EQ(only(Calc()), (std::vector<std::string>{}));
    job->GetEntries().clear();
    EXPECT_EQ(only(Ptr<Solution>()), (std::vector<std::string>{}));
}

// An extracted job may lack its task and its algorithm; every operation of
// the job copes with that.
TEST_F(JobTest, AJobWithoutTaskOrAlgorithmTouchesNothingAbsent)
{
    const Ptr<Objective> full = StockedJob();
    // The report kind extracts no parts, which makes it a short way to a job without task and
    // algorithm.
    const Ptr<Objective> bare = full->ExtractPart(kPartReport, Ptr<Solution>());
    ASSERT_FALSE(bare->GetTask());
    ASSERT_FALSE(bare->GetAlg());
    EXPECT_FALSE(bare->GetVehicles());
    EXPECT_FALSE(bare->GetItems());
    EXPECT_TRUE(bare->IsEmpty());
    EXPECT_EQ(bare->GetSpeed(), 4);
    EXPECT_FALSE(bare->SetSpeed(0));
    std::string code;
    EXPECT_EQ(bare->Check(Ptr<Solution>(), &code, nullptr), 2);
    // A missing task is reported the same way as a task without available items.
    EXPECT_EQ(code, "no_items");
    EXPECT_EQ(bare->NewItem()->GetName(), "item01");
    EXPECT_TRUE(bare->NewVehicle(kKindContainer, "c", Ptr<IVehicle>()));

    // The calculation keeps the empty task of its own, so it cannot run.
    const Ptr<Solution> s = bare->NewSolution("none");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->alg);
    ASSERT_TRUE(s->task);
    EXPECT_TRUE(s->task->GetItems()->empty());
    EXPECT_EQ(s->task->GetName(), "");
    EXPECT_FALSE(s->IsReady());

    for (PartKind kind : {kPartData, kPartAlg, kPartVehicles, kPartItems, kPartResults, kPartSolution})
        EXPECT_TRUE(bare->ExtractPart(kind, Ptr<Solution>())) << int(kind);
    for (PartKind kind : {kPartVehicles, kPartItems}) {
        // Merges in both directions with one side lacking its lists: nothing to take from the bare
        // job, and nowhere to put the full job's vehicles and items.
        full->MergePart(kind, bare);
        bare->MergePart(kind, full);
    }
    EXPECT_EQ(full->GetVehicles()->size(), 1u);
    const Ptr<Objective> copy(dynamic_cast<Objective*>(bare->Clone()));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->GetTask());
    EXPECT_FALSE(copy->GetAlg());
    // Three fields are written even with a null task and algorithm, so the layout of a stored job
    // does not depend on which parts it has.
    EXPECT_TRUE(testsupport::TopFields(testsupport::Written(*bare)).size() == 3);

    // Renewal rebuilds both missing parts, so a bare job can be made usable again without a new
    // object.
    bare->New();
    ASSERT_TRUE(bare->GetTask() && bare->GetAlg());
    EXPECT_TRUE(bare->GetVehicles() && bare->GetItems());

    copy->MergePart(kPartAlg, bare);
    EXPECT_TRUE(copy->GetAlg());
    EXPECT_TRUE(copy->AfterRead());
    EXPECT_TRUE(copy->GetTask());
}

// Without any algorithm class the job keeps no algorithm, and says so.
TEST(JobWithoutAlgorithms, StaysWithoutAlgorithm)
{
    // Registers the model objects alone; the vehicles and tasks can be made, but there is no
    // creator that knows the algorithm.
    const RootFactory::Scoped models(&CreateModelObject);
    const Ptr<Objective> job(new Objective);
    EXPECT_FALSE(job->GetAlg());
    // Neither asking for the default algorithm nor renewing the job can make one here, and both
    // leave it null without failing.
    job->SetDefaultAlg();
    job->New();
    EXPECT_FALSE(job->GetAlg());
    // An item and a vehicle are needed because Check looks for those first and would otherwise not
    // get as far as "no_alg".
    job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl("i", 1, 1, 1, 1, 0, 1.0)));
    job->GetVehicles()->push_back(MakeVehicle(kKindContainer, Ptr<IVehicle>()));
    std::string code;
    EXPECT_EQ(job->Check(Ptr<Solution>(), &code, nullptr), 2);
    EXPECT_EQ(code, "no_alg");
}

}  // namespace
