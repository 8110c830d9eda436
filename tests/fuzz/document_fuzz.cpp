// Fuzz target over the job's documents: whatever opens is saved, opened and
// saved again, and the two saves must be the same text. A file that does
// not open must leave the job as it was (the job's own check).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/creator.h"
#include "genetic/creator.h"
#include "job/objective.h"
#include "job/solution.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

std::string Scratch(const std::string& name)
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/document_fuzz-" + std::to_string(getpid()) + "-";
    }();
    return folder + name;
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The kind a Load answer names, and the file name its save goes to.
const char* SaveName(StreamResult answer, PartKind& kind)
{
    kind = static_cast<PartKind>(answer == kStreamOk ? kPartData : -answer);
    switch (kind) {
    case kPartData: return "save.q6d";
    case kPartAlg: return "save.q6a";
    case kPartVehicles: return "save.q6v";
    case kPartItems: return "save.q6i";
    case kPartSolution: return "save.q6s";
    default: return nullptr;
    }
}

void Check(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "document_fuzz: %s\n", what);
    std::abort();
}

// One form of the document's content, round and round again.
void RoundTrip(const Ptr<Objective>& job, StreamResult answer, bool asText)
{
    PartKind kind = kPartData;
    const char* name = asText ? "save.txt" : SaveName(answer, kind);
    if (asText) kind = kPartItems;
    if (!name) return;
    const std::string first = Scratch(name), again = Scratch(std::string("again-") + name);
    const Ptr<Solution> none;
    if (job->Save(first.c_str(), kind, none, 1) != kStreamOk) return;
    const Ptr<Objective> read(new Objective);
    const StreamResult back = read->Load(first.c_str(), kind);
    Check(back == kStreamOk || back == -kind, "a saved document does not open");
    Check(read->Save(again.c_str(), kind, none, 1) == kStreamOk, "a reopened document does not save");
    Check(Bytes(first) == Bytes(again), "a document does not open to what was saved");
    std::remove(first.c_str());
    std::remove(again.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static RootFactory::Scoped models{&CreateModelObject};
    static RootFactory::Scoped algs{&CreateAlgObject};
    static RootFactory::Scoped genetic{&KESL::GEN::CreateObject};
    const std::string input = Scratch("input.q6d");
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const Ptr<Objective> job(new Objective);
    const StreamResult answer = job->Load(input.c_str(), kPartData);
    std::remove(input.c_str());
    if (answer > 0 || answer < -8) return 0;
    RoundTrip(job, answer, false);
    RoundTrip(job, answer, true);
    return 0;
}
