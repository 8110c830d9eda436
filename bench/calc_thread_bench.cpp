// The calculation worker: one task calculated headless and through the
// worker with a receiver on the window thread (the cost of the blocking
// reports), and the time from a stop at a random moment to the worker's end.
//   calc_thread_bench [task.q6d [repeats [stops]]]
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/calc/q6d_thread.h"
#include "core/method.h"
#include "engine/init.h"
#include "job/objective.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Counts what a page would be shown; keeps the result alive until the next run.
class Counter final : public Q6DCallback {
public:
    long reports = 0;
    Ptr<Solution> result;

    QString GetLogName() override { return {}; }
    void OnCancelled(int) override { ++reports; }
    int OnProgress(int, int) override
    {
        ++reports;
        return 0;
    }
    void OnDepth(int, int) override { ++reports; }
    void OnLogLine(const std::string&, char) override { ++reports; }
    void OnServerError(const SoapError&) override {}
    void OnResult(Solution* sol, Report*, int) override
    {
        ++reports;
        result = sol;
    }
    void OnPicture(const std::string&, int, int, const StepStyle&, double) override { ++reports; }
};

Ptr<Solution> NewCalculation(const Ptr<Objective>& job)
{
    Ptr<Solution> calc = job->NewSolution("bench");
    calc->SetDeadline(CurrentTime() + 3600);
    return calc;
}

// Runs one worker to its end; stopAfter < 0 lets it finish. Answers the
// time from start, or from the stop, to the end handler; -1 when the run
// ended before its stop.
double RunWorker(const Ptr<Objective>& job, Counter& counter, double stopAfterMs)
{
    auto* thread = new TQ6DThread(&counter, kQ6DPageId, 0);
    thread->SetJob(NewCalculation(job), Ptr<Report>());
    QEventLoop loop;
    Clock::time_point from = Clock::now(), to;
    bool stopped = false, ended = false;
    QObject::connect(thread, &TQ6DThread::Ended, &loop, [&](TQ6DThread*) {
        to = Clock::now();
        ended = true;
        loop.quit();
    });
    if (stopAfterMs >= 0)
        QTimer::singleShot(static_cast<int>(stopAfterMs), Qt::PreciseTimer, &loop, [&] {
            if (ended) return;
            from = Clock::now();
            stopped = true;
            thread->Stop();
        });
    thread->Launch();
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (stopAfterMs >= 0 && !stopped) return -1;
    return Ms(to - from);
}

}  // namespace

int main(int argc, char** argv)
{
    initKESL();
    QCoreApplication app(argc, argv);
    const std::string path = argc > 1 ? argv[1] : "tests/engine/data/small_task.q6d";
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int stops = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;

    const Ptr<Objective> job(new Objective);
    if (job->Load(path.c_str(), kPartData) != kStreamOk) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }

    double headless = 0;
    for (int i = 0; i < repeats; ++i) {
        const Ptr<Solution> calc = NewCalculation(job);
        const Clock::time_point start = Clock::now();
        calc->Calculate();
        headless += Ms(Clock::now() - start);
    }
    headless /= repeats;

    double worker = 0;
    long reports = 0;
    for (int i = 0; i < repeats; ++i) {
        Counter counter;
        worker += RunWorker(job, counter, -1);
        reports = counter.reports;
    }
    worker /= repeats;
    std::printf("%s: headless %.2f ms, worker %.2f ms, %ld reports a run (%.1f us a report)\n", path.c_str(),
                headless, worker, reports, reports ? (worker - headless) * 1000.0 / reports : 0.0);

    // Fixed seed: the same moments run after run.
    std::mt19937 random(86);
    std::uniform_real_distribution<double> moment(0.0, worker);
    std::vector<double> latencies;
    for (int i = 0; i < stops; ++i) {
        Counter counter;
        const double latency = RunWorker(job, counter, moment(random));
        if (latency >= 0) latencies.push_back(latency);
    }
    if (latencies.empty()) {
        std::printf("every run ended before its stop\n");
        return 0;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("stop to end over %zu of %d runs (the others ended first): median %.3f ms, max %.3f ms\n",
                latencies.size(), stops, latencies[latencies.size() / 2], latencies.back());
    return 0;
}
