// The calculation worker: one task calculated by the engine alone and through
// the worker with a receiver on the window thread, side by side, with the
// process CPU and wall times of both (medians of the repeats), what reached the receiver, whether the
// layouts are the same, and how fast a pause holds and a stop ends the worker.
//   calc_thread_bench [task.q6d [repeats [stops]]]
//   calc_thread_bench [--task FILE | --br CLASS[/PROBLEM]]... [--speed 0-2] [--repeats N] [--stops N]
//                     [--data DIR] [--progress] [--worker-only] [--enumeration N]
// --br names a BR container problem (problem 1 unless given), read from DIR
// (default: $QUADROVA_BR_DATA, else the folder br_bench reads); --task and --br may repeat. --speed
// runs each task at each level given (one level or a range); without it a
// task document keeps its own level. --progress prints the progress the
// receiver was shown at each quarter of the worker's run. --worker-only
// skips the engine alone and the count of its reports, for tasks that run
// for an hour. --enumeration caps the combining at N blocks built in place
// of the level's limit, so that two builds can be compared on a bounded
// part of such a task.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "algorithm/quadrova_impl.h"
#include "app/calc/q6d_thread.h"
#include "br_instances.h"
#include "br_items.h"
#include "core/method.h"
#include "engine/init.h"
#include "job/objective.h"
#include "model/item_impl.h"
#include "model/item_list.h"
#include "model/vehicle.h"
#include "model/vehicle_list.h"
#include "placement/packed_set.h"
#include "result/pack_result_element.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double CpuMs(clockid_t clock)
{
    timespec t{};
    if (clock_gettime(clock, &t) != 0) return 0.0;
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
double ProcessCpuMs() { return CpuMs(CLOCK_PROCESS_CPUTIME_ID); }

// Counts what a page would be shown; keeps the result alive until the next
// run, and the progress shown with the moment it arrived.
class Counter final : public Q6DCallback {
public:
    long reports = 0;
    long lines = 0;
    Ptr<Solution> result;
    std::vector<std::pair<Clock::time_point, int>> shown;

    QString GetLogName() override { return {}; }
    void OnCancelled(int) override { ++reports; }
    int OnProgress(int percent, int) override
    {
        ++reports;
        shown.emplace_back(Clock::now(), percent);
        return 0;
    }
    void OnDepth(int, int) override { ++reports; }
    void OnLogLine(const std::string& line, char level) override
    {
        ++reports;
        ++lines;
        // The page shows these after the run: so does the bench.
        if (level == q6dLogWarning) std::printf("the page's warning: %s\n", line.c_str());
    }
    void OnServerError(const SoapError&) override {}
    void OnResult(Solution* sol, Report*, int) override
    {
        ++reports;
        result = sol;
    }
    void OnPicture(const std::string&, int, int, const StepStyle&, double) override { ++reports; }
};

// What the engine reports, counted without formatting anything.
class ReportCount final : public ILogger {
public:
    long lines = 0, progress = 0;
    void Message(const std::string&, const char*) override { ++lines; }
    void Warning(const std::string&, const char*) override { ++lines; }
    void Error(const std::string&, const char*) override { ++lines; }
    // The logger's own progress at 0 and 1 comes with each procedure.
    void Progress(double) override { ++progress; }
    void ProcStart(const std::string&, double) override
    {
        ++depth;
        ++lines;
        ++progress;
    }
    bool ProcFinish() override
    {
        if (depth > 0) --depth;
        ++lines;
        ++progress;
        return true;
    }
    unsigned Depth() override { return depth; }
    void Reset() override {}
    void ProcUnwind(const std::string&) override {}
    void SetDepth(unsigned n) override { depth = n; }
    void CountError() override {}
    unsigned depth = 0;
};

// The worker with its thread's CPU clock, for the pause measurements.
class BenchWorker final : public TQ6DThread {
public:
    using TQ6DThread::TQ6DThread;
    std::atomic<bool> started{false};
    clockid_t cpu{};

protected:
    void run() override
    {
        pthread_getcpuclockid(pthread_self(), &cpu);
        started = true;
        TQ6DThread::run();
    }
};

struct Task {
    std::string name;
    Ptr<Objective> job;
};

Ptr<Solution> NewCalculation(const Ptr<Objective>& job)
{
    Ptr<Solution> calc = job->NewSolution("bench");
    calc->SetDeadline(CurrentTime() + 3600);
    return calc;
}

// FNV-1a over the sorted placements (item, lower corner, sizes).
std::uint64_t Digest(Solution& sol)
{
    using Key = std::tuple<std::string, long, long, long, long, long, long>;
    std::vector<Key> keys;
    for (const Ptr<PackResultElement>& e : sol.GetElements()) {
        if (!e || !e->pset_value) continue;
        for (ULong n = 0; n < e->GetQuantity(); ++n)
            for (tIter<Ptr<IPackedSet>> it = e->pset_value->Begin(); !it.AtEnd(); ++it) {
                if (!*it) continue;
                for (tIter<Ptr<IBoxPos3d>> b = (*it)->Begin(); !b.AtEnd(); ++b) {
                    if (!*b) continue;
                    for (const Ptr<IBoxPos>& p : (*b)->ElementaryPositions()) {
                        if (!p) continue;
                        const Ptr<IItem> item = p->GetItem();
                        keys.emplace_back(item ? item->GetName() : std::string(), p->MinCoord(0), p->MinCoord(1),
                                          p->MinCoord(2), p->MaxCoord(0) - p->MinCoord(0),
                                          p->MaxCoord(1) - p->MinCoord(1), p->MaxCoord(2) - p->MinCoord(2));
                    }
                }
            }
    }
    std::sort(keys.begin(), keys.end());
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h ^= bytes[i];
            h *= 1099511628211ull;
        }
    };
    const std::size_t count = keys.size();
    mix(&count, sizeof count);
    for (const Key& k : keys) {
        mix(std::get<0>(k).data(), std::get<0>(k).size());
        const long values[6] = {std::get<1>(k), std::get<2>(k), std::get<3>(k),
                                std::get<4>(k), std::get<5>(k), std::get<6>(k)};
        mix(values, sizeof values);
    }
    return h;
}

