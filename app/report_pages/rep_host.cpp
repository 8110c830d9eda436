/*
 * Holds one unowned window pointer, null until SetRepHost is called.
 */
#include "app/report_pages/rep_host.h"

namespace {
IRepHost* registered = nullptr;
}  // namespace

void SetRepHost(IRepHost* host) { registered = host; }

IRepHost* RepHost() { return registered; }
