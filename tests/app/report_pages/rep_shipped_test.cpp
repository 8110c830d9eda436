// The report templates the program ships beside it, per language: each reads
// with the page's template reader and builds a report over the shipped boxes
// example, the default one is named as its language names a new report, and
// the texts of a language's templates are that language's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/lang/lang_text.h"
#include "app/report_pages/rep_template_file.h"
#include "core/method.h"
#include "io/cp1251.h"
#include "job/objective.h"
#include "rep_host_fake.h"

namespace {

using namespace KESL::Q6D;

// Opened in binary mode, so the bytes arrive with no newline or encoding conversion. A file that
// cannot be opened gives an empty string, which the caller meets as a failed search.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Hint text 26 of a shipped language file, as written there (windows-1251).
std::string HintText26(const std::string& languageFile)
{
    // Each search starts where the one before it matched, so the name found follows element 026
    // inside the hints section and not an element of the same id earlier in the file. A search
    // from npos gives npos again, so a miss anywhere carries through to the end position, and a
    // missing name tag needs no test of its own.
    const std::string text = ReadBytes(languageFile);
    const std::size_t hints = text.find("<section id=\"hints\">");
    const std::size_t element = text.find("<element id=\"026\"", hints);
    const std::size_t name = text.find("<name>", element);
    const std::size_t end = text.find("</name>", name);
    if (hints == std::string::npos || element == std::string::npos || end == std::string::npos) return {};
    // The 6 is the length of the opening name tag. With the tag at 100 and the closing one at 112,
    // the text is the 6 bytes from 106.
    return text.substr(name + 6, end - name - 6);
}

// Loads the example of the given language and packs it within this call, so the returned solution
// is ready for a report. The checks are EXPECT because gtest's ASSERT macros can only be used in
// functions returning void; a failed load is therefore reported and the function goes on.
Ptr<Solution> CalculatedExample(const std::string& code)
{
    const Ptr<Objective> job(new Objective);
    const std::string path = QUADROVA_PROGRAM_DIR "/examp/" + code + "/boxes.q6d";
    EXPECT_EQ(job->Load(path.c_str(), kPartData), kStreamOk) << path;
    const Ptr<Solution> solution = job->NewSolution("example");
    // The deadline is set before the calculation starts and counts from the current time.
    solution->SetDeadline(KESL::CurrentTime() + 600);
    solution->Calculate();
    EXPECT_EQ(solution->GetStatus(), Solution::kPacked);
    return solution;
}

TEST(ShippedReportTemplates, EachReadsAndBuildsOverTheBoxesExampleInItsLanguage)
{
    struct Language {
        const char* code;
        // UTF-8; on the page, each in the default report, none of the others.
        std::vector<const char*> own;
        std::vector<const char*> foreign;
    } languages[] = {
        {"en", {"Left View", "<b>Step 1</b>", "Volume quality:"}, {}},
        {"ru", {"Вид слева", "<b>Шаг 1</b>", "Заполнение по объёму:"}, {"Left View", "Step ", "quality"}},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        FakeRepHost host;
        // Template names are resolved against this folder, so the host has to point at the
        // language's own reports before the first read. The path ends in a slash because file
        // names are appended to it directly.
        host.shipped = QUADROVA_PROGRAM_DIR "/lang/" + std::string(language.code) + "/reports/";
        const std::string defaultName =
            HintText26(QUADROVA_PROGRAM_DIR "/lang/" + std::string(language.code) + "/text.xml");
        ASSERT_FALSE(defaultName.empty());
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(host.shipped)) {
            // File names are taken as UTF-8 and converted to windows-1251, the encoding of the
            // hint text and of the report's name, so that the comparisons below are byte for byte.
            if (entry.path().extension() == ".q6t") names.push_back(KESL::Utf8ToCp1251(entry.path().stem().string()));
        }
        ASSERT_GE(names.size(), 3u);
        ASSERT_NE(std::find(names.begin(), names.end(), defaultName), names.end()) << KESL::Cp1251ToUtf8(defaultName);

        // Calculated once per language and shared by all its templates, so differences between the
        // pages come from the templates and not from the packing.
        const Ptr<Solution> solution = CalculatedExample(language.code);
        std::vector<std::string> pages;
        for (const std::string& name : names) {
            SCOPED_TRACE(KESL::Cp1251ToUtf8(name));
            const Ptr<Report> report(new Report);
            ASSERT_TRUE(ReadTemplate(*report, name, "utf-8"));
            EXPECT_EQ(report->name, name);
            // Reading a template must not bring a solution with it; the report gets its solution
            // only afterwards, and needs it before Build.
            EXPECT_FALSE(report->sol);
            report->sol = solution;
            report->Build();
            const std::string html = KESL::Cp1251ToUtf8(report->html);
            EXPECT_NE(html.find(KESL::Cp1251ToUtf8(name)), std::string::npos);
            // An opening tag mark left in the page means that a tag of the template was not
            // replaced.
            EXPECT_EQ(html.find("<%"), std::string::npos) << html.substr(0, 300);
            // Each shows another part of the result, its name aside.
            std::string body = html;
            // Only the first occurrence of the name is cut out. Two templates that differ in
            // nothing but that title then leave equal bodies, and the second one fails the search
            // through the earlier pages.
            body.erase(body.find(KESL::Cp1251ToUtf8(name)), KESL::Cp1251ToUtf8(name).size());
            EXPECT_EQ(std::find(pages.begin(), pages.end(), body), pages.end());
            pages.push_back(body);
            // The language texts are expected of the default template alone; the others end their
            // checks here.
            if (name != defaultName) continue;
            for (const char* text : language.own) EXPECT_NE(html.find(text), std::string::npos) << text;
            for (const char* text : language.foreign) EXPECT_EQ(html.find(text), std::string::npos) << text;
        }
    }
}

}  // namespace

