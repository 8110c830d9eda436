// Reading only a regular file within a bound: what stands in a file's place
// (a FIFO, a device, a folder, a file too large) is told and never waited
// on, and a FIFO is not opened at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "io/plain_file.h"
#include "support/scratch_dir.h"

namespace {

using KESL::PlainFile;

TEST(PlainFile, OnlyARegularFileWithinTheBoundIsRead)
{
    testsupport::ScratchDir dir("plain-file");
    const std::string text = dir.File("text"), fifo = dir.File("fifo"), zero = dir.File("zero"),
                      folder = dir.File("folder"), dangling = dir.File("dangling"), linked = dir.File("linked");
    testsupport::WriteBytes(text, "12345");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(symlink(dir.File("none").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(symlink(text.c_str(), linked.c_str()), 0);
    const struct {
        std::string path;
        std::uint64_t bound;
        PlainFile result;
        std::string bytes;
    } cases[] = {
        {text, 5, PlainFile::Ok, "12345"},    {text, 4, PlainFile::TooLarge, ""},
        {linked, 5, PlainFile::Ok, "12345"},  {fifo, 1 << 20, PlainFile::NotRegular, ""},
        {zero, 1 << 20, PlainFile::NotRegular, ""}, {folder, 1 << 20, PlainFile::NotRegular, ""},
        {dir.File("none"), 5, PlainFile::Missing, ""}, {dangling, 5, PlainFile::Missing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes = "left over";
        EXPECT_EQ(KESL::ReadPlainFile(c.path, c.bound, bytes), c.result);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(KESL::CheckPlainFile(c.path, c.bound), c.result);
        EXPECT_EQ(KESL::PlainFileReason(c.result)[0] == '\0', c.result == PlainFile::Ok);
    }
    // No reader ever held the FIFO: its writing end finds none.
    errno = 0;
    EXPECT_EQ(open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC), -1);
    EXPECT_EQ(errno, ENXIO);

    // One the user may not read.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(text.c_str(), 0), 0);
        std::string bytes;
        EXPECT_EQ(KESL::ReadPlainFile(text, 5, bytes), PlainFile::Unreadable);
        chmod(text.c_str(), 0600);
    }
}

}  // namespace
