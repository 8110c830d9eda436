// Reading the generic form back into engine objects: fields by name, blocks
// element by element, references through the document's table. Reading is
// tolerant: a bad element costs a message and the next one is read.
#include <locale.h>

#include <cstdlib>
#include <string>

#include "core/numtext.h"
#include "io/cp1251.h"
#include "io/xml.h"
#include "io/xml_walk.h"

namespace KESL {

namespace {

using detail::CursorGuard;

// A null node is answered with false, so sibling walks can test without checking first. libxml2
// names its text nodes "text" and its comment nodes "comment", which is how the readers below skip
// them by name.
bool Named(xmlNodePtr node, const char* name) { return node && xmlStrEqual(node->name, BAD_CAST name); }

// Sibling walks also meet text and comment nodes; these carry no attributes, hence the test of the
// node type.
bool HasAttribute(xmlNodePtr node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE && xmlHasProp(node, BAD_CAST name);
}

// Both names are accepted for the root of a document; Read refuses any other.
bool IsRootName(xmlNodePtr node) { return Named(node, "kesl") || Named(node, "q6d"); }

// Element children: the most elements a block element can describe.
ULong ElementChildren(xmlNodePtr node)
{
    // ReadBlock holds a declared block size against this count, so the text between elements must
    // not be counted.
    ULong n = 0;
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) ++n;
    return n;
}

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Blanks, tabs and line feeds go from both ends, unless there is nothing else.
std::string Trimmed(const std::string& text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsTrimmed(text[begin])) ++begin;
    // Text made of blanks alone comes back whole, so a character field that holds a single space
    // still reads as a space instead of 0.
    if (begin == end) return text;
    while (end > begin && IsTrimmed(text[end - 1])) --end;
    // For " 12\n" begin stops at 1 and end at 3, which leaves "12".
    return text.substr(begin, end - begin);
}

// The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
// return.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// A null text reads as 0, as it does in DecimalLReal.
Real DecimalReal(const char* text) { return text ? ParseReal(text) : 0.0; }

namespace {

// A number whose digits before its exponent are all zeros ("0", "-0.00",
// "0e5"), so that reading it as 0 repairs nothing.
bool WrittenZero(const std::string& text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // At least one digit must be seen, so words such as "nan", a lone sign or a lone point do not
    // count as a written zero.
    bool digit = false;
    for (; i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.'); ++i) {
        // The scan ends at the first character that is neither digit nor point. "0e5" stops at the
        // "e" with a zero seen and gives true; "0.001" meets the 1 and gives false.
        if (text[i] >= '1' && text[i] <= '9') return false;
        digit = digit || text[i] == '0';
    }
    return digit;
}

}  // namespace
LReal DecimalLReal(const char* text) { return text ? ParseLReal(text) : 0.0L; }

StorageType StorageTypeFromName(const std::string& name)
{
    // The documents' own name for a reference is tested ahead of the search through the names of
    // the type codes.
    if (name == "StorageVal") return stRootRef;
    for (StorageType code = stBool; code <= stBlob; ++code)
        if (StorageTypeName(code) == name) return code;
    // An unknown name gives a code rather than an error; ReadObject then finds that it differs
    // from the field's type and skips the element with a warning.
    return stUnknown;
}

// ---------------------------------------------------------------------------
// Document readers

