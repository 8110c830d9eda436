/*
 * Checks the stream base for documents through a subclass that adds just a format name. A document
 * may open a path, wrap a caller's stream or have no stream at all; the constructor sets mode,
 * names and open state, and Close resets them. Error messages go to a logger that is set
 * afterwards.
 */
#include "io/iof.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "support/fixtures.h"

using KESL::IOF;

namespace {

struct Doc : IOF {
    using IOF::IOF;
    std::string FormatName() const override { return "Test"; }
};

// A name of this process's own: test programs run side by side.
std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name)).string();
}

}  // namespace

TEST(IOF, ConstructorsSetModeNamesAndOpenState)
{
    Doc missing("/nonexistent/dir/file.xml", IOF::kIn, "data", "1.4");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.Mode(), IOF::kRead);
    EXPECT_EQ(missing.GetObjectName(), "");
    EXPECT_EQ(missing.GetVersion(), "");

    const std::string path = TempPath("iof_test_write.txt");
    {
        Doc out(path, IOF::kOut, "item", "1.4");
        EXPECT_TRUE(out.IsOpen());
        EXPECT_EQ(out.Mode(), IOF::kWrite);
        EXPECT_EQ(out.GetObjectName(), "item");
        EXPECT_EQ(out.GetVersion(), "1.4");
        out << "hello";
    }
    {
        // Opened both ways, the document reports mode kNone but is open and keeps its names. The
        // file must not be emptied, since the word written before is read back.
        Doc both(path, IOF::kIn | IOF::kOut, "data", "1.4");
        EXPECT_TRUE(both.IsOpen());
        EXPECT_EQ(both.Mode(), IOF::kNone);
        EXPECT_EQ(both.GetObjectName(), "data");
        EXPECT_EQ(both.GetVersion(), "1.4");
        std::string word;
        both >> word;
        EXPECT_EQ(word, "hello");
    }
    std::remove(path.c_str());

    Doc none(IOF::kWrite, "data", "1.4");
    EXPECT_FALSE(none.IsOpen());
    EXPECT_EQ(none.Mode(), IOF::kWrite);
    // With no stream behind it, a write sets the bad state instead of storing anything.
    none << "x";
    EXPECT_TRUE(none.bad());

    std::istringstream in("abc");
    Doc reader(in);
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.Mode(), IOF::kRead);
    EXPECT_EQ(reader.get(), 'a');
}

TEST(IOF, CloseDetachesFromTheCallersStreamAndCanBeRepeated)
{
    std::ostringstream out;
    Doc doc(out, "data", "1.4");
    doc << "kept";
    doc.Close();
    EXPECT_FALSE(doc.IsOpen());
    EXPECT_EQ(doc.Mode(), IOF::kNone);
    EXPECT_EQ(doc.GetObjectName(), "");
    EXPECT_EQ(doc.GetVersion(), "");
    doc << "lost";
    EXPECT_TRUE(doc.bad());
    doc.Close();
    // The caller's stream stays usable after both closes, and the "lost" text has not reached it.
    out << "!";
    EXPECT_EQ(out.str(), "kept!");
}

TEST(IOF, ErrorCutsAt1023CharactersAndKeepsPercentSigns)
{
    Doc doc(IOF::kWrite, "", "");
    doc.Error("K", "silent %d", 1);  // no logger: nothing happens

    Ptr<fixture::RecLogger> log(new fixture::RecLogger);
    doc.SetLogger(log);
    const std::string longText(2000, 'x');
    doc.Error("K", "%s", longText.c_str());
    // Percent signs in an argument must come out as they are; using the finished message as a
    // format again would break this.
    doc.Error("K", "value '%s'", "100%d%s");
    ASSERT_EQ(log->calls.size(), 2u);
    EXPECT_EQ(log->calls[0], "E:K:" + std::string(1023, 'x'));
    EXPECT_EQ(log->calls[1], "E:K:value '100%d%s'");
}
