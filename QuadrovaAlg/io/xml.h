#pragma once
// The engine XML document: a document adapter that keeps a libxml2 tree in
// memory, fed from and saved to the adapter's own stream (or a memory block)
// through callbacks; libxml2 never opens a file itself. Engine strings are
// windows-1251 and cross into the UTF-8 tree through the built-in codec.
#include <exception>
#include <map>
#include <string>
#include <unordered_map>

#include <libxml/tree.h>
#include <libxml/xmlIO.h>

#include "core/root.h"
#include "core/storage.h"
#include "core/types.h"
#include "io/iof.h"

namespace KESL {

// Id -> object written (or read) once and referred to elsewhere in the same
// document; ids count from 1 in the order of first writing. Beside the table
// an index from object to id, so a writer finds an object's id in constant
// time; entries made through Enter keep it current, and it is rebuilt when
// the table was changed past it.
class RefTable : public std::map<ULong, Ptr<Root>> {
public:
    using std::map<ULong, Ptr<Root>>::map;
    // The object under the id (replacing what was there) and in the index.
    void Enter(ULong id, const Ptr<Root>& object);
    // The lowest id under which the table holds this very object, or 0.
    ULong IdOf(Root* object) const;
    // One more than the highest id, 1 for an empty table.
    ULong NextId() const { return empty() ? 1u : rbegin()->first + 1u; }
    void clear()
    {
        std::map<ULong, Ptr<Root>>::clear();
        ids_.clear();
        indexed_ = 0;
    }

private:
    void Reindex() const;
    mutable std::unordered_map<const Root*, ULong> ids_;
    // The table's size when the index was last complete.
    mutable std::size_t indexed_ = 0;
};

class ExceptionXML : public std::exception {
public:
    const char* what() const noexcept override { return "XML format exception"; }
};

// Base of document plug-ins.
class IIOAdapter : public virtual Root {
public:
    virtual std::string ToString(const Ptr<Root>& object) = 0;
};

// A vocabulary of its own that the document asks first for every object it
// meets; whatever the plug-in declines is written in the generic form.
class IXMLAdapter : public virtual IIOAdapter, public virtual Root {
public:
    // The object as an element of the vocabulary, made the last child of
    // parent; null when the plug-in does not take the object. The object may
    // be empty (an empty reference is offered too); refs may be null.
    virtual xmlNodePtr Write(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs) = 0;
    // The object that an element of the vocabulary describes, or empty.
    virtual Ptr<IStorage> CreateFromNode(xmlNodePtr node, RefTable* refs) = 0;
    // Reads an element of the vocabulary into the object; false = declined.
    virtual bool ReadNode(IStorage* object, xmlNodePtr node, RefTable* refs) = 0;
    // The text of what Write makes of the object inside a scratch root,
    // without ids; empty when the plug-in declines.
    std::string ToString(const Ptr<Root>& object) override;
    // Per-field hooks; the document never calls them.
    virtual bool WriteField(const Ptr<StorageData>& field, xmlNodePtr parent);
    virtual bool ReadField(const Ptr<StorageData>& field, xmlNodePtr node);

    // Appends windows-1251 text as the node's content (converted to UTF-8).
    void AddText(xmlNodePtr node, const std::string& text);
    // The node's whole text content, converted to windows-1251.
    std::string GetText(xmlNodePtr node);
    static void AddColor(xmlNodePtr node, const ULong& color);
    // White (0xFFFFFF) unless the content starts with "#".
    static ULong GetColor(xmlNodePtr node);

    // True when the table already holds the object ("ref" was put on node:
    // write nothing more). Otherwise an object held more than once gets a
    // new id ("val" on node) and the answer is false: write it in full.
    bool RegisterShared(const Ptr<IStorage>& object, xmlNodePtr node, RefTable* refs);
    // The object that the node's "ref" attribute names, or empty.
    Ptr<IStorage> FindRef(xmlNodePtr node, RefTable* refs);
};

class XML : public IOF {
public:
    // mode 1 reads (the encoding then comes from the file's declaration when
    // it has one), mode 2 writes. A logger given here also hears what opening
    // the document reports.
    XML(const std::string& path, int mode, const std::string& objectName, const std::string& version,
        const std::string& encoding, const Ptr<ILogger>& logger = Ptr<ILogger>());
    XML(std::ostream& out, const std::string& objectName, const std::string& version, const std::string& encoding,
        const Ptr<ILogger>& logger = Ptr<ILogger>());
    XML(std::istream& in, const std::string& encoding, const Ptr<ILogger>& logger = Ptr<ILogger>());
    // A caller's block of capacity bytes; output past it is dropped.
    XML(char* block, Long capacity, Byte mode, const std::string& objectName, const std::string& version,
        const Ptr<ILogger>& logger = Ptr<ILogger>());
    // Closes, so a document being written is saved at the latest here.
    ~XML() override;

    // Write mode: makes the tree with its root "kesl". Read mode: parses the
    // whole input and checks the root.
    void Open() override;
    // Saves (write mode), frees the tree, empties the reference table.
    void Close() override;
    std::string FormatName() const override { return "KESL_XML"; }
    virtual std::ostream* OutStream() { return this; }
    virtual std::istream* InStream() { return this; }

    // One object into the current node (the root after Open).
    void Write(const IStorage* object);
    // Fills the object from the current node, then moves on to the node's
    // next sibling that is not blank text or a comment. Elements that the
    // plug-in wrote side by side under the root are read one per call. The
    // caller chooses the class; fields the document does not mention keep
    // their values.
    void Read(IStorage* object);
    void Warning(const std::string& key, const char* format, ...) KESL_PRINTF(3, 4);