void XML::Read(IStorage* object)
{
    // The cursor becomes null once Read has moved past the last sibling, so a further call ends
    // here with an error and leaves the object untouched.
    if (!current_) {
        Error("XML_unexpected_end", "Unexpected end of XML file.");
        return;
    }
    // A document refused for its root is not read into anything.
    if (current_ == xmlDocGetRootElement(doc_) && !IsRootName(current_)) {
        Error("XMLFormatErrorRoot", "Incorrect format of XML document, root node is not 'kesl' or 'q6d'.");
        return;
    }
    // With no object to fill, the cursor stays where it is and the element remains for the next
    // call.
    if (!object) return;
    // Kept because reading can move the cursor onto a child before an exception arrives. Going on
    // from the saved node makes the next call start at the following sibling rather than inside
    // the failed object.
    xmlNodePtr start = current_;
    try {
        // Objects that the plug-in wrote one after another stand side by side
        // under the root: the cursor is on one of them, not on an element
        // that holds one.
        if (!IsPluginSibling(current_) || !adapter->ReadNode(object, current_, &refs_)) ReadObject(*object);
    } catch (const ExceptionXML& e) {
        current_ = start;
        Error("DDF_format_error", "%s", e.what());
    }
    // On to the next object: the indentation and comments between objects are none.
    if (current_) current_ = current_->next;
    while (current_ && (xmlIsBlankNode(current_) || current_->type == XML_COMMENT_NODE)) current_ = current_->next;
}

bool XML::IsPluginSibling(xmlNodePtr node) const
{
    // Generic objects carry "storage" or "block" on their element, so a child of the root with
    // neither is taken for the plug-in's. The root itself is excluded, since there the plug-in's
    // element is a child of the cursor.
    xmlNodePtr root = xmlDocGetRootElement(doc_);
    return adapter && node && node != root && node->parent == root && node->type == XML_ELEMENT_NODE &&
           !HasAttribute(node, "storage") && !HasAttribute(node, "block");
}

void XML::ReadObject(IStorage& object)
{
    // Three layouts are accepted: "block" on the element for an object that is one block,
    // "storage" on the element with the fields directly below, or a nested <storage> child that
    // holds them. The plug-in is asked before the nested form is searched for.
    xmlNodePtr e = current_;
    if (!e) {
        Error("XML_EOF", "Incorrect node for element \"%s\".", object.ClassName().c_str());
        return;
    }
    if (HasAttribute(e, "block")) {
        Ptr<StorageData> first = object.GetStorageData();
        // The block layout has no field names, so it fits an object with exactly one field; a
        // second field would leave the target unclear.
        if (first && !first->Next()) {
            ReadBlock(*first);
            if (!object.AfterRead())
                Warning("StorageInitError", "Initialization error for storage \"%s\".", object.ClassName().c_str());
        } else {
            Error("XML_EOF", "Incorrect  block attribute for element \"%s\".", object.ClassName().c_str());
        }
        return;
    }

    std::string type;
    // The type name has to be present but is not compared with the object's class: the caller has
    // already chosen the object to fill.
    bool typed = GetAttribute(e, "storage", type);
    xmlNodePtr child = e->children;
    if (!typed) {
        while (Named(child, "comment") || Named(child, "text")) child = child->next;
        if (adapter && adapter->ReadNode(&object, child, &refs_)) {
            // The caller goes on after the element the plug-in has read.
            current_ = child;
            return;
        }
        while (child && !Named(child, "storage")) child = child->next;
        if (!child) {
            Error("XML_EOF", "Unexpected end of file, expect \"%s\".", "<storage>");
            return;
        }
        typed = GetAttribute(child, "type", type);
        // In the nested layout the fields are children of <storage>, one level deeper than in the
        // attribute layout.
        child = child->children;
    }
    if (!typed) {
        Error("XML_ErrorStorageNonType", "XML Format Error: Property \"type\" is absent for element \"<storage>\".");
        return;
    }

    CursorGuard cursor(current_);
    // Fields are found by name, so their order in the document does not matter. A bad element
    // costs a warning and the loop goes on.
    for (xmlNodePtr f = child; f; f = f->next) {
        std::string name;
        // An element of the plug-in names its target field in the attribute "element". If the
        // field is no reference, or the plug-in declines, the same node still gets the generic
        // test below.
        if (adapter && GetAttribute(f, "element", name)) {
            Ptr<StorageData> field = object.GetField(name);
            if (field && field->Type() == stRootRef) {
                if (Ptr<IStorage> made = adapter->CreateFromNode(f, &refs_)) {
                    field->SetRootRefValue(Ptr<Root>(made));
                    continue;
                }
            }
        }
        if (!Named(f, "element")) continue;
        std::string typeText;
        if (!GetAttribute(f, "type", typeText)) {
            Warning("XML_WarningElNonType",
                    "XML Format Error: Property \"type\" is absent for element \"<element>\".");
            continue;
        }
        if (!GetAttribute(f, "name", name)) {
            Warning("XML_WarningElNonName",
                    "XML Format Error: Property \"name\" is absent for element \"<element>\".");
            continue;
        }
        Ptr<StorageData> field = object.GetField(name);
        // A name that the object does not have is skipped without a message.
        if (!field) continue;
        // The declared type must match the field's, except that a DateTime field takes an element
        // of any declared type and reads its content as a whole number.
        if (field->Type() != StorageTypeFromName(typeText) && field->Type() != stDateTime) {
            Warning("XML_WarningElType",
                    "XML Format Error: Incorrect type of element \"%s\", expected \"%s\" instead of \"%s\".",
                    name.c_str(), StorageTypeName(field->Type()).c_str(), typeText.c_str());
            continue;
        }
        // ReadValue takes its input from the cursor, not from an argument, so the cursor must be
        // on the field's element before the call.
        current_ = f;
        ReadValue(*field);
    }
    // The loop left the cursor on the last field it read; it returns to the object's own node
    // before the object finishes its initialization.
    current_ = e;
    if (!object.AfterRead())
        Warning("StorageInitError", "Initialization error for storage \"%s\".", object.ClassName().c_str());
}

