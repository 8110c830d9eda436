#pragma once
// A slower speed level searches wider but by other rules of thumb, so on
// some tasks its plan loads less than a faster level's. A level therefore
// also packs at each faster level and keeps the best plan: the faster
// levels cost a small share of its time. What the trials need: the plan's
// figures and their order, the task state a run changes, and a log that
// holds each trial's lines until its plan is kept or dropped.
#include <string>
#include <utility>
#include <vector>

#include "core/logger.h"
#include "model/item_list.h"
#include "model/vehicle_list.h"
#include "result/pack_result.h"

namespace KESL::Q6D {

// What a plan loads: the boxes' volume, their mass, the boxes and the
// vehicles, each counted as often as its element stands.
struct PlanFigures {
    double volume = 0.0;
    double mass = 0.0;
    ULong boxes = 0;
    ULong vehicles = 0;
};

PlanFigures FiguresOf(const PackResult& result);

// More volume, then more mass, then more boxes, then fewer vehicles.
bool LoadsMore(const PlanFigures& a, const PlanFigures& b);

// The quantities a run lowers in place: the items' and the vehicles'.
class TaskQuantities {
public:
    TaskQuantities(const Ptr<ItemList>& items, const Ptr<IListVehicle>& vehicles);
    void PutBack() const;

private:
    std::vector<std::pair<Ptr<IItem>, ULong>> items_;
    std::vector<std::pair<Ptr<IVehicle>, ULong>> vehicles_;
};

// Hands progress and procedures on to the logger it stands for at once, and
// holds the lines until Replay; once released it hands everything on, so an
// object that still holds it logs as before.
class HeldLog : public ILogger {
public:
    explicit HeldLog(const Ptr<ILogger>& to) : to_(to) {}

    std::string Translate(const char* key, const char* text) override;
    void Message(const std::string& text, const char* key) override;
    void Warning(const std::string& text, const char* key) override;
    void Error(const std::string& text, const char* key) override;
    void Open(bool log, bool wrn, bool err) override;
    void Close(bool log, bool wrn, bool err) override;
    void Progress(double part) override;
    void ProcStart(const std::string& name, double part) override;
    bool ProcFinish() override;
    unsigned Depth() override;
    void Reset() override;
    void ProcUnwind(const std::string& name) override;
    void SetDepth(unsigned n) override;
    void CountError() override;
    void ProgressFloor(unsigned depth, double part) override;

    // Stops holding; Replay then writes what was held.
    void Release() { open_ = false; }
    void Replay();
    void Drop() { lines_.clear(); }

private:
    struct Line {
        char kind;
        std::string key;
        std::string text;
    };
    void Hold(char kind, const std::string& text, const char* key);

    Ptr<ILogger> to_;
    std::vector<Line> lines_;
    bool open_ = true;
};

}  // namespace KESL::Q6D
