// Saving and opening whole jobs of many items through the job's documents:
// the time of each, which should grow in step with the items. Wall and
// processor seconds both, as a shared machine stretches the first.
//   document_bench [largest [folder]]   (default 1000000: jobs of 10^4, 10^5, 10^6 items)
// Given a folder, each saved file stays there as job-<items>.q6d, for cmp.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/creator.h"
#include "genetic/creator.h"
#include "job/objective.h"
#include "job/solution.h"
#include "model/item_impl.h"
#include "model/vehicle_kind.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
double CpuSince(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

// FNV-1a of the file's bytes: a change to the writer that should keep the
// bytes shows here as a different figure.
std::uint64_t Digest(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::uint64_t h = 14695981039346656037ull;
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            h ^= static_cast<unsigned char>(block[i]);
            h *= 1099511628211ull;
        }
    }
    return h;
}

Ptr<Objective> Job(ULong items)
{
    const Ptr<Objective> job(new Objective);
    // A fixed creation time, so the same job always makes the same bytes.
    job->GetTask()->SetCreateTime(1700000000u);
    Ptr<IVehicle> v = MakeVehicle(kKindContainer, Ptr<IVehicle>());
    v->SetName("container");
    job->GetVehicles()->push_back(v);
    for (ULong i = 0; i < items; ++i) {
        const std::string name = "item " + std::to_string(i);
        job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl(name, 100 + i % 900, 100 + i % 700, 100 + i % 500,
                                                             1 + i % 10, 0x112233, 1.0 + static_cast<double>(i % 50))));
    }
    return job;
}

}  // namespace

int main(int argc, char** argv)
{
    const ULong largest = argc > 1 ? static_cast<ULong>(std::strtoul(argv[1], nullptr, 10)) : 1000000u;
    RootFactory::Scoped models{&CreateModelObject};
    RootFactory::Scoped algs{&CreateAlgObject};
    RootFactory::Scoped genetic{&KESL::GEN::CreateObject};
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("document_bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "job.q6d").string();

    std::printf("%10s %10s %10s %10s %10s %12s %8s  %s\n", "items", "save s", "save cpu", "open s", "open cpu",
                "bytes", "result", "digest");
    for (ULong n = 10000; n <= largest; n *= 10) {
        for (ULong size : {n, 2 * n}) {
            if (size > largest) break;
            const Ptr<Objective> job = Job(size);
            auto start = Clock::now();
            std::clock_t cpu = std::clock();
            const StreamResult saved = job->Save(path.c_str(), kPartData, Ptr<Solution>(), 1);
            const double save = Since(start), saveCpu = CpuSince(cpu);
            if (argc > 2)
                std::filesystem::copy_file(path, std::filesystem::path(argv[2]) / ("job-" + std::to_string(size) + ".q6d"),
                                           std::filesystem::copy_options::overwrite_existing);
            const Ptr<Objective> read(new Objective);
            start = Clock::now();
            cpu = std::clock();
            const StreamResult opened = read->Load(path.c_str(), kPartData);
            const double open = Since(start), openCpu = CpuSince(cpu);
            const bool same = saved == kStreamOk && opened == kStreamOk && read->GetItems()->size() == size;
            std::printf("%10lu %10.2f %10.2f %10.2f %10.2f %12ju %8s  %016llx\n", static_cast<unsigned long>(size),
                        save, saveCpu, open, openCpu,
                        static_cast<std::uintmax_t>(std::filesystem::file_size(path)), same ? "ok" : "FAILED",
                        static_cast<unsigned long long>(Digest(path)));
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