// A BR problem as a task: type i is item "i", the container one vehicle.
Ptr<Objective> BrTask(const brbench::Problem& p)
{
    const Ptr<Objective> job(new Objective);
    const Ptr<ItemList> items = brbench::Items(p);
    job->GetItems()->splice(job->GetItems()->end(), *items);
    job->GetVehicles()->push_back(Ptr<IVehicle>(new Vehicle("container", static_cast<ULong>(p.container[0]),
                                                            static_cast<ULong>(p.container[1]),
                                                            static_cast<ULong>(p.container[2]), 1, -1.0)));
    return job;
}

struct Run {
    double wallMs = 0, cpuMs = 0;
    long reports = 0, lines = 0;
    std::uint64_t digest = 0;
    // the progress shown at 25, 50 and 75 % of the run's wall time
    int quarters[3] = {-1, -1, -1};
};

Run Alone(const Ptr<Objective>& job)
{
    Run r;
    const Ptr<Solution> calc = NewCalculation(job);
    const double cpu = ProcessCpuMs();
    const Clock::time_point start = Clock::now();
    calc->Calculate();
    r.wallMs = Ms(Clock::now() - start);
    r.cpuMs = ProcessCpuMs() - cpu;
    r.digest = Digest(*calc);
    return r;
}

// Runs one worker to its end and counts what reached the receiver.
Run Through(const Ptr<Objective>& job)
{
    Run r;
    Counter counter;
    auto* thread = new TQ6DThread(&counter, kQ6DPageId, 0);
    thread->SetJob(NewCalculation(job), Ptr<Report>());
    QEventLoop loop;
    Clock::time_point end;
    QObject::connect(thread, &TQ6DThread::Ended, &loop, [&](TQ6DThread*) {
        end = Clock::now();
        loop.quit();
    });
    const double cpu = ProcessCpuMs();
    const Clock::time_point start = Clock::now();
    thread->Launch();
    loop.exec();
    r.wallMs = Ms(end - start);
    r.cpuMs = ProcessCpuMs() - cpu;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    r.reports = counter.reports;
    r.lines = counter.lines;
    if (counter.result) r.digest = Digest(*counter.result);
    for (int q = 0; q < 3; ++q) {
        const Clock::time_point at = start + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double, std::milli>(r.wallMs * (q + 1) / 4));
        for (const auto& [when, percent] : counter.shown)
            if (when <= at) r.quarters[q] = percent;
    }
    return r;
}

