/*
 * Passes texts, progress and procedure calls on to whichever logger is in effect, looked up anew
 * at each call. With neither an own nor a fallback logger, output is dropped and queries get
 * neutral answers. The keyed printf-style calls translate and format first, then go out through
 * the same virtual calls. BeginSub and ShareLogger lend this object's logger to a sub-object, and
 * EndSub takes it back.
 */
#include "core/logger.h"

#include <cstdarg>

std::string ILogger::Translate(const char*, const char* text) { return text ? text : ""; }
void ILogger::Open(bool, bool, bool) {}
void ILogger::Close(bool, bool, bool) {}
void ILogger::ProgressFloor(unsigned, double) {}

namespace {
// A translation is used only when it takes the arguments of the built-in text.
std::string KeyedText(ILogger& logger, const char* key, const char* format, va_list args)
{
    // Must outlive the formatting, since the checked format may point into this string. A null
    // format comes out as an empty text.
    const std::string translated = logger.Translate(key, format);
    return KESL::FormatCV(1024, KESL::CheckedPrintfFormat(translated.c_str(), format), args);
}
}  // namespace

// A macro because va_start has to stand in the variadic function itself; the target is called only
// after va_end, with finished text.
#define KESL_LOG_F(target)                                         \
    va_list args;                                                  \
    va_start(args, format);                                        \
    const std::string text = KeyedText(*this, key, format, args);  \
    va_end(args);                                                  \
    target(text, key)

void ILogger::MessageF(const char* key, const char* format, ...) { KESL_LOG_F(Message); }
void ILogger::WarningF(const char* key, const char* format, ...) { KESL_LOG_F(Warning); }
void ILogger::ErrorF(const char* key, const char* format, ...) { KESL_LOG_F(Error); }

#undef KESL_LOG_F

Logger::~Logger()
{
    fallback_.reset();
    own_.reset();
}

std::string Logger::Translate(const char* key, const char* text)
{
    if (ILogger* l = EffectiveLogger()) return l->Translate(key, text);
    return ILogger::Translate(key, text);
}

void Logger::Message(const std::string& text, const char* key)
{
    if (ILogger* l = EffectiveLogger()) l->Message(text, key);
}

void Logger::Warning(const std::string& text, const char* key)
{
    if (ILogger* l = EffectiveLogger()) l->Warning(text, key);
}

void Logger::Error(const std::string& text, const char* key)
{
    if (ILogger* l = EffectiveLogger()) l->Error(text, key);
}

void Logger::Progress(double part)
{
    if (ILogger* l = EffectiveLogger()) l->Progress(part);
}

void Logger::ProcStart(const std::string& name, double part)
{
    if (ILogger* l = EffectiveLogger()) l->ProcStart(name, part);
}

bool Logger::ProcFinish()
{
    if (ILogger* l = EffectiveLogger()) return l->ProcFinish();
    return true;
}

unsigned Logger::Depth()
{
    if (ILogger* l = EffectiveLogger()) return l->Depth();
    return 0;
}

void Logger::Reset()
{
    if (ILogger* l = EffectiveLogger()) l->Reset();
}

void Logger::ProcUnwind(const std::string& name)
{
    if (ILogger* l = EffectiveLogger()) l->ProcUnwind(name);
}

void Logger::SetDepth(unsigned n)
{
    if (ILogger* l = EffectiveLogger()) l->SetDepth(n);
}

void Logger::CountError()
{
    if (ILogger* l = EffectiveLogger()) l->CountError();
}

void Logger::ProgressFloor(unsigned depth, double part)
{
    if (ILogger* l = EffectiveLogger()) l->ProgressFloor(depth, part);
}

void Logger::BeginSub(Logger* sub, const std::string& name, double part)
{
    // The sub is wired up before the procedure opens. ProcStart goes straight to the effective
    // logger, so a derived class's own ProcStart override is not run here.
    if (sub) sub->own_ = EffectiveLogger();
    if (ILogger* l = EffectiveLogger()) l->ProcStart(name, part);
}

bool Logger::EndSub(Logger* sub)
{
    // Cleared, not restored: an own logger the sub had before BeginSub is gone, and it reports to
    // its fallback, if any.
    if (sub && sub->own_) sub->own_.reset();
    if (ILogger* l = EffectiveLogger()) return l->ProcFinish();
    return true;
}

void Logger::ShareLogger(Logger* sub)
{
    if (sub) sub->own_ = EffectiveLogger();
}
