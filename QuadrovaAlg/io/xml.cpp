#include "io/xml.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include "core/count.h"
#include "core/format.h"
#include "core/numtext.h"
#include "io/cp1251.h"

namespace KESL {

namespace {

// libxml2's generic error function is one setting per thread. It points at
// the document opened last among those still open on this thread, and is
// handed back (to the earlier document, or to whatever was set before) when
// that document closes, so it never names a document that is gone.
struct ErrorHook {
    std::vector<XML*> open;
    xmlGenericErrorFunc savedFunc = nullptr;
    void* savedContext = nullptr;
};
thread_local ErrorHook tHook;

void AttachErrorHook(XML* doc)
{
    xmlInitParser();
    auto& open = tHook.open;
    // Only a setting of someone else's is worth handing back later.
    if (open.empty() && xmlGenericError != &XML::ErrorCallback) {
        tHook.savedFunc = xmlGenericError;
        tHook.savedContext = xmlGenericErrorContext;
    }
    open.erase(std::remove(open.begin(), open.end(), doc), open.end());
    open.push_back(doc);
    xmlSetGenericErrorFunc(doc, &XML::ErrorCallback);
}

void DetachErrorHook(XML* doc)
{
    auto& open = tHook.open;
    auto it = std::find(open.begin(), open.end(), doc);
    if (it == open.end()) return;
    open.erase(it);
    const bool ours = xmlGenericError == &XML::ErrorCallback;
    if (ours && xmlGenericErrorContext == doc) {
        if (!open.empty())
            xmlSetGenericErrorFunc(open.back(), &XML::ErrorCallback);
        else
            xmlSetGenericErrorFunc(tHook.savedContext, tHook.savedFunc);
    }
}

// The node after this one and its subtree in document order, or null.
xmlNodePtr Following(xmlNodePtr node, xmlDocPtr doc)
{
    while (node && !node->next) {
        node = node->parent;
        if (node == reinterpret_cast<xmlNodePtr>(doc)) return nullptr;
    }
    return node ? node->next : nullptr;
}

void DropEntityRefs(xmlNodePtr first)
{
    for (xmlNodePtr c = first; c;) {
        xmlNodePtr next = c->next;
        if (c->type == XML_ENTITY_REF_NODE) {
            xmlUnlinkNode(c);
            xmlFreeNode(c);
        }
        c = next;
    }
}

std::string XmlUtf8(const std::string& text)
{
    std::string safe = text;
    for (char& c : safe) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') c = '?';
    }
    return Cp1251ToUtf8(safe);
}

// Marks a tree that is saved as formatted UTF-8, where lists may be folded.
const char kFoldable[] = "foldable";

int AppendToString(void* context, const char* bytes, int length)
{
    if (length > 0) static_cast<std::string*>(context)->append(bytes, static_cast<std::size_t>(length));
    return length;
}

// The indentation the formatted save puts before a node at that depth.
void AppendIndent(std::string& text, int level)
{
    if (!xmlIndentTreeOutput || !xmlTreeIndentString) return;
    const std::size_t size = std::strlen(xmlTreeIndentString);
    if (size == 0) return;
    // The save's own cap: at most 60 characters of indentation.
    const int most = static_cast<int>(60 / size);
    for (int i = 0; i < std::min(level, most); ++i) text.append(xmlTreeIndentString, size);
}

}  // namespace

EntryFolder::EntryFolder(xmlNodePtr list)
{
    if (!list || !list->doc || list->doc->_private != kFoldable || list->children) return;
    for (xmlNodePtr up = list->parent; up && up != reinterpret_cast<xmlNodePtr>(list->doc); up = up->parent) {
        // Inside mixed content the save does not indent: nothing to fold.
        for (xmlNodePtr c = up->children; c; c = c->next)
            if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE || c->type == XML_ENTITY_REF_NODE)
                return;
        ++level_;
    }
    out_ = xmlOutputBufferCreateIO(&AppendToString, nullptr, &text_, nullptr);
    if (out_) list_ = list;
}

