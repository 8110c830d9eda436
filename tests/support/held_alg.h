#pragma once
// A packing algorithm for tests that act on a running calculation: it never
// ends by itself, so the test always acts before the end. It reports a line
// and its progress over and over, the progress a quarter of its part and a
// little more in turns, so the page is shown a new figure; each report
// passes the calculation worker's gate, so a pause holds it at its next
// report and a stop unwinds it there, the only way it ends.
#include <atomic>
#include <chrono>
#include <thread>

#include "core/method.h"
#include "model/pack_alg_if.h"

namespace testsupport {

class HeldAlg : public virtual KESL::Q6D::IQuadrova {
public:
    bool GetParam(const KESL::Byte&, KESL::Long*) const override { return true; }
    void SetParam(const KESL::Byte&, const bool&, const KESL::Long&) override {}
    KESL::ULong GetSpeed() const override { return 4; }
    bool SetSpeed(const KESL::Byte&) override { return false; }
    void SetDefaults() override {}

    Ptr<Root> PackTask(const Ptr<KESL::Q6D::PackResult>&, const Ptr<KESL::Q6D::ItemList>&,
                       const Ptr<KESL::Q6D::IListVehicle>&, const Ptr<Root>&) override
    {
        for (int turn = 0;; ++turn) {
            ++reports;
            Message("held", "HeldAlg");
            ++reports;
            Progress(turn % 2 == 0 ? 0.25 : 0.27);
            // Only so the worker does not spin; no test counts on it.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The reports begun so far: each is counted before it is made.
    std::atomic<int> reports{0};
};

}  // namespace testsupport
