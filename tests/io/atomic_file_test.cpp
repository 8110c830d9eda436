/*
 * Checks that a file is replaced as a whole or not at all. New content goes to a temporary file
 * beside the target, whether appended, streamed or written by path, and the target keeps its old
 * content until the commit. The failure tests bring about size limits, a full disk, a read-only
 * folder and a killed process, then look at the target's content and at the names left in the
 * folder. The limits belong to the process, so they are either undone by a scope object or set in
 * a child.
 */
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "io/atomic_file.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

// Writes past this many bytes fail with EFBIG while it lives, even as root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        // By default this signal ends the process. With it ignored, the write returns an error
        // instead, so this has to come before the limit is lowered.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
        // one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, while the signal is still ignored, so no write can meet the
        // low limit with the default action in force. It covers every file the process writes, so
        // the object's scope should stay short.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(FileReplacement, ReplacesTheContentAndKeepsThePermissions)
{
    ScratchDir dir("atomic");
    const std::string path = dir.File("doc.q6d");
    WriteBytes(path, "old content");
    chmod(path.c_str(), 0640);

    EXPECT_TRUE(KESL::ReplaceFile(path, "new"));
    EXPECT_EQ(ReadBytes(path), "new");
    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file-type bits and keeps the permission, set-ID and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"doc.q6d"});

    // A new file as well.
    EXPECT_TRUE(KESL::ReplaceFile(dir.File("fresh.q6d"), "x"));
    EXPECT_EQ(ReadBytes(dir.File("fresh.q6d")), "x");
}

TEST(FileReplacement, AStreamedReplacementCommitsWhatWasStreamedOrNothing)
{
    ScratchDir dir("atomic");
    const std::string path = dir.File("doc.q6d");
    WriteBytes(path, "old");
    // Small pieces and one larger than the stream's block.
    std::string expected;
    {
        KESL::FileReplacement file(path);
        // The numbers take 108890 bytes with their line ends; with the 200000 below, 308890 bytes
        // have to arrive in order.
        for (int i = 0; i < 20000; ++i) {
            file.Stream() << i << '\n';
            expected += std::to_string(i) + "\n";
        }
        const std::string big(200000, 'b');
        file.Stream() << big;
        expected += big;
        // Much of the data has left the stream's block by now, yet readers of the target still see
        // the old file.
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(ReadBytes(path), expected);

    // The first round fails only when the commit flushes 2000 bytes against a limit of 1024. The
    // second already fails while streaming, and the commit must still report it.
    for (const bool streamed : {false, true}) {
        {
            // Declared before the replacement, so it is destroyed after it and the limit covers
            // the commit as well.
            FileSizeLimit limit(1024);
            KESL::FileReplacement file(path);
            // Within the stream's block until the commit flushes it.
            file.Stream() << std::string(2000, 'n');
            if (streamed) file.Stream() << std::string(100000, 'n');
            EXPECT_FALSE(file.Commit()) << streamed;
        }
        EXPECT_EQ(ReadBytes(path), expected) << streamed;
        EXPECT_EQ(dir.Names(), std::set<std::string>{"doc.q6d"}) << streamed;
    }
}

TEST(FileReplacement, FailureKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    ScratchDir dir("atomic");
    const std::string path = dir.File("doc.q6d");
    const std::string old(200, 'o');
    WriteBytes(path, old);
    {
        FileSizeLimit limit(64);
        EXPECT_FALSE(KESL::ReplaceFile(path, std::string(1000, 'n')));
    }
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"doc.q6d"});

    // An abandoned replacement and a missing folder change nothing either.
    {
        // No commit follows: leaving the block destroys the object, which has to remove its
        // temporary file.
        KESL::FileReplacement file(path);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_TRUE(file.Append("half"));
    }
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"doc.q6d"});
    EXPECT_FALSE(KESL::ReplaceFile(dir.File("missing/doc.q6d"), "x"));
    // A folder as the target is refused when the replacement is opened.
    EXPECT_FALSE(KESL::FileReplacement(dir.Path()).IsOpen());
}