void EntryFolder::Fold()
{
    if (!list_) return;
    while (xmlNodePtr entry = list_->children) {
        if (entry->type != XML_ELEMENT_NODE) return;
        if (text_.empty()) text_ += '\n';
        AppendIndent(text_, level_ + 1);
        xmlNodeDumpOutput(out_, list_->doc, entry, level_ + 1, 1, "UTF-8");
        xmlOutputBufferFlush(out_);
        text_ += '\n';
        xmlUnlinkNode(entry);
        xmlFreeNode(entry);
    }
}

EntryFolder::~EntryFolder()
{
    if (!list_) return;
    Fold();
    xmlOutputBufferClose(out_);
    if (text_.empty()) return;
    // A text child turns the save's indentation off inside the list, so the
    // text carries the line feeds and indentation the entries had.
    AppendIndent(text_, level_);
    xmlNodePtr folded = xmlNewTextLen(BAD_CAST text_.data(), static_cast<int>(text_.size()));
    if (!folded) return;
    folded->name = xmlStringTextNoenc;
    xmlNodePtr first = list_->children;
    if (first)
        xmlAddPrevSibling(first, folded);
    else
        xmlAddChild(list_, folded);
}

// The parser does not substitute entities: it leaves reference nodes that
// content getters would expand. They go (first: they point into the
// declarations), then the document type that declares them, so no reader
// ever expands an entity or sees an attribute default of the document's own.
// Iterative: the walk must not recurse as deep as the document goes.
void DropDocumentType(xmlDocPtr doc)
{
    for (xmlNodePtr node = doc->children; node;) {
        const bool element = node->type == XML_ELEMENT_NODE;
        if (element)
            for (xmlAttrPtr a = node->properties; a; a = a->next) DropEntityRefs(a->children);
        xmlNodePtr next = element && node->children ? node->children : Following(node, doc);
        if (node->type == XML_ENTITY_REF_NODE) {
            xmlUnlinkNode(node);
            xmlFreeNode(node);
        }
        node = next;
    }
    if (xmlDtdPtr dtd = doc->intSubset) {
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(dtd));
        xmlFreeDtd(dtd);
    }
    if (xmlDtdPtr dtd = doc->extSubset) {
        doc->extSubset = nullptr;
        xmlFreeDtd(dtd);
    }
}

// ---------------------------------------------------------------------------
// Text and attribute helpers

void AddNodeText(xmlNodePtr node, const std::string& text)
{
    if (!node) return;
    std::string utf8 = XmlUtf8(text);
    if (!utf8.empty()) xmlNodeAddContentLen(node, BAD_CAST utf8.data(), static_cast<int>(utf8.size()));
}

std::string NodeText(xmlNodePtr node)
{
    if (!node) return std::string();
    xmlChar* content = xmlNodeGetContent(node);
    if (!content) return std::string();
    std::string text = Utf8ToCp1251(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

void SetAttribute(xmlNodePtr node, const char* name, const std::string& value)
{
    if (node) xmlSetProp(node, BAD_CAST name, BAD_CAST XmlUtf8(value).c_str());
}

bool GetAttribute(xmlNodePtr node, const char* name, std::string& value)
{
    if (!node) return false;
    xmlChar* raw = xmlGetProp(node, BAD_CAST name);
    if (!raw) return false;
    value = Utf8ToCp1251(reinterpret_cast<const char*>(raw));
    xmlFree(raw);
    return true;
}

long long DecimalWhole(const char* text)
{
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value < (1LL << 40)) value = value * 10 + (*p - '0');
    return negative ? -value : value;
}

bool IntegerOfType(long long number, StorageType type, ULong& value)
{
    // The range read as written, and where a number beyond it ends up.
    long long low = -(1LL << 31), high = 0xFFFFFFFFLL, below = 0, above = kCountMax;
    switch (type) {
    case stByte: low = -(1LL << 7), high = 0xFF, above = 0xFF; break;
    case stShort: low = below = -(1LL << 15), high = above = (1LL << 15) - 1; break;
    case stUShort: low = -(1LL << 15), high = above = 0xFFFF; break;
    case stLong: low = below = -(1LL << 31), high = above = (1LL << 31) - 1; break;
    default: break;
    }
    const bool fits = number >= low && number <= high;
    const long long held = fits ? number : number < low ? below : above;
    value = static_cast<ULong>(static_cast<unsigned long long>(held) & 0xFFFFFFFFull);
    return fits;
}

ULong DecimalInteger(const char* text)
{
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    ULong value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<ULong>(*p - '0');
    return negative ? 0u - value : value;
}

// Without any encoding libxml2 would write every non-ASCII character as a
// character reference, which no person can read.
void SaveUtf8Document(xmlDocPtr doc, xmlOutputWriteCallback write, void* context)
{
    // Named, for a declaration without one means windows-1251 to our readers.
    static const char declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    write(context, declaration, static_cast<int>(sizeof declaration - 1));
    if (xmlSaveCtxtPtr save = xmlSaveToIO(write, &XML::CloseCallback, context, "UTF-8",
                                          XML_SAVE_FORMAT | XML_SAVE_NO_DECL)) {
        xmlSaveDoc(save, doc);
        xmlSaveClose(save);
    }
}

// ---------------------------------------------------------------------------
// Plug-in services

bool IXMLAdapter::WriteField(const Ptr<StorageData>&, xmlNodePtr) { return false; }
bool IXMLAdapter::ReadField(const Ptr<StorageData>&, xmlNodePtr) { return false; }

void IXMLAdapter::AddText(xmlNodePtr node, const std::string& text) { AddNodeText(node, text); }

std::string IXMLAdapter::GetText(xmlNodePtr node) { return NodeText(node); }

void IXMLAdapter::AddColor(xmlNodePtr node, const ULong& color)
{
    if (!node) return;
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(color));
    xmlNodeAddContent(node, BAD_CAST text);
}

