// The job's documents as a user meets them: what the program saves opens
// again unchanged, a save that cannot complete leaves the user's file, and a
// file that claims more than it holds costs no more than it holds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/creator.h"
#include "genetic/creator.h"
#include "io/container.h"
#include "io/cp1251.h"
#include "job/objective.h"
#include "job/solution.h"
#include "model/item_impl.h"
#include "model/vehicle_kind.h"
#include "taskxml/q6d_vocab.h"
#include "support/child_process.h"
#include "support/container_encoder.h"
#include "support/recording_logger.h"
#include "support/model_xml.h"
#include "support/scratch_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUADROVA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUADROVA_ASAN 1
#endif
#endif
#ifdef QUADROVA_ASAN
// The sanitizer's allocator interface; declared here, as not every compiler
// installs its header.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                              void (*onFree)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using testsupport::InChild;
using testsupport::ReadBytes;
using testsupport::TaskDoc;
using testsupport::ScratchDir;
using testsupport::WriteBytes;


// The object as a document in windows-1251, as older programs saved it.
std::string Cp1251Doc(const IStorage& object, const std::string& kind)
{
    std::ostringstream out;
    {
        XML doc(out, kind, "1.4", "windows-1251");
        doc.adapter = Ptr<IXMLAdapter>(new XMLAdapterQ6D);
        doc.Write(&object);
    }
    return out.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class DocumentRoundTrip : public ::testing::Test {
protected:
    RootFactory::Scoped models{&CreateModelObject};
    RootFactory::Scoped algs{&CreateAlgObject};
    RootFactory::Scoped genetic{&KESL::GEN::CreateObject};
    ScratchDir dir{"roundtrip"};

    std::string File(const std::string& name) const { return dir.File(name); }

    // A vehicle, items and a calculation all carrying the name.
    static Ptr<Objective> Job(const std::string& name, int items = 1)
    {
        const Ptr<Objective> job(new Objective);
        Ptr<IVehicle> v = MakeVehicle(kKindContainer, Ptr<IVehicle>());
        v->SetName(name);
        v->SetQuantity(2);
        job->GetVehicles()->push_back(v);
        for (int i = 0; i < items; ++i)
            job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl(name, 400, 300, 200, 3, 0x112233, 2.5)));
        job->AddSolution(job->NewSolution(name.c_str()));
        return job;
    }
    static std::vector<std::string> Names(const Objective& job)
    {
        std::vector<std::string> names;
        for (const Ptr<IVehicle>& v : *job.GetVehicles()) names.push_back(v->GetName());
        for (const Ptr<IItem>& i : *job.GetItems()) names.push_back(i->GetName());
        for (const Ptr<IStorage>& e : job.GetEntries())
            if (const Ptr<Solution> s = DynamicCast<Solution>(e)) names.push_back(s->task ? s->task->GetName() : "?");
        return names;
    }
};

// Latin, Cyrillic, the one byte windows-1251 leaves unassigned, and text
// outside windows-1251 (which can only come from a UTF-8 file).
const struct NameCase {
    const char* what;
    std::string name;  // as the engine holds it (windows-1251)
} kNames[] = {
    {"Latin", "Crate_A-12"},
    {"Cyrillic with 0x98 in UTF-8", "\xC8\xE3\xF0\xF3\xF8\xEA\xE8"},  // Игрушки
    {"Cyrillic", "\xDF\xF9\xE8\xEA"},                                  // Ящик
    {"numero sign and dash", "\xB9\x39\x96\x31"},
    {"the unassigned byte", "a\x98z"},
};

