/*
 * Takes one calculation from readiness to a final status. Reset copies the task into the rest,
 * Calculate reads the options and calls Run, and Run has the algorithm pack the rest's lists into
 * this same object, checks the outcome against the task and, on request, adds recommendations. Run
 * needs a rest to be in place and ends in kFailed without one. Exceptions pass through Run, and
 * Calculate turns them into statuses. After a stored calculation is read, AfterRead ties the
 * placed boxes to the rest's items again.
 */
#include "job/solution.h"

#include <map>

#include "core/cancel.h"
#include "core/count.h"
#include "model/item_elem.h"
#include "model/vehicle_list.h"

namespace KESL::Q6D {

Ptr<IQuadrova> CreateDefaultAlg()
{
    const Ptr<Root> made = RootFactory::Create("AlgParam");
    // The cast gives null for a missing object as well as for one of another interface; made keeps
    // the object alive until the returned pointer holds it.
    return Ptr<IQuadrova>(dynamic_cast<IQuadrova*>(made.get()));
}

// The rest stays empty until Reset. Without an algorithm the object is still built, but IsReady
// answers false.
Solution::Solution(Long successMin, Long successMax)
    : alg(CreateDefaultAlg()), task(new TaskSimple), success_min_value(successMin), success_max_value(successMax)
{
}

Solution::~Solution() = default;

Char Solution::GetStatus()
{
    // Only kNew is examined, so a calculation that has become ready stays so even if its task's
    // lists are emptied later.
    if (status_value == kNew && IsReady()) status_value = kReady;
    return static_cast<Char>(status_value);
}

bool Solution::IsReady() const
{
    if (!alg || !task) return false;
    const Ptr<ItemList> items = task->GetItems();
    const Ptr<VehicleList> vehicles = task->GetVehicles();
    if (!items || !vehicles) return false;
    const Ptr<ItemTypeList> types = task->GetItemTypes();
    if (items->empty() && (!types || types->empty())) return false;
    return !vehicles->empty() || !GetElements().empty();
}

// Packing uses up the copy, so the task keeps the quantities CheckResult compares with. The status
// becomes kReady even when no copy was made; Run then ends in kFailed.
void Solution::Reset()
{
    rest = KESL::CopyAs<ITask>(task.get());
    if (rest) rest->RemoveEmpty();
    GetElements().clear();
    status_value = kReady;
}

// For example " -r  x --select" sets recommend and select and skips "x", while "-rs" matches
// nothing because words are compared whole.
Solution::Options Solution::ParseOptions(const std::string& text)
{
    Options options;
    const char* const blanks = " \t\n\v\f\r";
    std::string::size_type pos = text.find_first_not_of(blanks);
    while (pos != std::string::npos) {
        const std::string::size_type end = text.find_first_of(blanks, pos);
        const std::string word = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (word == "-r" || word == "--recomm")
            options.recommend = true;
        else if (word == "-s" || word == "--select")
            options.select = true;
        else if (word == "-a" || word == "--addpack")
            options.addpack = true;
        pos = end == std::string::npos ? end : text.find_first_not_of(blanks, end);
    }
    return options;
}

void Solution::Calculate()
{
    // A log call that throws here (the calculation thread's stop) leaves
    // with the status as it was; the thread then marks it cancelled.
    try {
        // Handlers are tried in order, so timeout and cancel stand before the general cases, which
        // would report kFailed.
        Run(ParseOptions(func_value).recommend);
    } catch (const KESL::DeadLineException&) {
        WarningF("Solution_timeout", "Solution was canceled by timeout.");
        status_value = kTimeout;
    } catch (const KESL::CancelException&) {
        WarningF("Solution_cancel", "Solution was canceled by ures.");
        status_value = kCanceled;
    } catch (const std::exception& e) {
        ErrorF("Solution_exception", "Solution was stoped by exception: %s.", e.what());
        status_value = kFailed;
    } catch (...) {
        ErrorF("Solution_unhandled", "Solution was stoped by unhandled.");
        status_value = kFailed;
    }
}

// An exception leaves the status at kRunning; Calculate's handlers replace it, so a direct caller
// must do the same.
void Solution::Run(bool recommend)
{
    if (!alg || !rest || !rest->GetItems() || !rest->GetVehicles()) {
        status_value = kFailed;
        return;
    }
    status_value = kRunning;
    const Ptr<ItemList> items = rest->GetItems();
    const Ptr<IListVehicle> vehicles(rest->GetVehicles().get());
    const ULong start = ClockSeconds();

    // The result check takes a few milliseconds where the run took seconds
    // or minutes: its part of the bar is small.
    Progress(0.0);
    // The shares add up to the whole bar: 0.68 + 0.02 + 0.3 with recommendations, 0.98 + 0.02
    // without.
    BeginSub(alg.get(), "RUN", recommend ? 0.68 : 0.98);
    alg->PackTask(Ptr<PackResult>(this), items, vehicles, Ptr<Root>());
    ProcFinish();

    // Advice from an earlier run is dropped here even when this run makes none.
    recommendations.clear();
    MessageF("Solution_finish", "Finish calculation");
    status_value = kPacked;

    BeginSub(alg.get(), "VALID", 0.02);
    if (!CheckResult()) {
        // The two warning passes only explain a failed check; their counts do not affect the
        // status.
        status_value = kCheckFailed;
        WarnPressBreaks();
        WarnTippingBoxes();
    }
    ProcFinish();

    // kPacked (3) passes and kCheckFailed (10) does not, so a result that failed its check gets no
    // advice.
    if (recommend && GetStatus() < 8) {
        Progress(0.7);
        BeginSub(alg.get(), "RCMD", 0.3);
        Recommend();
        ProcFinish();
    }

    Progress(1.0);
    NumberElements();
    Progress(1.0);
    SetWorkTime(start);
}

namespace {

// Units by the name their items report; units of equal names add up.
using NameCounts = std::map<std::string, ULong>;

// Names are the key because the rest holds copies of the task's items, whose pointers differ from
// the originals.
void AddByName(NameCounts& names, const ItemCountMap& units)
{
    for (const auto& [item, n] : units) {
        if (!item) continue;
        ULong& count = names[item->GetName()];
        count = AddCount(count, n);
    }
}

void DropZeros(NameCounts& names)
{
    // Map comparison tells a zero entry from a missing one: {A:5, B:0} would differ from {A:5}
    // though the units agree.
    for (auto it = names.begin(); it != names.end();) it = it->second == 0 ? names.erase(it) : std::next(it);
}

}  // namespace

bool Solution::CheckResult() const
{
    if (!task || !rest) return false;
    const Ptr<ItemList> asked = task->GetItems();
    const Ptr<ItemList> left = rest->GetItems();
    if (!asked || !left) return false;

    if (!CheckElements(PackAlgPtr(alg.get()))) return false;

    ItemCountMap taskUnits;
    asked->AddUnitsToMap(taskUnits, 1);
    NameCounts taskNames;
    AddByName(taskNames, taskUnits);

    // Placed and left units go into one map: of 10 asked, 7 placed and 3 left give 10 again, while
    // a lost or doubled unit makes the maps differ.
    ItemCountMap resultUnits = GetUnitCounts();
    left->AddUnitsToMap(resultUnits, 1);
    NameCounts resultNames;
    AddByName(resultNames, resultUnits);

    DropZeros(taskNames);
    DropZeros(resultNames);
    return taskNames == resultNames;
}

// Counting goes on after the tenth line: 13 breaks give ten lines, then one saying 3 more, and 13
// is returned.
ULong Solution::WarnPressBreaks()
{
    constexpr ULong kNamedBreaks = 10;
    ULong named = 0;
    const PackAlgPtr limits(alg.get());
    for (const Ptr<PackResultElement>& element : GetElements()) {
        if (!element) continue;
        for (const PackResultElement::PressBreak& b : element->FindPressBreaks(limits)) {
            // A log of thousands of such lines would hide the first.
            if (++named > kNamedBreaks) continue;
            const Ptr<IItem> item = b.box->GetItem();
            const tPointNd<Long, 3> at = b.box->GetPos();
            // The temporary name string lives until the call ends, so its c_str() stays valid for
            // the log.
            WarningF(kPressBreakKey, kPressBreakText, item ? item->GetName().c_str() : "", static_cast<long>(at[0]),
                     static_cast<long>(at[1]), static_cast<long>(at[2]), b.load, b.limit);
        }
    }
    if (named > kNamedBreaks)
        WarningF(kPressMoreKey, kPressMoreText, static_cast<unsigned long>(named - kNamedBreaks));
    return named;
}

ULong Solution::WarnTippingBoxes()
{
    constexpr ULong kNamedBoxes = 10;
    ULong named = 0;
    for (const Ptr<PackResultElement>& element : GetElements()) {
        if (!element) continue;
        for (const Ptr<IBoxPos3d>& box : element->FindTippingBoxes()) {
            if (++named > kNamedBoxes) continue;
            const Ptr<IItem> item = box->GetItem();
            const tPointNd<Long, 3> at = box->GetPos();
            WarningF(kTipKey, kTipText, item ? item->GetName().c_str() : "", static_cast<long>(at[0]),
                     static_cast<long>(at[1]), static_cast<long>(at[2]));
        }
    }
    if (named > kNamedBoxes) WarningF(kTipMoreKey, kTipMoreText, static_cast<unsigned long>(named - kNamedBoxes));
    return named;
}

bool Solution::AfterRead()
{
    const Ptr<ItemList> items = rest ? rest->GetItems() : Ptr<ItemList>();
    const Ptr<ItemTypeList> types = rest ? rest->GetItemTypes() : Ptr<ItemTypeList>();
    if (items && !items->empty() && types && !types->empty()) {
        // What each of the rest's own items lacks of its initial quantity
        // stands in the elements; their universal boxes take those items.
        ItemCountMap packed;
        for (const Ptr<IItem>& item : *items) {
            const auto* elem = dynamic_cast<const Item3dElem*>(item.get());
            // Skipping these entries also keeps the difference below positive: initial 12 with 5
            // left counts 7 as packed.
            if (!elem || elem->GetQuantity() >= elem->initial_quantity) continue;
            ULong& count = packed[item];
            count = AddCount(count, elem->initial_quantity - elem->GetQuantity());
        }
        if (!packed.empty())
            for (const Ptr<PackResultElement>& element : GetElements())
                if (element) element->RebindItems(items, packed);
    }
    // The base step runs after the rebinding, and its answer alone decides the result.
    return PackResult::AfterRead();
}

}  // namespace KESL::Q6D