ULong IXMLAdapter::GetColor(xmlNodePtr node)
{
    const ULong white = 0xFFFFFF;
    if (!node) return white;
    xmlChar* content = xmlNodeGetContent(node);
    if (!content) return white;
    const char* p = reinterpret_cast<const char*>(content);
    ULong value = white;
    if (*p == '#') {
        ++p;
        while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
        value = LeadingHex(p);
    }
    xmlFree(content);
    return value;
}

// ---------------------------------------------------------------------------
// The document

XML::XML(const std::string& path, int mode, const std::string& objectName, const std::string& version,
         const std::string& encoding, const Ptr<ILogger>& logger)
    : IOF(path, mode, objectName, version)
{
    SetLogger(logger);
    encoding_ = mode == kRead ? ReadEncoding(path, encoding) : encoding;
    Open();
}

XML::XML(std::ostream& out, const std::string& objectName, const std::string& version, const std::string& encoding,
         const Ptr<ILogger>& logger)
    : IOF(out, objectName, version), encoding_(encoding)
{
    SetLogger(logger);
    Open();
}

XML::XML(std::istream& in, const std::string& encoding, const Ptr<ILogger>& logger) : IOF(in), encoding_(encoding)
{
    SetLogger(logger);
    Open();
}

XML::XML(char* block, Long capacity, Byte mode, const std::string& objectName, const std::string& version,
         const Ptr<ILogger>& logger)
    : IOF(mode, objectName, version), memStart_(block), memCapacity_(capacity), memPos_(0)
{
    SetLogger(logger);
    Open();
}

XML::~XML()
{
    Close();
    adapter.reset();
}

bool XML::IsUtf8Name(const std::string& e)
{
    return e.empty() || e == "UTF-8" || e == "UTF8" || e == "utf-8" || e == "utf8";
}

