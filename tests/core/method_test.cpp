#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/method.h"
#include "core/quality.h"
#include "support/recording_logger.h"
#include "support/tz_guard.h"

namespace {

using RecLogger = RecordingLogger;

struct Obj : public virtual Logger {};
struct Method : public virtual KESL::IMethod {};

TEST(Logger, ForwardsToFallbackUntilOwnIsSet)
{
    Ptr<RecLogger> fb(new RecLogger), own(new RecLogger);
    Ptr<Obj> o(new Obj);
    o->MessageF("k", "x=%d", 3);  // no logger at all: dropped
    EXPECT_TRUE(o->ProcFinish());
    o->SetFallbackLogger(fb);
    o->WarningF("w", "%s", "a");
    o->SetLogger(own);
    o->ErrorF("e", "%d", 1);
    o->Open(true, true, true);  // never forwarded
    EXPECT_EQ(fb->calls, (std::vector<std::string>{"W:w:a"}));
    EXPECT_EQ(own->calls, (std::vector<std::string>{"E:e:1"}));
}

TEST(Logger, FormattedTextIsCutAt1023)
{
    Ptr<RecLogger> l(new RecLogger);
    Ptr<Obj> o(new Obj);
    o->SetLogger(l);
    o->MessageF("k", "%s", std::string(2000, 'a').c_str());
    ASSERT_EQ(l->calls.size(), 1u);
    EXPECT_EQ(l->calls[0].size(), std::string("M:k:").size() + 1023);
}

TEST(Logger, SubLoggerHandOver)
{
    Ptr<RecLogger> l(new RecLogger), subOwn(new RecLogger), subFb(new RecLogger);
    Ptr<Obj> parent(new Obj), sub(new Obj);
    sub->SetLogger(subOwn);
    sub->SetFallbackLogger(subFb);

    parent->BeginSub(sub.get(), "p", 0.5);  // no logger: sub's own emptied, nothing opened
    EXPECT_FALSE(sub->GetLogger());

    parent->SetLogger(l);
    parent->BeginSub(sub.get(), "p", 0.5);
    EXPECT_TRUE(sub->GetLogger() == l);
    sub->Progress(0.25);
    l->finishResult = false;  // an error was counted in the procedure
    EXPECT_FALSE(parent->EndSub(sub.get()));
    EXPECT_FALSE(sub->GetLogger());
    EXPECT_TRUE(sub->GetFallbackLogger() == subFb);
    EXPECT_EQ(l->calls, (std::vector<std::string>{"S:p", "P:0.250000", "F"}));
}

TEST(Method, DeadlineChecks)
{
    Ptr<Method> m(new Method);
    Ptr<RecLogger> l(new RecLogger);
    m->SetLogger(l);
    KESL::ULong now = static_cast<KESL::ULong>(std::time(nullptr));

    m->SetDeadline(0);
    m->SetStart(1);
    EXPECT_NO_THROW(m->Progress(0.1));

    m->SetStart(now - 10);
    m->SetDeadline(now - 2);
    try {
        // Through the logging part: still checked.
        static_cast<Logger&>(*m).Progress(0.5);
        FAIL() << "no exception";
    } catch (const KESL::DeadLineException& e) {
        EXPECT_GE(e.Elapsed(), 10);
        EXPECT_STREQ(e.what(), "dead line time arrived");
    }
    EXPECT_THROW(static_cast<Logger&>(*m).ProcStart("x", 0.5), KESL::DeadLineException);
    EXPECT_EQ(l->calls.size(), 1u);  // only the undeadlined progress got through
    EXPECT_NO_THROW(m->Message("still fine", "k"));

    m->SetDeadline(now + 1000);
    EXPECT_NO_THROW(m->ProcStart("y", 1.0));
}

TEST(Method, DeadlineAndCurrentTimeReadTheEngineClock)
{
    Ptr<Method> m(new Method);
    {
        KESL::FakeClock clock(5000);
        EXPECT_EQ(KESL::CurrentTime(), 5000u);
        m->SetStart(4990);
        m->SetDeadline(5001);
        EXPECT_NO_THROW(m->Progress(0.1));
        clock.Advance(1);
        EXPECT_NO_THROW(m->Progress(0.2));  // only a time past the deadline throws
        clock.Advance(1);
        try {
            m->Progress(0.3);
            FAIL() << "no exception";
        } catch (const KESL::DeadLineException& e) {
            EXPECT_EQ(e.Elapsed(), 12);
        }
        {
            KESL::FakeClock inner(100);  // the innermost fake wins, and gives way again
            EXPECT_EQ(KESL::ClockSeconds(), 100u);
        }
        EXPECT_EQ(KESL::ClockSeconds(), 5002u);
    }
    // The system clock is back.
    const KESL::ULong now = static_cast<KESL::ULong>(std::time(nullptr));
    EXPECT_LE(now, KESL::ClockSeconds());
    EXPECT_LE(KESL::ClockSeconds(), now + 5);
}

TEST(Method, SubMethodTimesHandedAndCleared)
{
    KESL::ULong now = static_cast<KESL::ULong>(std::time(nullptr));
    Ptr<Method> m(new Method), sub(new Method);
    Ptr<Obj> plain(new Obj);
    m->SetStart(now);
    m->SetDeadline(now + 100);
    m->BeginSub(sub.get(), "sub", 0.5);
    EXPECT_EQ(sub->GetDeadline(), now + 100);
    EXPECT_EQ(sub->GetStart(), now);
    m->BeginSub(plain.get(), "plain", 0.5);  // gets the logger only
    m->EndSub(sub.get());
    EXPECT_EQ(sub->GetDeadline(), 0u);

    // EndSub clears a sub's own limit even when the caller had none.
    Ptr<Method> free(new Method);
    sub->SetDeadline(now + 5);
    free->EndSub(sub.get());
    EXPECT_EQ(sub->GetDeadline(), 0u);

    m->ShareWith(sub.get());
    EXPECT_EQ(sub->GetDeadline(), now + 100);
}

TEST(TimeText, SummerDateRoundTripsInBerlin)
{
    TzGuard tz("Europe/Berlin");
    const char* fmt = "%d/%m/%Y-%H:%M:%S";
    // 2024-07-15 12:30:45 UTC is 14:30:45 in Berlin summer time; without the
    // zone data the text would read 12:30:45.
    KESL::DateTime t = 1721046645u;
    EXPECT_EQ(KESL::TimeToText(t, fmt), "15/07/2024-14:30:45");
    EXPECT_EQ(KESL::TextToTime("15/07/2024-14:30:45", fmt), t);
    EXPECT_EQ(KESL::TimeToText(0, fmt), "");
    KESL::DateTime winter = KESL::TextToTime("15/01/2024-14:30:45", fmt);
    EXPECT_EQ(KESL::TimeToText(winter, fmt), "15/01/2024-14:30:45");
    // A format from outside with an unknown conversion gives way to the
    // built-in one; with none usable the text is "error".
    EXPECT_EQ(KESL::TimeToText(t, "%d.%m.%Y %Q", fmt), "15/07/2024-14:30:45");
    EXPECT_EQ(KESL::TimeToText(t, "%Y %", nullptr), "error");
    EXPECT_EQ(KESL::TimeToText(t, "%d.%m.%Y", fmt), "15.07.2024");
    // Unreadable text is no time, not a wrapped date.
    EXPECT_EQ(KESL::TextToTime("garbage", fmt), 0u);
    EXPECT_EQ(KESL::TextToTime("01/01/1960-00:00:00", fmt), 0u);
}

struct Q : public virtual KESL::tIQualified<double> {};

TEST(Quality, RunningMean)
{
    Q q;
    EXPECT_FALSE(q.HasQuality());
    for (double v : {3.0, 5.0, 10.0}) q.AddQuality(v);
    EXPECT_DOUBLE_EQ(q.Quality(), 6.0);
    EXPECT_EQ(q.QualityCount(), 3u);

    q.SetQuality(2.0);
    q.SetQualityCount(2);
    q.AddQuality(5.0);  // weighted as two values of 2
    EXPECT_DOUBLE_EQ(q.Quality(), 3.0);

    q.SetQualityCount(0);
    q.AddQuality(9.0);
    EXPECT_DOUBLE_EQ(q.GetQuality(), 9.0);

    q.ResetQuality();
    EXPECT_FALSE(q.HasQuality());
    EXPECT_EQ(q.Quality(), 0.0);
}

}  // namespace
