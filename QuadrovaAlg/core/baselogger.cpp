/*
 * Turns the progress reported inside nested procedures into one overall figure and builds the
 * prefixed text lines that derived loggers write out. Opening a procedure records where it starts
 * and ends in the overall progress and multiplies the shared scale by its part; closing it reports
 * 1, removes the record and restores the scale. Unwinding and setting the depth change the stack
 * without reporting progress. Errors are counted on the innermost open procedure and decide what
 * ProcFinish answers.
 */
#include "core/baselogger.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/console.h"

std::string BaseLogger::FormatC(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = KESL::FormatCV(256, format, args);
    va_end(args);
    return text;
}

std::tm BaseLogger::LocalNow() const
{
    std::time_t t = Now();
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

void BaseLogger::Message(const std::string& text, const char* key)
{
    (void)key;
    // With a limit of 2, a message at depth 3 is dropped. Warnings and errors do not pass through
    // this filter.
    if (depthLimit_ != kNoDepthLimit && depthLimit_ < static_cast<std::int64_t>(procs_.size())) return;
    WriteLog(MessagePrefix() + text);
}

void BaseLogger::Warning(const std::string& text, const char* key)
{
    (void)key;
    WriteWarning(WarningPrefix() + text);
}

void BaseLogger::Error(const std::string& text, const char* key)
{
    (void)key;
    // Only the innermost procedure is charged and the count is not passed up on closing, so an
    // outer procedure can still finish with true.
    if (!procs_.empty()) ++procs_.back().errors;
    WriteError(ErrorPrefix() + text);
}

double BaseLogger::OverallProgress(double part) const
{
    if (procs_.empty()) return part;
    // With start 0.2 and scale 0.5, a part of 0.5 gives 0.45. The cap keeps a part above 1, or a
    // late start, from running past the procedure's end.
    return std::min(procs_.back().start + part * scale_, procs_.back().end);
}

void BaseLogger::Progress(double part)
{
    // The floor lifts a lower report, so a procedure that starts over does not show less than is
    // known to be done.
    progress_ = std::max(OverallProgress(part), floor_);
    if (progressMode_ == kProgressLines) WriteLog(MessagePrefix() + ProgressText(progress_));
    if (observer_) observer_->OnProgress(observerTag_, progress_);
}

void BaseLogger::PushProc(const std::string& name, double part)
{
    Proc p;
    p.name = name;
    p.part = part;
    p.start = progress_;
    p.outerScale = scale_;
    // Must be computed before scale_ is multiplied. At progress 0.2 and scale 1, a part of 0.5
    // ends at 0.7 and leaves scale 0.5 for the inner reports. A non-finite end is ignored and the
    // parent's end stays in force.
    const double end = progress_ + part * scale_;
    if (!procs_.empty()) p.end = procs_.back().end;
    if (std::isfinite(end)) p.end = std::min(p.end, end);
    scale_ *= part;
    procs_.push_back(std::move(p));
}

void BaseLogger::EnterProc(const std::string& name, double part)
{
    PushProc(name, part);
    Progress(0.0);
}

BaseLogger::Proc BaseLogger::LeaveProc()
{
    Progress(1.0);
    return PopProc();
}

BaseLogger::Proc BaseLogger::PopProc()
{
    Proc p = DropInnermost();
    // A part of 0 (or a non-number) cannot be divided out again.
    if (p.part != 0.0 && std::isfinite(p.part))
        scale_ /= p.part;
    else
        scale_ = p.outerScale;
    return p;
}

BaseLogger::Proc BaseLogger::DropInnermost()
{
    // Needs at least one open procedure, since back() on an empty vector is undefined.
    Proc p = std::move(procs_.back());
    procs_.pop_back();
    // The shared floor is rebuilt only if this record had raised one; the floors of the procedures
    // still open then decide it.
    if (p.floor > 0.0) {
        floor_ = 0.0;
        for (const Proc& open : procs_) floor_ = std::max(floor_, open.floor);
    }
    return p;
}

void BaseLogger::ProgressFloor(unsigned depth, double part)
{
    if (depth > procs_.size() || !std::isfinite(part)) return;
    part = std::clamp(part, 0.0, 1.0);
    double value = part;
    if (depth > 0) {
        Proc& p = procs_[depth - 1];
        // The scale is rebuilt from the record because scale_ belongs to the innermost procedure,
        // which may lie deeper. With start 0.2, outer scale 1 and own part 0.5, a part of 0.4
        // gives 0.4.
        value = p.start + part * p.outerScale * p.part;
        if (!std::isfinite(value)) return;
        p.floor = std::max(p.floor, value);
    }
    floor_ = std::max(floor_, value);
}

void BaseLogger::ProcStart(const std::string& name, double part)
{
    // Written before the procedure is pushed, as FINISH is written after the pop, so both lines
    // carry the outer depth.
    if (ProcLines()) MessageF("START", "PROC %s START with part of progress = %lf", name.c_str(), part);
    EnterProc(name, part);
}

bool BaseLogger::ProcFinish()
{
    if (procs_.empty()) return true;
    Proc p = LeaveProc();
    if (ProcLines())
        MessageF("FINISH", "PROC %s FINISH with result = %s", p.name.c_str(), p.errors == 0 ? "true" : "false");
    return p.errors == 0;
}

unsigned BaseLogger::Depth() { return static_cast<unsigned>(procs_.size()); }

void BaseLogger::Reset()
{
    // Ignored while a procedure is open, because its record relies on the current scale and
    // progress.
    if (!procs_.empty()) return;
    scale_ = 1.0;
    progress_ = 0.0;
    floor_ = 0.0;
}

void BaseLogger::ProcUnwind(const std::string& name)
{
    // The named procedure is removed too; if none has that name, the stack ends up empty.
    while (!procs_.empty())
        if (DropInnermost().name == name) break;
}

void BaseLogger::SetDepth(unsigned n)
{
    while (procs_.size() > n) DropInnermost();
    // Filler records have no name and a part of 1, so closing one later leaves the scale
    // unchanged.
    while (procs_.size() < n) {
        Proc p;
        p.outerScale = scale_;
        procs_.push_back(std::move(p));
    }
}

void BaseLogger::CountError()
{
    if (!procs_.empty()) ++procs_.back().errors;
}

std::string BaseLogger::LinePrefix()
{
    std::string s;
    if (progressMode_ == kProgressInPrefix) s += FormatC("%7.2f%% ", progress_ * 100.0);
    if (showDate_ || showTime_) {
        std::tm tm = LocalNow();
        char buffer[128];
        if (showDate_ && std::strftime(buffer, sizeof buffer, "%Y/%m/%d ", &tm)) s += buffer;
        if (showTime_ && std::strftime(buffer, sizeof buffer, "%H:%M:%S ", &tm)) s += buffer;
    }
    switch (prefixMode_ & 0x0F) {
    case kPrefixDepth:
        s += FormatC("%02d", static_cast<int>(procs_.size()));
        break;
    case kPrefixNames:
        // Procedure A with B open inside it gives "A}B}".
        for (const Proc& p : procs_) s += p.name + "}";
        break;
    default:
        break;
    }
    return s;
}

std::string BaseLogger::MessagePrefix() { return LinePrefix() + "> "; }
std::string BaseLogger::WarningPrefix() { return LinePrefix() + kWarningTag; }
std::string BaseLogger::ErrorPrefix() { return LinePrefix() + kErrorTag; }

std::string BaseLogger::ProgressText(double progress)
{
    return FormatC("% 6.1lf%% of porccess done.", progress * 100.0);
}

void ProgLogger::Progress(double part)
{
    // Reports from deeper than five procedures are dropped entirely, leaving the stored progress
    // as it was.
    if (procs_.size() > 5) return;
    progress_ = OverallProgress(part);
    // A counter that backspaces over itself means nothing in a file.
    if (!KESL::ConsoleRedraws()) return;
    // The ten backspaces match the ten characters of a value such as 45.0: five for the number,
    // the percent sign and four blanks.
    KESL::ConsolePrint("\b\b\b\b\b\b\b\b\b\b" + FormatC("% 5.1f%%    ", progress_ * 100.0));
}
