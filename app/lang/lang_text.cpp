/*
 * Reads and writes the texts of one language as a tree of sections, containers and elements in
 * text.xml, with further texts from .obj.xml files beside it. Load sets the charset, parses the
 * user's file or else the shipped one, and hands the nodes down through the ReadXml methods, each
 * level passing its charset on. Save runs the same tree through the WriteXml methods into memory
 * and replaces the file only once the whole document is ready. Reading adds to what is already
 * held rather than clearing it first.
 */
#include "app/lang/lang_text.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include "app/platform/user_files.h"
#include "core/numtext.h"
#include "io/atomic_file.h"
#include "io/cp1251.h"
#include "io/xml.h"

namespace fs = std::filesystem;

namespace {

const char* const kFileName = "/text.xml";
const char* const kRoot = "q6d_text";
const char* const kEncoding = "windows-1251";
const std::string kObjSuffix = ".obj.xml";

// libxml2's messages never reach the user. Whoever had the handler before
// (an engine document being read on this thread) gets it back.
class QuietXml {
public:
    // The handler and its context belong together, so both are taken here and both put back in the
    // destructor.
    QuietXml() : func_(xmlGenericError), context_(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, &Discard);
    }
    ~QuietXml() { xmlSetGenericErrorFunc(context_, func_); }
    // A copy would restore the handler a second time, perhaps after someone else had set a new
    // one.
    QuietXml(const QuietXml&) = delete;
    QuietXml& operator=(const QuietXml&) = delete;

private:
    static void Discard(void*, const char*, ...) {}
    xmlGenericErrorFunc func_;
    void* context_;
};

// Names match without regard to letter case. The type is tested first, so text and comment nodes
// between the elements are passed over.
bool IsNamed(xmlNodePtr node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST name) == 0;
}

xmlNodePtr AddTextChild(xmlNodePtr parent, const char* name, const std::string& text)
{
    // No content is given here because xmlNewChild would read an '&' in it as the start of an
    // entity reference; the text is added separately.
    xmlNodePtr child = xmlNewChild(parent, nullptr, BAD_CAST name, nullptr);
    KESL::AddNodeText(child, text);
    return child;
}

// Shipped or the user's: a language file in the user's folder may be
// anything, and one that is no regular file within the bound is passed by
// for the shipped one.
bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    return ReadUserFile(path, kLanguageFileBound, bytes) == KESL::PlainFile::Ok;
}

// A language file parsed as windows-1251 whatever it declares, with no
// network access and no entity expanded; null unless it parses and its root
// is "q6d_text". The codec turns the bytes into UTF-8 (every byte has a
// form), so the parser is told the text is UTF-8.
xmlDocPtr ParseLanguageFile(const std::string& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return nullptr;
    const std::string utf8 = KESL::Cp1251ToUtf8(bytes);
    // xmlReadMemory takes its length as an int. The UTF-8 form is measured, not the file, since a
    // Cyrillic letter grows from one byte to two.
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
    QuietXml quiet;
    xmlDocPtr doc = xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), "", "UTF-8", XML_PARSE_NONET);
    if (!doc) return nullptr;
    KESL::DropDocumentType(doc);
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (!root || !IsNamed(root, kRoot)) {
        // The document is freed on this path; one that is returned belongs to the caller, who must
        // free it.
        xmlFreeDoc(doc);
        return nullptr;
    }
    return doc;
}

// Uses the same parse as ReadTextFile, so Save and Load agree on which files are readable.
bool FileLoads(const std::string& path)
{
    xmlDocPtr doc = ParseLanguageFile(path);
    if (doc) xmlFreeDoc(doc);
    return doc != nullptr;
}

// The write callback of the output buffer; context is the string that Save collects into. libxml2
// expects the number of bytes taken, so the full length is returned.
int AppendBytes(void* context, const char* bytes, int length)
{
    static_cast<std::string*>(context)->append(bytes, static_cast<std::size_t>(length));
    return length;
}

int CloseNothing(void*) { return 0; }

// Text mode: each CR LF reads as one line feed.
std::string TextLines(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Only the carriage return of a pair is dropped; a lone one stays, so "a\r\nb\rc" becomes
        // "a\nb\rc".
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += bytes[i];
    }
    return text;
}

}  // namespace

// Pads to three digits, so 7 gives "007" and 1234 gives "1234". The padding makes text order match
// number order up to 999: "010" sorts after "002", where "10" would sort before "2".
std::string NumberedKey(std::int32_t n)
{
    char key[16];
    const int length = std::snprintf(key, sizeof key, "%03d", static_cast<int>(n));
    return std::string(key, static_cast<std::size_t>(length));
}

// ---------------------------------------------------------------------------
// Elements

