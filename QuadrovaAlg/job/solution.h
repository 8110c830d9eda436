#pragma once
// One calculation of a task: it packs a working copy of the task (the rest)
// into its own result through the packing algorithm, checks that result
// against the task and ends in a status. The calculation is itself the
// packing result: its elements are the packed vehicles.
#include <list>
#include <string>

#include "core/fields.h"
#include "core/method.h"
#include "core/storage.h"
#include "core/types.h"
#include "job/task.h"
#include "model/pack_alg_if.h"
#include "result/pack_result.h"

namespace KESL::Q6D {

// A new algorithm made by the object creators under "AlgParam"; empty when
// nothing is made or what is made is no packing algorithm.
Ptr<IQuadrova> CreateDefaultAlg();

class Solution : public virtual PackResult, public virtual KESL::IMethod {
public:
    // Statuses of a calculation.
    enum : Long {
        kNew = 0,
        kReady = 1,
        kRunning = 2,
        kPacked = 3,
        kRecommended = 4,
        kRecommendedBelow = 5,
        kRecommendedAbove = 6,
        kCanceled = 7,
        kFailed = 9,
        kCheckFailed = 10,
        kTimeout = 11,
    };

    // One recommendation: how many items of a type could be added (positive)
    // or did not fit (negative), with the trial calculation that showed it.
    // Its text form is one line "id TAB name TAB quantity"; type and
    // solution are not part of it.
    class Recom {
    public:
        Recom() = default;
        // The number as "%04d"; the type must not be empty.
        Recom(const Ptr<IItemType>& itemType, const Long& number, const Long& count, const Ptr<Solution>& trial);
        // A line as ToText writes it, or "name TAB quantity"; a line without
        // a quantity gives quantity 0.
        explicit Recom(const std::string& line);
        Recom(const Recom&) = default;
        Recom& operator=(const Recom&) = default;

        std::string ToText() const;
        // Quantity times the type's volume; 0.0 without a type.
        double GetVolume() const;

        std::string id;
        std::string name;
        Long quantity = 0;
        Ptr<IItemType> type;
        Ptr<Solution> solution;
    };
    using Recoms = std::list<Recom>;

    // The bounds of the recommendation score; an empty task and the default
    // algorithm, if one can be made.
    explicit Solution(Long successMin = 0, Long successMax = 0);
    ~Solution() override;

    KESL_CLASS_HEAD(Solution, "Solution")

    // From new to ready on the first look once the calculation can run.
    Char GetStatus();
    // Algorithm and task present, the task with item and vehicle lists, some
    // item or item type, and some vehicle or an element already packed.
    bool IsReady() const;
    void SetCanceled() { status_value = kCanceled; }
    // A fresh rest copied from the task without empty entries, no elements,
    // ready. It takes the logger's reset slot as well: a calculation never
    // stands as another object's logger, and its logger's own reset stays
    // reachable as Logger::Reset.
    void Reset() override;

    struct Options {
        bool recommend = false;
        bool select = false;
        bool addpack = false;
    };
    // Exact words separated by white space; anything else is ignored.
    static Options ParseOptions(const std::string& text);

    // The whole run with the options of func_value; a failure ends in its
    // status. Only what the logger throws while a failure is being logged
    // leaves it. The solution must be held by a Ptr: the algorithm holds
    // its result part while it packs.
    void Calculate();
    void Run(bool recommend);

    // Advice on the task's quantities: the items of each type left unpacked,
    // or how many more of each type trial calculations still pack; the
    // status then tells the list's score against the success bounds.
    void Recommend();
    // Drops additions well below the largest one; the list's score.
    Long PruneRecommendations();
    // The addition for one type of the working copy, bounded by the free
    // volume and, with tonnage in use, the free carrying capacity; the
    // default record when nothing bounds it or nothing fits.
    Recom RecommendForType(const Ptr<ITask>& work, const Ptr<ItemType>& type, const Long& number);
    // The largest addition up to bound that a trial still packs completely.
    Recom SearchAddQuantity(const Ptr<ITask>& work, const Ptr<ItemType>& type, ULong bound, const Long& number);
    // A calculation of a copy of work with quantity more items of the type,
    // without compaction; empty without an algorithm.
    Ptr<Solution> RunTrial(const Ptr<ITask>& work, const Ptr<ItemType>& type, const ULong& quantity);
    // The free volume of the used vehicles and of those the rest still
    // offers; -1.0 when either is unlimited.
    double Volume() const override;

