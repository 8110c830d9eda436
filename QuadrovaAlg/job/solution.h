#pragma once
// One calculation of a task: it packs a working copy of the task (the rest)
// into its own result through the packing algorithm, checks that result
// against the task and ends in a status. The calculation is itself the
// packing result: its elements are the packed vehicles.
#include <list>
#include <string>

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
    class Recom {
    public:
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

    static std::string TypeId() { return "Solution"; }
    std::string ClassName() const override { return TypeId(); }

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
    // Not made yet: the run only opens its procedure around it.
    void Recommend() {}

    // Every element placed legally, and the units of the task equal, name by
    // name, those placed plus those left in the rest. False without task or
    // rest, or when either has no item list.
    bool CheckResult() const;

    // Binds the placed boxes to the rest's items again after reading.
    bool AfterRead() override;

    // The task's name, empty without a task; who and where it ran.
    std::string GetName() const { return task ? task->GetName() : std::string(); }
    std::string GetUser() const { return user_value; }
    std::string GetHost() const { return host_value; }

    Solution* Self() override { return this; }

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
};

}  // namespace KESL::Q6D
