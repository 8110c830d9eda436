/*
 * Turns a language's stored texts into a folder of help pages. LangMulti::GenerateHelp picks the
 * languages and gives each its own subfolder; LangText::GenerateHelp then copies the shipped
 * files, exports the bitmaps, writes a page per form and table, and last fills the project and
 * contents files. The bitmaps come before the pages because GetHelpBlock links only indexes marked
 * as written. Page text passes through FillTemplate, which swaps tags for text worked out by
 * callbacks. File errors are not reported to the caller: a step that fails is passed over and the
 * rest goes on.
 */
#include "app/lang/help_builder.h"

#include <QFile>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <set>
#include <system_error>

#include "core/numtext.h"
#include "core/strings.h"
#include "app/lang/lang.h"
#include "app/lang/lang_text.h"
#include "app/platform/folders.h"

namespace fs = std::filesystem;

namespace {

// A title can carry its picture in front of its words. The index stands between this prefix and
// the next '>', and GetHelpBlock cuts the whole tag out of the title.
const std::string kImageTag = "<img src=\"idx:";
const std::string kActions = "Actions";
// These two must name the same folders, relative to the help folder, that LangText::GenerateHelp
// writes the pages into, or the contents would point at nothing.
const std::string kFormsPrefix = "./context/forms/";
const std::string kTablesPrefix = "./context/tables/";

// A leading '-' marks a text as hidden, so "-" and "-Old" both count; an empty text does not.
bool Hidden(const std::string& text) { return !text.empty() && text.front() == '-'; }

// A key is written into a path as it stands; one that names another folder
// would write outside the help.
bool KeyFitsPath(const std::string& key) { return key.find_first_of("/\\") == std::string::npos; }

bool IsFolder(const std::string& path)
{
    // The error_code form returns false for a missing or unreadable path instead of throwing.
    std::error_code error;
    return fs::is_directory(path, error);
}

bool IsFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

void MakeFolder(const std::string& path)
{
    std::error_code error;
    fs::create_directories(path, error);
}

// Every line break of a text as CR LF, as the help files are written.
std::string CrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A line feed that already follows a carriage return is left alone, so "a\nb\r\nc" becomes
        // "a\r\nb\r\nc" and a second pass changes nothing.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// The text is a callback, so a page body is built only when the template really holds its tag. The
// callbacks capture by reference, which holds because FillTemplate runs them before it returns.
struct Tag {
    const char* tag;
    std::function<std::string()> text;
};

// Each line gets the first tag it holds replaced, its text worked out anew;
// lines without a tag are copied, empty ones dropped.
void FillTemplate(std::istream& in, std::ostream& out, std::initializer_list<Tag> tags)
{
    std::string line;
    while (std::getline(in, line)) {
        // The template is read in binary mode, so getline leaves the carriage return of a CR LF on
        // the line; it goes here because each line is written with its own CR LF below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool tagged = false;
        for (const Tag& tag : tags) {
            // The order of the list decides, not the position in the line. A second, different tag
            // on the same line stays in the output as it stands.
            if (line.find(tag.tag) == std::string::npos) continue;
            line = CrLf(KESL::ReplaceAll(line, tag.tag, tag.text()));
            tagged = true;
            break;
        }
        // A tagged line whose text came out empty is still written as a blank line; only lines
        // already empty in the template are dropped.
        if (!tagged && line.empty()) continue;
        out << line << "\r\n";
    }
}

// Nothing is produced when the template is missing.
void FillFile(const std::string& templ, const std::string& path, std::initializer_list<Tag> tags)
{
    if (!IsFile(templ)) return;
    std::ifstream in(templ, std::ios::binary);
    if (!in) return;
    // The target is opened only after the template, because opening truncates it: without a
    // template an existing file keeps its content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return;
    FillTemplate(in, out, tags);
}

// The language's own template, else the shipped one.
std::string TemplatePath(const std::string& folder, const std::string& shipped, const char* name)
{
    const std::string own = folder + "/" + name;
    // With no shipped folder, or when neither file exists, the language's own path is returned and
    // the caller finds out when it tries to open it.
    if (IsFile(own) || shipped.empty()) return own;
    const std::string other = shipped + "/" + name;
    return IsFile(other) ? other : own;
}

// The shipped start page and its pictures, where the folder lacks them; the
// templates stay behind.
void CopyShippedFiles(const std::string& shipped, const std::string& folder)
{
    if (shipped.empty() || !IsFolder(shipped)) return;
    std::error_code error;
    // Stepping with increment(error) ends the walk on a folder that cannot be read, where a plain
    // ++ would throw.
    for (fs::recursive_directory_iterator it(shipped, error), end; !error && it != end; it.increment(error)) {
        // Errors of a single file go into their own code, so one failed copy does not end the walk
        // through the loop condition.
        std::error_code kind;
        if (!it->is_regular_file(kind) || it->path().extension() == ".templ") continue;
        // The path below the shipped folder is kept, so shipped/img/a.gif lands in
        // folder/img/a.gif. A file already there is not replaced, which keeps local changes over
        // repeated builds.
        const fs::path target = fs::path(folder) / fs::relative(it->path(), shipped, kind);
        if (kind || fs::exists(target, kind)) continue;
        fs::create_directories(target.parent_path(), kind);
        fs::copy_file(it->path(), target, kind);
    }
}

}  // namespace

