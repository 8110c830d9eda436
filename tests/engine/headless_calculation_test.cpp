/*
 * Calculates a small task through the engine without a window and examines the outcome. The first
 * test loads the task, calculates, saves and reopens it, then checks the reopened boxes for
 * position, overlap and number. The second repeats the calculation at speed levels 0 to 3 with a
 * logger that records the progress figures. Both call initKESL before they create an Objective.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "algorithm/quadrova_impl.h"
#include "core/baselogger.h"
#include "core/method.h"
#include "engine/init.h"
#include "job/objective.h"
#include "job/solution.h"
#include "result/pack_result_element.h"
#include "support/scratch_dir.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// One box as a range on each of three axes. The upper end counts as outside, so boxes that merely
// touch do not overlap.
struct Extent {
    Long lo[3], hi[3];
};

bool Inside(const Extent& b, const IVehicle& v)
{
    for (UShort a = 0; a < 3; ++a)
        if (b.lo[a] < 0 || b.hi[a] > static_cast<Long>(v.Size(a)) || b.lo[a] >= b.hi[a]) return false;
    return true;
}

// Two boxes are apart as soon as one axis separates them. Ranges 0..100 and 100..200 do so,
// because 100 <= 100; only overlap on all three axes counts.
bool ShareVolume(const Extent& a, const Extent& b)
{
    for (int k = 0; k < 3; ++k)
        if (a.hi[k] <= b.lo[k] || b.hi[k] <= a.lo[k]) return false;
    return true;
}

// Items of the same name are added together, so lists that split a quantity differently still
// compare equal. An item of quantity zero leaves an entry with 0.
std::map<std::string, ULong> QuantitiesByName(const ItemList& items)
{
    std::map<std::string, ULong> q;
    for (const Ptr<IItem>& item : items) q[item->GetName()] += item->GetQuantity();
    return q;
}

// From a task document to a saved and reopened result, with no window.
TEST(HeadlessCalculation, TaskDocumentToSavedResult)
{
    initKESL();
    testsupport::ScratchDir dir("headless");
    const Ptr<Objective> job(new Objective);
    ASSERT_EQ(job->Load(QUADROVA_ENGINE_TEST_DATA "/small_task.q6d", kPartData), kStreamOk);
    ASSERT_EQ(job->GetVehicles()->size(), 1u);
    ASSERT_EQ(job->GetItems()->size(), 2u);
    EXPECT_EQ(job->Check(Ptr<Solution>(), nullptr, nullptr), kCheckOk);

    const Ptr<Solution> calc = job->NewSolution("headless");
    calc->SetDeadline(CurrentTime() + 600);
    calc->Calculate();
    ASSERT_EQ(calc->GetStatus(), Solution::kPacked);
    // The calculation has to be in the job before it is saved; the reopened job is expected to
    // have exactly this one entry.
    job->AddSolution(calc);
    const std::string path = dir.File("result.q6d");
    ASSERT_EQ(job->Save(path.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);

    const Ptr<Objective> back(new Objective);
    ASSERT_EQ(back->Load(path.c_str(), kPartData), kStreamOk);
    ASSERT_EQ(back->GetEntries().size(), 1u);
    const Ptr<Solution> read = DynamicCast<Solution>(back->GetEntries().front());
    ASSERT_TRUE(read && read->task && read->rest);

    std::map<std::string, ULong> placed;
    ULong boxes = 0;
    for (const Ptr<PackResultElement>& element : read->GetElements()) {
        ASSERT_TRUE(element && element->GetVehicle());
        BoxPosList list;
        element->CollectBoxes(list, 2);
        // Begins empty for each element, since boxes of different loads may occupy the same
        // coordinates. Each box is compared with those before it, so four boxes give six
        // comparisons.
        std::vector<Extent> extents;
        for (const Ptr<IBoxPos>& box : list) {
            ASSERT_TRUE(box && box->GetItem());
            Extent e{};
            for (UShort a = 0; a < 3; ++a) {
                e.lo[a] = box->MinCoord(a);
                e.hi[a] = box->MaxCoord(a);
            }
            EXPECT_TRUE(Inside(e, *element->GetVehicle())) << box->GetItem()->GetName();
            for (const Extent& other : extents) EXPECT_FALSE(ShareVolume(e, other));
            extents.push_back(e);
            // Every box counts once per repetition of its element: five boxes of one item in an
            // element of quantity 2 add 10.
            placed[box->GetItem()->GetName()] += element->GetQuantity();
        }
        boxes += static_cast<ULong>(list.size());
    }
    // Without boxes the loop above would pass having checked nothing.
    EXPECT_GT(boxes, 0u);

    // Nothing may be lost or invented: the rest plus what was placed must equal the task. With 10
    // ordered and 7 placed, the rest has to hold 3.
    std::map<std::string, ULong> total = QuantitiesByName(*read->rest->GetItems());
    for (const auto& [name, n] : placed) total[name] += n;
    // Names left with zero are dropped, because the map comparison also compares keys. The erase
    // returns the next valid iterator, so the loop goes on from there.
    for (auto it = total.begin(); it != total.end();) it = it->second ? std::next(it) : total.erase(it);
    EXPECT_EQ(total, QuantitiesByName(*job->GetItems()));
    EXPECT_EQ(QuantitiesByName(*read->task->GetItems()), QuantitiesByName(*job->GetItems()));
}

// Keeps every figure of the bar.
struct BarLogger : public BaseLogger {
    std::vector<double> shown;
    void Progress(double part) override
    {
        // The base class takes in the part first; only then does GetProgress give the figure that
        // includes it.
        BaseLogger::Progress(part);
        shown.push_back(GetProgress());
    }
    void WriteLog(const std::string&) override {}
    void WriteWarning(const std::string&) override {}
    void WriteError(const std::string&) override {}
};

// At every speed level the bar only moves on, and ends full.
TEST(HeadlessCalculation, TheBarNeverStepsBackAndEndsFull)
{
    initKESL();
    for (Char level = 0; level <= 3; ++level) {
        SCOPED_TRACE(static_cast<int>(level));
        const Ptr<Objective> job(new Objective);
        ASSERT_EQ(job->Load(QUADROVA_ENGINE_TEST_DATA "/small_task.q6d", kPartData), kStreamOk);
        ASSERT_TRUE(job->SetSpeed(level));
        // The combining of blocks of blocks ends at a count of blocks built,
        // so that the run stays short; the shares stay those of the level.
        auto* core = dynamic_cast<QuadrovaImpl*>(job->GetAlg().get());
        ASSERT_TRUE(core && core->block_combiner);
        if (level >= 2) core->block_combiner->SetMaxEnumeration(2000);
        const Ptr<Solution> calc = job->NewSolution("bar");
        const Ptr<BarLogger> bar(new BarLogger);
        // The same object gets a second owner through its raw pointer, which works because the
        // reference count lives in the object. The figures therefore outlast the detaching below.
        calc->SetLogger(Ptr<ILogger>(bar.get()));
        calc->SetDeadline(CurrentTime() + 3600);
        calc->Calculate();
        calc->SetLogger(Ptr<ILogger>());
        ASSERT_EQ(calc->GetStatus(), Solution::kPacked);
        // Also protects the call to back() at the end, which needs at least one figure.
        ASSERT_FALSE(bar->shown.empty());
        // Sums of parts in another order may differ in the last bits.
        for (std::size_t i = 1; i < bar->shown.size(); ++i)
            ASSERT_GE(bar->shown[i], bar->shown[i - 1] - 1e-12) << "figure " << i << " of " << bar->shown.size();
        EXPECT_DOUBLE_EQ(bar->shown.back(), 1.0);
    }
}

}  // namespace
