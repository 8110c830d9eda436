#pragma once
// Stand-ins the block combiner tests share: an algorithm to serve as the
// constraint query, a logger that records and can act on what it hears, and
// boxes and lists to combine.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "managers/block_combiner.h"
#include "model/item_impl.h"
#include "support/recording_logger.h"

namespace combtest {

using namespace KESL;
using namespace KESL::Q6D;

// Answers the direction-restriction switch as told; everything else is on.
class FakeQuadrova : public virtual IQuadrova {
public:
    explicit FakeQuadrova(bool dirRestrict = true) : dir_(dirRestrict) {}
    bool GetParam(const Byte& code, Long*) const override { return code != kParamDirRestrict || dir_; }
    void SetParam(const Byte&, const bool&, const Long&) override {}
    Ptr<Root> PackTask(const Ptr<PackResult>&, const Ptr<ItemList>&, const Ptr<IListVehicle>&,
                       const Ptr<Root>&) override
    {
        return Ptr<Root>();
    }
    ULong GetSpeed() const override { return 4; }
    bool SetSpeed(const Byte&) override { return false; }
    void SetDefaults() override {}

private:
    bool dir_;
};

// Records every call; hook, when set, runs after each one is recorded.
struct HookLogger : public RecordingLogger {
    std::function<void(const std::string&)> hook;
    std::vector<double> parts;  // of each procedure started

    void Message(const std::string& t, const char* k) override
    {
        RecordingLogger::Message(t, k);
        Run();
    }
    void Warning(const std::string& t, const char* k) override
    {
        RecordingLogger::Warning(t, k);
        Run();
    }
    void Error(const std::string& t, const char* k) override
    {
        RecordingLogger::Error(t, k);
        Run();
    }
    void Progress(double p) override
    {
        RecordingLogger::Progress(p);
        Run();
    }
    void ProcStart(const std::string& n, double p) override
    {
        RecordingLogger::ProcStart(n, p);
        parts.push_back(p);
        Run();
    }
    bool ProcFinish() override
    {
        const bool ok = RecordingLogger::ProcFinish();
        Run();
        return ok;
    }

private:
    void Run()
    {
        if (hook) hook(calls.back());
    }
};

inline Ptr<Item3dImpl> Item(ULong dx, ULong dy, ULong dz, ULong quantity, double mass = 10.0,
                            const char* name = "crate")
{
    return Ptr<Item3dImpl>(new Item3dImpl(name, dx, dy, dz, quantity, 0, mass));
}

inline Ptr<ItemList> ListOf(std::initializer_list<Ptr<IItem>> items)
{
    Ptr<ItemList> list(new ItemList);
    for (const Ptr<IItem>& i : items) list->push_back(i);
    return list;
}

// A combiner of class C with a recording logger; built keeps the most
// candidates its run had counted at any call the logger heard, so after a
// run it is what the run built.
template <class C>
struct CombinerFixture {
    Ptr<C> combiner{new C};
    Ptr<HookLogger> log{new HookLogger};
    ULong built = 0;
    std::function<void(const std::string&)> more;

    CombinerFixture()
    {
        combiner->SetLogger(log);
        log->hook = [this](const std::string& call) {
            built = std::max(built, combiner->GetRunState().enumeration_count);
            if (more) more(call);
        };
    }
    std::size_t Count(const std::string& prefix) const
    {
        std::size_t n = 0;
        for (const std::string& c : log->calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }
};

// Every counter of the run state is 0: no run is open.
inline bool RunClosed(const BlockCombinerImpl& c)
{
    const BlockCombinerImpl::RunState& r = c.GetRunState();
    return r.start_time == 0 && r.start_size == 0 && r.result_count == 0 && r.enumeration_count == 0;
}

}  // namespace combtest