struct Latencies {
    std::vector<double> pause, stop, idleCpu;
    int missed = 0;  // runs that ended before their moment
};

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// At a moment of the run: Pause, the time until the worker's CPU clock stands
// still and what it uses in the next 200 ms; then Play, and 20 ms later Stop,
// and the time until the end handler. Without pause only the stop.
void PauseAndStop(const Ptr<Objective>& job, double atMs, bool pause, Latencies& out)
{
    Counter counter;
    auto* thread = new BenchWorker(&counter, kQ6DPageId, 0);
    thread->SetJob(NewCalculation(job), Ptr<Report>());
    QEventLoop loop;
    bool ended = false;
    Clock::time_point stopAt, end;
    QObject::connect(thread, &TQ6DThread::Ended, &loop, [&](TQ6DThread*) {
        end = Clock::now();
        ended = true;
        loop.quit();
    });
    bool stopped = false;
    QTimer::singleShot(static_cast<int>(atMs), Qt::PreciseTimer, &loop, [&] {
        if (ended) return;
        if (pause && thread->started) {
            const Clock::time_point from = Clock::now();
            thread->Pause();
            // Still for 20 ms: held since the last change.
            double last = CpuMs(thread->cpu);
            Clock::time_point changed = from;
            while (!ended && Ms(Clock::now() - changed) < 20.0) {
                struct timespec nap = {0, 200000};
                nanosleep(&nap, nullptr);
                const double now = CpuMs(thread->cpu);
                if (now != last) {
                    last = now;
                    changed = Clock::now();
                }
            }
            out.pause.push_back(Ms(changed - from));
            const double idleFrom = CpuMs(thread->cpu);
            struct timespec idle = {0, 200000000};
            nanosleep(&idle, nullptr);
            out.idleCpu.push_back(CpuMs(thread->cpu) - idleFrom);
            thread->Resume();
            struct timespec run = {0, 20000000};
            nanosleep(&run, nullptr);
        }
        stopAt = Clock::now();
        stopped = true;
        thread->Stop();
    });
    thread->Launch();
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!stopped || end < stopAt) {
        ++out.missed;
        return;
    }
    out.stop.push_back(Ms(end - stopAt));
}

struct Options {
    std::vector<std::string> tasks;
    std::vector<std::pair<int, int>> br;  // class, problem
    int firstSpeed = -1, lastSpeed = -1;
    int repeats = 1, stops = 5;
    bool progress = false;
    bool workerOnly = false;
    // the combining's enumeration limit in place of the level's; 0 keeps it
    unsigned long enumeration = 0;
    std::string dir = QUADROVA_BR_DEFAULT_DIR;
};

bool Parse(int argc, char** argv, Options& o, bool& oldForm)
{
    oldForm = argc < 2 || argv[1][0] != '-';
    if (oldForm) {
        o.tasks.push_back(argc > 1 ? argv[1] : "tests/engine/data/small_task.q6d");
        o.repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
        o.stops = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;
        return true;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--task" && value) {
            o.tasks.push_back(argv[++i]);
        } else if (a == "--br" && value) {
            int c = 0, p = 1;
            if (std::sscanf(argv[++i], "%d/%d", &c, &p) < 1 || c < 0 || p < 1) return false;
            o.br.emplace_back(c, p);
        } else if (a == "--speed" && value) {
            const std::string v = argv[++i];
            const auto level = [](char ch) { return ch >= '0' && ch <= '3' ? ch - '0' : -1; };
            o.firstSpeed = level(v[0]);
            o.lastSpeed = v.size() == 3 && v[1] == '-' ? level(v[2]) : v.size() == 1 ? o.firstSpeed : -1;
            if (o.firstSpeed < 0 || o.lastSpeed < o.firstSpeed) return false;
        } else if (a == "--repeats" && value) {
            o.repeats = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--stops" && value) {
            o.stops = std::max(0, std::atoi(argv[++i]));
        } else if (a == "--data" && value) {
            o.dir = argv[++i];
        } else if (a == "--progress") {
            o.progress = true;
        } else if (a == "--worker-only") {
            o.workerOnly = true;
        } else if (a == "--enumeration" && value) {
            o.enumeration = std::strtoul(argv[++i], nullptr, 10);
            if (o.enumeration == 0) return false;
        } else {
            return false;
        }
    }
    return !o.tasks.empty() || !o.br.empty();
}