HelpBitmaps ExportHelpBitmaps(const HelpImages& images, const std::string& folder)
{
    const std::int32_t count = images.Count();
    // The result is indexed by image number, so a failed image keeps its place as false. A
    // negative count gives an empty list.
    HelpBitmaps exported(count > 0 ? static_cast<std::size_t>(count) : 0, false);
    for (std::int32_t i = 0; i < count; ++i) {
        // Sixteen bytes just hold the longest name, "/2147483647.bmp" with its terminator. Four
        // digits are a minimum, so 7 gives "/0007.bmp" and 12345 is printed whole; the link in
        // GetHelpBlock uses the same pattern and must change with it.
        char name[16];
        std::snprintf(name, sizeof name, "/%04d.bmp", static_cast<int>(i));
        exported[static_cast<std::size_t>(i)] = images.SaveBitmap(i, folder + name);
    }
    return exported;
}

std::string ShippedHelpFolder() { return QFile::encodeName(ProgramFolder()).toStdString() + "/help"; }

// Builds one table with a picture cell, a title cell and a text cell, under an anchor named by the
// key. Returns an empty string when neither title nor text is left.
std::string TextElement::GetHelpBlock(const std::string& key, const HelpBitmaps& bitmaps) const
{
    std::string title = name;
    std::int32_t image = img;
    // Help text is used as it stands, markup included; only the description that replaces an empty
    // help gets its line breaks turned into <br/>.
    const std::string helpText = help.empty() ? KESL::ReplaceAll(desc, "\n", "<br/>\n") : help;

    // A picture in the title takes the place of img. For "<img src="idx:12">Open" the part handed
    // to LeadingInteger is 12 with the closing quote, and "Open" remains as the title.
    if (const std::size_t p = title.find(kImageTag); p != std::string::npos) {
        std::size_t q = title.find('>', p);
        if (q == std::string::npos) q = p + kImageTag.size();
        image = KESL::LeadingInteger(title.substr(p + kImageTag.size(), q - p - kImageTag.size()).c_str());
        title.erase(p, q - p + 1);
    }
    // Tested after the picture tag is cut out, so a title that was only a picture does not produce
    // a block by itself.
    if (title.empty() && helpText.empty()) return std::string();

    std::string plainTitle;
    for (char c : title)
        if (c != '&') plainTitle += c;

    std::string imageCell = "\t\t<td></td>";
    // The sign is tested before the cast, since a negative index would turn into a huge one. An
    // index past the list, or one whose bitmap was not written, keeps the empty cell and so the
    // two columns.
    if (image >= 0 && static_cast<std::size_t>(image) < bitmaps.size() && bitmaps[static_cast<std::size_t>(image)]) {
        // The buffer is exact: 37 fixed characters, up to 10 digits and the terminator make 48.
        // The link climbs from context/forms or context/tables to context/bmp, so moving either
        // folder breaks it.
        char link[48];
        std::snprintf(link, sizeof link, "\t\t<td><img src=\"./../bmp/%04d.bmp\"/></td>", static_cast<int>(image));
        imageCell = link;
    }

    std::string block;
    // The plain literals are wrapped in std::string because the braced list needs a single element
    // type.
    for (const std::string& line : {"<a name=\"" + key + "\"/>", std::string("<table width=\"100%\" border=\"1\">"),
                                    std::string("\t<tr>"), imageCell,
                                    "\t\t<td bgcolor=\"#D3D3D3\" width=\"100%\"><b>" + plainTitle + "</b></td>",
                                    std::string("\t</tr>"), std::string("\t<tr>"), std::string("\t\t<td></td>"),
                                    "\t\t<td>" + helpText + "</td>", std::string("\t</tr>"), std::string("</table>")})
        block += CrLf(line) + "\r\n";
    return block;
}

