/*
 * Writes logger calls as tagged strings into one list, so that a test can compare their order and
 * text, and tracks the nesting depth of procedures.
 */
#pragma once
// A logger that keeps what it is told, for tests of keyed messages.
#include <string>
#include <vector>

#include "core/logger.h"

struct RecordingLogger : public ILogger {
    // "M:key:text", "W:...", "E:...", "S:name", "P:part", "F"
    std::vector<std::string> calls;
    // Errors also appear in calls; this list spares a test the filtering.
    std::vector<std::string> errors;  // "key: text"
    unsigned depth = 0;
    // What ProcFinish returns; it does not affect the depth.
    bool finishResult = true;

    void Message(const std::string& t, const char* k) override { calls.push_back(std::string("M:") + k + ":" + t); }
    void Warning(const std::string& t, const char* k) override { calls.push_back(std::string("W:") + k + ":" + t); }
    void Error(const std::string& t, const char* k) override
    {
        calls.push_back(std::string("E:") + k + ":" + t);
        errors.push_back(std::string(k) + ": " + t);
    }
    void Open(bool, bool, bool) override { calls.push_back("open"); }
    // std::to_string writes six decimals, so 0.5 becomes "P:0.500000".
    void Progress(double p) override { calls.push_back("P:" + std::to_string(p)); }
    void ProcStart(const std::string& n, double) override
    {
        ++depth;
        calls.push_back("S:" + n);
    }
    bool ProcFinish() override
    {
        // A finish without a start leaves the depth at 0 instead of wrapping the unsigned value
        // round.
        if (depth) --depth;
        calls.push_back("F");
        return finishResult;
    }
    unsigned Depth() override { return depth; }
    void Reset() override { depth = 0; }
    void ProcUnwind(const std::string&) override {}
    void SetDepth(unsigned n) override { depth = n; }
    void CountError() override {}
};
