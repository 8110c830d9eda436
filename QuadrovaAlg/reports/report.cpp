/*
 * Builds the HTML page of a calculation in two stages. The text stage substitutes the page
 * template; for a section tag GetValue lends parts of the solution to the matching section object
 * and returns its rendering, so sections nest inside the page. The image stage comes second
 * because the sections' output may hold image tags too: it searches the finished text and swaps
 * src values for what the picture callback answers. MakePictKey derives a picture's key from link,
 * step style and size.
 */
#include "reports/report.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "reports/section_text.h"

namespace KESL::Q6D {

namespace {

// This list is for display; GetValue compares names on its own, so a new tag needs an entry here
// and a branch there.
const TagInfo kTags[] = {
    {"name", "Name of report."},
    {"task_name", "Name of task."},
    {"info", "Common information."},
    {"task", "Information about original task."},
    {"table", "Table with result of packing."},
    {"steps", "Graphic steps of packing."},
    {"rest", "Information about rest of packing."},
};

// The quoted value of the first occurrence of attr, when at least `room`
// characters of the tag remain from it and the closing quote exists.
bool Attribute(const std::string& tag, const char* attr, std::size_t room, std::string& value)
{
    const std::size_t at = tag.find(attr);
    // The room test also keeps tag[q] below in range. It covers the name, two quotes and a short
    // value: width="12" is 10 characters, the room ImageSource asks for a width.
    if (at == std::string::npos || at + room > tag.size()) return false;
    const std::size_t q = at + std::char_traits<char>::length(attr);
    const std::size_t end = tag.find(tag[q], q + 1);
    if (end == std::string::npos) return false;
    value = tag.substr(q + 1, end - q - 1);
    return true;
}

// Template text decides the size of a rendered picture, so it is bounded.
int ReadSide(const std::string& text)
{
    errno = 0;
    // strtoll stops at the first non-digit, gives 0 for no digits and saturates on overflow:
    // "640px" is 640, "auto" is 0 and "99999" ends as 4096.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v < 0) return 0;
    return v > 4096 ? 4096 : static_cast<int>(v);
}

double ReadScale(const std::string& text)
{
    const double v = std::strtod(text.c_str(), nullptr);
    // Text without a number parses as 0 and so falls back to 1.0, as do inf and nan; 20 is cut to
    // 16.
    if (!std::isfinite(v) || v <= 0.0) return 1.0;
    return v > 16.0 ? 16.0 : v;
}

}  // namespace

Report::Report()
    : tsk(new ReportTsk), inf(new ReportInfo), tab(new ReportResult), stp(new ReportResult), rst(new ReportTsk)
{
    report = "<center><h1><%name%></h1></center>\n<%info%>\n<%task%>\n<%table%>\n<%steps%>\n<%rest%>\n";
    // The template above names these three, yet they stay blank until switched on, because
    // GetValue answers nothing for a hidden section.
    tsk->show = false;
    tab->show = false;
    rst->show = false;
}

StepStyle Report::GetStepStyle() const
{
    // The mask keeps the low byte: -1 becomes 255, which the signed char cast in MakePictKey reads
    // as -1 again.
    return StepStyle(static_cast<Char>(steps_level & 0xFF), static_cast<UShort>(steps_dir));
}

std::string Report::GetValue(const std::string& tag)
{
    // Without a solution even the name stays blank.
    if (!sol) return std::string();
    if (tag == "name") return EscapeHtml(name);
    if (tag == "task_name") return EscapeHtml(sol->GetName());
    if (tag == "task") {
        if (!tsk || !tsk->show || !sol->task) return std::string();
        tsk->task = sol->task;
        tsk->rest = sol->rest;
        ShareWith(tsk.get());
        return tsk->Render();
    }
    if (tag == "info") {
        if (!inf || !inf->show) return std::string();
        inf->solution = sol;
        ShareWith(inf.get());
        return inf->Render();
    }
    if (tag == "table" || tag == "steps") {
        const Ptr<ReportResult>& section = tag == "table" ? tab : stp;
        if (!section || !section->show) return std::string();
        section->result = Ptr<PackResult>(sol);
        section->step_style = GetStepStyle();
        ShareWith(section.get());
        return section->Render();
    }
    if (tag == "rest") {
        if (!rst || !rst->show || !sol->rest) return std::string();
        rst->task = sol->rest;
        // The rest is shown as a task of its own, so no further rest goes with it.
        rst->rest = Ptr<ITask>();
        ShareWith(rst.get());
        return rst->Render();
    }
    return std::string();
}

std::vector<TagInfo> Report::Tags() const { return {std::begin(kTags), std::end(kTags)}; }

std::string Report::DescribeField(const std::string& field) const
{
    if (field == "name") return "Name of report.";
    return ReportBase::DescribeField(field);
}

std::string Report::Render()
{
    Build();
    return html;
}

std::string Report::ImageSource(const std::string& tag)
{
    if (!picture_callback) return std::string();
    std::string source, value;
    int width = 0, height = 0;
    double scale = 1.0;
    // A missing attribute keeps its default above, and the callback is still asked, with an empty
    // source.
    Attribute(tag, "src=", 7, source);
    if (Attribute(tag, "width=", 10, value)) width = ReadSide(value);
    if (Attribute(tag, "height=", 11, value)) height = ReadSide(value);
    if (Attribute(tag, "scale=", 10, value)) scale = ReadScale(value);
    return picture_callback(source, width, height, scale, GetStepStyle(), picture_context);
}

void Report::Build()
{
    ProcStart("TXT", 0.2);
    // The qualified call bypasses the Render override, which would come back to Build.
    html = ReportBase::Render();
    ProcFinish();
    ProcStart("IMG", 0.8);
    if (picture_callback) {
        const std::string& page = html;
        // The two spellings are searched one after the other; the map puts their tags back in page
        // order, which the single forward copy below relies on.
        std::map<std::size_t, std::size_t> tags;
        for (const char* opening : {"<img", "<IMG"}) {
            std::size_t from = 0;
            for (;;) {
                const std::size_t at = page.find(opening, from);
                if (at == std::string::npos) break;
                const std::size_t end = page.find('>', at + 4);
                if (end == std::string::npos) break;
                tags.emplace(at + 4, end);
                from = end;
            }
        }
        Progress(0.1);
        std::string out;
        out.reserve(page.size());
        std::size_t copy = 0;
        std::size_t i = 0;
        for (const auto& [start, end] : tags) {
            ++i;
            // A tag inside another one's text was already copied with it.
            if (start < copy) continue;
            const std::string text = page.substr(start, end - start);
            std::size_t valueStart = std::string::npos, valueEnd = std::string::npos;
            const std::size_t src = page.find("src=", start);
            if (src != std::string::npos && src <= end && src + 4 < page.size()) {
                // Offsets count from the start of the page. With src= at 5 the quote is at 9 and
                // the value starts at 10; for a.png the closing quote is at 15, where copying
                // resumes after the answer.
                valueStart = src + 5;
                valueEnd = page.find(page[src + 4], valueStart);
            }
            const std::string answer = ImageSource(text);
            if (!answer.empty() && valueEnd != std::string::npos) {
                out.append(page, copy, valueStart - copy);
                out += answer;
                copy = valueEnd;
            } else {
                out.append(page, copy, end - copy);
                copy = end;
            }
            Progress(0.1 + 0.9 * static_cast<double>(i) / static_cast<double>(tags.size()));
        }
        out.append(page, copy, std::string::npos);
        html = std::move(out);
    }
    Progress(1.0);
    ProcFinish();
}

std::string MakePictKey(const std::string& link, const StepStyle& style, int width, int height)
{
    char buf[128];
    const int level = static_cast<signed char>(style.level);
    const unsigned dir = static_cast<UShort>(style.direction);
    if (width != 0 || height != 0)
        std::snprintf(buf, sizeof buf, " sstyle.lev=%d sstyle.dir=%u width=%d height=%d", level, dir, width, height);
    else
        std::snprintf(buf, sizeof buf, " sstyle.lev=%d sstyle.dir=%u", level, dir);
    const std::string text = link + buf;
    if (text.compare(0, 4, "q6d:") != 0) return text;
    std::string key;
    // A q6d: link loses its prefix and has its words bracketed: "q6d:step 3" with level 2,
    // direction 1 and no size gives [step][3][sstyle.lev=2][sstyle.dir=1].
    std::size_t p = 4;
    while (p < text.size()) {
        const std::size_t b = text.find_first_not_of(" \t\n", p);
        if (b == std::string::npos) break;
        std::size_t e = text.find_first_of(" \t\n", b);
        if (e == std::string::npos) e = text.size();
        key += '[';
        key.append(text, b, e - b);
        key += ']';
        p = e;
    }
    for (char& c : key)
        if (std::string_view("/\\:*?<>\"'|").find(c) != std::string_view::npos) c = '_';
    return key;
}

Root* Report::Clone(CopyMap* map, Root* target) const { return KESL::CloneSelf(*this, map, target); }

}  // namespace KESL::Q6D