TEST(FileReplacement, WriterOfItsOwnPathAndLinks)
{
    ScratchDir dir("atomic");
    const std::string path = dir.File("plan.xml");
    WriteBytes(path, "old");
    {
        KESL::FileReplacement file(path);
        // For writers that take a file name and not a stream. They fill the temporary file, and
        // the commit then puts it in the target's place.
        const std::string temp = file.HandOverPath();
        WriteBytes(temp, "written by path");
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(ReadBytes(path), "written by path");

    // Saving through a link replaces the file it names, the link stays.
    const std::string link = dir.File("link.xml");
    std::filesystem::create_symlink(path, link);
    EXPECT_TRUE(KESL::ReplaceFile(link, "through the link"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(path), "through the link");
}

}  // namespace

namespace {

// A replacement of the file in a child process that is killed in the middle
// of it, as a power cut or a kill -9 would end the program.
void KilledReplacement(const std::string& path)
{
    const pid_t pid = fork();
    if (pid == 0) {
        KESL::FileReplacement file(path);
        file.Append("half of a new file");
        // This signal cannot be caught and no destructor runs, so the temporary file stays behind.
        // The _exit below keeps a child that somehow got further from running on into the parent's
        // tests.
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    // Waiting also reaps the child. Until then its process number would still be taken, and its
    // temporary file could pass for that of a running process.
    waitpid(pid, &status, 0);
}

}  // namespace

TEST(FileReplacement, SaysWhyItFailedAndLeavesTheOldFile)
{
    ScratchDir dir("atomic-why");
    struct Case {
        const char* what;
        // Sets the scene up in the child; empty, or "skip: why".
        std::function<std::string(const std::string& folder)> scene;
        int error;
    };
    const Case cases[] = {
        // No signal is ignored first: the replacement itself must keep the
        // process alive past the limit.
        {"a file-size limit",
         [](const std::string&) {
             // The limit is read first so that the hard value is kept. Nothing restores the soft
             // one, as the scene runs in a child that ends after the case.
             rlimit small{};
             getrlimit(RLIMIT_FSIZE, &small);
             small.rlim_cur = 1024;
             setrlimit(RLIMIT_FSIZE, &small);
             return std::string();
         },
         EFBIG},
        {"a full disk",
         [](const std::string& folder) {
             if (std::string why = testsupport::MountSmallFolder(folder, 64 << 10); !why.empty()) return why;
             // The mount hides the file written before it, so the old content is written again
             // inside the small folder. The new 100000 bytes exceed its 65536 in any case.
             WriteBytes(folder + "/doc.q6d", std::string(300, 'o'));
             // This text lacks the "skip:" prefix, so a disk that does not fill up fails the test
             // instead of skipping the case.
             return testsupport::FillFolder(folder + "/filler") ? std::string() : std::string("did not fill up");
         },
         ENOSPC},
        {"a read-only folder",
         [](const std::string& folder) {
             if (std::string why = testsupport::MountSmallFolder(folder, 64 << 10); !why.empty()) return why;
             // This must come before the remount, after which nothing can be written in the
             // folder.
             WriteBytes(folder + "/doc.q6d", std::string(300, 'o'));
             if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                 return std::string("skip: no read-only remount");
             return std::string();
         },
         EROFS},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir.File("case" + std::to_string(n++));
        std::filesystem::create_directory(folder);
        WriteBytes(folder + "/doc.q6d", std::string(300, 'o'));
        // Checks made in the child would not be counted by the parent, so the faults are gathered
        // as text and handed back. Empty means that all went well.
        const std::string answer = testsupport::InChild([&] {
            if (std::string why = c.scene(folder); !why.empty()) return why;
            const std::string path = folder + "/doc.q6d";
            std::string wrong;
            if (KESL::ReplaceFile(path, std::string(100000, 'n'))) wrong += "it was replaced; ";
            const KESL::ReplacementFailure failure = KESL::TakeReplacementFailure();
            if (failure.target != path) wrong += "the failure names " + failure.target + "; ";
            if (failure.error != c.error) wrong += std::string("error ") + std::strerror(failure.error) + "; ";
            // Taking the failure also clears it, so a second call must report error 0.
            if (KESL::TakeReplacementFailure().error != 0) wrong += "taken twice; ";
            if (ReadBytes(path) != std::string(300, 'o')) wrong += "the old file changed; ";
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                const std::string name = entry.path().filename();
                if (name != "doc.q6d" && name != "filler") wrong += "left " + name + "; ";
            }
            return wrong;
        });
        if (answer.rfind("skip:", 0) == 0) {
            std::cout << c.what << ": " << answer << std::endl;
            continue;
        }
        EXPECT_EQ(answer, "");
    }
}

TEST(FileReplacement, TheTemporaryFileOfAKilledReplacementGoesAtTheNextOne)
{
    ScratchDir dir("atomic-killed");
    const std::string path = dir.File("task.q6d");
    WriteBytes(path, "old");
    KilledReplacement(path);
    KilledReplacement(dir.File("other.q6d"));
    // Names like a temporary file's that no dead replacement made.
    WriteBytes(dir.File("task.q6d.tmp1-0"), "init's");  // a live process
    WriteBytes(dir.File("task.q6d.tmpnotes"), "mine");
    std::set<std::string> before = dir.Names();
    // The target, one temporary file from each killed child, and the two files above. The file
    // other.q6d itself was never made, since its replacement did not commit.
    ASSERT_EQ(before.size(), 5u);
    EXPECT_EQ(ReadBytes(path), "old");

    EXPECT_TRUE(KESL::ReplaceFile(path, "new"));
    EXPECT_EQ(ReadBytes(path), "new");
    std::set<std::string> names = dir.Names();
    EXPECT_EQ(names.count("task.q6d.tmp1-0"), 1u);
    EXPECT_EQ(names.count("task.q6d.tmpnotes"), 1u);
    // Only the target's: the other file's stays until it is saved.
    int others = 0, killed = 0;
    for (const std::string& name : names) {
        others += name.rfind("other.q6d.tmp", 0) == 0;
        killed += name.rfind("task.q6d.tmp", 0) == 0 && name != "task.q6d.tmp1-0" && name != "task.q6d.tmpnotes";
    }
    EXPECT_EQ(others, 1);
    EXPECT_EQ(killed, 0);
    // Only the killed replacement's file for this target has gone: 5 - 1 = 4.
    EXPECT_EQ(names.size(), 4u);
}