void TextContainer::WriteHelpPage(const std::string& page, const std::string& templ, const HelpBitmaps& bitmaps,
                                  const std::vector<std::string>* order) const
{
    std::ifstream in(templ, std::ios::binary);
    std::ofstream out(page, std::ios::binary | std::ios::trunc);
    if (!in || !out || !IsFile(templ)) return;
    // The body tag comes first in the list, so it wins on a line that also holds one of the
    // others.
    FillTemplate(in, out,
                 {{"<%body%>", [&] { return GetHelpBody(bitmaps, order); }},
                  {"<%header%>", [&] { return header; }},
                  {"<%footer%>", [&] { return footer; }},
                  {"<%name%>", [&] { return name; }}});
}

// Lists the elements named by order first, then the rest in the container's own order. With
// elements a, b, c and the order b, x, b the page shows b, a, c: x is not found and the second b
// is already listed.
std::string TextContainer::GetHelpBody(const HelpBitmaps& bitmaps, const std::vector<std::string>* order) const
{
    std::string body;
    std::set<std::string> listed;
    const auto add = [&](const std::string& key, const TextElement& element) {
        if (!listed.insert(key).second || Hidden(element.help)) return;
        // A title the window fills as it runs ("%s", the template's name on
        // the report page) is the page's own name here.
        if (element.name == "%s") {
            // The name is filled in on a copy, so the stored element keeps its "%s".
            TextElement filled = element;
            filled.name = name;
            body += filled.GetHelpBlock(key, bitmaps) + "\r\n";
            return;
        }
        body += element.GetHelpBlock(key, bitmaps) + "\r\n";
    };
    if (order)
        for (const std::string& key : *order)
            if (const TextElement* element = Find(key)) add(key, *element);
    for (const auto& [key, element] : *this) add(key, element);
    return body;
}

// Entries break lines with a bare line feed; FillTemplate turns these into CR LF when it puts the
// text into the contents file.
std::string TextSection::GetSitemapEntries(const std::string& prefix) const
{
    std::string entries;
    for (const auto& [key, container] : *this) {
        // The actions page is left out of the contents here, though LangText::GenerateHelp still
        // writes it.
        if (Hidden(container.name) || Hidden(container.header) || key == kActions || !KeyFitsPath(key)) continue;
        entries += "<LI> <OBJECT type=\"text/sitemap\">\n";
        entries += "\t\t\t\t<param name=\"Name\" value=\"" + container.name + "\">\n";
        entries += "\t\t\t\t<param name=\"Local\" value=\"" + prefix + key + ".htm\">\n";
        entries += "\t\t\t\t</OBJECT>";
    }
    return entries;
}

