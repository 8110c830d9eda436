/*
 * Finds report templates by name, reads and writes them as XML, and copies a report through the
 * same form. Reading and writing by name both go through TemplatePath, which asks the registered
 * host for its folders, so without a host they return false. Each transfer takes the solution off
 * the report first and gives it back at the end. A separate pair of lookups turns a template's
 * name into a key that does not depend on the language, and back.
 */
#include "app/report_pages/rep_template_file.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "app/grids/grid_texts.h"
#include "app/report_pages/rep_host.h"
#include "core/logger.h"
#include "io/cp1251.h"
#include "io/xml.h"
#include "taskxml/q6d_vocab.h"

using KESL::Q6D::Report;
using KESL::Q6D::Solution;

namespace {

constexpr const char* kExtension = ".q6t";
constexpr const char* kTemplateNames = "report_templates";
// Hint 26 names the default template in every language; its key is no
// element of the list, so the two cannot meet.
constexpr std::int32_t kDefaultTemplateHint = 26;
constexpr const char* kDefaultTemplateKey = "#default";

// The error_code overload does not throw for a path that cannot be examined; the answer is then
// false.
bool IsFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Counts the errors a document reports, handing every message on.
class CountingLog : public ::Logger {
public:
    void Error(const std::string& text, const char* key) override
    {
        // Counted because a document can report errors without throwing; the readers take any
        // count above 0 as failure.
        ++errors;
        ::Logger::Error(text, key);
    }
    unsigned errors = 0;
};

// The report's solution is away while the guard lives.
class DetachedSolution {
public:
    // Takes its own reference before clearing the report's, so the solution stays alive; the
    // destructor puts it back on every return path.
    explicit DetachedSolution(Report& report) : report_(report), solution_(report.sol) { report_.sol.reset(); }
    ~DetachedSolution() { report_.sol = solution_; }
    DetachedSolution(const DetachedSolution&) = delete;
    DetachedSolution& operator=(const DetachedSolution&) = delete;

private:
    Report& report_;
    Ptr<Solution> solution_;
};

}  // namespace

bool IsTemplateName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 brings the zero byte into the set; without it the string would end
    // after the backslash.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Empty without a host, for a refused name or when the folder needed is unknown. Writing goes only
// to the user's folder.
std::string TemplatePath(const std::string& name, TemplateUse use)
{
    IRepHost* host = RepHost();
    if (!host || !IsTemplateName(name)) return {};
    // File names are UTF-8; template names are engine texts.
    const std::string file = KESL::Cp1251ToUtf8(name) + kExtension;
    const std::string userDir = host->RepUserReportsDir();
    if (use == TemplateUse::Write) return userDir.empty() ? std::string() : userDir + file;
    // A user's file hides the shipped one of the same name.
    if (!userDir.empty() && IsFile(userDir + file)) return userDir + file;
    const std::string shippedDir = host->RepReportsDir();
    // Not checked for existence: with no user file, "steps" gives the shipped folder plus
    // "steps.q6t", and ReadTemplateFile does the check.
    return shippedDir.empty() ? std::string() : shippedDir + file;
}

// With the names registered below, "Steps by planes" gives "steps"; a name not in the current
// language's list gives "".
std::string TemplateKey(const std::string& name)
{
    if (name.empty()) return {};
    if (name == GetHintText(kDefaultTemplateHint)) return kDefaultTemplateKey;
    const TextContainer* names = GridTextLanguage().others.Find(kTemplateNames);
    if (!names) return {};
    // The list is searched by its texts, so of two equal names the first in iteration order wins.
    for (const auto& [key, element] : *names)
        if (!key.empty() && element.name == name) return key;
    return {};
}

// The way back from TemplateKey, in whatever language is current by then; "" when that language
// has no such key.
std::string TemplateNameOfKey(const std::string& key)
{
    if (key.empty()) return {};
    if (key == kDefaultTemplateKey) return GetHintText(kDefaultTemplateHint);
    const TextContainer* names = GridTextLanguage().others.Find(kTemplateNames);
    const TextElement* element = names ? names->Find(key) : nullptr;
    return element ? element->name : std::string();
}

