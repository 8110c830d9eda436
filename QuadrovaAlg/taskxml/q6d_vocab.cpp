// The task vocabulary plug-in: kind names, the node helpers of its handlers
// and the dispatch over its classes.
#include "taskxml/q6d_vocab.h"

#include <strings.h>

#include <charconv>
#include <iterator>

#include "io/cp1251.h"
#include "model/item_if.h"
#include "model/vehicle_if.h"
#include "taskxml/q6d_nodes.h"

namespace KESL::Q6D {

// ---------------------------------------------------------------------------
// Kind names

const char* ObjectKindName(const Byte& kind)
{
    static const char* const names[] = {"data", "alg", "vehicle", "", "item", "result", "solution", "report"};
    return kind < std::size(names) ? names[kind] : "";
}

namespace {

// The first entry of a kind gives its name; "freightcar" is only read.
const struct {
    VehicleKind kind;
    const char* name;
} kVehicleKindNames[] = {{kKindContainer, "container"},   {kKindLorry, "lorry"},     {kKindFreightCar, "freight_car"},
                         {kKindFreightCar, "freightcar"}, {kKindTrailer, "trailer"}, {kKindSemiTrailer, "semi_trailer"}};

}  // namespace

const char* VehicleKindName(const Char& kind)
{
    for (const auto& k : kVehicleKindNames)
        if (k.kind == kind) return k.name;
    return "unknown";
}

Char VehicleKindFromName(const char* text)
{
    if (!text || !*text) return kKindUnknown;
    for (const auto& k : kVehicleKindNames)
        if (strcasecmp(text, k.name) == 0) return k.kind;
    return kKindUnknown;
}

const char* ItemKindName(const Char& kind) { return kind == 0 ? "box" : "unknown"; }

Char ItemKindFromName(const char* text) { return text && strcasecmp(text, "box") == 0 ? 0 : -100; }

// ---------------------------------------------------------------------------
// Node helpers

namespace vocab {

bool IsElement(xmlNodePtr node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE && node->name &&
           strcasecmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

xmlNodePtr AddChild(xmlNodePtr parent, const char* name)
{
    return parent ? xmlNewChild(parent, nullptr, BAD_CAST name, nullptr) : nullptr;
}

std::string WholeText(Long value)
{
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// to_chars in fixed notation with a precision is printf's "%.Nf" in the C locale.
std::string RealText(double value, int decimals)
{
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

xmlNodePtr AddWhole(xmlNodePtr parent, const char* name, Long value)
{
    xmlNodePtr child = AddChild(parent, name);
    if (child) xmlNodeAddContent(child, BAD_CAST WholeText(value).c_str());
    return child;
}

xmlNodePtr AddReal(xmlNodePtr parent, const char* name, double value, int decimals)
{
    xmlNodePtr child = AddChild(parent, name);
    if (child) xmlNodeAddContent(child, BAD_CAST RealText(value, decimals).c_str());
    return child;
}

std::string Content(xmlNodePtr node)
{
    if (!node) return std::string();
    xmlChar* content = xmlNodeGetContent(node);
    if (!content) return std::string();
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

bool IsBlank(const std::string& text)
{
    for (char c : text)
        if (c != ' ' && !(c >= '\t' && c <= '\r')) return false;
    return true;
}

ULong WholeOf(const std::string& text, Logger* log)
{
    ULong value = 0;
    if (!IntegerOfType(DecimalWhole(text.c_str()), stULong, value) && log)
        log->WarningF("XML_NumberOutOfRange", "Number \"%s\" does not fit a 32-bit count, read as %u.",
                      Utf8ToCp1251(text).c_str(), static_cast<unsigned>(value));
    return value;
}

ULong CountOf(const std::string& text, Logger* log)
{
    // -1 is the unlimited count as the 32-bit form writes it; the 32-bit
    // form would take any other negative number for a huge count.
    if (DecimalWhole(text.c_str()) < -1) {
        if (log)
            log->WarningF("XML_NumberOutOfRange", "Number \"%s\" is no count, read as 0.", Utf8ToCp1251(text).c_str());
        return 0;
    }
    return WholeOf(text, log);
}

namespace {

// A number whose digits before its exponent are all zeros ("0", "-0.00"),
// so that reading it as 0 repairs nothing.
bool WrittenZero(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digit = false;
    for (; i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.'); ++i) {
        if (text[i] != '0' && text[i] != '.') return false;
        digit = digit || text[i] == '0';
    }
    return digit;
}

}  // namespace

Real MeasureOf(const std::string& text, Logger* log)
{
    const Real value = RealOf(text);
    if (value == 0 && !WrittenZero(text)) {
        if (log)
            log->WarningF("XML_NotANumber", "Value \"%s\" is no number in range, read as 0.",
                          Utf8ToCp1251(text).c_str());
        return 0;
    }
    if (value < 0) {
        if (log)
            log->WarningF("XML_NumberOutOfRange", "Value \"%s\" is below 0, read as 0.", Utf8ToCp1251(text).c_str());
        return 0;
    }
    return value;
}

void RegisterVal(IStorage* object, xmlNodePtr node, RefTable* refs)
{
    std::string val;
    if (!refs || !object || !GetAttribute(node, "val", val)) return;
    Root* root = object;
    // An object that nothing holds (the caller's own, on the stack or not yet
    // given to a Ptr) is only borrowed: an entry would be its last holder and
    // destroy it when the document closes. Its id then names nothing.
    if (root->RefCount() == 0) {
        refs->erase(WholeOf(val));
        return;
    }
    (*refs)[WholeOf(val)] = Ptr<Root>(root);
}

}  // namespace vocab

// ---------------------------------------------------------------------------
// Dispatch

xmlNodePtr XMLAdapterQ6D::Write(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs)
{
    using Writer = xmlNodePtr (XMLAdapterQ6D::*)(const Ptr<IStorage>&, xmlNodePtr, RefTable*);
    // An Item3dImpl is an item type too: "item" is asked before "type".
    static const Writer writers[] = {
        &XMLAdapterQ6D::WriteVehicle,      &XMLAdapterQ6D::WriteVehicleList, &XMLAdapterQ6D::WriteItem,
        &XMLAdapterQ6D::WriteItemType,     &XMLAdapterQ6D::WriteItemList,    &XMLAdapterQ6D::WriteItemTypeList,
        &XMLAdapterQ6D::WriteOrder,        &XMLAdapterQ6D::WriteOrderList,
    };
    if (!object || !parent) return nullptr;
    for (Writer w : writers)
        if (xmlNodePtr node = (this->*w)(object, parent, refs)) return node;
    return nullptr;
}

Ptr<IStorage> XMLAdapterQ6D::CreateFromNode(xmlNodePtr node, RefTable* refs)
{
    if (!node || node->type != XML_ELEMENT_NODE) return Ptr<IStorage>();
    if (Ptr<IStorage> made = CreateVehicle(node, refs)) return made;
    if (Ptr<IStorage> made = CreateVehicleList(node, refs)) return made;
    if (Ptr<IItem3d> item = CreateItem(node, refs)) return DynamicCast<IStorage>(item);
    using Creator = Ptr<IStorage> (XMLAdapterQ6D::*)(xmlNodePtr, RefTable*);
    static const Creator creators[] = {
        &XMLAdapterQ6D::CreateItemType,     &XMLAdapterQ6D::CreateItemList, &XMLAdapterQ6D::CreateItemTypeList,
        &XMLAdapterQ6D::CreateOrder,        &XMLAdapterQ6D::CreateOrderList,
    };
    for (Creator c : creators)
        if (Ptr<IStorage> made = (this->*c)(node, refs)) return made;
    return Ptr<IStorage>();
}

bool XMLAdapterQ6D::ReadNode(IStorage* object, xmlNodePtr node, RefTable* refs)
{
    using Reader = bool (XMLAdapterQ6D::*)(IStorage*, xmlNodePtr, RefTable*);
    static const Reader readers[] = {
        &XMLAdapterQ6D::ReadVehicle,      &XMLAdapterQ6D::ReadVehicleList, &XMLAdapterQ6D::ReadItemType,
        &XMLAdapterQ6D::ReadItemList,     &XMLAdapterQ6D::ReadItemTypeList, &XMLAdapterQ6D::ReadItem,
        &XMLAdapterQ6D::ReadOrder,        &XMLAdapterQ6D::ReadOrderList,
    };
    // The document may hand over no node at all (an element without children).
    if (!object || !node || node->type != XML_ELEMENT_NODE) return false;
    for (Reader r : readers)
        if ((this->*r)(object, node, refs)) return true;
    return false;
}

}  // namespace KESL::Q6D