void XML::ReadValue(StorageData& field)
{
    const StorageType type = field.Type();
    // Blocks and references are built from attributes and children, so they leave before the
    // node's content is flattened into text.
    if (type == stBlock) {
        ReadBlock(field);
        return;
    }
    if (type == stRootRef) {
        ReadRef(field);
        return;
    }
    xmlChar* content = xmlNodeGetContent(current_);
    if (!content) return;
    // A text comes back as it was written, its outer blanks and line feeds
    // included; every other value is read from its trimmed text.
    const std::string raw = reinterpret_cast<const char*>(content);
    // xmlNodeGetContent hands over a buffer that the caller must free; raw already holds a copy.
    xmlFree(content);
    if (type == stString) {
        field.SetStringValue(Utf8ToCp1251(raw));
        return;
    }
    const std::string utf8 = Trimmed(raw);
    const char* text = utf8.c_str();

    switch (type) {
    case stBool:
        // Besides the two words a number is accepted: "1" and "-1" give true, while "0" and empty
        // text give false.
        field.SetBoolValue(utf8 == "false" ? false : utf8 == "true" ? true : DecimalInteger(text) != 0);
        break;
    case stChar: {
        // Conversion comes before the first character is taken, because a Cyrillic letter is two
        // bytes in UTF-8: "Ж" arrives as D0 96 and becomes the single byte C6.
        const std::string cp = Utf8ToCp1251(utf8);
        field.SetCharValue(static_cast<Char>(cp.empty() ? 0 : cp[0]));
        break;
    }
    // Whole returns a bit pattern in an unsigned value. The low 16 bits of -5 are 0xFFFB, which
    // the casts turn back into -5.
    case stShort: field.SetShortValue(static_cast<Short>(static_cast<UShort>(Whole(text, field)))); break;
    case stLong: field.SetLongValue(static_cast<Long>(Whole(text, field))); break;
    case stDateTime: field.SetDateTimeValue(DateTime(Whole(text, field))); break;
    case stReal: {
        const Real value = DecimalReal(text);
        // No finite number (out of range, "nan", words) reads as 0, and
        // says so; a written zero is none of these.
        if (value == 0 && !WrittenZero(utf8))
            Warning("XML_NotANumber", "Value \"%s\" of the field \"%s\" is no number in range, read as 0.",
                    Utf8ToCp1251(utf8).c_str(), field.Name().c_str());
        field.SetRealValue(value);
        break;
    }
    case stLReal: field.SetLRealValue(DecimalLReal(text)); break;
    case stByte:
    case stUShort:
    case stULong: {
        ULong value = 0;
        // Unsigned fields may also be written in hexadecimal: "0x1F" gives 31. Other text takes
        // the decimal path, where Whole clamps it to the field's range.
        if (utf8.compare(0, 2, "0x") == 0) {
            const char* p = text + 2;
            while (IsSpace(*p)) ++p;
            std::size_t digits = 0;
            value = LeadingHex(p, &digits);
            // The error needs text after the prefix that does not begin with a hexadecimal digit;
            // a bare "0x" raises none.
            if (*p && digits == 0) {
                Error("XML_BadHexValue", "String '%s' has bad format of HEX value for element \"%s\".",
                      Utf8ToCp1251(utf8).c_str(), field.Name().c_str());
            }
        } else {
            value = Whole(text, field);
        }
        if (type == stByte)
            field.SetByteValue(static_cast<Byte>(value));
        else if (type == stUShort)
            field.SetUShortValue(static_cast<UShort>(value));
        else
            field.SetULongValue(value);
        break;
    }
    default: Error("XML_UnforeseenType", "Unforeseen type of data for field \"%s\".", field.Name().c_str()); break;
    }
}