void RegisterTemplateNames(LangText& lang)
{
    static constexpr struct {
        const char* key;
        const char* name;
    } kShipped[] = {{"steps", "Steps by planes"}, {"summary", "Summary and rest"}};
    TextContainer& names = lang.others[kTemplateNames];
    for (const auto& shipped : kShipped) {
        TextElement& element = names[shipped.key];
        // Only an empty name is filled, so a translation already in the language stays.
        if (element.name.empty()) element.name = shipped.name;
    }
}

bool ReadTemplate(Report& report, const std::string& name, const std::string& encoding)
{
    return ReadTemplateFile(report, TemplatePath(name, TemplateUse::Read), encoding);
}

bool ReadTemplateFile(Report& report, const std::string& path, const std::string& encoding)
{
    if (path.empty() || !IsFile(path)) return false;
    // Declared outside the try block, so the solution returns only after the document is gone,
    // also after an exception.
    const DetachedSolution detached(report);
    const Ptr<CountingLog> log(new CountingLog);
    try {
        KESL::XML doc(path, KESL::IOF::kIn, "", "", encoding, Ptr<ILogger>(log));
        if (!doc.IsOpen()) return false;
        const Ptr<KESL::Q6D::XMLAdapterQ6D> adapter(new KESL::Q6D::XMLAdapterQ6D);
        adapter->SetLogger(Ptr<ILogger>(log));
        doc.adapter = Ptr<KESL::IXMLAdapter>(adapter);
        doc.Read(&report);
        doc.Close();
    } catch (const std::exception&) {
        // The reader reports its own failures; the report keeps its values.
        return false;
    }
    // A document read to its end still fails if it logged an error.
    return log->errors == 0;
}

bool WriteTemplate(Report& report, const std::string& name)
{
    const std::string path = TemplatePath(name, TemplateUse::Write);
    if (path.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const DetachedSolution detached(report);
    // The name stays on the report after the call.
    report.name = name;
    try {
        KESL::XML doc(path, KESL::IOF::kOut, "report", "1.4", "windows-1251");
        if (!doc.IsOpen()) return false;
        doc.adapter = Ptr<KESL::IXMLAdapter>(new KESL::Q6D::XMLAdapterQ6D);
        doc.Write(&report);
        doc.Close();
    } catch (const std::exception&) {
        return false;
    }
    return IsFile(path);
}

bool LoadTemplate(Report& report, const std::string& name) { return ReadTemplate(report, name, "windows-1251"); }

Ptr<Report> CopyOfTemplate(Report& report)
{
    // Through the template form in memory: the copy shares nothing with the
    // report, not even what an earlier build left in its sections.
    std::stringstream text;
    {
        // This inner block ends before the reading starts, so the report has its solution back by
        // then.
        const DetachedSolution detached(report);
        try {
            KESL::XML doc(text, "report", "1.4", "windows-1251");
            if (!doc.IsOpen()) return {};
            doc.adapter = Ptr<KESL::IXMLAdapter>(new KESL::Q6D::XMLAdapterQ6D);
            doc.Write(&report);
            doc.Close();
        } catch (const std::exception&) {
            return {};
        }
    }
    const Ptr<Report> copy(new Report);
    const Ptr<CountingLog> log(new CountingLog);
    try {
        KESL::XML doc(text, "windows-1251", Ptr<ILogger>(log));
        if (!doc.IsOpen()) return {};
        const Ptr<KESL::Q6D::XMLAdapterQ6D> adapter(new KESL::Q6D::XMLAdapterQ6D);
        adapter->SetLogger(Ptr<ILogger>(log));
        doc.adapter = Ptr<KESL::IXMLAdapter>(adapter);
        doc.Read(copy.get());
        doc.Close();
    } catch (const std::exception&) {
        return {};
    }
    // No half-read copy is handed out: one logged error gives an empty pointer, as a failed open
    // or an exception does.
    if (log->errors != 0) return {};
    return copy;
}