void TextSection::WriteHelpPages(const std::string& folder, const std::string& templ, const HelpBitmaps& bitmaps,
                                 const HelpTableOrder& order) const
{
    for (const auto& [key, container] : *this) {
        if (Hidden(container.name) || Hidden(container.header) || !KeyFitsPath(key)) continue;
        // A table without an entry passes null, and GetHelpBody then lists it in key order alone.
        const auto columns = order.find(key);
        container.WriteHelpPage(folder + key + ".htm", templ, bitmaps,
                                columns == order.end() ? nullptr : &columns->second);
    }
}

// Gives one relative path per line, forms before tables, such as "./context/forms/Main.htm" for
// the form key "Main".
std::string LangText::GetHelpFiles() const
{
    std::string files;
    for (const auto* section : {&forms, &tables})
        for (const auto& [key, container] : *section)
            if (container.name != "-" && KeyFitsPath(key))
                files += (section == &forms ? kFormsPrefix : kTablesPrefix) + key + ".htm\n";
    return files;
}

void LangText::GenerateHelp(const std::string& folder, const HelpImages& images, const std::string& shipped,
                            const HelpTableOrder& order) const
{
    // Goes on only if the target or the shipped folder exists. With neither there can be no
    // template, and no empty folder is left behind.
    if (folder.empty() || (!IsFolder(folder) && (shipped.empty() || !IsFolder(shipped)))) return;
    MakeFolder(folder);
    CopyShippedFiles(shipped, folder);

    const std::string context = folder + "/context/";
    // The page folders end in a slash because the key is appended directly; the bitmap folder has
    // none because the exported names start with one.
    const std::string formsFolder = context + "forms/";
    const std::string tablesFolder = context + "tables/";
    const std::string bitmapFolder = context + "bmp";
    for (const std::string& sub : {formsFolder, tablesFolder, bitmapFolder}) MakeFolder(sub);

    // The pages link only the bitmaps that were written.
    const HelpBitmaps bitmaps = ExportHelpBitmaps(images, bitmapFolder);

    const std::string formTemplate = TemplatePath(folder, shipped, "form.htm.templ");
    const std::string actionsTemplate = TemplatePath(folder, shipped, "actions.htm.templ");
    for (const auto& [key, container] : forms)
        if (KeyFitsPath(key))
            container.WriteHelpPage(formsFolder + key + ".htm", key == kActions ? actionsTemplate : formTemplate,
                                    bitmaps);
    tables.WriteHelpPages(tablesFolder, TemplatePath(folder, shipped, "table.htm.templ"), bitmaps, order);

    FillFile(TemplatePath(folder, shipped, "Quadrova.hhp.templ"), folder + "/Quadrova.hhp",
             {{"<%files%>", [&] { return GetHelpFiles(); }}});
    FillFile(TemplatePath(folder, shipped, "Content.hhc.templ"), folder + "/Content.hhc",
             {{"<%forms%>", [&] { return forms.GetSitemapEntries(kFormsPrefix); }},
              {"<%tables%>", [&] { return tables.GetSitemapEntries(kTablesPrefix); }}});
}

void LangMulti::GenerateHelp(const std::string& folder, const std::string& code, const HelpImages& images,
                             const std::string& shippedBase, const HelpTableOrder& order) const
{
    if (folder.empty()) return;
    // A code that matches no language builds nothing.
    for (const LangText& lang : *this)
        if (code.empty() || lang.code == code)
            lang.GenerateHelp(folder + "/" + lang.code, images,
                              shippedBase.empty() ? std::string() : shippedBase + "/" + lang.code, order);
}

void LangMulti::GenerateHelp(const std::string& folder, const std::string& code, const HelpImages& images,
                             const HelpTableOrder& order) const
{
    GenerateHelp(folder, code, images, ShippedHelpFolder(), order);
}

std::string LangMulti::UserHelpFolder() { return QFile::encodeName(UserDataFolder()).toStdString() + "/help"; }