ULong XML::Whole(const char* text, const StorageData& field)
{
    ULong value = 0;
    const StorageType type = field.Type();
    // DecimalWhole saturates in 64 bits instead of wrapping, so even a very long number still
    // shows here as out of range and is clamped to the proper end.
    if (!IntegerOfType(DecimalWhole(text), type, value)) {
        // The clamped value is unsigned, so signed types are cast back for the message.
        // "-3000000000" in a Long field is reported as -2147483648, not as 2147483648.
        const long long shown = type == stLong    ? static_cast<long long>(static_cast<Long>(value))
                                : type == stShort ? static_cast<long long>(static_cast<Short>(value))
                                                  : static_cast<long long>(value);
        Warning("XML_NumberOutOfRange", "Number \"%s\" does not fit the field \"%s\", read as %lld.",
                Utf8ToCp1251(text).c_str(), field.Name().c_str(), shown);
    }
    return value;
}

void XML::ReadBlock(StorageData& field)
{
    if (field.Type() != stBlock) return;
    xmlNodePtr f = current_;
    std::string text;
    if (!GetAttribute(f, "size", text)) {
        Error("XML_BlockSizeMissingn", "Missing property \"size\" for block \"%s\".", field.Name().c_str());
        return;
    }
    // A block that already has the stated size is not resized. Otherwise size="1000000" over three
    // child elements is refused, and the block keeps its old contents.
    const ULong n = DecimalInteger(text.c_str());
    // A size larger than the elements present is refused before anything
    // is allocated for it.
    if (field.ULongValue() != n && (n > ElementChildren(f) || !field.SetULongValue(n))) {
        Warning("BlockResize", "Cant resize block of data \"%s\" to size %d.", field.Name().c_str(),
                static_cast<int>(static_cast<Long>(n)));
        return;
    }
    // An empty block has no elements to check, so it may come without "etype".
    if (n == 0) return;
    if (!GetAttribute(f, "etype", text)) {
        Error("XML_BlockETypeMissingn", "Missing property \"etype\" for block \"%s\" with size %d.",
              field.Name().c_str(), static_cast<int>(static_cast<Long>(n)));
        return;
    }
    const StorageType etype = StorageTypeFromName(text);

    CursorGuard cursor(current_);
    Ptr<StorageData> element = field.FirstElement();
    xmlNodePtr child = f->children;
    while (Named(child, "comment")) child = child->next;
    // Block elements and child nodes advance side by side, and the walk ends when either runs out.
    // Block elements without a child keep the values they had.
    while (element && child) {
        if (adapter && element->Type() == stRootRef) {
            // The plug-in is offered the child before its name is tested, since its elements need
            // not be called "element". Each object it makes uses up one block element and one
            // child.
            if (Ptr<IStorage> made = adapter->CreateFromNode(child, &refs_)) {
                element->SetRootRefValue(Ptr<Root>(made));
                element = element->Next();
                child = child->next;
                continue;
            }
        }
        // Indentation, comments and foreign elements move the child on but leave the block element
        // waiting for its value.
        if (!Named(child, "element")) {
            child = child->next;
            continue;
        }
        if (element->Type() != etype) {
            Warning("XML_UnexpectedType", "Expected type of StorageData \"%s\" insted of \"%s\".",
                    StorageTypeName(etype).c_str(), StorageTypeName(element->Type()).c_str());
            element = element->Next();
            continue;
        }
        current_ = child;
        ReadValue(*element);
        element = element->Next();
        child = child->next;
    }
}