TextElement::TextElement(std::string name, std::string desc, std::int32_t img)
    : img(img), name(std::move(name)), desc(std::move(desc))
{
}

// The image index alone does not count, so an element with only img set is left out when its
// container is saved.
bool TextElement::WorthWriting() const
{
    return check || !name.empty() || !desc.empty() || !amin.empty() || !amax.empty() || !help.empty();
}

void TextElement::WriteXml(xmlNodePtr node) const
{
    xmlNewProp(node, BAD_CAST "check", BAD_CAST(check ? "true" : "false"));
    xmlNewProp(node, BAD_CAST "img", BAD_CAST std::to_string(img).c_str());
    const std::pair<const char*, const std::string*> texts[] = {
        {"name", &name}, {"desc", &desc}, {"amin", &amin}, {"amax", &amax}, {"help", &help}};
    // Empty texts are left out, and ReadXml leaves a field as it was when its child is missing.
    // The two go together only when reading into a fresh element.
    for (const auto& [tag, text] : texts)
        if (!text->empty()) AddTextChild(node, tag, *text);
}

void TextElement::ReadXml(xmlNodePtr node)
{
    std::string value;
    // Unlike the texts, check and img are reset when their attribute is missing, to false and 0.
    check = KESL::GetAttribute(node, "check", value) && xmlStrcasecmp(BAD_CAST value.c_str(), BAD_CAST "true") == 0;
    img = KESL::GetAttribute(node, "img", value) ? KESL::LeadingInteger(value.c_str()) : 0;
    const std::pair<const char*, std::string*> texts[] = {
        {"name", &name}, {"desc", &desc}, {"amin", &amin}, {"amax", &amax}, {"help", &help}};
    for (xmlNodePtr child = node->children; child; child = child->next)
        for (const auto& [tag, text] : texts)
            if (IsNamed(child, tag)) *text = KESL::NodeText(child);
}

// ---------------------------------------------------------------------------
// Containers and sections

void TextContainer::WriteXml(xmlNodePtr node) const
{
    // Header, name and footer are written even when empty, so reading them back clears whatever
    // the container held before.
    AddTextChild(node, "header", header);
    AddTextChild(node, "name", name);
    for (const auto& [key, element] : *this) {
        // Elements without content are not saved; the reader simply does not find their key.
        if (!element.WorthWriting()) continue;
        xmlNodePtr child = xmlNewChild(node, nullptr, BAD_CAST "element", nullptr);
        KESL::SetAttribute(child, "id", key);
        element.WriteXml(child);
    }
    AddTextChild(node, "footer", footer);
}

void TextContainer::ReadXml(xmlNodePtr node)
{
    std::string key;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (IsNamed(child, "header")) {
            header = KESL::NodeText(child);
        } else if (IsNamed(child, "footer")) {
            footer = KESL::NodeText(child);
        } else if (IsNamed(child, "name")) {
            name = KESL::NodeText(child);
        } else if (IsNamed(child, "element") && KESL::GetAttribute(child, "id", key)) {
            // Creates the element or reuses the one with that key. Of two elements with the same
            // id the later one wins, text by text. An element without an id is passed over.
            TextElement& element = (*this)[key];
            element.ReadXml(child);
            element.charset = charset;
        }
    }
}

void TextContainer::AddNumbered(const char* const* texts, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string key = NumberedKey(i);
        // A key that exists keeps its text, so loaded texts win over these defaults when they are
        // read first. The array must hold at least count strings.
        if (!Find(key)) (*this)[key].name = texts[i];
    }
}

void TextSection::WriteXml(xmlNodePtr node) const
{
    // Containers are written even when none of their elements is worth writing.
    for (const auto& [key, container] : *this) {
        xmlNodePtr child = xmlNewChild(node, nullptr, BAD_CAST "section", nullptr);
        KESL::SetAttribute(child, "id", key);
        container.WriteXml(child);
    }
}

void TextSection::ReadXml(xmlNodePtr node)
{
    std::string key;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (!IsNamed(child, "section") || !KESL::GetAttribute(child, "id", key)) continue;
        TextContainer& container = (*this)[key];
        // Must be set before ReadXml, which copies the container's charset into each element it
        // reads.
        container.charset = charset;
        container.ReadXml(child);
    }
}

// ---------------------------------------------------------------------------
// The language

LangText::LangText(std::string code) : code(std::move(code)) {}

std::uint8_t LangText::CharsetOf(const std::string& code)
{
    // Only these four spellings match; "Ru", for one, gets the default charset.
    return code == "ru" || code == "RU" || code == "rus" || code == "RUS" ? kCyrillicCharset : kDefaultCharset;
}

