#pragma once
// The logging interface every engine object reports through, and the Logger
// part that forwards to an object's own or fallback logger.
#include <string>

#include "core/format.h"
#include "core/root.h"

class ILogger : public virtual Root {
public:
    // Hook for a translating logger; the system's loggers write texts as they are.
    virtual std::string Translate(const char* key, const char* text);
    virtual void Message(const std::string& text, const char* key) = 0;
    virtual void Warning(const std::string& text, const char* key) = 0;
    virtual void Error(const std::string& text, const char* key) = 0;
    virtual void Open(bool log, bool wrn, bool err);
    virtual void Close(bool log, bool wrn, bool err);
    // part (0..1) of the innermost open procedure
    virtual void Progress(double part) = 0;
    // part = share of the parent's progress that the new procedure covers
    virtual void ProcStart(const std::string& name, double part) = 0;
    // true when no error was counted in the closed procedure
    virtual bool ProcFinish() = 0;
    virtual unsigned Depth() = 0;
    virtual void Reset() = 0;
    virtual void ProcUnwind(const std::string& name) = 0;
    virtual void SetDepth(unsigned n) = 0;
    virtual void CountError() = 0;
    // The procedure innermost while depth procedures were open has at least
    // part of its progress done, whatever its steps say: a step whose work
    // is measured by a budget (time, counts) rather than by its sub-steps.
    // The floor goes when that procedure finishes. No effect by default.
    virtual void ProgressFloor(unsigned depth, double part);

    // Keyed printf-style helpers: the format goes through Translate, the text
    // is cut at 1023 characters. Numbers come out in the C form; a translated
    // format that does not take the given arguments is replaced by `format`.
    void MessageF(const char* key, const char* format, ...) KESL_PRINTF(3, 4);
    void WarningF(const char* key, const char* format, ...) KESL_PRINTF(3, 4);
    void ErrorF(const char* key, const char* format, ...) KESL_PRINTF(3, 4);
};

class Logger : public virtual ILogger {
public:
    Logger() = default;
    Logger(const Logger&) = default;
    Logger& operator=(const Logger&) = default;
    ~Logger() override;

    std::string Translate(const char* key, const char* text) override;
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

    // The sub reports to this object's logger, inside a new procedure.
    virtual void BeginSub(Logger* sub, const std::string& name, double part);
    // Empties the sub's own logger and closes the procedure.
    virtual bool EndSub(Logger* sub);
    // The sub reports to this object's logger; no procedure is opened.
    virtual void ShareLogger(Logger* sub);

    const Ptr<ILogger>& GetLogger() const { return own_; }
    void SetLogger(const Ptr<ILogger>& logger) { own_ = logger; }
    const Ptr<ILogger>& GetFallbackLogger() const { return fallback_; }
    void SetFallbackLogger(const Ptr<ILogger>& logger) { fallback_ = logger; }
    // Own logger when set, else the fallback, else null.
    ILogger* EffectiveLogger() const { return own_ ? own_.get() : fallback_.get(); }

private:
    Ptr<ILogger> own_;
    Ptr<ILogger> fallback_;
};
