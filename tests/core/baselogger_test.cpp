/*
 * Checks how the loggers keep track of nested procedures and what lines they write. A procedure
 * takes a part of its parent's progress, so the overall figure is normally the start of the
 * innermost one plus its own progress times the product of the open parts. Depth, progress and
 * error counts then shape the line prefixes, the depth limit and the result of ProcFinish.
 * LineLogger collects the lines by channel, while ProgLogger is tested through captured standard
 * output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "core/baselogger.h"
#include "core/console.h"
#include "support/comma_locale.h"
#include "support/tz_guard.h"

namespace {

// Keeps the lines of each channel; the clock can be pinned.
struct LineLogger : public BaseLogger {
    std::vector<std::string> log, wrn, err;
    std::time_t pinned = 0;
    void WriteLog(const std::string& l) override { log.push_back(l); }
    void WriteWarning(const std::string& l) override { wrn.push_back(l); }
    void WriteError(const std::string& l) override { err.push_back(l); }
    std::time_t Now() const override { return pinned ? pinned : BaseLogger::Now(); }
};

// Keeps each reported figure in order, so that starts, finishes and steps back show up as well as
// the final value.
struct Recorder : public BaseLogger::ProgressObserver {
    std::vector<double> seen;
    std::int32_t tag = 0;
    void OnProgress(std::int32_t t, double p) override
    {
        tag = t;
        seen.push_back(p);
    }
};

// 2024-05-06 13:45:10 UTC
const std::time_t kMay6 = 1715003110;

TEST(BaseLogger, NestedProceduresAddUpToOverallProgress)
{
    Ptr<LineLogger> l(new LineLogger);
    Recorder obs;
    l->SetProgressObserver(&obs, 7);

    l->ProcStart("load", 0.2);
    l->Progress(0.5);
    l->ProcFinish();
    EXPECT_DOUBLE_EQ(l->GetScale(), 1.0);
    l->ProcStart("pack", 0.8);
    l->ProcStart("vehicle", 0.5);
    // The scale is the product of the open parts, 0.8 * 0.5. The vehicle step starts where "load"
    // ended, so it covers 0.2 to 0.6 and its half is 0.4.
    EXPECT_DOUBLE_EQ(l->GetScale(), 0.4);
    l->Progress(0.5);
    l->ProcFinish();
    EXPECT_DOUBLE_EQ(l->GetScale(), 0.8);
    l->Progress(0.5);
    l->ProcFinish();
    EXPECT_DOUBLE_EQ(l->GetScale(), 1.0);

    // start and finish report progress too
    l->Progress(0.3);  // outside any procedure the part is the progress
    EXPECT_EQ(l->GetProgress(), 0.3);

    // By call: load starts at 0.0, reaches 0.1 and finishes at 0.2; pack and vehicle both start at
    // 0.2; vehicle reaches 0.4 and finishes at 0.6; pack's own half is again 0.6, its finish 1.0,
    // and the call outside gives 0.3.
    const std::vector<double> want = {0.0, 0.1, 0.2, 0.2, 0.2, 0.4, 0.6, 0.6, 1.0, 0.3};
    ASSERT_EQ(obs.seen.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(obs.seen[i], want[i], 1e-12) << i;
    EXPECT_EQ(obs.tag, 7);
    EXPECT_TRUE(l->log.empty());  // progress goes into the prefix, not onto lines
}

// A step measured by its budget: the floor holds the figure up while the
// steps inside report less, and goes with its procedure.
TEST(BaseLogger, ProgressFloorHoldsWhileItsProcedureIsOpen)
{
    Ptr<LineLogger> l(new LineLogger);
    l->ProcStart("run", 0.5);
    l->ProcStart("combine", 0.8);      // 0 .. 0.4 overall
    l->ProcStart("pass", 0.1);         // 0 .. 0.04
    // The first argument is a depth counted from 1, so 2 names combine even while pass is open
    // inside it.
    l->ProgressFloor(2, 0.5);          // half of combine: 0.2
    l->Progress(0.5);                  // the pass says 0.02
    EXPECT_NEAR(l->GetProgress(), 0.2, 1e-12);
    l->ProcFinish();
    l->Progress(0.75);                 // beyond the floor: 0.3
    EXPECT_NEAR(l->GetProgress(), 0.3, 1e-12);
    // 0.6 of combine is 0.24 overall, less than the 0.3 already shown.
    l->ProgressFloor(2, 0.6);          // below what is shown: no step back
    l->Progress(0.75);
    EXPECT_NEAR(l->GetProgress(), 0.3, 1e-12);
    l->ProgressFloor(5, 1.0);          // no such procedure
    l->ProgressFloor(2, 2.0);          // at most the whole procedure
    l->Progress(0.0);
    EXPECT_NEAR(l->GetProgress(), 0.4, 1e-12);
    l->ProcFinish();
    // combine is done: its floor goes with it.
    l->Progress(0.9);
    EXPECT_NEAR(l->GetProgress(), 0.45, 1e-12);
    l->ProcFinish();
}

// A step opened above a floor spans its whole part from there: it stops at
// the end of its parents' parts instead of running past and stepping back.
TEST(BaseLogger, ProcedureOpenedAboveAFloorStaysInsideItsParent)
{
    Ptr<LineLogger> l(new LineLogger);
    Recorder obs;
    l->SetProgressObserver(&obs, 0);
    l->ProcStart("run", 0.5);
    l->ProcStart("combine", 0.8);  // 0 .. 0.4 overall
    l->ProgressFloor(2, 0.9);
    l->Progress(0.0);              // shows the floor, 0.36
    // A quarter of combine is 0.1, and starting from 0.36 that would run past combine's end at
    // 0.4.
    l->ProcStart("pass", 0.25);    // would span 0.36 .. 0.46
    l->ProcStart("inner", 0.5);
    // Half of pass would add 0.05 and give 0.41, so the figure is held at 0.4.
    l->Progress(1.0);              // not 0.41
    EXPECT_NEAR(l->GetProgress(), 0.4, 1e-12);
    l->ProcFinish();
    l->ProcFinish();
    l->ProcFinish();
    EXPECT_NEAR(l->GetProgress(), 0.4, 1e-12);
    l->ProcFinish();
    EXPECT_NEAR(l->GetProgress(), 0.5, 1e-12);
    for (std::size_t i = 1; i < obs.seen.size(); ++i) EXPECT_GE(obs.seen[i], obs.seen[i - 1]) << i;
}

TEST(BaseLogger, ZeroPartProcedureKeepsLaterProgressRight)
{
    Ptr<LineLogger> l(new LineLogger);
    l->ProcStart("outer", 0.5);
    l->Progress(0.2);
    // A part of 0.0 makes the scale 0, and dividing by the part could not bring the parent's scale
    // back. Progress inside changes nothing, and after the finish the scale must be 0.5 again.
    l->ProcStart("empty", 0.0);
    l->Progress(0.7);
    EXPECT_DOUBLE_EQ(l->GetProgress(), 0.1);
    l->ProcStart("inside", 0.5);
    l->ProcFinish();
    EXPECT_TRUE(l->ProcFinish());
    EXPECT_DOUBLE_EQ(l->GetScale(), 0.5);
    l->Progress(0.6);
    EXPECT_DOUBLE_EQ(l->GetProgress(), 0.3);
    l->ProcFinish();
    EXPECT_DOUBLE_EQ(l->GetScale(), 1.0);
    EXPECT_DOUBLE_EQ(l->GetProgress(), 0.5);
}

TEST(BaseLogger, LinePrefixes)
{
    // Fixes the zone so that the pinned clock reads 13:45:10 whatever the machine's own zone.
    TzGuard tz("UTC");
    struct Case {
        const char* what;
        // In both modes 0 leaves the item out. Prefix mode 1 writes the procedure names and 2 the
        // depth; progress mode 2 writes the percentage into the prefix.
        std::uint8_t prefixMode, progressMode;
        bool date, time;
        int channel;  // 0 message, 1 warning, 2 error
        const char* line;
    };
    const Case cases[] = {
        {"initial settings", 2, 2, false, false, 0, "  42.50% 02> text"},
        {"procedure names", 1, 2, false, false, 0, "  42.50% pack}vehicle}> text"},
        {"warning with date and time", 2, 2, true, true, 1, "  42.50% 2024/05/06 13:45:10 02|WARNING> text"},
        {"error, time only", 2, 2, false, true, 2, "  42.50% 13:45:10 02|ERROR> text"},
        {"date only, no progress", 2, 0, true, false, 0, "2024/05/06 02> text"},
        {"nothing in the prefix", 0, 0, false, false, 1, "|WARNING> text"},
        {"procedure lines bit keeps the depth", 0x12, 0, false, false, 0, "02> text"},
    };
    for (const Case& c : cases) {
        Ptr<LineLogger> l(new LineLogger);
        l->pinned = kMay6;
        l->ProcStart("pack", 1.0);
        l->ProcStart("vehicle", 1.0);
        l->Progress(0.425);
        // Set after the procedures are opened: with bit 0x10 on earlier, their START lines would
        // land in the log and break the count of one line.
        l->SetPrefixMode(c.prefixMode);
        l->SetProgressMode(c.progressMode);
        l->SetShowDate(c.date);
        l->SetShowTime(c.time);
        if (c.channel == 0) l->Message("text", "k");
        if (c.channel == 1) l->Warning("text", "k");
        if (c.channel == 2) l->Error("text", "k");
        const auto& out = c.channel == 0 ? l->log : c.channel == 1 ? l->wrn : l->err;
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0], c.line) << c.what;
    }
}

TEST(BaseLogger, TimesAreLocal)
{
    Ptr<LineLogger> l(new LineLogger);
    l->SetShowTime(true);
    l->SetProgressMode(0);
    l->SetPrefixMode(0);
    {
        TzGuard tz("Europe/Moscow");
        l->pinned = kMay6;
        // Moscow is three hours ahead of UTC, so 13:45:10 becomes 16:45:10.
        l->Message("x", "k");
        EXPECT_EQ(l->log.back(), "16:45:10 > x");
    }
    // the real clock
    l->pinned = 0;
    l->SetShowDate(true);
    l->Message("x", "k");
    EXPECT_TRUE(std::regex_match(l->log.back(), std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d > x)"))) << l->log.back();
}

TEST(BaseLogger, ProgressLines)
{
    Ptr<LineLogger> l(new LineLogger);
    l->SetProgressMode(1);
    l->ProcStart("a", 1.0);
    l->ProcStart("b", 1.0);
    l->Progress(0.5);
    // Mode 1 writes a line for each report, and the two starts report as well as Progress.
    ASSERT_EQ(l->log.size(), 3u);
    EXPECT_EQ(l->log[0], "01>    0.0% of porccess done.");
    EXPECT_EQ(l->log[2], "02>   50.0% of porccess done.");
}

TEST(BaseLogger, DepthLimitAndProcedureLines)
{
    Ptr<LineLogger> l(new LineLogger);
    l->SetProgressMode(0);
    // 0x12 is prefix mode 2 with bit 0x10, which turns the procedure lines on.
    l->SetPrefixMode(0x12);
    l->SetDepthLimit(1);
    l->ProcStart("a", 0.5);  // depth 0 -> 1
    l->Message("at 1", "k");
    l->ProcStart("b", 0.5);  // opened at depth 1
    l->Message("at 2", "k");
    // START is written at the depth before opening and FINISH at the depth after closing, so b,
    // opened at depth 1, passes the limit of 1, while c at depth 2 leaves no lines. Warnings and
    // errors ignore the limit.
    l->ProcStart("c", 0.5);  // opened at depth 2
    l->Warning("w", "k");
    l->Error("e", "k");
    // The error was counted in c, so c alone finishes with false.
    EXPECT_FALSE(l->ProcFinish());
    EXPECT_TRUE(l->ProcFinish());
    EXPECT_TRUE(l->ProcFinish());
    const std::vector<std::string> want = {
        "00> PROC a START with part of progress = 0.500000",
        "01> at 1",
        "01> PROC b START with part of progress = 0.500000",
        "01> PROC b FINISH with result = true",
        "00> PROC a FINISH with result = true",
    };
    EXPECT_EQ(l->log, want);
    EXPECT_EQ(l->wrn, std::vector<std::string>{"03|WARNING> w"});
    EXPECT_EQ(l->err, std::vector<std::string>{"03|ERROR> e"});

    // -1 drops every message, 0 keeps those outside any procedure
    for (int limit : {-1, 0}) {
        Ptr<LineLogger> m(new LineLogger);
        m->SetDepthLimit(limit);
        m->Message("out", "k");
        m->ProcStart("p", 1.0);
        m->Message("in", "k");
        m->Warning("w", "k");
        EXPECT_EQ(m->log.size(), limit == 0 ? 1u : 0u) << limit;
        EXPECT_EQ(m->wrn.size(), 1u) << limit;
    }
}

TEST(BaseLogger, LinesAreTheSameUnderADecimalCommaLocale)
{
    // Builds a fresh logger on each call, so the same steps can be run before and after the comma
    // locale is set.
    auto lines = [] {
        Ptr<LineLogger> l(new LineLogger);
        l->SetPrefixMode(0x12);
        l->ProcStart("load", 0.2);
        l->Progress(0.5);
        l->MessageF("k", "mass %.2f kg, %g m", 1234.5, 0.25);
        l->ProcFinish();
        return l->log;
    };
    const std::vector<std::string> c = lines();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], "   0.00% 00> PROC load START with part of progress = 0.200000");
    EXPECT_EQ(c[1], "  10.00% 01> mass 1234.50 kg, 0.25 m");
    CommaLocale ru;
    ASSERT_COMMA_LOCALE(ru);
    EXPECT_EQ(lines(), c);
}

TEST(BaseLogger, ErrorsBelongToTheInnermostProcedure)
{
    Ptr<LineLogger> l(new LineLogger);
    EXPECT_TRUE(l->ProcFinish());  // nothing open
    EXPECT_EQ(l->GetProgress(), 0.0);

    l->ProcStart("outer", 1.0);
    l->ProcStart("inner", 1.0);
    l->Error("bad", "k");
    // Errors are not handed up: inner fails, and outer still succeeds.
    EXPECT_FALSE(l->ProcFinish());
    EXPECT_TRUE(l->ProcFinish());

    l->ProcStart("counted", 1.0);
    l->CountError();
    EXPECT_EQ(l->err.size(), 1u);  // counting writes nothing
    EXPECT_FALSE(l->ProcFinish());
}

TEST(BaseLogger, UnwindSetDepthAndReset)
{
    Ptr<LineLogger> l(new LineLogger);
    l->ProcStart("a", 0.5);
    l->ProcStart("b", 0.5);
    l->ProcStart("c", 0.5);
    l->Progress(0.5);
    // Closes b and also c inside it, but unlike a finish it leaves the scale at 0.5 * 0.5 * 0.5 =
    // 0.125 and the progress at half of that.
    l->ProcUnwind("b");
    ASSERT_EQ(l->Depth(), 1u);
    EXPECT_EQ(l->Procedures()[0].name, "a");
    // scale and progress are left as they were
    EXPECT_DOUBLE_EQ(l->GetScale(), 0.125);
    EXPECT_DOUBLE_EQ(l->GetProgress(), 0.0625);

    l->Reset();  // a procedure is open: nothing happens
    EXPECT_EQ(l->Depth(), 1u);
    EXPECT_DOUBLE_EQ(l->GetProgress(), 0.0625);

    // Raising the depth fills it up with unnamed procedures of part 1.0.
    l->SetDepth(3);
    ASSERT_EQ(l->Depth(), 3u);
    for (unsigned i : {1u, 2u}) {
        const BaseLogger::Proc& p = l->Procedures()[i];
        EXPECT_EQ(p.name, "");
        EXPECT_EQ(p.part, 1.0);
        EXPECT_EQ(p.start, 0.0);
        EXPECT_EQ(p.errors, 0);
    }
    l->SetDepth(2);
    EXPECT_EQ(l->Depth(), 2u);

    // A name that is not open closes all procedures; Reset then takes effect, as it needs depth 0.
    l->ProcUnwind("not open");
    EXPECT_EQ(l->Depth(), 0u);
    EXPECT_TRUE(l->log.empty());
    l->Reset();
    EXPECT_EQ(l->GetScale(), 1.0);
    EXPECT_EQ(l->GetProgress(), 0.0);
}

TEST(ProgLogger, CounterOverwritesItselfUpToFiveDeep)
{
    KESL::SetConsoleTerminal(1);
    Ptr<ProgLogger> l(new ProgLogger);
    l->Message("dropped", "k");
    l->Error("dropped", "k");
    testing::internal::CaptureStdout();
    l->Progress(0.5);
    // Ten backspaces and ten characters of text: each counter lands exactly on the one before it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(10, '\b') + " 50.0%    ");

    l->ProcStart("p", 0.5);
    testing::internal::CaptureStdout();
    // The outer p opened at 0.5 with half as its part, and a q of part 1.0 changes neither, so the
    // four starts show 50.0%. Half of p then gives 0.5 + 0.5 * 0.5 = 0.75.
    for (int i = 0; i < 4; ++i) l->ProcStart("q", 1.0);  // depth 5
    l->Progress(0.5);
    std::string counters;
    for (int i = 0; i < 4; ++i) counters += std::string(10, '\b') + " 50.0%    ";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), counters + std::string(10, '\b') + " 75.0%    ");
    EXPECT_DOUBLE_EQ(l->GetProgress(), 0.75);

    l->ProcStart("six", 1.0);
    testing::internal::CaptureStdout();
    // At depth 6 nothing is printed and the progress does not move either.
    l->Progress(0.9);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_DOUBLE_EQ(l->GetProgress(), 0.75);
    EXPECT_TRUE(l->ProcFinish());  // errors were not counted
    KESL::SetConsoleTerminal(-1);
}

// Into a file the counter would be backspaces and noise: it is left out, and
// a redrawn line becomes a line of its own.
TEST(ProgLogger, OffATerminalProgressIsPlainLines)
{
    KESL::SetConsoleTerminal(0);
    Ptr<ProgLogger> l(new ProgLogger);
    testing::internal::CaptureStdout();
    l->Progress(0.5);
    // A leading carriage return becomes a line break if the line before it is unfinished, as the
    // first one here is for the second call. At the start of the output or after a line break it
    // is dropped.
    KESL::ConsolePrint("\r  1: first ...  ");
    KESL::ConsolePrint("\r  2: second\n");
    KESL::ConsolePrint("\rthird");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "  1: first ...  \n  2: second\nthird");
    KESL::SetConsoleTerminal(-1);
}

}  // namespace
