#pragma once
// The method base of algorithm objects: a time limit checked before every
// progress and procedure call, handed over to sub-methods with the logger.
#include <atomic>
#include <exception>
#include <string>

#include "core/logger.h"
#include "core/types.h"

namespace KESL {

class DeadLineException : public std::exception {
public:
    explicit DeadLineException(Long elapsed) : elapsed_(elapsed) {}
    const char* what() const noexcept override { return "dead line time arrived"; }
    Long Elapsed() const { return elapsed_; }

private:
    Long elapsed_;
};

class IMethod : public virtual Logger {
public:
    IMethod() = default;

    void Progress(double part) override;
    void ProcStart(const std::string& name, double part) override;
    bool ProcFinish() override;
    void BeginSub(Logger* sub, const std::string& name, double part) override;
    bool EndSub(Logger* sub) override;
    virtual void ShareWith(Logger* sub);
    void ShareLogger(Logger* sub) override { ShareWith(sub); }

    // Throws DeadLineException once the current time is past a set deadline.
    void CheckDeadline() const;

    DateTime GetStart() const { return start_; }
    DateTime GetDeadline() const { return deadline_; }
    void SetStart(DateTime t) { start_ = t; }
    // 0 = no time limit
    void SetDeadline(DateTime t) { deadline_ = t; }

private:
    void HandTimesTo(Logger* sub) const;

    DateTime start_;
    DateTime deadline_;
};

// "" for 0; local time through strftime, at most 127 characters; "error" when
// the value has no local time. A format with other than the standard
// conversions (it may come from a template) gives way to `builtin`, and
// with no usable format the text is "error" too.
std::string TimeToText(DateTime t, const char* format, const char* builtin = nullptr);
// Parses local time with a strptime format; unparsed fields stay 0.
DateTime TextToTime(const std::string& text, const char* format);
// The engine clock's whole seconds.
DateTime CurrentTime();
// The same as a plain count, for the time limits and time figures.
ULong ClockSeconds();

// While it lives, the engine clock reads this value instead of the system
// clock, so time-limit tests need no sleeping. It starts above 0: a time of
// 0 stands for "not started" in several places. One at a time.
class FakeClock {
public:
    explicit FakeClock(ULong seconds = 1000000);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    ULong Now() const;
    void Set(ULong seconds);
    void Advance(ULong seconds);

private:
    std::atomic<ULong> seconds_;
    FakeClock* previous_;
};

}  // namespace KESL