TEST_F(DocumentRoundTrip, EveryDocumentOpensAgainToTheSameObjects)
{
    const struct {
        const char* file;
        PartKind kind;
        PartKind answer;
    } documents[] = {
        {"job.q6d", kPartData, kStreamOk},          {"alg.q6a", kPartAlg, -kPartAlg},
        {"veh.q6v", kPartVehicles, -kPartVehicles}, {"items.q6i", kPartItems, -kPartItems},
        {"calc.q6s", kPartSolution, -kPartSolution}, {"items.txt", kPartItems, -kPartItems},
    };
    for (const NameCase& n : kNames) {
        const Ptr<Objective> job = Job(n.name);
        for (const auto& d : documents) {
            SCOPED_TRACE(std::string(n.what) + " in " + d.file);
            const std::string first = File(d.file), second = File(std::string("again-") + d.file);
            // A calculation document is saved of a calculation of its own.
            auto calculation = [&](const Objective& of) {
                return d.kind == kPartSolution ? DynamicCast<Solution>(of.GetEntries().front()) : Ptr<Solution>();
            };
            ASSERT_EQ(job->Save(first.c_str(), d.kind, calculation(*job), 1), kStreamOk);
            const Ptr<Objective> read(new Objective);
            ASSERT_EQ(read->Load(first.c_str(), d.kind), d.answer);
            switch (d.kind) {
            case kPartData: EXPECT_EQ(TaskDoc(*read), TaskDoc(*job)); break;
            case kPartAlg: EXPECT_EQ(TaskDoc(*DynamicCast<IStorage>(read->GetAlg())), TaskDoc(*DynamicCast<IStorage>(job->GetAlg()))); break;
            case kPartVehicles: EXPECT_EQ(TaskDoc(*read->GetVehicles()), TaskDoc(*job->GetVehicles())); break;
            case kPartItems: EXPECT_EQ(TaskDoc(*read->GetItems()), TaskDoc(*job->GetItems())); break;
            default: EXPECT_EQ(Names(*read), std::vector<std::string>{n.name});
            }
            // And the next save writes the same bytes.
            ASSERT_EQ(read->Save(second.c_str(), d.kind, calculation(*read), 1), kStreamOk);
            EXPECT_EQ(ReadBytes(second), ReadBytes(first));
        }

        // The plan is not read back; its names are the job's, in UTF-8 as declared.
        ASSERT_EQ(job->Save(File("plan.xml").c_str(), kPartPlan, DynamicCast<Solution>(job->GetEntries().front()), 2),
                  kStreamOk);
        const std::string plan = ReadBytes(File("plan.xml"));
        EXPECT_EQ(plan.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << n.what;
        EXPECT_NE(plan.find("<name>" + Cp1251ToUtf8(n.name) + "</name>"), std::string::npos) << n.what;

        // A whole job saved in windows-1251 opens too, and saves as UTF-8 alike.
        WriteBytes(File("cp.q6d"), Cp1251Doc(*job, "data"));
        const Ptr<Objective> cp(new Objective);
        ASSERT_EQ(cp->Load(File("cp.q6d").c_str(), kPartData), kStreamOk) << n.what;
        EXPECT_EQ(TaskDoc(*cp), TaskDoc(*job)) << n.what;
    }
}

TEST_F(DocumentRoundTrip, FilesSavedWithoutAnEncodingNameOpenAsTheirBytesSay)
{
    for (const NameCase& n : kNames) {
        const Ptr<Objective> job = Job(n.name);
        ASSERT_EQ(job->Save(File("job.q6d").c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
        const std::string saved = ReadBytes(File("job.q6d"));
        // As earlier versions wrote UTF-8: a declaration without a name.
        WriteBytes(File("old.q6d"), Replaced(saved, " encoding=\"UTF-8\"", ""));
        const Ptr<Objective> read(new Objective);
        ASSERT_EQ(read->Load(File("old.q6d").c_str(), kPartData), kStreamOk) << n.what;
        EXPECT_EQ(Names(*read), (std::vector<std::string>{n.name, n.name, n.name})) << n.what;
        // A windows-1251 file without a name stays windows-1251.
        WriteBytes(File("old1251.q6d"), Replaced(Cp1251Doc(*job, "data"), " encoding=\"windows-1251\"", ""));
        const Ptr<Objective> cp(new Objective);
        ASSERT_EQ(cp->Load(File("old1251.q6d").c_str(), kPartData), kStreamOk) << n.what;
        EXPECT_EQ(Names(*cp), (std::vector<std::string>{n.name, n.name, n.name})) << n.what;
    }
}

TEST_F(DocumentRoundTrip, TextOutsideWindows1251IsSubstitutedOnceAndThenStays)
{
    const Ptr<Objective> job = Job("box");
    ASSERT_EQ(job->Save(File("job.q6d").c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    // A Greek omega and a CJK character, written by hand into the UTF-8 file.
    WriteBytes(File("hand.q6d"), Replaced(ReadBytes(File("job.q6d")), ">box<", ">\xCE\xA9-\xE7\xAE\xB1<"));
    const Ptr<Objective> read(new Objective);
    ASSERT_EQ(read->Load(File("hand.q6d").c_str(), kPartData), kStreamOk);
    EXPECT_EQ(Names(*read), (std::vector<std::string>{"?-?", "?-?", "?-?"}));
    ASSERT_EQ(read->Save(File("one.q6d").c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    const Ptr<Objective> again(new Objective);
    ASSERT_EQ(again->Load(File("one.q6d").c_str(), kPartData), kStreamOk);
    ASSERT_EQ(again->Save(File("two.q6d").c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    EXPECT_EQ(ReadBytes(File("two.q6d")), ReadBytes(File("one.q6d")));
}

// Every save of the job, under a 1 KiB file-size limit and into a full
// folder: each answers a failure, the user's file keeps every byte, and no
// partial file stays behind.
TEST_F(DocumentRoundTrip, ASaveThatFailsSaysSoAndKeepsTheUsersFile)
{
    const struct {
        const char* file;
        PartKind kind;
        Long mode;
    } saves[] = {
        {"plan.xml", kPartPlan, 2}, {"task.q6d", kPartData, 1},   {"items.txt", kPartItems, 1},
        {"calc.q6s", kPartSolution, 1}, {"veh.q6v", kPartVehicles, 1},
    };
    const std::string mine = "the user's own file\n";
    auto saveAll = [&](const std::string& folder) {
        const Ptr<Objective> job = Job("a long item name to make the documents long enough", 40);
        for (int i = 0; i < 10; ++i) job->GetVehicles()->push_back(MakeVehicle(kKindLorry, Ptr<IVehicle>()));
        const Ptr<Solution> calc = DynamicCast<Solution>(job->GetEntries().front());
        std::string failures;
        for (const auto& s : saves) {
            const std::string path = folder + "/" + s.file;
            WriteBytes(path, mine);
            const StreamResult answer = job->Save(path.c_str(), s.kind, calc, s.mode);
            if (answer <= 0) failures += std::string(s.file) + " answered " + std::to_string(answer) + "; ";
            if (ReadBytes(path) != mine) failures += std::string(s.file) + " was changed; ";
        }
        return failures;
    };
    auto leftovers = [&](const std::string& folder, const std::string& besides) {
        std::string extra;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename();
            bool known = name == besides;
            for (const auto& s : saves) known = known || name == s.file;
            if (!known) extra += name + " ";
        }
        return extra.empty() ? std::string() : "left behind: " + extra;
    };

    const std::string limited = InChild([&] {
        testsupport::LimitFileSize(1024);
        return saveAll(dir.Path()) + leftovers(dir.Path(), "");
    });
    EXPECT_EQ(limited, "");

    const std::string full = InChild([&] {
        const std::string folder = File("full");
        std::filesystem::create_directory(folder);
        if (std::string why = testsupport::MountSmallFolder(folder, 64 << 10); !why.empty()) return why;
        // The user's files first, then the disk fills up.
        for (const auto& s : saves) WriteBytes(folder + "/" + s.file, mine);
        if (!testsupport::FillFolder(folder + "/filler")) return std::string("the folder did not fill up");
        return saveAll(folder) + leftovers(folder, "filler");
    });
    if (full.rfind("skip:", 0) == 0) GTEST_SKIP() << full;
    EXPECT_EQ(full, "");
}

// The peak of what the body allocates, in bytes.
std::size_t PeakAllocation(const std::function<void()>& body);

#ifdef QUADROVA_ASAN
// Signed: blocks from before the body may be freed in it.
long long g_current = 0, g_peak = 0;
void OnMalloc(const volatile void*, std::size_t size)
{
    g_current += static_cast<long long>(size);
    if (g_current > g_peak) g_peak = g_current;
}
void OnFree(const volatile void* p) { g_current -= static_cast<long long>(__sanitizer_get_allocated_size(p)); }
std::size_t PeakAllocation(const std::function<void()>& body)
{
    g_current = g_peak = 0;
    __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
    body();
    return static_cast<std::size_t>(g_peak);
}
#else
// Without the sanitizer's allocator: the address space may grow by no more
// than the limit, so a larger claim fails, and the growth is what is seen.
std::size_t PeakAllocation(const std::function<void()>& body)
{
    body();
    return 0;
}
#endif

TEST_F(DocumentRoundTrip, FilesThatClaimMoreThanTheyHoldCostWhatTheyHold)
{
    // 256 MiB announced by a 104-byte container: the first bytes of a stream.
    const std::string key(CipherContainerDecoder::kKeySize, 'k');
    const std::string packed = testsupport::Deflate(std::string(1 << 20, '<')).substr(0, 76);
    const std::string container =
        testsupport::ContainerFile(3, 256u << 20, testsupport::Encipher(key, "\x01\x02\x03\x04\x05\x06\x07\x08", packed));
    ASSERT_EQ(container.size(), 104u);
    WriteBytes(File("claim.q6d"), container);
    WriteBytes(File("claim.txt"), "#q6d-item format version: 1.4\nItem3dImpl[1000000]\tkind\tname\n");

    for (const char* name : {"claim.q6d", "claim.txt"}) {
        const std::string path = File(name);
        const std::string answer = InChild([&] {
            const Ptr<Objective> job = Job("old");
            job->SetContainerDecoder(Ptr<ContainerDecoder>(new CipherContainerDecoder(3, key)));
#ifndef QUADROVA_ASAN
            // Address space for what the file holds, not for what it claims.
            std::ifstream status("/proc/self/status");
            std::string word;
            long long vmKb = 0;
            while (status >> word)
                if (word == "VmSize:") status >> vmKb;
            struct rlimit limit{};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(vmKb) * 1024 + (16u << 20);
            setrlimit(RLIMIT_AS, &limit);
#endif
            StreamResult r = kStreamOk;
            // The time is a figure for bench/outside_figures.sh, not judged here.
            const auto start = std::chrono::steady_clock::now();
            const std::size_t peak = PeakAllocation([&] { r = job->Load(path.c_str(), kPartData); });
            std::cout << name << " refused in "
                      << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
                      << " ms" << std::endl;
            std::string problems;
            if (peak > (16u << 20)) problems += "allocated " + std::to_string(peak) + " bytes; ";
            if (std::string(name) == "claim.q6d" && r != kStreamBadFormat)
                problems += "answered " + std::to_string(r) + "; ";
            // Its rows never come: refused as cut short (6), the items kept.
            if (std::string(name) == "claim.txt" && (r != 6 || job->GetItems()->size() != 1))
                problems += "answered " + std::to_string(r) + " with " + std::to_string(job->GetItems()->size()) +
                            " items; ";
            return problems;
        });
        EXPECT_EQ(answer, "") << name;
    }
}

TEST_F(DocumentRoundTrip, NumbersBeyondTheirTypeAreClampedWithAKey)
{
    const Ptr<Objective> job = Job("box");
    ASSERT_EQ(job->Save(File("job.q6i").c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);
    const std::string saved = ReadBytes(File("job.q6i"));
    ASSERT_NE(saved.find("<quantity>3</quantity>"), std::string::npos) << saved;
    const struct {
        const char* text;
        ULong quantity;
        bool warned;
    } cases[] = {
        {"99999999999999999999", 4294967294u, true},
        {"4294967296", 4294967294u, true},
        {"4294967295", 4294967295u, false},  // unlimited
        {"-1", 4294967295u, false},          // unlimited, as the writer writes it
        {"-2147483649", 0u, true},
        {"-5", 0u, true},  // no count is negative
        {"17", 17u, false},
    };
    for (const auto& c : cases) {
        WriteBytes(File("big.q6i"), Replaced(saved, "<quantity>3</quantity>", std::string("<quantity>") + c.text + "</quantity>"));
        const Ptr<RecordingLogger> log(new RecordingLogger);
        const Ptr<Objective> read(new Objective);
        read->SetLogger(Ptr<ILogger>(log));
        ASSERT_EQ(read->Load(File("big.q6i").c_str(), kPartItems), -kPartItems) << c.text;
        ASSERT_EQ(read->GetItems()->size(), 1u);
        EXPECT_EQ(read->GetItems()->front()->GetQuantity(), c.quantity) << c.text;
        bool warned = false;
        for (const std::string& call : log->calls) warned = warned || call.rfind("W:XML_NumberOutOfRange:", 0) == 0;
        EXPECT_EQ(warned, c.warned) << c.text;
    }
}

}  // namespace