namespace {

// The encoding the head of a document declares, else fallback.
std::string DeclaredEncoding(const std::string& text, const std::string& fallback)
{
    if (text.size() < 16) return fallback;
    const std::string key = "encoding=";
    std::size_t start = text.find(key);
    if (start == std::string::npos) return fallback;
    start += key.size();
    if (start < text.size() && (text[start] == '"' || text[start] == '\'')) ++start;
    const std::size_t end = text.find_first_of(std::string("\"' \t\n/?>"), start);
    if (end == std::string::npos) return fallback;
    return text.substr(start, end - start);
}

// Reads UTF-8 piece by piece: false at the first byte that cannot be.
class Utf8Scan {
public:
    bool Take(const char* bytes, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (pending > 0) {
                unsigned char lo = 0x80, hi = 0xBF;
                // Overlong forms, surrogates and code points past U+10FFFF.
                if (seen == 0) {
                    if (lead == 0xE0) lo = 0xA0;
                    if (lead == 0xED) hi = 0x9F;
                    if (lead == 0xF0) lo = 0x90;
                    if (lead == 0xF4) hi = 0x8F;
                }
                if (b < lo || b > hi) return false;
                --pending;
                ++seen;
                continue;
            }
            if (b < 0x80) continue;
            if (b >= 0xC2 && b <= 0xDF)
                pending = 1;
            else if (b >= 0xE0 && b <= 0xEF)
                pending = 2;
            else if (b >= 0xF0 && b <= 0xF4)
                pending = 3;
            else
                return false;
            lead = b;
            seen = 0;
            multibyte = true;
        }
        return true;
    }
    // Whole, and beyond ASCII.
    bool Utf8() const { return multibyte && pending == 0; }

private:
    bool multibyte = false;
    int pending = 0;         // continuation bytes still expected
    unsigned char lead = 0;  // the lead byte of the sequence, for its second byte
    int seen = 0;            // continuation bytes of the sequence seen so far
};

}  // namespace

std::string XML::DetectEncoding(const std::string& path, const std::string& fallback)
{
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) return fallback;
    char head[255];
    file.read(head, sizeof head);
    const std::size_t got = static_cast<std::size_t>(file.gcount());
    file.close();
    return DeclaredEncoding(std::string(head, got), fallback);
}

std::string XML::ReadEncoding(const std::string& path, const std::string& fallback)
{
    const std::string declared = DetectEncoding(path, std::string());
    if (!declared.empty()) return declared;
    // Earlier versions saved UTF-8 under a declaration without a name. Such
    // text is told from windows-1251 by its bytes: Cyrillic windows-1251 text
    // is practically never well-formed UTF-8.
    if (!IsUtf8Name(fallback) && IsUtf8File(path)) return "UTF-8";
    return fallback;
}

std::string XML::TextEncoding(const std::string& text, const std::string& fallback)
{
    const std::string declared = DeclaredEncoding(text.substr(0, 255), std::string());
    if (!declared.empty()) return declared;
    if (IsUtf8Name(fallback)) return fallback;
    Utf8Scan scan;
    return scan.Take(text.data(), text.size()) && scan.Utf8() ? "UTF-8" : fallback;
}

bool XML::IsUtf8File(const std::string& path)
{
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) return false;
    Utf8Scan scan;
    char chunk[65536];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        const std::streamsize got = file.gcount();
        if (!scan.Take(chunk, static_cast<std::size_t>(got))) return false;
        if (got < static_cast<std::streamsize>(sizeof chunk)) break;
    }
    return scan.Utf8();
}

void XML::Open()
{
    if (Mode() == kWrite) {
        if (current_) return;
        AttachErrorHook(this);
        doc_ = xmlNewDoc(BAD_CAST "1.0");
        // Element and attribute names from one dictionary: a large job repeats
        // a few names millions of times, each otherwise a copy of its own.
        doc_->dict = xmlDictCreate();
        if (IsUtf8Name(encoding_)) doc_->_private = const_cast<char*>(kFoldable);
        current_ = xmlNewDocNode(doc_, nullptr, BAD_CAST "kesl", nullptr);
        xmlDocSetRootElement(doc_, current_);
        if (!GetObjectName().empty()) SetAttribute(current_, "object", GetObjectName());
        if (!GetVersion().empty()) SetAttribute(current_, "version", GetVersion());
    } else if (Mode() == kRead) {
        AttachErrorHook(this);
        if (current_ || doc_) return;
        // Files come from users: nothing is fetched, no DTD is loaded, and the
        // parser's own limits (depth, text sizes) stay on.
        doc_ = xmlReadIO(&XML::ReadCallback, &XML::CloseCallback, this, "",
                         IsUtf8Name(encoding_) ? nullptr : encoding_.c_str(), XML_PARSE_NONET);
        if (!doc_) {
            Error("XMLReadError", "Can't load XML document.");
            return;
        }
        DropDocumentType(doc_);
        // Comments, processing instructions and a document type may precede the root.
        xmlNodePtr node = doc_->children;
        while (node && node->type != XML_ELEMENT_NODE) node = node->next;
        if (!node) {
            Error("XMLFormatError", "Incorrect format of XML document.");
            return;
        }
        current_ = node;
        if (!xmlStrEqual(node->name, BAD_CAST "kesl") && !xmlStrEqual(node->name, BAD_CAST "q6d")) {
            Error("XMLFormatErrorRoot", "Incorrect format of XML document, root node is not 'kesl' or 'q6d'.");
            return;
        }
        std::string value;
        if (GetAttribute(current_, "object", value)) SetObjectName(value);
        if (GetAttribute(current_, "version", value)) SetVersion(value);
    }
}

