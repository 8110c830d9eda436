#pragma once

#include <string>

#include "core/xmllogger.h"

// The last percent and depth a receiver of every single report would have
// been shown: the worker's logger, recording instead of forwarding.
struct LastReports {
    int percent = -1;
    int depth = -1;
};
class LastReportsLogger final : public XmlLogger {
public:
    LastReports last;
    void Progress(double part) override
    {
        XmlLogger::Progress(part);
        last.percent = static_cast<int>(GetProgress() * 100.0);
        last.depth = static_cast<int>(Depth());
    }
    void WriteLog(const std::string&) override { last.depth = static_cast<int>(Depth()); }
    void WriteWarning(const std::string&) override { last.depth = static_cast<int>(Depth()); }
    void WriteError(const std::string&) override { last.depth = static_cast<int>(Depth()); }
};