void LangText::WriteXml(xmlNodePtr root) const
{
    KESL::SetAttribute(root, "lang", name);
    const std::pair<const char*, const TextSection*> sections[] = {
        {"forms", &forms}, {"tables", &tables}, {"others", &others}, {"rep_hints", &rep_hints}};
    for (const auto& [tag, section] : sections)
        section->WriteXml(xmlNewChild(root, nullptr, BAD_CAST tag, nullptr));
}

void LangText::ReadXml(xmlNodePtr root)
{
    const std::pair<const char*, TextSection*> sections[] = {
        {"forms", &forms}, {"tables", &tables}, {"others", &others}, {"rep_hints", &rep_hints}};
    for (xmlNodePtr child = root->children; child; child = child->next)
        for (const auto& [tag, section] : sections)
            if (IsNamed(child, tag)) {
                section->charset = charset;
                section->ReadXml(child);
            }
    // A missing attribute clears the name, and LoadLanguages then shows the code in its place.
    if (!KESL::GetAttribute(root, "lang", name)) name.clear();
}

bool LangText::Save(const std::string& folder)
{
    std::error_code error;
    // A folder that already exists is no error here.
    fs::create_directories(folder, error);
    if (error) return false;

    std::string bytes;
    {
        // The block ends the silencing of libxml2 before the file work below, where FileLoads sets
        // up its own.
        QuietXml quiet;
        xmlCharEncodingHandlerPtr encoder = xmlFindCharEncodingHandler(kEncoding);
        if (!encoder) return false;
        xmlOutputBufferPtr out = xmlOutputBufferCreateIO(&AppendBytes, &CloseNothing, &bytes, encoder);
        if (!out) {
            // The output buffer takes the encoder over once it is created; when that fails the
            // encoder is still ours to close.
            xmlCharEncCloseFunc(encoder);
            return false;
        }
        xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
        xmlNodePtr root = xmlNewDocNode(doc, nullptr, BAD_CAST kRoot, nullptr);
        // The document owns the root from here on, so xmlFreeDoc releases the whole tree.
        xmlDocSetRootElement(doc, root);
        WriteXml(root);
        // This call also flushes and closes the output buffer, whether or not it succeeds, so out
        // must not be touched afterwards. The bytes are complete only after it returns.
        const int written = xmlSaveFormatFileTo(out, doc, kEncoding, 1);
        xmlFreeDoc(doc);
        if (written < 0) return false;
    }

    // A file that does not load would be lost to the new one; keep it beside.
    const std::string path = folder + kFileName;
    if (fs::is_regular_file(path, error) && !FileLoads(path)) {
        fs::rename(path, path + ".bad", error);
        // If the old file cannot be moved aside the save stops, and that file stays where it is.
        if (error) return false;
    }

    // Every write, the sync and the close checked before the rename.
    return KESL::ReplaceFile(path, bytes);
}

bool LangText::Load(const std::string& folder) { return Load(folder, std::string()); }

bool LangText::Load(const std::string& folder, const std::string& userFolder)
{
    // The charset comes from the code and must be set before reading, since ReadXml hands it down
    // to the sections.
    charset = CharsetOf(code);
    for (TextSection* section : {&forms, &tables, &others, &rep_hints}) section->charset = charset;

    // The user's file replaces the shipped one as a whole; the two are not merged. A file that
    // does not parse changes nothing, because ReadXml runs only after a successful parse, so
    // falling back starts from the same state.
    const bool loaded = (!userFolder.empty() && ReadTextFile(userFolder + kFileName)) ||
                        (!folder.empty() && ReadTextFile(folder + kFileName));
    if (!loaded) return false;
    // The shipped texts go in first, so the user's file of the same name overwrites its entry
    // while the others stay. Without a text.xml that loads, neither folder is searched.
    if (!folder.empty()) ReadObjTexts(folder);
    if (!userFolder.empty()) ReadObjTexts(userFolder);
    return true;
}

bool LangText::ReadTextFile(const std::string& path)
{
    xmlDocPtr doc = ParseLanguageFile(path);
    if (!doc) return false;
    ReadXml(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return true;
}

void LangText::ReadObjTexts(const std::string& folder)
{
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        // The length is tested first because the subtraction is unsigned and would wrap for a name
        // shorter than the suffix.
        if (file.size() < kObjSuffix.size() || file.compare(file.size() - kObjSuffix.size(), kObjSuffix.size(), kObjSuffix) != 0)
            continue;
        std::error_code kind;
        if (it->is_directory(kind)) continue;
        std::string bytes;
        // A file that cannot be read is skipped, and an entry read earlier under that name stays.
        if (!ReadWholeFile(it->path().string(), bytes)) continue;
        // The key is the name without its suffix, so "intro.obj.xml" is stored under "intro". The
        // content is kept as bytes, neither parsed nor converted to UTF-8; only its line ends
        // change.
        objTexts[file.substr(0, file.size() - kObjSuffix.size())] = TextLines(bytes);
    }
}
