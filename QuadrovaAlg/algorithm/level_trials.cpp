#include "algorithm/level_trials.h"

#include <algorithm>
#include <cmath>

#include "core/count.h"

namespace KESL::Q6D {

PlanFigures FiguresOf(const PackResult& result)
{
    PlanFigures f;
    for (const Ptr<PackResultElement>& e : result.GetElements()) {
        if (!e) continue;
        const ULong n = e->GetQuantity();
        f.volume += e->GetPackVolume() * static_cast<double>(n);
        f.mass += e->GetLoadMass() * static_cast<double>(n);
        f.boxes = AddCount(f.boxes, ScaleCount(e->GetItemCount(), n));
        f.vehicles = AddCount(f.vehicles, n);
    }
    return f;
}

namespace {

// Sums of the same boxes in another order differ in the last bits.
int Compare(double a, double b)
{
    const double tolerance = 1e-9 * std::max(std::fabs(a), std::fabs(b));
    if (a > b + tolerance) return 1;
    if (b > a + tolerance) return -1;
    return 0;
}

}  // namespace

bool LoadsMore(const PlanFigures& a, const PlanFigures& b)
{
    if (const int c = Compare(a.volume, b.volume)) return c > 0;
    if (const int c = Compare(a.mass, b.mass)) return c > 0;
    if (a.boxes != b.boxes) return a.boxes > b.boxes;
    return a.vehicles < b.vehicles;
}

TaskQuantities::TaskQuantities(const Ptr<ItemList>& items, const Ptr<IListVehicle>& vehicles)
{
    if (items)
        for (const Ptr<IItem>& item : *items)
            if (item) items_.emplace_back(item, item->GetQuantity());
    if (vehicles)
        for (tIter<Ptr<IVehicle>> it = vehicles->Begin(); !it.AtEnd(); ++it)
            if (*it) vehicles_.emplace_back(*it, (*it)->GetQuantity());
}

void TaskQuantities::PutBack() const
{
    for (const auto& [item, n] : items_)
        if (item->GetQuantity() != n) item->SetQuantity(n);
    for (const auto& [vehicle, n] : vehicles_)
        if (vehicle->GetQuantity() != n) vehicle->SetQuantity(n);
}

std::string HeldLog::Translate(const char* key, const char* text)
{
    return to_ ? to_->Translate(key, text) : ILogger::Translate(key, text);
}

void HeldLog::Hold(char kind, const std::string& text, const char* key)
{
    if (open_) {
        lines_.push_back({kind, key ? key : "", text});
        return;
    }
    if (!to_) return;
    if (kind == 'M') to_->Message(text, key);
    if (kind == 'W') to_->Warning(text, key);
    if (kind == 'E') to_->Error(text, key);
}

void HeldLog::Message(const std::string& text, const char* key) { Hold('M', text, key); }
void HeldLog::Warning(const std::string& text, const char* key) { Hold('W', text, key); }
void HeldLog::Error(const std::string& text, const char* key) { Hold('E', text, key); }

void HeldLog::Open(bool log, bool wrn, bool err)
{
    if (to_) to_->Open(log, wrn, err);
}

void HeldLog::Close(bool log, bool wrn, bool err)
{
    if (to_) to_->Close(log, wrn, err);
}

void HeldLog::Progress(double part)
{
    if (to_) to_->Progress(part);
}

void HeldLog::ProcStart(const std::string& name, double part)
{
    if (to_) to_->ProcStart(name, part);
}

bool HeldLog::ProcFinish() { return to_ ? to_->ProcFinish() : true; }

unsigned HeldLog::Depth() { return to_ ? to_->Depth() : 0; }

void HeldLog::Reset()
{
    if (to_) to_->Reset();
}

void HeldLog::ProcUnwind(const std::string& name)
{
    if (to_) to_->ProcUnwind(name);
}

void HeldLog::SetDepth(unsigned n)
{
    if (to_) to_->SetDepth(n);
}

void HeldLog::CountError()
{
    if (to_) to_->CountError();
}

void HeldLog::ProgressFloor(unsigned depth, double part)
{
    if (to_) to_->ProgressFloor(depth, part);
}

void HeldLog::Replay()
{
    const std::vector<Line> lines = std::move(lines_);
    lines_.clear();
    if (!to_) return;
    for (const Line& l : lines) {
        if (l.kind == 'M') to_->Message(l.text, l.key.c_str());
        if (l.kind == 'W') to_->Warning(l.text, l.key.c_str());
        if (l.kind == 'E') to_->Error(l.text, l.key.c_str());
    }
}

}  // namespace KESL::Q6D