namespace {

// The titles of a table header, in order.
std::vector<std::string> Titles(const std::string& header)
{
    std::vector<std::string> titles;
    // Matches only cells opened by a plain tag without attributes; the 4 is that tag's length. For
    // a header cell Name starting at 0, the closing tag is at 8, so 8 - 0 - 4 = 4 characters are
    // taken from position 4.
    for (std::size_t at = header.find("<th>"); at != std::string::npos; at = header.find("<th>", at + 4))
        titles.push_back(header.substr(at + 4, header.find("</th>", at) - at - 4));
    return titles;
}

}  // namespace

// Checks the templates as read, without building a report, so the rows still hold their tags and
// the headers are the stored texts.
TEST(ShippedReportTemplates, TaskTablesAreTitledByTheLanguagesGridColumnsAndShowThreeDecimals)
{
    for (const char* code : {"en", "ru"}) {
        SCOPED_TRACE(code);
        const std::string folder = QUADROVA_PROGRAM_DIR "/lang/" + std::string(code);
        LangText language;
        ASSERT_TRUE(language.Load(folder));
        // A number column first, then the grid's columns in the row's order.
        const auto titled = [&language](const std::string& header, const char* table,
                                         const std::vector<const char*>& keys) {
            // An ASSERT in here leaves only the lambda, so the caller goes on with the next table.
            // Seven keys need eight titles, and key i is compared with title i + 1, behind the
            // number column.
            const std::vector<std::string> titles = Titles(header);
            ASSERT_EQ(titles.size(), keys.size() + 1) << header;
            EXPECT_FALSE(titles[0].empty());
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const TextElement* column = language.tables[table].Find(keys[i]);
                ASSERT_TRUE(column) << keys[i];
                EXPECT_EQ(titles[i + 1], column->name) << keys[i];
            }
        };
        FakeRepHost host;
        host.shipped = folder + "/reports/";
        for (const auto& entry : std::filesystem::directory_iterator(host.shipped)) {
            const std::string name = KESL::Utf8ToCp1251(entry.path().stem().string());
            SCOPED_TRACE(entry.path().filename().string());
            const Ptr<Report> report(new Report);
            ASSERT_TRUE(ReadTemplate(*report, name, "utf-8"));
            for (const Ptr<ReportTsk>& list : {report->tsk, report->rst}) {
                // Stops the test before the sections are dereferenced below.
                ASSERT_TRUE(list && list->veh && list->itm);
                titled(list->veh->header, "veh", {"Name", "Kind", "Quantity", "Length", "Width", "Height", "Tonn."});
                titled(list->itm->header, "itm", {"Name", "Quantity", "Length", "Width", "Height", "Mass"});
                for (const std::string& row : {list->veh->report, list->itm->report}) {
                    // The tag must carry its format: the plain form would show the mass without
                    // the fixed three decimals.
                    EXPECT_NE(row.find("<%mass:.3f%>"), std::string::npos) << row;
                    EXPECT_EQ(row.find("<%mass%>"), std::string::npos) << row;
                }
            }
        }
    }
}
