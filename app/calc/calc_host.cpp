/*
 * Forwards each question to the one registered ICalcHost, which is borrowed, not owned. Without a
 * host the answers are fixed: server off, debug level 0, kAnswerCancel for an alert, and the
 * caller's default error text.
 */
#include "app/calc/calc_host.h"

#include "app/alerts/alert_form.h"

namespace {
ICalcHost* registered = nullptr;
}  // namespace

void SetCalcHost(ICalcHost* host) { registered = host; }

ICalcHost* CalcHost() { return registered; }

bool CalcServerToggled() { return registered && registered->ServerToggled(); }

std::int32_t CalcDebugLevel() { return registered ? registered->CalcDebugLevel() : 0; }

std::int32_t CalcAlert(const std::string& key, const std::string& text, std::int32_t type)
{
    return registered ? registered->CalcAlert(key, text, type) : kAnswerCancel;
}

std::string ServerErrorText(const std::string& key, const std::string& defaultText)
{
    return registered ? registered->ServerErrorText(key, defaultText) : defaultText;
}
