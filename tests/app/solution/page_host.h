// The main window's part for the pages' two hosts: what the pages asked of
// it, answered without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/calc/calc_host.h"
#include "app/platform/image_list.h"
#include "app/solution/sol_host.h"

// The constructor installs the object as both hosts and the destructor sets both to null. Keep one
// alive at a time: when either of two ends, the pages are left without a host.
class FakePageHost final : public ICalcHost, public ISolHost {
public:
    FakePageHost()
    {
        SetCalcHost(this);
        SetSolHost(this);
    }
    ~FakePageHost()
    {
        SetCalcHost(nullptr);
        SetSolHost(nullptr);
    }
    std::int32_t debug = 0;
    std::string restFile;
    // The keys of the alerts, and each as "key|text|type".
    std::vector<std::string> alerts;
    // For key "k", text "t" and type 2 the entry is "k|t|2", at the same index as "k" in alerts.
    std::vector<std::string> alertCalls;
    std::vector<std::uint8_t> modified;
    int calcErrors = 0;
    TImageList images;

    bool ServerToggled() override { return false; }
    std::int32_t CalcDebugLevel() override { return debug; }
    std::int32_t CalcAlert(const std::string& key, const std::string& text, std::int32_t type) override
    {
        alerts.push_back(key);
        alertCalls.push_back(key + "|" + text + "|" + std::to_string(type));
        // The answer is immediate and the same for each alert, so a test never waits on a dialog.
        return 0;
    }
    // Gives back the caller's own text, as if no better wording were known.
    std::string ServerErrorText(const std::string&, const std::string& defaultText) override { return defaultText; }
    const TImageList* SolImages() override { return &images; }
    SolToolActions SolActions() override { return {}; }
    void SolModified(std::uint8_t kind) override { modified.push_back(kind); }
    void SolCalcError() override { ++calcErrors; }
    void SolCalcBreaks() override { ++calcBreaks; }
    int calcBreaks = 0;
    std::string SolRestFile() override { return restFile; }
};