bool LoadTasks(const Options& o, std::vector<Task>& tasks)
{
    for (const std::string& path : o.tasks) {
        const Ptr<Objective> job(new Objective);
        if (job->Load(path.c_str(), kPartData) != kStreamOk) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return false;
        }
        tasks.push_back({path, job});
    }
    for (const auto& [c, p] : o.br) {
        const std::string path = o.dir + "/BR" + std::to_string(c) + ".txt";
        std::ifstream in(path);
        std::vector<brbench::Problem> problems;
        std::string error;
        if (!in || !brbench::ReadClass(in, problems, error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), in ? error.c_str() : "cannot open");
            return false;
        }
        if (p > static_cast<int>(problems.size())) {
            std::fprintf(stderr, "%s has no problem %d\n", path.c_str(), p);
            return false;
        }
        tasks.push_back({"BR" + std::to_string(c) + "/" + std::to_string(p), BrTask(problems[p - 1])});
    }
    return true;
}

// The old form's lines: mean times of the repeats and the stops.
int OldForm(const Task& task, const Options& o)
{
    double headless = 0, worker = 0;
    long reports = 0;
    for (int i = 0; i < o.repeats; ++i) headless += Alone(task.job).wallMs;
    for (int i = 0; i < o.repeats; ++i) {
        const Run r = Through(task.job);
        worker += r.wallMs;
        reports = r.reports;
    }
    headless /= o.repeats;
    worker /= o.repeats;
    std::printf("%s: headless %.2f ms, worker %.2f ms, %ld reports a run (%.1f us a report)\n", task.name.c_str(),
                headless, worker, reports, reports ? (worker - headless) * 1000.0 / reports : 0.0);
    // Fixed seed: the same moments run after run.
    std::mt19937 random(86);
    std::uniform_real_distribution<double> moment(0.0, worker);
    Latencies l;
    for (int i = 0; i < o.stops; ++i) PauseAndStop(task.job, moment(random), false, l);
    if (l.stop.empty()) {
        std::printf("every run ended before its stop\n");
        return 0;
    }
    std::printf("stop to end over %zu of %d runs (the others ended first): median %.3f ms, max %.3f ms\n",
                l.stop.size(), o.stops, Median(l.stop), Max(l.stop));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    initKESL();
    QCoreApplication app(argc, argv);
    Options o;
    bool oldForm = false;
    if (!Parse(argc, argv, o, oldForm)) {
        std::fprintf(stderr,
                     "usage: calc_thread_bench [task.q6d [repeats [stops]]]\n"
                     "       calc_thread_bench [--task FILE | --br CLASS[/PROBLEM]]... [--speed 0-2] [--repeats N]\n"
                     "                         [--stops N] [--data DIR] [--progress] [--worker-only]\n"
                     "                         [--enumeration N]\n");
        return 2;
    }
    if (const char* env = std::getenv("QUADROVA_BR_DATA"); env && *env && o.dir == QUADROVA_BR_DEFAULT_DIR)
        o.dir = env;
    std::vector<Task> tasks;
    if (!LoadTasks(o, tasks)) return 1;
    if (oldForm) return OldForm(tasks.front(), o);

    int differing = 0;
    for (const Task& task : tasks) {
        const int first = o.firstSpeed >= 0 ? o.firstSpeed : task.job->GetSpeed();
        const int last = o.firstSpeed >= 0 ? o.lastSpeed : first;
        for (int level = first; level <= last; ++level) {
            if (!task.job->SetSpeed(static_cast<Char>(level))) {
                std::fprintf(stderr, "%s: speed level %d refused\n", task.name.c_str(), level);
                return 1;
            }
            if (o.enumeration != 0) {
                auto* core = dynamic_cast<QuadrovaImpl*>(task.job->GetAlg().get());
                if (!core || !core->block_combiner) {
                    std::fprintf(stderr, "%s: no block combiner to limit\n", task.name.c_str());
                    return 1;
                }
                core->block_combiner->SetMaxEnumeration(static_cast<ULong>(o.enumeration));
            }
            if (o.workerOnly) {
                const Run w = Through(task.job);
                std::printf("%s speed %d: worker wall %.1f ms cpu %.1f ms | receiver %ld calls (%ld lines) | layout "
                            "%016" PRIx64 " | shown at 25/50/75 %% of the run: %d %d %d %%\n",
                            task.name.c_str(), level, w.wallMs, w.cpuMs, w.reports, w.lines, w.digest,
                            w.quarters[0], w.quarters[1], w.quarters[2]);
                std::fflush(stdout);
                continue;
            }
            // What the engine reports, once, untimed.
            const Ptr<Solution> counted = NewCalculation(task.job);
            const Ptr<ReportCount> count(new ReportCount);
            counted->SetLogger(Ptr<ILogger>(count.get()));
            counted->Calculate();
            counted->SetLogger(Ptr<ILogger>());

            // Alone and through the worker in turns, so that a change of the
            // machine's load strikes both alike.
            // The medians of the repeats: a loaded machine stretches some runs.
            Run alone, worker;
            bool same = true;
            std::vector<double> times[4];
            for (int i = 0; i < o.repeats; ++i) {
                const Run a = Alone(task.job);
                const Run w = Through(task.job);
                same = same && a.digest == w.digest;
                times[0].push_back(a.wallMs);
                times[1].push_back(a.cpuMs);
                times[2].push_back(w.wallMs);
                times[3].push_back(w.cpuMs);
                alone.wallMs = Median(times[0]);
                alone.cpuMs = Median(times[1]);
                worker.wallMs = Median(times[2]);
                worker.cpuMs = Median(times[3]);
                worker.reports = w.reports;
                worker.lines = w.lines;
                std::copy(std::begin(w.quarters), std::end(w.quarters), worker.quarters);
                alone.digest = a.digest;
            }
            differing += same ? 0 : 1;
            std::printf("%s speed %d: alone wall %.1f ms cpu %.1f ms | worker wall %.1f ms cpu %.1f ms | ratio wall "
                        "%.3f cpu %.3f | engine reports %ld lines %ld progress, receiver %ld calls (%ld lines) | "
                        "layout %016" PRIx64 " %s",
                        task.name.c_str(), level, alone.wallMs, alone.cpuMs, worker.wallMs, worker.cpuMs,
                        alone.wallMs > 0 ? worker.wallMs / alone.wallMs : 0.0,
                        alone.cpuMs > 0 ? worker.cpuMs / alone.cpuMs : 0.0, count->lines, count->progress,
                        worker.reports, worker.lines, alone.digest, same ? "same" : "DIFFERS");
            if (o.progress)
                std::printf(" | shown at 25/50/75 %% of the run: %d %d %d %%", worker.quarters[0], worker.quarters[1],
                            worker.quarters[2]);
            if (o.stops > 0) {
                std::mt19937 random(86);
                std::uniform_real_distribution<double> moment(0.0, worker.wallMs);
                Latencies l;
                for (int i = 0; i < o.stops; ++i) PauseAndStop(task.job, moment(random), true, l);
                std::printf(" | pause to held median %.2f max %.2f ms, held CPU max %.2f ms in 200 ms | stop to end "
                            "median %.2f max %.2f ms (%zu of %d runs)",
                            Median(l.pause), Max(l.pause), Max(l.idleCpu), Median(l.stop), Max(l.stop), l.stop.size(),
                            o.stops);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return differing > 0 ? 1 : 0;
}