void XML::ReadRef(StorageData& field)
{
    // A reference is written in one of three ways: null="true", "ref" with the id of an object
    // already read, or the object in full, with "val" giving its id if others refer to it.
    xmlNodePtr f = current_;
    std::string text;
    if (GetAttribute(f, "null", text) && text == "true") {
        field.SetRootRefValue(Ptr<Root>());
        return;
    }
    if (GetAttribute(f, "ref", text)) {
        const ULong id = DecimalInteger(text.c_str());
        // An id resolves if its object was registered earlier in the reading, so a "ref" has to
        // follow the start of the element carrying the matching "val".
        auto it = refs_.find(id);
        if (it == refs_.end() || !it->second) {
            Error("XML_RefMissing",
                  "Element %d for reference \"%s\" is missing in references map. Possible close() function was "
                  "called during the loading.",
                  static_cast<int>(static_cast<Long>(id)), field.Name().c_str());
        } else if (!field.SetRootRefValue(it->second)) {
            Error("XML_RefError", "Invalid element %d for reference \"%s\" in references map.",
                  static_cast<int>(static_cast<Long>(id)), field.Name().c_str());
        }
        return;
    }

    std::string typeId;
    // The type name stands on the reference's own element in the compact layouts, otherwise on the
    // nested <storage>; ReadObject later accepts the same layouts.
    bool typed = GetAttribute(f, "storage", typeId) || GetAttribute(f, "block", typeId);
    if (!typed) {
        xmlNodePtr storage = f->children;
        while (storage && !Named(storage, "storage")) storage = storage->next;
        if (!storage) {
            Error("XML_ValMissing", "Data for reference \"%s\" is missing.", field.Name().c_str());
            return;
        }
        typed = GetAttribute(storage, "type", typeId);
    }
    // Without "val" the id is -1, which keeps the object out of the table: nothing else in the
    // document can refer to it.
    const Long id = GetAttribute(f, "val", text) ? static_cast<Long>(DecimalInteger(text.c_str())) : -1;
    if (!typed) {
        Error("XML_ValTypeError", "Property \"type\" of reference \"%s\" is absent in \"<storage>\".",
              field.Name().c_str());
        return;
    }
    Ptr<Root> object = field.CreateObject(typeId);
    if (!object) {
        Error("XML_TypeIdError",
              "Can't create object with typeId \"%s\" for storage element \"%s\". Possible wrong format of file or "
              "function initKESL() was not called berofe the loading.",
              typeId.c_str(), field.Name().c_str());
        return;
    }
    // Registered before its fields are read, so references back to it from
    // inside resolve.
    const ULong key = static_cast<ULong>(id);
    if (id >= 0) refs_[key] = object;
    // An object that is no IStorage has no fields to read and is assigned just as it was created.
    if (Ptr<IStorage> storage = DynamicCast<IStorage>(object)) {
        // ReadObject may leave the cursor on a child that the plug-in has read, while ReadRef has
        // to leave it where it was.
        CursorGuard cursor(current_);
        ReadObject(*storage);
    }
    if (!field.SetRootRefValue(object)) {
        Error("XML_RefError", "Invalid element for reference \"%s\" in refeneces map.", field.Name().c_str());
        // An object that the field refuses is taken out of the table again, so a later "ref" to
        // its id is reported as missing.
        if (id >= 0) refs_.erase(key);
    }
}

}  // namespace KESL
