/*
 * Keeps a calculation job usable while it is edited: it resets the job, hands out new items and
 * calculations, judges whether it can run, and moves parts between jobs. The job edits one task
 * and one algorithm, and a new calculation gets copies of both, so later edits do not reach it. A
 * job may lack either one, as the cut-down job from ExtractPart does, so the methods test these
 * pointers before use. ExtractPart strips a full Clone, and MergePart takes the wanted part out of
 * such a job. New items draw their colours from a fixed table, darkened round by round.
 */
#include "job/objective.h"

#include <cmath>
#include <iterator>

#include "core/format.h"
#include "job/check_findings.h"
#include "job/solution.h"
#include "model/item_impl.h"
#include "model/item_list_counts.h"
#include "model/vehicle_kind.h"

namespace KESL::Q6D {

namespace {

// Which of the three channel values each base colour takes: 0 none, 1 A,
// 2 B, 3 C; red, green, blue.
constexpr Byte kBaseColors[30][3] = {
    {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {1, 2, 2}, {2, 1, 2}, {2, 2, 1}, {1, 1, 2},
    {2, 1, 1}, {1, 2, 1}, {1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {3, 1, 2}, {2, 3, 1}, {3, 2, 1}, {1, 3, 3}, {3, 1, 3},
    {3, 3, 1}, {1, 1, 3}, {3, 1, 1}, {1, 3, 1}, {0, 2, 1}, {2, 0, 1}, {0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0},
};

// The remainder is at most 254, so a quarter of it is at most 63.
ULong RandomDarkChannel() { return static_cast<ULong>((3 * KESL::Rand()) % 255) / 4; }

const char kNoItems[] = "No avalible items for calculation.";
const char kNoVehicles[] = "No avalible vehicles for calculation.";
const char kNoAlg[] = "Paramters of algorithm is not defined.";
const char kCompactVsAxles[] =
    "It is impossible to take care about axles and make compactization of items.\n"
    "Items will not be compatized.\n"
    "Do you want continue calculation?";

// Hands the verdict back so that Check can fill both outputs and return in one statement.
Byte Finding(Byte verdict, const char* codeText, const char* messageText, std::string* code, std::string* message)
{
    if (code) *code = codeText;
    if (message) *message = messageText;
    return verdict;
}

}  // namespace

// Built from the same constants Check answers with, so a code and its text cannot differ between
// the two.
const std::vector<CheckFinding>& CheckFindings()
{
    static const std::vector<CheckFinding> findings = {{"no_items", kNoItems},
                                                       {"no_vehicles", kNoVehicles},
                                                       {"no_alg", kNoAlg},
                                                       {"compact_vs_axles", kCompactVsAxles}};
    return findings;
}

// Item 30 opens the second round: level 215 makes A 645 / 4 = 161, and the first base colour takes
// only A in red, giving 0xA10000.
ULong DefaultItemColor(Long n)
{
    // No colour precedes the first one.
    if (n < 0) n = 0;
    const Long level = 255 - 40 * (n / 30);
    // Rounds 0 to 4 have levels 255, 215, 175, 135 and 95; index 150 would get 55 and falls to the
    // random branch. The step, this bound and kFixedItemColors have to change together.
    if (level < 80) {
        // Separate statements fix the order of the three draws; inside one expression the compiler
        // could choose it.
        const ULong red = RandomDarkChannel();
        const ULong green = RandomDarkChannel();
        const ULong blue = RandomDarkChannel();
        return (red << 16) | (green << 8) | blue;
    }
    // Multiplying before the integer division keeps the precision: level 255 gives 191, 95 and 47.
    const ULong values[4] = {0, static_cast<ULong>(3 * level / 4), static_cast<ULong>(3 * level / 8),
                             static_cast<ULong>(3 * level / 16)};
    const Byte* base = kBaseColors[n % 30];
    return (values[base[0]] << 16) | (values[base[1]] << 8) | values[base[2]];
}

ULong UnusedItemColor(const std::set<ULong>& used, Long n)
{
    for (Long k = n < 0 ? 0 : n; k < kFixedItemColors; ++k) {
        const ULong color = DefaultItemColor(k);
        if (used.count(color) == 0) return color;
    }
    // Index 150 is the first one past the table. The random colour is not compared with the used
    // ones, so it may repeat one.
    return DefaultItemColor(kFixedItemColors);
}

ULong ReadableTextColor(ULong background)
{
    // Undoes the sRGB gamma of one channel, since luminance is a weighted sum of linear light.
    const auto linear = [background](int shift) {
        const double c = ((background >> shift) & 0xFFu) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The two contrasts meet at a luminance of about 0.179, both near 4.58, which is why the
    // better one never drops below 4.5. 0xBF0000 has about 0.11 and gets white.
    const double luminance = 0.2126 * linear(16) + 0.7152 * linear(8) + 0.0722 * linear(0);
    // Contrast with black (L + 0.05) / 0.05 against white 1.05 / (L + 0.05).
    return (luminance + 0.05) * (luminance + 0.05) >= 0.05 * 1.05 ? 0x000000u : 0xFFFFFFu;
}

Objective::Objective() : task_(new TaskSimple) { SetDefaultAlg(); }

Objective::~Objective()
{
    def_items_ = nullptr;
    def_vehicles_ = nullptr;
    def_alg_ = nullptr;
    task_ = nullptr;
    alg_ = nullptr;
    entries_.clear();
}

// An algorithm already there is reset in place, not replaced, so whoever shares the pointer sees
// the defaults too.
void Objective::SetDefaultAlg()
{
    if (!alg_) alg_ = CreateDefaultAlg();
    if (alg_) alg_->SetDefaults();
}

void Objective::New()
{
    SetDefaultAlg();
    entries_.clear();
    // A job extracted without task gets one back: a new job always has one.
    if (task_)
        task_->Clear();
    else
        task_ = new TaskSimple;
    // A new task is made now, whatever task the object held before.
    task_->SetCreateTime(KESL::CurrentTime());
    item_counter_ = 0;
    color_counter_ = 0;
    // Copies, so that editing the new task leaves the default parts as they were for the next one.
    // A missing default part leaves the reset algorithm or the emptied list.
    if (def_alg_) alg_ = KESL::CopyAs<IQuadrova>(def_alg_);
    if (def_vehicles_) task_->SetVehicles(KESL::CopyAs<VehicleList>(def_vehicles_));
    if (def_items_) task_->SetItems(KESL::CopyAs<ItemList>(def_items_));
}

bool Objective::AfterRead()
{
    // Only when missing: SetDefaultAlg would otherwise wipe the settings just read.
    if (!alg_) SetDefaultAlg();
    // The cast also gives null for a missing task, so this covers both none and one of another
    // class.
    if (!dynamic_cast<TaskSimple*>(task_.get())) task_ = new TaskSimple;
    if (!task_->GetVehicles()) task_->SetVehicles(new VehicleList);
    if (!task_->GetItems()) task_->SetItems(new ItemList);
    item_counter_ = 0;
    color_counter_ = 0;
    return true;
}

bool Objective::IsEmpty() const
{
    // An entry that is itself empty still counts as content here.
    if (!entries_.empty()) return false;
    if (!task_) return true;
    const Ptr<ItemList> items = task_->GetItems();
    const Ptr<VehicleList> vehicles = task_->GetVehicles();
    return (!items || items->empty()) && (!vehicles || vehicles->empty());
}

Char Objective::GetSpeed() const { return alg_ ? static_cast<Char>(alg_->GetSpeed()) : Char{4}; }

bool Objective::SetSpeed(const Char& level)
{
    if (!alg_) return false;
    // A negative level reaches the algorithm as a level it has no preset for.
    return alg_->SetSpeed(static_cast<Byte>(level));
}

Ptr<VehicleList> Objective::GetVehicles() const { return task_ ? task_->GetVehicles() : Ptr<VehicleList>(); }

Ptr<ItemList> Objective::GetItems() const { return task_ ? task_->GetItems() : Ptr<ItemList>(); }

Ptr<IVehicle> Objective::NewVehicle(const VehicleKind& kind, const std::string& name, const Ptr<IVehicle>& source)
{
    Ptr<IVehicle> vehicle = MakeVehicle(kind, source);
    if (vehicle) vehicle->SetName(name);
    return vehicle;
}

Ptr<IItem3d> Objective::NewItem()
{
    // Counts items made, not items kept: a number is used up even if the caller drops the item.
    // Two digits are a minimum, so the hundredth is item100.
    ++item_counter_;
    const std::string name = FormatC(32, "item%02u", static_cast<unsigned>(item_counter_));
    ULong color = DefaultItemColor(static_cast<Long>(color_counter_));
    // Two kinds of one colour look the same in the scheme and the report.
    std::set<ULong> used;
    if (const Ptr<ItemList> items = GetItems()) {
        for (const Ptr<IItem>& item : *items) {
            if (item) used.insert(item->GetColor() & 0xFFFFFFu);
        }
    }
    // The search starts at the first fixed colour, not at the counter, so a gap left earlier is
    // filled first. With only 0xBF0000 in the list and the counter at 0, the item gets index 1,
    // 0x00BF00.
    if (used.count(color) != 0) color = UnusedItemColor(used);
    ++color_counter_;
    return MakePtr<Item3dImpl>(name, 1000, 1000, 1000, 1, color, 1.0);
}

Ptr<Solution> Objective::NewSolution(const char* name)
{
    Ptr<Solution> solution(new Solution(0, 0));
    // Without a task the calculation keeps the empty task its constructor
    // made, so it is not ready to run.
    if (Ptr<ITask> task = KESL::CopyAs<ITask>(task_)) {
        task->Confirm();
        task->SetStatus(3);
        task->SetName(name ? name : "");
        if (!task->GetItemTypes()) task->SetItemTypes(new ItemTypeList);
        solution->task = task;
    }
    solution->alg = KESL::CopyAs<IQuadrova>(alg_);
    // Comes last, once the calculation has its task and algorithm.
    solution->Reset();
    return solution;
}

Ptr<IReport> Objective::NewReport(const char* name)
{
    // Made by its registered name, so this code needs only the interface; the cast gives null for
    // an object that is no report.
    Ptr<IReport> report = DynamicCast<IReport>(RootFactory::Create("Report"));
    if (report) report->SetName(name ? name : "");
    return report;
}

// Stores the caller's object itself, not a copy; ExtractPart later finds it by that identity.
void Objective::AddSolution(const Ptr<Solution>& solution) { entries_.push_back(Ptr<KESL::IStorage>(solution)); }

void Objective::AddReport(const Ptr<IReport>& report) { entries_.push_back(Ptr<KESL::IStorage>(report)); }

// The first finding wins, in the order items, vehicles, algorithm, axles. Zero quantities count as
// missing items, and a given calculation excuses only the vehicles.
Byte Objective::Check(const Ptr<Solution>& solution, std::string* code, std::string* message) const
{
    const Ptr<ItemList> items = GetItems();
    if (!items || CountItems(*items) == 0) return Finding(kCheckError, "no_items", kNoItems, code, message);
    const Ptr<VehicleList> vehicles = GetVehicles();
    // An unlimited total (one vehicle without limit) counts as available.
    const bool noVehicles = !vehicles || vehicles->empty() || vehicles->GetTotalQuantity() == 0;
    if (noVehicles && !solution) return Finding(kCheckError, "no_vehicles", kNoVehicles, code, message);
    if (!alg_) return Finding(kCheckError, "no_alg", kNoAlg, code, message);
    // Only the direction written counts, not the flag answered.
    Long direction = 0;
    alg_->GetParam(kParamCompactDir, &direction);
    // Direction 3 passes before the axle settings are looked at; any other value, including the 0
    // left when nothing is written, goes on to them.
    if (direction == 3) return kCheckOk;
    if (!alg_->GetParam(kParamAxles, nullptr)) return kCheckOk;
    // The list can still be null here when a calculation stood in for the vehicles.
    if (vehicles && vehicles->HasAxleLimits())
        return Finding(kCheckAsk, "compact_vs_axles", kCompactVsAxles, code, message);
    return kCheckOk;
}

Root* Objective::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<Objective> copy(*this, map, target);
    Objective* c = copy.get();
    // Copying a job onto itself must stop before its own lists and members are overwritten.
    if (c == this) return copy.Record();
    KESL::CloneList(entries_, c->entries_, map);
    c->alg_ = KESL::CopyAs<IQuadrova>(alg_, map);
    c->task_ = KESL::CopyAs<ITask>(task_, map);
    c->item_counter_ = item_counter_;
    c->color_counter_ = color_counter_;
    // Fresh copies, shared with nothing else of the copy.
    c->def_alg_ = KESL::CopyAs<IQuadrova>(def_alg_);
    c->def_vehicles_ = KESL::CopyAs<VehicleList>(def_vehicles_);
    c->def_items_ = KESL::CopyAs<ItemList>(def_items_);
    return copy.Record();
}

// Copies everything, then removes what the kind does not ask for. For vehicles the algorithm goes,
// the items are cleared and the entries dropped; for results only the entries stay. The default
// parts and counters remain in each case.
Ptr<Objective> Objective::ExtractPart(const PartKind& kind, const Ptr<Solution>& solution) const
{
    Ptr<Objective> part(new Objective);
    Clone(nullptr, part.get());
    if (kind == kPartData) return part;
    if (kind != kPartAlg) part->alg_ = nullptr;
    if (kind == kPartVehicles || kind == kPartItems) {
        if (const Ptr<ITask>& task = part->task_) {
            if (kind == kPartItems) {
                // Clears the list of the copied task; this job keeps its own vehicles.
                if (Ptr<VehicleList> vehicles = task->GetVehicles()) vehicles->Clear();
            } else if (Ptr<ItemList> items = task->GetItems()) {
                items->Clear();
            }
        }
    } else {
        part->task_ = nullptr;
    }
    if (kind == kPartSolution) {
        // The copy of the given calculation stands where the calculation
        // stood in this job's list.
        Entries kept;
        if (solution) {
            // Converted to the type the entries have, so that the comparison is between pointers
            // to the same base.
            const Ptr<KESL::IStorage> wanted(solution);
            // Walks the copied list in step with this job's own, which relies on Clone keeping one
            // entry per entry in the same order, empty ones included. A calculation not in the
            // list leaves no entry at all.
            auto copied = part->entries_.begin();
            for (const Ptr<KESL::IStorage>& entry : entries_) {
                if (entry && entry == wanted) {
                    kept.push_back(*copied);
                    break;
                }
                ++copied;
            }
        } else if (!part->entries_.empty()) {
            // The last entry may be a report as well as a calculation.
            kept.push_back(part->entries_.back());
        }
        part->entries_.swap(kept);
    } else if (kind != kPartResults) {
        part->entries_.clear();
    }
    return part;
}

void Objective::MergePart(const PartKind& kind, const Ptr<Objective>& other)
{
    if (!other) return;
    switch (kind) {
    case kPartData: other->Clone(nullptr, this); break;
    case kPartAlg:
        alg_ = KESL::CopyAs<IQuadrova>(other->alg_);
        // The other job may have no algorithm; this one then gets a default instead of staying
        // without.
        if (!alg_) SetDefaultAlg();
        break;
    case kPartVehicles: {
        const Ptr<VehicleList> mine = GetVehicles();
        const Ptr<VehicleList> theirs = other->GetVehicles();
        // Appends to the list inside this job's task, so without a task on either side nothing
        // happens.
        if (mine && theirs) mine->AppendList(theirs);
        break;
    }
    case kPartItems: {
        const Ptr<ItemList> mine = GetItems();
        const Ptr<ItemList> theirs = other->GetItems();
        if (mine && theirs) mine->AppendFrom(theirs);
        break;
    }
    case kPartResults: KESL::AppendCopies(other->entries_, entries_); break;
    default: break;
    }
}

}  // namespace KESL::Q6D
