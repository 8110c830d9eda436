/*
 * Writes report templates into real folders and checks the bytes on disk after success and after
 * failure. The fixture gives each test an empty folder and removes it afterwards. The failing
 * writes run in child processes under a file size limit or on a full mount; each child sends back
 * a text of problems, which is empty when the old file survived and nothing else was left behind.
 */
#include "reports/report_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "job/solution.h"
#include "support/child_process.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps the bytes unchanged. A file that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
}

class ReportFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder_ = fs::temp_directory_path() / ("report-file-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(ReportFileTest, TemplateWrittenWithoutTheSolutionWhichTheReportKeeps)
{
    Ptr<Report> report(new Report);
    report->name = "\xCC\xEE\xE9";  // Cyrillic, kept as windows-1251 bytes
    report->sol = Ptr<Solution>(new Solution);
    // A second reference, to show later that the report still holds the very same solution
    // although the file stores it as null.
    const Ptr<Solution> solution = report->sol;
    const std::string path = Path("mine.q6t");
    WriteBytes(path, "the user's old template");

    ASSERT_TRUE(WriteReportTemplate(*report, path));
    EXPECT_EQ(report->sol, solution);
    const std::string text = ReadBytes(path);
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("object=\"report\" version=\"1.4\""), std::string::npos);
    EXPECT_NE(text.find("<element type=\"String\" name=\"name\">\xCC\xEE\xE9</element>"), std::string::npos);
    EXPECT_NE(text.find("name=\"sol\" null=\"true\""), std::string::npos);
    // One entry means that the old template was replaced and no temporary file stayed beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
    // A folder that is not there: refused, nothing made.
    EXPECT_FALSE(WriteReportTemplate(*report, Path("missing/mine.q6t")));
}

TEST_F(ReportFileTest, AWriteUnderAFileLimitOrIntoAFullFolderKeepsTheFile)
{
    const std::string mine = "the user's template, which must survive\n";
    // A template well beyond the 1 KiB the limited child may write.
    auto writeFails = [&](const std::string& folder) {
        Ptr<Report> report(new Report);
        // The name alone is 4000 bytes, well past the limit of 1024.
        report->name = std::string(4000, 'n');
        const std::string path = folder + "/mine.q6t";
        std::string problems;
        if (WriteReportTemplate(*report, path)) problems += "answered success; ";
        if (ReadBytes(path) != mine) problems += "the file changed; ";
        // The filler is put there by the full-folder case and doesn't count as a leftover.
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != "mine.q6t" && entry.path().filename() != "filler")
                problems += "left " + entry.path().filename().string() + "; ";
        return problems;
    };
    const std::string limited = Path("limited");
    fs::create_directories(limited);
    WriteBytes(limited + "/mine.q6t", mine);
    EXPECT_EQ(testsupport::InChild([&] {
                  testsupport::LimitFileSize(1024);
                  return writeFails(limited);
              }),
              "");

    const std::string full = testsupport::InChild([&] {
        const std::string folder = Path("full");
        fs::create_directories(folder);
        if (std::string why = testsupport::MountSmallFolder(folder, 64 << 10); !why.empty()) return why;
        // The old template has to be written before the filler takes the remaining space of the 64
        // KiB mount.
        WriteBytes(folder + "/mine.q6t", mine);
        if (!testsupport::FillFolder(folder + "/filler")) return std::string("the folder did not fill up");
        return writeFails(folder);
    });
    // A text starting with "skip:" means the mount could not be set up here; any other text is a
    // real failure and reaches the check below.
    if (full.rfind("skip:", 0) == 0) GTEST_SKIP() << full;
    EXPECT_EQ(full, "");
}

}  // namespace
