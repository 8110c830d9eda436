/*
 * Builds workbook archives from strings in memory and takes written ones apart again. Sheet rows
 * are wrapped into XML, gathered with the other parts as a list of names and bytes, and then
 * either written to disk by libzip or laid out by hand as a byte string that the caller writes
 * itself. In the other direction an entry is inflated from an archive and its XML is queried with
 * XPath. Functions are inline so that several test sources can include the header.
 */
#pragma once
// Looking into workbook files, and making small hostile ones, for the
// workbook tests.
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace sheettest {

// A file that cannot be opened gives "", the same as an empty one. The stream buffer iterators
// take the bytes as they are, without skipping white space.
inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read as soon as the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// One entry of a ZIP, inflated; nothing when it is not there.
inline std::optional<std::string> ZipEntry(const std::string& path, const std::string& name)
{
    int error = 0;
    // The archive is only read, so it is let go with zip_discard, which writes nothing back, on
    // every way out.
    std::unique_ptr<zip_t, decltype(&zip_discard)> zip(zip_open(path.c_str(), ZIP_RDONLY, &error), &zip_discard);
    if (!zip) return std::nullopt;
    zip_file_t* file = zip_fopen(zip.get(), name.c_str(), 0);
    if (!file) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    zip_int64_t got;
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
    zip_fclose(file);
    // zip_fread gives 0 at the end and a negative number on an error. An entry that breaks off
    // midway is therefore reported as nothing, not as the part that was read.
    if (got < 0) return std::nullopt;
    return bytes;
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// A ZIP of the entries, written by libzip (deflated, sizes as they are).
inline bool WriteZip(const std::string& path, const Entries& entries)
{
    int error = 0;
    // ZIP_TRUNCATE empties an archive that is already there, so no old entries survive beside the
    // new ones.
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return false;
    // Bound by reference on purpose: libzip is given pointers into these strings and reads them
    // only in zip_close, so a copy made for each turn of the loop would be gone by then.
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // zip_file_add takes over the source only when it succeeds, so after a failure it is
            // still ours to free.
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    // The archive is written here and not before, so this result tells whether the file exists as
    // asked.
    return zip_close(zip) == 0;
}

// A ZIP of stored entries put together by hand, so that one entry can
// declare an uncompressed size (in a ZIP64 field) other than its own.
inline std::string HandMadeZip(const Entries& entries, const std::string& lyingEntry, std::uint64_t declared)
{
    std::string out, central;
    // Appends the lowest bytes of the value, least significant first, as ZIP wants them:
    // 0x04034b50 in 4 bytes becomes 50 4B 03 04.
    auto put = [](std::string& s, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    for (const auto& entry : entries) {
        const std::string& name = entry.first;
        const std::string& data = entry.second;
        const bool lie = name == lyingEntry;
        // Taken over the real data even for the lying entry, so that its size is the only thing
        // untrue about it.
        const std::uint32_t crc =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        std::string extra;
        if (lie) {
            // The ZIP64 field: its id, the length of what follows (two sizes of 8 bytes), then the
            // uncompressed size before the compressed one. Only the first is the declared value;
            // the second stays true, so the entry's bytes can still be found.
            put(extra, 0x0001, 2);
            put(extra, 16, 2);
            put(extra, declared, 8);
            put(extra, data.size(), 8);
        }
        // Must be taken before the local header is appended, since the central directory points at
        // that header's first byte.
        const std::uint64_t offset = out.size();
        // The local and the central header share their middle fields, so one lambda writes both;
        // the central one has a version more in front and comment, disk, attributes and offset
        // before the name.
        auto header = [&](std::string& s, bool local) {
            put(s, local ? 0x04034b50 : 0x02014b50, 4);
            if (!local) put(s, 45, 2);
            put(s, 45, 2);          // version needed
            put(s, 0, 2);           // flags
            put(s, 0, 2);           // stored
            put(s, 0, 2);           // time
            put(s, 0x21, 2);        // date: 1980-01-01
            put(s, crc, 4);
            // Compressed size first, then uncompressed. All bits set means that the real value
            // stands in the ZIP64 field.
            put(s, lie ? 0xFFFFFFFFu : data.size(), 4);
            put(s, lie ? 0xFFFFFFFFu : data.size(), 4);
            put(s, name.size(), 2);
            put(s, extra.size(), 2);
            if (!local) {
                put(s, 0, 2);       // comment
                put(s, 0, 2);       // disk
                put(s, 0, 2);       // internal attributes
                put(s, 0, 4);       // external attributes
                put(s, offset, 4);
            }
            s += name;
            s += extra;
        };
        header(out, true);
        out += data;
        header(central, false);
    }
    const std::uint64_t centralAt = out.size();
    out += central;
    // The end record. The number of entries is written twice, for this disk and for the whole
    // archive, which are the same here.
    put(out, 0x06054b50, 4);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, entries.size(), 2);
    put(out, entries.size(), 2);
    put(out, central.size(), 4);
    put(out, centralAt, 4);
    put(out, 0, 2);
    return out;
}

// The parts of a minimal .xlsx around the given sheets and shared strings.
inline Entries MinimalXlsx(const std::vector<std::string>& sheets, const std::string& sharedStrings = {})
{
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string book = "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><sheets>";
    std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    Entries entries;
    // Sheets go in before all other parts, and tests rely on entries[0] being the first one. The
    // name, ids and path share one number: the first sheet is S1, rId1 and
    // xl/worksheets/sheet1.xml.
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        book += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        entries.emplace_back("xl/worksheets/sheet" + n + ".xml", sheets[i]);
    }
    // Without shared strings both the part and its relationship are left out, so nothing points at
    // a missing entry.
    if (!sharedStrings.empty()) {
        rels += "<Relationship Id=\"rIdS\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        entries.emplace_back("xl/sharedStrings.xml", sharedStrings);
    }
    entries.emplace_back("xl/workbook.xml", book + "</sheets></workbook>");
    entries.emplace_back("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    return entries;
}

// The prolog goes in front of the root element, the only place where a DOCTYPE may stand. Neither
// argument is escaped, so rows must already be markup.
inline std::string SheetXml(const std::string& rows, const std::string& prolog = {})
{
    return prolog + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           rows + "</sheetData></worksheet>";
}

// A parsed XML part with XPath over the spreadsheet vocabulary (prefix m).
class Part {
public:
    explicit Part(const std::string& xml)
        : doc_(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "", nullptr, XML_PARSE_NONET), &xmlFreeDoc)
    {
        // After a failed parse context_ stays null, and the queries then give "" and 0 instead of
        // failing.
        if (!doc_) return;
        context_ = xmlXPathNewContext(doc_.get());
        xmlXPathRegisterNs(context_, BAD_CAST "m", BAD_CAST "http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    }
    ~Part()
    {
        // The context points into the document, so it is freed here, before the members are
        // destroyed and doc_ frees the tree.
        if (context_) xmlXPathFreeContext(context_);
    }
    // A copy would share the raw context_ pointer and free it a second time.
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;
    bool Parsed() const { return doc_ != nullptr; }
    void Namespace(const char* prefix, const char* uri)
    {
        if (context_) xmlXPathRegisterNs(context_, BAD_CAST prefix, BAD_CAST uri);
    }

    // The string value of an XPath expression ("" when it selects nothing).
    std::string Text(const std::string& path) const
    {
        if (!context_) return {};
        // string() takes the first node in document order when the path selects several. An
        // expression that cannot be evaluated gives a null result and so "".
        xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST("string(" + path + ")").c_str(), context_);
        std::string text;
        if (result && result->stringval) text = reinterpret_cast<const char*>(result->stringval);
        xmlXPathFreeObject(result);
        return text;
    }
    // The leading "0" keeps std::stoi from throwing on an empty text: "3" becomes "03" and so 3,
    // and "" becomes 0.
    int Count(const std::string& path) const { return std::stoi("0" + Text("count(" + path + ")")); }

private:
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc_;
    xmlXPathContextPtr context_ = nullptr;
};

}  // namespace sheettest
