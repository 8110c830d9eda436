#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>

#include "io/atomic_file.h"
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
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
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
        for (int i = 0; i < 20000; ++i) {
            file.Stream() << i << '\n';
            expected += std::to_string(i) + "\n";
        }
        const std::string big(200000, 'b');
        file.Stream() << big;
        expected += big;
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(ReadBytes(path), expected);

    for (const bool streamed : {false, true}) {
        {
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
        KESL::FileReplacement file(path);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_TRUE(file.Append("half"));
    }
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"doc.q6d"});
    EXPECT_FALSE(KESL::ReplaceFile(dir.File("missing/doc.q6d"), "x"));
    EXPECT_FALSE(KESL::FileReplacement(dir.Path()).IsOpen());
}

TEST(FileReplacement, WriterOfItsOwnPathAndLinks)
{
    ScratchDir dir("atomic");
    const std::string path = dir.File("plan.xml");
    WriteBytes(path, "old");
    {
        KESL::FileReplacement file(path);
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
