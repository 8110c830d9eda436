/*
 * Swaps the process-wide TZ for the object's lifetime, with tzset after each change so that the C
 * library's local time follows.
 */
#pragma once
// Sets TZ for one test and puts the old value back.
#include <cstdlib>
#include <ctime>
#include <string>

class TzGuard {
public:
    explicit TzGuard(const char* tz)
    {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        // Copied before setenv, which may overwrite what getenv returned.
        if (had_) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TzGuard()
    {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TzGuard(const TzGuard&) = delete;
    TzGuard& operator=(const TzGuard&) = delete;

private:
    bool had_ = false;
    std::string old_;
};