    // The encoding that the first 255 bytes of the file declare, else fallback.
    static std::string DetectEncoding(const std::string& path, const std::string& fallback);
    // The declared encoding; without one, "UTF-8" for a file whose bytes are
    // well-formed UTF-8 beyond ASCII, else the fallback.
    static std::string ReadEncoding(const std::string& path, const std::string& fallback);
    // The same for a whole document in memory.
    static std::string TextEncoding(const std::string& text, const std::string& fallback);
    // Well-formed UTF-8 with at least one character beyond ASCII.
    static bool IsUtf8File(const std::string& path);
    // Empty, "UTF-8", "UTF8", "utf-8" or "utf8": no encoder is used.
    static bool IsUtf8Name(const std::string& encoding);

    xmlDocPtr Document() const { return doc_; }
    xmlNodePtr CurrentNode() const { return current_; }
    const RefTable& References() const { return refs_; }
    const std::string& Encoding() const { return encoding_; }
    Long MemoryPosition() const { return memPos_; }

    // libxml2 callbacks; the context is the document.
    static int WriteCallback(void* context, const char* bytes, int length);
    static int ReadCallback(void* context, char* buffer, int length);
    static int CloseCallback(void* context);
    static void ErrorCallback(void* context, const char* format, ...) KESL_PRINTF(2, 3);

    // The installed plug-in; assign it after construction, before the first
    // Write or Read.
    Ptr<IXMLAdapter> adapter;

protected:
    // Each writes into the current node and leaves it where it was.
    void WriteObject(const IStorage& object);
    void WriteElement(const StorageData& field);
    void WriteValue(const StorageData& field);
    void WriteBlock(const StorageData& field);
    void WriteRef(const StorageData& field);
    // Each reads the current node and leaves it where it was, except that
    // ReadObject stays on the child that the plug-in has read.
    void ReadObject(IStorage& object);
    void ReadValue(StorageData& field);
    void ReadBlock(StorageData& field);
    void ReadRef(StorageData& field);
    // An integer text for the field's type, clamped with a warning when it
    // does not fit.
    ULong Whole(const char* text, const StorageData& field);

    RefTable refs_;
    xmlDocPtr doc_ = nullptr;
    xmlNodePtr current_ = nullptr;
    std::string encoding_;
    char* memStart_ = nullptr;
    Long memCapacity_ = 0;
    Long memPos_ = 0;

private:
    void Save();
    // A plug-in element among the root's children, after the first object.
    bool IsPluginSibling(xmlNodePtr node) const;
    // Set once the input has delivered its last byte (end or a NUL).
    bool inputEnded_ = false;
};

// Writes the entries of a long list out as they are finished, so a large
// document never holds the tree of every entry at once. Each finished entry
// element (the list's last child) becomes the very text the save would make
// of it, and its nodes are freed; when the folder ends, the text stands in
// the list as one unescaped text node. Only in documents that the engine XML
// writer saves as formatted UTF-8; elsewhere it does nothing and the tree
// stays whole.
class EntryFolder {
public:
    explicit EntryFolder(xmlNodePtr list);
    ~EntryFolder();
    EntryFolder(const EntryFolder&) = delete;
    EntryFolder& operator=(const EntryFolder&) = delete;
    // After each entry: the list's element children written so far are folded.
    void Fold();

private:
    xmlNodePtr list_ = nullptr;
    xmlOutputBufferPtr out_ = nullptr;
    std::string text_;
    int level_ = 0;
};

// Windows-1251 text appended to a node as UTF-8. Characters that XML 1.0 does
// not allow (control characters other than tab, line feed and carriage
// return) become "?".
void AddNodeText(xmlNodePtr node, const std::string& text);
// A node's whole text content as windows-1251; "" for none.
std::string NodeText(xmlNodePtr node);
// Sets (or replaces) an attribute with a windows-1251 value.
void SetAttribute(xmlNodePtr node, const char* name, const std::string& value);
// False when the node has no such attribute.
bool GetAttribute(xmlNodePtr node, const char* name, std::string& value);
// Removes the entity references of a parsed tree and the document type that
// declares them, so no reader expands an entity of the document's own.
void DropDocumentType(xmlDocPtr doc);
// Saves a tree as UTF-8 under a declaration that names it.
void SaveUtf8Document(xmlDocPtr doc, xmlOutputWriteCallback write, void* context);
// Leading white space, an optional sign, decimal digits; modulo 2^32; 0 when
// there are no digits.
ULong DecimalInteger(const char* text);
// The same number whole, with its sign (0 when there are no digits); far
// beyond every 32-bit value it saturates instead of wrapping.
long long DecimalWhole(const char* text);
// A number of the text held to a field of the given integer type (Byte,
// Short, UShort, Long, ULong, DateTime). A signed type takes its own range;
// an unsigned one also the signed form of its width, so "-1" is the
// all-bits-set value that writers of unsigned values as signed ones make.
// Beyond that the number is clamped, never wrapped: to the type's least or
// greatest value, for ULong and DateTime to the largest finite count (one
// below all bits set, the Counts rule). False when it was clamped.
bool IntegerOfType(long long number, StorageType type, ULong& value);
// Leading white space, then the longest prefix made of an optional sign,
// digits with an optional decimal point and an optional exponent; 0 when
// there is none. Never depends on the process locale.
Real DecimalReal(const char* text);
LReal DecimalLReal(const char* text);
// The code of a type name as documents write it ("StorageVal" is RootRef);
// 0 for any other text.
StorageType StorageTypeFromName(const std::string& name);

}  // namespace KESL
