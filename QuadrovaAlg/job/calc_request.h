#pragma once
// A calculation request: one calculation as a row of the request table. The
// columns follow the request's phase; the results are summarised from the
// calculation, its texts leave in UTF-8, the calculation itself as an engine
// XML document and its recommendations as a pack list. Each recommendation
// with a trial calculation is kept as a request row of its own, derived from
// this request's key, through the database component outside the engine.
#include <string>

#include "core/fields.h"
#include "core/types.h"
#include "io/database.h"
#include "io/sql.h"
#include "io/string_encoder.h"
#include "job/solution.h"

namespace KESL::Q6D {

class CalcRequest : public KESL::ISQL {
public:
    // Phases: which columns the row carries.
    enum : Char { kPhaseNew = 0, kPhaseRead = 1, kPhaseUnrunnable = -1, kPhaseAttached = 3, kPhaseNoSolution = -2 };
    // Request statuses.
    enum : Long {
        kStatusNew = -2,
        kStatusRunnable = -1,
        kStatusUnrunnable = 1100,
        kStatusDone = 100,
        kStatusBelow = 101,
        kStatusAbove = 102,
        kStatusCanceled = -3,
        kStatusFailed = 1500,
    };
    static constexpr const char* kTable = "q6d_data";
    // The most derived records LoadRelated asks for.
    static constexpr ULong kRelatedLimit = 1000;

    // A fresh calculation with these score bounds.
    explicit CalcRequest(Long successMin = 0, Long successMax = 0);
    ~CalcRequest() override;
    CalcRequest(const CalcRequest&) = delete;
    CalcRequest& operator=(const CalcRequest&) = delete;

    KESL_CLASS_HEAD(CalcRequest, "CalcRequest")
    std::string TableName() const override { return kTable; }
    Columns GetColumns() const override;

    // The accessors of the columns kept in the calculation. Texts cross in
    // UTF-8 (the host as it is); without a calculation getters answer empty
    // values (the user: the last text given) and setters false.
    std::string GetName() const;
    bool SetName(const std::string& text);
    std::string GetData() const;
    // A document read without error replaces the calculation; otherwise
    // false, and the calculation stays as it was.
    bool SetData(const std::string& text);
    std::string GetInfo() const;
    bool SetInfo(const std::string& text);
    std::string GetUser() const;
    bool SetUser(const std::string& text);
    std::string GetHost() const;
    bool SetHost(const std::string& text);
    DateTime GetDate() const;
    bool SetDate(const DateTime& time);

    // Read back: runnable (phase 1, status -1) or not (phase -1, status
    // 1100), results cleared; false without a calculation.
    bool AfterRead() override;
    // Attaches a calculation (phase 3) with its status and results; a null
    // one gives phase -2 and status 1500.
    void SetSolution(const Ptr<Solution>& calculation);
    const Ptr<Solution>& GetSolution() const { return solution; }

    // The derived rows of the recommendations with trial calculations
    // (phase 3 only), and their calculations back (phase 0 only).
    bool SaveRelated(const Ptr<KESL::IDatabase>& db) override;
    bool LoadRelated(const Ptr<KESL::IDatabase>& db) override;

    // "K-001" and on: the key of the n-th derived row.
    static std::string RelatedKey(const std::string& key, ULong n);

    // Into a request target, which keeps its key, priority, user and id;
    // else into a new request with an encoder of its own. The calculation
    // is deep-copied through the map.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL::StringEncoder encoder{"CP1251", "UTF-8"};
    Char phase = kPhaseNew;
    std::string key;
    // Mean volume fill in percent.
    Real volume = 0.0;
    // Free carrying capacity in tonnes; -1.0 unlimited.
    Real mass = 0.0;
    Long status = kStatusNew;
    Long duration = 0;
    ULong priority = 0;
    Ptr<Solution> solution;
    std::string user;

private:
    // A copy's start: its calculation comes from the source.
    struct NoSolution {};
    explicit CalcRequest(NoSolution);
    // Clone makes its copies through this one.
    friend class KESL::CloneTarget<CalcRequest>;

public:
    KESL_STORAGE_BEGIN(CalcRequest, KESL::IStorage)
    KESL_FIELD_FUNC(name, std::string, GetName, SetName)
    KESL_FIELD(key)
    KESL_FIELD(status)
    KESL_FIELD(volume)
    KESL_FIELD(mass)
    KESL_FIELD(duration)
    KESL_FIELD_FUNC(user, std::string, GetUser, SetUser)
    KESL_FIELD_FUNC(host, std::string, GetHost, SetHost)
    KESL_FIELD_FUNC(info, std::string, GetInfo, SetInfo)
    KESL_FIELD_FUNC(data, std::string, GetData, SetData)
    KESL_FIELD_FUNC(date, DateTime, GetDate, SetDate)
    KESL_FIELD(priority)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
