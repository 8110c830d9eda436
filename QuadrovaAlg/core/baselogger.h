#pragma once
// The line-oriented logger core: the stack of open procedures, the overall
// progress they add up to, per-procedure error counts, the depth filter and
// the line prefixes. Derived loggers decide where the finished lines go.
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "core/logger.h"

class BaseLogger : public ILogger {
public:
    // One open procedure.
    struct Proc {
        std::string name;
        // share of the parent's progress this procedure covers
        double part = 1.0;
        // overall progress when the procedure was opened
        double start = 0.0;
        // errors counted while this was the innermost procedure
        std::int32_t errors = 0;
        // scale before the procedure, restored when part is 0 (no division)
        double outerScale = 1.0;
        // bit set of the output channels that hold this procedure's opening
        // element; kept for derived loggers that write nested documents
        std::uint8_t channels = 0;
        // overall progress this procedure is known to have reached at least
        double floor = 0.0;
        // overall progress where its part ends, never past its parent's: a
        // procedure opened late (above a floor) cannot overrun and step back
        double end = std::numeric_limits<double>::infinity();
    };

    class ProgressObserver {
    public:
        virtual ~ProgressObserver() = default;
        virtual void OnProgress(std::int32_t tag, double progress) = 0;
    };

    static constexpr const char* kWarningTag = "|WARNING> ";
    static constexpr const char* kErrorTag = "|ERROR> ";

    // Prefix mode: low four bits choose the prefix, 0x10 adds procedure lines.
    static constexpr std::uint8_t kPrefixNone = 0;
    static constexpr std::uint8_t kPrefixNames = 1;
    static constexpr std::uint8_t kPrefixDepth = 2;
    static constexpr std::uint8_t kPrefixProcLines = 0x10;
    // Progress mode.
    static constexpr std::uint8_t kProgressLines = 1;
    static constexpr std::uint8_t kProgressInPrefix = 2;
    // Depth limit meaning "no limit".
    static constexpr std::int32_t kNoDepthLimit = -2;

    BaseLogger() = default;
    ~BaseLogger() override = default;

    void Message(const std::string& text, const char* key) override;
    void Warning(const std::string& text, const char* key) override;
    void Error(const std::string& text, const char* key) override;
    void Progress(double part) override;
    void ProcStart(const std::string& name, double part) override;
    bool ProcFinish() override;
    unsigned Depth() override;
    void Reset() override;
    void ProcUnwind(const std::string& name) override;
    void SetDepth(unsigned n) override;
    void CountError() override;
    void ProgressFloor(unsigned depth, double part) override;

    virtual std::string LinePrefix();
    virtual std::string MessagePrefix();
    virtual std::string WarningPrefix();
    virtual std::string ErrorPrefix();
    virtual std::string ProgressText(double progress);
    // One finished line per call, without a line terminator.
    virtual void WriteLog(const std::string& line) = 0;
    virtual void WriteWarning(const std::string& line) = 0;
    virtual void WriteError(const std::string& line) = 0;
    BaseLogger* Self() override { return this; }

    const std::vector<Proc>& Procedures() const { return procs_; }
    double GetProgress() const { return progress_; }
    double GetScale() const { return scale_; }

    // Messages are written only while at most this many procedures are open.
    std::int32_t GetDepthLimit() const { return depthLimit_; }
    void SetDepthLimit(std::int32_t limit) { depthLimit_ = limit; }
    bool GetShowTime() const { return showTime_; }
    void SetShowTime(bool on) { showTime_ = on; }
    bool GetShowDate() const { return showDate_; }
    void SetShowDate(bool on) { showDate_ = on; }
    std::uint8_t GetPrefixMode() const { return prefixMode_; }
    void SetPrefixMode(std::uint8_t mode) { prefixMode_ = mode; }
    std::uint8_t GetProgressMode() const { return progressMode_; }
    void SetProgressMode(std::uint8_t mode) { progressMode_ = mode; }
    // The observer is not owned.
    void SetProgressObserver(ProgressObserver* observer, std::int32_t tag)
    {
        observer_ = observer;
        observerTag_ = tag;
    }
    ProgressObserver* GetProgressObserver() const { return observer_; }
    std::int32_t GetObserverTag() const { return observerTag_; }

protected:
    // Overall progress for a part of the innermost procedure.
    double OverallProgress(double part) const;
    // Scales and pushes the record, without reporting progress.
    void PushProc(const std::string& name, double part);
    // Pops the innermost record and restores the scale.
    Proc PopProc();
    // PushProc, then progress 0 inside the new procedure.
    void EnterProc(const std::string& name, double part);
    // Progress 1 inside the innermost procedure, then PopProc.
    Proc LeaveProc();
    // Removes the innermost record; scale and progress stay as they are.
    Proc DropInnermost();
    bool ProcLines() const { return (prefixMode_ >> 4) == 1; }
    // The moment stamped into lines; a hook so that output can be reproduced.
    virtual std::time_t Now() const { return std::time(nullptr); }
    std::tm LocalNow() const;
    // printf in the C locale, whatever the process locale is.
    static std::string FormatC(const char* format, ...) KESL_PRINTF(1, 2);

    std::vector<Proc> procs_;
    double scale_ = 1.0;
    double progress_ = 0.0;
    // the highest floor of the open procedures
    double floor_ = 0.0;
    std::int32_t depthLimit_ = kNoDepthLimit;
    bool showTime_ = false;
    bool showDate_ = false;
    std::uint8_t prefixMode_ = kPrefixDepth;
    std::uint8_t progressMode_ = kProgressInPrefix;
    ProgressObserver* observer_ = nullptr;
    std::int32_t observerTag_ = 0;
};

// Console logger of the genetic tuning: only a percentage counter that
// overwrites itself on the standard output; every text is dropped.
class ProgLogger : public BaseLogger {
public:
    void Message(const std::string&, const char*) override {}
    void Warning(const std::string&, const char*) override {}
    void Error(const std::string&, const char*) override {}
    void Progress(double part) override;
    void WriteLog(const std::string&) override {}
    void WriteWarning(const std::string&) override {}
    void WriteError(const std::string&) override {}
};