void XML::Save()
{
    if (IsUtf8Name(encoding_)) {
        SaveUtf8Document(doc_, &XML::WriteCallback, this);
        return;
    }
    xmlCharEncodingHandlerPtr encoder = xmlFindCharEncodingHandler(encoding_.c_str());
    if (!encoder) {
        // Declaring a name the bytes do not follow would make the file unreadable.
        Error("XMLEncodingError", "Unknown encoding \"%s\", the document is saved in UTF-8.", encoding_.c_str());
        SaveUtf8Document(doc_, &XML::WriteCallback, this);
        return;
    }
    xmlOutputBufferPtr out = xmlOutputBufferCreateIO(&XML::WriteCallback, &XML::CloseCallback, this, encoder);
    if (!out) {
        xmlCharEncCloseFunc(encoder);
        return;
    }
    xmlSaveFormatFileTo(out, doc_, encoding_.c_str(), 1);
}

void XML::Close()
{
    if (doc_ && Mode() == kWrite) Save();
    if (doc_) xmlFreeDoc(doc_);
    doc_ = nullptr;
    current_ = nullptr;
    DetachErrorHook(this);
    memStart_ = nullptr;
    memCapacity_ = 0;
    memPos_ = 0;
    IOF::Close();
    refs_.clear();
}

void XML::Warning(const std::string& key, const char* format, ...)
{
    if (!GetLogger()) return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatCV(1024, format, args);
    va_end(args);
    GetLogger()->WarningF(key.c_str(), "%s", text.c_str());
}

int XML::WriteCallback(void* context, const char* bytes, int length)
{
    auto* doc = static_cast<XML*>(context);
    if (!doc || length <= 0) return 0;
    if (doc->memStart_ && doc->memCapacity_ >= 1) {
        const Long n = std::min<Long>(length, doc->memCapacity_ - doc->memPos_);
        if (n < 1) return 0;
        std::copy(bytes, bytes + n, doc->memStart_ + doc->memPos_);
        doc->memPos_ += n;
        return n;
    }
    if (std::ostream* out = doc->OutStream()) out->write(bytes, length);
    return length;
}

int XML::ReadCallback(void* context, char* buffer, int length)
{
    auto* doc = static_cast<XML*>(context);
    if (!doc || length <= 0 || doc->inputEnded_) return 0;
    if (doc->memStart_ && doc->memCapacity_ >= 1) {
        const Long n = std::min<Long>(length, doc->memCapacity_ - doc->memPos_);
        if (n < 1) return 0;
        std::copy(doc->memStart_ + doc->memPos_, doc->memStart_ + doc->memPos_ + n, buffer);
        doc->memPos_ += n;
        return n;
    }
    std::istream* in = doc->InStream();
    if (!in) return 0;
    int count = 0;
    while (count < length) {
        const std::istream::int_type c = in->get();
        if (c == std::istream::traits_type::eof() || c == 0) {
            doc->inputEnded_ = true;
            break;
        }
        if (c == '\r') continue;
        buffer[count++] = static_cast<char>(c);
    }
    return count;
}

int XML::CloseCallback(void*) { return 0; }

void XML::ErrorCallback(void* context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // libxml2's own messages, with numbers in the C form like every log line.
    const std::string text = FormatCV(2048, format, args);
    va_end(args);
    if (auto* doc = static_cast<XML*>(context)) doc->Error("XMLError", "XMLError: %s", text.c_str());
}

}  // namespace KESL
