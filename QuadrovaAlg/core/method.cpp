/*
 * Adds a time limit to the forwarding logger: each overridden call compares the engine clock with
 * the deadline first and throws once it has passed, so long work stops at its next report.
 * Sub-methods get the same start and deadline along with the logger. The clock is the system's
 * unless a fake one is alive. Times also convert to and from local-time text here.
 */
#include "core/method.h"

#include <cstring>
#include <ctime>

#include "core/format.h"

namespace KESL {

namespace {
// Read from any thread; set only while a test's fake clock lives.
std::atomic<FakeClock*> gFakeClock{nullptr};
}  // namespace

// seconds_ is initialised before the exchange publishes this object, so a reading thread never
// meets an unset value.
FakeClock::FakeClock(ULong seconds) : seconds_(seconds), previous_(gFakeClock.exchange(this)) {}
FakeClock::~FakeClock() { gFakeClock.store(previous_); }
ULong FakeClock::Now() const { return seconds_.load(); }
void FakeClock::Set(ULong seconds) { seconds_.store(seconds); }
void FakeClock::Advance(ULong seconds) { seconds_.fetch_add(seconds); }

ULong ClockSeconds()
{
    if (const FakeClock* fake = gFakeClock.load()) return fake->Now();
    return static_cast<ULong>(std::time(nullptr));
}

DateTime CurrentTime() { return ClockSeconds(); }

void IMethod::CheckDeadline() const
{
    if (deadline_ == 0) return;
    const ULong now = ClockSeconds();
    // The deadline second itself is still allowed: with start 940 and deadline 1000, time 1000
    // passes and 1001 throws with 61 elapsed.
    if (now > deadline_.value) throw DeadLineException(static_cast<Long>(now - start_.value));
}

void IMethod::Progress(double part)
{
    CheckDeadline();
    Logger::Progress(part);
}

void IMethod::ProcStart(const std::string& name, double part)
{
    CheckDeadline();
    Logger::ProcStart(name, part);
}

bool IMethod::ProcFinish()
{
    CheckDeadline();
    return Logger::ProcFinish();
}

void IMethod::HandTimesTo(Logger* sub) const
{
    // Without a limit here, the sub keeps whatever times it has.
    if (deadline_ == 0) return;
    if (auto* m = dynamic_cast<IMethod*>(sub)) {
        m->start_ = start_;
        m->deadline_ = deadline_;
    }
}

void IMethod::BeginSub(Logger* sub, const std::string& name, double part)
{
    CheckDeadline();
    HandTimesTo(sub);
    Logger::BeginSub(sub, name, part);
}

bool IMethod::EndSub(Logger* sub)
{
    // A throw here leaves the sub's times and logger in place and the procedure open.
    CheckDeadline();
    if (auto* m = dynamic_cast<IMethod*>(sub)) {
        m->start_ = 0;
        m->deadline_ = 0;
    }
    return Logger::EndSub(sub);
}

void IMethod::ShareWith(Logger* sub)
{
    CheckDeadline();
    HandTimesTo(sub);
    Logger::ShareLogger(sub);
}

std::string TimeToText(DateTime t, const char* format, const char* builtin)
{
    if (t == 0) return "";
    if (!IsSafeTimeFormat(format)) format = builtin;
    if (!IsSafeTimeFormat(format)) return "error";
    std::time_t tt = static_cast<std::time_t>(t.value);
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return "error";
    char buffer[128];
    std::size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
    // strftime returns 0 when the text does not fit, which makes the result empty.
    buffer[n < sizeof buffer ? n : sizeof buffer - 1] = 0;
    return buffer;
}

DateTime TextToTime(const std::string& text, const char* format)
{
    std::tm tm;
    std::memset(&tm, 0, sizeof tm);
    strptime(text.c_str(), format, &tm);
    // Let the library decide summer time, or summer dates shift by an hour.
    tm.tm_isdst = -1;
    // A text that gives no time value (before 1970, or nothing parsed, which
    // leaves day 0 of 1900) is no time, never a wrapped-around date.
    const std::time_t t = std::mktime(&tm);
    // Also catches mktime's failure value of -1.
    if (t <= 0 || t > static_cast<std::time_t>(kULongMax)) return DateTime();
    return static_cast<ULong>(t);
}

}  // namespace KESL