    // Every element placed legally, and the units of the task equal, name by
    // name, those placed plus those left in the rest. False without task or
    // rest, or when either has no item list.
    bool CheckResult() const;
    // A warning naming each single box that carries more than its press
    // limit allows (the first ten, then their count); how many do.
    ULong WarnPressBreaks();
    static constexpr const char* kPressBreakKey = "Solution_press";
    static constexpr const char* kPressBreakText =
        "Box \"%s\" at %ld, %ld, %ld carries %.1f kg where its press limit is %.1f kg.";
    static constexpr const char* kPressMoreKey = "Solution_press_more";
    static constexpr const char* kPressMoreText = "%lu more boxes carry more than their press limits allow.";
    // The same for each single box that would tip.
    ULong WarnTippingBoxes();
    static constexpr const char* kTipKey = "Solution_tip";
    static constexpr const char* kTipText =
        "Box \"%s\" at %ld, %ld, %ld would tip: its own mass and all it carries act outside what it stands on.";
    static constexpr const char* kTipMoreKey = "Solution_tip_more";
    static constexpr const char* kTipMoreText = "%lu more boxes would tip.";

    // Binds the placed boxes to the rest's items again after reading.
    bool AfterRead() override;

    // The records' lines, each followed by an empty line.
    std::string GetRecommend() const;
    // The records of such a text, lines of quantity 0 dropped; always true.
    bool SetRecommend(const std::string& text);
    // The mean of the additions, or the total of the items that did not fit
    // when the first record speaks of those.
    Long GetRecommendScore() const;

    // The stored references; a setter refuses an object of another
    // interface and keeps its member.
    Ptr<Root> GetAlg() const { return KESL::GetRootOf(alg); }
    bool SetAlg(const Ptr<Root>& value) { return KESL::SetRootOf(alg, value); }
    Ptr<Root> GetTask() const { return KESL::GetRootOf(task); }
    bool SetTask(const Ptr<Root>& value) { return KESL::SetRootOf(task, value); }
    Ptr<Root> GetRest() const { return KESL::GetRootOf(rest); }
    bool SetRest(const Ptr<Root>& value) { return KESL::SetRootOf(rest, value); }

    // Into a solution target, else into a new one: elements, algorithm, task
    // and rest through the one map, so what they share stays shared; the
    // records keep their id, name and quantity only.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    // The task's name, empty without a task; who and where it ran.
    std::string GetName() const { return task ? task->GetName() : std::string(); }
    std::string GetUser() const { return user_value; }
    std::string GetHost() const { return host_value; }

    std::string func_value;
    Long status_value = kNew;
    Ptr<IQuadrova> alg;
    Ptr<ITask> task;
    Ptr<ITask> rest;
    Recoms recommendations;
    std::string user_value;
    std::string host_value;
    Long success_min_value = 0;
    Long success_max_value = 0;

    // The option string is declared first and stored last; the result's
    // fields follow.
    KESL_STORAGE_BEGIN(Solution, PackResult)
    KESL_FIELD_FUNC(alg, Ptr<Root>, GetAlg, SetAlg)
    KESL_FIELD_FUNC(task, Ptr<Root>, GetTask, SetTask)
    KESL_FIELD_FUNC(rest, Ptr<Root>, GetRest, SetRest)
    KESL_FIELD_FUNC(recommend, std::string, GetRecommend, SetRecommend)
    KESL_FIELD(status_value)
    KESL_FIELD(user_value)
    KESL_FIELD(host_value)
    KESL_FIELD(success_min_value)
    KESL_FIELD(success_max_value)
    KESL_FIELD(func_value)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
